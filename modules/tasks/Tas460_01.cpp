#include "Tas460_01.h"

#include "Tas400_01.h"
#include "AnalysisDrill.h"
#include "AnalysisForms.h"
#include "TaskForms.h"

#include "corekit/analysis/AnalysisPrint.h"
#include "corekit/base/TextStore.h"
#include "corekit/core/AppStatus.h"
#include "corekit/core/Format.h"
#include "corekit/core/FormRegistry.h"
#include "corekit/core/Session.h"
#include "corekit/data/Commfun.h"
#include "corekit/report/ChartView.h"
#include "corekit/ui/FilterDialog.h"

#include <QtGui/QAction>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeView>
#include <QtWidgets/QVBoxLayout>

#include <optional>

VE_REGISTER_FORM(TTas460_01Form);

using namespace tas;

namespace {

QString sumText(double v)
{
    return ck::formatFloat(QStringLiteral(",0.00"), v);
}

} // namespace

TTas460_01Form::TTas460_01Form(QWidget *parent) : TBas200_12Form(QStringLiteral("TAS460"), parent)
{
    setObjectName(QStringLiteral("Tas460_01Form"));
    lblDate = new QLabel(Panel1);
    edtFromDate = makeDate(Panel1, "edtFromDate");
    edtToDate = makeDate(Panel1, "edtToDate");
    lblDate->setBuddy(edtFromDate);
    lblType = new QLabel(Panel1);
    cbType = makeCombo(Panel1, "cbType");
    lblType->setBuddy(cbType);
    sbSearch = new QPushButton(Panel1);
    sbSearch->setObjectName(QStringLiteral("sbSearch"));
    for (QWidget *w : std::initializer_list<QWidget *>{lblDate, edtFromDate, edtToDate, lblType, cbType, sbSearch})
        Panel1Layout->addWidget(w);
    Panel1Layout->addStretch(1);
    DBChart1 = ck::makeChart(this, "DBChart1", false);
    DBChart2 = ck::makeChart(this, "DBChart2", false);
    ck::addChartPanel(this, {{DBChart1, 1}, {DBChart2, 1}});
    ActOpen = ck::addOpenAction(this, dxDBTreeList1->view(), QStringLiteral("TAS46001017"), [this] { ActOpenExecute(); });
    disconnect(ActPrint, &QAction::triggered, this, &TBas200_GridForm::ActPrintExecute);
    connect(ActPrint, &QAction::triggered, this, &TTas460_01Form::ActPrintExecute);
    connect(sbSearch, &QPushButton::clicked, this, [this] { runAction([this] { sbSearchClick(); }); });

    setTreeColumns({{"FName", "TAS46001006", 220},
                    {"FQty", "TAS46001013", 90, Qt::AlignRight, ",0"},
                    {"FTotal", "TAS46001007", 90, Qt::AlignRight, ",0.00"},
                    {"FAvg", "TAS46001014", 90, Qt::AlignRight, ",0.00"},
                    {"FPercent", "TAS46001008", 90, Qt::AlignRight, "0.00%"}});
    dxDBTreeList1->setFooterVisible(true);
    dxDBTreeList1->setSummaryText(QStringLiteral("FTotal"), [this] { return sumText(FTotalDays); });
    dxDBTreeList1->setSummaryText(QStringLiteral("FQty"), [this] { return ck::analysis::countText(FTotalTasks); });
    dxDBTreeList1->setSummaryText(QStringLiteral("FAvg"),
                                  [this] { return sumText(FTotalDays / (FTotalTasks == 0 ? 1 : FTotalTasks)); });
    dxDBTreeList1->setSummaryText(QStringLiteral("FPercent"),
                                  [this] { return ck::formatFloat(QStringLiteral(",0.00%"), FTotalPercent); });
    runAction([this] {
        SetInterface();
        ck::setServerMonth(edtFromDate, edtToDate, db());
        sbSearchClick();
    });
}

TTas460_01Form::~TTas460_01Form() = default;

void TTas460_01Form::SetInterface()
{
    TBas200_12Form::SetInterface();
    setWindowTitle(text(QStringLiteral("TAS46001001")));
    lblDate->setText(text(QStringLiteral("TAS46001002")));
    lblType->setText(text(QStringLiteral("TAS46001003")));
    sbSearch->setText(text(QStringLiteral("TAS46001004")));
    const int current = std::max(0, cbType->currentIndex());
    cbType->clear();
    for (const char *id : {"TAS46001009", "TAS46001010", "TAS46001011", "TAS46001015", "TAS46001016"})
        cbType->addItem(text(QString::fromLatin1(id)));
    cbType->setCurrentIndex(current);
}

void TTas460_01Form::RefreshEvent()
{
    TBas200_12Form::RefreshEvent();
    sbSearchClick();
}

void TTas460_01Form::sbSearchClick()
{
    const auto wait = ck::beginRangeSearch(edtFromDate, edtToDate);
    if (!wait)
        return;
    m_from = edtFromDate->date();
    m_to = edtToDate->date();
    m_grouping = ResourceGrouping(std::clamp(cbType->currentIndex(), 0, 4));
    const ResourceResult result =
        resourceUse(db(), m_grouping, m_from, m_to, CountSettings::fromSession(db(), QVariant()));
    ADODataSet1.disableControls();
    ADODataSet1.close();
    ADODataSet1.clearFields();
    ADODataSet1.addField(QStringLiteral("FNo"), ck::FieldType::Integer);
    ADODataSet1.addField(QStringLiteral("FName"), ck::FieldType::String, 50, text(QStringLiteral("TAS46001006")));
    ADODataSet1.addField(QStringLiteral("FParent"), ck::FieldType::Integer);
    ADODataSet1.addField(QStringLiteral("FTotal"), ck::FieldType::Float, 0, text(QStringLiteral("TAS46001007")));
    ADODataSet1.addField(QStringLiteral("FQty"), ck::FieldType::Float, 0, text(QStringLiteral("TAS46001013")));
    ADODataSet1.addField(QStringLiteral("FAvg"), ck::FieldType::Float, 0, text(QStringLiteral("TAS46001014")));
    ADODataSet1.addField(QStringLiteral("FPercent"), ck::FieldType::Float, 0, text(QStringLiteral("TAS46001008")));
    ADODataSet1.setFieldVisible(QStringLiteral("FNo"), false);
    ADODataSet1.setFieldVisible(QStringLiteral("FParent"), false);
    ADODataSet1.createDataSet();
    m_projectKeys.clear();
    for (const ResourceRow &r : result.rows) {
        ADODataSet1.appendRecord({r.id, r.name, r.parent, r.total, r.quantity, r.average, r.percent});
        if (!r.key.isEmpty())
            m_projectKeys.insert(r.id, r.key);
    }
    FTotalDays = result.totalDays;
    FTotalTasks = result.totalTasks;
    FTotalPercent = FTotalDays == 0 ? 0 : 100;
    ADODataSet1.first();
    ADODataSet1.enableControls();
    dxDBTreeList1->expandAll();
    takeRecordCount();

    // Top categories on the right; sub-categories and flat groups on the left.
    QStringList leftNames, rightNames;
    QList<double> left, right;
    for (const ResourceRow &r : result.rows) {
        const bool top = m_grouping == ResourceGrouping::TaskClass && r.parent == 0;
        (top ? rightNames : leftNames) << r.name;
        (top ? right : left) << double(qRound64(r.total));
    }
    DBChart1->showBars(leftNames, {{text(QStringLiteral("TAS46001007")), Qt::red, left}});
    DBChart2->showBars(rightNames, {{text(QStringLiteral("TAS46001007")), Qt::red, right}});
}

void TTas460_01Form::ActOpenExecute()
{
    if (!ADODataSet1.isActive() || ADODataSet1.isEmpty() || ADODataSet1.row() < 0)
        return;
    DrillDown list(QStringLiteral("TTas510_01Form"));
    list.setRange(m_from, m_to, ck::session().AByFinish);
    const QVariant id = ADODataSet1.value(QStringLiteral("FNo"));
    if (m_grouping == ResourceGrouping::TaskClass)
        list.select(QStringLiteral("T510_004"), id);
    list.search();
    // The finished tasks the analysis counted, in every grouping.
    list.filter(QStringLiteral("T510_003"), ck::MatchCodeEqual, finishedStatesFilter());
    switch (m_grouping) {
    case ResourceGrouping::TaskClass:
        break;
    case ResourceGrouping::Project:
        list.filter(QStringLiteral("T510_008"), ck::MatchCodeEqual, QStringLiteral("2"));
        list.filter(QStringLiteral("T510_009"), ck::MatchNameEqual, m_projectKeys.value(id.toLongLong()));
        break;
    case ResourceGrouping::Customer:
        list.filter(QStringLiteral("O150_001"), ck::MatchCodeEqual, id.toString());
        break;
    case ResourceGrouping::ItemClass:
        list.filter(QStringLiteral("I120_003"), ck::MatchNameEqual, ADODataSet1.value(QStringLiteral("FName")).toString());
        break;
    case ResourceGrouping::Item:
        list.filter(QStringLiteral("T510_017"), ck::MatchCodeEqual, id.toString());
        break;
    }
    list.show();
}

void TTas460_01Form::ActPrintExecute()
{
    ck::printAnalysisForm(*this, ADODataSet1, {{DBChart1, QStringLiteral("TAS460A"), QStringLiteral("Picture2")},
                                               {DBChart2, QStringLiteral("TAS460B"), QStringLiteral("Picture3")}});
}

void TTas460_01Form::ReportGetValue(const QString &name, QVariant &value)
{
    TBas200_12Form::ReportGetValue(name, value);
    if (ck::selectionVariable({lblDate, edtFromDate, edtToDate, lblType, cbType}, name, value))
        return;
    if (name == QLatin1String("FSum"))
        value = text(QStringLiteral("TAS46001012"));
    else if (name == QLatin1String("FSum1"))
        value = sumText(FTotalDays);
    else if (name == QLatin1String("FSum2"))
        value = ck::analysis::countText(FTotalTasks);
    else if (name == QLatin1String("FSum3"))
        value = sumText(FTotalPercent);
    else
        ck::columnCaptionVariable(ADODataSet1, name, value);
}
