// Default rows of a table, read from <folder>/<TABLE>.tsv.
//
// UTF-8; the first line names the columns, tab-separated; then one row a
// line. A column named "NAME:text" holds text ids: a new account set gets
// their texts in the language of the user who makes it. "\N" is NULL; "\t", "\n", "\\" are escapes in text; booleans 0/1;
// date-times 'YYYY-MM-DD HH:MM:SS'; lines starting with '#' are comments. An
// empty field is NULL in a non-text column and an empty text in a text
// column. Rows with fixed ids carry the id column explicitly.
//
// Values are checked against the table's definition when read (unknown
// column, too few or too many fields, a number that is not one, text longer
// than the column), each fault as "file:line: message".
#pragma once

#include "corekit/accountset/SchemaModel.h"

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>

#include <vector>

namespace ck {

struct DefaultRows
{
    QString table;                 // spelled as in the table definition
    QString file;
    QStringList columns;           // spelled as in the table definition
    std::vector<QVariantList> rows;
    std::vector<int> lines;        // source line of each row
    QList<int> textColumns;        // indexes into columns of the "NAME:text" columns

    // The columns that identify a row: the primary key when the file gives
    // all of it, else the first unique index it gives whole, else every
    // column of the file.
    QStringList identity(const SchemaTable &table) const;
};

namespace DefaultData {

// The value of one field of a column: text of a .tsv field with its escapes
// undone, converted to the column's type (qlonglong, double, QString,
// QDateTime, QByteArray; an invalid QVariant for NULL). Throws SchemaError.
QVariant convert(const SchemaColumn &column, const QString &field, const QString &file, int line);
// "\t" -> tab, "\n" -> newline, "\\" -> backslash. *ok false on another escape.
QString unescape(const QString &field, bool *ok);
// The inverse, for writing a text into a .tsv field.
QString escape(const QString &text);

// One file; the table is the file's base name and must be in `model`.
DefaultRows readFile(const QString &path, const SchemaModel &model);
// Every *.tsv file of a folder, in name order (a missing folder gives none).
std::vector<DefaultRows> readFolder(const QString &folder, const SchemaModel &model);

// A normalised text of the rows (for the schema version checksum).
QByteArray canonicalText(const std::vector<DefaultRows> &data);

} // namespace DefaultData

} // namespace ck
