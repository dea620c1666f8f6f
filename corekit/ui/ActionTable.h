// Screens from tables: a form declares its actions in a table (designed
// name, caption, shortcut, what it runs) and its menus and tool bars as
// lists of action names; the helpers here build them, so every screen makes
// an action the same way and shows the same icon for the same name.
//
//     const ck::FormAction<TMyForm> actions[] = {
//         {&TMyForm::ActInsert, {"ActInsert", "COM00005005", QKeySequence(Qt::ALT | Qt::Key_A)},
//          &TMyForm::ActInsertExecute},
//     };
//     ck::makeActions(this, actions, Qt::WindowShortcut);
//     ck::addActions(ToolBar1, this, {"ActInsert", "-", "ActExit"});
#pragma once

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtGui/QAction>
#include <QtGui/QKeySequence>

#include <initializer_list>
#include <utility>

class QMenu;
class QToolBar;
class QWidget;

namespace ck {

// One action: its designed name (its icon comes from it, ck::actionIcon),
// the text id of its caption (empty when the form sets the caption itself)
// and its shortcut.
struct ActionSpec
{
    const char *name;
    QString textId;
    QKeySequence shortcut = {};
};

// Makes the action of `spec`: a child of `form` and one of its actions,
// named, with its icon, its text id (loadActionTexts) and its shortcut in
// `context`.
QAction *makeAction(QWidget *form, const ActionSpec &spec, Qt::ShortcutContext context);

// The actions of `form` named in `layout`, appended to a menu or a tool bar
// in that order; "-" is a separator. An unknown name is a mistake in the
// table and throws std::logic_error.
void addActions(QWidget *target, const QWidget *form, const QList<const char *> &layout);

// A menu bar made of tool buttons: a button per (name, menu) on `bar`, each
// opening its menu at once.
void addMenuButtons(QToolBar *bar, std::initializer_list<std::pair<const char *, QMenu *>> menus);

// The action of `form` named `name` (ignoring case); null when none.
QAction *findAction(const QWidget *form, const QString &name);

// Sets the caption of every action of `form` that has a text id: the text;
// with `hints`, also the tool tip from the text id's hint when it has one.
void loadActionTexts(const QWidget *form, bool hints = false);

// A row of a form's action table: the member the action is kept in (may be
// null), the action, and the form's handler of it (may be null).
template <class Form>
struct FormAction
{
    QAction *Form::*member;
    ActionSpec spec;
    void (Form::*handler)();
};

template <class Form, std::size_t N>
void makeActions(Form *form, const FormAction<Form> (&table)[N], Qt::ShortcutContext context)
{
    for (const FormAction<Form> &row : table) {
        QAction *action = makeAction(form, row.spec, context);
        if (row.member)
            form->*(row.member) = action;
        if (row.handler)
            QObject::connect(action, &QAction::triggered, form, row.handler);
    }
}

} // namespace ck
