// Which columns store exact decimals, and how many places: what the data
// layer needs to round every write on both engines the same way and to
// mark amount columns in results; with the digits a number column keeps and
// the characters a text column keeps, so writes and boxes refuse what a
// column cannot hold. The facts come from the table
// definitions; the account-set layer installs them (AccountSchema.cpp) for
// the standard tables of the account sets and the catalogue.
//
// Without an installed lookup (the controller program, tests of other
// schemas) nothing is rounded by the data layer: PostgreSQL still rounds
// numeric columns itself.
#pragma once

#include <QtCore/QString>

#include <functional>

namespace ck {

struct DecimalColumn
{
    int places = -1;        // decimals the column keeps; -1 for other columns
    bool amount = false;    // a money column (4 places)
    int integerDigits = -1; // digits before the point kept exactly; -1 no limit known
    int textLength = 0;     // characters a string or char column keeps; 0 none
    bool integral = false;  // an integer column
    bool real = false;      // a float column
    bool known = false;     // the column is in the table definitions

    bool isDecimal() const { return places >= 0; }
};

namespace DecimalColumns {

// Table and column names ignore case.
using Lookup = std::function<DecimalColumn(const QString &table, const QString &column)>;

// Installs the lookup for the whole process (call before connections are
// used from other threads; a later call replaces it).
void install(Lookup lookup);
DecimalColumn find(const QString &table, const QString &column);

} // namespace DecimalColumns

} // namespace ck
