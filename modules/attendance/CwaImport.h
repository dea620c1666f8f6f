// Time-recorder files apart from any window: cutting a file into records,
// a record into a punch, and storing the punches of a file (CWA510).
//
// A file is fixed-length records; line breaks (CR, LF, CR LF) are not part
// of a record, so records separated by any of them or by nothing at all
// read alike. The file is read a block at a time, so a large file takes
// little memory. One bad record imports nothing: the punches go into one
// transaction that is kept only when every record was good. Punches already
// stored (card, day, minute) are skipped and counted.
//
// Failures of the database throw ck::DbError.
#pragma once

#include "corekit/masterdata/TimeRecorderLayout.h"

#include <QtCore/QByteArray>
#include <QtCore/QDate>
#include <QtCore/QList>
#include <QtCore/QString>

#include <functional>

class QIODevice;

namespace ck {
class Connection;
}

namespace cwa {

// The layout as the import uses it, from checked boxes.
struct RecordLayout
{
    int recordLength = 0;
    QList<int> widths;     // the segments, in order
    int card = 0;          // segment numbers, 1-based; 0 none
    int date = 0;
    int hour = 0;
    int minute = 0;
    int inOut = 0;
    int clockType = 0;     // 0 as read; 1 and 2 a hexadecimal number read as its decimal digits
};

// The layout of checked boxes; none while the boxes have problems (the
// caller shows ck::encodeTimeRecorderLayout's).
std::optional<RecordLayout> recordLayout(const ck::TimeRecorderBoxes &boxes);

struct RawRecord
{
    QString text;
    int number = 0;   // 1-based
    int line = 0;     // the line its first character is on, 1-based
};

// Cuts a file into records as it reads it, a block at a time: line breaks
// dropped, every `length` characters one record; what is left at the end is
// a short record, none when only line breaks were left. Records are read as
// Latin-1, one character a byte.
class RecordReader
{
public:
    RecordReader(QIODevice &device, int length);

    // The next record; false at the end of the file or when it cannot be
    // read further (error() then says why).
    bool next(RawRecord &record);
    // Bytes read so far.
    qint64 position() const { return m_position; }
    QString error() const { return m_error; }

private:
    bool fill();

    QIODevice &m_device;
    int m_length;
    QByteArray m_block;
    qsizetype m_at = 0;
    qint64 m_position = 0;
    QByteArray m_record;
    int m_line = 1;
    int m_number = 0;
    bool m_afterCr = false;
    bool m_end = false;
    QString m_error;
};

// The records of a file's text, as RecordReader cuts them.
QList<RawRecord> splitRecords(const QString &text, int length);

// The days a punch may carry: a six-character date names 2000 to 2099, and
// an eight-character date is held to the same years.
inline constexpr int kFirstPunchYear = 2000;
inline constexpr int kLastPunchYear = 2099;

struct Punch
{
    QString card;
    QDate day;
    QString time;     // "hh:mm"
    QString mark;     // in/out mark; empty without an in/out segment
    int minute = 0;   // of the day

    bool operator==(const Punch &) const = default;
};

struct CutRecord
{
    Punch punch;
    QString problem;  // text id; empty when the record is good
};

// Cuts one record: under clock types 1 and 2 the record is a hexadecimal
// number (read in 64 bits) whose decimal digits must be the record length
// long ("CWA51002003" otherwise); then the segments in order. A 6-character
// date gets "20" in front; no valid date "UMS10000078", a date outside the
// punch years "CWA51002006", an hour that is not 00-23 "CWA51002001", a minute not 00-59 "CWA51002002", no card number
// "CWA51002004", a record shorter than the layout "CWA51002005".
CutRecord cutRecord(const QString &record, const RecordLayout &layout);

struct BadRecord
{
    int number = 0;
    int line = 0;
    QString problem;
};

// Bad records an import keeps to report; the count says the rest.
inline constexpr int kKeptBadRecords = 100;

struct ImportResult
{
    QList<BadRecord> bad;     // the first kKeptBadRecords bad records
    int badCount = 0;         // when not 0 nothing was written
    int imported = 0;
    int skipped = 0;          // already stored, or twice in the file
    bool cancelled = false;   // nothing was written
    QString readError;        // the file could not be read to its end; nothing was written
    bool ok() const { return badCount == 0 && !cancelled && readError.isEmpty(); }
};

// Called between slices of the import (about every 20 ms) and once at the
// end before anything is kept, with the bytes read and the file's size (0
// when unknown); returning false cancels.
using ImportProgress = std::function<bool(qint64 done, qint64 total)>;

// Reads `file` record by record and stores the punches in one transaction,
// kept only when every record was good, the file was read to its end and
// the import was not cancelled.
ImportResult importPunches(ck::Connection &db, QIODevice &file, const RecordLayout &layout,
                           const ImportProgress &progress = {});
// The same over a file's text.
ImportResult importPunches(ck::Connection &db, const QString &text, const RecordLayout &layout);

} // namespace cwa
