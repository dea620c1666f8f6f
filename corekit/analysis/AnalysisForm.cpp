#include "corekit/analysis/AnalysisForm.h"

#include "corekit/base/TextStore.h"
#include "corekit/data/DataSet.h"
#include "corekit/report/ChartView.h"
#include "corekit/ui/Bas100_01.h"
#include "corekit/ui/Bas200_Grid.h"
#include "corekit/ui/Bas200_Tree.h"
#include "corekit/ui/DateEdit.h"
#include "corekit/ui/FilterDialog.h"

#include <QtGui/QAction>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QToolBar>

#include <algorithm>

namespace ck {

std::optional<WaitCursor> beginRangeSearch(DateEdit *from, DateEdit *to)
{
    if (!checkDateRange(from, to))
        return std::nullopt;
    if (filterDialog().isBound())
        filterDialog().ClearFilter();
    return std::optional<WaitCursor>(std::in_place);
}

void printAnalysisForm(TBas100_01Form &form, DataSet &data, const QList<AnalysisChart> &charts)
{
    if (!form.hasRight(4) || !data.isActive())
        return;
    form.runAction([&form, &data, &charts] {
        PrintedTree tree;
        if (auto *treeForm = dynamic_cast<TBas200_09Form *>(&form); treeForm && &treeForm->ADODataSet1 == &data) {
            const TreeModel *model = treeForm->dxDBTreeList1->model();
            tree = {model->rowsInTreeOrder(), model->fieldOfColumn(0)};
        }
        printAnalysis(
            data, form.FReportFile, charts,
            [&form](const QString &name, QVariant &value) { form.ReportGetValue(name, value); }, tree);
    });
}

void fillGroupingBox(QComboBox *box, const QString &prefix, int firstId)
{
    const int current = std::max(0, box->currentIndex());
    box->clear();
    for (int i = 0; i < 3; ++i)
        box->addItem(Commfun::GetDBString(prefix + QStringLiteral("%1").arg(firstId + i, 3, 10, QLatin1Char('0')), 1));
    box->setCurrentIndex(current < box->count() ? current : 0);
}

QAction *addOpenAction(TBas200_GridForm *form, QAbstractItemView *view, const QString &textId,
                       std::function<void()> open)
{
    auto *action = new QAction(form);
    action->setObjectName(QStringLiteral("ActOpen"));
    action->setText(Commfun::GetDBString(textId, 1));
    action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return));
    action->setShortcutContext(Qt::WindowShortcut);
    form->addAction(action);
    form->ToolBar1->insertAction(form->ActLocate, action);
    QObject::connect(action, &QAction::triggered, form, [form, open] { form->runAction(open); });
    auto *menu = new QMenu(form);
    menu->addAction(action);
    menu->addSeparator();
    menu->addAction(form->ActLocate);
    menu->addAction(form->ActSearch);
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(view, &QWidget::customContextMenuRequested, menu,
                     [view, menu](const QPoint &p) { menu->popup(view->viewport()->mapToGlobal(p)); });
    return action;
}

bool selectionVariable(const SelectionPanel &panel, const QString &name, QVariant &value)
{
    if (name == QLatin1String("ADate"))
        value = panel.date->text();
    else if (name == QLatin1String("AFromDate"))
        value = panel.from->text();
    else if (name == QLatin1String("AToDate"))
        value = panel.to->text();
    else if (panel.type && name == QLatin1String("AType"))
        value = panel.type->text();
    else if (panel.typeValue && name == QLatin1String("ATypeValue"))
        value = panel.typeValue->currentText();
    else
        return false;
    return true;
}

bool columnCaptionVariable(const DataSet &data, const QString &name, QVariant &value)
{
    if (!data.hasField(name) || name.compare(QLatin1String("FNo"), Qt::CaseInsensitive) == 0
        || name.compare(QLatin1String("FParent"), Qt::CaseInsensitive) == 0)
        return false;
    value = data.field(name).displayLabel;
    return true;
}

void fillYearBox(QComboBox *box, const QList<int> &years, int current)
{
    const QString chosen = box->currentText();
    box->clear();
    for (int y : years)
        box->addItem(QString::number(y));
    box->setCurrentIndex(box->findText(chosen.isEmpty() ? QString::number(current) : chosen));
    if (box->currentIndex() < 0)
        box->setCurrentIndex(box->findText(QString::number(current)));
}

void setAnalysisBands(TBas200_09Form &form, const QList<GridBand> &bands)
{
    form.dxDBTreeList1->setBands(bands);
    form.dxDBGrid1->setBands(bands);
}

ChartView *makeChart(QWidget *form, const char *name, bool legend)
{
    auto *chart = new ChartView(form);
    chart->setObjectName(QString::fromLatin1(name));
    chart->setLegendVisible(legend);
    return chart;
}

void addChartPanel(QWidget *form, const QList<std::pair<ChartView *, int>> &charts)
{
    auto *panel = new QWidget(form);
    auto *row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 0, 0, 0);
    for (const auto &[chart, stretch] : charts)
        row->addWidget(chart, stretch);
    panel->setMinimumHeight(220);
    form->layout()->addWidget(panel);
}

} // namespace ck
