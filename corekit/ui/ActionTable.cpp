/*
 * Builds a form's actions from table rows and places them in menus and tool bars by name. The
 * form's own action list is the registry: makeAction adds to it, and findAction, addActions and
 * loadActionTexts search it, so actions must be made before they are laid out or given texts.
 */
#include "corekit/ui/ActionTable.h"

#include "corekit/base/TextStore.h"
#include "corekit/ui/Icons.h"

#include <QtWidgets/QToolBar>
#include <QtWidgets/QToolButton>

#include <stdexcept>

namespace ck {

namespace {

// Dynamic property through which makeAction hands the text id to loadActionTexts.
const char *const kTextId = "textId";

} // namespace

QAction *makeAction(QWidget *form, const ActionSpec &spec, Qt::ShortcutContext context)
{
    auto *action = new QAction(form);
    const QString name = QLatin1String(spec.name);
    action->setObjectName(name);
    if (!spec.textId.isEmpty())
        action->setProperty(kTextId, spec.textId);
    action->setIcon(actionIcon(name));
    if (!spec.shortcut.isEmpty()) {
        action->setShortcut(spec.shortcut);
        action->setShortcutContext(context);
    }
    // Being in the form's list makes the action findable by name and ties its shortcut to the
    // form.
    form->addAction(action);
    return action;
}

QAction *findAction(const QWidget *form, const QString &name)
{
    for (QAction *a : form->actions()) {
        if (a->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return a;
    }
    return nullptr;
}

void addActions(QWidget *target, const QWidget *form, const QList<const char *> &layout)
{
    for (const char *name : layout) {
        if (qstrcmp(name, "-") == 0) {
            // Separators are new for each place and owned by the target; named actions are shared,
            // so disabling one greys it everywhere.
            auto *separator = new QAction(target);
            separator->setSeparator(true);
            target->addAction(separator);
            continue;
        }
        QAction *action = findAction(form, QLatin1String(name));
        if (!action)
            throw std::logic_error(std::string("no action ") + name);
        target->addAction(action);
    }
}

void addMenuButtons(QToolBar *bar, std::initializer_list<std::pair<const char *, QMenu *>> menus)
{
    for (const auto &[name, menu] : menus) {
        auto *button = new QToolButton(bar);
        button->setObjectName(QLatin1String(name));
        button->setMenu(menu);
        button->setPopupMode(QToolButton::InstantPopup);
        button->setAutoRaise(true);
        bar->addWidget(button);
    }
}

void loadActionTexts(const QWidget *form, bool hints)
{
    for (QAction *a : form->actions()) {
        const QString id = a->property(kTextId).toString();
        if (id.isEmpty())
            continue;
        a->setText(Commfun::GetDBString(id, 1));
        if (!hints)
            continue;
        const QString hint = Commfun::GetDBString(id, 2);
        // A hint equal to the id counts as no hint, and the tool tip is left alone.
        if (hint != id)
            a->setToolTip(hint);
    }
}

} // namespace ck
