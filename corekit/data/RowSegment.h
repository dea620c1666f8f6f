// A run of consecutive records of a data set, kept column by column in the
// form of the field's type: integers and floats as 8-byte numbers, date-times
// as packed seconds, texts as an index into the segment's own list of
// distinct texts (equal texts are kept once), anything else as a QVariant.
// So a record costs what its values need (about a third of a QVariant per
// cell), and a reader can fill a segment on another thread and hand it over
// whole.
//
// A value that does not fit its column's form (a float in an integer column,
// a date-time text that does not parse) is kept aside as it came, so every
// value reads back exactly as it was stored. NULL is an invalid QVariant.
//
// Internal to the data layer (DataSet and Query).
#pragma once

#include "corekit/base/DbTypes.h"

#include <QtCore/QDateTime>
#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QVariant>

#include <optional>
#include <vector>

namespace ck {

// -1, 0 or 1 as `a` orders before, with or after `b`.
template <typename T>
int threeWay(const T &a, const T &b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

struct FieldDef;

// Orders two values of a field as a data set sorts them (NULL first, texts
// by their characters, date-times as times).
int compareStoredValues(const QVariant &a, const QVariant &b, FieldType type, Qt::CaseSensitivity cs);

// A date-time as one number that orders like the time: seconds from the
// start of the Julian day count, local wall clock.
qint64 packDateTime(const QDate &date, const QTime &time);
QDateTime unpackDateTime(qint64 packed);
// "YYYY-MM-DD HH:MM:SS" exactly, a valid date and time; nullopt otherwise.
std::optional<qint64> packDateTimeText(const char *text, qsizetype size);

class RowSegment
{
public:
    enum class Kind : quint8 { Integer, Float, Stamp, Text, Variant };
    static Kind kindOf(FieldType type);

    RowSegment(const QList<FieldDef> &fields, qsizetype reserve = 0);
    RowSegment(const RowSegment &) = delete;
    RowSegment &operator=(const RowSegment &) = delete;

    qsizetype size() const { return m_size; }
    int width() const { return int(m_columns.size()); }

    // Appends a record of NULL cells; `count` of them.
    void addRow();
    void addRows(qsizetype count);
    // Gives back room reserved for rows that did not come.
    void squeeze();
    // The stored value: date-times as QDateTime, texts as QString.
    QVariant value(qsizetype row, int field) const;
    bool isNull(qsizetype row, int field) const;
    // Stores `value` (of the field's type for the compact form; anything
    // else is kept aside).
    void setValue(qsizetype row, int field, const QVariant &value);
    void clearRow(qsizetype row);

    // Orders two values of one field when both are in their column's
    // form (NULL first); false when one is kept aside.
    bool compareNative(qsizetype row, int field, const RowSegment &other, qsizetype otherRow,
                       Qt::CaseSensitivity cs, int &result) const;

    // --- filling (the last row, right after addRow()) -------------------------
    Kind kind(int field) const { return m_columns[size_t(field)].kind; }
    void setInteger(qsizetype row, int field, qint64 value);
    void setFloat(qsizetype row, int field, double value);
    void setStamp(qsizetype row, int field, qint64 packed);
    // Adds a distinct text to a text column's list; its index for setText().
    quint32 addText(int field, const QString &text);
    void setText(qsizetype row, int field, quint32 index);

private:
    struct Column
    {
        Kind kind = Kind::Variant;
        std::vector<qint64> numbers;     // Integer, Float (its bits), Stamp
        std::vector<quint32> texts;      // Text: 0 NULL, else an index into `list`
        std::vector<QString> list;       // Text: the distinct texts, [0] unused
        std::vector<QVariant> variants;  // Variant
        QHash<qsizetype, QVariant> aside;
        quint32 recent[4] = {0, 0, 0, 0};   // texts set lately, found again without a search
        unsigned recentNext = 0;
    };
    quint32 textIndex(Column &c, const QString &text);

    std::vector<Column> m_columns;
    qsizetype m_size = 0;
};

} // namespace ck
