/*
 * Builds the four row-movement actions of a list form from one table and enables them by where the
 * current row stands. A triggered action calls its DataSet step on the form's list data; the data
 * set's currentRowChanged and resetDone signals lead back to updateNavigationActions, which works
 * out all four states again. The form owns the actions and is the context of each connection, so
 * both go when the form goes.
 */
#include "corekit/ui/NavigationActions.h"

#include "corekit/base/TextStore.h"
#include "corekit/ui/Bas200_Grid.h"

#include <QtGui/QAction>
#include <QtWidgets/QStyle>
#include <QtWidgets/QToolBar>

namespace ck {

NavigationActions addNavigationActions(TBas200_GridForm &form, QAction *before)
{
    NavigationActions actions;
    const struct
    {
        QAction *NavigationActions::*member;
        const char *name;
        const char *textId;
        QStyle::StandardPixmap icon;
        void (DataSet::*step)();
    } specs[] = {{&NavigationActions::first, "ActFirst", "COM00005001", QStyle::SP_MediaSkipBackward, &DataSet::first},
                 {&NavigationActions::prior, "ActPrior", "COM00005002", QStyle::SP_MediaSeekBackward, &DataSet::prior},
                 {&NavigationActions::next, "ActNext", "COM00005003", QStyle::SP_MediaSeekForward, &DataSet::next},
                 {&NavigationActions::last, "ActLast", "COM00005004", QStyle::SP_MediaSkipForward, &DataSet::last}};
    TBas200_GridForm *owner = &form;
    for (const auto &s : specs) {
        auto *a = new QAction(&form);
        a->setObjectName(QString::fromLatin1(s.name));
        const QString id = QString::fromLatin1(s.textId);
        a->setText(Commfun::GetDBString(id, 1));
        // GetDBString is taken to have no hint when it hands back the id itself; the tool tip is
        // then left unset, so the id isn't shown as one.
        const QString hint = Commfun::GetDBString(id, 2);
        if (hint != id)
            a->setToolTip(hint);
        a->setIcon(form.style()->standardIcon(s.icon));
        form.addAction(a);
        // Each action goes in front of the same `before`, so the tool bar keeps the table's order,
        // with the separator after the last one.
        form.ToolBar1->insertAction(before, a);
        actions.*(s.member) = a;
        const auto step = s.step;
        QObject::connect(a, &QAction::triggered, &form, [owner, step] {
            DataSet &ds = owner->listData();
            if (ds.isActive() && !ds.isEmpty())
                (ds.*step)();
        });
    }
    form.ToolBar1->insertSeparator(before);
    DataSet *data = &form.listData();
    // Copies `actions`, so it has to be made after the loop has filled the four pointers.
    const auto update = [actions, owner] { updateNavigationActions(actions, *owner); };
    QObject::connect(data, &DataSet::currentRowChanged, &form, update);
    QObject::connect(data, &DataSet::resetDone, &form, update);
    update();
    return actions;
}

void updateNavigationActions(const NavigationActions &actions, TBas200_GridForm &form, bool editing)
{
    const DataSet &ds = form.listData();
    const bool any = ds.isActive() && !ds.isEmpty() && !editing;
    // With 3 records, row 0 turns first and prior off and row 2 (>= 3 - 1) turns next and last
    // off; a single record turns off all four.
    const int row = ds.row();
    const bool atStart = row <= 0;
    const bool atEnd = row >= ds.recordCount() - 1;
    actions.first->setEnabled(any && !atStart);
    actions.prior->setEnabled(any && !atStart);
    actions.next->setEnabled(any && !atEnd);
    actions.last->setEnabled(any && !atEnd);
}

} // namespace ck
