// A SQL statement with bound values over a Connection; it stands for the
// forms' ADOQuery1 / ADODataSet1. open() runs a SELECT and fills the data
// set (forward-only read, no per-row work beyond the values); execSQL() runs
// any other statement.
//
// Write-back: after setUpdateTable(), post() of an appended row runs an
// INSERT (the auto-increment key is read back into the row), post() of an
// edited row an UPDATE of the changed fields keyed by the original key
// values, and remove() a DELETE; each with bound values. Only fields that are
// columns of the update table are written; calculated fields never. Values
// of decimal columns (amounts: 4 decimals, see ck::DecimalColumns) are
// rounded half away from zero as the connection rounds them, and the row
// keeps the rounded value once it is written. An UPDATE
// or DELETE that finds no row throws DbError ("CKD00001003": changed or
// deleted by another user), so a write never lands on another row.
//
// Result columns that are amount columns of a table get FieldDef::amount
// (a declared field can set it for an expression such as a sum).
//
// Display attributes (label, format, visibility) set with declareField() or
// the DataSet setters survive every reopen, so forms set them once. Declared
// calculated fields are added after the result columns.
//
// Fetching in the background: startFetch() runs the SELECT on a connection
// of the query's own in a worker thread (ck::ReadWorker) and the rows arrive
// in batches while the caller's event loop runs: the data set grows by
// inserts a grid shows as they come, fetchProgress() tells the rows so far
// and fetchFinished() the end. A new fetch or open(), close(), cancelFetch()
// and the query's end stop the one in flight (its statement is interrupted;
// the rows it brought stay until the data set closes). A connection inside a
// transaction, or to an in-memory database, reads in place instead (the
// worker would not see what it holds). A fetch gives the same rows, values
// and order as open().
#pragma once

#include "corekit/data/DataSet.h"

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>

namespace ck {

class Connection;

class Query : public DataSet
{
    Q_OBJECT

public:
    explicit Query(Connection *connection = nullptr, QObject *parent = nullptr);
    ~Query() override;

    void setConnection(Connection *connection);
    Connection *connection() const;

    // The statement (SQL.Text) and the values of its '?' placeholders.
    void setSQL(const QString &sql);
    QString sql() const;
    // The order of the rows, apart from the statement: result fields as
    // setSort() takes them ("T510_001", "FName, FTotal DESC"), empty for the
    // statement's own. The rows are put in that order as a data set sorts
    // (stable, NULL first, texts by their characters: the same on both
    // engines), so a background fetch shows its first rows before the
    // engine has read them all, and puts all in order when the last is in.
    void setOrderBy(const QString &fields);
    QString orderBy() const;
    void setParams(const QVariantList &params);
    void addParam(const QVariant &value);
    QVariantList params() const;
    void clearParams();

    // Runs the SELECT and fills the rows (closing first). On DbError the
    // data set stays closed.
    void open() override;
    void open(const QString &sql, const QVariantList &params = QVariantList());
    // Closes and opens again with the same statement, then moves back to
    // the record with the same key values when update keys are set (else to
    // the same row number).
    void requery();

    // Starts a background fetch of the statement (closing first). On a
    // failure to start (no connection) throws DbError; a failure of the
    // statement ends the fetch and waitForFetch() throws it.
    void startFetch();
    // Runs an event loop until the fetch started last has ended (at once
    // when none runs). True when all its rows are in; false when it was
    // cancelled (by a new fetch, a close, cancelFetch(), the query's end or
    // the application quitting). Throws the DbError the statement failed with.
    bool waitForFetch();
    void cancelFetch();
    bool isFetching() const;
    // Runs a statement that returns no rows; the number of rows changed.
    int execSQL();
    int execSQL(const QString &sql, const QVariantList &params = QVariantList());

    // A field definition whose attributes apply to the result column of the
    // same name at every open; a calculated definition adds that field.
    void declareField(const FieldDef &def);
    void clearDeclaredFields();

    // Enables write-back to `table`. `keyFields` default to the table's
    // primary key and `autoIncrement` to its auto-increment column, both
    // read from the database on the first write.
    void setUpdateTable(const QString &table, const QStringList &keyFields = QStringList(),
                        const QString &autoIncrement = QString());
    QString updateTable() const;
    QStringList keyFields() const;

Q_SIGNALS:
    // The rows the fetch in flight has brought so far.
    void fetchProgress(int rows);
    // The fetch ended: every row is in, or it was cancelled or failed.
    void fetchFinished(bool complete);

protected:
    void writeRecord(Bookmark record, bool inserted, const QVariantList &original) override;
    void writeDelete(Bookmark record) override;
    void closing() override;

private:
    void takeFetched();
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace ck
