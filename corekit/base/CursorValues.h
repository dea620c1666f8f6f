// Values of a cursor's current row read without a QVariant in between where
// the engine's value is plain (an integer, a float, a text): what readers of
// 100,000s of rows use. Anything else is converted as Cursor::value() does.
// A null gives 0, a zero amount or an empty text.
#pragma once

#include "corekit/base/Connection.h"
#include "corekit/base/Money.h"

#include <QtCore/QString>

namespace ck {

qint64 rawInteger(const Cursor &c, int column);   // a float is cut to its whole part
double rawReal(const Cursor &c, int column);
Money rawMoney(const Cursor &c, int column);      // as Money::fromValue() of the value
QString rawText(const Cursor &c, int column);

} // namespace ck
