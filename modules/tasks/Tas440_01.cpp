#include "Tas440_01.h"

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
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QTreeView>
#include <QtWidgets/QVBoxLayout>

#include <optional>

VE_REGISTER_FORM(TTas440_01Form);

using namespace tas;

namespace {

QString stateField(int id)
{
    return QStringLiteral("F") + QString::number(id);
}

} // namespace

TTas440_01Form::TTas440_01Form(QWidget *parent) : TBas200_12Form(QStringLiteral("TAS440"), parent)
{
    setObjectName(QStringLiteral("Tas440_01Form"));
    lblDate = new QLabel(Panel1);
    lblDate->setObjectName(QStringLiteral("lblDate"));
    edtFromDate = makeDate(Panel1, "edtFromDate");
    edtToDate = makeDate(Panel1, "edtToDate");
    lblDate->setBuddy(edtFromDate);
    sbSearch = new QPushButton(Panel1);
    sbSearch->setObjectName(QStringLiteral("sbSearch"));
    for (QWidget *w : std::initializer_list<QWidget *>{lblDate, edtFromDate, edtToDate, sbSearch})
        Panel1Layout->addWidget(w);
    Panel1Layout->addStretch(1);

    DBChart1 = ck::makeChart(this, "DBChart1", false);
    DBChart2 = ck::makeChart(this, "DBChart2", true);
    ck::addChartPanel(this, {{DBChart1, 1}, {DBChart2, 1}});

    ActOpen = ck::addOpenAction(this, dxDBTreeList1->view(), QStringLiteral("TAS44001008"), [this] { ActOpenExecute(); });
    disconnect(ActPrint, &QAction::triggered, this, &TBas200_GridForm::ActPrintExecute);
    connect(ActPrint, &QAction::triggered, this, &TTas440_01Form::ActPrintExecute);
    connect(sbSearch, &QPushButton::clicked, this, [this] { runAction([this] { sbSearchClick(); }); });
    dxDBTreeList1->setFooterVisible(true);

    runAction([this] {
        SetInterface();
        ck::setServerMonth(edtFromDate, edtToDate, db());
        sbSearchClick();
    });
}

TTas440_01Form::~TTas440_01Form() = default;

void TTas440_01Form::SetInterface()
{
    TBas200_12Form::SetInterface();
    setWindowTitle(text(QStringLiteral("TAS44001001")));
    lblDate->setText(text(QStringLiteral("TAS44001002")));
    sbSearch->setText(text(QStringLiteral("TAS44001004")));
    ActOpen->setText(text(QStringLiteral("TAS44001008")));
}

void TTas440_01Form::RefreshEvent()
{
    TBas200_12Form::RefreshEvent();
    sbSearchClick();
}

void TTas440_01Form::sbSearchClick()
{
    const auto wait = ck::beginRangeSearch(edtFromDate, edtToDate);
    if (!wait)
        return;
    m_from = edtFromDate->date();
    m_to = edtToDate->date();
    const UnfinishedResult result = unfinishedTasks(db(), m_from, m_to, CountSettings::fromSession(db(), QVariant()));
    m_filling = true;
    FStates = result.states;
    FTotals = result.totals;
    ADODataSet1.disableControls();
    ADODataSet1.close();
    ADODataSet1.clearFields();
    ADODataSet1.addField(QStringLiteral("FNo"), ck::FieldType::Integer);
    ADODataSet1.addField(QStringLiteral("FName"), ck::FieldType::String, 50, text(QStringLiteral("TAS44001006")));
    ADODataSet1.addField(QStringLiteral("FParent"), ck::FieldType::Integer);
    QList<ck::GridColumn> columns{{"FName", QString(), 220}};
    QStringList countFields;
    for (const TaskState &s : FStates) {
        ADODataSet1.addField(stateField(s.id), ck::FieldType::Integer, 0, s.name);
        columns << ck::GridColumn(stateField(s.id), QString(), 60, Qt::AlignRight, "0");
        countFields << stateField(s.id);
    }
    ADODataSet1.addField(QStringLiteral("FTotal"), ck::FieldType::Integer, 0, text(QStringLiteral("TAS44001007")));
    columns << ck::GridColumn(QStringLiteral("FTotal"), QString(), 80, Qt::AlignRight, "0");
    countFields << QStringLiteral("FTotal");
    ADODataSet1.setFieldVisible(QStringLiteral("FNo"), false);
    ADODataSet1.setFieldVisible(QStringLiteral("FParent"), false);
    ADODataSet1.createDataSet();
    setTreeColumns(columns);
    // The name fixed at the left, the states, the total at the right.
    QList<ck::GridBand> bands{{QString(), {QStringLiteral("FName")}, true}};
    if (countFields.size() > 1)
        bands.append(ck::GridBand(QString(), countFields.mid(0, countFields.size() - 1)));
    bands.append(ck::GridBand(QString(), {QStringLiteral("FTotal")}));
    ck::setAnalysisBands(*this, bands);
    for (int i = 0; i < countFields.size(); ++i)
        dxDBTreeList1->setSummaryText(countFields.at(i),
                                      [this, i] { return ck::analysis::countText(FTotals.value(i)); });
    for (const ck::analysis::TreeFigures &r : result.rows) {
        QVariantList values{r.id, r.name, r.parent};
        for (double v : r.values)
            values << qint64(v);
        ADODataSet1.appendRecord(values);
    }
    ADODataSet1.first();
    ADODataSet1.enableControls();
    dxDBTreeList1->expandAll();
    takeRecordCount();

    QStringList names;
    QList<double> totals;
    for (int r = 0; r < ADODataSet1.recordCount(); ++r) {
        names << ADODataSet1.value(r, QStringLiteral("FName")).toString();
        totals << ADODataSet1.value(r, QStringLiteral("FTotal")).toDouble();
    }
    DBChart1->showBars(names, {{text(QStringLiteral("TAS44001007")), Qt::red, totals}});
    m_filling = false;
    ADODataSet1AfterScroll();
}

void TTas440_01Form::ADODataSet1AfterScroll()
{
    TBas200_12Form::ADODataSet1AfterScroll();
    if (m_filling || !ADODataSet1.isActive() || ADODataSet1.isEmpty() || ADODataSet1.row() < 0)
        return;
    QStringList labels;
    QList<double> values;
    for (const TaskState &s : FStates) {
        labels << s.name;
        values << ADODataSet1.value(stateField(s.id)).toDouble();
    }
    DBChart2->showPie(labels, values, ck::ChartMarks::LabelPercent);
}

void TTas440_01Form::dxDBTreeList1DblClick()
{
    runAction([this] { ActOpenExecute(); });
}

void TTas440_01Form::ActOpenExecute()
{
    if (!ADODataSet1.isActive() || ADODataSet1.isEmpty() || ADODataSet1.row() < 0)
        return;
    DrillDown list(QStringLiteral("TTas510_01Form"));
    list.setRange(m_from, m_to, ck::session().AByTotal);
    list.select(QStringLiteral("T510_004"), ADODataSet1.value(QStringLiteral("FNo")));
    list.search();
    // Leaves out every finished state by id, not only state 3 by its name.
    list.filter(QStringLiteral("T510_003"), ck::MatchCodeEqual, finishedStatesFilter(), true);
    list.show();
}

void TTas440_01Form::ActPrintExecute()
{
    ck::printAnalysisForm(*this, ADODataSet1, {{DBChart1, QStringLiteral("TAS440A"), QStringLiteral("Picture2")},
                                               {DBChart2, QStringLiteral("TAS440B"), QStringLiteral("Picture3")}});
}

void TTas440_01Form::ReportGetValue(const QString &name, QVariant &value)
{
    TBas200_12Form::ReportGetValue(name, value);
    if (ck::selectionVariable({lblDate, edtFromDate, edtToDate}, name, value))
        return;
    if (name == QLatin1String("FName"))
        value = text(QStringLiteral("TAS44001006"));
    else if (name == QLatin1String("FSum"))
        value = text(QStringLiteral("TAS44001005"));
}
