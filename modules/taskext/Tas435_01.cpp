#include "Tas435_01.h"

#include "modules/tasks/Tas400_01.h"
#include "modules/tasks/Tas520_01.h"
#include "modules/tasks/TaskForms.h"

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
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QTreeView>
#include <QtWidgets/QVBoxLayout>

#include <optional>

VE_REGISTER_FORM(TTas435_01Form);

using namespace tas;

namespace {

QString text(const QString &id)
{
    return Commfun::GetDBString(id, 1);
}

QString bucketField(int bucket)
{
    return bucket == 7 ? QStringLiteral("FTotal") : QStringLiteral("FTotal") + QString::number(bucket);
}

} // namespace

TTas435_01Form::TTas435_01Form(QWidget *parent) : TBas200_12Form(QStringLiteral("TAS435"), parent)
{
    setObjectName(QStringLiteral("Tas435_01Form"));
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

    DBChart1 = new ck::ChartView(this);
    DBChart1->setObjectName(QStringLiteral("DBChart1"));
    DBChart1->setLegendVisible(false);
    DBChart2 = new ck::ChartView(this);
    DBChart2->setObjectName(QStringLiteral("DBChart2"));
    DBChart2->setLegendVisible(false);
    auto *charts = new QWidget(this);
    auto *chartsLayout = new QHBoxLayout(charts);
    chartsLayout->setContentsMargins(0, 0, 0, 0);
    chartsLayout->addWidget(DBChart1);
    chartsLayout->addWidget(DBChart2);
    charts->setMinimumHeight(220);
    layout()->addWidget(charts);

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
    dxDBTreeList1->view()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(dxDBTreeList1->view(), &QWidget::customContextMenuRequested, this,
            [this, menu](const QPoint &p) { menu->popup(dxDBTreeList1->view()->viewport()->mapToGlobal(p)); });
    disconnect(ActPrint, &QAction::triggered, this, &TBas200_GridForm::ActPrintExecute);
    connect(ActPrint, &QAction::triggered, this, &TTas435_01Form::ActPrintExecute);
    connect(sbSearch, &QPushButton::clicked, this, [this] { runAction([this] { sbSearchClick(); }); });

    dxDBTreeList1->setFooterVisible(true);
    for (int b = 1; b <= 7; ++b)
        dxDBTreeList1->setSummaryText(bucketField(b),
                                      [this, b] { return ck::formatFloat(QStringLiteral(",0"), FTotals[b - 1]); });

    runAction([this] {
        SetInterface();
        const QDateTime now = Commfun::GetServerDate(db());
        edtFromDate->setDate(Commfun::GetMonthFirstDate(now));
        edtToDate->setDate(Commfun::GetMonthEndDate(now));
        sbSearchClick();
    });
}

TTas435_01Form::~TTas435_01Form() = default;

QString TTas435_01Form::bucketCaption(int bucket) const
{
    const int unit = std::clamp(cbType->currentIndex(), 0, 2);
    const QString first = text(QStringLiteral("TAS430010%1").arg(6 + bucket, 2, 10, QLatin1Char('0')));
    const QString word = text(QStringLiteral("TAS430010%1").arg(17 + unit));
    // Latin words need a blank between them ("Over 5 days"); Chinese none.
    const bool blank = !first.isEmpty() && !word.isEmpty() && first.back().unicode() < 0x80 && word.front().unicode() < 0x80;
    return blank ? QString(first + QLatin1Char(' ') + word) : QString(first + word);
}

void TTas435_01Form::SetInterface()
{
    TBas200_12Form::SetInterface();
    setWindowTitle(text(QStringLiteral("TAS43501001")));
    lblDate->setText(text(QStringLiteral("TAS43001002")));
    lblType->setText(text(QStringLiteral("TAS43001003")));
    sbSearch->setText(text(QStringLiteral("TAS43001004")));
    ActOpen->setText(text(QStringLiteral("TAS43001021")));
    fillGroupingBox(cbType, QStringLiteral("TAS43001"), 14);
}

void TTas435_01Form::RefreshEvent()
{
    TBas200_12Form::RefreshEvent();
    sbSearchClick();
}

void TTas435_01Form::sbSearchClick()
{
    if (!ck::checkDateRange(edtFromDate, edtToDate))
        return;
    ck::WaitCursor wait;
    if (ck::filterDialog().isBound())
        ck::filterDialog().ClearFilter();
    m_from = edtFromDate->date();
    m_to = edtToDate->date();
    const CompletionResult result = completionTimes(db(), m_from, m_to, DurationUnit(std::clamp(cbType->currentIndex(), 0, 2)),
                                                    CountSettings::fromSession(db(), QVariant()), CompletionSource::WorkOrders);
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

void TTas435_01Form::ADODataSet1AfterScroll()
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

void TTas435_01Form::dxDBTreeList1DblClick()
{
    runAction([this] { ActOpenExecute(); });
}

void TTas435_01Form::ActOpenExecute()
{
    if (!ADODataSet1.isActive() || ADODataSet1.isEmpty() || ADODataSet1.row() < 0)
        return;
    std::optional<ck::WaitCursor> wait(std::in_place);
    auto *list = new TTas520_01Form(nullptr);
    Tas520_01Form = list;
    list->edtFromDate->setDate(m_from);
    list->edtToDate->setDate(m_to);
    list->FDateColumn = ck::session().AByFinish;
    list->sbSearchClick();
    Commfun::FilterDialog(&list->ADOQuery1, false);
    const auto add = [list](const QString &field, const QString &value) {
        ck::FieldFilter f;
        f.fieldName = field;
        f.displayLabel = list->ADOQuery1.hasField(field) ? list->ADOQuery1.field(field).displayLabel : QString();
        f.matchType = ck::MatchCodeEqual;
        f.filterValue = value;
        ck::filterDialog().addFieldInfo(f);
    };
    // By ids, not names: the category with everything below it, and every
    // finished state.
    QStringList categories;
    for (qint64 id : categoryAndBelow(db(), ADODataSet1.value(QStringLiteral("FNo")).toLongLong()))
        categories << QString::number(id);
    add(QStringLiteral("T100_001"), categories.join(QStringLiteral(" or ")));
    QStringList states;
    for (int s : CountSettings::fromSession(db(), QVariant()).finishedStates)
        states << QString::number(s);
    add(QStringLiteral("T510_003"), states.join(QStringLiteral(" or ")));
    ck::filterDialog().ApplyFilter();
    list->takeRecordCount();
    wait.reset();
    runDialog(*list);
    if (ck::filterDialog().dataSet() == &list->ADOQuery1)
        ck::filterDialog().bind(nullptr);
    Tas520_01Form = nullptr;
    delete list;
}

void TTas435_01Form::ActPrintExecute()
{
    if (!hasRight(4) || !ADODataSet1.isActive())
        return;
    runAction([this] {
        ck::printAnalysis(ADODataSet1, FReportFile,
                          {{DBChart1, QStringLiteral("TAS435A"), QStringLiteral("Picture2")},
                           {DBChart2, QStringLiteral("TAS435B"), QStringLiteral("Picture3")}},
                          [this](const QString &name, QVariant &value) { ReportGetValue(name, value); });
    });
}

void TTas435_01Form::ReportGetValue(const QString &name, QVariant &value)
{
    TBas200_12Form::ReportGetValue(name, value);
    if (selectionVariable({lblDate, edtFromDate, edtToDate, lblType, cbType}, name, value))
        return;
    if (name == QLatin1String("FSum"))
        value = text(QStringLiteral("TAS43001020"));
    else
        columnCaptionVariable(ADODataSet1, name, value);
}
