/*
 * Provides one browse for two kinds of sales document, quotations and orders. The document kind
 * given to the constructor selects the program for the rights, the dialog class and the column
 * prefix, and the remaining code is written once in terms of column numbers. Queries, refusals and
 * deletes go to the sales service; the form passes on the dates, class and current row. Loading
 * and searching put up with a missing service silently, while commands that need it show a
 * message. TOrdW00_01Form is the quotation variant.
 */
#include "shell/OrdW00_01.h"

#include "modules/sales/OrdService.h"

#include "corekit/base/Connection.h"
#include "corekit/base/DbError.h"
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

VE_REGISTER_FORM(TOrdW00_01Form);

using Commfun::GetDBString;

// The body may call column() because m_doc is already set in the initialiser list; the grid
// columns and calculated fields depend on it.
TOrdWorkForm::TOrdWorkForm(const QString &workbenchCode, ord::Doc doc, QWidget *parent)
    : TVeWorkForm(workbenchCode, parent), m_doc(doc),
      m_program(doc == ord::Doc::Quotation ? QStringLiteral("ORD500") : QStringLiteral("ORD510")),
      m_dialog(doc == ord::Doc::Quotation ? QStringLiteral("TOrd500_02Form") : QStringLiteral("TOrd510_02Form"))
{
    using M = ModuleAction;
    ModuleScreen screen;
    screen.actions = {
        {"ActOrdS00", 3},
        {"ActGld100", 4},
        {"ActGld110", 5},
        {"ActHrm100", 6},
        {"ActHrm120", 7},
        {"ActHrm130", 8},
        {"ActHrm150", 9},
        {"ActInv120", 10},
        {"ActInv140", 11},
        {"ActInv150", 12},
        {"ActOrd100", 13, 25},
        {"ActOrd120", 14, 26},
        {"ActOrd130", 15, 27},
        {"ActOrd140", 16, 28},
        {"ActOrd142", 81},
        // Customers and their classes feed the class tree.
        {"ActOrd150", 17, 29, M::ReloadClasses},
        {"ActOrd160", 18},
        {"ActOrd500", 19, 30, M::Search},
        {"ActOrd510", 20, 31, M::Search},
        {"ActOrd300", 21},
        {"ActOrd310", 22},
        {"ActOrd400", 23},
        {"ActOrd410", 24},
    };
    screen.file = {"ActOrdS00", "-", "ActGld100", "ActGld110", "-", "ActHrm100", "ActHrm120", "ActHrm130",
                   "ActHrm150", "-", "ActInv120", "ActInv140", "ActInv150", "-", "ActOrd100", "ActOrd120",
                   "ActOrd130", "ActOrd140", "ActOrd142", "ActOrd150", "ActOrd160"};
    screen.edit = {"ActOrd500", "ActOrd510"};
    screen.report = {"ActOrd300", "ActOrd310", "-", "ActOrd400", "ActOrd410"};
    screen.tools = {"ActOrd100", "ActOrd120", "-", "ActOrd130", "ActOrd140", "-", "ActOrd150", "ActOrd160", "-",
                    "ActOrd500", "ActOrd510"};
    screen.captions = {{"title", 1}, {"TabSheet1", 2}, {"lblClass", 33}, {"pnLists", 34}};
    screen.exitToolText = 32;
    declareModule(screen);
    setBrowseMenu({"ActOpen", "-", "ActInsert", "ActUpdate", "ActDelete"});

    // State 0..5, delivery method 0..4 (from 6), source type (from 11).
    const bool quotation = doc == ord::Doc::Quotation;
    // A value's text sits at the start of its group plus the value. The two lists order the states
    // differently: state 1 is text 67 for a quotation but 66 for an order. Delivery method 2 is
    // entry 6 + 2 = 8, which is text 72 in both.
    const QList<int> ids = quotation ? QList<int>{65, 67, 66, 69, 68, 77, 70, 71, 72, 73, 74, 75, 76}
                                     : QList<int>{65, 66, 67, 68, 69, 77, 70, 71, 72, 73, 74, 75, 76, 78};
    for (int n : ids)
        m_valueTexts << GetDBString(textId(n));
    // Must match the tail of the list above: a quotation has 13 texts (6 + 5 + 2), an order 14 (6
    // + 5 + 3).
    const int sources = quotation ? 2 : 3;
    // The state, source type and delivery method are stored as numbers, so each gets a calculated
    // text field beside it, such as O500A_004_TX. The grid shows these instead of the numbers.
    for (int n : {4, 10, 19}) {
        ck::FieldDef def;
        def.name = column(n) + QStringLiteral("_TX");
        def.type = ck::FieldType::String;
        def.calculated = true;
        qryMaster.declareField(def);
    }
    // The handler runs long after the constructor has ended, so it holds its own copy of sources
    // and reaches the texts through the form.
    qryMaster.setOnCalcFields([this, sources](ck::CalcRecord &rec) {
        // The last two arguments are the start of the group in m_valueTexts and its length. They
        // have to move along when the list of text ids changes.
        rec.setValue(column(4) + QStringLiteral("_TX"), valueText(m_valueTexts, rec.value(column(4)), 0, 6));
        rec.setValue(column(19) + QStringLiteral("_TX"), valueText(m_valueTexts, rec.value(column(19)), 6, 5));
        rec.setValue(column(10) + QStringLiteral("_TX"),
                     valueText(m_valueTexts, rec.value(column(10)), 11, sources));
    });

    const QString money = QStringLiteral(",0.00;-,0.00"), day = QStringLiteral("yyyy-mm-dd");
    // These short helpers let one column list serve both kinds: c(1) is O500A_001 for a quotation
    // and O510A_001 for an order. Columns of the joined master tables are written out, as their
    // names do not vary.
    const auto c = [this](int n) -> QString { return column(n); };
    const auto tx = [this](int n) -> QString { return column(n) + QStringLiteral("_TX"); };
    const auto t = [this](int n) -> QString { return textId(n); };
    dbgMaster->setDataSet(&qryMaster);
    dbgMaster->setColumns({
        {c(1), t(35), 140},
        {QStringLiteral("O100_002"), t(36), 110},
        {c(3), t(37), 100, {}, day},
        {tx(4), t(38), 110},
        {QStringLiteral("H150_002"), t(39), 110},
        {QStringLiteral("H150_003"), t(40), 80},
        {QStringLiteral("G100_002"), t(41), 80},
        {QStringLiteral("G100_003"), t(42), 110},
        {c(8), t(43), 110, Qt::AlignRight, QStringLiteral(",0.0000;-,0.0000")},
        {QStringLiteral("G110_002"), t(44), 90},
        {tx(10), t(45), 100},
        {c(11), t(46), 110},
        {c(12), t(47), 100, Qt::AlignRight, money},
        {c(13), t(48), 100, Qt::AlignRight, money},
        {c(14), t(49), 120, Qt::AlignRight, money},
        {c(15), t(50), 120, Qt::AlignRight, money},
        {c(16), t(51), 110, Qt::AlignRight, money},
        {QStringLiteral("O150_002"), t(52), 110},
        {QStringLiteral("O150_003"), t(53), 140},
        {QStringLiteral("O150_005"), t(54), 90},
        {QStringLiteral("O150_006"), t(55), 90},
        {QStringLiteral("O150_012"), t(56), 160},
        {c(18), t(57), 120},
        {tx(19), t(58), 120},
        {c(22), t(61), 90, {}, day},
        {c(23), t(62), 90},
        {c(24), t(63), 100, {}, day},
        {c(25), t(64), 100},
    });
    dbgMaster->setRecordCountFooter(c(1));
    FormCreate();
}

// Pads to three digits behind the prefix of the document kind, so column(4) is O500A_004 or
// O510A_004.
QString TOrdWorkForm::column(int n) const
{
    return (m_doc == ord::Doc::Quotation ? QStringLiteral("O500A_") : QStringLiteral("O510A_"))
        + QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0'));
}

// For commands the user has started: a missing service is reported here, and the caller just stops
// on null.
ord::OrdService *TOrdWorkForm::salesService() const
{
    ord::OrdService *sales = ck::service<ord::OrdService>();
    if (!sales)
        Commfun::ShowMsg(textId(201), 0);
    return sales;
}

void TOrdWorkForm::LoadClassList(ck::DataSet &lists, QComboBox *combo)
{
    // Number 0 stands for no particular class. It is added before the connection and service are
    // tested, so the combo has an entry without them.
    lists.appendRecord({0, GetDBString(textId(80)), 0});
    ck::Connection *db = openAccountSet();
    // Asks for the service directly, not through salesService, so that opening the form without
    // the package brings up no message.
    ord::OrdService *sales = ck::service<ord::OrdService>();
    if (db && sales) {
        for (const ord::CustomerClass &c : sales->customerClasses(*db))
            lists.appendRecord({c.id, c.name, c.parent});
    }
    lists.first();
    TVeWorkForm::LoadClassList(lists, combo);
}

void TOrdWorkForm::QueryData()
{
    ck::Connection *db = openAccountSet();
    // Without the package the browse stays empty; the commands say why.
    ord::OrdService *sales = ck::service<ord::OrdService>();
    if (!db || !sales)
        return;
    // The service builds the statement for the document kind; this form supplies the date range
    // and the class number.
    openBrowse(sales->workbenchQuery(m_doc, edtFromDate->date(), edtToDate->date(), selectedClassId()));
}

void TOrdWorkForm::ActivateModule()
{
    TVeWorkForm::ActivateModule();
    ck::session().AModule = QStringLiteral("ORD");
    // Set after the base has run, and taken from the document kind, so quotations and orders
    // appear in the session as different programs.
    ck::session().AProgramID = m_program;
}

void TOrdWorkForm::ApplyRights()
{
    applyDocumentRights(m_program, QStringLiteral("ORD"));
}

// Column 1 identifies the document for the dialog as well as for the delete.
QString TOrdWorkForm::currentNumber() const
{
    return qryMaster.value(column(1)).toString();
}

// An empty refusal text means yes. The state comes from the grid row as last read, not fresh from
// the database. Whichever way it says no, the user has already seen a message, so callers return
// without adding one.
bool TOrdWorkForm::allowed(bool edit)
{
    ord::OrdService *sales = salesService();
    if (!sales)
        return false;
    const QString refused = sales->refusal(m_doc, edit, qryMaster.value(column(4)).toInt());
    if (refused.isEmpty())
        return true;
    Commfun::ShowMsg(refused, 0);
    return false;
}

void TOrdWorkForm::ViewData()
{
    runDocumentDialog(m_dialog, currentNumber(), DocumentEntry::View, textId(201));
}

void TOrdWorkForm::InsertData()
{
    // There is no state to check for a new document, so allowed() is not asked.
    insertDocument(m_dialog, column(1), textId(201));
}

void TOrdWorkForm::EditData()
{
    if (allowed(true))
        runDocumentDialog(m_dialog, currentNumber(), DocumentEntry::Update, textId(201));
}

void TOrdWorkForm::DeleteData()
{
    // Passing false asks about deleting, true in EditData about changing; the service may answer
    // differently for the same state.
    if (!allowed(false))
        return;
    ck::Connection *db = openAccountSet();
    ord::OrdService *sales = salesService();
    if (!db || !sales)
        return;
    // Lines and header go together; an order also gives its quotation back.
    const ord::Result r = sales->deleteDocument(*db, m_doc, currentNumber());
    // A failed delete shows the text the service names; a successful one shows nothing here.
    if (!r.ok())
        Commfun::ShowMsg(r.textId, 0);
}

// Adds no behaviour of its own: it fixes the workbench code and the document kind.
TOrdW00_01Form::TOrdW00_01Form(QWidget *parent) : TOrdWorkForm(QStringLiteral("ORDW00"), ord::Doc::Quotation, parent) {}
