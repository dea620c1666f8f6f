// The rules of the analyses, kept apart from their forms:
//
//   percent         finished / total x 100, 0 for an empty or zero total
//   rollUp          each group's own figures added to every ancestor once,
//                   so trees of any depth give right parent figures
//   dateRange       "col>=? and col<?" with the bounds bound, the to date
//                   taking its whole day (the lists select the same way)
//   yearIs          "year(col)=?" with the year bound (both engines know year())
//   monthOf         the month 1..12 of a stored date-time column, by the
//                   engine's own means
//
// Column names passed here must come from a fixed list in the caller.
#pragma once

#include "corekit/base/DbTypes.h"

#include <QtCore/QDate>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QVariant>

#include <functional>
#include <optional>

namespace ck {
class Connection;
}

namespace ck::analysis {

double percent(double part, double whole);

// One group of a tree analysis with its own figures (those its rows count
// directly, without its sub-groups).
struct TreeFigures
{
    qint64 id = 0;
    qint64 parent = 0;     // 0: a top group
    QString name;
    QList<double> values;
};

// Parent and name of a group that has no row of its own yet (a category
// whose sub-categories hold the counted rows); nullopt when unknown.
struct GroupInfo
{
    qint64 parent = 0;
    QString name;
};
using GroupLookup = std::function<std::optional<GroupInfo>(qint64 id)>;

// The groups of a category table (`table` with its id, parent and name
// columns, names from a fixed list in the caller), read in one statement
// when the roll-up first asks: a query per category would cost a round trip
// each to a server elsewhere. `db` must outlive the lookup.
GroupLookup tableLookup(Connection &db, const QString &table, const QString &idColumn, const QString &parentColumn,
                        const QString &nameColumn);

// The rows in their order, then the ancestors missing among them in the
// order they were first needed; each row's values are its own plus those
// of every descendant. A parent link that loops stops at the first group
// seen twice, so nothing is counted twice. Rows whose id repeats are merged.
QList<TreeFigures> rollUp(const QList<TreeFigures> &rows, const GroupLookup &lookup);

// Sum of the own figures of every row (the grand totals): a tree's rows
// after the roll-up would count each figure once per level.
QList<double> grandTotals(const QList<TreeFigures> &rows, int valueCount);

QString dateRange(const QString &column, const QDate &from, const QDate &to, QVariantList &params);
QString yearIs(const QString &column, int year, QVariantList &params);
// extract() on the server, the month digits of the stored text
// ('YYYY-MM-DD HH:MM:SS') on SQLite: the month() both engines know costs a
// function call a row there.
QString monthOf(DbKind kind, const QString &column);

// The bucket 1..`buckets` of a duration: b = value / divisor rounded to
// the nearest whole number (halves away from zero); 0 and 1 give 1, 2 up
// to buckets - 1 give b, anything larger or negative the last bucket.
int durationBucket(double value, double divisor, int buckets = 6);

// "FTotal1".."FTotal12" style names: prefix + month.
QStringList monthFields(const QString &prefix);

} // namespace ck::analysis
