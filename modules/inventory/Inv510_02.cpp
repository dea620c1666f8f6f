/*
 * Runs the entry dialog for one transfer between two warehouses: it fills the pick lists, shows a
 * stored header with its lines, and collects both into a TransferInput for saveTransfer. Each line
 * carries two locations, one tied to the sending warehouse and one to the receiving warehouse. The
 * lists are refilled before a record is shown or cleared, and how wide they are depends on which
 * of the two happens. The field lookups at the end have to follow the column order used for
 * loading and saving.
 */
#include "Inv510_02.h"

#include "InvForms.h"

#include "corekit/base/Connection.h"
#include "corekit/core/FormRegistry.h"
#include "corekit/data/Commfun.h"
#include "corekit/ui/DateEdit.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QTableWidget>

VE_REGISTER_FORM(TInv510_02Form);

using namespace inv;

namespace {
// Grid column positions, in the same order as setLineColumns and the select list in loadRecord;
// moving one means moving all three.
enum TransferColumn { TfItem, TfUnit, TfQty, TfFactor, TfFrom, TfTo };
} // namespace

TInv510_02Form::TInv510_02Form(QWidget *parent) : InvEntryDialog(QStringLiteral("INV510"), parent)
{
    setWindowTitle(text("INV51002001"));
    cbType = makeCombo("cbType");
    edtSummary = makeEdit("edtSummary", 60);
    edtDate = new ck::DateEdit(this);
    edtDate->setObjectName(QStringLiteral("edtDate"));
    cbOutWhs = makeCombo("cbOutWhs");
    cbSender = makeCombo("cbSender");
    cbInWhs = makeCombo("cbInWhs");
    cbReceiver = makeCombo("cbReceiver");
    edtRemark = new QPlainTextEdit(this);
    edtRemark->setObjectName(QStringLiteral("edtRemark"));
    edtRemark->setMaximumHeight(60);
    addRow("INV51002002", edtNumber, 0);
    addRow("INV51002003", cbType, 0);
    addRow("INV51002005", edtDate, 0);
    addRow("INV51002004", edtSummary, 0);
    addRow("INV51002006", cbOutWhs, 1);
    addRow("INV51002007", cbSender, 1);
    addRow("INV51002008", cbInWhs, 1);
    addRow("INV51002009", cbReceiver, 1);
    addRow("INV51002010", edtRemark, 1);
    // Each location column is paired with its own warehouse combo: the fifth with cbOutWhs, the
    // sixth with cbInWhs. Both combos have to be created before this call.
    setLineColumns({{"INV50002012", Cell::Item, 220},
                    {"INV50002013", Cell::Unit, 110},
                    {"INV50002014", Cell::Number, 90},
                    {"INV50002015", Cell::Number, 70, nullptr, "1", ck::NumberRule::decimal(4)},
                    {"INV51002011", Cell::Location, 150, cbOutWhs},
                    {"INV51002012", Cell::Location, 150, cbInWhs}});
    runAction([this] { fillChoices(false); });
}

// With all set, types and warehouses are listed without regard to the user's grants, so a stored
// transfer can still show a value the user does not hold. Without it, the lists are limited to the
// worker's grants unless the worker is a super user.
void TInv510_02Form::fillChoices(bool all)
{
    const Worker w = worker();
    if (all) {
        fillChoice(cbType, QStringLiteral("select I550_001,I550_002,I550_003 from INV550 order by I550_002"), {});
        fillChoice(cbOutWhs, warehouseChoiceSql(true), {});
        fillChoice(cbInWhs, warehouseChoiceSql(true), {});
    } else {
        fillChoice(cbType, typeChoiceSql(DocKind::Transfer, w.super), typeChoiceParams(DocKind::Transfer, w));
        // Both warehouse lists run the same statement, so they share one parameter list: the user
        // id when restricted, nothing for a super user.
        const QVariantList p = w.super ? QVariantList{} : QVariantList{w.userId};
        fillChoice(cbOutWhs, warehouseChoiceSql(w.super), p);
        fillChoice(cbInWhs, warehouseChoiceSql(w.super), p);
    }
    // Sender and receiver come from object kind 2, whatever type is chosen, so this dialog needs
    // no refill on a type change.
    fillChoice(cbSender, objectChoiceSql(2), {}, true);
    fillChoice(cbReceiver, objectChoiceSql(2), {}, true);
}

void TInv510_02Form::clearRecord()
{
    fillChoices(false);
    // With no type granted the list is empty, and -1 leaves nothing selected.
    cbType->setCurrentIndex(cbType->count() > 0 ? 0 : -1);
    edtSummary->clear();
    // The date comes from the database server, so a wrong workstation clock does not affect it.
    edtDate->setDate(Commfun::GetServerDate(db()).date());
    edtRemark->clear();
}

void TInv510_02Form::loadRecord()
{
    fillChoices(true);
    const QVariantList h = db().row(QStringLiteral("select I510A_002,I510A_003,I510A_004,I510A_005,I510A_006,I510A_007,"
                                                   "I510A_008,I510A_009 from INV510A where I510A_001=?"),
                                    {FKey});
    // Without a header row the method stops here, with the lists refilled but no fields or lines
    // loaded.
    if (h.isEmpty())
        return;
    selectId(cbType, h.at(0));
    edtSummary->setText(h.at(1).toString());
    edtDate->setDate(h.at(2).toDateTime().date());
    selectId(cbOutWhs, h.at(3));
    // A missing sender is shown as id 0, and the receiver below is treated the same way; save
    // reads both ids back through idOf.
    selectId(cbSender, h.at(4).isValid() ? h.at(4) : QVariant(0));
    selectId(cbInWhs, h.at(5));
    selectId(cbReceiver, h.at(6).isValid() ? h.at(6) : QVariant(0));
    edtRemark->setPlainText(h.at(7).toString());
    // The six columns arrive in TransferColumn order, from item to receiving location, sorted by
    // I510B_002.
    loadLines(QStringLiteral("select I510B_003,I510B_004,I510B_005,I510B_006,I510B_007,I510B_008"
                             " from INV510B where I510B_001=? order by I510B_002"));
}

SaveResult TInv510_02Form::save()
{
    TransferInput in;
    // The stored key is passed only when updating; an empty one goes with any other mode.
    in.key = FMode == QLatin1String("UPD") ? FKey : QString();
    in.number = edtNumber->text();
    in.type = idOf(cbType);
    in.summary = edtSummary->text();
    in.date = edtDate->date();
    in.fromWarehouse = idOf(cbOutWhs);
    in.sender = idOf(cbSender);
    in.toWarehouse = idOf(cbInWhs);
    in.receiver = idOf(cbReceiver);
    in.remark = edtRemark->toPlainText();
    // No row is skipped or checked here; quantity and factor go to saveTransfer as the text in the
    // cells.
    for (int r = 0; r < dxDBGrid1->rowCount(); ++r) {
        TransferLine l;
        l.item = cellId(r, TfItem);
        l.unit = cellId(r, TfUnit);
        l.quantity = cellText(r, TfQty);
        l.factor = cellText(r, TfFactor);
        l.fromLocation = cellId(r, TfFrom);
        l.toLocation = cellId(r, TfTo);
        in.lines << l;
    }
    return saveTransfer(db(), in, worker());
}

// The map gives a position in the controls array, so the two must stay in step: I510A_007 gives 5,
// which is cbInWhs. Case does not matter, and an unlisted field, such as the remark's I510A_009,
// returns null.
QWidget *TInv510_02Form::headerControl(const QString &field)
{
    static const QHash<QString, int> index{{"I510A_002", 0}, {"I510A_003", 1}, {"I510A_004", 2}, {"I510A_005", 3},
                                           {"I510A_006", 4}, {"I510A_007", 5}, {"I510A_008", 6}};
    QWidget *const controls[] = {cbType, edtSummary, edtDate, cbOutWhs, cbSender, cbInWhs, cbReceiver};
    const int i = index.value(field.toUpper(), -1);
    return i < 0 ? nullptr : controls[i];
}

// The reverse of the select list in loadRecord: I510B_008 leads to TfTo, column 5. An unlisted
// field leads to the item column.
int TInv510_02Form::lineColumn(const QString &field) const
{
    static const QHash<QString, int> columns{{"I510B_003", TfItem},   {"I510B_004", TfUnit},
                                             {"I510B_005", TfQty},    {"I510B_006", TfFactor},
                                             {"I510B_007", TfFrom},   {"I510B_008", TfTo}};
    return columns.value(field.toUpper(), 0);
}
