/*
 * Adds a checkable action for each grid column to the view's actions, each toggling its column's
 * visibility. The text id is stored as a property on the action, which lets the captions be set
 * again later without rebuilding the actions.
 */
#include "corekit/ui/ColumnTicks.h"

#include "corekit/base/TextStore.h"
#include "corekit/ui/BrowseGrid.h"

#include <QtGui/QAction>
#include <QtWidgets/QTreeView>

namespace ck {

void addColumnTicks(BrowseGrid *grid)
{
    QTreeView *view = grid->view();
    auto *separator = new QAction(grid);
    separator->setSeparator(true);
    view->addAction(separator);
    for (const GridColumn &c : grid->columns()) {
        auto *tick = new QAction(grid);
        tick->setObjectName(QStringLiteral("col_") + c.field);
        tick->setProperty("textId", c.textId);
        tick->setCheckable(true);
        tick->setChecked(true);
        // Connected after setChecked(true), so building the ticks does not itself call
        // setColumnVisible.
        QObject::connect(tick, &QAction::toggled, grid, [grid, field = c.field](bool on) { grid->setColumnVisible(field, on); });
        view->addAction(tick);
    }
    reloadColumnTickTexts(grid);
}

void reloadColumnTickTexts(BrowseGrid *grid)
{
    for (QAction *a : grid->view()->actions()) {
        const QString id = a->property("textId").toString();
        // Actions without a text id, such as the separator, keep their text.
        if (!id.isEmpty())
            a->setText(textOf(id));
    }
}

} // namespace ck
