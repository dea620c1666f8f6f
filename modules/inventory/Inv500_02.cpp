/*
 * Runs the entry dialog for one in/out document: it fills the pick lists, copies a stored header
 * and its lines into the controls, and gathers them again into an InOutInput for saveInOut.
 * Loading and clearing both refill the pick lists first, because an entry has to be in its list
 * before it can be selected. The chosen type decides which objects can be picked, so the object
 * list is rebuilt when the type changes. The two lookup methods at the end translate database
 * field names into header controls and grid columns.
 */
#include "Inv500_02.h"

#include "InvForms.h"

#include "corekit/base/Connection.h"
#include "corekit/core/FormRegistry.h"
#include "corekit/data/Commfun.h"
#include "corekit/ui/DateEdit.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QTableWidget>

VE_REGISTER_FORM(TInv500_02Form);

using namespace inv;

namespace {
// These values are grid column positions, so their order has to match setLineColumns in the
// constructor and the select list passed to loadLines.
enum InOutColumn { ColItem, ColUnit, ColQty, ColFactor, ColLocation, ColSource, ColSourceLine };
} // namespace

TInv500_02Form::TInv500_02Form(QWidget *parent) : InvEntryDialog(QStringLiteral("INV500"), parent)
{
    setWindowTitle(text("INV50002001"));
    cbType = makeCombo("cbType");
    edtSummary = makeEdit("edtSummary", 60);
    edtDate = new ck::DateEdit(this);
    edtDate->setObjectName(QStringLiteral("edtDate"));
    cbObject = makeCombo("cbObject");
    edtRelated = makeEdit("edtRelated", 30);
    cbCurrency = makeCombo("cbCurrency");
    edtRate = makeEdit("edtRate", 20);
    cbWhs = makeCombo("cbWhs");
    edtRemark = new QPlainTextEdit(this);
    edtRemark->setObjectName(QStringLiteral("edtRemark"));
    edtRemark->setMaximumHeight(60);
    addRow("INV50002002", edtNumber, 0);
    addRow("INV50002003", cbType, 0);
    addRow("INV50002005", edtDate, 0);
    addRow("INV50002010", cbWhs, 0);
    addRow("INV50002004", edtSummary, 0);
    addRow("INV50002006", cbObject, 1);
    addRow("INV50002007", edtRelated, 1);
    addRow("INV50002008", cbCurrency, 1);
    addRow("INV50002009", edtRate, 1);
    addRow("INV50002011", edtRemark, 1);
    // The location column is given cbWhs, so that combo has to exist before this call.
    setLineColumns({{"INV50002012", Cell::Item, 220},
                    {"INV50002013", Cell::Unit, 110},
                    {"INV50002014", Cell::Number, 90},
                    {"INV50002015", Cell::Number, 70, nullptr, "1", ck::NumberRule::decimal(4)},
                    {"INV50002016", Cell::Location, 150, cbWhs},
                    {"INV50002017", Cell::Text, 120},
                    {"INV50002018", Cell::Number, 70, nullptr, nullptr, ck::NumberRule::integer()}});
    // Connected before the first fill, so filling cbType can already reach typeChanged; cbObject
    // exists by then.
    connect(cbType, &QComboBox::currentIndexChanged, this, [this] { runAction([this] { typeChanged(); }); });
    runAction([this] { fillChoices(false); });
}

void TInv500_02Form::fillChoices(bool all)
{
    // A new document offers what the user is granted; a shown one may name a
    // type or warehouse the user no longer holds (the save checks them).
    const Worker w = worker();
    if (all) {
        fillChoice(cbType, QStringLiteral("select I550_001,I550_002,I550_003 from INV550 order by I550_002"), {});
        fillChoice(cbWhs, warehouseChoiceSql(true), {});
    } else {
        fillChoice(cbType, typeChoiceSql(DocKind::InOut, w.super), typeChoiceParams(DocKind::InOut, w));
        // The user id is bound only for the restricted query; a super user's query gets no
        // parameters.
        fillChoice(cbWhs, warehouseChoiceSql(w.super), w.super ? QVariantList{} : QVariantList{w.userId});
    }
    fillChoice(cbCurrency, currencyChoiceSql(), {});
}

// The type's I550_010 goes to objectChoiceSql; an empty statement means there is nothing to pick,
// so the list stays empty and disabled. An empty FMode disables the picker as well. The current
// object id is read before the list is cleared and selected again afterwards, so changing between
// types with the same object kind can keep the choice.
void TInv500_02Form::typeChanged()
{
    const QVariant keep = cbObject->currentData();
    const int objectKind =
        db().value(QStringLiteral("select I550_010 from INV550 where I550_001=?"), {idOf(cbType)}).toInt();
    const QString sql = objectChoiceSql(objectKind);
    cbObject->clear();
    if (!sql.isEmpty())
        fillChoice(cbObject, sql, {});
    cbObject->setEnabled(!sql.isEmpty() && !FMode.isEmpty());
    if (keep.isValid())
        selectId(cbObject, keep);
}

void TInv500_02Form::clearRecord()
{
    fillChoices(false);
    cbType->setCurrentIndex(cbType->count() > 0 ? 0 : -1);
    edtSummary->clear();
    edtDate->setDate(Commfun::GetServerDate(db()).date());
    edtRelated->clear();
    // Id 0 is the fallback when no currency row has G100_004=1.
    const QVariant local = db().value(QStringLiteral("select G100_001 from GLD100 where G100_004=1"));
    selectId(cbCurrency, local.isValid() ? local : QVariant(0));
    edtRate->setText(QStringLiteral("1"));
    cbWhs->setCurrentIndex(cbWhs->count() > 0 ? 0 : -1);
    edtRemark->clear();
    // Setting an index that is already current emits no signal, so the object list is rebuilt
    // explicitly.
    typeChanged();
}

void TInv500_02Form::loadRecord()
{
    fillChoices(true);
    const QVariantList h = db().row(QStringLiteral("select I500A_002,I500A_003,I500A_004,I500A_006,I500A_007,I500A_008,"
                                                   "I500A_009,I500A_010,I500A_011 from INV500A where I500A_001=?"),
                                    {FKey});
    if (h.isEmpty())
        return;
    // Positions follow the select list, not the column numbers: I500A_005 is not read, so h.at(3)
    // is I500A_006.
    selectId(cbType, h.at(0));
    edtSummary->setText(h.at(1).toString());
    edtDate->setDate(h.at(2).toDateTime().date());
    // The object list has to belong to the loaded type before the stored object can be selected in
    // it.
    typeChanged();
    selectId(cbObject, h.at(3));
    edtRelated->setText(h.at(4).toString());
    selectId(cbCurrency, h.at(5));
    // An invalid rate gives a blank field rather than "0". Otherwise up to ten significant digits
    // are shown without trailing zeros, so 6.50 appears as "6.5".
    edtRate->setText(h.at(6).isValid() ? QString::number(h.at(6).toDouble(), 'g', 10) : QString());
    selectId(cbWhs, h.at(7));
    edtRemark->setPlainText(h.at(8).toString());
    // The columns are listed in grid order, which is why I500B_014, the factor, comes before
    // I500B_009, the location.
    loadLines(QStringLiteral("select I500B_003,I500B_004,I500B_005,I500B_014,I500B_009,I500B_011,I500B_012"
                             " from INV500B where I500B_001=? order by I500B_002"));
}

SaveResult TInv500_02Form::save()
{
    InOutInput in;
    // Only update mode passes the stored key; in other modes it is empty whatever FKey holds.
    in.key = FMode == QLatin1String("UPD") ? FKey : QString();
    in.number = edtNumber->text();
    in.type = idOf(cbType);
    in.summary = edtSummary->text();
    in.date = edtDate->date();
    // A disabled picker means the type takes no object, so 0 is passed.
    in.object = cbObject->isEnabled() ? idOf(cbObject) : 0;
    in.related = edtRelated->text();
    in.currency = idOf(cbCurrency);
    in.rate = edtRate->text();
    in.warehouse = idOf(cbWhs);
    in.remark = edtRemark->toPlainText();
    // Each grid row is passed on, blank ones included. Quantity and factor stay as typed text,
    // while a blank or non-numeric source line becomes 0 through toInt.
    for (int r = 0; r < dxDBGrid1->rowCount(); ++r) {
        InOutLine l;
        l.item = cellId(r, ColItem);
        l.unit = cellId(r, ColUnit);
        l.quantity = cellText(r, ColQty);
        l.factor = cellText(r, ColFactor);
        l.location = cellId(r, ColLocation);
        l.sourceNumber = cellText(r, ColSource).trimmed();
        l.sourceLine = cellText(r, ColSourceLine).trimmed().toInt();
        in.lines << l;
    }
    return saveInOut(db(), in, worker());
}

// The numbers in the map are positions in the controls array, so both must change together:
// "i500a_006" is upper-cased, gives 3 and returns cbObject. The map is shared by all instances,
// but the array holds this dialog's own pointers and is built on each call. An unlisted field
// returns null.
QWidget *TInv500_02Form::headerControl(const QString &field)
{
    static const QHash<QString, int> index{{"I500A_002", 0}, {"I500A_003", 1}, {"I500A_004", 2}, {"I500A_006", 3},
                                           {"I500A_007", 4}, {"I500A_008", 5}, {"I500A_009", 6}, {"I500A_010", 7}};
    QWidget *const controls[] = {cbType, edtSummary, edtDate, cbObject, edtRelated, cbCurrency, edtRate, cbWhs};
    const int i = index.value(field.toUpper(), -1);
    return i < 0 ? nullptr : controls[i];
}

// A field that is not in the map falls back to column 0, the item.
int TInv500_02Form::lineColumn(const QString &field) const
{
    static const QHash<QString, int> columns{{"I500B_003", ColItem},     {"I500B_004", ColUnit},
                                             {"I500B_005", ColQty},      {"I500B_014", ColFactor},
                                             {"I500B_009", ColLocation}, {"I500B_011", ColSource}};
    return columns.value(field.toUpper(), 0);
}
