/*
 * Builds a four-level browser and steers its top level from a state combo. The constructor lays
 * out the search row and the splitters, adds the levels from the top down and then runs the first
 * search. The project level gets its query from sbSearchClick through openTop, while the tasks
 * below it have their own SQL, keyed by the current project's T500_001. SetInterface fills the
 * combo that the search reads, so it has to run before a search does.
 */
#include "Tas300_01.h"

#include "corekit/base/TextStore.h"
#include "corekit/core/FormRegistry.h"
#include "corekit/data/Commfun.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QVBoxLayout>

VE_REGISTER_FORM(TTas300_01Form);

using namespace tas;

namespace {

// Each entry gives the field, the caption id and the width, then alignment and display format
// where needed. The values go by position, so an empty {} keeps the alignment's place when only a
// format follows. T120_005 differs from the rest: no caption, zero width and a closing false.
QList<ck::GridColumn> projectColumns()
{
    const QString date = QStringLiteral("yyyy-mm-dd"), two = QStringLiteral("0.00");
    return {{"T500_001", "TAS50001002", 100},
            {"T500_002", "TAS50001003", 160},
            {"T120_003", "TAS50001004", 70},
            {"T500_005", "TAS50001005", 50, Qt::AlignRight},
            {"T500_006", "TAS50001006", 90, {}, date},
            {"FType", "TAS50001007", 70},
            {"T500_008", "TAS50001008", 100},
            {"FUnit", "TAS50001009", 50},
            {"T500_011", "TAS50001010", 70, Qt::AlignRight, two},
            {"T500_024", "TAS50001043", 90, {}, date},
            {"T500_025", "TAS50001044", 90, {}, date},
            {"T500_012", "TAS50001011", 70, Qt::AlignRight, two},
            {"T500_026", "TAS50001045", 90, {}, date},
            {"T500_027", "TAS50001046", 90, {}, date},
            {"T500_013", "TAS50001012", 70, Qt::AlignRight, two},
            {"T500_014", "TAS50001013", 50, Qt::AlignRight},
            {"O150_002", "TAS50001014", 80},
            {"O150_003", "TAS50001015", 140},
            {"I150_002", "TAS50001021", 80},
            {"I150_003", "TAS50001022", 120},
            {"T500_017", "TAS50001027", 90},
            {"T500_019", "TAS50001029", 120},
            {"T500_020", "TAS50001030", 70},
            {"T500_021", "TAS50001031", 120},
            {"T500_022", "TAS50001032", 70},
            {"H150_003", "TAS50001034", 80},
            {"T120_005", QString(), 0, {}, QString(), false}};
}

} // namespace

TTas300_01Form::TTas300_01Form(QWidget *parent) : TrackingForm(QStringLiteral("TAS300"), parent)
{
    setObjectName(QStringLiteral("Tas300_01Form"));
    lblStatus = new QLabel(Panel1);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    cbStatus = makeCombo(Panel1, "cbStatus");
    lblStatus->setBuddy(cbStatus);
    Panel1Layout->addWidget(lblStatus);
    Panel1Layout->addWidget(cbStatus);
    Panel1Layout->addWidget(sbSearch);
    Panel1Layout->addStretch(1);

    // Left: projects above the tasks of the current project; right: the
    // current task with its work orders and their reports.
    auto *body = new QSplitter(Qt::Horizontal, this);
    body->setObjectName(QStringLiteral("splBody"));
    // The cast is unchecked and relies on the base form having installed a QVBoxLayout. Stretch 1
    // gives the body the spare height.
    static_cast<QVBoxLayout *>(layout())->addWidget(body, 1);
    auto *left = new QSplitter(Qt::Vertical, body);
    left->setObjectName(QStringLiteral("splLeft"));
    // Each call adds a pane at the end of the splitter, so the order of the two addLevel calls
    // below decides that projects stand above tasks.
    const auto pane = [](QSplitter *split) {
        auto *w = new QWidget(split);
        auto *l = new QVBoxLayout(w);
        l->setContentsMargins(0, 0, 0, 0);
        split->addWidget(w);
        return w;
    };
    auto *right = new QWidget(body);
    body->addWidget(left);
    body->addWidget(right);
    body->setStretchFactor(0, 3);
    body->setStretchFactor(1, 2);

    // Levels are numbered in the order they are added: projects 0, their tasks 1, and the right
    // pane brings 2 and 3. levelGrid and useStateColours rely on these numbers, so a level
    // inserted here shifts those after it. The SQL is empty because openTop supplies it at each
    // search.
    addLevel(pane(left), "dbgTas500", QString(), QStringLiteral("T500_001"), Entry::Project, projectColumns());
    addLevel(pane(left), "dbgTas510", trackedProjectTasksSql(),
             QStringLiteral("T510_001"), Entry::Task, trackedTaskColumns(), QStringLiteral("T500_001"),
             QStringLiteral("T510_009"));
    buildRightPane(right, trackedWorkOrdersSql(), trackedReportsSql());
    // Printing: the work orders and reports of every task of the project.
    setPrintSets(trackedProjectWorkOrdersSql(), trackedProjectReportsSql(), QStringLiteral("T500_001"));
    dbgTas500 = levelGrid(0);
    dbgTas510 = levelGrid(1);
    dbgTas520 = levelGrid(2);
    dbgTas530 = levelGrid(3);
    // The order counts: SetInterface fills the combo and selects its first entry, and only then
    // can sbSearchClick read a state from it.
    runAction([this] {
        useStateColours({0, 1});
        SetInterface();
        SetButtonState(false);
        sbSearchClick();
    });
}

void TTas300_01Form::SetInterface()
{
    TrackingForm::SetInterface();
    setWindowTitle(Commfun::GetDBString(QStringLiteral("TAS30001001"), 1));
    lblStatus->setText(Commfun::GetDBString(QStringLiteral("TAS50001004"), 1));
    fillCombo(cbStatus, choiceSql(Choice::FixedStates), Commfun::GetDBString(QStringLiteral("TAS50001041"), 1));
    // Each call goes back to the first entry, so a state chosen earlier is dropped.
    cbStatus->setCurrentIndex(0);
}

void TTas300_01Form::sbSearchClick()
{
    // The text and its parameters belong together: the values fill the placeholders of this very
    // statement.
    const ck::SqlFragment q = trackedProjectsQuery(comboId(cbStatus));
    openTop(q.sql, q.params);
}

void TTas300_01Form::FilterDialogSelectField(const QString &field, QStringList &values)
{
    // Appends to the list and leaves it as it was for other fields. Case is ignored, so t120_003
    // matches too.
    if (field.compare(QLatin1String("T120_003"), Qt::CaseInsensitive) == 0)
        values << fixedStateNames(db());
}
