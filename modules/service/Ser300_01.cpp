/*
 * Shows service calls with two dependent lists, progress reports and tasks, and a detail page for
 * each. SerTrackingForm runs the calls as level 0; the constructor adds the reports as level 1 and
 * the tasks as level 2, and these numbers are used throughout to reach grids, queries and
 * navigators. When a level's row changes, levelChanged copies that row into the detail boxes.
 * Captions and code texts are loaded after the levels are built and before the first search,
 * because the calculated task fields read them.
 */
#include "Ser300_01.h"

#include "SerForms.h"

#include "corekit/core/FormRegistry.h"
#include "corekit/base/TextStore.h"
#include "corekit/core/AppStatus.h"
#include "corekit/data/Commfun.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QTabWidget>

VE_REGISTER_FORM(TSer300_01Form);

using namespace ser;

namespace {

// The task columns and their captions (SER30001<nnn>); T510_023 keeps the
// task tracking's caption.
const struct
{
    // Two entries, FType and FUnit, are not read from the database but calculated, and must be
    // declared on the query under the same names.
    const char *field;
    int textId;
    // Also decides the alignment: a format that begins with 0 marks a number.
    const char *format;
} kCallTaskColumns[] = {
    {"T510_001", 43, ""},  {"T510_002", 44, ""},      {"T120_003", 45, ""},     {"T100_002", 46, ""},
    {"T510_005", 47, ""},  {"T510_006", 48, ""},      {"T510_007", 49, ""},     {"FType", 50, ""},
    {"T510_009", 51, ""},  {"FUnit", 52, ""},         {"T510_012", 53, "0.00"}, {"T510_025", 54, "yyyy-mm-dd"},
    {"T510_026", 55, "yyyy-mm-dd"}, {"T510_013", 56, "0.00"}, {"T510_027", 57, "yyyy-mm-dd"},
    {"T510_028", 58, "yyyy-mm-dd"}, {"T510_014", 59, "0.00%"}, {"T510_015", 60, ""}, {"O150_002", 61, ""},
    {"O150_003", 62, ""},  {"O150_005", 63, ""},      {"O150_012", 64, ""},     {"O151_002", 65, ""},
    {"O151_004", 66, ""},  {"O150_007", 67, ""},      {"I150_002", 68, ""},     {"I150_003", 69, ""},
    {"I150_004", 70, ""},  {"I120_003", 71, ""},      {"M150_002", 72, ""},     {"M150_003", 73, ""},
    {"T510_018", 74, ""},  {"T510_020", 76, ""},      {"T510_021", 77, ""},     {"T510_022", 78, ""},
};

// Pads the number to three digits, so 43 gives SER30001043.
QString callTrackingId(int n)
{
    return QStringLiteral("SER30001%1").arg(n, 3, 10, QLatin1Char('0'));
}

} // namespace

// False is passed where TSer310_01Form passes true: the two forms share the base and divide the
// calls into complaints and the rest.
TSer300_01Form::TSer300_01Form(QWidget *parent)
    : SerTrackingForm(QStringLiteral("SER300"), parent, false, QStringLiteral("SER30001011"),
                      {QStringLiteral("SER30001002"), QStringLiteral("SER30001012"), QStringLiteral("SER30001013"),
                       QStringLiteral("SER30001014")})
{
    setObjectName(QStringLiteral("Ser300_01Form"));
    // The pages have to exist before the levels and detail boxes are placed on them.
    PageControl1 = addPages("PageControl1", 2);
    PageControl2 = addPages("PageControl2", 2);

    // The progress reports of the call: number to date kept for finding, hidden.
    QList<ck::GridColumn> reportColumns = trackedColumns(
        {"S530_001", "S530_002", "S530_003", "S530_004", "S530_005", "S530_006", "S530_007", "S530_008", "S530_009",
         "S530_010"},
        QStringLiteral("SER30001"), 1);
    // Hides S530_001 to S530_004 by position, so a field inserted at the front of the list above
    // would shift which columns disappear. The first two are still needed in the data, as they are
    // named as keys of the level below.
    for (int i = 0; i < 4; ++i)
        reportColumns[i].visible = false;
    addLevel(PageControl1->widget(0), "dbgSer530", trackedCallReportsSql(), QStringLiteral("S530_001"), reportColumns,
             QStringLiteral("S500_001"), QStringLiteral("S530_002"));
    // Levels are numbered in the order they are added, so this is the grid just made. Adding
    // another level before it would move every number used below.
    dbgSer530 = levelGrid(1);
    dbgSer530->setGroupPanelVisible(true);
    // The boxes are created by this call through the addresses given, so the edt members and
    // memReport are unset until it has run. The 2 names the navigator set of the page.
    addDetailBoxes(detailPage(PageControl1->widget(1), 2),
                   {{&edtReportNo, "edtReportNo", "SER30001001"}, {&edtReportDate, "edtReportDate", "SER30001004"},
                    {&edtReporter, "edtReporter", "SER30001003"}, {&edtFollowUp, "edtFollowUp", "SER30001006"},
                    {&edtCreated, "edtCreated", "SER30001007"}, {&edtCreatedBy, "edtCreatedBy", "SER30001008"},
                    {&edtChanged, "edtChanged", "SER30001009"}, {&edtChangedBy, "edtChangedBy", "SER30001010"}},
                   &memReport, "memReport", "SER30001005");

    // The tasks raised from the call.
    QList<ck::GridColumn> taskColumns;
    for (const auto &c : kCallTaskColumns) {
        const QString format = QLatin1String(c.format);
        // Both 0.00 and 0.00% begin with 0 and go to the right; yyyy-mm-dd and an empty format
        // keep the default alignment.
        taskColumns << ck::GridColumn(QLatin1String(c.field), callTrackingId(c.textId), 90,
                                      format.startsWith(QLatin1Char('0')) ? Qt::AlignRight : Qt::Alignment{}, format);
    }
    // T120_005 stays out of sight but has to be in the list's data, since useStateColours takes
    // the state colour of a task from it.
    taskColumns << ck::GridColumn(QStringLiteral("T510_023"), QStringLiteral("TAS31001034"), 70)
                << ck::GridColumn(QStringLiteral("T120_005"), QString(), 0, {}, QString(), false);
    // Tied to the call by S500_001 and, by the closing 0, to the call level and not to the reports
    // added just before.
    addLevel(PageControl2->widget(0), "dbgTas510", trackedCallTasksSql(), QStringLiteral("T510_001"), taskColumns,
             QStringLiteral("S500_001"), QStringLiteral("T510_009"), 0);
    dbgTas510 = levelGrid(2);
    // Neither name exists in the table, so both are declared as calculated, read-only strings of
    // 20 characters for the grid and the detail boxes to find.
    for (const char *name : {"FType", "FUnit"}) {
        ck::FieldDef def{QLatin1String(name), ck::FieldType::String, 20};
        def.calculated = true;
        def.readOnly = true;
        levelQuery(2).declareField(def);
    }
    // The handler reads the text lists when a row is calculated, not now. They are still empty at
    // this point and are filled by SetInterface.
    levelQuery(2).setOnCalcFields([this](ck::CalcRecord &r) {
        // The stored codes T510_008 and T510_011 are turned into words here; the record itself
        // keeps the codes.
        r.setValue(QStringLiteral("FType"), codeText(m_typeTexts, r.value(QStringLiteral("T510_008"))));
        r.setValue(QStringLiteral("FUnit"), codeText(m_unitTexts, r.value(QStringLiteral("T510_011"))));
    });
    addDetailBoxes(detailPage(PageControl2->widget(1), 3),
                   {{&edtTaskNo, "edtTaskNo", "SER30001043"}, {&edtTaskName, "edtTaskName", "SER30001044"},
                    {&edtTaskState, "edtTaskState", "SER30001045"}, {&edtTaskClass, "edtTaskClass", "SER30001046"},
                    {&edtPriority, "edtPriority", "SER30001015"}, {&edtDeclared, "edtDeclared", "SER30001048"},
                    {&edtSourceType, "edtSourceType", "SER30001050"}, {&edtSourceNo, "edtSourceNo", "SER30001051"},
                    {&edtUnit, "edtUnit", "SER30001052"}, {&edtPlanned, "edtPlanned", "SER30001053"},
                    {&edtPlanStart, "edtPlanStart", "SER30001054"}, {&edtPlanEnd, "edtPlanEnd", "SER30001055"}},
                   &memTask, "memTask", "SER30001075");

    // Navigator set 2 steps through level 1 and set 3 through level 2, matching the 2 and 3 given
    // to the detail pages above.
    setNavigatorLevel(2, 1);
    setNavigatorLevel(3, 2);
    // Locate and search: the call grid, the report grid, else the tasks.
    m_searchLevels = {0, 1};
    m_lastSearchLevel = 2;
    // The order matters: SetInterface loads the texts that the calculated fields use, and the
    // search then brings in the first rows. Reversed, those rows would be calculated with empty
    // text lists.
    runAction([this] {
        useStateColours({2}, QStringLiteral("T120_005"));
        SetInterface();
        SetButtonState(false);
        sbSearchClick();
    });
}

void TSer300_01Form::SetInterface()
{
    SerTrackingForm::SetInterface();
    setWindowTitle(Commfun::GetDBString(QStringLiteral("SER300"), 1));
    lblStatus->setText(Commfun::GetDBString(QStringLiteral("SER30001082"), 1));
    // The same TAS31001 texts serve here and in the complaint form, so a change to them shows in
    // both.
    m_typeTexts = loadTexts(QStringLiteral("TAS31001"), 35, 4);
    m_unitTexts = loadTexts(QStringLiteral("TAS31001"), 39, 4);
    const char *const tabs[] = {"SER30001084", "SER30001079", "SER30001080", "SER30001081"};
    // The first two captions go to PageControl1 and the last two to PageControl2, with i % 2 as
    // the tab: i = 2 puts SER30001080 on the first tab of PageControl2.
    for (int i = 0; i < 4; ++i)
        (i < 2 ? PageControl1 : PageControl2)->setTabText(i % 2, Commfun::GetDBString(QLatin1String(tabs[i]), 1));
    PageControl1->setCurrentIndex(0);
    PageControl2->setCurrentIndex(0);
}

void TSer300_01Form::FilterDialogSelectField(int level, const QString &field, QStringList &values)
{
    // The report list is offered every task state, the others states 1 to 3.
    if (field.compare(QLatin1String("T120_003"), Qt::CaseInsensitive) == 0)
        values << taskStateNames(db(), level == 1);
}

// The base handles the change first. A change of level 0 needs nothing more here, as the calls
// have no boxes of their own in this form.
void TSer300_01Form::levelChanged(int level)
{
    SerTrackingForm::levelChanged(level);
    if (level == 1) {
        // The boxes are filled from the query's current row, so this has to run after the move to
        // the new row, not before.
        const ck::DataSet &r = levelQuery(1);
        showTracked(edtReportNo, r, "S530_001");
        showTracked(edtReportDate, r, "S530_004");
        showTracked(edtReporter, r, "S530_003");
        showTracked(edtFollowUp, r, "S530_006");
        showTracked(edtCreated, r, "S530_007");
        showTracked(edtCreatedBy, r, "S530_008");
        showTracked(edtChanged, r, "S530_009");
        showTracked(edtChangedBy, r, "S530_010");
        // The long text has its own box and goes through trackingText, not through showTracked.
        memReport->setPlainText(ck::trackingText(r, QStringLiteral("S530_005")));
    } else if (level == 2) {
        const ck::DataSet &t = levelQuery(2);
        showTracked(edtTaskNo, t, "T510_001");
        showTracked(edtTaskName, t, "T510_002");
        showTracked(edtTaskState, t, "T120_003");
        showTracked(edtTaskClass, t, "T100_002");
        showTracked(edtPriority, t, "T510_005");
        showTracked(edtDeclared, t, "T510_006", QStringLiteral("yyyy-mm-dd"));
        // The calculated text is shown here, not the code in T510_008; the same holds for FUnit
        // below.
        showTracked(edtSourceType, t, "FType");
        showTracked(edtSourceNo, t, "T510_009");
        showTracked(edtUnit, t, "FUnit");
        showTracked(edtPlanned, t, "T510_012", QStringLiteral("0.00"));
        showTracked(edtPlanStart, t, "T510_025", QStringLiteral("yyyy-mm-dd"));
        showTracked(edtPlanEnd, t, "T510_026", QStringLiteral("yyyy-mm-dd"));
        memTask->setPlainText(ck::trackingText(t, QStringLiteral("T510_019")));
    }
}
