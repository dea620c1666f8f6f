// Number and date formats as the system parameters state them.
//
// Number formats are the classic float format strings: up to three sections
// separated by ';' (positive and zero; negative; zero). In a section,
// '0' is a digit that is always shown, '#' a digit shown only when it
// matters, '.' the decimal point (the first one counts), ',' anywhere before
// the decimal point turns on thousands grouping, text in '...' or "..." is
// shown as it is, and every other character is shown as it is. Values are
// rounded half away from zero on their 15 significant decimal digits, so
// 1.005 with two decimals gives 1.01. A value that needs the negative section
// but whose section is empty uses the first section with a leading '-'.
// "#,###.##" gives an empty text for zero, the way users of such lists expect.
#pragma once

#include "corekit/base/Money.h"

#include <QtCore/QString>

#include <optional>

namespace ck {

QString formatFloat(const QString &format, double value);
// An amount exactly, on all its digits (an empty format gives
// Money::toString()). The session's amount formats are
// session().AAmountFormat, its price formats APriceFormat.
QString formatFloat(const QString &format, Money value);

// An amount typed by a user or shown through `format`: the literal text
// around the digits of the format's sections ("(" and ")" of a negative
// section make it negative), grouping commas and blanks around are taken
// away, then a plain decimal with an optional sign is read (see
// Money::parse; more than four decimals round half away from zero). Empty or
// unreadable text gives nothing.
std::optional<Money> parseMoney(const QString &format, const QString &text);

// Converts a date or date-time pattern to a QDate/QDateTime pattern.
// Accepted: the session's patterns (yyyy, yy, MM, M, dd, d and a separator)
// and Windows/Delphi style format strings: d..dddd, m/M..mmmm (m after an hour
// means minutes), n/nn minutes, y/yy/yyy/yyyy, h/hh/H/HH, s/ss, z/zzz,
// am/pm, a/p, ampm, t/tt (AM/PM after an hour; otherwise the short and long
// time), ddddd/dddddd (the short and long date), quoted text. Letters that
// are no pattern part come out quoted.
QString toQtDatePattern(const QString &pattern);

} // namespace ck
