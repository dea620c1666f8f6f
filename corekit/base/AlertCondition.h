// Alert conditions as the alert wizard stores them and the controller runs
// them. Both programs use these, so they never disagree on what a condition
// means or may do.
#pragma once

#include "corekit/base/Connection.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QString>

#include <atomic>
#include <memory>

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

// What one condition may take before it is stopped. An administrator's
// condition can join large tables without end; the same limit holds where
// the alert wizard tries it and where the controller runs it, so both
// judge a condition alike.
struct ConditionLimits
{
    static constexpr int kDefaultTimeMs = 30 * 1000;

    int timeMs = kDefaultTimeMs;   // the whole read; 0: no limit
    qint64 maxRows = 0;            // rows it may give; 0: no bound
    // Raised from another thread to stop it (together with the
    // connection's StatementInterrupter for a statement under way).
    const std::atomic<bool> *cancel = nullptr;
};

// Text ids of the DbError a limited condition ends with.
inline constexpr char kConditionTimeUp[] = "CKD00001022";    // %1 seconds
inline constexpr char kConditionTooMany[] = "CKD00001023";   // %1 rows
inline constexpr char kConditionStopped[] = "CKD00001024";

// Reads the rows of one condition statement (a SELECT) read-only, within
// its limits. SQLite steps the statement under a progress handler that
// stops it once the time is up or it is cancelled; PostgreSQL runs it as a
// cursor in a read-only transaction with statement_timeout, fetching a batch
// at a time, so a statement of many rows never sits whole in memory. One
// reader at a time per connection; nothing else may run on the connection
// while it lives.
//
// Throws DbError: the engine's error for a faulty statement, or one of the
// text ids above when a limit ends the read.
class ConditionReader
{
public:
    ConditionReader(Connection &db, const QString &sql, const ConditionLimits &limits = {});
    ~ConditionReader();
    ConditionReader(const ConditionReader &) = delete;
    ConditionReader &operator=(const ConditionReader &) = delete;

    const QStringList &columnNames() const;
    // The next row; false after the last.
    bool next();
    QVariant value(int column) const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace ck
