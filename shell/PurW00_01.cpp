/*
 * Lists purchase orders by date range and supplier class, and hands each command to the purchasing
 * service or the order entry dialog. The service supplies the classes, the browse statement, the
 * refusal texts and the delete, so the form holds no rule about states itself. Editing and
 * deleting pass through purAllowed() first; viewing and inserting do not. Three coded fields are
 * shown as words through calculated fields, whose texts the constructor loads before FormCreate().
 */
#include "shell/PurW00_01.h"

#include "modules/purchasing/PurService.h"

#include "corekit/base/Connection.h"
#include "corekit/base/TextStore.h"
#include "corekit/core/FormRegistry.h"
#include "corekit/core/Messages.h"
#include "corekit/core/Services.h"
#include "corekit/core/Session.h"
#include "corekit/data/Commfun.h"
#include "corekit/data/Rights.h"
#include "corekit/data/Sysdata.h"
#include "corekit/ui/BrowseGrid.h"
#include "corekit/ui/DateEdit.h"

#include <QtGui/QAction>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialog>

VE_REGISTER_FORM(TPurW00_01Form);

using Commfun::GetDBString;

namespace {

// The dialog is reached by class name, so no header of it is needed; viewing, inserting and
// editing share this name.
const QString kPurOrderDialog = QStringLiteral("TPur510_02Form");

// The service, saying so (with the workbench's text `missing`) when the
// package is not loaded.
pur::PurService *purServiceOrSay(const QString &missing)
{
    // The text comes in as a parameter because a free function cannot call the form's textId(). On
    // null the message has already been shown, so the caller just returns.
    pur::PurService *service = ck::service<pur::PurService>();
    if (!service)
        Commfun::ShowMsg(missing, 0);
    return service;
}

} // namespace

TPurW00_01Form::TPurW00_01Form(QWidget *parent) : TVeWorkForm(QStringLiteral("PURW00"), parent)
{
    using M = ModuleAction;
    ModuleScreen screen;
    screen.actions = {
        {"ActPurS00", 3},
        {"ActGld100", 4},
        {"ActGld110", 5},
        {"ActHrm100", 6},
        {"ActHrm120", 7},
        {"ActHrm130", 8},
        {"ActHrm150", 9},
        {"ActInv120", 10},
        {"ActInv140", 11},
        {"ActInv150", 12},
        {"ActOrd120", 13},
        // Suppliers and their classes feed the class tree.
        {"ActOrd150", 14, 26, M::ReloadClasses},
        {"ActOrd160", 15},
        {"ActPur100", 16, 27},
        {"ActPur120", 17, 28},
        {"ActPur500", 18, 29, M::Search},
        {"ActPur510", 19, 30, M::Search},
        {"ActPur300", 21},
        {"ActPur310", 22},
        {"ActPur400", 23},
        {"ActPur410", 24},
        {"ActPur420", 25},
    };
    screen.file = {"ActPurS00", "-", "ActGld100", "ActGld110", "-", "ActHrm100", "ActHrm120", "ActHrm130",
                   "ActHrm150", "-", "ActInv120", "ActInv140", "ActInv150", "-", "ActOrd120", "ActOrd150",
                   "-", "ActOrd160", "ActPur100", "ActPur120"};
    // ActPur500 is listed here and in the tools but hidden below; Qt shows a hidden action in
    // neither place.
    screen.edit = {"ActPur500", "ActPur510"};
    screen.report = {"ActPur300", "ActPur310", "-", "ActPur400", "ActPur410", "ActPur420"};
    screen.tools = {"ActOrd150", "-", "ActPur100", "ActPur120", "-", "ActPur500", "ActPur510"};
    screen.captions = {{"title", 1}, {"TabSheet1", 2}, {"lblClass", 32}, {"pnLists", 33}};
    screen.exitToolText = 31;
    declareModule(screen);
    setBrowseMenu({"ActOpen", "-", "ActInsert", "ActUpdate", "ActDelete"});
    // Requisitions are worked on from their list, not from here.
    action(QStringLiteral("ActPur500"))->setVisible(false);

    // State 0..5, delivery method 0..4 (from 6), source type 0..3 (from 11).
    for (int n = 64; n <= 78; ++n)
        m_valueTexts << GetDBString(textId(n));
    // These fields are not columns of the statement. They are declared as calculated strings, so
    // that the grid can bind to them like any other field.
    for (const char *name : {"P510A_004_TX", "P510A_006_TX", "P510A_019_TX"}) {
        ck::FieldDef def;
        def.name = QLatin1String(name);
        def.type = ck::FieldType::String;
        def.calculated = true;
        qryMaster.declareField(def);
    }
    // The last two arguments give the first text and the number of texts of each code: 6 + 5 + 4
    // makes the 15 texts 64 to 78. A P510A_006 of 2 takes index 11 + 2 = 13, which is text 77. A
    // text added to one group would shift the start of the groups after it.
    qryMaster.setOnCalcFields([this](ck::CalcRecord &rec) {
        rec.setValue(QStringLiteral("P510A_004_TX"), valueText(m_valueTexts, rec.value("P510A_004"), 0, 6));
        rec.setValue(QStringLiteral("P510A_019_TX"), valueText(m_valueTexts, rec.value("P510A_019"), 6, 5));
        rec.setValue(QStringLiteral("P510A_006_TX"), valueText(m_valueTexts, rec.value("P510A_006"), 11, 4));
    });

    const QString money = QStringLiteral(",0.00;-,0.00"), day = QStringLiteral("yyyy-mm-dd");
    const auto t = [this](int n) -> QString { return textId(n); };
    dbgMaster->setDataSet(&qryMaster);
    // The _TX columns stand in for the raw codes. The statement must still return P510A_004,
    // P510A_006 and P510A_019, because the calculation reads them, and purAllowed() reads the
    // first as well.
    dbgMaster->setColumns({
        {QStringLiteral("P510A_001"), t(34), 140},
        {QStringLiteral("P100_002"), t(35), 110},
        {QStringLiteral("P510A_003"), t(36), 100, {}, day},
        {QStringLiteral("P510A_004_TX"), t(37), 110},
        {QStringLiteral("H150_002"), t(38), 110},
        {QStringLiteral("H150_003"), t(39), 80},
        {QStringLiteral("P510A_006_TX"), t(79), 100},
        {QStringLiteral("G100_002"), t(40), 80},
        {QStringLiteral("G100_003"), t(41), 110},
        {QStringLiteral("P510A_008"), t(42), 110, Qt::AlignRight, QStringLiteral(",0.0000;-,0.0000")},
        {QStringLiteral("G110_002"), t(43), 90},
        {QStringLiteral("P510A_010"), t(44), 100, {}, day},
        {QStringLiteral("P510A_011"), t(45), 90},
        {QStringLiteral("P510A_012"), t(46), 100, Qt::AlignRight, money},
        {QStringLiteral("P510A_013"), t(47), 100, Qt::AlignRight, money},
        {QStringLiteral("P510A_014"), t(48), 120, Qt::AlignRight, money},
        {QStringLiteral("P510A_015"), t(49), 120, Qt::AlignRight, money},
        {QStringLiteral("P510A_016"), t(50), 110, Qt::AlignRight, money},
        {QStringLiteral("O150_002"), t(51), 110},
        {QStringLiteral("O150_003"), t(52), 140},
        {QStringLiteral("O150_005"), t(53), 90},
        {QStringLiteral("O150_006"), t(54), 90},
        {QStringLiteral("O150_012"), t(55), 160},
        {QStringLiteral("P510A_018"), t(56), 120},
        {QStringLiteral("P510A_019_TX"), t(57), 120},
        {QStringLiteral("P510A_022"), t(60), 90, {}, day},
        {QStringLiteral("P510A_023"), t(61), 90},
        {QStringLiteral("P510A_024"), t(62), 100, {}, day},
        {QStringLiteral("P510A_025"), t(63), 100},
    });
    dbgMaster->setRecordCountFooter(QStringLiteral("P510A_001"));
    FormCreate();
}

void TPurW00_01Form::LoadClassList(ck::DataSet &lists, QComboBox *combo)
{
    // Id 0 is the row for all classes. The others come from the service with id, name and parent;
    // without a connection or the package this is the only row added.
    lists.appendRecord({0, GetDBString(textId(80)), 0});
    ck::Connection *db = openAccountSet();
    pur::PurService *service = ck::service<pur::PurService>();
    if (db && service) {
        for (const ord::CustomerClass &c : service->partnerClasses(*db))
            lists.appendRecord({c.id, c.name, c.parent});
    }
    lists.first();
    TVeWorkForm::LoadClassList(lists, combo);
}

void TPurW00_01Form::QueryData()
{
    ck::Connection *db = openAccountSet();
    // Without the package the browse stays empty; the commands say why.
    pur::PurService *service = ck::service<pur::PurService>();
    if (!db || !service)
        return;
    openBrowse(service->workbenchQuery(edtFromDate->date(), edtToDate->date(), selectedClassId()));
}

void TPurW00_01Form::ActivateModule()
{
    // The base goes first, so the session ends up with this module and program whatever the base
    // sets. They are the same pair that ApplyRights() asks about.
    TVeWorkForm::ActivateModule();
    ck::session().AModule = QStringLiteral("PUR");
    ck::session().AProgramID = QStringLiteral("PUR510");
}

void TPurW00_01Form::ApplyRights()
{
    applyDocumentRights(QStringLiteral("PUR510"), QStringLiteral("PUR"));
}

QString TPurW00_01Form::currentNumber() const
{
    return qryMaster.value(QStringLiteral("P510A_001")).toString();
}

// Gives the service the state in the grid's current row and the kind of command: true for an edit,
// false for a delete. An empty answer allows it; any other text is the reason and is shown here,
// so callers only have to stop.
bool TPurW00_01Form::purAllowed(bool edit)
{
    pur::PurService *service = purServiceOrSay(textId(201));
    if (!service)
        return false;
    const QString refused = service->refusal(edit, qryMaster.value(QStringLiteral("P510A_004")).toInt());
    if (refused.isEmpty())
        return true;
    Commfun::ShowMsg(refused, 0);
    return false;
}

// Makes no call to purAllowed(), so the state of the order does not matter for viewing.
void TPurW00_01Form::ViewData()
{
    runDocumentDialog(kPurOrderDialog, currentNumber(), DocumentEntry::View, textId(201));
}

// Passes the name of the field that holds the order number, the same one currentNumber() reads.
void TPurW00_01Form::InsertData()
{
    insertDocument(kPurOrderDialog, QStringLiteral("P510A_001"), textId(201));
}

void TPurW00_01Form::EditData()
{
    if (purAllowed(true))
        runDocumentDialog(kPurOrderDialog, currentNumber(), DocumentEntry::Update, textId(201));
}

void TPurW00_01Form::DeleteData()
{
    if (!purAllowed(false))
        return;
    ck::Connection *db = openAccountSet();
    // purAllowed() returns only yes or no, so the service is fetched again here.
    pur::PurService *service = purServiceOrSay(textId(201));
    if (!db || !service)
        return;
    // Lines and header go together; an order from a requisition gives it back.
    const pur::Result r = service->deleteOrder(*db, currentNumber());
    if (!r.ok())
        Commfun::ShowMsg(r.textId, 0);
}
