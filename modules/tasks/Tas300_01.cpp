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

namespace tas {

namespace {
const QString kTaskSelect = QStringLiteral(
    "select B.*,C.T100_002,D.T120_003,D.T120_005,G.O150_001,G.O150_002,G.O150_003,H.H150_002,H.H150_003,"
    "P.I150_002,P.I150_003 from TAS510 B inner join TAS100 C on B.T510_004=C.T100_001 "
    "inner join TAS120 D on B.T510_003=D.T120_001 inner join ORD150 G on B.T510_016=G.O150_001 "
    "inner join HRM150 H on B.T510_024=H.H150_001 left join INV150 P on B.T510_017=P.I150_001 ");
} // namespace

QString trackedTasksSql()
{
    return kTaskSelect + QStringLiteral("where B.T510_008=2 and B.T510_009=? order by B.T510_001");
}

QString trackedWorkOrdersSql()
{
    return QStringLiteral("select * from TAS520 where T520_002=? order by T520_001");
}

QString trackedReportsSql()
{
    return QStringLiteral("select A.*,D.T120_003 from TAS530 A left join TAS120 D on A.T530_010=D.T120_001 "
                          "where A.T530_002=? order by A.T530_001");
}

QList<ck::GridColumn> trackedTaskColumns()
{
    const QString date = QStringLiteral("yyyy-mm-dd"), two = QStringLiteral("0.00");
    return {{"T510_001", "TAS31001002", 100}, {"T510_002", "TAS31001003", 160}, {"T120_003", "TAS31001004", 70},
            {"T100_002", "TAS31001005", 90},  {"T510_005", "TAS31001006", 50},  {"T510_006", "TAS31001007", 90, {}, date},
            {"T510_007", "TAS31001008", 90, {}, date}, {"T510_009", "TAS31001010", 100},
            {"T510_012", "TAS31001012", 70, Qt::AlignRight, two}, {"T510_013", "TAS31001013", 70, Qt::AlignRight, two},
            {"T510_027", "TAS31001050", 90, {}, date}, {"T510_028", "TAS31001051", 90, {}, date},
            {"T510_014", "TAS31001014", 70, Qt::AlignRight, "0.00%"}, {"O150_002", "TAS31001016", 80},
            {"O150_003", "TAS31001017", 140}, {"I150_002", "TAS31001023", 80}, {"I150_003", "TAS31001024", 120},
            {"H150_003", "TAS31001081", 80}};
}

QList<ck::GridColumn> trackedWorkOrderColumns()
{
    const QString date = QStringLiteral("yyyy-mm-dd"), two = QStringLiteral("0.00");
    return {{"T520_001", "TAS31001052", 100}, {"FExecutors", "TAS31001053", 140},
            {"T520_005", "TAS31001055", 70, Qt::AlignRight, two}, {"T520_006", "TAS31001056", 90, {}, date},
            {"T520_007", "TAS31001057", 90, {}, date}, {"T520_008", "TAS31001058", 70, Qt::AlignRight, two},
            {"T520_009", "TAS31001059", 90, {}, date}, {"T520_010", "TAS31001060", 90, {}, date}};
}

QList<ck::GridColumn> trackedReportColumns()
{
    const QString date = QStringLiteral("yyyy-mm-dd");
    return {{"T530_001", "TAS31001061", 100}, {"T530_003", "TAS31001062", 70, Qt::AlignRight, "0.00%"},
            {"T530_004", "TAS31001063", 70, Qt::AlignRight, "0.00"}, {"T530_005", "TAS31001065", 90, {}, date},
            {"T530_006", "TAS31001066", 90, {}, date}, {"T120_003", "TAS31001067", 80}};
}

} // namespace tas

using namespace tas;

TTas300_01Form::TTas300_01Form(QWidget *parent) : TrackingForm(QStringLiteral("TAS300"), parent)
{
    setObjectName(QStringLiteral("Tas300_01Form"));
    lblStatus = new QLabel(Panel1);
    cbStatus = makeCombo(Panel1, "cbStatus");
    lblStatus->setBuddy(cbStatus);
    Panel1Layout->addWidget(lblStatus);
    Panel1Layout->addWidget(cbStatus);
    Panel1Layout->addWidget(sbSearch);
    Panel1Layout->addStretch(1);
    auto *split = new QSplitter(Qt::Vertical, this);
    layout()->addWidget(split);
    const auto pane = [split] {
        auto *w = new QWidget(split);
        auto *l = new QVBoxLayout(w);
        l->setContentsMargins(0, 0, 0, 0);
        split->addWidget(w);
        return w;
    };
    const QString date = QStringLiteral("yyyy-mm-dd");
    addLevel(pane(), QString(), QStringLiteral("T500_001"), Entry::Project,
             {{"T500_001", "TAS50001002", 100}, {"T500_002", "TAS50001003", 160}, {"T120_003", "TAS50001004", 70},
              {"T500_005", "TAS50001005", 90, {}, date}, {"T500_006", "TAS50001006", 90, {}, date},
              {"T500_026", "TAS50001013", 90, {}, date}, {"T500_013", "TAS50001014", 70, Qt::AlignRight, "0.00"},
              {"O150_002", "TAS50001021", 80}, {"O150_003", "TAS50001022", 140}});
    addLevel(pane(), trackedTasksSql(), QStringLiteral("T510_001"), Entry::Task, trackedTaskColumns(),
             QStringLiteral("T500_001"), QStringLiteral("T510_009"));
    addLevel(pane(), trackedWorkOrdersSql(), QStringLiteral("T520_001"), Entry::WorkOrder, trackedWorkOrderColumns(),
             QStringLiteral("T510_001"), QStringLiteral("T520_002"));
    addLevel(pane(), trackedReportsSql(), QStringLiteral("T530_001"), Entry::Report, trackedReportColumns(),
             QStringLiteral("T520_001"), QStringLiteral("T530_002"));
    dbgTas500 = levelGrid(0);
    dbgTas510 = levelGrid(1);
    dbgTas520 = levelGrid(2);
    dbgTas530 = levelGrid(3);
    runAction([this] {
        SetInterface();
        sbSearchClick();
    });
}

void TTas300_01Form::SetInterface()
{
    TrackingForm::SetInterface();
    setWindowTitle(Commfun::GetDBString(QStringLiteral("TAS30001001"), 1));
    lblStatus->setText(Commfun::GetDBString(QStringLiteral("TAS50001004"), 1));
    const int was = std::max(0, cbStatus->currentIndex());
    fillCombo(cbStatus, QStringLiteral("select T120_001,T120_003 from TAS120 where T120_001 in (1,2,3) order by T120_001"),
              Commfun::GetDBString(QStringLiteral("TAS50001041"), 1));
    cbStatus->setCurrentIndex(was);
}

void TTas300_01Form::sbSearchClick()
{
    QString sql = QStringLiteral("select A.*,D.T120_003,D.T120_005,G.O150_001,G.O150_002,G.O150_003 from TAS500 A "
                                 "inner join TAS120 D on A.T500_003=D.T120_001 inner join ORD150 G on A.T500_015=G.O150_001");
    QVariantList params;
    const QVariant state = comboId(cbStatus);
    if (state.isValid()) {
        sql += QStringLiteral(" where A.T500_003=?");
        params << state;
    }
    openTop(sql + QStringLiteral(" order by A.T500_001"), params);
}
