// The table definitions of an account set or of the catalogue, read from
// .ddm files: tables with their columns in order, primary keys and indexes.
//
// Format (one column a line, so adding a column is a one-line change):
//
//     # comment
//     table SYS500A                     # users
//       S500A_001  autoinc
//       S500A_002  string(20) notnull
//       S500A_005  bool default 1
//       index (S500A_002) unique
//
// Types: autoinc int smallint bigint float amount decimal(P,S) string(N)
// char(N) memo bool datetime blob. Column flags: key, notnull,
// default <number | 'text'>. Table lines: key (a, b) [clustered],
// index (a, b) [unique]. A clustered key stores the rows in key order in the
// key's own tree on SQLite (WITHOUT ROWID: one tree less to write per row);
// PostgreSQL has no such layout and ignores it. A table with an autoinc
// column is stored by it already and takes no clustered key.
// Every malformed line is reported as "file:line: message".
#pragma once

#include <QtCore/QHash>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>

#include <stdexcept>
#include <vector>

namespace ck {

// A fault in a table definition or default data file. what() gives
// "file:line: message"; the parts are kept for callers that want them.
class SchemaError : public std::runtime_error
{
public:
    SchemaError(const QString &file, int line, const QString &message);
    explicit SchemaError(const QString &message);

    QString file() const { return m_file; }
    int line() const { return m_line; }
    QString message() const { return m_message; }
    QString text() const { return QString::fromUtf8(what()); }

private:
    QString m_file;
    int m_line = 0;
    QString m_message;
};

enum class ColumnType {
    AutoInc, Int, SmallInt, BigInt, Float, Amount, Decimal,
    String, Char, Memo, Bool, DateTime, Blob
};

struct SchemaColumn
{
    QString name;
    ColumnType type = ColumnType::Int;
    int size = 0;            // string/char length, decimal precision
    int scale = 0;           // decimal scale
    bool key = false;        // part of the primary key
    bool notNull = false;
    QVariant defaultValue;   // invalid: none; QString for text, qlonglong or double for numbers
    QString comment;

    bool isIntegral() const;   // autoinc, int, smallint, bigint, bool
    bool isReal() const;       // float, amount, decimal
    bool isText() const;       // string, char, memo
    // Decimals the column keeps: 4 for amounts, S for decimal(P,S), -1 else.
    int decimalPlaces() const;
    QString typeText() const;  // as written in a .ddm file, e.g. "decimal(10,6)"
};

struct SchemaIndex
{
    QString name;            // generated from table and columns
    QStringList columns;
    bool unique = false;
};

struct SchemaTable
{
    QString name;
    QString comment;
    QString file;            // where it was defined, for messages
    int line = 0;
    std::vector<SchemaColumn> columns;
    QStringList primaryKey;  // in key order; empty when the table has none
    bool clustered = false;  // rows stored in key order (SQLite WITHOUT ROWID)
    std::vector<SchemaIndex> indexes;

    // Case-insensitive lookups; nullptr / -1 when missing.
    const SchemaColumn *column(const QString &name) const;
    int columnIndex(const QString &name) const;
    const SchemaColumn *autoIncColumn() const;
};

// The tables of one or more .ddm files.
class SchemaModel
{
public:
    // Adds the tables of one file's text; throws SchemaError on the first
    // malformed line or on a table already defined (in any file).
    void parse(const QString &text, const QString &fileName);
    // Reads one file (UTF-8); folders may be Qt resource paths (":/schema").
    void loadFile(const QString &path);
    // Reads every *.ddm file of a folder in name order.
    void loadFolder(const QString &folder);
    // Adds a table built elsewhere (the catalogue copies account-set tables).
    void addTable(const SchemaTable &table);

    const std::vector<SchemaTable> &tables() const { return m_tables; }
    const SchemaTable *table(const QString &name) const;
    bool isEmpty() const { return m_tables.empty(); }

    // A normalised text of every table (no comments, fixed order of lines):
    // equal definitions give equal text, whatever the layout of the files.
    QByteArray canonicalText() const;

    // Index name used on both engines: IX_<table>_<columns>, cut to the
    // 63 characters PostgreSQL keeps (with a hash to stay unique).
    static QString indexName(const QString &table, const QStringList &columns);
    static bool isIdentifier(const QString &name);

private:
    std::vector<SchemaTable> m_tables;
    QHash<QString, int> m_byName;   // upper-case name -> index
};

} // namespace ck
