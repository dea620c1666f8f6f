// A named database connection of one engine kind: an SQLite file (kind 0) or
// a PostgreSQL database (kind 1).
//
// Statements take '?' placeholders and a list of values; nothing is ever
// pasted into the SQL. Values are bound as follows on both engines:
//   bool -> 1/0, QDate/QDateTime -> 'YYYY-MM-DD HH:MM:SS' text, integers and
//   doubles as numbers, ck::Money exactly, QString as text, QByteArray as a
//   blob, an invalid or null QVariant as NULL.
// A '?' that is the whole value of a decimal column in an INSERT or UPDATE
// (see ck::DecimalColumns; amounts keep 4 decimals) is rounded half away
// from zero to the column's decimals before it is bound, the same way on
// both engines, so an amount reads back as the amount that was meant.
// Results come back typed (see ck::FieldType): integers as qlonglong, floats
// and PostgreSQL numerics as double, date-time columns as QDateTime, texts as
// QString (fixed-width char(n) without its blank padding, as SQLite keeps
// it), PostgreSQL booleans as 0/1, NULL as an invalid QVariant.
//
// Each call runs exactly one statement (a second one is refused); execBatch()
// runs a script without parameters. Every failure throws ck::DbError with
// the engine's first error text, the statement and the bound values.
//
// SQLite connections: busy timeout (several programs share one file), WAL
// journal (copy a file only after Connection::close(), or with the SQLite
// backup API, so that no committed page is left in the -wal file), and the
// SQL functions now(), getdate(), year(), month(), day() in
// local time. PostgreSQL has now() itself; installSqlFunctions() creates the
// rest in a new database.
//
// A connection belongs to the thread that created it (a Qt SQL rule); using
// it from another thread throws. interrupt() is the one call any thread may
// make.
//
// Every statement a caller runs is counted (statementCount(), and
// statementsRun() over all connections of the process), so tests can hold a
// user action to a number of statements that does not grow with the data.
// The session settings open() makes are not counted.
#pragma once

#include "corekit/base/DbTypes.h"
#include "corekit/base/DbError.h"

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtSql/QSqlDatabase>

#include <functional>
#include <memory>
#include <mutex>

namespace ck {

class Dialect;

// One value of a cursor's current row as the engine holds it, before any
// conversion: what a bulk reader stores without making a QVariant first.
struct RawValue
{
    enum Kind : quint8 {
        Null,
        Integer,   // `integer`
        Float,     // `real`
        Text,      // `text`/`size`: UTF-8, valid until the cursor moves
        Other,     // anything else: take Cursor::storedValue()
    };
    Kind kind = Null;
    qint64 integer = 0;
    double real = 0;
    const char *text = nullptr;
    qsizetype size = 0;
};

// Stops the statement running on a connection from another thread: the call
// running it then fails with the engine's cancel error (SQLite "interrupted",
// PostgreSQL SQLSTATE 57014). Does nothing when no statement runs, or once
// the connection it was taken from has closed; it may outlive it.
class StatementInterrupter
{
public:
    void interrupt();

private:
    friend class Connection;
    std::mutex m_mutex;
    void *m_sqlite = nullptr;     // sqlite3 *
    void *m_pgCancel = nullptr;   // PGcancel *
};

// A forward-only reader over the rows of one SELECT, obtained from
// Connection::select(). Other statements may run on the connection while it
// lives; it must not outlive the connection's open state (close() ends it).
class Cursor
{
public:
    virtual ~Cursor();

    int columnCount() const { return int(m_names.size()); }
    const QStringList &columnNames() const { return m_names; }
    // The declared type of a result column. An expression without a declared
    // type (SQLite) is Unknown; its values keep the type the engine gave.
    FieldType columnType(int column) const { return m_types.at(column); }
    // Whether the column is an amount column of a table (see
    // ck::DecimalColumns): NUMERIC(19,4) on PostgreSQL, a REAL column the
    // table definitions call an amount on SQLite. Expressions are not.
    bool columnIsAmount(int column) const { return m_amounts.at(column); }

    // Moves to the next row; false when there is none.
    virtual bool next() = 0;
    // A value of the current row.
    virtual QVariant value(int column) const = 0;
    // The number of rows when the engine knows it before reading (-1 else).
    virtual int sizeHint() const { return -1; }
    // Puts the whole current row into row[0 .. columnCount()-1], date-time
    // values in their stored text form (data sets convert them when read).
    // Equal texts of a column read this way share one string (copy on
    // write, so changing one value never changes another).
    virtual void readRow(QVariant *row) const = 0;
    // One value of the current row as readRow() gives it.
    virtual QVariant storedValue(int column) const = 0;
    // One value of the current row before conversion. A text is the value
    // storedValue() gives as a QString; an integer or float the qlonglong or
    // double it gives (a float column's integers come as Float).
    virtual RawValue raw(int column) const = 0;

protected:
    QStringList m_names;
    QList<FieldType> m_types;
    QList<bool> m_amounts;
};

// What a table holds, read from the engine's catalogue.
struct TableInfo
{
    bool exists = false;
    QStringList columns;       // as the engine stores them (lower case on PostgreSQL)
    QStringList primaryKey;    // in key order
    QString autoIncrement;     // the auto-increment column, empty when none
};

class Connection
{
public:
    enum OpenFlag {
        NoFlags = 0,
        // SQLite: create the file (readable by its owner only) when missing.
        CreateIfMissing = 1,
        // Nothing can be written: SQLite opens the file read-only (and leaves
        // its journal mode alone, for files such as the language file);
        // PostgreSQL sessions default to read-only transactions.
        ReadOnly = 2,
    };

    // `name` is the Qt connection name; a unique one is made when empty.
    explicit Connection(const QString &name = QString());
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    QString name() const;

    // Opens (closing first when open). SQLite: `database` is the file path,
    // host, user and password are ignored; a missing file is refused unless
    // CreateIfMissing. PostgreSQL: `host` may carry ":port" (default 5432),
    // `database` is the database name. Throws DbError on failure.
    void open(DbKind kind, const QString &host, const QString &database, const QString &user,
              const QString &password, int flags = NoFlags);
    // What open() was given, to open another connection alike (in another
    // thread too: the target is a plain value).
    struct Target
    {
        DbKind kind = DbKind::Embedded;
        QString host, database, user, password;
        int flags = NoFlags;
    };
    Target target() const;
    void open(const Target &target);
    // Opens a second connection to what `other` is connected to.
    void openLike(const Connection &other);
    void close();
    bool isOpen() const;
    // SQLite: how long a statement waits for another connection's lock
    // before it fails (15 seconds from open()). PostgreSQL: nothing.
    void setBusyTimeout(int milliseconds);

    DbKind kind() const;
    const Dialect &dialect() const;
    QString host() const;
    QString databaseName() const;
    QString userName() const;

    // The Qt handle, for Qt classes that need one. Run statements through
    // this class: a Qt query left half read blocks the connection.
    QSqlDatabase database() const;
    // The interrupter of this connection while it stays open (null when
    // closed); take it on the connection's thread, use it from any.
    std::shared_ptr<StatementInterrupter> interrupter() const;

    // --- statements ---------------------------------------------------------
    // Runs one statement; returns the number of rows changed.
    int exec(const QString &sql, const QVariantList &params = QVariantList());
    // Runs a script of several statements, without parameters (DDL).
    void execBatch(const QString &sql);
    // First field of the first row; an invalid QVariant when there is none.
    QVariant value(const QString &sql, const QVariantList &params = QVariantList());
    // Whether the query returns a row.
    bool exists(const QString &sql, const QVariantList &params = QVariantList());
    // The first row (empty when none).
    QVariantList row(const QString &sql, const QVariantList &params = QVariantList());
    // The first column of every row.
    QVariantList column(const QString &sql, const QVariantList &params = QVariantList());
    // Runs an INSERT and returns the value of `idColumn` of the new row
    // (appends "RETURNING idColumn"; both engines support it).
    qint64 insert(const QString &sql, const QVariantList &params, const QString &idColumn);
    // A forward-only cursor over a SELECT.
    std::unique_ptr<Cursor> select(const QString &sql, const QVariantList &params = QVariantList());
    // The same, its rows coming as the server sends them (PostgreSQL: one
    // at a time, so the first is there before the last is read; SQLite reads
    // so anyway). No other statement may run on the connection while the
    // cursor lives.
    std::unique_ptr<Cursor> selectStreaming(const QString &sql, const QVariantList &params = QVariantList());

    // Inserts `rowCount` rows into `table`: `fill(row, values)` puts row
    // `row`'s values, in `columns` order, into values[0 .. columns.size()-1].
    // Table and column names come from the code. PostgreSQL copies them in
    // one COPY; SQLite steps one prepared INSERT per row. Values are typed as
    // for exec(); an amount is written as it is (round it before). Runs in
    // the caller's transaction; a failure throws DbError and the caller's
    // transaction is to be rolled back.
    void copyRows(const QString &table, const QStringList &columns, int rowCount,
                  const std::function<void(int row, QVariant *values)> &fill);
    // Stops the statement running on this connection (from any thread): it
    // fails with the engine's error, and so does every statement started
    // until resetInterrupt() (so a statement about to start cannot slip
    // through). For connections that serve one job after another.
    void interrupt();
    void resetInterrupt();

    // While on, an SQLite statement that would change the database is
    // refused before it runs (DbError "CKD00001026"), scripts of
    // execBatch() too; nothing else changes, so prepared statements stay
    // valid. PostgreSQL: no effect (see ck::ReadOnlyScope).
    void setReadOnlyStatements(bool on);

    // While set, a running SQLite statement fails as interrupted once
    // `check` returns true (asked every 1000 steps of the engine), like one
    // stopped by interrupt(); an empty function unsets it. PostgreSQL: no
    // effect.
    void setStepCheck(std::function<bool()> check);

    // Statements run on this connection since it was made; over all
    // connections of the process.
    quint64 statementCount() const;
    static quint64 statementsRun();

    // --- catalogue ----------------------------------------------------------
    TableInfo tableInfo(const QString &table);
    bool tableExists(const QString &table);

    // --- transactions ---------------------------------------------------------
    // Prefer ck::Transaction. begin() at depth 0 starts a transaction
    // (BEGIN IMMEDIATE on SQLite, so writers queue instead of failing), deeper
    // calls set savepoints; commit() and rollback() end the innermost level.
    void begin();
    void commit();
    void rollback();
    int transactionDepth() const;

    // --- SQL functions --------------------------------------------------------
    // PostgreSQL: creates getdate(), year(), month(), day() in the connected
    // database (idempotent). SQLite: nothing to do (registered at open).
    void installSqlFunctions();

private:
    struct Private;
    std::unique_ptr<Private> d;
    friend class Transaction;
    friend class SqliteCursor;
    friend class PgStreamCursor;
};

// Runs a scope as a transaction: rolled back when the scope is left without
// commit() (an exception included). Nests: an inner Transaction is a
// savepoint of the outer one, so an inner failure caught inside the outer
// scope undoes only the inner work.
class Transaction
{
public:
    explicit Transaction(Connection &connection);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    void commit();
    void rollback();
    bool isActive() const { return m_active; }

private:
    Connection &m_connection;
    int m_depth = 0;
    bool m_active = false;
};

// Raises an SQLite connection's page cache to `mebibytes` while it lives and
// puts back the size it had (nothing on PostgreSQL): a transaction that
// writes hundreds of thousands of rows then keeps its pages in memory rather
// than writing them out and reading them back midway.
class SqliteBulkCache
{
public:
    SqliteBulkCache(Connection &connection, int mebibytes);
    ~SqliteBulkCache();
    SqliteBulkCache(const SqliteBulkCache &) = delete;
    SqliteBulkCache &operator=(const SqliteBulkCache &) = delete;

private:
    Connection &m_connection;
    QVariant m_before;   // the size before, invalid when unchanged
};

} // namespace ck
