// Time-recorder files apart from any window: cutting a file into records,
// a record into a punch, and storing the punches of a file (CWA510).
//
// A file is fixed-length records; line breaks (CR, LF, CR LF) are not part
// of a record, so records separated by any of them or by nothing at all
// read alike. Every record is checked before anything is written; one bad
// record imports nothing. Punches already stored (card, day, minute) are
// skipped and counted.
//
// Failures of the database throw ck::DbError.
#pragma once

#include "corekit/masterdata/TimeRecorderLayout.h"

#include <QtCore/QDate>
#include <QtCore/QList>
#include <QtCore/QString>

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

// The records of a file's text: line breaks dropped, every `length`
// characters one record; what is left at the end is a short record, none
// when only line breaks were left.
QList<RawRecord> splitRecords(const QString &text, int length);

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
// date gets "20" in front; no valid date "UMS10000078", an hour that is not
// 00-23 "CWA51002001", a minute not 00-59 "CWA51002002", no card number
// "CWA51002004", a record shorter than the layout "CWA51002005".
CutRecord cutRecord(const QString &record, const RecordLayout &layout);

struct BadRecord
{
    int number = 0;
    int line = 0;
    QString problem;
};

struct ImportResult
{
    QList<BadRecord> bad;     // when not empty nothing was written
    int imported = 0;
    int skipped = 0;          // already stored, or twice in the file
    bool ok() const { return bad.isEmpty(); }
};

// Checks every record, then, when all are good, stores the punches in one
// transaction.
ImportResult importPunches(ck::Connection &db, const QString &text, const RecordLayout &layout);

} // namespace cwa
