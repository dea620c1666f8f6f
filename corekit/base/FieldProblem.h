// What a check returns and how an action ends quietly, for rules and forms
// alike.
#pragma once

#include <QtCore/QString>
#include <QtCore/QVariant>

namespace ck {

// The result of a failed check: the field to fix (a name the form maps to a
// control) and the text id of the message. Rules return these, every one
// they find; forms show the first and move the focus there.
struct FieldProblem
{
    QString field;
    QString textId;

    bool operator==(const FieldProblem &) const = default;
};

// Whether a required field is left empty: no value, or only blanks.
inline bool isEmptyValue(const QVariant &v)
{
    return !v.isValid() || v.isNull() || (v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty());
}

// Thrown by a base form's operation (or a derived one) to end the running
// action quietly: a refused check already told the user, a question was
// answered No. The base form's action handlers and the message service's
// action guard catch it.
struct Abort
{
};
[[noreturn]] inline void abortAction()
{
    throw Abort{};
}

} // namespace ck
