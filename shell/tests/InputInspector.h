// The input check every screen owes the user, done on a window as it shows
// now: each number box refuses what it cannot take with a message naming
// its field, each text box bound to a column is limited to the column's
// characters, and no box's limit can cut a character in two.
//
// Faults: a number box without a caption to name it; a number box that
// takes a word, a minus it does not allow, more decimals or digits than it
// keeps, or refuses a plain 1; a right-aligned box (a number box by its
// look) that is not one of CoreKit's; a bound text box whose limit differs
// from its column's; a bound number box keeping more decimals than its
// column; a length limit counted in UTF-16 units.
#pragma once

#include <QtCore/QStringList>

class QWidget;

namespace ck::test {

QStringList inspectInput(QWidget *window);

} // namespace ck::test
