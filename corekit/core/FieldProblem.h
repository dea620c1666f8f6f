// What a check returns and how an action ends quietly, for rules and forms
// alike.
#pragma once

#include <QtCore/QString>

namespace ck {

// A failed check: the control to fix (a name the form maps to a widget) and
// the text id of the message. Checks return these; forms show the first one
// and move the focus there.
struct FieldProblem
{
    QString field;
    QString textId;

    bool operator==(const FieldProblem &) const = default;
};

// Thrown by a base form's operation (or a derived one) to end the running
// action quietly: a refused check already told the user, a question was
// answered No. The base form's action handlers catch it.
struct Abort
{
};
[[noreturn]] inline void abortAction()
{
    throw Abort{};
}

} // namespace ck
