/*
 * Turns the rows of a cursor into column segments and, separately, sorts row numbers by key
 * values. read() appends a row of NULL cells for each cursor row and fills it cell by cell. Text
 * columns go through text(), whose cache outlives the segment, so m_serial tells which segment a
 * cached index belongs to. RowOrder copies the key values: take() must get the segments in reading
 * order, and order() then sorts without needing them.
 */
#include "corekit/data/RowReader.h"

#include "corekit/base/Connection.h"

#include <algorithm>
#include <cstring>

namespace ck {

namespace {

constexpr qsizetype kLongestLookedUp = 512;
// A column stops being looked up when, at 16384, 32768, ... look-ups, more
// than nine in ten were new texts: codes and names of thousands of
// customers may all differ over the first thousand rows and still repeat
// over a year of them; a key never repeats. Past kMostTexts distinct texts
// it stops anyway.
constexpr qint64 kProbe = 16384;
constexpr qsizetype kMostTexts = 1 << 18;

} // namespace

RowReader::RowReader(Cursor &cursor, QList<FieldDef> fields, bool pending)
    : m_cursor(cursor), m_fields(std::move(fields)), m_columns(cursor.columnCount()), m_pending(pending)
{
    m_atEnd = !pending;
    m_kinds.reserve(size_t(m_fields.size()));
    for (const FieldDef &f : std::as_const(m_fields))
        m_kinds.push_back(RowSegment::kindOf(f.type));
    m_texts.resize(size_t(m_columns));
}

quint32 RowReader::text(RowSegment &segment, int field, const char *p, qsizetype n)
{
    Texts &t = m_texts[size_t(field)];
    if (t.off || n > kLongestLookedUp)
        return segment.addText(field, QString::fromUtf8(p, n));
    ++t.seen;
    Texts::Entry *hit = nullptr;
    // Runs of one value (a state, a day, a user) skip the look-up.
    if (t.last && n == t.lastBytes.size() && std::memcmp(p, t.lastBytes.constData(), size_t(n)) == 0) {
        hit = t.last;
    } else {
        const auto it = t.known.find(QByteArray::fromRawData(p, n));
        if (it != t.known.end()) {
            hit = &*it;
            t.lastBytes = it.key();
            t.last = hit;
        }
    }
    if (hit) {
        // An index counts only in the segment it was given for. A text met in segment 1 and again
        // in segment 2 is added to the second list on its first use there, but from the QString
        // already decoded.
        if (hit->serial != m_serial) {
            hit->index = segment.addText(field, hit->text);
            hit->serial = m_serial;
        }
        return hit->index;
    }
    const QString s = QString::fromUtf8(p, n);
    const quint32 index = segment.addText(field, s);
    ++t.misses;
    // Reached on misses only; seen & (seen - 1) is zero for a power of two. At 16384 look-ups the
    // bound is 147456, so 14746 misses switch the column off and 14745 do not.
    if ((t.seen >= kProbe && (t.seen & (t.seen - 1)) == 0 && t.misses * 10 > t.seen * 9)
        || t.known.size() >= kMostTexts) {
        t.off = true;
        // last points into known, so it has to go with it; the index stays good because the text
        // is already in the segment.
        t.known = {};
        t.last = nullptr;
        return index;
    }
    const QByteArray key(p, n);
    const auto at = t.known.insert(key, Texts::Entry{s, index, m_serial});
    // Set after each insertion, since growing a QHash can move its entries and leave an older
    // pointer dangling.
    t.last = &*at;
    t.lastBytes = key;
    return index;
}

std::unique_ptr<RowSegment> RowReader::read(qsizetype limit, Clock::time_point deadline, const std::atomic<bool> *stop)
{
    if (m_atEnd)
        return nullptr;
    auto segment = std::make_unique<RowSegment>(m_fields, limit);
    ++m_serial;
    const bool timed = deadline != Clock::time_point::max();
    while (segment->size() < limit) {
        // A pending row is taken without next(), which would step over it. When the limit ends the
        // loop first, m_atEnd stays false, so the call after the last row may be the one that
        // returns nullptr.
        if (!m_pending && !m_cursor.next()) {
            m_atEnd = true;
            break;
        }
        m_pending = false;
        segment->addRow();
        const qsizetype row = segment->size() - 1;
        for (int c = 0; c < m_columns; ++c) {
            const RawValue v = m_cursor.raw(c);
            const RowSegment::Kind kind = m_kinds[size_t(c)];
            // Here continue means the cell is done, and a NULL needs nothing since addRow() made
            // it so; break leads to setValue() below, as for a float in an Integer column.
            switch (v.kind) {
            case RawValue::Null:
                continue;
            case RawValue::Integer:
                if (kind == RowSegment::Kind::Integer) {
                    segment->setInteger(row, c, v.integer);
                    continue;
                }
                break;
            case RawValue::Float:
                if (kind == RowSegment::Kind::Float) {
                    segment->setFloat(row, c, v.real);
                    continue;
                }
                break;
            case RawValue::Text:
                if (kind == RowSegment::Kind::Text) {
                    segment->setText(row, c, text(*segment, c, v.text, v.size));
                    continue;
                }
                if (kind == RowSegment::Kind::Stamp) {
                    if (const std::optional<qint64> packed = packDateTimeText(v.text, v.size)) {
                        segment->setStamp(row, c, *packed);
                        continue;
                    }
                }
                break;
            case RawValue::Other:
                break;
            }
            // Not in the column's compact form: kept as the engine gave it.
            segment->setValue(row, c, m_cursor.storedValue(c));
        }
        // Tested after the row, so a call that finds a row returns at least one even if the
        // deadline has passed. The clock is read at rows 63, 127 and so on, the stop flag at each
        // row.
        if ((stop && stop->load(std::memory_order_relaxed))
            || (timed && (row & 63) == 63 && Clock::now() >= deadline))
            break;
    }
    if (segment->size() == 0)
        return nullptr;
    segment->squeeze();
    return segment;
}

RowOrder::RowOrder(const QList<FieldDef> &fields, const QList<SortKey> &keys)
{
    m_valid = !keys.isEmpty();
    for (const SortKey &k : keys) {
        int found = -1;
        for (int f = 0; f < fields.size() && found < 0; ++f)
            if (fields.at(f).name.compare(k.field, Qt::CaseInsensitive) == 0)
                found = f;
        // One unknown key voids the whole order; take() then notes nothing and order() returns an
        // empty list.
        if (found < 0) {
            m_valid = false;
            return;
        }
        m_keys.push_back({found, fields.at(found).type, k.descending, k.cs});
    }
}

void RowOrder::take(const RowSegment &rows)
{
    if (!m_valid)
        return;
    m_values.reserve(m_values.size() + size_t(rows.size()) * m_keys.size());
    for (qsizetype r = 0; r < rows.size(); ++r) {
        for (const Key &k : m_keys)
            m_values.push_back(rows.value(r, k.field));
        // Checked as the rows come: a result that is in order already
        // (the usual case for a key that grows with the date searched by)
        // then costs no sort after its last row.
        if (m_inOrder && m_rows > 0 && compare(m_rows - 1, m_rows) > 0)
            m_inOrder = false;
        ++m_rows;
    }
}

int RowOrder::compare(qint32 a, qint32 b) const
{
    const size_t n = m_keys.size();
    for (size_t k = 0; k < n; ++k) {
        const Key &key = m_keys[k];
        // With two keys, the second value of row 3 is at 3 * 2 + 1 = 7.
        const QVariant &x = m_values[size_t(a) * n + k], &y = m_values[size_t(b) * n + k];
        int c;
        // Texts compared in place, without copying them out of the values.
        if (key.type == FieldType::String && x.typeId() == QMetaType::QString && y.typeId() == QMetaType::QString
            && !static_cast<const QString *>(x.constData())->isNull()
            && !static_cast<const QString *>(y.constData())->isNull())
            c = QString::compare(*static_cast<const QString *>(x.constData()),
                                 *static_cast<const QString *>(y.constData()), key.cs);
        else
            c = compareStoredValues(x, y, key.type, key.cs);
        // Descending turns the sign round, so NULLs then come last.
        if (c != 0)
            return key.descending ? -c : c;
    }
    return 0;
}

std::vector<qint32> RowOrder::order(const std::atomic<bool> &stop) const
{
    std::vector<qint32> rows;
    rows.resize(static_cast<size_t>(m_rows));
    for (qint32 i = 0; i < m_rows; ++i)
        rows[size_t(i)] = i;
    // Looked at once, before the sort; a sort under way is not interrupted.
    if (stop)
        return {};
    if (m_inOrder)
        return rows;
    // One text key, the usual list order (a document number): compared
    // straight, without looking at each value's type again.
    std::vector<const QString *> texts;
    if (m_keys.size() == 1 && m_keys.front().type == FieldType::String) {
        texts.reserve(m_values.size());
        for (const QVariant &v : m_values) {
            // One NULL or other type sends the whole sort to compare(), which can deal with it.
            if (v.typeId() != QMetaType::QString || static_cast<const QString *>(v.constData())->isNull()) {
                texts.clear();
                break;
            }
            texts.push_back(static_cast<const QString *>(v.constData()));
        }
    }
    if (!texts.empty()) {
        const Qt::CaseSensitivity cs = m_keys.front().cs;
        const bool descending = m_keys.front().descending;
        // Equal keys keep their reading order, descending too, because the test is turned round
        // and not the result.
        std::stable_sort(rows.begin(), rows.end(), [&](qint32 a, qint32 b) {
            const int c = QString::compare(*texts[size_t(a)], *texts[size_t(b)], cs);
            return descending ? c > 0 : c < 0;
        });
    } else {
        std::stable_sort(rows.begin(), rows.end(), [this](qint32 a, qint32 b) { return compare(a, b) < 0; });
    }
    return rows;
}

} // namespace ck
