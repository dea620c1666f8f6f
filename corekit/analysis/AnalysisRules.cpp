/*
 * Turns counted rows into tree figures and builds the SQL pieces that select such rows. rollUp
 * asks a GroupLookup, such as the one tableLookup makes, for ancestors its rows lack, while
 * grandTotals needs the rows from before the roll-up. dateRange and yearIs append their values to
 * params, so their pieces must stand in the statement in the order of the calls.
 */
#include "corekit/analysis/AnalysisRules.h"

#include "corekit/base/Connection.h"

#include <QtCore/QHash>
#include <QtCore/QSet>

#include <cmath>
#include <memory>

namespace ck::analysis {

double percent(double part, double whole)
{
    return whole == 0 ? 0.0 : part / whole * 100.0;
}

static void addValues(QList<double> &to, const QList<double> &from)
{
    while (to.size() < from.size())
        to.append(0.0);
    for (int i = 0; i < from.size(); ++i)
        to[i] += from.at(i);
}

QList<TreeFigures> rollUp(const QList<TreeFigures> &rows, const GroupLookup &lookup)
{
    QList<TreeFigures> out;
    QHash<qint64, int> index;
    // Own figures stay apart from out, whose values grow during the walk; passing those on would
    // count a descendant's figures again.
    QList<QList<double>> own;
    for (const TreeFigures &r : rows) {
        auto it = index.constFind(r.id);
        if (it == index.constEnd()) {
            index.insert(r.id, int(out.size()));
            TreeFigures copy = r;
            copy.values.clear();
            out.append(copy);
            own.append(r.values);
        } else {
            addValues(own[*it], r.values);
        }
    }
    // Ancestors appended below have no entry in own and nothing to pass up, so the loop stops at
    // the rows given.
    const int existing = int(out.size());
    for (int i = 0; i < existing; ++i) {
        addValues(out[i].values, own.at(i));
        // Starting with the row's own id ends a loop before it comes back: with 5 and 6 as each
        // other's parent and figures 1 and 2, both get 3.
        QSet<qint64> seen{out.at(i).id};
        qint64 p = out.at(i).parent;
        while (p != 0 && !seen.contains(p)) {
            seen.insert(p);
            auto it = index.constFind(p);
            int at;
            if (it == index.constEnd()) {
                const std::optional<GroupInfo> info = lookup ? lookup(p) : std::nullopt;
                // An unknown parent ends the walk; the row keeps its figures and its parent id.
                if (!info)
                    break;
                at = int(out.size());
                index.insert(p, at);
                out.append(TreeFigures{p, info->parent, info->name, {}});
            } else {
                at = *it;
            }
            addValues(out[at].values, own.at(i));
            p = out.at(at).parent;
        }
    }
    return out;
}

GroupLookup tableLookup(Connection &db, const QString &table, const QString &idColumn, const QString &parentColumn,
                        const QString &nameColumn)
{
    // Copies of the returned function share this one cache. The outer optional tells "not read
    // yet" from an empty table, which is not read again.
    auto tree = std::make_shared<std::optional<QHash<qint64, GroupInfo>>>();
    const QString sql = QStringLiteral("select %1,%2,%3 from %4").arg(idColumn, parentColumn, nameColumn, table);
    return [&db, tree, sql](qint64 id) -> std::optional<GroupInfo> {
        if (!*tree) {
            QHash<qint64, GroupInfo> all;
            const std::unique_ptr<Cursor> c = db.select(sql);
            while (c->next())
                all.insert(c->value(0).toLongLong(), {c->value(1).toLongLong(), c->value(2).toString()});
            *tree = std::move(all);
        }
        const auto it = (*tree)->constFind(id);
        if (it == (*tree)->constEnd())
            return std::nullopt;
        return *it;
    };
}

QList<double> grandTotals(const QList<TreeFigures> &rows, int valueCount)
{
    QList<double> sums(valueCount, 0.0);
    for (const TreeFigures &r : rows)
        for (int i = 0; i < valueCount && i < r.values.size(); ++i)
            sums[i] += r.values.at(i);
    return sums;
}

QString dateRange(const QString &column, const QDate &from, const QDate &to, QVariantList &params)
{
    params << from.startOfDay() << to.addDays(1).startOfDay();
    return QStringLiteral("%1>=? and %1<?").arg(column);
}

QString monthOf(DbKind kind, const QString &column)
{
    // On SQLite '2024-03-15 10:00:00' gives '03' from position 6, cast to 3.
    return kind == DbKind::Server ? QStringLiteral("cast(extract(month from %1) as integer)").arg(column)
                                  : QStringLiteral("cast(substr(%1,6,2) as integer)").arg(column);
}

QString yearIs(const QString &column, int year, QVariantList &params)
{
    params << year;
    return QStringLiteral("year(%1)=?").arg(column);
}

int durationBucket(double value, double divisor, int buckets)
{
    if (divisor <= 0)
        divisor = 1;
    const double b = std::round(value / divisor);
    // Compared as a double, so a huge quotient never reaches the int cast. With 6 buckets, 150 /
    // 22 rounds to 7 and gives 6; 30 / 22 rounds to 1.
    if (b < 0 || b >= buckets)
        return buckets;
    return b <= 1 ? 1 : int(b);
}

QStringList monthFields(const QString &prefix)
{
    QStringList names;
    for (int m = 1; m <= 12; ++m)
        names << prefix + QString::number(m);
    return names;
}

} // namespace ck::analysis
