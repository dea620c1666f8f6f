#include "Tas310_01.h"

#include "Tas300_01.h"
#include "TaskAnalysis.h"

#include "corekit/analysis/AnalysisRules.h"
#include "corekit/base/Dialect.h"
#include "corekit/base/TextStore.h"
#include "corekit/core/FormRegistry.h"
#include "corekit/data/Commfun.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QVBoxLayout>

VE_REGISTER_FORM(TTas310_01Form);

using namespace tas;

TTas310_01Form::TTas310_01Form(QWidget *parent) : TrackingForm(QStringLiteral("TAS310"), parent)
{
    setObjectName(QStringLiteral("Tas310_01Form"));
    lblClass = new QLabel(Panel1);
    cbClass = makeCombo(Panel1, "cbClass");
    lblClass->setBuddy(cbClass);
    lblDate = new QLabel(Panel1);
    edtFromDate = makeDate(Panel1, "edtFromDate");
    edtToDate = makeDate(Panel1, "edtToDate");
    lblDate->setBuddy(edtFromDate);
    for (QWidget *w : std::initializer_list<QWidget *>{lblClass, cbClass, lblDate, edtFromDate, edtToDate, sbSearch})
        Panel1Layout->addWidget(w);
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
    addLevel(pane(), QString(), QStringLiteral("T510_001"), Entry::Task, trackedTaskColumns());
    addLevel(pane(), trackedWorkOrdersSql(), QStringLiteral("T520_001"), Entry::WorkOrder, trackedWorkOrderColumns(),
             QStringLiteral("T510_001"), QStringLiteral("T520_002"));
    addLevel(pane(), trackedReportsSql(), QStringLiteral("T530_001"), Entry::Report, trackedReportColumns(),
             QStringLiteral("T520_001"), QStringLiteral("T530_002"));
    dbgTas510 = levelGrid(0);
    dbgTas520 = levelGrid(1);
    dbgTas530 = levelGrid(2);
    runAction([this] {
        SetInterface();
        const QDateTime now = Commfun::GetServerDate(db());
        edtFromDate->setDate(Commfun::GetMonthFirstDate(now));
        edtToDate->setDate(Commfun::GetMonthEndDate(now));
        sbSearchClick();
    });
    connect(cbClass, &QComboBox::activated, this, [this] { runAction([this] { sbSearchClick(); }); });
}

void TTas310_01Form::SetInterface()
{
    TrackingForm::SetInterface();
    setWindowTitle(Commfun::GetDBString(QStringLiteral("TAS31001001"), 1));
    lblClass->setText(Commfun::GetDBString(QStringLiteral("TAS31001046"), 1));
    lblDate->setText(Commfun::GetDBString(QStringLiteral("TAS31001044"), 1));
    const QVariant was = comboId(cbClass);
    fillCombo(cbClass, QStringLiteral("select T100_001,T100_002 from TAS100 order by T100_001"),
              Commfun::GetDBString(QStringLiteral("TAS31001045"), 1));
    if (was.isValid())
        selectComboId(cbClass, was);
    if (cbClass->currentIndex() < 0)
        cbClass->setCurrentIndex(0);
}

void TTas310_01Form::sbSearchClick()
{
    if (!ck::checkDateRange(edtFromDate, edtToDate))
        return;
    QVariantList params;
    QString sql = QStringLiteral(
        "select B.*,C.T100_002,D.T120_003,D.T120_005,G.O150_001,G.O150_002,G.O150_003,H.H150_002,H.H150_003,"
        "P.I150_002,P.I150_003 from TAS510 B inner join TAS100 C on B.T510_004=C.T100_001 "
        "inner join TAS120 D on B.T510_003=D.T120_001 inner join ORD150 G on B.T510_016=G.O150_001 "
        "inner join HRM150 H on B.T510_024=H.H150_001 left join INV150 P on B.T510_017=P.I150_001 where ");
    sql += ck::analysis::dateRange(QStringLiteral("B.T510_006"), edtFromDate->date(), edtToDate->date(), params);
    // The category by id, with every category below it.
    const QVariant category = comboId(cbClass);
    if (category.isValid())
        sql += QStringLiteral(" and B.T510_004 in (%1)")
                   .arg(ck::Dialect::integerList(categoryAndBelow(db(), category.toLongLong())));
    openTop(sql + QStringLiteral(" order by B.T510_001"), params);
}
