// The record layout of time-recorder files, kept in system parameter
// "CWA0007" when its first character is "2" (time recorder as the source of
// attendance data; "1" is manual entry). The parameter form writes it, the
// file import reads it back into boxes of its own and checks them again.
//
// The stored value always has 18 characters:
//   1      "2"
//   2-3    record length L, two digits ("07")
//   4-12   five one-digit segment widths "a.b.c.d.e"; the first 0 ends the
//          list and every width after it is 0; a is never 0 and the widths
//          before the first 0 add up to L
//   13-16  numbers of the segments holding card, date, hour and minute
//   17     number of the segment holding the in/out mark, "0" for none
//   18     clock type 0, 1 or 2 (0: records as they stand; 1 and 2:
//          hexadecimal numbers read as their decimal digits)
// Example: 15-character records of card 4, date 6, hour 2, minute 2 and
// in/out 1, clock type 0: "2154.6.2.2.1123450".
#pragma once

#include "corekit/base/FieldProblem.h"

#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

namespace ck {

// The boxes of a layout as typed. The segment boxes hold one digit each;
// anything else counts as empty.
struct TimeRecorderBoxes
{
    QString recordLength;    // up to two digits
    QString widths;          // "9.9.9.9.9": widths at characters 1, 3, 5, 7, 9
    QString cardSegment;
    QString dateSegment;
    QString hourSegment;
    QString minuteSegment;
    QString inOutSegment;    // may stay empty
    int clockType = 0;       // 0, 1 or 2

    bool operator==(const TimeRecorderBoxes &) const = default;
};

// Field names of the problems, one per box.
inline constexpr char kLayoutLength[] = "RecordLength";
inline constexpr char kLayoutWidths[] = "Widths";
inline constexpr char kLayoutCard[] = "CardSegment";
inline constexpr char kLayoutDate[] = "DateSegment";
inline constexpr char kLayoutHour[] = "HourSegment";
inline constexpr char kLayoutMinute[] = "MinuteSegment";

struct TimeRecorderLayout
{
    // Every problem of the boxes, in box order: no record length, or one
    // the widths do not add up to ("UMS10000046", on the length when it is
    // empty or no number, else on the widths); a first width empty or 0
    // ("UMS10000045"); no card, date, hour or minute segment
    // ("UMS10000047" to "UMS10000050").
    QList<FieldProblem> problems;
    // The widths box as the check rewrites it: the first empty or 0 width
    // and every width after it become 0 ("4.6.0.2.1" gives "4.6.0.0.0").
    QString widths;
    // The widths before the first 0, in order.
    QList<int> segmentWidths;
    // The 18-character value of "CWA0007"; empty while there are problems.
    QString stored;

    bool ok() const { return problems.isEmpty(); }
};

// Checks the boxes and builds the stored value.
TimeRecorderLayout encodeTimeRecorderLayout(const TimeRecorderBoxes &boxes);

// The boxes of a stored value whose first character is "2" (positions 2-3,
// 4-12, 13 to 17 as stored; a clock type that is no digit 0 to 2 gives 0);
// none for any other value. An in/out segment "0" shows as an empty box.
std::optional<TimeRecorderBoxes> decodeTimeRecorderLayout(const QString &stored);

} // namespace ck
