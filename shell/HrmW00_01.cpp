/*
 * Lists employees in a grid filtered by department, post and state, and opens or deletes the
 * current one. LoadClassList puts the departments the user may see into adsLists and refills the
 * post and state combos. QueryData then reads the combos back, turns the department into a set of
 * ids and opens qryMaster on one parameterised statement. The free functions in hrmw hold the
 * scope and SQL rules and touch no widget. The department scope is enforced in that statement, so
 * a change to the list loading also changes what a search may return.
 */
#include "shell/HrmW00_01.h"

#include "shell/ShellRules.h"

#include "corekit/base/Connection.h"
#include "corekit/base/DbError.h"
#include "corekit/base/Dialect.h"
#include "corekit/base/TextStore.h"
#include "corekit/core/AppStatus.h"
#include "corekit/core/FormRegistry.h"
#include "corekit/core/Messages.h"
#include "corekit/core/NotInstalled.h"
#include "corekit/core/Session.h"
#include "corekit/data/Commfun.h"
#include "corekit/data/Rights.h"
#include "corekit/data/Sysdata.h"
#include "corekit/masterdata/HrRules.h"
#include "corekit/report/GridContent.h"
#include "corekit/report/VePrintForm.h"
#include "corekit/ui/BrowseGrid.h"
#include "corekit/ui/FormRegistryUi.h"
#include "corekit/ui/HrWidgets.h"
#include "corekit/ui/ModalRunner.h"

#include <QtCore/QPointer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeView>

VE_REGISTER_FORM(THrmW00_01Form);

using Commfun::GetDBString;

namespace hrmw {

QList<ck::ClassRow> departmentRows(ck::Connection &db)
{
    // The table is read whole and cut down in the loop, which keeps the order of H100_001. A
    // department stays in the list even when its parent is outside the scope, and it still carries
    // that parent's number.
    const QList<qint64> visible = ck::visibleDepartments(db);
    const QSet<qint64> scope(visible.cbegin(), visible.cend());
    QList<ck::ClassRow> rows;
    auto cur = db.select(QStringLiteral("select H100_001,H100_002,H100_003 from HRM100 order by H100_001"));
    while (cur->next()) {
        if (scope.contains(cur->value(0).toLongLong()))
            rows.append({cur->value(0).toInt(), cur->value(1).toString(), cur->value(2).toInt()});
    }
    return rows;
}

// Keep apart the two results that look alike: no value means no restriction, while an empty set
// means that no department is allowed and the browse stays empty. Example: rows hold 1, 2 and 5,
// and the chosen department 2 covers 2, 5 and 7. An ordinary user gets {2, 5}, a super user gets
// {2, 5, 7}.
std::optional<QSet<qint64>> departmentFilter(ck::Connection &db, qint64 chosen, const QList<ck::ClassRow> &rows,
                                             bool super)
{
    QSet<qint64> scope;
    for (const ck::ClassRow &r : rows)
        scope.insert(r.id);
    if (chosen == 0) {
        if (super)
            return std::nullopt;
        // The root entry still restricts an ordinary user: the filter lists every department of
        // the rows, so employees of other departments do not appear.
        return scope;
    }
    QSet<qint64> ids;
    for (qint64 id : ck::classFilterIds(db, int(chosen), QStringLiteral("HRM100"), QStringLiteral("H100_003"),
                                        QStringLiteral("H100_001"))) {
        // Departments below the chosen one stay outside a user's scope.
        if (super || scope.contains(id))
            ids.insert(id);
    }
    return ids;
}

// The values travel as parameters in the order of their question marks, so each condition must
// append its text and its value together. Example: departments {7, 3}, post "Clerk" and no state
// add "in (?,?)" and "H120_003=?" with the parameters 3, 7, Clerk.
ck::SqlFragment browseQuery(const std::optional<QSet<qint64>> &departments, const QString &post,
                            const QString &state)
{
    ck::SqlFragment q{QStringLiteral("select * from HRM150 A, HRM100 B, HRM120 C, HRM130 D "
                                     "where A.H150_005=B.H100_001 and A.H150_008=C.H120_001 and A.H150_012=D.H130_001"),
                      {}};
    if (departments) {
        QList<qint64> ids(departments->cbegin(), departments->cend());
        // A QSet has no dependable order; sorting gives the same parameter list for the same
        // departments each time.
        std::sort(ids.begin(), ids.end());
        QStringList marks;
        for (qint64 id : ids) {
            marks << QStringLiteral("?");
            q.params << id;
        }
        // An empty "in ()" is not valid SQL, so an empty set becomes a condition that is false for
        // every row. Leaving the condition out instead would show the employees of all
        // departments.
        q.sql += ids.isEmpty() ? QStringLiteral(" and 1=0")
                               : QStringLiteral(" and A.H150_005 in (") + marks.join(QLatin1Char(',')) + QLatin1Char(')');
    }
    // Names compare exactly, as the combos show them.
    if (!post.isEmpty()) {
        q.sql += QStringLiteral(" and C.H120_003=?");
        q.params << post;
    }
    if (!state.isEmpty()) {
        q.sql += QStringLiteral(" and D.H130_003=?");
        q.params << state;
    }
    q.sql += QStringLiteral(" order by A.H150_002");
    return q;
}

} // namespace hrmw

namespace {

// Pads the number to three digits, so tid(48) gives "HRMW0001048".
QString tid(int n)
{
    return QStringLiteral("HRMW0001") + QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0'));
}

const QString kEmployeeForm = QStringLiteral("THrm150_01Form");

} // namespace

THrmW00_01Form::THrmW00_01Form(QWidget *parent)
    : TVeWorkForm(QStringLiteral("HRMW00"), parent)
{
    // The search has no date range; QueryData reads just the three combos.
    setUsesDates(false);
    using M = ModuleAction;
    ModuleScreen screen;
    // Departments, posts and states feed the filters.
    screen.actions = {
        {"ActHrmS00", 2},
        {"ActHrm100", 3, 25, M::ReloadClasses},
        {"ActHrm120", 4, 26, M::ReloadClasses},
        {"ActHrm130", 5, 27, M::ReloadClasses},
        {"ActHrm152", 7, 29},
        {"ActHrm150", 6, 28, M::Search},
        {"ActHrm500", 11, 30, M::Search},
        {"ActHrm510", 12, 31, M::Search},
        {"ActHrm200", 13},
        {"ActHrm210", 14},
        {"ActHrm220", 15},
        {"ActHrm230", 16},
        {"ActHrm250", 17},
        {"ActHrm260", 18},
    };
    screen.file = {"ActHrmS00", "-", "ActHrm100", "ActHrm120", "ActHrm130", "-", "ActHrm150", "ActHrm152"};
    screen.edit = {"ActHrm500", "ActHrm510"};
    screen.report = {"ActHrm200", "ActHrm210", "ActHrm220", "-", "ActHrm230", "-", "ActHrm250", "ActHrm260"};
    screen.tools = {"ActHrm100", "ActHrm120", "-", "ActHrm130", "ActHrm152", "ActHrm150", "-", "ActHrm500", "ActHrm510"};
    screen.captions = {
        {"title", 1},        {"ActPass", 8},      {"ActLongin", 9},   {"ActExit", 10},    {"ActContents", 19},
        {"ActEmail", 20},    {"ActHomePage", 21}, {"ActAbout", 22},   {"pnLists", 33},    {"pnReports", 34},
        {"TabSheet1", 35},   {"TabSheet2", 36},   {"lblDept", 37},    {"lblPosit", 38},   {"lblStatus", 39},
        {"sbSearch", 40},    {"ActInsert", 41},   {"ActUpdate", 42},  {"ActDelete", 43},  {"ActRefresh", 44},
        {"ActLocate", 45},   {"ActSearch", 46},   {"ActPrint", 47},   {"tlbFile", 65},    {"tlbEdit", 66},
        {"tlbReport", 67},   {"tlbHelp", 68},     {"ActExport", 69},  {"ActOpen", 70},
    };
    screen.exitToolText = 32;
    declareModule(screen);

    // The class combo of the base is the department combo.
    cbDept = cbClass;
    // cbDept and lblDept are second names for the widgets of the base, not new ones. What the base
    // does to cbClass shows in cbDept as well.
    cbDept->setObjectName(QStringLiteral("cbDept"));
    lblDept = lblClass;
    lblDept->setObjectName(QStringLiteral("lblDept"));
    lblPosit = new QLabel(this);
    lblPosit->setObjectName(QStringLiteral("lblPosit"));
    cbPosit = new QComboBox(this);
    cbPosit->setObjectName(QStringLiteral("cbPosit"));
    cbPosit->setMinimumWidth(140);
    lblPosit->setBuddy(cbPosit);
    lblStatus = new QLabel(this);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    cbStatus = new QComboBox(this);
    cbStatus->setObjectName(QStringLiteral("cbStatus"));
    cbStatus->setMinimumWidth(120);
    lblStatus->setBuddy(cbStatus);
    // The new widgets go in front of the search button, each insert pushing it one place on. With
    // the button at 4, the post label and combo take 4 and 5, the gap 6, the state label and combo
    // 7 and 8, and the button ends at 9.
    const int at = filterBar()->indexOf(sbSearch);
    filterBar()->insertWidget(at, lblPosit);
    filterBar()->insertWidget(at + 1, cbPosit);
    filterBar()->insertSpacing(at + 2, 8);
    filterBar()->insertWidget(at + 3, lblStatus);
    filterBar()->insertWidget(at + 4, cbStatus);
    // The activated signal comes from a choice by the user, not from setCurrentIndex in code, so
    // filling the combos does not start a search.
    for (QComboBox *c : {cbPosit, cbStatus})
        connect(c, &QComboBox::activated, this, [this] { sbSearchClick(); });

    const QString day = QStringLiteral("yyyy-mm-dd");
    dbgMaster->setDataSet(&qryMaster);
    // The field names come from the "select *" over the four joined tables in browseQuery.
    // H120_003 and H130_003 are the same columns the post and state filters compare.
    dbgMaster->setColumns({
        {QStringLiteral("H150_002"), tid(48), 100}, {QStringLiteral("H150_003"), tid(49), 90},
        {QStringLiteral("H150_004"), tid(50), 100}, {QStringLiteral("H100_002"), tid(51), 100},
        {QStringLiteral("H150_007"), tid(52), 40},  {QStringLiteral("H120_003"), tid(53), 90},
        {QStringLiteral("H150_009"), tid(54), 80},  {QStringLiteral("H150_010"), tid(55), 140},
        {QStringLiteral("H150_011"), tid(56), 90, {}, day}, {QStringLiteral("H130_003"), tid(57), 70},
        {QStringLiteral("H150_013"), tid(58), 90, {}, day}, {QStringLiteral("H150_014"), tid(59), 80},
        {QStringLiteral("H150_015"), tid(60), 160}, {QStringLiteral("H150_016"), tid(61), 70},
        {QStringLiteral("H150_017"), tid(62), 100}, {QStringLiteral("H150_022"), tid(63), 70},
        {QStringLiteral("H150_023"), tid(64), 160},
    });
    // Number, name and English name stay while the rest scroll.
    dbgMaster->setFixedColumns(3);
    dbgMaster->setRecordCountFooter(QStringLiteral("H150_002"));

    // Comes after the combos and grid columns are set up, so that whatever it calls on this form
    // finds them ready.
    FormCreate();
}

// Adds the rows first and hands them to the base afterwards, which gets the finished list for the
// combo. QueryData later takes its department scope from these same rows, not from the database.
void THrmW00_01Form::LoadClassList(ck::DataSet &lists, QComboBox *combo)
{
    // The root entry has number 0, which departmentFilter reads as "no department chosen". It is
    // added before the connection is tried, so the list has an entry even without an account set.
    lists.appendRecord({0, GetDBString(QStringLiteral("COM00004007")), 0});
    if (ck::Connection *db = ck::openAccountSet()) {
        for (const ck::ClassRow &r : hrmw::departmentRows(*db))
            lists.appendRecord({r.id, r.name, r.parent});
    }
    lists.first();
    TVeWorkForm::LoadClassList(lists, combo);
    // cbPosit is null until the constructor has made it. Both combos are created there together,
    // so testing one covers the other.
    if (cbPosit) {
        fillNameCombo(cbPosit, QStringLiteral("COM00004029"), QStringLiteral("select H120_003 from HRM120"));
        fillNameCombo(cbStatus, QStringLiteral("COM00004030"), QStringLiteral("select H130_003 from HRM130"));
    }
}

// Entry 0 is the text for "no filter" and the names follow it. QueryData tells them apart by
// index, not by text, so the wording of entry 0 can change freely. Refilling goes back to entry 0,
// which drops the user's earlier choice.
void THrmW00_01Form::fillNameCombo(QComboBox *combo, const QString &allTextId, const QString &sql)
{
    combo->clear();
    combo->addItem(GetDBString(allTextId));
    if (ck::Connection *db = ck::openAccountSet()) {
        for (const QVariant &name : db->column(sql))
            combo->addItem(name.toString());
    }
    combo->setCurrentIndex(0);
}

void THrmW00_01Form::ReloadFilters()
{
    reloadClasses();
}

void THrmW00_01Form::ActPrintExecute()
{
    // The grid prints through the grid print dialog, not a template.
    bbtnPrintClick();
}

void THrmW00_01Form::QueryData()
{
    // Without an account set the grid and m_departments keep the result of the last search.
    ck::Connection *db = ck::openAccountSet();
    if (!db)
        return;
    // The first department of that name, as the combo shows names only.
    const int row = adsLists.findRow({QStringLiteral("Name")}, {cbDept->currentText()});
    // A name that is not found counts as the root entry, which for an ordinary user still means
    // their own departments and no more.
    const qint64 chosen = row >= 0 ? adsLists.value(row, QStringLiteral("Num")).toLongLong() : 0;
    QList<ck::ClassRow> rows;
    for (int r = 0; r < adsLists.recordCount(); ++r) {
        const int num = adsLists.value(r, QStringLiteral("Num")).toInt();
        // Number 0 is the root entry and no real department, so it must not get into the scope.
        if (num != 0)
            rows.append({num, adsLists.value(r, QStringLiteral("Name")).toString(),
                         adsLists.value(r, QStringLiteral("Parent")).toInt()});
    }
    m_departments = hrmw::departmentFilter(*db, chosen, rows, ck::session().ASuper);
    // Index 0 and index -1 (nothing selected) both give an empty string, for which browseQuery
    // adds no condition.
    const QString post = cbPosit->currentIndex() > 0 ? cbPosit->currentText() : QString();
    const QString state = cbStatus->currentIndex() > 0 ? cbStatus->currentText() : QString();

    // The filters go into the statement: the filter dialog's own filter
    // must not lift the user's department scope.
    const ck::SqlFragment q = hrmw::browseQuery(m_departments, post, state);
    // The old result is closed before the statement changes. Text and parameters come from the
    // same fragment, so the number of marks and values agrees.
    qryMaster.close();
    qryMaster.setSQL(q.sql);
    qryMaster.setParams(q.params);
    qryMaster.open();
}

// Creates the employee form by class name, loads it, starts the command and blocks until it
// closes. The form is known here just as a QDialog, so its members are called by name through the
// meta-object system.
void THrmW00_01Form::runEmployeeForm(const QString &number, EmployeeCommand command)
{
    // Turns null by itself if the widget is destroyed while the dialog runs, so the delete at the
    // end cannot hit a dead object.
    QPointer<QWidget> w;
    bool refused = false;
    try {
        w = ck::FormRegistry::instance().create(kEmployeeForm, this, &refused);
    } catch (const ck::DbError &e) {
        Commfun::ShowError(e);
        return;
    }
    auto *dialog = qobject_cast<QDialog *>(w.data());
    // Covers both no widget at all and a widget that is not a dialog; deleting a null pointer does
    // nothing. The "not installed" message is left out when the registry reports a refusal.
    if (!dialog) {
        delete w.data();
        if (!refused)
            ck::showNotInstalled(kEmployeeForm);
        return;
    }
    // A direct connection returns after OpenData has finished, so an update command that follows
    // works on the employee already loaded. An insert passes no number and skips this step.
    if (!number.isEmpty())
        QMetaObject::invokeMethod(dialog, "OpenData", Qt::DirectConnection, Q_ARG(QString, number));
    if (command == EmployeeCommand::Insert)
        QMetaObject::invokeMethod(dialog, "ActInsertExecute", Qt::DirectConnection);
    else if (command == EmployeeCommand::Update)
        QMetaObject::invokeMethod(dialog, "ActUpdateExecute", Qt::DirectConnection);
    dialog->setWindowModality(Qt::ApplicationModal);
    // The dialog must outlive its closing, because this method deletes it itself once runModal
    // returns.
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    ck::runModal(*dialog);
    delete w.data();
}

void THrmW00_01Form::InsertData()
{
    runEmployeeForm(QString(), EmployeeCommand::Insert);
}

void THrmW00_01Form::EditData()
{
    // The form opens on the employee the grid shows.
    runEmployeeForm(qryMaster.value(QStringLiteral("H150_002")).toString(), EmployeeCommand::Update);
}

void THrmW00_01Form::ViewData()
{
    runEmployeeForm(qryMaster.value(QStringLiteral("H150_002")).toString(), EmployeeCommand::View);
}

// Deletes by H150_001, whereas the employee form is opened by the number in H150_002. A returned
// problem means the delete was refused and is shown; no problem means no message.
void THrmW00_01Form::DeleteData()
{
    ck::Connection *db = ck::openAccountSet();
    if (!db)
        return;
    // Refused while anything else names the employee: tasks, documents,
    // attendance and pay would lose their employee.
    if (const auto problem = ck::deleteEmployee(*db, qryMaster.value(QStringLiteral("H150_001")).toLongLong()))
        ck::showEmployeeInUse(*problem);
}

void THrmW00_01Form::bbtnPrintClick()
{
    // With no open result or no rows there is nothing to lay out, so a message replaces the print
    // dialog.
    if (!qryMaster.isActive() || qryMaster.isEmpty()) {
        Commfun::ShowMsg(QStringLiteral("UMS10000002"), 0);
        return;
    }
    // The form can live on the stack because runModal holds this method until the dialog closes.
    ck::TVePrintForm form(QApplication::activeWindow());
    form.setTitle(windowTitle());
    // The columns as the grid shows them, in its order.
    form.OpenPrint(ck::gridContent(dbgMaster->view(), windowTitle()));
    ck::runModal(form);
}

void THrmW00_01Form::ApplyRights()
{
    // Without an account set the rights are not read, and the actions stay as they were.
    if (!ck::openAccountSet())
        return;
    applyBrowseRights(Commfun::GetRights(QStringLiteral("HRM150"), QStringLiteral("HRM")));
}
