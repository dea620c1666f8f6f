#include "Tas450_01.h"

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

#include <QtGui/QAction>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeView>
#include <QtWidgets/QVBoxLayout>

VE_REGISTER_FORM(TTas450_01Form);

using namespace tas;

namespace {

QString monthField(int month)
{
    return month == 13 ? QStringLiteral("FTotal") : QStringLiteral("FTotal") + QString::number(month);
}

QString monthTextId(int month)
{
    return QStringLiteral("TAS450010%1").arg(6 + month, 2, 10, QLatin1Char('0'));
}

} // namespace

TTas450_01Form::TTas450_01Form(QWidget *parent) : TBas200_12Form(QStringLiteral("TAS450"), parent)
{
    setObjectName(QStringLiteral("Tas450_01Form"));
    lblYear = new QLabel(Panel1);
    cbYear = makeCombo(Panel1, "cbYear");
    lblYear->setBuddy(cbYear);
    sbSearch = new QPushButton(Panel1);
    sbSearch->setObjectName(QStringLiteral("sbSearch"));
    for (QWidget *w : std::initializer_list<QWidget *>{lblYear, cbYear, sbSearch})
        Panel1Layout->addWidget(w);
    Panel1Layout->addStretch(1);
    DBChart1 = ck::makeChart(this, "DBChart1", true);
    ck::addChartPanel(this, {{DBChart1, 1}});
    ActOpen = ck::addOpenAction(this, dxDBTreeList1->view(), QStringLiteral("TAS45001021"), [this] { ActOpenExecute(); });
    disconnect(ActPrint, &QAction::triggered, this, &TBas200_GridForm::ActPrintExecute);
    connect(ActPrint, &QAction::triggered, this, &TTas450_01Form::ActPrintExecute);
    connect(sbSearch, &QPushButton::clicked, this, [this] { runAction([this] { sbSearchClick(); }); });
    dxDBTreeList1->setFooterVisible(true);
    for (int m = 1; m <= 13; ++m)
        dxDBTreeList1->setSummaryText(monthField(m),
                                      [this, m] { return ck::analysis::countText(FMonthTotal[m]); });
    runAction([this] {
        SetInterface();
        sbSearchClick();
    });
}

TTas450_01Form::~TTas450_01Form() = default;

void TTas450_01Form::SetInterface()
{
    TBas200_12Form::SetInterface();
    setWindowTitle(text(QStringLiteral("TAS45001001")));
    lblYear->setText(text(QStringLiteral("TAS45001002")));
    sbSearch->setText(text(QStringLiteral("TAS45001004")));
    DBChart1->setTitle(QString());
    ck::setAnalysisBands(*this, monthTotalBands({QStringLiteral("FName")}, QStringLiteral("TAS45001024"),
                                            QStringLiteral("TAS45001025")));
    const int current = Commfun::GetServerDate(db()).date().year();
    ck::fillYearBox(cbYear, taskYears(db(), ck::session().AByTotal, current), current);
}

void TTas450_01Form::RefreshEvent()
{
    TBas200_12Form::RefreshEvent();
    sbSearchClick();
}

void TTas450_01Form::sbSearchClick()
{
    ck::WaitCursor wait;
    if (ck::filterDialog().isBound())
        ck::filterDialog().ClearFilter();
    m_year = cbYear->currentText().toInt();
    const ServedCustomersResult result = servedCustomers(db(), m_year, CountSettings::fromSession(db(), QVariant()));
    ADODataSet1.disableControls();
    ADODataSet1.close();
    ADODataSet1.clearFields();
    ADODataSet1.addField(QStringLiteral("FNo"), ck::FieldType::Integer);
    ADODataSet1.addField(QStringLiteral("FName"), ck::FieldType::String, 50, text(QStringLiteral("TAS45001006")));
    ADODataSet1.addField(QStringLiteral("FParent"), ck::FieldType::Integer);
    QList<ck::GridColumn> columns{{"FName", QString(), 208}};
    for (int m = 1; m <= 13; ++m) {
        ADODataSet1.addField(monthField(m), ck::FieldType::Integer, 0, text(monthTextId(m)));
        columns << ck::GridColumn(monthField(m), QString(), m == 13 ? 70 : 50, Qt::AlignRight, "0");
    }
    ADODataSet1.createDataSet();
    setTreeColumns(columns);
    for (const ck::analysis::TreeFigures &r : result.rows) {
        QVariantList values{r.id, r.name, r.parent};
        for (int i = 0; i < 13; ++i)
            values << qint64(r.values.value(i));
        ADODataSet1.appendRecord(values);
    }
    FMonthTotal = result.totals;
    ADODataSet1.first();
    ADODataSet1.enableControls();
    dxDBTreeList1->expandAll();
    takeRecordCount();
    // The chart: the months that have served customers, with their average.
    QStringList labels;
    QList<double> values;
    const QStringList months = ck::monthLabels();
    for (int m = 1; m <= 12; ++m) {
        if (FMonthTotal[m] == 0)
            continue;
        labels << months.value(m - 1);
        values << FMonthTotal[m];
    }
    DBChart1->showLines(labels, {{text(QStringLiteral("TAS45001022")), Qt::red, values}}, ck::ChartMarks::Value,
                        text(QStringLiteral("TAS45001023")), Qt::green);
}

void TTas450_01Form::ActOpenExecute()
{
    if (!ADODataSet1.isActive() || ADODataSet1.isEmpty() || ADODataSet1.row() < 0 || m_year <= 0)
        return;
    openCountedTasks(QDate(m_year, 1, 1), QDate(m_year, 12, 31), Grouping::TaskClass,
                     ADODataSet1.value(QStringLiteral("FNo")).toLongLong(),
                     ADODataSet1.value(QStringLiteral("FName")).toString(), QVariant());
}

void TTas450_01Form::ActPrintExecute()
{
    ck::printAnalysisForm(*this, ADODataSet1, {{DBChart1, QStringLiteral("TAS450"), QStringLiteral("Picture2")}});
}

void TTas450_01Form::ReportGetValue(const QString &name, QVariant &value)
{
    TBas200_12Form::ReportGetValue(name, value);
    if (name == QLatin1String("AYear"))
        value = lblYear->text();
    else if (name == QLatin1String("AYearValue"))
        value = cbYear->currentText();
    else if (name == QLatin1String("FSum"))
        value = text(QStringLiteral("TAS45001020"));
    else if (ADODataSet1.hasField(name) && name.compare(QLatin1String("FNo"), Qt::CaseInsensitive) != 0 &&
             name.compare(QLatin1String("FParent"), Qt::CaseInsensitive) != 0)
        value = ADODataSet1.field(name).displayLabel;
}
