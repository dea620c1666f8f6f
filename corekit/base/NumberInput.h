// What a number box takes, by field kind, and the one reading of typed
// numbers every form and rule shares. A typed number is digits with an
// optional decimal point and, where the field allows it, a leading minus;
// nothing else (no exponent, no grouping, no plus). A value is never turned
// into 0, cut or rounded here: what the field cannot keep is refused with
// the reason.
#pragma once

#include "corekit/base/Money.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

namespace ck {

// The digits of 15 significant places survive a double unchanged (SQLite
// keeps amounts as REAL), so a field keeps at most 15 digits in all.
inline constexpr int kExactDigits = 15;

struct NumberRule
{
    int decimals = 4;        // places after the point the field keeps; 0: whole numbers
    int integerDigits = 11;  // digits before the point
    bool negative = false;   // a leading minus is allowed
    // Largest value allowed, when the field has one below its digits (hours
    // of one day: 24).
    std::optional<Money> maximum;

    // Whole numbers of an integer column (fits in 32 bits).
    static NumberRule integer(bool negative = false) { return {0, 9, negative, std::nullopt}; }
    // A decimal field keeping `decimals` places, its integer digits what
    // stays exact in 15 places.
    static NumberRule decimal(int decimals, bool negative = false)
    {
        return {decimals, kExactDigits - decimals, negative, std::nullopt};
    }
    // A rule for column `column` of `table` from the table definitions:
    // whole numbers for integer columns, the column's decimals for amounts
    // and decimals (4 for floats); `negative` as the field's kind allows.
    static NumberRule ofColumn(const QString &table, const QString &column, bool negative = false);

    bool operator==(const NumberRule &) const = default;
};

enum class NumberVerdict {
    Ok,
    Empty,            // only blanks: the caller decides whether a value is required
    NotNumber,        // text that is no number of the accepted form
    NotWhole,         // a decimal point in a whole-number field
    Negative,         // a minus where the field takes none
    TooManyDecimals,  // more places than the field keeps
    TooLarge,         // more digits before the point, or above the maximum
};

struct NumberReading
{
    NumberVerdict verdict = NumberVerdict::Empty;
    Money value;     // the value read (Ok only; exact to four places)

    bool ok() const { return verdict == NumberVerdict::Ok; }
};

// Reads `text` by `rule`. Blanks around the number are ignored; trailing
// zeros after the point do not count as decimals ("1.500" keeps 1 place).
NumberReading readNumber(QStringView text, const NumberRule &rule);

// The text id of the sentence for a refused reading (empty for Ok and
// Empty) and the sentence itself, naming `field` (a caption) and what the
// field takes: "Unit price takes a number with at most 4 decimals; ...".
QString numberProblemTextId(NumberVerdict verdict);
QString numberProblemText(NumberVerdict verdict, const NumberRule &rule, const QString &field);

// The caption of column `column` of `table` from the column captions (its
// own name when it has none).
QString columnCaption(const QString &table, const QString &column);

} // namespace ck
