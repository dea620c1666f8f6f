// The stock figures apart from any window: usage, turnover and shortage
// analyses, the workbench's stock summary and an item's movements.
//
// Quantities are exact to four decimals (ck::Money). A figure that would
// divide by zero (usage over a one-day range, turnover of a place without
// stock) is left empty rather than made up.
#pragma once

#include "Invcomm.h"

#include "corekit/base/Money.h"

#include <QtCore/QDate>
#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

namespace inv {

// Issues (effect 2) of the range: by item (code, name) or by item class;
// items without a class count under an empty class.
struct UsageRow
{
    QString code, name;
    ck::Money used;
    std::optional<double> perDay;     // used / whole days from `from` to `to`; empty on the same day
};
QList<UsageRow> usage(ck::Connection &db, const QDate &from, const QDate &to, bool byClass);

struct TurnoverRow
{
    QString code, name;
    ck::Money issued;
    std::optional<ck::Money> onHand;  // by item: at the place issued from; by class: empty
    std::optional<double> times;      // issued / on hand; empty by class or with nothing on hand
};
QList<TurnoverRow> turnover(ck::Connection &db, const QDate &from, const QDate &to, bool byClass);

enum class ShortageBasis { None, ReorderPoint, SafetyStock };
struct ShortageRow
{
    qint64 item = 0;
    QString code, name, spec, unit;
    double safety = 0;
    ck::Money onHand;
    int leadDays = 0;
    double daily = 0;
    double reorderPoint = 0;
    std::optional<double> shortage;   // threshold - on hand, with a basis
};
// The on-hand rows of a place-list number, by warehouse, location, item.
QList<ShortageRow> shortage(ck::Connection &db, qint64 placeNo, ShortageBasis basis);

// The workbench summary of a place-list number: per item with stock or
// movements, opening = signed sum before `from` (read as on-hand stock less
// what moved from `from` on), received and issued = the positive and
// negative signed sums from `from` to `to`, stock = opening + received -
// issued. A warehouse covers its locations.
struct SummaryRow
{
    qint64 item = 0;
    QString code, name, spec, unit;
    ck::Money opening, received, issued, stock;
};
QList<SummaryRow> stockSummary(ck::Connection &db, qint64 placeNo, const QDate &from, const QDate &to);

// An item's ledger rows at a place-list number in the range, with the
// running quantity from the opening before `from`.
struct MovementRow
{
    QDate date;
    QString number, typeCode, typeName, warehouse, location;
    ck::Money in, out, balance;
};
struct Movements
{
    ck::Money opening;
    QList<MovementRow> rows;
};
// The statements stockSummary() and usage() run, with their parameters
// (a benchmark reads the same rows plainly).
struct Statement
{
    QString sql;
    QVariantList params;
};
Statement stockSummaryStatement(qint64 placeNo, const QDate &from, const QDate &to);
Statement usageStatement(const QDate &from, const QDate &to, bool byClass);

Movements itemMovements(ck::Connection &db, qint64 placeNo, qint64 item, const QDate &from, const QDate &to);

} // namespace inv
