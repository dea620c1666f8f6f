// The icon of a command or a program, the same wherever it appears: on a
// list form's tool bar, a workbench's large buttons and menus, the control
// panel's program list. The desktop's icon theme gives it when the theme has
// an icon of that meaning; otherwise CoreKit's shipped icon does.
#pragma once

#include <QtCore/QString>
#include <QtGui/QIcon>

namespace ck {

// The icon of an action by its designed name: the shared commands ("ActInsert",
// "ActUpdate", "ActDelete", "ActRefresh", "ActPrint", "ActExit", ...) and the
// program actions "Act" + program code ("ActTas510"). A null icon for a name
// that is neither.
QIcon actionIcon(const QString &actionName);

// The icon of a program code ("TAS510", "SYS900", a category "TASC01", a
// workbench "TASW00"): its own where it has one, else one by its kind.
QIcon programIcon(const QString &programCode);

// Whether `icon` says nothing of its command: none, or the picture of a
// program's kind that a program without one of its own shows.
bool isGenericIcon(const QIcon &icon);

// Sets the icon of every action of `widget` (its own actions, not its
// children's) that has none, from its object name.
void setActionIcons(QWidget *widget);

} // namespace ck
