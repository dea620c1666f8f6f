/*
 * Each reader fetches the raw value once and switches on its kind: a null and the kinds that fit
 * the result type return at once, and only the rest pay for a QVariant through Cursor::value().
 */
#include "corekit/base/CursorValues.h"

namespace ck {

qint64 rawInteger(const Cursor &c, int column)
{
    const RawValue v = c.raw(column);
    switch (v.kind) {
    case RawValue::Null:
        return 0;
    case RawValue::Integer:
        return v.integer;
    case RawValue::Float:
        // The cast cuts toward zero: 2.9 gives 2 and -2.9 gives -2.
        return qint64(v.real);
    default:
        return c.value(column).toLongLong();
    }
}

double rawReal(const Cursor &c, int column)
{
    const RawValue v = c.raw(column);
    switch (v.kind) {
    case RawValue::Null:
        return 0;
    case RawValue::Integer:
        return double(v.integer);
    case RawValue::Float:
        return v.real;
    default:
        return c.value(column).toDouble();
    }
}

Money rawMoney(const Cursor &c, int column)
{
    const RawValue v = c.raw(column);
    switch (v.kind) {
    case RawValue::Null:
        return Money();
    case RawValue::Integer:
        return Money::whole(v.integer);
    case RawValue::Float:
        return Money::fromDouble(v.real);
    default:
        return Money::fromValue(c.value(column));
    }
}

QString rawText(const Cursor &c, int column)
{
    const RawValue v = c.raw(column);
    switch (v.kind) {
    case RawValue::Null:
        return QString();
    case RawValue::Text:
        // The size is passed along, so the text needs no terminating zero, and fromUtf8() makes a
        // copy of its own.
        return QString::fromUtf8(v.text, v.size);
    default:
        return c.value(column).toString();
    }
}

} // namespace ck
