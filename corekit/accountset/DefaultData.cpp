/*
 * Turns tab-separated row files into typed values checked against a table definition, and writes
 * such rows back as one normalised text. readFolder hands each file to readFile, which takes the
 * first line that is neither empty nor a comment as the header and passes the fields of later
 * lines through convert, which undoes escapes with unescape. The first fault throws SchemaError
 * and ends the whole read, so a caller gets complete data or none. The identity by which readFile
 * refuses repeated rows is also the one SchemaBuilder::loadDefaultRows uses to find rows already
 * present.
 */
#include "corekit/accountset/DefaultData.h"

#include "corekit/base/Money.h"

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>

#include <cmath>
#include <limits>

namespace ck {

// Unique indexes are tried in definition order. With file columns A and B, an absent primary key
// ID and a unique index on B, the result is B; without that index it is A and B.
QStringList DefaultRows::identity(const SchemaTable &table) const
{
    auto given = [&](const QStringList &cols) {
        // An empty list would pass the loop below, and a table without a primary key would then
        // get an empty identity that makes all its rows look alike.
        if (cols.isEmpty())
            return false;
        for (const QString &c : cols)
            if (!columns.contains(c, Qt::CaseInsensitive))
                return false;
        return true;
    };
    if (given(table.primaryKey))
        return table.primaryKey;
    for (const SchemaIndex &ix : table.indexes)
        if (ix.unique && given(ix.columns))
            return ix.columns;
    return columns;
}

namespace DefaultData {

QString unescape(const QString &field, bool *ok)
{
    *ok = true;
    if (!field.contains(QLatin1Char('\\')))
        return field;
    QString out;
    out.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        const QChar c = field.at(i);
        if (c != QLatin1Char('\\')) {
            out += c;
            continue;
        }
        // A backslash at the very end leaves n null, which matches no escape and is refused.
        const QChar n = i + 1 < field.size() ? field.at(i + 1) : QChar();
        if (n == QLatin1Char('t'))
            out += QLatin1Char('\t');
        else if (n == QLatin1Char('n'))
            out += QLatin1Char('\n');
        else if (n == QLatin1Char('\\'))
            out += QLatin1Char('\\');
        else {
            *ok = false;
            return QString();
        }
        // Steps over the escape letter, so two backslashes followed by n give one backslash and
        // the letter n, not a newline.
        ++i;
    }
    return out;
}

QString escape(const QString &text)
{
    QString out = text;
    // Backslashes must be doubled first; done later, this would also double those that the tab and
    // newline escapes put in.
    out.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    out.replace(QLatin1Char('\t'), QStringLiteral("\\t"));
    out.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    return out;
}

QVariant convert(const SchemaColumn &c, const QString &field, const QString &file, int line)
{
    // Always throws; the QVariant return type only lets callers write "return fail(...)".
    auto fail = [&](const QString &msg) -> QVariant { throw SchemaError(file, line, c.name + QStringLiteral(": ") + msg); };
    // Tested on the raw field, because unescape refuses \N. A text that really reads \N is written
    // \\N.
    if (field == QLatin1String("\\N"))
        return QVariant();
    if (field.isEmpty() && !c.isText())
        return QVariant();
    bool ok = false;
    const QString text = unescape(field, &ok);
    if (!ok)
        return fail(QStringLiteral("unknown escape in '%1' (only \\N, \\t, \\n and \\\\ are known)").arg(field));

    if (c.isIntegral()) {
        const qlonglong v = text.toLongLong(&ok);
        if (!ok)
            return fail(QStringLiteral("'%1' is not a whole number").arg(text));
        if (c.type == ColumnType::Bool && v != 0 && v != 1)
            return fail(QStringLiteral("a boolean is 0 or 1, not '%1'").arg(text));
        if (c.type == ColumnType::SmallInt && (v < -32768 || v > 32767))
            return fail(QStringLiteral("%1 does not fit a smallint").arg(v));
        // An auto-increment id is held to 32 bits like an int; integral types not tested here keep
        // the full qlonglong range.
        if ((c.type == ColumnType::Int || c.type == ColumnType::AutoInc)
            && (v < std::numeric_limits<qint32>::min() || v > std::numeric_limits<qint32>::max()))
            return fail(QStringLiteral("%1 does not fit an int").arg(v));
        return v;
    }
    if (c.isReal()) {
        double v = text.toDouble(&ok);
        if (!ok || !std::isfinite(v))
            return fail(QStringLiteral("'%1' is not a number").arg(text));
        return c.decimalPlaces() >= 0 ? roundToPlaces(v, c.decimalPlaces()) : v;
    }
    if (c.isText()) {
        // size() counts UTF-16 units, so a character outside the basic plane counts as two.
        if (c.type != ColumnType::Memo && text.size() > c.size)
            return fail(QStringLiteral("text of %1 characters is longer than %2").arg(text.size()).arg(c.size));
        return text;
    }
    if (c.type == ColumnType::DateTime) {
        // The pattern fixes the digit count of each part, while fromString refuses impossible
        // dates such as 2023-02-30.
        static const QRegularExpression re(QStringLiteral("^\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}$"));
        const QDateTime dt = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (!re.match(text).hasMatch() || !dt.isValid())
            return fail(QStringLiteral("'%1' is not a date-time 'YYYY-MM-DD HH:MM:SS'").arg(text));
        return dt;
    }
    return text.toUtf8();   // blob
}

DefaultRows readFile(const QString &path, const SchemaModel &model)
{
    DefaultRows out;
    out.file = path;
    const QString tableName = QFileInfo(path).completeBaseName();
    const SchemaTable *table = model.table(tableName);
    if (!table)
        throw SchemaError(path, 0, QStringLiteral("no table %1 is defined").arg(tableName));
    out.table = table->name;

    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw SchemaError(path, 0, QStringLiteral("cannot be read: %1").arg(f.errorString()));
    // Lines are split before escapes are undone, so a newline inside a value has to be written \n.
    const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));

    std::vector<const SchemaColumn *> cols;
    for (int ln = 0; ln < lines.size(); ++ln) {
        QString line = lines.at(ln);
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList fields = line.split(QLatin1Char('\t'));
        // No columns yet means that this line is the header.
        if (cols.empty()) {
            for (const QString &field : fields) {
                QString name = field.trimmed();
                const bool textIds = name.endsWith(QLatin1String(":text"), Qt::CaseInsensitive);
                if (textIds)
                    name.chop(5);
                const SchemaColumn *c = table->column(name);
                if (!c)
                    throw SchemaError(path, ln + 1, QStringLiteral("%1 is not a column of %2").arg(name, table->name));
                if (textIds && !c->isText())
                    throw SchemaError(path, ln + 1, QStringLiteral("%1 is not a text column and cannot hold text ids").arg(c->name));
                // Taken before the push below, so the size is this column's own index: "ID,
                // NAME:text" records 1.
                if (textIds)
                    out.textColumns << int(cols.size());
                if (out.columns.contains(c->name))
                    throw SchemaError(path, ln + 1, QStringLiteral("column %1 given twice").arg(c->name));
                cols.push_back(c);
                out.columns << c->name;
            }
            continue;
        }
        if (fields.size() != qsizetype(cols.size()))
            throw SchemaError(path, ln + 1, QStringLiteral("%1 fields where the header names %2 columns")
                                                .arg(fields.size()).arg(cols.size()));
        QVariantList row;
        row.reserve(fields.size());
        for (qsizetype i = 0; i < fields.size(); ++i) {
            const QVariant v = convert(*cols[size_t(i)], fields.at(i), path, ln + 1);
            // A key column refuses NULL even when its definition does not mark it not null.
            if (!v.isValid() && (cols[size_t(i)]->notNull || table->primaryKey.contains(cols[size_t(i)]->name)))
                throw SchemaError(path, ln + 1, QStringLiteral("%1 must not be NULL").arg(cols[size_t(i)]->name));
            static const QRegularExpression textId(QStringLiteral("^[A-Za-z0-9_]+$"));
            // NULL passes, but an empty text does not, as the pattern needs at least one
            // character.
            if (v.isValid() && out.textColumns.contains(int(i)) && !textId.match(v.toString()).hasMatch())
                throw SchemaError(path, ln + 1, QStringLiteral("%1: '%2' is not a text id").arg(cols[size_t(i)]->name, v.toString()));
            row << v;
        }
        // rows and lines grow together; the duplicate check below relies on equal indexes.
        out.rows.push_back(row);
        out.lines.push_back(ln + 1);
    }
    if (cols.empty())
        throw SchemaError(path, 0, QStringLiteral("has no header line naming the columns"));

    // Two rows with the same key would only fail later, inside the database
    // (and in a table without a key they would be two copies of one row).
    const QStringList id = out.identity(*table);
    {
        QHash<QString, int> seen;
        for (size_t r = 0; r < out.rows.size(); ++r) {
            QStringList parts;
            for (const QString &k : id)
                parts << out.rows[r].at(out.columns.indexOf(k)).toString();
            // The separator keeps the keys (a, bc) and (ab, c) apart. NULL and empty text both
            // become an empty part, so they count as equal here.
            const QString key = parts.join(QChar(0x1f));
            if (seen.contains(key))
                throw SchemaError(path, out.lines[r], QStringLiteral("key (%1) repeats the row of line %2")
                                                          .arg(parts.join(QStringLiteral(", "))).arg(seen.value(key)));
            seen.insert(key, out.lines[r]);
        }
    }
    return out;
}

std::vector<DefaultRows> readFolder(const QString &folder, const SchemaModel &model)
{
    std::vector<DefaultRows> all;
    const QDir dir(folder);
    if (!dir.exists())
        return all;
    // Sorting by name keeps the order of loading and of canonicalText independent of the file
    // system.
    for (const QString &f : dir.entryList({QStringLiteral("*.tsv")}, QDir::Files, QDir::Name))
        all.push_back(readFile(dir.filePath(f), model));
    return all;
}

// Comments, blank lines, paths and line numbers do not enter the result, so editing only those
// leaves it unchanged. Values count as converted: 1.50 in a real column comes out as 1.5.
QByteArray canonicalText(const std::vector<DefaultRows> &data)
{
    QString out;
    for (const DefaultRows &d : data) {
        QStringList header = d.columns;
        // Keeps the marker, so changing a column between plain text and text ids changes the
        // result even when the rows stay the same.
        for (int i : d.textColumns)
            header[i] += QStringLiteral(":text");
        out += QStringLiteral("data ") + d.table.toUpper() + QLatin1Char('\t') + header.join(QLatin1Char('\t')).toUpper() + QLatin1Char('\n');
        for (const QVariantList &row : d.rows) {
            QStringList f;
            // escape doubles the backslash of a text reading \N, so it stays distinct from the
            // NULL mark.
            for (const QVariant &v : row)
                f << (v.isValid() ? escape(v.typeId() == QMetaType::QDateTime
                                               ? v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                                               : v.toString())
                                  : QStringLiteral("\\N"));
            out += f.join(QLatin1Char('\t')) + QLatin1Char('\n');
        }
    }
    return out.toUtf8();
}

} // namespace DefaultData
} // namespace ck
