// Writes many rows of one table in batches, for the attendance run and the
// time-recorder import: on SQLite multi-row inserts through one statement
// text, on PostgreSQL one insert from unnest() of a bound array per column.
// Runs in the caller's transaction; failures throw ck::DbError.
#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>

#include <initializer_list>
#include <vector>

namespace ck {
class Connection;
}

namespace cwa {

class RowWriter
{
public:
    // `head`: "insert into T (columns)"; `types`: each column's PostgreSQL
    // array element type; `tail`: what follows the rows (such as "on
    // conflict do nothing"); `serverRows`: rows of one statement on
    // PostgreSQL (one statement should stay well within a screen slice).
    RowWriter(ck::Connection &db, QString head, QStringList types, QString tail = QString(), int serverRows = 20000);

    void add(std::initializer_list<QVariant> row);
    // Writes the rows added since the last write.
    void flush();

    // Rows added; rows the database took (a row refused by the tail's
    // conflict clause is not taken).
    int total() const { return m_total; }
    qint64 written() const { return m_written; }

private:
    QString statement(int rows) const;

    ck::Connection &m_db;
    QString m_head;
    QStringList m_types;
    QString m_tail;
    bool m_server;
    int m_batch;
    QString m_one;
    QString m_full;
    QVariantList m_values;
    std::vector<QByteArray> m_arrays;
    int m_rows = 0;
    int m_total = 0;
    qint64 m_written = 0;
};

} // namespace cwa
