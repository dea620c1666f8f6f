// The data routines of unit Commfun. Each runs on the account-set connection
// SYSDM()->ADOC unless a connection is passed first; statements take '?'
// placeholders and a list of values. Failures throw ck::DbError.
#pragma once

#include "corekit/base/Connection.h"
#include "corekit/base/DbTypes.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QVariant>

namespace ck {
class DataSet;
}

namespace Commfun {

// Connects `connection` to an account set: kind 0 SQLite (database is the
// file, relative paths taken from the home folder ck::session().ASystemPath),
// kind 1 PostgreSQL (host[:port], database name, user, password). Any other
// kind connects nothing. False on failure, with the reason in *error.
bool ConnectDB(ck::Connection &connection, int kind, const QString &host, const QString &database,
               const QString &user, const QString &password, QString *error = nullptr);

// The complete date-time literal of the engine of ADOC (or of `connection`),
// spliced into SQL as it is: SQLite '2024-01-31 00:00:00', PostgreSQL
// timestamp '2024-01-31 00:00:00'. Prefer binding QDate values.
QString GetDateString(const QDate &date);
QString GetDateString(const QDateTime &dateTime);
QString GetDateString(const ck::Connection &connection, const QDate &date);
QString GetDateString(const ck::Connection &connection, const QDateTime &dateTime);
// The boolean literal: "1" or "0" on both engines.
QString GetBoolean(bool flag);

// First field of the first row; an invalid (Null) QVariant when none.
QVariant GetValue(const QString &sql, const QVariantList &params = QVariantList());
QVariant GetValue(ck::Connection &connection, const QString &sql, const QVariantList &params = QVariantList());
// Whether the query returns a row.
bool IsExists(const QString &sql, const QVariantList &params = QVariantList());
bool IsExists(ck::Connection &connection, const QString &sql, const QVariantList &params = QVariantList());
// Runs one statement; the number of rows changed.
int ExecSQL(const QString &sql, const QVariantList &params = QVariantList());
int ExecSQL(ck::Connection &connection, const QString &sql, const QVariantList &params = QVariantList());

// The database server's current local date and time (seconds).
QDateTime GetServerDate();
QDateTime GetServerDate(ck::Connection &connection);
// First and last day of the month of `date`.
QDate GetMonthFirstDate(const QDate &date);
QDate GetMonthEndDate(const QDate &date);
QDate GetMonthFirstDate(const QDateTime &dateTime);
QDate GetMonthEndDate(const QDateTime &dateTime);

// The number of rows of a data set (0 when closed).
int GetDataSetCount(const ck::DataSet &dataSet);

// Trees keep a parent column (0 at the top). `table`, `parentColumn` and
// `keyColumn` are names from the code (checked; DbError "CKD00001008" when
// not a name).
// Whether a row of `table` has `id` as its parent.
bool HasChild(const QVariant &id, const QString &table, const QString &parentColumn);
bool HasChild(ck::Connection &connection, const QVariant &id, const QString &table,
              const QString &parentColumn);
// Appends to `list` the keys of all rows below `id` (children, their
// children, ...), nearest first, each once; `id` itself is not added. Safe
// when parent links form a cycle.
void GetChild(const QVariant &id, const QString &table, const QString &parentColumn,
              const QString &keyColumn, QVariantList &list);
void GetChild(ck::Connection &connection, const QVariant &id, const QString &table,
              const QString &parentColumn, const QString &keyColumn, QVariantList &list);

// System parameters of the account set (table SYS000: S000_001 key,
// S000_002 value). A key without a value, or with an empty one, reads as
// its default (ck::sysParamDefault), empty when it has none. SetSysParams
// updates the row of the key or inserts one.
QString GetSysParams(const QString &key);
QString GetSysParams(ck::Connection &connection, const QString &key);
void SetSysParams(const QString &key, const QString &value);
void SetSysParams(ck::Connection &connection, const QString &key, const QString &value);

// Deletes the rows of `table` matching `condition` (SQL with '?'
// placeholders for `params`, written by the code) and takes the current row
// out of `list` without writing anything else. One transaction.
void DeleteTableRecord(ck::DataSet &list, const QString &table, const QString &condition,
                       const QVariantList &params = QVariantList());
void DeleteTableRecord(ck::Connection &connection, ck::DataSet &list, const QString &table,
                       const QString &condition, const QVariantList &params = QVariantList());

} // namespace Commfun
