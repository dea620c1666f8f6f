#include "Ser310_01.h"

#include "SerForms.h"

#include "corekit/core/FormRegistry.h"
#include "corekit/base/TextStore.h"
#include "corekit/core/AppStatus.h"
#include "corekit/data/Commfun.h"

#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QVBoxLayout>

VE_REGISTER_FORM(TSer310_01Form);

using namespace ser;

// True is passed where TSer300_01Form passes false, which gives this form the complaints and the
// other one the remaining calls.
TSer310_01Form::TSer310_01Form(QWidget *parent)
    : SerTrackingForm(QStringLiteral("SER310"), parent, true, QStringLiteral("SER31001047"),
                      {QStringLiteral("SER31001007"), QStringLiteral("SER31001008"), QStringLiteral("SER31001009"),
                       QStringLiteral("SER31001010")})
{
    setObjectName(QStringLiteral("Ser310_01Form"));
    // Two pages for the investigations' list and detail; five for the solution and its four kinds
    // of lines. The page numbers used below depend on these counts.
    PageControl2 = addPages("PageControl2", 2);
    PageControl1 = addPages("PageControl1", 5);

    // Investigations of the call (level 1).
    addLevel(PageControl2->widget(0), "dbgSer510", trackedInvestigationsSql(), QStringLiteral("S510_001"),
             trackedColumns({"S510_001", "S510_003", "H150_003", "S510_005", "S510_006", "S510_007", "S510_009",
                             "S510_010", "S510_011", "S510_012", "S510_013"},
                            QStringLiteral("SER31001"), 36),
             QStringLiteral("S500_001"), QStringLiteral("S510_002"));
    // Taken right after the first addLevel, which made level 1.
    dbgSer510 = levelGrid(1);
    // Both detail pages step through the solutions.
    addDetailBoxes(detailPage(PageControl2->widget(1), 3),
                   {{&edtInvNo, "edtInvNo", "SER31001013"}, {&edtInvestigator, "edtInvestigator", "SER31001014"},
                    {&edtInvDate, "edtInvDate", "SER31001015"}, {&edtInvDept, "edtInvDept", "SER31001016"},
                    {&edtInterviewed, "edtInterviewed", "SER31001019"}, {&edtInvPosition, "edtInvPosition", "SER31001020"},
                    {&edtInvCreated, "edtInvCreated", "SER31001022"}, {&edtInvCreatedBy, "edtInvCreatedBy", "SER31001023"},
                    {&edtInvChanged, "edtInvChanged", "SER31001024"}, {&edtInvChangedBy, "edtInvChangedBy", "SER31001017"}},
                   &memFindings, "memFindings", "SER31001042");

    // Solutions of the call (level 2), one at a time on the detail page;
    // their grid stays out of sight.
    QWidget *solutionPage = PageControl1->widget(0);
    // The solutions need a grid like every level, but the user sees only the detail boxes. The
    // grid gets a parent with a layout of its own, kept apart from the layout of the visible page.
    auto *hidden = new QWidget(solutionPage);
    hidden->setLayout(new QVBoxLayout);
    // A widget hidden explicitly stays hidden when its parent is shown, so opening the tab does
    // not bring the grid up.
    hidden->hide();
    // Captions count up from 27: nine fields take 27 to 35, and the investigations' captions start
    // at 36. Adding a field in the middle would shift the captions after it.
    addLevel(hidden, "dbgSer520", trackedSolutionsSql(), QStringLiteral("S520_001"),
             trackedColumns({"S520_001", "S520_003", "S520_004", "S520_005", "S520_011", "S520_012", "S520_013",
                             "S520_014", "S520_015"},
                            QStringLiteral("SER31001"), 27),
             QStringLiteral("S500_001"), QStringLiteral("S520_002"), 0);
    // These boxes are the only view of a solution, so a field that is not shown here is not
    // visible to the user at all.
    addDetailBoxes(detailPage(solutionPage, 3),
                   {{&edtSolNo, "edtSolNo", "SER31001027"}, {&edtSolState, "edtSolState", "SER31001028"},
                    {&edtSolCreatedBy, "edtSolCreatedBy", "SER31001033"}, {&edtSolCreated, "edtSolCreated", "SER31001032"},
                    {&edtSolDate, "edtSolDate", "SER31001029"}, {&edtSolUser, "edtSolUser", "SER31001030"}},
                   &memSolution, "memSolution", "SER31001031");

    // The solution's four kinds of lines (levels 3 to 6).
    const struct
    {
        // The order of the entries fixes both the tab and the level of each grid.
        const char *grid;
        // The first field doubles as the key of the level.
        QStringList fields;
        // Number of the first caption; the others follow on. Seven fields from 79 reach 85, and
        // the next entry begins at 86.
        int firstText;
    } lines[] = {{"dbgSer521", {"S521_002", "S521_003", "S521_004", "S521_005", "FUnit", "S521_007", "S521_008"}, 79},
                 {"dbgSer522", {"S522_002", "S522_003", "H150_003", "S522_005"}, 86},
                 {"dbgSer523", {"S523_002", "S523_003", "O150_003", "S523_005"}, 90},
                 {"dbgSer524", {"S524_002", "S524_003", "S524_004", "S524_005", "S524_006", "S524_007"}, 94}};
    for (int i = 0; i < 4; ++i) {
        // Tab 0 holds the solution, so the lines start at tab 1, while their levels start at 3.
        // For i = 2 this gives tab 3, level 5 and the grid dbgSer523. The closing 2 ties the lines
        // to the solution level through S520_001, so they follow the solution shown and not the
        // call directly.
        addLevel(PageControl1->widget(i + 1), lines[i].grid, trackedSolutionLinesSql(i), lines[i].fields.first(),
                 trackedColumns(lines[i].fields, QStringLiteral("SER31001"), lines[i].firstText),
                 QStringLiteral("S520_001"), QString(), 2);
        levelGrid(3 + i)->setGroupPanelVisible(true);
    }
    // The members are set only after the loop, when all four levels exist.
    dbgSer521 = levelGrid(3);
    dbgSer522 = levelGrid(4);
    dbgSer523 = levelGrid(5);
    dbgSer524 = levelGrid(6);
    dbgSer510->setGroupPanelVisible(true);
    // Only the lines of dbgSer521 have a unit. It is not in the table, so it is declared as a
    // calculated, read-only string for the grid column of that name.
    ck::FieldDef unit{QStringLiteral("FUnit"), ck::FieldType::String, 10};
    unit.calculated = true;
    unit.readOnly = true;
    levelQuery(3).declareField(unit);
    // Turns the code in S521_006 into its text. The list is read at calculation time and is filled
    // by SetInterface, before the first search.
    levelQuery(3).setOnCalcFields([this](ck::CalcRecord &r) {
        r.setValue(QStringLiteral("FUnit"), codeText(m_unitTexts, r.value(QStringLiteral("S521_006"))));
    });

    // Set 2 gets no level, as this form has no navigator for the investigations. Set 3 steps
    // through the solutions, and both detail pages were given the 3 above.
    setNavigatorLevel(2, -1);
    setNavigatorLevel(3, 2);
    // Locate and search: calls, investigations, dispatch, penalty and
    // compensation lines by focus, else the returned goods.
    m_searchLevels = {0, 1, 3, 4, 5};
    m_lastSearchLevel = 6;
    // SetInterface has to come before the search, because the first rows need the unit texts.
    runAction([this] {
        SetInterface();
        SetButtonState(false);
        sbSearchClick();
    });
}

void TSer310_01Form::SetInterface()
{
    SerTrackingForm::SetInterface();
    setWindowTitle(Commfun::GetDBString(QStringLiteral("SER31001001"), 1));
    lblStatus->setText(Commfun::GetDBString(QStringLiteral("SER31001026"), 1));
    sbSearch->setText(Commfun::GetDBString(QStringLiteral("SER31001025"), 1));
    // The units share their texts with the task lists, hence the TAS31001 ids in a form whose
    // other captions come from SER31001.
    m_unitTexts = loadTexts(QStringLiteral("TAS31001"), 39, 4);
    const char *const solutionTabs[] = {"SER31001002", "SER31001003", "SER31001004", "SER31001005", "SER31001006"};
    // The captions stand in tab order: the solution first, then the lines in the order of the
    // levels 3 to 6.
    for (int i = 0; i < 5; ++i)
        PageControl1->setTabText(i, Commfun::GetDBString(QLatin1String(solutionTabs[i]), 1));
    PageControl2->setTabText(0, Commfun::GetDBString(QStringLiteral("SER31001011"), 1));
    PageControl2->setTabText(1, Commfun::GetDBString(QStringLiteral("SER31001012"), 1));
    // Each call of SetInterface brings both page controls back to their first tab.
    PageControl1->setCurrentIndex(0);
    PageControl2->setCurrentIndex(0);
}

// Only levels 1 and 2 have detail boxes. Changes of the calls and of the line levels 3 to 6 end
// with the base's handling.
void TSer310_01Form::levelChanged(int level)
{
    SerTrackingForm::levelChanged(level);
    if (level == 1) {
        const ck::DataSet &v = levelQuery(1);
        showTracked(edtInvNo, v, "S510_001");
        // The box shows H150_003, a field of another table joined in by the query, and not a field
        // of the S510 record.
        showTracked(edtInvestigator, v, "H150_003");
        showTracked(edtInvDate, v, "S510_003");
        showTracked(edtInvDept, v, "S510_006");
        showTracked(edtInterviewed, v, "S510_005");
        showTracked(edtInvPosition, v, "S510_007");
        showTracked(edtInvCreated, v, "S510_010");
        showTracked(edtInvCreatedBy, v, "S510_011");
        showTracked(edtInvChanged, v, "S510_012");
        showTracked(edtInvChangedBy, v, "S510_013");
        memFindings->setPlainText(ck::trackingText(v, QStringLiteral("S510_009")));
    } else if (level == 2) {
        // The solution grid is hidden but its query still has a current row, and that row is what
        // the navigator moves and these boxes show.
        const ck::DataSet &s = levelQuery(2);
        showTracked(edtSolNo, s, "S520_001");
        showTracked(edtSolState, s, "S520_003");
        showTracked(edtSolCreatedBy, s, "S520_013");
        showTracked(edtSolCreated, s, "S520_012");
        showTracked(edtSolDate, s, "S520_004");
        showTracked(edtSolUser, s, "S520_005");
        memSolution->setPlainText(ck::trackingText(s, QStringLiteral("S520_011")));
    }
}
