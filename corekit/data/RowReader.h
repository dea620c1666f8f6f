// Reads the rows of a cursor into row segments without making a QVariant of
// each value: numbers and date-times go straight into their columns, equal
// texts of a column are decoded once and kept once per segment. It keeps no
// reference to any data set, so a worker thread can read while the screen's
// thread shows the segments already read.
//
// Internal to the data layer (Query).
#pragma once

#include "corekit/data/DataSet.h"
#include "corekit/data/RowSegment.h"

#include <QtCore/QByteArray>
#include <QtCore/QHash>

#include <atomic>
#include <chrono>
#include <memory>
#include <vector>

namespace ck {

class Cursor;

class RowReader
{
public:
    using Clock = std::chrono::steady_clock;

    // `fields`: the cursor's columns first, in order (with the types their
    // values are kept in), then any calculated fields (left NULL).
    // `pending`: the cursor stands on a row not read yet.
    RowReader(Cursor &cursor, QList<FieldDef> fields, bool pending);

    // Reads up to `limit` rows into a new segment, fewer when `deadline`
    // passes or `stop` turns true first; empty when no row is left.
    std::unique_ptr<RowSegment> read(qsizetype limit, Clock::time_point deadline = Clock::time_point::max(),
                                     const std::atomic<bool> *stop = nullptr);
    bool atEnd() const { return m_atEnd; }

private:
    // Equal texts of a column, decoded once; a column whose texts turn out
    // nearly all distinct (a key, a name of each row) stops being looked up.
    struct Texts
    {
        struct Entry
        {
            QString text;
            quint32 index = 0;       // in the segment `serial`
            quint32 serial = 0;
        };
        QHash<QByteArray, Entry> known;
        Entry *last = nullptr;
        QByteArray lastBytes;
        qint64 seen = 0;
        qint64 misses = 0;
        bool off = false;
    };
    quint32 text(RowSegment &segment, int field, const char *p, qsizetype n);

    Cursor &m_cursor;
    QList<FieldDef> m_fields;
    std::vector<RowSegment::Kind> m_kinds;
    std::vector<Texts> m_texts;
    int m_columns = 0;
    quint32 m_serial = 0;
    bool m_pending = false;
    bool m_atEnd = false;
};

// The order of the rows a reader reads, by the keys a data set sorts by
// (stable, NULL first, texts by their characters), worked out where the rows
// are read, so the screen's thread only puts its records in that order.
class RowOrder
{
public:
    RowOrder(const QList<FieldDef> &fields, const QList<SortKey> &keys);
    // Keys given, each a field.
    bool isValid() const { return m_valid; }
    // Notes the keys of `rows` (the rows that come next), before they go.
    void take(const RowSegment &rows);
    // The rows taken are in order already (a key the statement's index
    // gives in its order, as a document number with its date): no sort.
    bool inOrder() const { return m_inOrder; }
    // The indexes of the rows taken, in order; empty when `stop` is true.
    std::vector<qint32> order(const std::atomic<bool> &stop) const;

private:
    struct Key
    {
        int field;
        FieldType type;
        bool descending;
        Qt::CaseSensitivity cs;
    };
    // Orders rows a and b by the keys, as the data set sorts them.
    int compare(qint32 a, qint32 b) const;

    std::vector<Key> m_keys;
    std::vector<QVariant> m_values;   // row by row, a value per key
    qint32 m_rows = 0;
    bool m_valid = false;
    bool m_inOrder = true;
};

} // namespace ck
