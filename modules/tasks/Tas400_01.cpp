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

#include <optional>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QTreeView>
#include <QtWidgets/QVBoxLayout>

VE_REGISTER_FORM(TTas400_01Form);

namespace tas {


void fillCategoryBox(QComboBox *box)
{
    const QVariant current = comboId(box);
    fillCombo(box, QStringLiteral("select T100_001,T100_002 from TAS100 order by T100_003,T100_001"),
              Commfun::GetDBString(QStringLiteral("TAS40001015"), 1));
    if (current.isValid())
        selectComboId(box, current);
    if (box->currentIndex() < 0)
        box->setCurrentIndex(0);
}




void openCountedTasks(const QDate &from, const QDate &to, Grouping grouping, qint64 id, const QString &name,
                      const QVariant &category)
{
    DrillDown list(QStringLiteral("TTas510_01Form"));
    list.setRange(from, to, ck::session().AByTotal);
    if (grouping == Grouping::TaskClass) {
        // The row holds its own tasks and those of every category below it,
        // which is what the list selects for a category.
        list.select(QStringLiteral("T510_004"), id);
        list.search();
    } else {
        // The analysis's category choice narrows the counts; the list
        // narrows the same way.
        if (category.isValid())
            list.select(QStringLiteral("T510_004"), category);
        list.search();
        if (grouping == Grouping::ItemClass)
            list.filter(QStringLiteral("I120_003"), ck::MatchNameEqual, name);
        else // by id, so two customers of one name stay apart
            list.filter(QStringLiteral("O150_001"), ck::MatchCodeEqual, QString::number(id));
    }
    list.show();
}

} // namespace tas

using namespace tas;

using ck::analysis::countText;
using ck::analysis::percentText;

TTas400_01Form::TTas400_01Form(QWidget *parent) : TBas200_12Form(QStringLiteral("TAS400"), parent)
{
    setObjectName(QStringLiteral("Tas400_01Form"));
    lblDate = new QLabel(Panel1);
    edtFromDate = makeDate(Panel1, "edtFromDate");
    edtToDate = makeDate(Panel1, "edtToDate");
    lblDate->setBuddy(edtFromDate);
    lblClass = new QLabel(Panel1);
    cbClass = makeCombo(Panel1, "cbClass");
    lblClass->setBuddy(cbClass);
    lblType = new QLabel(Panel1);
    cbType = makeCombo(Panel1, "cbType");
    lblType->setBuddy(cbType);
    sbSearch = new QPushButton(Panel1);
    sbSearch->setObjectName(QStringLiteral("sbSearch"));
    for (QWidget *w : std::initializer_list<QWidget *>{lblDate, edtFromDate, edtToDate, lblClass, cbClass, lblType,
                                                        cbType, sbSearch})
        Panel1Layout->addWidget(w);
    Panel1Layout->addStretch(1);

    DBChart1 = ck::makeChart(this, "DBChart1", true);
    DBChart2 = ck::makeChart(this, "DBChart2", true);
    ck::addChartPanel(this, {{DBChart1, 1}, {DBChart2, 2}});

    ActOpen = ck::addOpenAction(this, dxDBTreeList1->view(), QStringLiteral("TAS40001017"), [this] { ActOpenExecute(); });
    disconnect(ActPrint, &QAction::triggered, this, &TBas200_GridForm::ActPrintExecute);
    connect(ActPrint, &QAction::triggered, this, &TTas400_01Form::ActPrintExecute);

    setTreeColumns({{"FName", "TAS40001005", 220},
                    {"FTotal", "TAS40001006", 90, Qt::AlignRight, "0"},
                    {"FFinish", "TAS40001007", 90, Qt::AlignRight, "0"},
                    {"FPercent", "TAS40001008", 90, Qt::AlignRight, "0.00%"}});
    dxDBTreeList1->setFooterVisible(true);
    dxDBTreeList1->setSummaryText(QStringLiteral("FTotal"), [this] { return countText(FTotalSum); });
    dxDBTreeList1->setSummaryText(QStringLiteral("FFinish"), [this] { return countText(FFinishSum); });
    dxDBTreeList1->setSummaryText(QStringLiteral("FPercent"), [this] { return percentText(FFinishSum, FTotalSum); });

    connect(sbSearch, &QPushButton::clicked, this, [this] { runAction([this] { sbSearchClick(); }); });

    runAction([this] {
        SetInterface();
        ck::setServerMonth(edtFromDate, edtToDate, db());
        sbSearchClick();
    });
}

TTas400_01Form::~TTas400_01Form() = default;

void TTas400_01Form::SetInterface()
{
    TBas200_12Form::SetInterface();
    const auto text = [](const char *id) { return Commfun::GetDBString(QString::fromLatin1(id), 1); };
    setWindowTitle(text("TAS40001001"));
    lblDate->setText(text("TAS40001002"));
    lblType->setText(text("TAS40001003"));
    sbSearch->setText(text("TAS40001004"));
    lblClass->setText(fixed::categoryLabel());
    ActOpen->setText(text("TAS40001017"));
    DBChart1->setTitle(text("TAS40001013"));
    DBChart2->setTitle(text("TAS40001014"));
    ck::fillGroupingBox(cbType, QStringLiteral("TAS40001"), 9);
    fillCategoryBox(cbClass);
}

void TTas400_01Form::RefreshEvent()
{
    TBas200_12Form::RefreshEvent();
    sbSearchClick();
}

void TTas400_01Form::sbSearchClick()
{
    const auto wait = ck::beginRangeSearch(edtFromDate, edtToDate);
    if (!wait)
        return;
    m_from = edtFromDate->date();
    m_to = edtToDate->date();
    m_grouping = Grouping(std::clamp(cbType->currentIndex(), 0, 2));
    m_category = comboId(cbClass);
    const TaskCountResult result =
        countTasks(db(), m_grouping, m_from, m_to, CountSettings::fromSession(db(), m_category));

    m_filling = true;
    ADODataSet1.disableControls();
    ADODataSet1.close();
    ADODataSet1.clearFields();
    ADODataSet1.addField(QStringLiteral("FNo"), ck::FieldType::Integer);
    ADODataSet1.addField(QStringLiteral("FName"), ck::FieldType::String, 50);
    ADODataSet1.addField(QStringLiteral("FParent"), ck::FieldType::Integer);
    ADODataSet1.addField(QStringLiteral("FTotal"), ck::FieldType::Integer);
    ADODataSet1.addField(QStringLiteral("FFinish"), ck::FieldType::Integer);
    ADODataSet1.addField(QStringLiteral("FPercent"), ck::FieldType::Float);
    ADODataSet1.createDataSet();
    for (const TaskCountRow &r : result.rows)
        ADODataSet1.appendRecord({r.id, r.name, r.parent, r.total, r.finished, r.percent});
    const QStringList labelled{"FName", "FTotal", "FFinish", "FPercent"};
    for (int i = 0; i < labelled.size(); ++i)
        ADODataSet1.setDisplayLabel(labelled.at(i), Commfun::GetDBString(QStringLiteral("TAS4000100%1").arg(5 + i), 1));
    ADODataSet1.setDisplayFormat(QStringLiteral("FPercent"), QStringLiteral("0.00%"));
    FTotalSum = result.grandTotal;
    FFinishSum = result.grandFinished;
    ADODataSet1.first();
    ADODataSet1.enableControls();
    dxDBTreeList1->expandAll();
    takeRecordCount();
    rebuildTotalChart();
    m_filling = false;
    ADODataSet1AfterScroll();
}

void TTas400_01Form::rebuildTotalChart()
{
    ADODataSet2.close();
    ADODataSet2.clearFields();
    ADODataSet2.addField(QStringLiteral("FName"), ck::FieldType::String, 50);
    ADODataSet2.addField(QStringLiteral("FTotal"), ck::FieldType::Integer);
    ADODataSet2.addField(QStringLiteral("FFinish"), ck::FieldType::Integer);
    ADODataSet2.createDataSet();
    const QString title = Commfun::GetDBString(QStringLiteral("TAS40001013"), 1);
    ADODataSet2.appendRecord({title, qint64(FTotalSum), qint64(FFinishSum)});
    DBChart1->showBars({title},
                       {{Commfun::GetDBString(QStringLiteral("TAS40001006"), 1), Qt::red, {FTotalSum}},
                        {Commfun::GetDBString(QStringLiteral("TAS40001007"), 1), Qt::green, {FFinishSum}}});
}

void TTas400_01Form::ADODataSet1AfterScroll()
{
    TBas200_12Form::ADODataSet1AfterScroll();
    if (m_filling || !ADODataSet1.isActive() || ADODataSet1.isEmpty() || ADODataSet1.row() < 0)
        return;
    m_filling = true;
    const QVariant parent = ADODataSet1.value(QStringLiteral("FParent"));
    const QVariant self = ADODataSet1.value(QStringLiteral("FNo"));
    ADODataSet3.close();
    ADODataSet3.clearFields();
    ADODataSet3.addField(QStringLiteral("FName"), ck::FieldType::String, 50);
    ADODataSet3.addField(QStringLiteral("FTotal"), ck::FieldType::Integer);
    ADODataSet3.addField(QStringLiteral("FFinish"), ck::FieldType::Integer);
    ADODataSet3.createDataSet();
    QStringList names;
    QList<double> totals, finished;
    // A flat grouping makes each row its own parent: the current row alone.
    const bool flat = parent == self;
    for (int r = 0; r < ADODataSet1.recordCount(); ++r) {
        const bool sibling = flat ? ADODataSet1.value(r, QStringLiteral("FNo")) == self
                                  : ADODataSet1.value(r, QStringLiteral("FParent")).toLongLong() == parent.toLongLong();
        if (!sibling)
            continue;
        const QVariantList v{ADODataSet1.value(r, QStringLiteral("FName")), ADODataSet1.value(r, QStringLiteral("FTotal")),
                             ADODataSet1.value(r, QStringLiteral("FFinish"))};
        ADODataSet3.appendRecord(v);
        names << v.at(0).toString();
        totals << v.at(1).toDouble();
        finished << v.at(2).toDouble();
    }
    DBChart2->showBars(names, {{fixed::tasksSeries(), Qt::red, totals}, {fixed::finishedSeries(), Qt::green, finished}});
    m_filling = false;
}

void TTas400_01Form::ActOpenExecute()
{
    if (!ADODataSet1.isActive() || ADODataSet1.isEmpty() || ADODataSet1.row() < 0)
        return;
    openCountedTasks(m_from, m_to, m_grouping, ADODataSet1.value(QStringLiteral("FNo")).toLongLong(),
                     ADODataSet1.value(QStringLiteral("FName")).toString(), m_category);
}

void TTas400_01Form::dxDBTreeList1DblClick()
{
    runAction([this] { ActOpenExecute(); });
}

void TTas400_01Form::ActPrintExecute()
{
    m_filling = true;
    struct Reset
    {
        bool &flag;
        ~Reset() { flag = false; }
    } reset{m_filling};
    ck::printAnalysisForm(*this, ADODataSet1, {{DBChart1, QStringLiteral("TAS400A"), QStringLiteral("Picture2")},
                                               {DBChart2, QStringLiteral("TAS400B"), QStringLiteral("Picture3")}});
}

void TTas400_01Form::ReportGetValue(const QString &name, QVariant &value)
{
    TBas200_12Form::ReportGetValue(name, value);
    if (ck::selectionVariable({lblDate, edtFromDate, edtToDate, lblType, cbType}, name, value))
        return;
    if (name == QLatin1String("FName") || name == QLatin1String("FTotal") || name == QLatin1String("FFinish") ||
             name == QLatin1String("FPercent"))
        value = ADODataSet1.hasField(name) ? ADODataSet1.field(name).displayLabel : value;
    else if (name == QLatin1String("FSum"))
        value = Commfun::GetDBString(QStringLiteral("TAS40001012"), 1);
    // The grand totals: a tree's column sum would count each task once per level.
    else if (name == QLatin1String("FSum1"))
        value = countText(FTotalSum);
    else if (name == QLatin1String("FSum2"))
        value = countText(FFinishSum);
    else if (name == QLatin1String("FSum3"))
        value = percentText(FFinishSum, FTotalSum);
}
