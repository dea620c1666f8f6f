// The result of a failed check: the field to fix (a name the form maps to a
// control) and the text id of the message. Rules return these, every one
// they find; forms show the first and move the focus there.
#pragma once

#include <QtCore/QString>

namespace ck {

struct FieldProblem
{
    QString field;
    QString textId;

    bool operator==(const FieldProblem &) const = default;
};

} // namespace ck
