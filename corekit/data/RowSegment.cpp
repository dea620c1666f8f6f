/*
 * Keeps rows as one array per column and converts cells to and from QVariant. Reserved values in
 * the arrays mark a NULL cell, or one whose value lies in the column's aside table under its row
 * number; these marks are tested before a cell is used. setValue() works on a cell in any state
 * and keeps array and table in step. The fill setters rely on addRow() having just made the cell
 * NULL.
 */
#include "corekit/data/RowSegment.h"

#include "corekit/data/DataSet.h"

#include <bit>
#include <limits>

namespace ck {

namespace {

// Number cells that hold no number.
constexpr qint64 kNull = std::numeric_limits<qint64>::min();
constexpr qint64 kAside = kNull + 1;
constexpr quint32 kAsideText = 0xFFFFFFFFu;
constexpr qint64 kDay = 86400;

// True for numbers that cannot stand in a cell because they would read as a mark. Besides the two
// lowest integers this catches the double -0.0, whose bits are those of kNull.
bool isSentinel(qint64 v)
{
    return v == kNull || v == kAside;
}

int twoDigits(const char *p)
{
    if (p[0] < '0' || p[0] > '9' || p[1] < '0' || p[1] > '9')
        return -1;
    return (p[0] - '0') * 10 + (p[1] - '0');
}

} // namespace

// Milliseconds are dropped. 1970-01-01 is Julian day 2440588, so 00:01:05 on it gives 2440588 *
// 86400 + 65 = 210866803265.
qint64 packDateTime(const QDate &date, const QTime &time)
{
    return date.toJulianDay() * kDay + time.msecsSinceStartOfDay() / 1000;
}

QDateTime unpackDateTime(qint64 packed)
{
    qint64 day = packed / kDay;
    qint64 seconds = packed % kDay;
    // Division rounds towards zero, so a time before day 0 needs moving: -1 gives day 0 and -1
    // seconds, then day -1 and 86399 seconds, which is 23:59:59.
    if (seconds < 0) {
        seconds += kDay;
        --day;
    }
    return QDateTime(QDate::fromJulianDay(day), QTime::fromMSecsSinceStartOfDay(int(seconds * 1000)));
}

std::optional<qint64> packDateTimeText(const char *p, qsizetype n)
{
    if (n != 19 || p[4] != '-' || p[7] != '-' || p[10] != ' ' || p[13] != ':' || p[16] != ':')
        return std::nullopt;
    const int c = twoDigits(p), y = twoDigits(p + 2), m = twoDigits(p + 5), d = twoDigits(p + 8),
              h = twoDigits(p + 11), mi = twoDigits(p + 14), s = twoDigits(p + 17);
    if (c < 0 || y < 0 || m < 0 || d < 0 || h < 0 || mi < 0 || s < 0)
        return std::nullopt;
    // Ranges are left to QDate and QTime: February 30 or hour 24 passes the digit test and fails
    // here.
    const QDate date(c * 100 + y, m, d);
    const QTime time(h, mi, s);
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    return packDateTime(date, time);
}

RowSegment::Kind RowSegment::kindOf(FieldType type)
{
    switch (type) {
    case FieldType::Integer:
        return Kind::Integer;
    case FieldType::Float:
        return Kind::Float;
    case FieldType::DateTime:
        return Kind::Stamp;
    case FieldType::String:
        return Kind::Text;
    default:
        return Kind::Variant;
    }
}

RowSegment::RowSegment(const QList<FieldDef> &fields, qsizetype reserve)
{
    m_columns.resize(size_t(fields.size()));
    for (qsizetype f = 0; f < fields.size(); ++f) {
        Column &c = m_columns[size_t(f)];
        c.kind = kindOf(fields.at(f).type);
        switch (c.kind) {
        case Kind::Text:
            // Takes up index 0, which in texts means NULL, so the first real text gets 1.
            c.list.emplace_back();
            c.texts.reserve(size_t(reserve));
            break;
        case Kind::Variant:
            c.variants.reserve(size_t(reserve));
            break;
        default:
            c.numbers.reserve(size_t(reserve));
        }
    }
}

void RowSegment::addRows(qsizetype count)
{
    if (count <= 0)
        return;
    const size_t size = size_t(m_size + count);
    for (Column &c : m_columns) {
        switch (c.kind) {
        case Kind::Text:
            c.texts.resize(size, 0);
            break;
        case Kind::Variant:
            c.variants.resize(size);
            break;
        default:
            // New cells need kNull; the default 0 would read back as a number.
            c.numbers.resize(size, kNull);
        }
    }
    m_size += count;
}

void RowSegment::addRow()
{
    for (Column &c : m_columns) {
        switch (c.kind) {
        case Kind::Text:
            c.texts.push_back(0);
            break;
        case Kind::Variant:
            c.variants.emplace_back();
            break;
        default:
            c.numbers.push_back(kNull);
        }
    }
    ++m_size;
}

void RowSegment::squeeze()
{
    for (Column &c : m_columns) {
        // Each shrink copies the column once; a nearly full one stays.
        const auto fit = [this](auto &v) {
            // With 1000 rows, a capacity over 1125 is shrunk. The text list is measured against
            // the row count too, so a short list keeps its spare room.
            if (v.capacity() > size_t(m_size) + size_t(m_size) / 8)
                v.shrink_to_fit();
        };
        fit(c.numbers);
        fit(c.texts);
        fit(c.variants);
        fit(c.list);
    }
}

QVariant RowSegment::value(qsizetype row, int field) const
{
    const Column &c = m_columns[size_t(field)];
    switch (c.kind) {
    case Kind::Text: {
        const quint32 i = c.texts[size_t(row)];
        if (i == 0)
            return QVariant();
        return i == kAsideText ? c.aside.value(row) : QVariant(c.list[i]);
    }
    case Kind::Variant:
        return c.variants[size_t(row)];
    default:
        break;
    }
    const qint64 v = c.numbers[size_t(row)];
    if (v == kNull)
        return QVariant();
    if (v == kAside)
        return c.aside.value(row);
    switch (c.kind) {
    case Kind::Integer:
        return QVariant(qlonglong(v));
    case Kind::Float:
        return QVariant(std::bit_cast<double>(v));
    default:
        return QVariant(unpackDateTime(v));
    }
}

bool RowSegment::isNull(qsizetype row, int field) const
{
    const Column &c = m_columns[size_t(field)];
    switch (c.kind) {
    case Kind::Text: {
        const quint32 i = c.texts[size_t(row)];
        if (i == kAsideText) {
            const QVariant v = c.aside.value(row);
            return !v.isValid() || v.isNull();
        }
        return i == 0;
    }
    case Kind::Variant: {
        const QVariant &v = c.variants[size_t(row)];
        return !v.isValid() || v.isNull();
    }
    default: {
        const qint64 v = c.numbers[size_t(row)];
        if (v == kAside) {
            const QVariant a = c.aside.value(row);
            return !a.isValid() || a.isNull();
        }
        return v == kNull;
    }
    }
}

// Looks only at the last four texts added through here, not at the whole list, so the list can
// hold a text twice and different indexes do not prove different texts.
quint32 RowSegment::textIndex(Column &c, const QString &text)
{
    // Calculated fields and edits set a few texts over and over.
    for (quint32 i : c.recent)
        if (i != 0 && c.list[i] == text)
            return i;
    const quint32 i = quint32(c.list.size());
    c.list.push_back(text);
    c.recent[c.recentNext++ % 4] = i;
    return i;
}

void RowSegment::setValue(qsizetype row, int field, const QVariant &value)
{
    Column &c = m_columns[size_t(field)];
    const bool null = !value.isValid() || value.isNull();
    if (c.kind == Kind::Variant) {
        c.variants[size_t(row)] = null ? QVariant() : value;
        return;
    }
    // Dropped before the cell is written anew; otherwise an old entry would stay behind a cell
    // that no longer points to it.
    c.aside.remove(row);
    if (c.kind == Kind::Text) {
        // The old text stays in the list, as other rows may use its index. A null QString not
        // counted as NULL above goes aside, since == in textIndex() would take it for an empty
        // text.
        if (null)
            c.texts[size_t(row)] = 0;
        else if (value.typeId() == QMetaType::QString && !value.toString().isNull())
            c.texts[size_t(row)] = textIndex(c, value.toString());
        else {
            c.texts[size_t(row)] = kAsideText;
            c.aside.insert(row, value);
        }
        return;
    }
    qint64 &cell = c.numbers[size_t(row)];
    if (null) {
        cell = kNull;
        return;
    }
    std::optional<qint64> native;
    switch (c.kind) {
    case Kind::Integer:
        // The type must match exactly: an int in an Integer column goes aside and so reads back as
        // an int.
        if (value.typeId() == QMetaType::LongLong)
            native = value.toLongLong();
        break;
    case Kind::Float:
        if (value.typeId() == QMetaType::Double)
            native = std::bit_cast<qint64>(value.toDouble());
        break;
    default:
        if (value.typeId() == QMetaType::QDateTime) {
            const QDateTime dt = value.toDateTime();
            // Packing keeps neither milliseconds nor a time zone, so a value with milliseconds or
            // not in local time goes aside whole.
            if (dt.isValid() && dt.timeSpec() == Qt::LocalTime && dt.time().msec() == 0)
                native = packDateTime(dt.date(), dt.time());
        } else if (value.typeId() == QMetaType::QString) {
            const QByteArray text = value.toString().toLatin1();
            native = packDateTimeText(text.constData(), text.size());
        }
    }
    if (native && !isSentinel(*native)) {
        cell = *native;
    } else {
        cell = kAside;
        c.aside.insert(row, value);
    }
}

// Goes through setValue() so that values kept aside are dropped too. The row itself stays and
// reads as NULLs.
void RowSegment::clearRow(qsizetype row)
{
    for (int f = 0; f < width(); ++f)
        setValue(row, f, QVariant());
}

// On false, result is left unset and the caller has to compare the values themselves. The field
// must have the same kind in both segments, since only this one's kind is looked at.
bool RowSegment::compareNative(qsizetype row, int field, const RowSegment &other, qsizetype otherRow,
                               Qt::CaseSensitivity cs, int &result) const
{
    const Column &a = m_columns[size_t(field)];
    const Column &b = other.m_columns[size_t(field)];
    switch (a.kind) {
    case Kind::Variant:
        return false;
    case Kind::Text: {
        const quint32 i = a.texts[size_t(row)], j = b.texts[size_t(otherRow)];
        if (i == kAsideText || j == kAsideText)
            return false;
        // Two NULLs are equal, one NULL comes first. Texts are compared by content, because an
        // index means nothing outside its own segment.
        if (i == 0 || j == 0)
            result = (i == 0) == (j == 0) ? 0 : (i == 0 ? -1 : 1);
        else
            result = QString::compare(a.list[i], b.list[j], cs);
        return true;
    }
    default:
        break;
    }
    const qint64 x = a.numbers[size_t(row)], y = b.numbers[size_t(otherRow)];
    if (x == kAside || y == kAside)
        return false;
    // Floats are turned back into doubles first: as integers, the bits of -2.0 are greater than
    // those of -1.0.
    if (x == kNull || y == kNull)
        result = (x == kNull) == (y == kNull) ? 0 : (x == kNull ? -1 : 1);
    else if (a.kind == Kind::Float)
        result = threeWay(std::bit_cast<double>(x), std::bit_cast<double>(y));
    else
        result = threeWay(x, y);
    return true;
}

void RowSegment::setInteger(qsizetype row, int field, qint64 value)
{
    if (isSentinel(value))
        setValue(row, field, QVariant(qlonglong(value)));
    else
        m_columns[size_t(field)].numbers[size_t(row)] = value;
}

void RowSegment::setFloat(qsizetype row, int field, double value)
{
    const qint64 bits = std::bit_cast<qint64>(value);
    // Catches -0.0, which would otherwise turn into NULL.
    if (isSentinel(bits))
        setValue(row, field, QVariant(value));
    else
        m_columns[size_t(field)].numbers[size_t(row)] = bits;
}

// Takes packed as it is, without the test for marks; the values of packDateTimeText() are far
// above them.
void RowSegment::setStamp(qsizetype row, int field, qint64 packed)
{
    m_columns[size_t(field)].numbers[size_t(row)] = packed;
}

// Does not search for an equal text, so adding one twice gives two indexes.
quint32 RowSegment::addText(int field, const QString &text)
{
    Column &c = m_columns[size_t(field)];
    c.list.push_back(text);
    return quint32(c.list.size() - 1);
}

void RowSegment::setText(qsizetype row, int field, quint32 index)
{
    m_columns[size_t(field)].texts[size_t(row)] = index;
}

} // namespace ck
