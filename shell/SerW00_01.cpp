/*
 * Shows service calls in a browse filtered by category and call date, and runs the commands on the
 * selected call. The constructor sets up actions, calculated columns and hooks; after that
 * QueryData fills qryMaster, and the commands read the current call's number and state from it.
 * Call rules, queries and deletes are left to ser::SerService, fetched anew for each operation, so
 * a missing package ends in an empty browse or a message. Entry dialogs are reached by class name
 * through runEntryDialog. Commands that change or extend a call ask the service's refusal first,
 * and the task commands search again afterwards and return to the same call.
 */
#include "shell/SerW00_01.h"

#include "modules/service/SerService.h"

#include "corekit/base/Colour.h"
#include "corekit/base/Connection.h"
#include "corekit/base/DbError.h"
#include "corekit/base/TextStore.h"
#include "corekit/core/FormRegistry.h"
#include "corekit/core/Messages.h"
#include "corekit/core/Services.h"
#include "corekit/data/Commfun.h"
#include "corekit/data/Rights.h"
#include "corekit/data/Sysdata.h"
#include "corekit/ui/BrowseGrid.h"
#include "corekit/ui/DateEdit.h"
#include "corekit/ui/FilterDialog.h"
#include "corekit/ui/Icons.h"

#include <QtCore/QPointer>
#include <QtGui/QAction>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>

VE_REGISTER_FORM(TSerW00_01Form);

using Commfun::GetDBString;

namespace {

// Builds a text id, not the text: serText(51) gives "SERW0001051". A caller that needs the wording
// itself passes the id on to GetDBString.
QString serText(int n)
{
    return QStringLiteral("SERW0001") + QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0'));
}

// Uses the code as an index into the texts, so their order is the code's meaning. With the three
// kind texts, code 2 gives the last one and code 3 or -1 gives an empty string.
QString codeText(const QStringList &texts, const QVariant &v)
{
    // Without this test a null code would convert to 0 and show the first text as if it had been
    // chosen.
    if (!v.isValid() || v.isNull())
        return QString();
    const int i = v.toInt();
    return i >= 0 && i < texts.size() ? texts.at(i) : QString();
}

} // namespace

TSerW00_01Form::TSerW00_01Form(QWidget *parent) : TVeWorkForm(QStringLiteral("SERW00"), parent)
{
    using M = ModuleAction;
    ModuleScreen screen;
    screen.actions = {
        {"ActSerS00", 6},
        // The categories form may change the tree and the filter's list.
        {"ActSer100", 7, 27, M::ReloadClasses},
        {"ActSer110", 8, 28},
        {"ActSer500", 12, 29},
        {"ActSer510", 13, 30, M::Search},
        {"ActSer520", 14, 31, M::Search},
        {"ActSer530", 15, 32, M::Search},
        {"ActSer200", 18},
        {"ActSer300", 19},
        {"ActSer310", 20},
        {"ActSer400", 106},
        {"ActSer410", 107},
        {"ActSer420", 108},
    };
    screen.file = {"ActSerS00", "-", "ActSer100", "ActSer110"};
    screen.edit = {"ActSer500", "ActSer510", "ActSer520", "ActSer530"};
    screen.report = {"ActSer200", "-", "ActSer300", "ActSer310", "-", "ActSer400", "ActSer410", "ActSer420"};
    screen.tools = {"ActSer100", "ActSer110", "-", "ActSer500", "ActSer510", "ActSer520", "ActSer530"};
    screen.captions = {
        {"title", 1},        {"tlbFile", 2},        {"tlbEdit", 3},       {"tlbReport", 4},  {"tlbHelp", 5},
        {"ActPass", 9},      {"ActLongin", 10},     {"ActExit", 11},      {"ActContents", 21}, {"ActEmail", 22},
        {"ActHomePage", 23}, {"ActAbout", 24},      {"pnLists", 36},      {"pnReports", 37}, {"TabSheet1", 38},
        {"TabSheet2", 39},   {"lblClass", 40},      {"lblDate", 41},      {"sbSearch", 42},  {"ActInsert", 43},
        {"ActUpdate", 44},   {"ActDelete", 45},     {"ActRefresh", 46},   {"ActLocate", 47}, {"ActSearch", 48},
        {"ActPrint", 49},    {"ActExport", 50},     {"ActOpen", 109},     {"ActOpenTask", 110}, {"ActNewTask", 111},
    };
    screen.exitToolText = 35;
    declareModule(screen);

    // The shortcuts work only while the focus is in this form or one of its children, and for that
    // the action has to be added to the form with addAction.
    const auto makeAction = [this](const char *name, const QKeySequence &shortcut) {
        auto *a = new QAction(QLatin1String(name), this);
        a->setObjectName(QLatin1String(name));
        a->setIcon(ck::actionIcon(QLatin1String(name)));
        a->setShortcut(shortcut);
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(a);
        return a;
    };
    ActOpenTask = makeAction("ActOpenTask", QKeySequence(Qt::ALT | Qt::Key_T));
    ActNewTask = makeAction("ActNewTask", QKeySequence(Qt::ALT | Qt::Key_N));
    connect(ActOpenTask, &QAction::triggered, this, &TSerW00_01Form::ActOpenTaskExecute);
    connect(ActNewTask, &QAction::triggered, this, &TSerW00_01Form::ActNewTaskExecute);
    // Drops every connection the signal already has, so a click runs the handler connected next
    // and nothing else. It must stay ahead of that connect, or it would remove the new connection
    // too.
    disconnect(ActDelete, &QAction::triggered, nullptr, nullptr);
    connect(ActDelete, &QAction::triggered, this, &TSerW00_01Form::ActDeleteExecute);
    setBrowseMenu({"ActOpen", "-", "ActInsert", "ActUpdate", "ActDelete", "-", "ActOpenTask", "ActNewTask"});

    // The texts are appended in code order: 97 becomes the text for code 0 and 100 the one for
    // code 3. The kind texts below work alike, 94 to 96 for codes 0 to 2.
    for (int n = 97; n <= 100; ++n)
        m_typeTexts << GetDBString(serText(n));
    for (int n = 94; n <= 96; ++n)
        m_kindTexts << GetDBString(serText(n));
    // The grid shows these three _TX columns in place of the coded ones. They are declared as
    // calculated and get their values from the callback below, which turns each record's codes
    // into words.
    for (const char *name : {"S500_006_TX", "S500_008_TX", "S500_015_TX"}) {
        ck::FieldDef def;
        def.name = QLatin1String(name);
        def.type = ck::FieldType::String;
        def.calculated = true;
        qryMaster.declareField(def);
    }
    qryMaster.setOnCalcFields([this](ck::CalcRecord &rec) {
        rec.setValue(QStringLiteral("S500_006_TX"), codeText(m_typeTexts, rec.value(QStringLiteral("S500_006"))));
        rec.setValue(QStringLiteral("S500_008_TX"), ser::callTimeText(rec.value(QStringLiteral("S500_008"))));
        rec.setValue(QStringLiteral("S500_015_TX"), codeText(m_kindTexts, rec.value(QStringLiteral("S500_015"))));
    });

    const QString day = QStringLiteral("yyyy-mm-dd"), check = ck::kCheckBoxFormat;
    dbgMaster->setDataSet(&qryMaster);
    dbgMaster->setColumns({
        {QStringLiteral("S500_001"), serText(51), 110},
        {QStringLiteral("S500_002"), serText(52), 160},
        {QStringLiteral("S100_002"), serText(54), 90},
        {QStringLiteral("S110_003"), serText(53), 70},
        {QStringLiteral("S500_005"), serText(55), 50, Qt::AlignRight},
        {QStringLiteral("S500_006_TX"), serText(56), 60},
        {QStringLiteral("S500_007"), serText(57), 80, {}, day},
        {QStringLiteral("S500_008_TX"), serText(58), 70},
        {QStringLiteral("S500_009"), serText(59), 110, Qt::AlignRight, QStringLiteral(",0.00;-,0.00")},
        {QStringLiteral("H150_002"), serText(60), 120},
        {QStringLiteral("H150_003"), serText(61), 80},
        {QStringLiteral("S500_011"), serText(62), 80},
        {QStringLiteral("S500_012"), serText(63), 80},
        {QStringLiteral("S500_013"), serText(64), 80},
        {QStringLiteral("S500_014"), serText(65), 90},
        {QStringLiteral("S500_015_TX"), serText(66), 80},
        {QStringLiteral("S500_016"), serText(67), 100},
        {QStringLiteral("O150_002"), serText(68), 80},
        {QStringLiteral("O150_003"), serText(69), 140},
        {QStringLiteral("I150_002"), serText(73), 80},
        {QStringLiteral("I150_003"), serText(74), 120},
        {QStringLiteral("S500_019"), serText(75), 90},
        {QStringLiteral("S500_020"), serText(76), 50, {}, check},
        {QStringLiteral("S500_027"), serText(83), 50, {}, check},
        {QStringLiteral("S500_028"), serText(84), 80, {}, day},
        {QStringLiteral("S500_029"), serText(85), 80, {}, day},
        {QStringLiteral("S500_030"), serText(86), 80, {}, day},
        {QStringLiteral("S500_031"), serText(87), 80, {}, day},
        {QStringLiteral("S500_032"), serText(88), 60, Qt::AlignRight},
        {QStringLiteral("S500_034"), serText(90), 80, {}, day},
        {QStringLiteral("S500_035"), serText(91), 70},
        {QStringLiteral("S500_036"), serText(92), 80, {}, day},
        {QStringLiteral("S500_037"), serText(93), 70},
    });
    dbgMaster->setRecordCountFooter(QStringLiteral("S500_001"));
    // Colours a cell by the state colour of the row being drawn, not of the current record, so the
    // row is passed to value. A row outside the data set, or a state without a colour, keeps the
    // style it came with.
    dbgMaster->setStyleHook([this](int row, const QString &, ck::CellStyle &style) {
        if (!m_stateColours || row < 0 || row >= qryMaster.recordCount())
            return;
        const QVariant colour = qryMaster.value(row, QStringLiteral("S110_005"));
        if (colour.isValid() && !colour.isNull())
            style.textColor = ck::colorFromWin(colour.toLongLong());
    });
    // The filter dialog is shared: its value list for the state column is
    // set each time this workbench opens it.
    disconnect(ActSearch, &QAction::triggered, nullptr, nullptr);
    // The value callback captures nothing from this form, so it stays callable if the shared
    // dialog keeps it after the form is gone. It finds the connection and the service when it
    // runs, and leaves the values alone for fields other than S110_003. It is set before
    // ActSearchExecute opens the search.
    connect(ActSearch, &QAction::triggered, this, [this] {
        ck::filterDialog().setOnSelectField([](const QString &field, QStringList &values) {
            ck::Connection *db = ck::openAccountSet();
            ser::SerService *calls = ck::service<ser::SerService>();
            if (!db || !calls || field.compare(QLatin1String("S110_003"), Qt::CaseInsensitive) != 0)
                return;
            values << calls->stateNames(*db);
        });
        ActSearchExecute();
    });
    // Called in this constructor's body, after the columns and hooks are set, so virtual calls
    // made from it reach this class's overrides rather than the base versions.
    FormCreate();
}

void TSerW00_01Form::LoadClassList(ck::DataSet &lists, QComboBox *combo)
{
    // The root row has id 0 and comes first. It is added before the service is looked up, so the
    // list still has one entry when the package or the connection is missing.
    lists.appendRecord({0, GetDBString(serText(105)), 0});
    ck::Connection *db = ck::openAccountSet();
    ser::SerService *calls = ck::service<ser::SerService>();
    if (db && calls) {
        for (const ser::CategoryRow &c : calls->categories(*db))
            lists.appendRecord({c.id, c.name, c.parent});
    }
    lists.first();
    TVeWorkForm::LoadClassList(lists, combo);
}

// Without a connection the rights string stays empty, and it is still handed on, so the browse
// actions are set in that case as well.
void TSerW00_01Form::ApplyRights()
{
    QString rights;
    if (ck::Connection *db = ck::openAccountSet())
        rights = Commfun::GetRights(*db, QStringLiteral("SER500"), QStringLiteral("SER"));
    // This has to run before the two task actions are enabled, so that their state is the one set
    // last, whatever the browse rights did.
    applyBrowseRights(rights);
    // Opening and raising tasks stay open to everyone; the task dialog
    // checks its own rights.
    ActOpenTask->setEnabled(true);
    ActNewTask->setEnabled(true);
}

void TSerW00_01Form::QueryData()
{
    ck::Connection *db = ck::openAccountSet();
    // Without the package the browse stays empty; the commands say why.
    ser::SerService *calls = ck::service<ser::SerService>();
    if (!db || !calls)
        return;
    // The style hook reads this flag while drawing, so it is refreshed before the new rows are
    // opened.
    m_stateColours = calls->stateColours(*db);
    // The ids are kept in the member because classIds() hands out the same list that the query was
    // built from.
    m_classIds = calls->categoryAndBelow(*db, selectedClassId());
    openBrowse(calls->callQuery(edtFromDate->date(), edtToDate->date(), m_classIds));
}

// Shows the message itself when the package is missing, so a command only has to return on null.
// QueryData looks the service up directly and therefore stays silent.
ser::SerService *TSerW00_01Form::callService() const
{
    ser::SerService *calls = ck::service<ser::SerService>();
    if (!calls)
        Commfun::ShowMsg(QStringLiteral("SERW0001201"), 0);
    return calls;
}

QString TSerW00_01Form::currentCall() const
{
    return qryMaster.value(QStringLiteral("S500_001")).toString();
}

// A null state reads as 0, and that is the value the refusal check then gets.
int TSerW00_01Form::currentState() const
{
    return qryMaster.value(QStringLiteral("S500_003")).toInt();
}

// The entry value is the index into the action names, so the enum and the array must keep the same
// order. View has no action name: the dialog is opened on the key and no insert or update is
// started. A negative result means that no dialog was opened; the message has then been shown and
// callers only skip their follow-up.
int TSerW00_01Form::runEntryDialog(const QString &className, const QString &key, Entry entry,
                                   const std::function<bool(QDialog &)> &prepare)
{
    static const char *const actions[] = {nullptr, "ActInsertExecute", "ActUpdateExecute"};
    const int result = runPackageDialog(className, key, QString(), actions[int(entry)], prepare);
    // The class name's prefix decides which package the message names: "TTas510_02Form" leads to
    // the task text, "TSer500_02Form" to the service text.
    if (result < 0) {
        // The package that owns the dialog is not loaded.
        Commfun::ShowMsg(className.startsWith(QLatin1String("TTas")) ? QStringLiteral("SERW0001202")
                                                                       : QStringLiteral("SERW0001201"),
                         0);
    }
    return result;
}

// Locating comes after the search, since the search renews the rows and with them the current
// position. When the search returns false, neither the position nor the grid is touched.
void TSerW00_01Form::searchAndLocate(const QString &callNo)
{
    if (!sbSearchClick())
        return;
    if (!callNo.isEmpty())
        qryMaster.locate(QStringLiteral("S500_001"), callNo);
    dbgMaster->syncToDataSet();
}

void TSerW00_01Form::ViewData()
{
    runEntryDialog(QStringLiteral("TSer500_02Form"), currentCall(), Entry::View);
}

void TSerW00_01Form::InsertData()
{
    runEntryDialog(QStringLiteral("TSer500_02Form"), QString(), Entry::Insert);
}

void TSerW00_01Form::EditData()
{
    ser::SerService *calls = callService();
    if (!calls)
        return;
    // The state is checked before the dialog opens, so a refused call never gets that far. The
    // last argument carries the call's S500_020 flag, which is passed only for a new task; here it
    // is a plain false.
    const QString refused = calls->refusal(ser::Command::EditCall, currentState(), false);
    if (!refused.isEmpty()) {
        Commfun::ShowMsg(refused, 0);
        return;
    }
    runEntryDialog(QStringLiteral("TSer500_02Form"), currentCall(), Entry::Update);
}

void TSerW00_01Form::ActDeleteExecute()
{
    if (!hasRows())
        return;
    ser::SerService *calls = callService();
    ck::Connection *db = ck::openAccountSet();
    if (!calls || !db)
        return;
    const QString refused = calls->refusal(ser::Command::DeleteCall, currentState(), false);
    if (!refused.isEmpty()) {
        Commfun::ShowMsg(refused, 0);
        return;
    }
    // The default answer is No, and anything other than Yes leaves the call in place.
    if (Commfun::ShowDialog(QStringLiteral("UMS10000008"), 0, ck::kDefaultNo) != ck::kAnswerYes)
        return;
    // A delete can fail in two ways: the service returns a result with a text id, or the database
    // throws. Both are reported and return before the refresh, which runs only after a successful
    // delete.
    try {
        const ser::Result r = calls->deleteCall(*db, currentCall());
        if (!r.ok()) {
            Commfun::ShowMsg(r.textId, 0);
            return;
        }
    } catch (const ck::DbError &e) {
        Commfun::ShowError(e);
        return;
    }
    ActRefreshExecute();
}

void TSerW00_01Form::ActOpenTaskExecute()
{
    if (!hasRows())
        return;
    ser::SerService *calls = callService();
    ck::Connection *db = ck::openAccountSet();
    if (!calls || !db)
        return;
    // The number is taken before the dialog runs, because the search afterwards may leave the
    // browse on another row.
    const QString callNo = currentCall();
    const QString task = calls->taskOfCall(*db, callNo);
    if (task.isEmpty()) {
        Commfun::ShowMsg(QStringLiteral("UMS10000367"), 0);
        return;
    }
    // Any result from 0 up searches again, even when the dialog was only looked at, since the task
    // may have been changed from there. Only a dialog that did not open skips it.
    if (runEntryDialog(QStringLiteral("TTas510_02Form"), task, Entry::View) >= 0)
        searchAndLocate(callNo);
}

void TSerW00_01Form::ActNewTaskExecute()
{
    if (!hasRows())
        return;
    ser::SerService *calls = callService();
    if (!calls)
        return;
    // The call's S500_020 flag goes into the check with its state; any value other than 0 counts
    // as set, and null counts as not set.
    const QString refused = calls->refusal(ser::Command::NewTask, currentState(),
                                           qryMaster.value(QStringLiteral("S500_020")).toInt() != 0);
    if (!refused.isEmpty()) {
        Commfun::ShowMsg(refused, 0);
        return;
    }
    // The task dialog takes what it needs from the call's columns.
    QVariantMap call;
    // The values are copied under their column names, so the dialog needs no access to this form's
    // data set. A column that the dialog is to read must be listed here.
    for (const char *column : {"S500_001", "S500_002", "S100_002", "S500_007", "S500_017", "S500_018", "S500_019",
                               "S500_033"})
        call.insert(QLatin1String(column), qryMaster.value(QLatin1String(column)));
    const QString callNo = currentCall();
    // The lambda holds the map by reference, so it may run only while this call of runEntryDialog
    // is active. invokeMethod finds PrefillFromCall by name and returns false if the dialog has no
    // such invokable method; that answer goes back to runPackageDialog.
    const int result = runEntryDialog(QStringLiteral("TTas510_02Form"), QString(), Entry::Insert, [&](QDialog &d) {
        return QMetaObject::invokeMethod(&d, "PrefillFromCall", Qt::DirectConnection, Q_ARG(QVariantMap, call));
    });
    if (result >= 0)
        searchAndLocate(callNo);
}
