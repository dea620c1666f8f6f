#include "AnalysisForms.h"

#include "Tas400_01.h"
#include "TaskForms.h"

#include "corekit/analysis/AnalysisPrint.h"
#include "corekit/base/TextStore.h"
#include "corekit/core/AppStatus.h"
#include "corekit/core/Format.h"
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

namespace tas {

namespace {

QString totalField(int month)
{
    return month == 13 ? QStringLiteral("FTotal") : QStringLiteral("FTotal") + QString::number(month);
}

} // namespace





QList<ck::GridBand> monthTotalBands(const QStringList &left, const QString &monthsId, const QString &yearId)
{
    QStringList months;
    for (int m = 1; m <= 12; ++m)
        months << totalField(m);
    return {{QString(), left, true}, {monthsId, months}, {yearId, {totalField(13)}}};
}

// --- months grid ---------------------------------------------------------------------------

MonthGridAnalysis::MonthGridAnalysis(const QString &programCode, Source source, QWidget *parent)
    : ck::TBas200_11Form(programCode, parent), m_code(programCode), m_source(std::move(source))
{
    lblYear = new QLabel(Panel1);
    cbYear = makeCombo(Panel1, "cbYear");
    lblYear->setBuddy(cbYear);
    lblType = new QLabel(Panel1);
    cbType = makeCombo(Panel1, "cbType");
    lblType->setBuddy(cbType);
    sbSearch = new QPushButton(Panel1);
    sbSearch->setObjectName(QStringLiteral("sbSearch"));
    for (QWidget *w : std::initializer_list<QWidget *>{lblYear, cbYear, lblType, cbType, sbSearch})
        Panel1Layout->addWidget(w);
    Panel1Layout->addStretch(1);

    DBChart1 = ck::makeChart(this, "DBChart1", true);
    ck::addChartPanel(this, {{DBChart1, 1}});

    ActOpen = ck::addOpenAction(this, dxDBGrid1->view(), textId(24), [this] { ActOpenExecute(); });
    disconnect(ActPrint, &QAction::triggered, this, &TBas200_GridForm::ActPrintExecute);
    connect(ActPrint, &QAction::triggered, this, &MonthGridAnalysis::ActPrintExecute);
    connect(sbSearch, &QPushButton::clicked, this, [this] { runAction([this] { sbSearchClick(); }); });

    QList<ck::GridColumn> columns{{"FCode", textId(5), 120}, {"FName", textId(6), 200}};
    for (int m = 1; m <= 13; ++m)
        columns << ck::GridColumn(totalField(m), textId(6 + m), m == 13 ? 70 : 50, Qt::AlignRight, "0");
    dxDBGrid1->setColumns(columns);
    dxDBGrid1->setFooterVisible(true);
    for (int m = 1; m <= 13; ++m)
        dxDBGrid1->setSummary(totalField(m), ck::SummaryKind::Sum, QStringLiteral("0"));

    runAction([this] {
        SetInterface();
        sbSearchClick();
    });
}

MonthGridAnalysis::~MonthGridAnalysis() = default;

QString MonthGridAnalysis::textId(int n) const
{
    return m_code + QStringLiteral("01") + QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0'));
}

void MonthGridAnalysis::SetInterface()
{
    TBas200_11Form::SetInterface();
    setWindowTitle(text(textId(1)));
    lblYear->setText(text(textId(2)));
    lblType->setText(text(textId(3)));
    sbSearch->setText(text(textId(4)));
    ActOpen->setText(text(textId(24)));
    // The code and name stay at the left while the months scroll.
    dxDBGrid1->setBands(monthTotalBands({QStringLiteral("FCode"), QStringLiteral("FName")}, textId(27), textId(28)));
    ck::fillGroupingBox(cbType, m_code + QStringLiteral("01"), 20);
    const int current = Commfun::GetServerDate(db()).date().year();
    ck::fillYearBox(cbYear, m_source.years(db(), current), current);
}

void MonthGridAnalysis::RefreshEvent()
{
    TBas200_11Form::RefreshEvent();
    sbSearchClick();
}

void MonthGridAnalysis::sbSearchClick()
{
    ck::WaitCursor wait;
    if (ck::filterDialog().isBound())
        ck::filterDialog().ClearFilter();
    m_year = cbYear->currentText().toInt();
    m_grouping = std::clamp(cbType->currentIndex(), 0, 2);
    const QList<ProjectMonthRow> rows = m_source.rows(db(), m_grouping, m_year);

    ADODataSet1.disableControls();
    ADODataSet1.close();
    ADODataSet1.clearFields();
    ADODataSet1.addField(QStringLiteral("FCode"), ck::FieldType::String, 30, text(textId(5)));
    ADODataSet1.addField(QStringLiteral("FName"), ck::FieldType::String, 50, text(textId(6)));
    for (int m = 1; m <= 13; ++m)
        ADODataSet1.addField(totalField(m), ck::FieldType::Integer, 0, text(textId(6 + m)));
    ADODataSet1.createDataSet();
    // The grid's columns came back with the new fields: band and freeze them again.
    dxDBGrid1->setBands(dxDBGrid1->bands());
    for (const ProjectMonthRow &r : rows) {
        QVariantList values{r.code, r.name};
        for (int m = 1; m <= 13; ++m)
            values << r.months[m];
        ADODataSet1.appendRecord(values);
    }
    ADODataSet1.first();
    ADODataSet1.enableControls();
    takeRecordCount();

    QStringList labels;
    QList<double> counts;
    const QStringList months = ck::monthLabels();
    for (const auto &[month, count] : m_source.chart(db(), m_year)) {
        labels << months.value(month - 1, QString::number(month));
        counts << count;
    }
    // The series keep the installation captions users know from the chart.
    DBChart1->showLines(labels, {{fixed::installedSeries(), Qt::red, counts}},
                        m_source.valueMarks ? ck::ChartMarks::Value : ck::ChartMarks::None, fixed::averageSeries(),
                        Qt::green);
}

void MonthGridAnalysis::dxDBGrid1DblClick()
{
    TBas200_11Form::dxDBGrid1DblClick();
    runAction([this] { ActOpenExecute(); });
}

void MonthGridAnalysis::ActPrintExecute()
{
    ck::printAnalysisForm(*this, ADODataSet1, {{DBChart1, m_code, QStringLiteral("Picture2")}});
}

void MonthGridAnalysis::ReportGetValue(const QString &name, QVariant &value)
{
    TBas200_11Form::ReportGetValue(name, value);
    if (name == QLatin1String("AYear"))
        value = lblYear->text();
    else if (name == QLatin1String("AYearValue"))
        value = cbYear->currentText();
    else if (name == QLatin1String("AType"))
        value = lblType->text();
    else if (name == QLatin1String("ATypeValue"))
        value = cbType->currentText();
    else if (name == QLatin1String("FSum"))
        value = text(textId(23));
    else if (ADODataSet1.hasField(name))
        value = ADODataSet1.field(name).displayLabel;
}

// --- completion times ---------------------------------------------------------------------

namespace {

QString bucketField(int bucket)
{
    return bucket == 7 ? QStringLiteral("FTotal") : QStringLiteral("FTotal") + QString::number(bucket);
}

} // namespace

CompletionAnalysis::CompletionAnalysis(const QString &programCode, CompletionSource source, QWidget *parent)
    : ck::TBas200_12Form(programCode, parent), m_code(programCode), m_source(source)
{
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

    ActOpen = ck::addOpenAction(this, dxDBTreeList1->view(), QStringLiteral("TAS43001021"), [this] { ActOpenExecute(); });
    disconnect(ActPrint, &QAction::triggered, this, &TBas200_GridForm::ActPrintExecute);
    connect(ActPrint, &QAction::triggered, this, &CompletionAnalysis::ActPrintExecute);
    connect(sbSearch, &QPushButton::clicked, this, [this] { runAction([this] { sbSearchClick(); }); });

    dxDBTreeList1->setFooterVisible(true);
    for (int b = 1; b <= 7; ++b)
        dxDBTreeList1->setSummaryText(bucketField(b),
                                      [this, b] { return ck::formatFloat(QStringLiteral(",0"), FTotals[b - 1]); });

    runAction([this] {
        SetInterface();
        ck::setServerMonth(edtFromDate, edtToDate, db());
        sbSearchClick();
    });
}

CompletionAnalysis::~CompletionAnalysis() = default;

QString CompletionAnalysis::bucketCaption(int bucket) const
{
    const int unit = std::clamp(cbType->currentIndex(), 0, 2);
    const QString first = text(QStringLiteral("TAS430010%1").arg(6 + bucket, 2, 10, QLatin1Char('0')));
    const QString word = text(QStringLiteral("TAS430010%1").arg(17 + unit));
    // Latin words need a blank between them ("Over 5 days"); Chinese none.
    const bool blank = !first.isEmpty() && !word.isEmpty() && first.back().unicode() < 0x80 && word.front().unicode() < 0x80;
    return blank ? QString(first + QLatin1Char(' ') + word) : QString(first + word);
}

void CompletionAnalysis::SetInterface()
{
    TBas200_12Form::SetInterface();
    setWindowTitle(text(m_code + QStringLiteral("01001")));
    lblDate->setText(text(QStringLiteral("TAS43001002")));
    lblType->setText(text(QStringLiteral("TAS43001003")));
    sbSearch->setText(text(QStringLiteral("TAS43001004")));
    ActOpen->setText(text(QStringLiteral("TAS43001021")));
    ck::fillGroupingBox(cbType, QStringLiteral("TAS43001"), 14);
}

void CompletionAnalysis::RefreshEvent()
{
    TBas200_12Form::RefreshEvent();
    sbSearchClick();
}

void CompletionAnalysis::sbSearchClick()
{
    const auto wait = ck::beginRangeSearch(edtFromDate, edtToDate);
    if (!wait)
        return;
    m_from = edtFromDate->date();
    m_to = edtToDate->date();
    const CompletionResult result = completionTimes(db(), m_from, m_to, DurationUnit(std::clamp(cbType->currentIndex(), 0, 2)),
                                                    CountSettings::fromSession(db(), QVariant()), m_source);
    m_filling = true;
    ADODataSet1.disableControls();
    ADODataSet1.close();
    ADODataSet1.clearFields();
    ADODataSet1.addField(QStringLiteral("FNo"), ck::FieldType::Integer);
    ADODataSet1.addField(QStringLiteral("FName"), ck::FieldType::String, 50, text(QStringLiteral("TAS43001006")));
    ADODataSet1.addField(QStringLiteral("FParent"), ck::FieldType::Integer);
    QList<ck::GridColumn> columns{{"FName", QString(), 220}};
    for (int b = 1; b <= 7; ++b) {
        ADODataSet1.addField(bucketField(b), ck::FieldType::Integer, 0,
                             b == 7 ? text(QStringLiteral("TAS43001013")) : bucketCaption(b));
        columns << ck::GridColumn(bucketField(b), QString(), 80, Qt::AlignRight, "0");
    }
    ADODataSet1.createDataSet();
    setTreeColumns(columns);
    for (const ck::analysis::TreeFigures &r : result.rows) {
        QVariantList values{r.id, r.name, r.parent};
        for (int i = 0; i < 7; ++i)
            values << qint64(r.values.value(i));
        ADODataSet1.appendRecord(values);
    }
    FTotals = result.totals;
    ADODataSet1.first();
    ADODataSet1.enableControls();
    dxDBTreeList1->expandAll();
    takeRecordCount();

    QStringList labels;
    QList<double> values;
    for (int b = 1; b <= 6; ++b) {
        labels << bucketCaption(b);
        values << FTotals[b - 1];
    }
    DBChart1->showBars(labels, {{text(QStringLiteral("TAS43001013")), Qt::red, values}}, ck::ChartMarks::Percent);
    m_filling = false;
    ADODataSet1AfterScroll();
}

void CompletionAnalysis::ADODataSet1AfterScroll()
{
    TBas200_12Form::ADODataSet1AfterScroll();
    if (m_filling || !ADODataSet1.isActive() || ADODataSet1.isEmpty() || ADODataSet1.row() < 0)
        return;
    QStringList labels;
    QList<double> values;
    for (int b = 1; b <= 6; ++b) {
        labels << bucketCaption(b);
        values << ADODataSet1.value(bucketField(b)).toDouble();
    }
    DBChart2->showBars(labels, {{ADODataSet1.value(QStringLiteral("FName")).toString(), Qt::green, values}},
                       ck::ChartMarks::Percent);
}

void CompletionAnalysis::dxDBTreeList1DblClick()
{
    runAction([this] { ActOpenExecute(); });
}

void CompletionAnalysis::ActPrintExecute()
{
    ck::printAnalysisForm(*this, ADODataSet1, {{DBChart1, m_code + QLatin1Char('A'), QStringLiteral("Picture2")},
                                               {DBChart2, m_code + QLatin1Char('B'), QStringLiteral("Picture3")}});
}

void CompletionAnalysis::ReportGetValue(const QString &name, QVariant &value)
{
    TBas200_12Form::ReportGetValue(name, value);
    if (ck::selectionVariable({lblDate, edtFromDate, edtToDate, lblType, cbType}, name, value))
        return;
    if (name == QLatin1String("FSum"))
        value = text(QStringLiteral("TAS43001020"));
    else
        ck::columnCaptionVariable(ADODataSet1, name, value);
}

} // namespace tas
