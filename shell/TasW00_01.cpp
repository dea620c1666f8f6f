/*
 * Shows the tasks of a category subtree and date range in a grid and runs the commands on the
 * current task. The constructor gives the base its menus, captions, columns and calculated fields,
 * then calls FormCreate, which fills the category list and runs the first search. A search arrives
 * from the base in QueryData, which lets the task service build the query and passes it to
 * openBrowse. Commands on a task need a current row and, where its state matters, the consent of
 * allowed(). They then call the service or a package dialog and search again, so the task number
 * must be read before the rows are replaced.
 */
#include "shell/TasW00_01.h"

#include "shell/ShellRules.h"

#include "modules/tasks/TaskService.h"

#include "corekit/base/Colour.h"
#include "corekit/base/Connection.h"
#include "corekit/base/DbError.h"
#include "corekit/base/Dialect.h"
#include "corekit/base/TextStore.h"
#include "corekit/core/AppStatus.h"
#include "corekit/core/FormRegistry.h"
#include "corekit/core/Messages.h"
#include "corekit/core/Services.h"
#include "corekit/data/Commfun.h"
#include "corekit/data/Rights.h"
#include "corekit/data/Sysdata.h"
#include "corekit/ui/ActionTable.h"
#include "corekit/ui/BrowseGrid.h"
#include "corekit/ui/DateEdit.h"
#include "corekit/ui/FormRegistryUi.h"

#include <QtCore/QPointer>
#include <QtGui/QAction>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>

VE_REGISTER_FORM(TTasW00_01Form);

using Commfun::GetDBString;


namespace {

// Text id of this workbench, with the number padded to three digits: 73 gives "TASW0001073" and
// 121 gives "TASW0001121".
QString tid(int n)
{
    return QStringLiteral("TASW0001") + QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0'));
}

// What the workbench shows for a rule's outcome: a task that moved on since
// the search in its own words, a refusal in the rule's.
QString messageOf(const tas::Result &r)
{
    return r.outcome == tas::Outcome::Gone ? QStringLiteral("TASW0001201") : r.textId;
}

} // namespace

// The order of the steps matters. The actions must exist before setBrowseMenu, which finds them by
// name. The texts, calculated fields, columns and style hook must be in place before FormCreate,
// because that already runs the first search. FormCreate is called here and not in the base
// constructor, so its virtual calls reach the overrides of this class.
TTasW00_01Form::TTasW00_01Form(QWidget *parent)
    : TVeWorkForm(QStringLiteral("TASW00"), parent)
{
    using M = ModuleAction;
    ModuleScreen screen;
    // An entry holds the action name, the number of its text and, where given, the number of a
    // shorter tool bar text and what to do after the form closes. "ActTas100" opens
    // TTas100_01Form, has text 18 and tool bar text 48, and reloads the categories afterwards.
    screen.actions = {
        {"ActTasS00", 6},
        {"ActOrd120", 7},
        {"ActOrd150", 8},
        {"ActHrm100", 9},
        {"ActHrm120", 10},
        {"ActHrm130", 11},
        {"ActHrm150", 12},
        {"ActInv120", 13},
        {"ActInv140", 15},
        {"ActInv150", 16},
        {"ActTas130", 122, 123},
        // A new category changes the tree as well as the browse.
        {"ActTas100", 18, 48, M::ReloadClasses},
        {"ActTas110", 19, 49},
        {"ActTas120", 20, 50},
        {"ActTas500", 24, 51},
        {"ActTas510", 25, 52, M::Search},
        {"ActTas520", 26, 53, M::Search},
        {"ActTas530", 27, 54, M::Search},
        {"ActTas200", 28},
        {"ActTas210", 30},
        {"ActTas220", 39},
        {"ActTas300", 29},
        {"ActTas310", 40},
        {"ActTas400", 31},
        {"ActTas410", 32},
        {"ActTas420", 33},
        {"ActTas425", 124},
        {"ActTas430", 34},
        {"ActTas435", 125},
        {"ActTas440", 35},
        {"ActTas450", 36},
        {"ActTas460", 37},
        {"ActTas470", 38},
    };
    screen.file = {"ActTasS00", "-", "ActOrd120", "ActOrd150", "-", "ActHrm100", "ActHrm120", "ActHrm130", "ActHrm150",
                   "-", "ActInv120", "ActInv140", "ActInv150", "-", "ActTas130", "ActTas100", "ActTas110", "ActTas120"};
    screen.edit = {"ActTas500", "ActTas510", "ActTas520", "ActTas530"};
    screen.report = {"ActTas200", "ActTas210", "ActTas220", "-", "ActTas300", "ActTas310", "-", "ActTas400", "ActTas410",
                     "ActTas420", "ActTas425", "-", "ActTas430", "ActTas435", "ActTas440", "ActTas450", "-", "ActTas460",
                     "ActTas470"};
    screen.tools = {"ActTas130", "ActTas100", "ActTas110", "ActTas120", "-",
                    "ActTas500", "ActTas510", "ActTas520", "ActTas530"};
    // standardCaptions() leaves these two parts out. The module's captions are applied after the
    // base's, so naming them here replaces the base's wording.
    screen.captions = standardCaptions() + Captions{{"ActOpen", 116}, {"lblDate", 61}};
    screen.exitToolText = 55;
    declareModule(screen);
    // The task commands.
    using F = TTasW00_01Form;
    const ck::FormAction<F> commands[] = {
        {&F::ActClose, {"ActClose", textId(71), QKeySequence(Qt::ALT | Qt::Key_C)}, &F::ActCloseExecute},
        {&F::ActReturn, {"ActReturn", textId(72), QKeySequence(Qt::ALT | Qt::Key_T)}, &F::ActReturnExecute},
        {&F::ActOpenTask, {"ActOpenTask", textId(117), QKeySequence(Qt::ALT | Qt::Key_W)}, &F::ActOpenTaskExecute},
        {&F::ActNewTask, {"ActNewTask", textId(118), QKeySequence(Qt::ALT | Qt::Key_K)}, &F::ActNewTaskExecute},
        {&F::ActOpenReport, {"ActOpenReport", textId(119), QKeySequence(Qt::ALT | Qt::Key_B)}, &F::ActOpenReportExecute},
        {&F::ActNewReport, {"ActNewReport", textId(120), QKeySequence(Qt::ALT | Qt::Key_O)}, &F::ActNewReportExecute},
    };
    // The shortcuts work only while this form or one of its children has the focus, so several
    // open workbenches can use the same keys.
    ck::makeActions(this, commands, Qt::WidgetWithChildrenShortcut);
    setBrowseMenu({"ActOpen", "-", "ActInsert", "ActUpdate", "ActDelete", "ActClose", "ActReturn", "-", "ActOpenTask",
                   "ActNewTask", "-", "ActOpenReport", "ActNewReport"});

    // The list position is the stored value: texts 106 to 109 answer the values 0 to 3 of
    // T510_008, and texts 110 to 113 the values 0 to 3 of T510_011. The loading order therefore
    // decides which text a value shows.
    for (int n = 106; n <= 109; ++n)
        m_sourceTexts << GetDBString(tid(n));
    for (int n = 110; n <= 113; ++n)
        m_unitTexts << GetDBString(tid(n));
    // These two fields are not fetched. The handler below fills them from T510_008 and T510_011,
    // and the grid columns refer to them by these names.
    for (const char *name : {"T510_008_TX", "T510_011_TX"}) {
        ck::FieldDef def;
        def.name = QLatin1String(name);
        def.type = ck::FieldType::String;
        def.calculated = true;
        qryMaster.declareField(def);
    }
    qryMaster.setOnCalcFields([this](ck::CalcRecord &rec) {
        const QVariant source = rec.value(QStringLiteral("T510_008"));
        // A missing or null value becomes -1 and shows blank, where toInt alone would give 0 and
        // show the first text. The value 2 shows text 108; the value 4 is past the list and shows
        // blank.
        const int s = source.isValid() && !source.isNull() ? source.toInt() : -1;
        rec.setValue(QStringLiteral("T510_008_TX"), s >= 0 && s < m_sourceTexts.size() ? m_sourceTexts.at(s) : QString());
        const QString unit = rec.value(QStringLiteral("T510_011")).toString().trimmed();
        // The unit is handled as text and only a single digit counts: " 1 " is trimmed and shows
        // text 111, while an empty string or "12" becomes -1 and shows blank.
        const int u = unit.size() == 1 && unit.at(0).isDigit() ? unit.toInt() : -1;
        rec.setValue(QStringLiteral("T510_011_TX"), u >= 0 && u < m_unitTexts.size() ? m_unitTexts.at(u) : QString());
    });

    const QString money = QStringLiteral(",0.00;-,0.00"), day = QStringLiteral("yyyy-mm-dd");
    dbgMaster->setDataSet(&qryMaster);
    // ReportGetValue reads the captions of some of these columns back for the printed report, so a
    // field removed here can also lose its heading there.
    dbgMaster->setColumns({
        {QStringLiteral("T510_001"), tid(73), 110},
        {QStringLiteral("T510_002"), QStringLiteral("TAS51001074"), 160},
        {QStringLiteral("T120_003"), QStringLiteral("TAS51001075"), 70},
        {QStringLiteral("T100_002"), QStringLiteral("TAS51001076"), 90},
        {QStringLiteral("T510_005"), QStringLiteral("TAS51001077"), 50},
        {QStringLiteral("T510_006"), QStringLiteral("TAS51001078"), 80, {}, day},
        {QStringLiteral("T510_007"), QStringLiteral("TAS51001079"), 80, {}, day},
        {QStringLiteral("T510_008_TX"), QStringLiteral("TAS51001080"), 70},
        {QStringLiteral("T510_009"), QStringLiteral("TAS51001081"), 100},
        {QStringLiteral("T510_011_TX"), QStringLiteral("TAS51001082"), 50},
        {QStringLiteral("T510_012"), QStringLiteral("TAS51001083"), 70, Qt::AlignRight, money},
        {QStringLiteral("T510_025"), QStringLiteral("TAS51001048"), 80, {}, day},
        {QStringLiteral("T510_026"), QStringLiteral("TAS51001049"), 80, {}, day},
        {QStringLiteral("T510_013"), QStringLiteral("TAS51001084"), 70, Qt::AlignRight, money},
        {QStringLiteral("T510_027"), QStringLiteral("TAS51001050"), 80, {}, day},
        {QStringLiteral("T510_028"), QStringLiteral("TAS51001051"), 80, {}, day},
        {QStringLiteral("T510_014"), QStringLiteral("TAS51001085"), 70, Qt::AlignRight, QStringLiteral(",0.00%;-,0.00%")},
        {QStringLiteral("T510_015"), QStringLiteral("TAS51001086"), 60, Qt::AlignRight},
        {QStringLiteral("O150_002"), QStringLiteral("TAS51001087"), 80},
        {QStringLiteral("O150_003"), QStringLiteral("TAS51001088"), 140},
        {QStringLiteral("I150_002"), QStringLiteral("TAS51001094"), 90},
        {QStringLiteral("I150_003"), QStringLiteral("TAS51001095"), 140},
        {QStringLiteral("T510_018"), QStringLiteral("TAS51001100"), 100},
        {QStringLiteral("T510_020"), QStringLiteral("TAS51001102"), 80, {}, day},
        {QStringLiteral("T510_021"), QStringLiteral("TAS51001103"), 70},
        {QStringLiteral("T510_022"), QStringLiteral("TAS51001104"), 80, {}, day},
        {QStringLiteral("T510_023"), QStringLiteral("TAS51001105"), 70},
    });
    dbgMaster->setRecordCountFooter(QStringLiteral("T510_001"));
    // The hook ignores the column, so the state's colour applies across the row. The row number is
    // checked before the value is read, and a state without a colour keeps the grid's own text
    // colour.
    dbgMaster->setStyleHook([this](int row, const QString &, ck::CellStyle &style) {
        if (!m_stateColours || row < 0 || row >= qryMaster.recordCount())
            return;
        const QVariant colour = qryMaster.value(row, QStringLiteral("T120_005"));
        if (colour.isValid() && !colour.isNull())
            style.textColor = ck::colorFromWin(colour.toLongLong());
    });
    FormCreate();
}

// Offers the state names as choices for T120_003, in upper or lower case, and adds nothing for
// other fields. The service is fetched without a message here: a missing package or a closed
// account set only means that there are no choices.
void TTasW00_01Form::FilterDialogSelectField(const QString &field, QStringList &values)
{
    ck::Connection *db = openAccountSet();
    tas::TaskService *tasks = ck::service<tas::TaskService>();
    if (!db || !tasks || field.compare(QLatin1String("T120_003"), Qt::CaseInsensitive) != 0)
        return;
    values << tasks->stateNames(*db);
}

// The root row (Num 0) is added first and even without an account set or service, so the combo box
// and the tree have an entry. The base selects the first item, so the workbench starts on this
// root and selectedClassId() gives 0. A missing service is passed over silently, since the search
// that follows reports it.
void TTasW00_01Form::LoadClassList(ck::DataSet &lists, QComboBox *combo)
{
    lists.appendRecord({0, GetDBString(tid(121)), 0});
    ck::Connection *db = openAccountSet();
    tas::TaskService *tasks = ck::service<tas::TaskService>();
    if (db && tasks) {
        for (const tas::CategoryRow &c : tasks->categories(*db))
            lists.appendRecord({c.id, c.name, c.parent});
    }
    lists.first();
    TVeWorkForm::LoadClassList(lists, combo);
}

// Called from sbSearchClick, which also waits for the rows and shows database errors. The state
// colour switch is read before the query starts, because the style hook needs it when rows are
// drawn. The id list covers the chosen category and those below it, so a parent also finds the
// tasks of its children.
void TTasW00_01Form::QueryData()
{
    ck::Connection *db = openAccountSet();
    if (!db)
        return;
    tas::TaskService *tasks = taskService();
    if (!tasks)
        return;
    m_stateColours = tasks->stateColours(*db);
    m_classIds = tasks->categoryAndBelow(*db, selectedClassId());
    openBrowse(tasks->workbenchQuery(edtFromDate->date(), edtToDate->date(), m_classIds), tas::kWorkbenchOrder);
}

tas::TaskService *TTasW00_01Form::taskService() const
{
    tas::TaskService *tasks = ck::service<tas::TaskService>();
    if (!tasks)
        Commfun::ShowMsg(QStringLiteral("TASW0001203"), 0);
    return tasks;
}

// The service answers with a text id, which is empty when the command is permitted. The state
// comes from the fetched row and may be older than the database, so deleteTask and completeTask
// report an outcome of their own as well.
bool TTasW00_01Form::allowed(int command)
{
    tas::TaskService *tasks = taskService();
    if (!tasks)
        return false;
    const QString refused = tasks->refusal(tas::Command(command), currentState());
    if (refused.isEmpty())
        return true;
    Commfun::ShowMsg(refused, 0);
    return false;
}

QString TTasW00_01Form::currentTask() const
{
    return qryMaster.value(QStringLiteral("T510_001")).toString();
}

int TTasW00_01Form::currentState() const
{
    return qryMaster.value(QStringLiteral("T510_003")).toInt();
}

int TTasW00_01Form::runEntryDialog(const QString &className, const QString &key, const QString &extra,
                                   EntryCommand command)
{
    // Indexed by EntryCommand, so both must keep the same order: View (0) runs nothing after
    // OpenData, and Rework (3) runs ActReworkExecute.
    static const char *const commands[] = {nullptr, "ActInsertExecute", "ActUpdateExecute", "ActReworkExecute"};
    const int result = runPackageDialog(className, key, extra, commands[int(command)]);
    // Only a dialog that could not be opened gives a negative result. A user without the right
    // gets Rejected and has already been told, so no second message follows.
    if (result < 0)
        Commfun::ShowMsg(QStringLiteral("TASW0001202"), 0);
    return result;
}

// When the search fails or does not complete, the grid is not moved. Otherwise it follows the
// current row of the data set, whether or not the task was found.
void TTasW00_01Form::searchAndLocate(const QString &taskNo)
{
    if (!sbSearchClick())
        return;
    if (!taskNo.isEmpty())
        qryMaster.locate(QStringLiteral("T510_001"), taskNo);
    dbgMaster->syncToDataSet();
}

// Viewing, inserting and editing only open the dialog. The base's ActOpenExecute, ActInsertExecute
// and ActUpdateExecute call these methods and refresh the list afterwards, so no search is needed
// here.
void TTasW00_01Form::ViewData()
{
    runEntryDialog(QStringLiteral("TTas510_02Form"), currentTask(), QString(), EntryCommand::View);
}

void TTasW00_01Form::InsertData()
{
    runEntryDialog(QStringLiteral("TTas510_02Form"), QString(), QString(), EntryCommand::Insert);
}

void TTasW00_01Form::EditData()
{
    if (!allowed(int(tas::Command::EditTask)))
        return;
    runEntryDialog(QStringLiteral("TTas510_02Form"), currentTask(), QString(), EntryCommand::Update);
}

void TTasW00_01Form::ActDeleteExecute()
{
    // hasRows() has to come first, because allowed() reads the state of the current row.
    if (!hasRows() || !allowed(int(tas::Command::DeleteTask)))
        return;
    const QString taskNo = currentTask();
    if (Commfun::ShowDialog(QStringLiteral("UMS10000008"), 0, ck::kDefaultNo) != ck::kAnswerYes)
        return;
    ck::Connection *db = openAccountSet();
    tas::TaskService *tasks = taskService();
    if (!db || !tasks)
        return;
    try {
        ck::WaitCursor wait;
        // The task and what its source document keeps of it go together.
        const tas::Result r = tasks->deleteTask(*db, taskNo);
        // A refused deletion is reported but still goes on to the refresh, so a task that has
        // changed meanwhile shows its present state. A database error returns without one.
        if (!r.ok())
            Commfun::ShowMsg(messageOf(r), 0);
    } catch (const ck::DbError &e) {
        Commfun::ShowError(e);
        return;
    }
    ActRefreshExecute();
}

void TTasW00_01Form::ActCloseExecute()
{
    if (!hasRows() || !allowed(int(tas::Command::CompleteTask)))
        return;
    // The state is taken before the question and passed on with the task, together with the
    // server's date and not the PC's. If the task has moved on, the outcome Gone is shown as text
    // 201.
    const int state = currentState();
    if (Commfun::ShowDialog(QStringLiteral("UMS10000315"), 0) != ck::kAnswerYes)
        return;
    ck::Connection *db = openAccountSet();
    tas::TaskService *tasks = taskService();
    if (!db || !tasks)
        return;
    tas::Result r;
    try {
        ck::WaitCursor wait;
        r = tasks->completeTask(*db, currentTask(), state, Commfun::GetServerDate(*db));
    } catch (const ck::DbError &e) {
        Commfun::ShowError(e);
        return;
    }
    Commfun::ShowMsg(r.ok() ? QStringLiteral("UMS10000316") : messageOf(r), 0);
    // The row shows its new state.
    ActRefreshExecute();
}

void TTasW00_01Form::ActReturnExecute()
{
    if (!hasRows() || !allowed(int(tas::Command::ReworkTask)))
        return;
    const QString taskNo = currentTask();
    // The new work order of the task sends it back when saved; cancelled,
    // the task stays complete.
    if (runEntryDialog(QStringLiteral("TTas520_02Form"), QString(), taskNo, EntryCommand::Rework) != QDialog::Accepted)
        return;
    // The list is searched before the message appears, so the task is already shown in its new
    // state behind it.
    searchAndLocate(taskNo);
    Commfun::ShowMsg(QStringLiteral("UMS10000318"), 0);
}

// Viewing needs no state check. The dialog gets the newest work order as its key; a task that has
// none ends in a message, without a dialog or a search.
void TTasW00_01Form::ActOpenTaskExecute()
{
    if (!hasRows())
        return;
    const QString taskNo = currentTask();
    ck::Connection *db = openAccountSet();
    tas::TaskService *tasks = taskService();
    if (!db || !tasks)
        return;
    const QString work = tasks->newestWorkOrder(*db, taskNo);
    if (work.isEmpty()) {
        Commfun::ShowMsg(QStringLiteral("UMS10000336"), 0);
        return;
    }
    runEntryDialog(QStringLiteral("TTas520_02Form"), work, QString(), EntryCommand::View);
    searchAndLocate(taskNo);
}

// The new work order has no number yet, so the key is empty and the task number travels in
// `extra`.
void TTasW00_01Form::ActNewTaskExecute()
{
    if (!hasRows() || !allowed(int(tas::Command::NewWorkOrder)))
        return;
    const QString taskNo = currentTask();
    runEntryDialog(QStringLiteral("TTas520_02Form"), QString(), taskNo, EntryCommand::Insert);
    searchAndLocate(taskNo);
}

void TTasW00_01Form::ActOpenReportExecute()
{
    if (!hasRows())
        return;
    const QString taskNo = currentTask();
    ck::Connection *db = openAccountSet();
    tas::TaskService *tasks = taskService();
    if (!db || !tasks)
        return;
    const QString reportNo = tasks->newestReport(*db, taskNo);
    if (reportNo.isEmpty()) {
        Commfun::ShowMsg(QStringLiteral("UMS10000338"), 0);
        return;
    }
    runEntryDialog(QStringLiteral("TTas530_02Form"), reportNo, QString(), EntryCommand::View);
    searchAndLocate(taskNo);
}

// A progress report is entered for a work order, so `extra` carries the number of the newest work
// order and not the task's. Without a work order a message appears and no dialog opens.
void TTasW00_01Form::ActNewReportExecute()
{
    if (!hasRows() || !allowed(int(tas::Command::NewReport)))
        return;
    const QString taskNo = currentTask();
    ck::Connection *db = openAccountSet();
    tas::TaskService *tasks = taskService();
    if (!db || !tasks)
        return;
    const QString work = tasks->newestWorkOrder(*db, taskNo);
    if (work.isEmpty()) {
        Commfun::ShowMsg(QStringLiteral("UMS10000340"), 0);
        return;
    }
    runEntryDialog(QStringLiteral("TTas530_02Form"), QString(), work, EntryCommand::Insert);
    searchAndLocate(taskNo);
}

// Goes the same way as the menu entry, so the categories are reloaded afterwards.
void TTasW00_01Form::ActTas100Execute()
{
    moduleActionExecute(QStringLiteral("ActTas100"));
}

// The base answers first, and a name unknown to both leaves the value as it came. "ATYPE" gives
// the label and "ATYPEVALUE" the chosen category; "T510_006" gives the column's caption, not a
// date.
void TTasW00_01Form::ReportGetValue(const QString &name, QVariant &value)
{
    TVeWorkForm::ReportGetValue(name, value);
    const QString n = name.toUpper();
    if (n == QLatin1String("ATYPE"))
        value = lblClass->text();
    else if (n == QLatin1String("ATYPEVALUE"))
        value = cbClass->currentText();
    else if (n == QLatin1String("ADATE"))
        value = lblDate->text();
    else if (n == QLatin1String("AFROMDATE"))
        value = edtFromDate->text();
    else if (n == QLatin1String("ATODATE"))
        value = edtToDate->text();
    else if (QStringList{"T510_001", "T510_002", "T120_003", "T510_006", "O150_002", "O150_003", "I150_002",
                         "T510_018"}.contains(n))
        value = dbgMaster->columnCaption(n);
}

// A rights string has one letter per position, counted from 1; a letter other than 'Y' or a string
// that is too short means no. "YN" for TAS520 enables ActOpenTask and disables ActNewTask.
// Completion and rework follow position 2 of TAS510, which also governs ActInsert. Without an open
// account set the actions stay as they are.
void TTasW00_01Form::ApplyRights()
{
    if (!openAccountSet())
        return;
    const QString tas = QStringLiteral("TAS");
    const QString r510 = Commfun::GetRights(QStringLiteral("TAS510"), tas);
    const QString r520 = Commfun::GetRights(QStringLiteral("TAS520"), tas);
    const QString r530 = Commfun::GetRights(QStringLiteral("TAS530"), tas);
    auto at = [](const QString &rights, int position) {
        return rights.size() >= position && rights.at(position - 1) == QLatin1Char('Y');
    };
    applyBrowseRights(r510);
    ActClose->setEnabled(at(r510, 2));
    ActReturn->setEnabled(at(r510, 2));
    ActOpenTask->setEnabled(at(r520, 1));
    ActNewTask->setEnabled(at(r520, 2));
    ActOpenReport->setEnabled(at(r530, 1));
    ActNewReport->setEnabled(at(r530, 2));
}
