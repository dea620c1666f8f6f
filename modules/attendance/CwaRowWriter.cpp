/*
 * Collects rows and sends them to the database in batches, with a different statement shape for
 * each kind of database. The constructor prepares the statement text once, add() gathers values
 * and flushes whenever a batch is full, and flush() sends what is gathered and adds to the written
 * count. On a server the values are kept as one array literal per column, otherwise as one flat
 * list in row order. Nothing is flushed on destruction, so the caller must call flush() before it
 * commits.
 */
#include "CwaRowWriter.h"

#include "corekit/base/Connection.h"

#include <QtCore/QDate>

namespace cwa {

namespace {

// Rows of one insert statement on SQLite: one text, bound again and again.
constexpr int kRowsPerInsert = 200;

// One element of an array literal.
void appendElement(QByteArray &a, const QVariant &v)
{
    // Unquoted NULL is the null element of an array literal; the text "NULL" goes through the
    // quoted branch and stays text.
    if (!v.isValid() || v.isNull()) {
        a += "NULL";
        return;
    }
    switch (v.typeId()) {
    case QMetaType::Bool:
        // Written as a digit so that a flag can also go into a column cast to an integer array.
        a += v.toBool() ? '1' : '0';
        break;
    case QMetaType::Int:
    case QMetaType::LongLong:
        a += QByteArray::number(v.toLongLong());
        break;
    case QMetaType::Double:
        // 17 significant digits bring a double back unchanged.
        a += QByteArray::number(v.toDouble(), 'g', 17);
        break;
    case QMetaType::QDate:
        a += '"' + v.toDate().toString(Qt::ISODate).toLatin1() + " 00:00:00\"";
        break;
    default: {
        a += '"';
        for (const char ch : v.toString().toUtf8()) {
            // Quotes and backslashes would end or alter a quoted element, so each gets a backslash
            // in front.
            if (ch == '"' || ch == '\\')
                a += '\\';
            a += ch;
        }
        a += '"';
    }
    }
}

} // namespace

RowWriter::RowWriter(ck::Connection &db, QString head, QStringList types, QString tail, int serverRows)
    : m_db(db), m_head(std::move(head)), m_types(std::move(types)), m_tail(std::move(tail)),
      m_server(db.kind() == ck::DbKind::Server), m_batch(m_server ? serverRows : kRowsPerInsert)
{
    const int columns = int(m_types.size());
    if (m_server) {
        m_arrays.resize(size_t(columns));
        QStringList casts;
        for (const QString &t : m_types)
            casts << QStringLiteral("cast(? as %1[])").arg(t);
        m_full = m_head + QStringLiteral(" select * from unnest(") + casts.join(QLatin1Char(',')) + QLatin1Char(')');
        if (!m_tail.isEmpty())
            m_full += QLatin1Char(' ') + m_tail;
    } else {
        m_one = QStringLiteral("(") + QStringLiteral("?,").repeated(columns - 1) + QStringLiteral("?)");
        m_full = statement(kRowsPerInsert);
        m_values.reserve(kRowsPerInsert * columns);
    }
}

// The row needs exactly one value for each entry of `types`, in that order; the count is not
// checked here.
void RowWriter::add(std::initializer_list<QVariant> row)
{
    if (m_server) {
        size_t c = 0;
        for (const QVariant &v : row) {
            QByteArray &a = m_arrays[c++];
            // m_rows grows only after the whole row, so for the first row of a batch every column
            // opens its own brace.
            a += m_rows ? ',' : '{';
            appendElement(a, v);
        }
    } else {
        for (const QVariant &v : row)
            m_values.append(v);
    }
    ++m_rows;
    ++m_total;
    if (m_rows == m_batch)
        flush();
}

void RowWriter::flush()
{
    if (m_rows == 0)
        return;
    if (m_server) {
        QVariantList arrays;
        for (QByteArray &a : m_arrays) {
            a += '}';
            arrays.append(QString::fromUtf8(a));
            a.clear();
        }
        m_written += m_db.exec(m_full, arrays);
    } else {
        // Only a last, shorter batch needs a text of its own; full batches share one.
        m_written += m_db.exec(m_rows == kRowsPerInsert ? m_full : statement(m_rows), m_values);
        m_values.clear();
    }
    m_rows = 0;
}

QString RowWriter::statement(int rows) const
{
    QString sql = m_head + QStringLiteral(" values ");
    for (int r = 0; r < rows; ++r) {
        if (r)
            sql += QLatin1Char(',');
        sql += m_one;
    }
    if (!m_tail.isEmpty())
        sql += QLatin1Char(' ') + m_tail;
    return sql;
}

} // namespace cwa
