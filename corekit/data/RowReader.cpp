#include "corekit/data/RowReader.h"

#include "corekit/base/Connection.h"

#include <cstring>

namespace ck {

namespace {

constexpr qsizetype kLongestLookedUp = 512;
constexpr qint64 kProbe = 256;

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
        if (hit->serial != m_serial) {
            hit->index = segment.addText(field, hit->text);
            hit->serial = m_serial;
        }
        return hit->index;
    }
    const QString s = QString::fromUtf8(p, n);
    const quint32 index = segment.addText(field, s);
    ++t.misses;
    // Checked at 256, 512, 1024, ... look-ups.
    if (t.seen >= kProbe && (t.seen & (t.seen - 1)) == 0 && t.misses * 2 > t.seen) {
        t.off = true;
        t.known = {};
        t.last = nullptr;
        return index;
    }
    const QByteArray key(p, n);
    const auto at = t.known.insert(key, Texts::Entry{s, index, m_serial});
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
        if ((stop && stop->load(std::memory_order_relaxed))
            || (timed && (row & 63) == 63 && Clock::now() >= deadline))
            break;
    }
    if (segment->size() == 0)
        return nullptr;
    segment->squeeze();
    return segment;
}

} // namespace ck
