#include "Tas425_01.h"

#include "modules/tasks/Tas400_01.h"
#include "modules/tasks/Tas510_01.h"
#include "modules/tasks/TaskForms.h"

#include "corekit/analysis/AnalysisPrint.h"
#include "corekit/base/TextStore.h"
#include "corekit/core/AppStatus.h"
#include "corekit/core/FormRegistry.h"
#include "corekit/data/Commfun.h"
#include "corekit/report/ChartView.h"
#include "corekit/ui/FilterDialog.h"

#include <QtGui/QAction>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QTreeView>
#include <QtWidgets/QVBoxLayout>

#include <optional>

VE_REGISTER_FORM(TTas425_01Form);

using namespace tas;

namespace {

QString text(const QString &id)
{
    return Commfun::GetDBString(id, 1);
}

QString totalField(int month)
{
    return month == 13 ? QStringLiteral("FTotal") : QStringLiteral("FTotal") + QString::number(month);
}

QString totalTextId(int month)
{
    return QStringLiteral("TAS425010%1").arg(6 + month, 2, 10, QLatin1Char('0'));
}

} // namespace

TTas425_01Form::TTas425_01Form(QWidget *parent) : TBas200_11Form(QStringLiteral("TAS425"), parent)
{
    setObjectName(QStringLiteral("Tas425_01Form"));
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

    DBChart1 = new ck::ChartView(this);
    DBChart1->setObjectName(QStringLiteral("DBChart1"));
    DBChart1->setMinimumHeight(220);
    layout()->addWidget(DBChart1);

    ActOpen = new QAction(this);
    ActOpen->setObjectName(QStringLiteral("ActOpen"));
    ActOpen->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return));
    ActOpen->setShortcutContext(Qt::WindowShortcut);
    addAction(ActOpen);
    ToolBar1->insertAction(ActLocate, ActOpen);
    connect(ActOpen, &QAction::triggered, this, [this] { runAction([this] { ActOpenExecute(); }); });
    auto *menu = new QMenu(this);
    menu->addAction(ActOpen);
    menu->addSeparator();
    menu->addAction(ActLocate);
    menu->addAction(ActSearch);
    dxDBGrid1->view()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(dxDBGrid1->view(), &QWidget::customContextMenuRequested, this,
            [this, menu](const QPoint &p) { menu->popup(dxDBGrid1->view()->viewport()->mapToGlobal(p)); });
    disconnect(ActPrint, &QAction::triggered, this, &TBas200_GridForm::ActPrintExecute);
    connect(ActPrint, &QAction::triggered, this, &TTas425_01Form::ActPrintExecute);
    connect(sbSearch, &QPushButton::clicked, this, [this] { runAction([this] { sbSearchClick(); }); });

    QList<ck::GridColumn> columns{{"FCode", "TAS42501005", 120}, {"FName", "TAS42501006", 200}};
    for (int m = 1; m <= 13; ++m)
        columns << ck::GridColumn(totalField(m), totalTextId(m), m == 13 ? 70 : 50, Qt::AlignRight, "0");
    dxDBGrid1->setColumns(columns);
    dxDBGrid1->setFixedColumns(2);
    dxDBGrid1->setFooterVisible(true);
    for (int m = 1; m <= 13; ++m)
        dxDBGrid1->setSummary(totalField(m), ck::SummaryKind::Sum, QStringLiteral("0"));

    runAction([this] {
        SetInterface();
        sbSearchClick();
    });
}

TTas425_01Form::~TTas425_01Form() = default;

void TTas425_01Form::SetInterface()
{
    TBas200_11Form::SetInterface();
    setWindowTitle(text(QStringLiteral("TAS42501001")));
    lblYear->setText(text(QStringLiteral("TAS42501002")));
    lblType->setText(text(QStringLiteral("TAS42501003")));
    sbSearch->setText(text(QStringLiteral("TAS42501004")));
    ActOpen->setText(text(QStringLiteral("TAS42501024")));
    fillGroupingBox(cbType, QStringLiteral("TAS42501"), 20);
    const int current = Commfun::GetServerDate(db()).date().year();
    const QString chosen = cbYear->currentText();
    cbYear->clear();
    for (int y : qrtas::installationYears(db(), current))
        cbYear->addItem(QString::number(y));
    cbYear->setCurrentIndex(cbYear->findText(chosen.isEmpty() ? QString::number(current) : chosen));
    if (cbYear->currentIndex() < 0)
        cbYear->setCurrentIndex(cbYear->findText(QString::number(current)));
}

void TTas425_01Form::RefreshEvent()
{
    TBas200_11Form::RefreshEvent();
    sbSearchClick();
}

void TTas425_01Form::sbSearchClick()
{
    ck::WaitCursor wait;
    if (ck::filterDialog().isBound())
        ck::filterDialog().ClearFilter();
    m_year = cbYear->currentText().toInt();
    m_grouping = qrtas::InstallGrouping(std::clamp(cbType->currentIndex(), 0, 2));
    const QList<ProjectMonthRow> rows = qrtas::installationsPerMonth(db(), m_grouping, m_year);

    ADODataSet1.disableControls();
    ADODataSet1.close();
    ADODataSet1.clearFields();
    ADODataSet1.addField(QStringLiteral("FCode"), ck::FieldType::String, 30, text(QStringLiteral("TAS42501005")));
    ADODataSet1.addField(QStringLiteral("FName"), ck::FieldType::String, 50, text(QStringLiteral("TAS42501006")));
    for (int m = 1; m <= 13; ++m)
        ADODataSet1.addField(totalField(m), ck::FieldType::Integer, 0, text(totalTextId(m)));
    ADODataSet1.createDataSet();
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
    for (const auto &[month, count] : qrtas::installationChart(db(), m_year)) {
        labels << months.value(month - 1, QString::number(month));
        counts << count;
    }
    // The series keep the installation captions users know from the chart.
    DBChart1->showLines(labels, {{text(QStringLiteral("TAS42501025")), Qt::red, counts}}, ck::ChartMarks::Value,
                        text(QStringLiteral("TAS42501026")), Qt::green);
}

void TTas425_01Form::dxDBGrid1DblClick()
{
    TBas200_11Form::dxDBGrid1DblClick();
    runAction([this] { ActOpenExecute(); });
}

void TTas425_01Form::ActOpenExecute()
{
    if (!ADODataSet1.isActive() || ADODataSet1.isEmpty() || ADODataSet1.row() < 0 || m_year <= 0)
        return;
    std::optional<ck::WaitCursor> wait(std::in_place);
    auto *list = new TTas510_01Form(nullptr);
    Tas510_01Form = list;
    list->edtFromDate->setDate(QDate(m_year, 1, 1));
    list->edtToDate->setDate(QDate(m_year, 12, 31));
    list->FDateColumn = QStringLiteral("T510_027");
    // The installation category alone (not those below it): what was counted.
    list->sbSearchClick();
    Commfun::FilterDialog(&list->ADOQuery1, false);
    const auto label = [list](const QString &field) {
        return list->ADOQuery1.hasField(field) ? list->ADOQuery1.field(field).displayLabel : QString();
    };
    ck::FieldFilter category;
    category.fieldName = QStringLiteral("T510_004");
    category.displayLabel = label(category.fieldName);
    category.matchType = ck::MatchCodeEqual;
    category.filterValue = QString::number(qrtas::kInstallCategory);
    ck::filterDialog().addFieldInfo(category);
    ck::FieldFilter range;
    range.fieldName = QStringLiteral("T510_027");
    range.displayLabel = label(range.fieldName);
    range.matchType = ck::MatchRange;
    range.minValue = QString::number(m_year) + QStringLiteral("-01-01");
    range.maxValue = QString::number(m_year) + QStringLiteral("-12-31");
    ck::filterDialog().addFieldInfo(range);
    ck::FieldFilter group;
    switch (m_grouping) {
    case qrtas::InstallGrouping::Product:
        group.fieldName = QStringLiteral("I150_002");
        group.matchType = ck::MatchCodeEqual;
        group.filterValue = ADODataSet1.value(QStringLiteral("FCode")).toString();
        break;
    case qrtas::InstallGrouping::ProductClass:
        group.fieldName = QStringLiteral("I120_003");
        group.matchType = ck::MatchNameEqual;
        group.filterValue = ADODataSet1.value(QStringLiteral("FName")).toString();
        break;
    case qrtas::InstallGrouping::Customer:
        // The customer code is the row's key; names may repeat.
        group.fieldName = QStringLiteral("O150_002");
        group.matchType = ck::MatchCodeEqual;
        group.filterValue = ADODataSet1.value(QStringLiteral("FCode")).toString();
        break;
    }
    group.displayLabel = label(group.fieldName);
    ck::filterDialog().addFieldInfo(group);
    ck::filterDialog().ApplyFilter();
    list->takeRecordCount();
    wait.reset();
    runDialog(*list);
    if (ck::filterDialog().dataSet() == &list->ADOQuery1)
        ck::filterDialog().bind(nullptr);
    Tas510_01Form = nullptr;
    delete list;
}

void TTas425_01Form::ActPrintExecute()
{
    if (!hasRight(4) || !ADODataSet1.isActive())
        return;
    runAction([this] {
        ck::printAnalysis(ADODataSet1, FReportFile, {{DBChart1, QStringLiteral("TAS425"), QStringLiteral("Picture2")}},
                          [this](const QString &name, QVariant &value) { ReportGetValue(name, value); });
    });
}

void TTas425_01Form::ReportGetValue(const QString &name, QVariant &value)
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
        value = text(QStringLiteral("TAS42501023"));
    else if (ADODataSet1.hasField(name))
        value = ADODataSet1.field(name).displayLabel;
}
