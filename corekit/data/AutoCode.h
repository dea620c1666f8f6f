// Document numbers issued by the numbering rules of SYS900 (one row per
// program code of a numbered document kind).
//
// A rule is a sequence of tokens, nothing else:
//   [YYYY] [YY] [MM] [DD]   the server date (month and day two digits)
//   [PRE] [POST] [LINK]     the row's prefix S900_003, suffix S900_004 and
//                           link character S900_005
//   [NUM]                   the serial number, exactly once
// Tokens are matched ignoring case. The serial starts at the start number
// S900_006 (its length is the width, zero-filled; "0001" counts 0001, 0002,
// ...; an empty start number means 1, width 1) and restarts whenever the
// rest of the number changes (a new month for [PRE][YYYY][MM][NUM]). The
// latest number is kept in S900_014; the next one is that number's serial
// plus one while the rest is unchanged.
//
// GetAutoCode reads and writes the row in one transaction holding the row's
// lock (BEGIN IMMEDIATE on SQLite, SELECT ... FOR UPDATE on PostgreSQL), so
// sessions drawing at once never get the same number. Inside a caller's
// transaction the lock is held until that transaction ends.
#pragma once

#include <QtCore/QDate>
#include <QtCore/QString>
#include <QtCore/QStringList>

namespace ck {

class Connection;

// What a rule row holds for composing a number.
struct NumberingRule
{
    QString prefix;       // S900_003
    QString suffix;       // S900_004
    QString link;         // S900_005
    QString startNumber;  // S900_006
    QString pattern;      // S900_007
};

// The tokens in the order the picker lists them.
QStringList autoCodeTokens();

// The number `serial` gives under `rule` on `date` ("PJ2025010001").
// The rule must pass CheckAutoCode.
QString composeAutoCode(const NumberingRule &rule, const QDate &date, qint64 serial);

// The number that follows `latest` (S900_014, may be empty) under `rule` on
// `date`.
QString nextAutoCode(const NumberingRule &rule, const QDate &date, const QString &latest);

// The longest number S900_014 can keep.
inline constexpr int kAutoCodeLength = 20;

} // namespace ck

namespace Commfun {

// Whether `rule` is a valid rule (see above): only known tokens, [NUM]
// exactly once, no other text.
bool CheckAutoCode(const QString &rule);

// Whether numbers of `programCode` are issued automatically (S900_008);
// false when the program has no rule row.
bool GetAutoCoding(const QString &programCode);
bool GetAutoCoding(ck::Connection &db, const QString &programCode);

// Issues the next number of `programCode` and records it in S900_014.
// Throws ck::DbError: "CKD00009001" no rule row, "CKD00009002" the rule is
// not valid, "CKD00009003" the number would be longer than kAutoCodeLength.
QString GetAutoCode(const QString &programCode);
QString GetAutoCode(ck::Connection &db, const QString &programCode);

} // namespace Commfun
