/*
 * Turns a time-recorder file into punches and stores them in CWA510. RecordReader pulls blocks
 * from the device and hands out one fixed-length record at a time, cutRecord splits it by the
 * layout and checks its parts, and importPunches passes good punches to a RowWriter inside one
 * transaction. The first bad record stops the writing but not the reading, and the commit is
 * reached only after a full read without bad records or a cancel. recordLayout has to succeed
 * first, since the reader and the cutter both rely on its lengths and segment numbers.
 */
#include "CwaImport.h"

#include "CwaRowWriter.h"

#include "corekit/base/Connection.h"

#include <QtCore/QBuffer>
#include <QtCore/QElapsedTimer>

#include <algorithm>

namespace cwa {

namespace {

// What the reader takes from the file at once.
constexpr qint64 kBlockBytes = 64 * 1024;
// The longest the import works between two calls of its progress.
constexpr qint64 kSliceNs = 20'000'000;
// Rows of one insert on PostgreSQL: a statement stays a few milliseconds.
constexpr int kServerRows = 500;

// Two digits within 0..max, else none.
std::optional<int> twoDigits(const QString &text, int max)
{
    // The digits are checked one by one because toInt() alone would also take a sign, so that "+5"
    // would pass as 5.
    if (text.size() != 2 || !text.at(0).isDigit() || !text.at(1).isDigit())
        return std::nullopt;
    const int v = text.toInt();
    return v <= max ? std::optional<int>(v) : std::nullopt;
}

QDate punchDate(QString text)
{
    // A short date such as "240131" becomes "20240131" and then runs through the same checks as a
    // long one.
    if (text.size() == 6)
        text.prepend(QStringLiteral("20"));
    if (text.size() != 8)
        return {};
    for (const QChar c : text)
        if (!c.isDigit())
            return {};
    // QDate itself rejects impossible days: month 13 or day 31 of a short month gives an invalid
    // date, which cutRecord reports.
    return QDate(text.left(4).toInt(), text.mid(4, 2).toInt(), text.mid(6, 2).toInt());
}

} // namespace

std::optional<RecordLayout> recordLayout(const ck::TimeRecorderBoxes &boxes)
{
    const ck::TimeRecorderLayout checked = ck::encodeTimeRecorderLayout(boxes);
    if (!checked.ok())
        return std::nullopt;
    // A box counts only when it holds a single character after trimming; an empty or longer one
    // gives 0, the number that matches no segment in cutRecord.
    const auto segment = [](const QString &box) { return box.trimmed().size() == 1 ? box.trimmed().toInt() : 0; };
    RecordLayout layout;
    layout.recordLength = boxes.recordLength.trimmed().toInt();
    layout.widths = checked.segmentWidths;
    layout.card = segment(boxes.cardSegment);
    layout.date = segment(boxes.dateSegment);
    layout.hour = segment(boxes.hourSegment);
    layout.minute = segment(boxes.minuteSegment);
    layout.inOut = segment(boxes.inOutSegment);
    layout.clockType = boxes.clockType;
    return layout;
}

RecordReader::RecordReader(QIODevice &device, int length) : m_device(device), m_length(length)
{
    m_record.reserve(std::max(length, 0));
}

bool RecordReader::fill()
{
    // Once the end or an error is met the device is not asked again, so next() can be called
    // repeatedly and keeps returning false.
    if (m_end)
        return false;
    m_block.resize(kBlockBytes);
    const qint64 n = m_device.read(m_block.data(), kBlockBytes);
    if (n < 0)
        m_error = m_device.errorString();
    if (n <= 0) {
        m_block.clear();
        m_at = 0;
        m_end = true;
        return false;
    }
    m_block.resize(n);
    m_at = 0;
    // Counts what was taken from the device, so the position runs ahead of the records handed out
    // by up to one block.
    m_position += n;
    return true;
}

bool RecordReader::next(RawRecord &record)
{
    if (m_length <= 0)
        return false;
    m_record.clear();
    int line = 0;
    while (m_record.size() < m_length) {
        if (m_at == m_block.size() && !fill())
            break;
        const char c = m_block.at(m_at++);
        if (c == '\r' || c == '\n') {
            // CR LF is one line break.
            if (!(c == '\n' && m_afterCr))
                ++m_line;
            // Kept as a member because CR and LF can fall into different blocks or between two
            // calls.
            m_afterCr = c == '\r';
            continue;
        }
        m_afterCr = false;
        if (m_record.isEmpty())
            line = m_line;
        m_record.append(c);
    }
    // Characters gathered before the end or before a read error still go out as a short record, so
    // the caller has to look at error() after the last one.
    if (m_record.isEmpty())
        return false;
    record.text = QString::fromLatin1(m_record);
    record.number = ++m_number;
    record.line = line;
    return true;
}

QList<RawRecord> splitRecords(const QString &text, int length)
{
    // QBuffer works on this array without owning it, so the array must outlive both the buffer and
    // the reader.
    QByteArray bytes = text.toLatin1();
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    RecordReader reader(buffer, length);
    QList<RawRecord> records;
    RawRecord r;
    while (reader.next(r))
        records.append(r);
    return records;
}

CutRecord cutRecord(const QString &record, const RecordLayout &layout)
{
    CutRecord out;
    QString text = record;
    // With a record length of 10, "00499602D2" reads as 1234567890 and passes. A number with fewer
    // decimal digits is refused, since its segments would be cut at the wrong places.
    if (layout.clockType != 0) {
        bool ok = false;
        const qulonglong number = record.trimmed().toULongLong(&ok, 16);
        text = QString::number(number);
        if (!ok || text.size() != layout.recordLength) {
            out.problem = QStringLiteral("CWA51002003");
            return out;
        }
    }
    int total = 0;
    for (int w : layout.widths)
        total += w;
    // Only a record that is too short is refused; characters beyond the last segment are ignored.
    if (text.size() < total) {
        out.problem = QStringLiteral("CWA51002005");
        return out;
    }
    QString dateText, hourText, minuteText;
    int position = 0;
    // Segments are counted from 1, so a layout number of 0 matches none and leaves its text empty;
    // that is how a layout without an in/out segment yields an empty mark.
    for (int k = 1; k <= layout.widths.size(); ++k) {
        const QString segment = text.mid(position, layout.widths.at(k - 1));
        position += layout.widths.at(k - 1);
        if (k == layout.card)
            out.punch.card = segment;
        if (k == layout.date)
            dateText = segment;
        if (k == layout.hour)
            hourText = segment.trimmed();
        if (k == layout.minute)
            minuteText = segment;
        if (k == layout.inOut)
            out.punch.mark = segment;
    }
    out.punch.day = punchDate(dateText);
    const std::optional<int> hour = twoDigits(hourText, 23);
    const std::optional<int> minute = twoDigits(minuteText, 59);
    // Only the first problem in this order is reported. The year is tested after validity because
    // an eight-digit date can be a real day and still lie outside the punch years.
    if (out.punch.card.trimmed().isEmpty())
        out.problem = QStringLiteral("CWA51002004");
    else if (!out.punch.day.isValid())
        out.problem = QStringLiteral("UMS10000078");
    else if (out.punch.day.year() < kFirstPunchYear || out.punch.day.year() > kLastPunchYear)
        out.problem = QStringLiteral("CWA51002006");
    else if (!hour)
        out.problem = QStringLiteral("CWA51002001");
    else if (!minute)
        out.problem = QStringLiteral("CWA51002002");
    if (!out.problem.isEmpty())
        return out;
    out.punch.time = hourText + QLatin1Char(':') + minuteText;
    // "08" and "05" give the time "08:05" and minute 485, which is the value the attendance run
    // reads back.
    out.punch.minute = *hour * 60 + *minute;
    return out;
}

ImportResult importPunches(ck::Connection &db, QIODevice &file, const RecordLayout &layout,
                           const ImportProgress &progress)
{
    ImportResult result;
    const qint64 total = file.isSequential() ? 0 : file.size();
    RecordReader reader(file, layout.recordLength);
    ck::Transaction t(db);
    // The key (card, day, minute) refuses a punch stored already.
    RowWriter writer(db, QStringLiteral("insert into CWA510 (C510_001,C510_002,C510_003,C510_004,C510_005)"),
                     {QStringLiteral("text"), QStringLiteral("timestamp"), QStringLiteral("text"),
                      QStringLiteral("text"), QStringLiteral("int4")},
                     QStringLiteral("on conflict do nothing"), kServerRows);
    QElapsedTimer slice;
    slice.start();
    RawRecord r;
    int read = 0;
    while (reader.next(r)) {
        const CutRecord cut = cutRecord(r.text, layout);
        if (!cut.problem.isEmpty()) {
            // Go on checking, so that every bad record is counted; nothing more is written.
            if (result.bad.size() < kKeptBadRecords)
                result.bad.append({r.number, r.line, cut.problem});
            ++result.badCount;
        } else if (result.badCount == 0) {
            const Punch &p = cut.punch;
            writer.add({p.card, p.day, p.time, p.mark, p.minute});
        }
        // The clock is read only at every 64th record to keep its cost down, and it restarts after
        // the call so that time spent in the progress itself is not counted.
        if (++read % 64 == 0 && progress && slice.nsecsElapsed() >= kSliceNs) {
            if (!progress(reader.position(), total)) {
                result.cancelled = true;
                return result;
            }
            slice.restart();
        }
    }
    result.readError = reader.error();
    // A last word before the commit: Cancel up to here writes nothing.
    if (progress && !progress(reader.position(), total)) {
        result.cancelled = true;
        return result;
    }
    // Rows of full batches may have reached the database by now; leaving without the commit is
    // what keeps them from being stored.
    if (!result.ok())
        return result;
    writer.flush();
    t.commit();
    result.imported = int(writer.written());
    // With 1000 punches added and 990 taken by the database, 10 are skipped. The last partial
    // batch must be flushed before, or its rows would count as skipped.
    result.skipped = writer.total() - result.imported;
    return result;
}

ImportResult importPunches(ck::Connection &db, const QString &text, const RecordLayout &layout)
{
    QByteArray bytes = text.toLatin1();
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    return importPunches(db, buffer, layout);
}

} // namespace cwa
