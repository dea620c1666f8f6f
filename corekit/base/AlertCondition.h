// Alert conditions as the alert wizard stores them and the controller runs
// them. Both programs use these, so they never disagree on what a condition
// means or may do.
#pragma once

#include "corekit/base/Connection.h"

#include <QtCore/QString>

namespace ck {

// The condition with its stored tokens "[TABLE.COLUMN]" written as
// TABLE.COLUMN. Only tokens of two plain names are translated, and never
// inside quoted literals, so a LIKE pattern such as '[ab]%' is kept.
QString translateAlertTokens(const QString &condition);

// Whether `tables` is a comma list of plain table names (blanks allowed
// around the commas); they are named in the statement as they are.
bool isAlertTableList(const QString &tables);

// Runs the statements of its scope so that nothing can be written: SQLite
// refuses every statement that would change the database before it runs,
// PostgreSQL runs them inside a READ ONLY transaction (also through
// functions a condition might call).
class ReadOnlyScope
{
public:
    explicit ReadOnlyScope(Connection &db);
    ~ReadOnlyScope();
    ReadOnlyScope(const ReadOnlyScope &) = delete;
    ReadOnlyScope &operator=(const ReadOnlyScope &) = delete;

private:
    Connection &m_db;
};

} // namespace ck
