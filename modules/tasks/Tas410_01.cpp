#include "Tas410_01.h"

#include "AnalysisForms.h"
#include "Tas400_01.h"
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

#include <QtCore/QRegularExpression>
#include <QtGui/QAction>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QTreeView>
#include <QtWidgets/QVBoxLayout>

VE_REGISTER_FORM(TTas410_01Form);

using namespace tas;

namespace {

// "FTotal3" -> ("FTotal", 3); "FTotal" -> ("FTotal", 13).
std::pair<QString, int> splitMonthField(const QString &name)
{
    static const QRegularExpression re(QStringLiteral("^(FTotal|FFinish|FPercent)(\\d{0,2})$"),
                                       QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = re.match(name);
    if (!m.hasMatch())
        return {QString(), 0};
    const int month = m.captured(2).isEmpty() ? 13 : m.captured(2).toInt();
    return {m.captured(1), month >= 1 && month <= 13 ? month : 0};
}

QString monthField(const QString &prefix, int month)
{
    return month == 13 ? prefix : prefix + QString::number(month);
}

} // namespace

TTas410_01Form::TTas410_01Form(QWidget *parent) : TBas200_12Form(QStringLiteral("TAS410"), parent)
{
    setObjectName(QStringLiteral("Tas410_01Form"));
    lblYear = new QLabel(Panel1);
    cbYear = makeCombo(Panel1, "cbYear");
    lblYear->setBuddy(cbYear);
    lblClass = new QLabel(Panel1);
    cbClass = makeCombo(Panel1, "cbClass");
    lblClass->setBuddy(cbClass);
    lblType = new QLabel(Panel1);
    cbType = makeCombo(Panel1, "cbType");
    lblType->setBuddy(cbType);
    sbSearch = new QPushButton(Panel1);
    sbSearch->setObjectName(QStringLiteral("sbSearch"));
    for (QWidget *w : std::initializer_list<QWidget *>{lblYear, cbYear, lblClass, cbClass, lblType, cbType, sbSearch})
        Panel1Layout->addWidget(w);
    Panel1Layout->addStretch(1);

    DBChart1 = ck::makeChart(this, "DBChart1", true);
    ck::addChartPanel(this, {{DBChart1, 1}});

    ActOpen = ck::addOpenAction(this, dxDBTreeList1->view(), QStringLiteral("TAS41001027"), [this] { ActOpenExecute(); });
    disconnect(ActPrint, &QAction::triggered, this, &TBas200_GridForm::ActPrintExecute);
    connect(ActPrint, &QAction::triggered, this, &TTas410_01Form::ActPrintExecute);
    connect(sbSearch, &QPushButton::clicked, this, [this] { runAction([this] { sbSearchClick(); }); });

    defineColumns();
    dxDBTreeList1->setFooterVisible(true);
    for (int m = 1; m <= 13; ++m) {
        dxDBTreeList1->setSummaryText(monthField(QStringLiteral("FTotal"), m), [this, m] { return ck::analysis::countText(FMonthTotal[m]); });
        dxDBTreeList1->setSummaryText(monthField(QStringLiteral("FFinish"), m), [this, m] { return ck::analysis::countText(FMonthFinish[m]); });
        dxDBTreeList1->setSummaryText(monthField(QStringLiteral("FPercent"), m),
                                      [this, m] { return ck::analysis::percentText(FMonthFinish[m], FMonthTotal[m]); });
    }
    runAction([this] {
        SetInterface();
        sbSearchClick();
    });
}

TTas410_01Form::~TTas410_01Form() = default;

QString TTas410_01Form::bandCaption(int month) const
{
    return text(bandTextId(month));
}

QString TTas410_01Form::bandTextId(int month)
{
    return QStringLiteral("TAS410010%1").arg(month == 13 ? 24 : 11 + month);
}

void TTas410_01Form::defineColumns()
{
    ADODataSet1.close();
    ADODataSet1.clearFields();
    ADODataSet1.addField(QStringLiteral("FNo"), ck::FieldType::Integer);
    ADODataSet1.addField(QStringLiteral("FName"), ck::FieldType::String, 50, text(QStringLiteral("TAS41001005")));
    ADODataSet1.addField(QStringLiteral("FParent"), ck::FieldType::Integer);
    QList<ck::GridColumn> columns{{"FName", QString(), 208}};
    for (int m = 1; m <= 13; ++m) {
        ADODataSet1.addField(monthField(QStringLiteral("FTotal"), m), ck::FieldType::Integer, 0,
                             text(QStringLiteral("TAS41001006")));
        ADODataSet1.addField(monthField(QStringLiteral("FFinish"), m), ck::FieldType::Integer, 0,
                             text(QStringLiteral("TAS41001007")));
        ADODataSet1.addField(monthField(QStringLiteral("FPercent"), m), ck::FieldType::Float, 0,
                             text(QStringLiteral("TAS41001008")));
        columns << ck::GridColumn(monthField(QStringLiteral("FTotal"), m), QString(), 70, Qt::AlignRight, "0")
                << ck::GridColumn(monthField(QStringLiteral("FFinish"), m), QString(), 70, Qt::AlignRight, "0")
                << ck::GridColumn(monthField(QStringLiteral("FPercent"), m), QString(), 80, Qt::AlignRight, "0.00%");
    }
    ADODataSet1.createDataSet();
    setTreeColumns(columns);
}

void TTas410_01Form::SetInterface()
{
    TBas200_12Form::SetInterface();
    setWindowTitle(text(QStringLiteral("TAS41001001")));
    lblYear->setText(text(QStringLiteral("TAS41001002")));
    lblType->setText(text(QStringLiteral("TAS41001003")));
    sbSearch->setText(text(QStringLiteral("TAS41001004")));
    lblClass->setText(fixed::categoryLabel());
    ActOpen->setText(text(QStringLiteral("TAS41001027")));
    DBChart1->setTitle(text(QStringLiteral("TAS41001026")));
    // The name fixed at the left, a band per month with its three columns,
    // the year's band at the end.
    QList<ck::GridBand> bands{{QString(), {QStringLiteral("FName")}, true}};
    for (int m = 1; m <= 13; ++m)
        bands.append({bandTextId(m),
                      {monthField(QStringLiteral("FTotal"), m), monthField(QStringLiteral("FFinish"), m),
                       monthField(QStringLiteral("FPercent"), m)}});
    ck::setAnalysisBands(*this, bands);
    ck::fillGroupingBox(cbType, QStringLiteral("TAS41001"), 9);
    fillCategoryBox(cbClass);
    const int current = Commfun::GetServerDate(db()).date().year();
    ck::fillYearBox(cbYear, taskYears(db(), ck::session().AByTotal, current), current);
}

void TTas410_01Form::RefreshEvent()
{
    TBas200_12Form::RefreshEvent();
    sbSearchClick();
}

void TTas410_01Form::sbSearchClick()
{
    ck::WaitCursor wait;
    if (ck::filterDialog().isBound())
        ck::filterDialog().ClearFilter();
    m_year = cbYear->currentText().toInt();
    m_grouping = Grouping(std::clamp(cbType->currentIndex(), 0, 2));
    m_category = comboId(cbClass);
    const CountSettings settings = CountSettings::fromSession(db(), m_category);
    const MonthlyCountResult result = monthlyTaskCounts(db(), m_grouping, m_year, settings);

    ADODataSet1.disableControls();
    defineColumns();
    for (const MonthlyCountRow &r : result.rows) {
        QVariantList values{r.id, r.name, r.parent};
        for (int m = 1; m <= 13; ++m)
            values << qint64(r.total[m]) << qint64(r.finished[m]) << r.percent(m);
        ADODataSet1.appendRecord(values);
    }
    FMonthTotal = result.monthTotal;
    FMonthFinish = result.monthFinished;
    ADODataSet1.first();
    ADODataSet1.enableControls();
    dxDBTreeList1->expandAll();
    takeRecordCount();

    const MonthlyChart chart = monthlyChart(db(), m_year, settings);
    QList<double> totals, finished;
    for (int m = 1; m <= 12; ++m) {
        totals << chart.total[m];
        finished << chart.finished[m];
    }
    DBChart1->showLines(ck::monthLabels(), {{text(QStringLiteral("TAS41001006")), Qt::red, totals},
                                            {text(QStringLiteral("TAS41001007")), Qt::green, finished}});
}

void TTas410_01Form::ActOpenExecute()
{
    if (!ADODataSet1.isActive() || ADODataSet1.isEmpty() || ADODataSet1.row() < 0 || m_year <= 0)
        return;
    openCountedTasks(QDate(m_year, 1, 1), QDate(m_year, 12, 31), m_grouping,
                     ADODataSet1.value(QStringLiteral("FNo")).toLongLong(),
                     ADODataSet1.value(QStringLiteral("FName")).toString(), m_category);
}

void TTas410_01Form::ActPrintExecute()
{
    ck::printAnalysisForm(*this, ADODataSet1, {{DBChart1, QStringLiteral("TAS410"), QStringLiteral("Picture2")}});
}

void TTas410_01Form::ReportGetValue(const QString &name, QVariant &value)
{
    TBas200_12Form::ReportGetValue(name, value);
    if (name == QLatin1String("AYear"))
        value = lblYear->text();
    else if (name == QLatin1String("AYearValue"))
        value = cbYear->currentText();
    else if (name == QLatin1String("AType"))
        value = lblType->text();
    else if (name == QLatin1String("ATypeValue"))
        value = cbType->currentText();
    else if (name == QLatin1String("FName"))
        value = text(QStringLiteral("TAS41001005"));
    else if (name == QLatin1String("FSum"))
        value = text(QStringLiteral("TAS41001029"));
    else if (name == QLatin1String("FMonth"))
        value = bandCaption(13);
    else if (name.startsWith(QLatin1String("FMonth"))) {
        const int m = name.mid(6).toInt();
        if (m >= 1 && m <= 12)
            value = bandCaption(m);
    } else if (name.startsWith(QLatin1String("FSum"))) {
        // FSum<m>A total, B finished, C share; m 13 the year.
        const QString rest = name.mid(4);
        const int m = rest.left(rest.size() - 1).toInt();
        if (m < 1 || m > 13 || rest.size() < 2)
            return;
        const QChar kind = rest.back().toUpper();
        if (kind == QLatin1Char('A'))
            value = ck::analysis::countText(FMonthTotal[m]);
        else if (kind == QLatin1Char('B'))
            value = ck::analysis::countText(FMonthFinish[m]);
        else if (kind == QLatin1Char('C'))
            value = ck::analysis::percentText(FMonthFinish[m], FMonthTotal[m]);
    } else {
        const auto [prefix, month] = splitMonthField(name);
        if (month > 0)
            value = text(prefix == QLatin1String("FTotal")    ? QStringLiteral("TAS41001006")
                         : prefix == QLatin1String("FFinish") ? QStringLiteral("TAS41001007")
                                                              : QStringLiteral("TAS41001008"));
    }
}
