// Numbers of new task documents. CoreKit's numbering rules (SYS900, keyed by
// program code) issue them; a number that a document already carries (typed
// by hand while the rule was manual) is passed over, so a new document never
// collides with an old one.
#pragma once

#include <QtCore/QString>

namespace ck {
class Connection;
}

namespace tas {

// Whether the rule of `program` issues numbers automatically.
bool autoNumbering(ck::Connection &db, const QString &program);

// Issues the next free number of `program` for a document of `table` keyed
// by `keyColumn` (names from the code). Throws ck::DbError when the program
// has no usable rule.
QString nextNumber(ck::Connection &db, const QString &program, const QString &table, const QString &keyColumn);

} // namespace tas
