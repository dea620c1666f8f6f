/*
 * Shows a chain of master and detail grids (project, task, work order, progress report) with
 * detail panes for the current rows, and prints the chain under the current top row. A form adds
 * its levels with addLevel() or buildRightPane(), names its print queries with setPrintSets() and
 * then calls openTop(). Moving in a level reaches levelChanged(), which refreshes the panes and,
 * for the top level, rereads ADOQuery1 and ADOQuery2. Those two hold the work orders and reports
 * for printing, apart from the grids' own sets. m_frozen stops that rereading while a report runs.
 */
#include "TaskTracking.h"

#include "Tas500_02.h"
#include "Tas510_02.h"
#include "Tas520_02.h"
#include "Tas530_02.h"

#include "corekit/analysis/AnalysisPrint.h"
#include "corekit/base/Colour.h"
#include "corekit/base/Dialect.h"
#include "corekit/base/Registry.h"
#include "corekit/base/TextStore.h"
#include "corekit/core/AppStatus.h"
#include "corekit/core/Messages.h"
#include "corekit/data/Commfun.h"
#include "corekit/report/ReportCommfun.h"
#include "corekit/ui/FilterDialog.h"
#include "corekit/ui/Icons.h"
#include "corekit/ui/Pictures.h"

#include <QtCore/QRegularExpression>
#include <QtGui/QAction>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QTreeView>
#include <QtWidgets/QVBoxLayout>

#include <memory>
#include <vector>

namespace tas {

namespace {

QLineEdit *showBox(QWidget *parent, const char *name)
{
    return ck::trackingBox(parent, name);
}

QPlainTextEdit *showMemo(QWidget *parent, const char *name)
{
    return ck::trackingMemo(parent, name);
}

QString currentText(const ck::DataSet &ds, const QString &field, const QString &format = QString())
{
    return ck::trackingText(ds, field, format);
}

// Shows the current row's `field` of `ds` in a detail box.
void showCurrent(QLineEdit *box, const ck::DataSet &ds, const char *field, const QString &format = QString())
{
    box->setText(currentText(ds, QString::fromLatin1(field), format));
}

// Suspends a data set's controls for its lifetime.
class Suspend
{
public:
    // Disabling in the constructor and enabling in the destructor keeps the calls paired even when
    // printing throws. The data set must outlive this object, since only a reference is kept.
    explicit Suspend(ck::DataSet &ds) : m_ds(ds) { m_ds.disableControls(); }
    ~Suspend() { m_ds.enableControls(); }
    // A copy would enable the controls a second time for a single disable.
    Suspend(const Suspend &) = delete;
    Suspend &operator=(const Suspend &) = delete;

private:
    ck::DataSet &m_ds;
};

// Shared by the grid columns and the detail boxes, so that a figure reads the same in both.
const QString kTwo = QStringLiteral("0.00");
const QString kPercent = QStringLiteral("0.00%");

} // namespace

// FType and FUnit are not database columns: they are filled by the handler of declareCalcFields(),
// so a query shown with these columns must be declared there as Entry::Task. The last column is
// hidden and names T120_005, the field useStateColours() takes the row colour from.
QList<ck::GridColumn> trackedTaskColumns()
{
    const QString date = QStringLiteral("yyyy-mm-dd");
    return {{"T510_001", "TAS31001002", 100},
            {"T510_002", "TAS31001003", 160},
            {"T120_003", "TAS31001004", 70},
            {"T100_002", "TAS31001005", 90},
            {"T510_005", "TAS31001006", 50, Qt::AlignRight},
            {"T510_006", "TAS31001007", 90, {}, date},
            {"T510_007", "TAS31001008", 90, {}, date},
            {"FType", "TAS31001009", 70},
            {"T510_009", "TAS31001010", 100},
            {"FUnit", "TAS31001011", 50},
            {"T510_012", "TAS31001012", 70, Qt::AlignRight, kTwo},
            {"T510_025", "TAS31001048", 90, {}, date},
            {"T510_026", "TAS31001049", 90, {}, date},
            {"T510_013", "TAS31001013", 70, Qt::AlignRight, kTwo},
            {"T510_027", "TAS31001050", 90, {}, date},
            {"T510_028", "TAS31001051", 90, {}, date},
            {"T510_014", "TAS31001014", 70, Qt::AlignRight, kPercent},
            {"T510_015", "TAS31001015", 50, Qt::AlignRight},
            {"O150_002", "TAS31001016", 80},
            {"O150_003", "TAS31001017", 140},
            {"I150_002", "TAS31001023", 80},
            {"I150_003", "TAS31001024", 120},
            {"T510_018", "TAS31001029", 90},
            {"T510_020", "TAS31001031", 120},
            {"T510_021", "TAS31001032", 70},
            {"T510_022", "TAS31001033", 120},
            {"T510_023", "TAS31001034", 70},
            {"T120_005", QString(), 0, {}, QString(), false}};
}

// Used twice: for the work-order grid and, in ActPrintExecute(), for the band made when a template
// has none. The order matters for printing, because columns that no longer fit the page are cut
// from the end. FExecutors and FUnit are calculated.
QList<ck::GridColumn> trackedWorkOrderColumns()
{
    return {{"T520_001", "TAS31001052", 100},
            {"FExecutors", "TAS31001053", 140},
            {"FUnit", "TAS31001054", 50},
            {"T520_005", "TAS31001055", 70, Qt::AlignRight, kTwo},
            {"T520_006", "TAS31001056", 120},
            {"T520_007", "TAS31001057", 120},
            {"T520_008", "TAS31001058", 70, Qt::AlignRight, kTwo},
            {"T520_009", "TAS31001059", 120},
            {"T520_010", "TAS31001060", 120}};
}

// Serves the grid and the printed band in the same way as the work-order columns. T120_003 here
// belongs to the report's own follow-up state, while the same field in the task columns is the
// task's state.
QList<ck::GridColumn> trackedReportColumns()
{
    return {{"T530_001", "TAS31001061", 100},
            {"T530_003", "TAS31001062", 70, Qt::AlignRight, kPercent},
            {"T530_004", "TAS31001063", 70, Qt::AlignRight, kTwo},
            {"FUnit", "TAS31001064", 50},
            {"T530_005", "TAS31001065", 120},
            {"T530_006", "TAS31001066", 120},
            {"T120_003", "TAS31001067", 80}};
}

// db() comes from the base class, which is constructed before the two queries that are bound to
// its connection.
TrackingForm::TrackingForm(const QString &programCode, QWidget *parent)
    : ck::TrackingFrame(programCode, parent), ADOQuery1(&db()), ADOQuery2(&db())
{
    m_refreshTextId = QStringLiteral("TAS31001080");
    m_openTextId = QStringLiteral("TAS31001079");
}

TrackingForm::~TrackingForm() = default;

void TrackingForm::done(int result)
{
    ck::TrackingFrame::done(result);
    // The print queries are not levels of the frame, so they are closed here by hand.
    ADOQuery1.close();
    ADOQuery2.close();
}

void TrackingForm::SetInterface()
{
    ck::TrackingFrame::SetInterface();
    sbSearch->setText(Commfun::GetDBString(QStringLiteral("TAS31001043"), 1));
    // The value texts of the code columns, read once.
    m_typeTexts = loadTexts(QStringLiteral("TAS31001"), 35, 4);
    // Both lists are indexed by the code stored in the row, so their order is part of the data's
    // meaning.
    m_unitTexts = loadTexts(QStringLiteral("TAS31001"), 39, 4);
    // A name that is not found is skipped, so the same table serves forms that build only some of
    // these labels.
    const auto label = [this](const char *name, const char *textId) {
        if (auto *l = findChild<QLabel *>(QString::fromLatin1(name)))
            l->setText(Commfun::GetDBString(QString::fromLatin1(textId), 1));
    };
    // Pairs of object name and text id. The names must match those given in buildRightPane(); a
    // misspelt one raises no error and leaves its label empty.
    const char *const labels[][2] = {
        {"lblTaskNo", "TAS31001002"},     {"lblTaskName", "TAS31001003"},  {"lblTaskState", "TAS31001004"},
        {"lblTaskClass", "TAS31001005"},  {"lblWorkNo", "TAS31001052"},    {"lblExecutors", "TAS31001053"},
        {"lblWorkPlan", "TAS31001055"},   {"lblWorkPlanStart", "TAS31001056"}, {"lblWorkPlanEnd", "TAS31001057"},
        {"lblWorkDone", "TAS31001058"},   {"lblWorkStart", "TAS31001059"}, {"lblWorkEnd", "TAS31001060"},
        {"lblSolution", "TAS31001072"},   {"lblReportNo", "TAS31001061"},  {"lblReportWork", "TAS31001063"},
        {"lblReportRatio", "TAS31001062"}, {"lblFollowUp", "TAS31001067"}, {"lblReportFromTo", "TAS31001073"},
        {"lblHelperWork", "TAS31001074"}, {"lblHelpers", "TAS31001075"},   {"lblHelperCompany", "TAS31001076"},
        {"lblDelay", "TAS31001077"},      {"lblReportText", "TAS31001078"}};
    for (const auto &l : labels)
        label(l[0], l[1]);
    // buildRightPane() creates both page controls together, so testing one is enough. Their tabs
    // are added there without a caption and get it here.
    if (pcWork) {
        pcWork->setTabText(0, Commfun::GetDBString(QStringLiteral("TAS31001068"), 1));
        pcWork->setTabText(1, Commfun::GetDBString(QStringLiteral("TAS31001069"), 1));
        pcReport->setTabText(0, Commfun::GetDBString(QStringLiteral("TAS31001070"), 1));
        pcReport->setTabText(1, Commfun::GetDBString(QStringLiteral("TAS31001071"), 1));
        pcWork->setCurrentIndex(0);
        pcReport->setCurrentIndex(0);
    }
}

void TrackingForm::ReportGetValue(const QString &name, QVariant &value)
{
    ck::TrackingFrame::ReportGetValue(name, value);
    // Lets a template print a stored text by using its id as a name: TAS31001052 matches (three
    // capitals and eight digits), a field name such as T520_001 does not. This runs after the base
    // class, so for such names the text wins.
    static const QRegularExpression textId(QStringLiteral("^(TAS|COM)\\d{8}$"));
    if (textId.match(name).hasMatch())
        value = Commfun::GetDBString(name, 1);
}

// Adds the fields that are computed per row and installs the handler that fills them. It is used
// for the grids' queries and the print queries alike, so both show the same texts. The fields
// declared must match those set for the entry in the handler: FUnit for each entry, FType for
// projects and tasks, FExecutors for work orders.
void TrackingForm::declareCalcFields(ck::Query &query, Entry entry)
{
    const auto declare = [&query](const char *name, int size) {
        ck::FieldDef def;
        def.name = QString::fromLatin1(name);
        def.type = ck::FieldType::String;
        def.size = size;
        def.calculated = true;
        def.readOnly = true;
        query.declareField(def);
    };
    declare("FUnit", 5);
    if (entry == Entry::Project || entry == Entry::Task)
        declare("FType", 20);
    if (entry == Entry::WorkOrder)
        declare("FExecutors", 200);
    // The handler captures the form and reads m_typeTexts, m_unitTexts and m_employees when a row
    // is calculated, not now. The lists may therefore be loaded after this call, but they must be
    // there before the query opens.
    query.setOnCalcFields([this, entry](ck::CalcRecord &r) {
        const auto v = [&r](const char *f) { return r.value(QString::fromLatin1(f)); };
        switch (entry) {
        case Entry::Project: {
            // A project comes from a sales order (0) or elsewhere (1).
            const QStringList types{m_typeTexts.value(0), m_typeTexts.value(3)};
            // Projects use only two of the type texts, the first for code 0 and the fourth for
            // code 1; value() gives an empty text if the list is shorter.
            r.setValue(QStringLiteral("FType"), codeText(types, v("T500_007")));
            r.setValue(QStringLiteral("FUnit"), codeText(m_unitTexts, v("T500_010")));
            break;
        }
        case Entry::Task:
            r.setValue(QStringLiteral("FType"), codeText(m_typeTexts, v("T510_008")));
            r.setValue(QStringLiteral("FUnit"), codeText(m_unitTexts, v("T510_011")));
            break;
        case Entry::WorkOrder:
            // T520_003 holds a list of employee ids, which is turned into names from the map read
            // by loadEmployees(), without a query per row.
            r.setValue(QStringLiteral("FExecutors"), executorNames(v("T520_003").toString()));
            r.setValue(QStringLiteral("FUnit"), codeText(m_unitTexts, v("T520_004")));
            break;
        case Entry::Report:
            r.setValue(QStringLiteral("FUnit"), codeText(m_unitTexts, v("T530_007")));
            break;
        }
    });
}

// Levels must be added through this method and not through the base class directly, because
// openRecord() looks up the kind of a level in m_entries by its index.
void TrackingForm::addLevel(QWidget *place, const char *gridName, const QString &sql, const QString &key, Entry entry,
                            const QList<ck::GridColumn> &columns, const QString &masterKey, const QString &detailField)
{
    const int index = ck::TrackingFrame::addLevel(place, gridName, sql, key, columns, masterKey, detailField);
    // Appended once for each level, so the position in m_entries equals the level's index. For
    // project, task, work order and report added in this order, m_taskLevel becomes 1 and the
    // navigators 2 and 3 point to levels 2 and 3.
    m_entries.append(entry);
    if (entry == Entry::Task)
        m_taskLevel = index;
    else if (entry == Entry::WorkOrder)
        setNavigatorLevel(2, index);
    else if (entry == Entry::Report)
        setNavigatorLevel(3, index);
    // The level's query exists only after the base call above. The calculated fields have to be
    // declared before the query is opened.
    declareCalcFields(levelQuery(index), entry);
}

void TrackingForm::levelChanged(int level)
{
    // Only a new top row changes what would be printed. While a report walks the print sets they
    // must not be closed and reopened under it, so the frozen state skips this step.
    if (level == 0 && !m_frozen)
        runAction([this] { requeryPrintSets(); });
    // All three panes are refreshed whatever level moved, since a move in an upper level also
    // changes the rows below it.
    showTaskHeader();
    showWorkDetail();
    showReportDetail();
}

// Only stores the texts; the queries run in requeryPrintSets(). Each statement must take exactly
// one parameter, the value of `masterKey` in the current top row, and both must be set before
// openTop() to be read with the first rows.
void TrackingForm::setPrintSets(const QString &workOrders, const QString &reports, const QString &masterKey)
{
    m_printWorkSql = workOrders;
    m_printReportSql = reports;
    m_printMasterKey = masterKey;
    declareCalcFields(ADOQuery1, Entry::WorkOrder);
    declareCalcFields(ADOQuery2, Entry::Report);
}

void TrackingForm::requeryPrintSets()
{
    // A form that never called setPrintSets() has nothing to read here.
    if (m_printWorkSql.isEmpty() || levelCount() == 0)
        return;
    const ck::Query &top = levelQuery(0);
    // The activity, emptiness and row tests come before value(), so that no field is read without
    // a current row.
    QVariant key = top.isActive() && !top.isEmpty() && top.row() >= 0 ? top.value(m_printMasterKey) : QVariant();
    // Without a top row the sets are still opened, with a control character as key instead of
    // null, so that they are active and have their fields.
    if (!key.isValid() || key.isNull())
        key = QStringLiteral("\x01");
    // Several notices for the same top row lead to one read only. The activity test makes sure
    // that a set closed in the meantime is read again, even for the same key.
    if (ADOQuery1.isActive() && ADOQuery1.property("key") == key)
        return;
    ADOQuery1.setProperty("key", key);
    ADOQuery1.close();
    ADOQuery1.open(m_printWorkSql, {key});
    // The reports are read with the top row's key as well, not with a work order's, so the set
    // covers the reports of all work orders in the chain.
    ADOQuery2.close();
    ADOQuery2.open(m_printReportSql, {key});
}

void TrackingForm::openTop(const QString &sql, const QVariantList &params)
{
    // Comes before the queries open, because executor names are looked up in this map while rows
    // are calculated.
    loadEmployees();
    // Forgets the last key: after a refresh the top row may be the same while its work orders have
    // changed, and the key test would otherwise skip the read.
    ADOQuery1.setProperty("key", QVariant());
    ck::TrackingFrame::openTop(sql, params);
    // If levelChanged() has already read the sets during the base call, the key test turns this
    // into a no-op.
    requeryPrintSets();
}

void TrackingForm::loadEmployees()
{
    // Emptied first, so that no names of an earlier search remain if the read throws.
    m_employees.clear();
    m_employees = employeeNames(db());
}

// Ids without a known employee are left out without a placeholder: for 3, 99 and 7 with 99
// unknown, the result is the names of 3 and 7 joined by a comma.
QString TrackingForm::executorNames(const QString &list) const
{
    QStringList names;
    for (qint64 id : ck::Dialect::parseIdList(list))
        if (m_employees.contains(id))
            names << m_employees.value(id);
    return names.join(QLatin1Char(','));
}

void TrackingForm::useStateColours(const QList<int> &levels)
{
    // The field is fixed here, so each level passed in must have T120_005 in its query.
    ck::TrackingFrame::useStateColours(levels, QStringLiteral("T120_005"));
}

void TrackingForm::FilterDialogSelectField(int, const QString &field, QStringList &values)
{
    // The level number is dropped: the values offered depend on the field name only, so levels
    // that share a field also share its list.
    FilterDialogSelectField(field, values);
}

// Builds the task header above a splitter with two page controls, then adds the work-order and
// report levels. The caller must have added its task level before, because the work orders refer
// to the task by T510_001. The boxes are plain members, filled by the show methods and not bound
// to the queries.
void TrackingForm::buildRightPane(QWidget *place, const QString &workSql, const QString &reportSql)
{
    auto *box = new QVBoxLayout(place);
    box->setContentsMargins(0, 0, 0, 0);
    // Labels are created empty; SetInterface() finds them by this object name and sets the text.
    // The buddy moves the focus to the box when a shortcut is used.
    const auto labelFor = [](QWidget *parent, const char *name, QWidget *buddy) {
        auto *l = new QLabel(parent);
        l->setObjectName(QString::fromLatin1(name));
        l->setBuddy(buddy);
        return l;
    };
    // The current task.
    auto *header = new QWidget(place);
    auto *hg = new QGridLayout(header);
    hg->setContentsMargins(4, 4, 4, 4);
    edtTaskNo = showBox(header, "edtTaskNo");
    edtTaskName = showBox(header, "edtTaskName");
    edtTaskState = showBox(header, "edtTaskState");
    edtTaskClass = showBox(header, "edtTaskClass");
    hg->addWidget(labelFor(header, "lblTaskNo", edtTaskNo), 0, 0);
    hg->addWidget(edtTaskNo, 0, 1);
    hg->addWidget(labelFor(header, "lblTaskName", edtTaskName), 0, 2);
    hg->addWidget(edtTaskName, 0, 3);
    hg->addWidget(labelFor(header, "lblTaskState", edtTaskState), 1, 0);
    hg->addWidget(edtTaskState, 1, 1);
    hg->addWidget(labelFor(header, "lblTaskClass", edtTaskClass), 1, 2);
    hg->addWidget(edtTaskClass, 1, 3);
    // The task name and class share the last column, which takes the spare width.
    hg->setColumnStretch(3, 1);
    box->addWidget(header);

    auto *split = new QSplitter(Qt::Vertical, place);
    split->setObjectName(QStringLiteral("splRight"));
    // The stretch gives the splitter all height the header does not need.
    box->addWidget(split, 1);
    // A page control: the list page with the level's grid, the detail page
    // with the fields on the left and the level's navigator on the right.
    const auto pages = [split](const char *name, QAction *const *nav, QWidget *&list, QWidget *&fields) {
        // Returns the page control and hands back the list page and the field area through the
        // reference parameters, so the caller can fill them afterwards.
        auto *tabs = new QTabWidget(split);
        tabs->setObjectName(QString::fromLatin1(name));
        list = new QWidget(tabs);
        auto *ll = new QVBoxLayout(list);
        ll->setContentsMargins(0, 0, 0, 0);
        auto *detail = new QWidget(tabs);
        auto *dl = new QHBoxLayout(detail);
        dl->setContentsMargins(4, 4, 0, 4);
        fields = new QWidget(detail);
        dl->addWidget(fields, 1);
        auto *bar = new QToolBar(detail);
        bar->setOrientation(Qt::Vertical);
        bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
        // `nav` is a plain pointer, so its length is not checked: each array passed in must hold
        // at least five actions.
        for (int i = 0; i < 5; ++i)
            bar->addAction(nav[i]);
        dl->addWidget(bar);
        // The order counts: SetInterface() captions tab 0 as the list and tab 1 as the detail
        // page, and opens on tab 0.
        tabs->addTab(list, QString());
        tabs->addTab(detail, QString());
        split->addWidget(tabs);
        return tabs;
    };
    QWidget *workList = nullptr, *workFields = nullptr, *reportList = nullptr, *reportFields = nullptr;
    // The order in these arrays is the order of the buttons from top to bottom.
    QAction *const nav2[] = {ActFirst2, ActPrior2, ActNext2, ActLast2, ActLocate2};
    QAction *const nav3[] = {ActFirst3, ActPrior3, ActNext3, ActLast3, ActLocate3};
    pcWork = pages("pcWork", nav2, workList, workFields);
    pcReport = pages("pcReport", nav3, reportList, reportFields);

    // Work-order detail.
    auto *wg = new QGridLayout(workFields);
    wg->setContentsMargins(0, 0, 0, 0);
    edtWorkNo = showBox(workFields, "edtWorkNo");
    edtExecutors = showBox(workFields, "edtExecutors");
    edtWorkPlan = showBox(workFields, "edtWorkPlan");
    edtWorkPlanUnit = showBox(workFields, "edtWorkPlanUnit");
    edtWorkPlanStart = showBox(workFields, "edtWorkPlanStart");
    edtWorkPlanEnd = showBox(workFields, "edtWorkPlanEnd");
    edtWorkDone = showBox(workFields, "edtWorkDone");
    edtWorkDoneUnit = showBox(workFields, "edtWorkDoneUnit");
    edtWorkStart = showBox(workFields, "edtWorkStart");
    edtWorkEnd = showBox(workFields, "edtWorkEnd");
    memSolution = showMemo(workFields, "memSolution");
    wg->addWidget(labelFor(workFields, "lblWorkNo", edtWorkNo), 0, 0);
    wg->addWidget(edtWorkNo, 0, 1);
    wg->addWidget(labelFor(workFields, "lblExecutors", edtExecutors), 0, 2);
    // Spans columns 3 to 5, as a work order may have several executors.
    wg->addWidget(edtExecutors, 0, 3, 1, 3);
    wg->addWidget(labelFor(workFields, "lblWorkPlan", edtWorkPlan), 1, 0);
    wg->addWidget(edtWorkPlan, 1, 1);
    // The unit has no label of its own; it stands right after the quantity it belongs to. The rows
    // for completed and reported work below follow the same pattern.
    wg->addWidget(edtWorkPlanUnit, 1, 2);
    wg->addWidget(labelFor(workFields, "lblWorkPlanStart", edtWorkPlanStart), 1, 3);
    wg->addWidget(edtWorkPlanStart, 1, 4);
    wg->addWidget(labelFor(workFields, "lblWorkPlanEnd", edtWorkPlanEnd), 1, 5);
    wg->addWidget(edtWorkPlanEnd, 1, 6);
    wg->addWidget(labelFor(workFields, "lblWorkDone", edtWorkDone), 2, 0);
    wg->addWidget(edtWorkDone, 2, 1);
    wg->addWidget(edtWorkDoneUnit, 2, 2);
    wg->addWidget(labelFor(workFields, "lblWorkStart", edtWorkStart), 2, 3);
    wg->addWidget(edtWorkStart, 2, 4);
    wg->addWidget(labelFor(workFields, "lblWorkEnd", edtWorkEnd), 2, 5);
    wg->addWidget(edtWorkEnd, 2, 6);
    wg->addWidget(labelFor(workFields, "lblSolution", memSolution), 3, 0, Qt::AlignTop);
    wg->addWidget(memSolution, 3, 1, 1, 6);
    // The solution text takes the height left over by the single-line rows.
    wg->setRowStretch(3, 1);

    // Progress-report detail.
    auto *rg = new QGridLayout(reportFields);
    rg->setContentsMargins(0, 0, 0, 0);
    edtReportNo = showBox(reportFields, "edtReportNo");
    edtReportFrom = showBox(reportFields, "edtReportFrom");
    edtReportTo = showBox(reportFields, "edtReportTo");
    edtReportWork = showBox(reportFields, "edtReportWork");
    edtReportUnit = showBox(reportFields, "edtReportUnit");
    edtReportRatio = showBox(reportFields, "edtReportRatio");
    edtHelperWork = showBox(reportFields, "edtHelperWork");
    edtHelperUnit = showBox(reportFields, "edtHelperUnit");
    edtHelpers = showBox(reportFields, "edtHelpers");
    edtHelperCompany = showBox(reportFields, "edtHelperCompany");
    edtFollowUp = showBox(reportFields, "edtFollowUp");
    edtDelay = showBox(reportFields, "edtDelay");
    memReport = showMemo(reportFields, "memReport");
    rg->addWidget(labelFor(reportFields, "lblReportNo", edtReportNo), 0, 0);
    rg->addWidget(edtReportNo, 0, 1);
    // One label covers both the from and the to box, and its buddy is the first of them.
    rg->addWidget(labelFor(reportFields, "lblReportFromTo", edtReportFrom), 0, 2);
    rg->addWidget(edtReportFrom, 0, 3);
    rg->addWidget(edtReportTo, 0, 4);
    rg->addWidget(labelFor(reportFields, "lblReportWork", edtReportWork), 1, 0);
    rg->addWidget(edtReportWork, 1, 1);
    rg->addWidget(edtReportUnit, 1, 2);
    rg->addWidget(labelFor(reportFields, "lblReportRatio", edtReportRatio), 1, 3);
    rg->addWidget(edtReportRatio, 1, 4);
    rg->addWidget(labelFor(reportFields, "lblHelperWork", edtHelperWork), 2, 0);
    rg->addWidget(edtHelperWork, 2, 1);
    rg->addWidget(edtHelperUnit, 2, 2);
    rg->addWidget(labelFor(reportFields, "lblHelpers", edtHelpers), 2, 3);
    rg->addWidget(edtHelpers, 2, 4);
    rg->addWidget(labelFor(reportFields, "lblHelperCompany", edtHelperCompany), 3, 0);
    rg->addWidget(edtHelperCompany, 3, 1, 1, 2);
    rg->addWidget(labelFor(reportFields, "lblFollowUp", edtFollowUp), 3, 3);
    rg->addWidget(edtFollowUp, 3, 4);
    rg->addWidget(labelFor(reportFields, "lblDelay", edtDelay), 4, 0);
    rg->addWidget(edtDelay, 4, 1, 1, 4);
    rg->addWidget(labelFor(reportFields, "lblReportText", memReport), 5, 0, Qt::AlignTop);
    rg->addWidget(memReport, 5, 1, 1, 4);
    rg->setRowStretch(5, 1);

    // Comes last, because the grids are placed on the list pages built above. Work orders are
    // added before reports: each level is tied to its parent by a key field, T510_001 to T520_002
    // and then T520_001 to T530_002.
    addLevel(workList, "dbgTas520", workSql, QStringLiteral("T520_001"), Entry::WorkOrder, trackedWorkOrderColumns(),
             QStringLiteral("T510_001"), QStringLiteral("T520_002"));
    addLevel(reportList, "dbgTas530", reportSql, QStringLiteral("T530_001"), Entry::Report, trackedReportColumns(),
             QStringLiteral("T520_001"), QStringLiteral("T530_002"));
}

void TrackingForm::showTaskHeader()
{
    // The boxes exist only after buildRightPane(), so a form without that pane leaves here, as
    // does a call before the task level has been added.
    if (!edtTaskNo || levelCount() <= m_taskLevel)
        return;
    const ck::Query &t = levelQuery(m_taskLevel);
    showCurrent(edtTaskNo, t, "T510_001");
    showCurrent(edtTaskName, t, "T510_002");
    showCurrent(edtTaskState, t, "T120_003");
    showCurrent(edtTaskClass, t, "T100_002");
}

void TrackingForm::showWorkDetail()
{
    // The work-order level's index differs between forms, so it is asked from the navigator; it is
    // negative while no such level is set.
    const int index = navigatorLevel(2);
    if (!edtWorkNo || index < 0 || index >= levelCount())
        return;
    const ck::Query &w = levelQuery(index);
    showCurrent(edtWorkNo, w, "T520_001");
    showCurrent(edtExecutors, w, "FExecutors");
    showCurrent(edtWorkPlan, w, "T520_005", kTwo);
    showCurrent(edtWorkPlanUnit, w, "FUnit");
    showCurrent(edtWorkPlanStart, w, "T520_006");
    showCurrent(edtWorkPlanEnd, w, "T520_007");
    showCurrent(edtWorkDone, w, "T520_008", kTwo);
    // Planned and completed work are in the same unit, so both boxes show the one FUnit field.
    showCurrent(edtWorkDoneUnit, w, "FUnit");
    showCurrent(edtWorkStart, w, "T520_009");
    showCurrent(edtWorkEnd, w, "T520_010");
    // T520_011 is not among the grid columns, so the work-order statement must select it for this
    // memo alone.
    memSolution->setPlainText(currentText(w, QStringLiteral("T520_011")));
}

void TrackingForm::showReportDetail()
{
    const int index = navigatorLevel(3);
    if (!edtReportNo || index < 0 || index >= levelCount())
        return;
    // Besides the grid's fields this pane needs T530_008, T530_009, T530_017, T530_018 and
    // W150_003, so the report statement has to return them too.
    const ck::Query &r = levelQuery(index);
    showCurrent(edtReportNo, r, "T530_001");
    showCurrent(edtReportFrom, r, "T530_005");
    showCurrent(edtReportTo, r, "T530_006");
    showCurrent(edtReportWork, r, "T530_004", kTwo);
    showCurrent(edtReportUnit, r, "FUnit");
    showCurrent(edtReportRatio, r, "T530_003", kPercent);
    showCurrent(edtHelperWork, r, "T530_018", kTwo);
    // Helper work has no unit field of its own here and uses the report's unit.
    showCurrent(edtHelperUnit, r, "FUnit");
    showCurrent(edtHelpers, r, "T530_017");
    showCurrent(edtHelperCompany, r, "W150_003");
    showCurrent(edtFollowUp, r, "T120_003");
    showCurrent(edtDelay, r, "T530_009");
    memReport->setPlainText(currentText(r, QStringLiteral("T530_008")));
}

void TrackingForm::openRecord(int level, const QString &key)
{
    // Held in an optional so that it can be ended early: the wait cursor covers creating and
    // loading the dialog and is reset before runDialog(), otherwise it would stay while the user
    // works in the dialog. If loading throws, the destructor ends it.
    std::optional<ck::WaitCursor> wait(std::in_place);
    // value() does not fail for a level outside the list but gives the zero entry, so the caller
    // must pass an existing level.
    switch (m_entries.value(level)) {
    case Entry::Project: {
        TTas500_02Form dialog(this);
        dialog.OpenData(key);
        wait.reset();
        runDialog(dialog);
        break;
    }
    case Entry::Task: {
        TTas510_02Form dialog(this);
        dialog.OpenData(key);
        wait.reset();
        runDialog(dialog);
        break;
    }
    case Entry::WorkOrder: {
        TTas520_02Form dialog(this);
        dialog.OpenData(key, QString());
        wait.reset();
        runDialog(dialog);
        break;
    }
    case Entry::Report: {
        TTas530_02Form dialog(this);
        dialog.OpenData(key);
        wait.reset();
        runDialog(dialog);
        break;
    }
    }
}

// Prints the current top row with everything below it. The template is loaded first, then
// completed with missing detail bands and linked to the data sets; only then is the report
// prepared and shown, with the grids suspended.
void TrackingForm::ActPrintExecute()
{
    if (!hasRight(4) || levelCount() == 0 || !levelQuery(0).isActive())
        return;
    ck::Query &top = levelQuery(0);
    if (top.isEmpty() || top.row() < 0)
        return;
    // Makes sure the print sets belong to the row about to be printed; it costs nothing when they
    // already do.
    requeryPrintSets();
    ck::Report &report = ck::reportObject();
    struct Clear
    {
        // The report object is shared, and below it receives data sets and a callback that refer
        // to this form. Clearing it in a destructor covers each way out, exceptions included.
        ck::Report &report;
        ~Clear() { report.clear(); }
    } clear{report};
    // Must come before reportTemplate() is used below, as it prepares the report from the template
    // file.
    Commfun::PreparedReport(&top, FReportFile, &report, false);

    // The detail chain under the top row: the levels shown between the top
    // and the work orders (the tasks of a project), then the work orders
    // and the reports of the whole chain, each printed under its parent row.
    struct Detail
    {
        ck::DataSet *data;
        QString masterField;
        QString detailField;
        QList<ck::GridColumn> columns;
    };
    // The position in the list is the band level minus one. A form with projects on top gets three
    // entries (tasks, work orders, reports), one with tasks on top gets two.
    QList<Detail> chain;
    const int work = navigatorLevel(2);
    // Runs from the level below the top up to the one before the work orders: not at all when
    // these are level 1, once when they are level 2.
    for (int i = 1; i < work; ++i)
        chain.append({&levelQuery(i), levelMasterKey(i), levelDetailField(i), levelGrid(i)->columns()});
    // The print sets are used here and not the grids' queries, which follow the current row of
    // their parent and so would lack the work orders of the other tasks.
    chain.append({&ADOQuery1, QStringLiteral("T510_001"), QStringLiteral("T520_002"), trackedWorkOrderColumns()});
    chain.append({&ADOQuery2, QStringLiteral("T520_001"), QStringLiteral("T530_002"), trackedReportColumns()});

    ck::ReportTemplate &t = report.reportTemplate();
    t.keyField = levelKey(0);
    // At most three detail levels are linked, which is the full chain below a project.
    for (int level = 1; level <= chain.size() && level <= 3; ++level) {
        const Detail &d = chain.at(level - 1);
        if (!t.band(ck::BandKind::DetailData, level)) {
            // A template without this level gets a band of the level's first
            // columns, indented by level, so the whole chain prints.
            ck::ReportBand band;
            band.kind = ck::BandKind::DetailData;
            band.level = level;
            band.height = 16;
            // Each level is indented by a further 16 units: level 2 starts 32 to the right of the
            // left margin.
            double x = t.margins.left() + 16 * level;
            const double right = t.pageSize.width() - t.margins.right();
            for (const ck::GridColumn &c : d.columns) {
                if (!c.visible)
                    continue;
                // Three quarters of the grid width in whole numbers, but at least 40: a width of
                // 100 gives 75, while 50 gives 37 and is raised to 40.
                const double w = std::max(40, c.width * 3 / 4);
                // Stops at the first column that does not fit and does not try narrower ones after
                // it, so the printed columns stay an unbroken run from the start.
                if (x + w > right)
                    break;
                ck::ReportObject o;
                o.kind = ck::ObjectKind::Field;
                o.name = t.uniqueName(QStringLiteral("Memo"));
                o.field = c.field;
                o.format = c.format;
                o.rect = QRectF(x, 0, w, 16);
                band.objects.append(o);
                x += w;
            }
            // The new band goes below the lowest edge of the existing ones: if that band has top
            // 100 and height 18, the new one starts at 118. Bands added for deeper levels then
            // follow in turn.
            double bottom = t.margins.top();
            for (const ck::ReportBand &b : t.bands)
                bottom = std::max(bottom, b.top + b.height);
            band.top = bottom;
            t.bands.append(band);
        }
        // Done for bands of the template and for added ones alike; the field pair selects the rows
        // that belong to the parent row being printed.
        report.setDetailDataSet(level, d.data, {d.masterField}, {d.detailField});
    }
    // Goes with keyField above: together they name the one top row to print.
    report.setKey(top.value(levelKey(0)));
    report.setValueCallback([this](const QString &name, QVariant &value) { ReportGetValue(name, value); });

    // The grids stand still while the report walks the sets; afterwards the
    // levels follow the rows the report put back.
    {
        // Declared before the suspensions and therefore destroyed after them: when the controls
        // are enabled again, m_frozen is still set, and notices caused by that do not reread the
        // print sets.
        const ck::FlagScope freeze(m_frozen);
        // Suspend can be neither copied nor moved, so the growing vector holds pointers to it.
        std::vector<std::unique_ptr<Suspend>> suspended;
        suspended.push_back(std::make_unique<Suspend>(top));
        for (const Detail &d : chain)
            suspended.push_back(std::make_unique<Suspend>(*d.data));
        // The report is shown inside this block, so the sets stay suspended and frozen until that
        // call returns. Nothing is shown when preparing fails or gives no page.
        if (report.prepare() && !report.pages().isEmpty())
            ck::showAnalysisReport(report);
    }
    // Goes from the top down, so each level is read after the parent row it depends on. The top
    // level keeps its rows and is left out.
    for (int i = 1; i < levelCount(); ++i)
        requery(i, false, false);
}

} // namespace tas
