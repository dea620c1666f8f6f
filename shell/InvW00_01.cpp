/*
 * Shows stock quantities per item for a place and a date range. The figures come from the stock
 * service and are copied row by row into the in-memory adsMaster, which the grid displays; no
 * statement is opened here. QueryData and ViewData both read the selected place and the two dates
 * from the form, so the movements dialog covers the range the fields show when it is opened. If
 * the service is not there, the form still opens, with a single root entry and an empty grid.
 */
#include "shell/InvW00_01.h"

#include "modules/inventory/InvService.h"

#include "corekit/base/Connection.h"
#include "corekit/base/DbError.h"
#include "corekit/base/TextStore.h"
#include "corekit/core/FormRegistry.h"
#include "corekit/core/Messages.h"
#include "corekit/core/NotInstalled.h"
#include "corekit/core/Services.h"
#include "corekit/core/Session.h"
#include "corekit/data/Commfun.h"
#include "corekit/data/Rights.h"
#include "corekit/data/Sysdata.h"
#include "corekit/ui/BrowseGrid.h"
#include "corekit/ui/DateEdit.h"
#include "corekit/ui/ModalRunner.h"

#include <QtCore/QPointer>
#include <QtGui/QAction>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialog>

VE_REGISTER_FORM(TInvW00_01Form);

namespace {

const QString kItemStatusForm = QStringLiteral("TInv310_01Form");

// Looks the service up anew on each call and may return null, so each caller tests the result
// before using it.
inv::StockService *stockService()
{
    return ck::service<inv::StockService>();
}

} // namespace

TInvW00_01Form::TInvW00_01Form(QWidget *parent) : TVeWorkForm(QStringLiteral("INVW00"), parent)
{
    using M = ModuleAction;
    ModuleScreen screen;
    screen.actions = {
        {"ActInvS00", 4},
        {"ActInv100", 5, 21, M::ReloadClasses},
        {"ActInv110", 6, 22, M::ReloadClasses},
        {"ActInv120", 7, 23},
        {"ActInv140", 8, 24},
        {"ActInv150", 10, 25, M::Search},
        {"ActInv500", 11, 26, M::Search},
        {"ActInv510", 12, 27, M::Search},
        {"ActInv550", 13},
        {"ActInv600", 14, 28, M::Search},
        {"ActInv610", 15, 29, M::Search},
        {"ActInv200", 16},
        {"ActInv400", 19},
        {"ActInv410", 20},
    };
    screen.file = {"ActInvS00", "-", "ActInv100", "ActInv110", "-", "ActInv120", "ActInv140", "-", "ActInv150"};
    screen.edit = {"ActInv500", "ActInv510", "-", "ActInv550", "-", "ActInv600", "ActInv610"};
    screen.report = {"ActInv200", "-", "ActInv400", "ActInv410"};
    screen.tools = {"ActInv100", "ActInv110", "-", "ActInv120", "ActInv140", "-", "ActInv150", "-",
                    "ActInv500", "ActInv510", "-", "ActInv600", "ActInv610"};
    screen.captions = {{"title", 1}, {"TabSheet1", 3}, {"lblClass", 31}, {"pnLists", 32}};
    screen.exitToolText = 30;
    declareModule(screen);
    // The summary is computed, so nothing is added, changed or deleted here.
    for (QAction *a : {ActInsert, ActUpdate, ActDelete})
        a->setVisible(false);

    // Float fields are marked as amounts and get two decimals with thousands separators; other
    // types get no format. Strings pass their size, the rest leave it at 0.
    const auto field = [](const char *name, ck::FieldType type, int size = 0) {
        ck::FieldDef f{QString::fromLatin1(name), type, size};
        f.amount = type == ck::FieldType::Float;
        f.displayFormat = type == ck::FieldType::Float ? QStringLiteral(",0.00") : QString();
        return f;
    };
    // QueryData appends its values by position, in exactly this order. A field added or moved here
    // needs the same change in appendRecord there.
    adsMaster.setFields({field("FItemNo", ck::FieldType::Integer), field("FItemID", ck::FieldType::String, 30),
                         field("FItemName", ck::FieldType::String, 60), field("FItemSpec", ck::FieldType::String, 60),
                         field("FUnitName", ck::FieldType::String, 50), field("FQty1", ck::FieldType::Float),
                         field("FQty2", ck::FieldType::Float), field("FQty3", ck::FieldType::Float),
                         field("FQty4", ck::FieldType::Float)});
    adsMaster.createDataSet();
    dbgMaster->setDataSet(&adsMaster);
    const QString qty = QStringLiteral(",0.00");
    // FItemNo has neither caption nor width; it is in the data so that ViewData can name the item
    // to the movements dialog.
    dbgMaster->setColumns({{QStringLiteral("FItemNo"), QString(), 0, {}, QString(), false},
                           {QStringLiteral("FItemID"), textId(34), 120},
                           {QStringLiteral("FItemName"), textId(35), 200},
                           {QStringLiteral("FItemSpec"), textId(36), 140, {}, QString(), false},
                           {QStringLiteral("FUnitName"), textId(37), 70},
                           {QStringLiteral("FQty1"), textId(38), 100, Qt::AlignRight, qty},
                           {QStringLiteral("FQty2"), textId(39), 100, Qt::AlignRight, qty},
                           {QStringLiteral("FQty3"), textId(40), 100, Qt::AlignRight, qty},
                           {QStringLiteral("FQty4"), textId(41), 100, Qt::AlignRight, qty}});
    dbgMaster->setRecordCountFooter(QStringLiteral("FItemID"));
    // The four quantities get a sum in the footer, in the format of their columns.
    for (const char *f : {"FQty1", "FQty2", "FQty3", "FQty4"})
        dbgMaster->setSummary(QString::fromLatin1(f), ck::SummaryKind::Sum, qty);
    FormCreate();
}

void TInvW00_01Form::LoadClassList(ck::DataSet &lists, QComboBox *combo)
{
    const QString all = Commfun::GetDBString(QStringLiteral("INVW0001033"), 1);
    inv::StockService *service = stockService();
    ck::Connection *db = ck::openAccountSet();
    if (service && db) {
        // The service receives the text for the root entry and supplies the whole tree, so this
        // branch adds no root of its own. The user id and super flag go along with the request.
        for (const inv::Place &p : service->places(*db, all, ck::session().AUserID, ck::session().ASuper))
            lists.appendRecord({p.no, p.name, p.parent});
    } else {
        // Gives the combo one entry with number 0 when the service or the account set is missing.
        lists.appendRecord({0, all, 0});
    }
    lists.first();
    TVeWorkForm::LoadClassList(lists, combo);
}

void TInvW00_01Form::QueryData()
{
    // Controls stay off while the rows change, so the grid does not follow each single append.
    // This needs the matching enableControls at the end.
    adsMaster.disableControls();
    // Emptied before the service is tested: with no service or connection the grid shows nothing,
    // not the figures of an earlier search.
    adsMaster.emptyDataSet();
    inv::StockService *service = stockService();
    ck::Connection *db = ck::openAccountSet();
    // An empty place list has no current entry to take a place number from, so no summary is asked
    // for.
    if (service && db && adsLists.recordCount() > 0) {
        for (const inv::SummaryRow &r : service->summary(*db, selectedClassId(), edtFromDate->date(), edtToDate->date()))
            adsMaster.appendRecord({r.item, r.code, r.name, r.spec, r.unit, r.opening.toDouble(), r.received.toDouble(),
                                    r.issued.toDouble(), r.stock.toDouble()});
    }
    adsMaster.first();
    adsMaster.enableControls();
}

void TInvW00_01Form::ViewData()
{
    // Needs both a place and an item row, since the dialog is opened with the numbers of the two.
    if (adsLists.recordCount() == 0 || adsMaster.isEmpty())
        return;
    // Follows the widget's life: if it is destroyed during the modal run, the pointer becomes null
    // and the final delete does nothing.
    QPointer<QWidget> w;
    bool refused = false;
    try {
        w = ck::FormRegistry::instance().create(kItemStatusForm, this, &refused);
    } catch (const ck::DbError &e) {
        Commfun::ShowError(e);
        return;
    }
    auto *dialog = qobject_cast<QDialog *>(w.data());
    // Reached for no widget as well as for one that is not a dialog. A refusal reported by the
    // registry gets no "not installed" message on top.
    if (!dialog) {
        delete w.data();
        if (!refused)
            ck::showNotInstalled(kItemStatusForm);
        return;
    }
    // The tree number goes as it is: negative for a warehouse.
    QMetaObject::invokeMethod(dialog, "OpenData", Qt::DirectConnection, Q_ARG(qint64, selectedClassId()),
                              Q_ARG(qint64, adsMaster.value(QStringLiteral("FItemNo")).toLongLong()),
                              Q_ARG(QDate, edtFromDate->date()), Q_ARG(QDate, edtToDate->date()));
    // Closing must not delete the dialog, because the delete after runModal does that.
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    ck::runModal(*dialog);
    delete w.data();
}

void TInvW00_01Form::ActivateModule()
{
    // The base runs first, so the module and program set below are the values that remain in the
    // session.
    TVeWorkForm::ActivateModule();
    ck::session().AModule = QStringLiteral("INV");
    ck::session().AProgramID = QStringLiteral("INV300");
}

void TInvW00_01Form::ApplyRights()
{
    if (!ck::openAccountSet())
        return;
    // The rights are those of INV310, while the session and the export name INV300. The first
    // letter decides: "YN" enables ActOpen, "NY" or an empty string disables it.
    const QString rights = Commfun::GetRights(QStringLiteral("INV310"), QStringLiteral("INV"));
    ActOpen->setEnabled(rights.startsWith(QLatin1Char('Y')));
}
