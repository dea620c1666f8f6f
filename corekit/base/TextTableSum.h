// The count and checksum of a text table of Languages.dat. The build
// (tools/langtool) writes them into Langs beside the table's name; the
// reader (TextStore) adds up the rows it read and compares, so a file that
// is cut short or overwritten is found even where SQLite still reads it.
// Header only: the build tool does not link CoreKit.
#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QCryptographicHash>
#include <QtCore/QString>

namespace ck {

class TextTableSum
{
public:
    // One row as stored (untrimmed; a NULL text counts as empty).
    void add(const QString &id, const QString &name, const QString &hint, int type)
    {
        ++m_rows;
        const QByteArray row = id.toUtf8() + '\x1f' + name.toUtf8() + '\x1f' + hint.toUtf8() + '\x1f'
            + QByteArray::number(type) + '\x1e';
        m_hash.addData(row);
    }
    int rows() const { return m_rows; }
    // Hex SHA-256 of the rows in table order.
    QString sum() const { return QString::fromLatin1(m_hash.result().toHex()); }

private:
    int m_rows = 0;
    QCryptographicHash m_hash{QCryptographicHash::Sha256};
};

} // namespace ck
