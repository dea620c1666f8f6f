/*
 * Counts installation tasks straight from the database for the monthly analysis. A grouped query
 * yields one record per code, name and month, and these are folded into one row per code with
 * twelve month cells and a year cell. The chart query reads the task table alone, without the
 * joins the rows need, so its counts can be higher than theirs.
 */
#include "InstallAnalysis.h"

#include "corekit/base/Connection.h"

#include <QtCore/QHash>

namespace qrtas {

namespace {

// Reads the whole result into memory; callers address cells by their position in the select list.
QList<QVariantList> selectRows(ck::Connection &db, const QString &sql, const QVariantList &params = {})
{
    QList<QVariantList> rows;
    const std::unique_ptr<ck::Cursor> cursor = db.select(sql, params);
    while (cursor->next()) {
        QVariantList r;
        for (int i = 0; i < cursor->columnCount(); ++i)
            r << cursor->value(i);
        rows << r;
    }
    return rows;
}

} // namespace

QList<tas::ProjectMonthRow> installationsPerMonth(ck::Connection &db, InstallGrouping grouping, int year)
{
    struct Sql
    {
        const char *from;
        const char *code;
        const char *name;
    };
    // Indexed by the numeric value of InstallGrouping, so the entries must stay in the order of
    // the enum. The inner joins drop tasks without a product, class or customer.
    static const Sql sql[] = {
        {"TAS510 B inner join INV150 P on B.T510_017=P.I150_001", "P.I150_002", "P.I150_003"},
        {"TAS510 B inner join INV150 P on B.T510_017=P.I150_001 inner join INV120 Q on P.I150_005=Q.I120_001",
         "Q.I120_002", "Q.I120_003"},
        {"TAS510 B inner join ORD150 G on B.T510_016=G.O150_001", "G.O150_002", "G.O150_003"},
    };
    const Sql &q = sql[int(grouping)];
    // The category comes first because its placeholder stands before the year condition in the
    // text.
    QVariantList params{kInstallCategory};
    const QString cond = ck::analysis::yearIs(QStringLiteral("B.T510_027"), year, params);
    // Only tasks the task list shows, which the rows open.
    const QString text = QStringLiteral("select %1,%2,month(B.T510_027),count(B.T510_001) from %3 %5 "
                                        "where B.T510_004=? and %4 group by %1,%2,month(B.T510_027) order by %1,%2")
                             .arg(QString::fromLatin1(q.code), QString::fromLatin1(q.name), QString::fromLatin1(q.from),
                                  cond, tas::listedTaskJoins(true));
    QList<tas::ProjectMonthRow> rows;
    QHash<QString, int> index;
    for (const QVariantList &r : selectRows(db, text, params)) {
        const QString key = r.at(0).toString();
        auto it = index.constFind(key);
        // Products X and Y sharing code A become one row named X, as the query sorts by name
        // within a code; counts of 2 and 1 for March add up to 3.
        if (it == index.constEnd()) {
            it = index.insert(key, int(rows.size()));
            rows.append(tas::ProjectMonthRow{key, r.at(1).toString(), {}});
        }
        tas::ProjectMonthRow &row = rows[*it];
        const int month = r.at(2).toInt();
        const qint64 count = r.at(3).toLongLong();
        // An invalid cell reads as 0, so the first count makes it valid. A month outside 1 to 12
        // would count in the year cell only.
        if (month >= 1 && month <= 12)
            row.months[month] = row.months[month].toLongLong() + count;
        row.months[13] = row.months[13].toLongLong() + count;
    }
    return rows;
}

QList<std::pair<int, int>> installationChart(ck::Connection &db, int year)
{
    QList<std::pair<int, int>> points;
    // Every installation of the year, also those without a customer,
    // product or responsible employee: the rows cannot show them all.
    for (const QVariantList &r :
         selectRows(db,
                    QStringLiteral("select month(B.T510_027),count(B.T510_001) from TAS510 B where B.T510_004=? "
                                   "and year(B.T510_027)=? group by month(B.T510_027) order by month(B.T510_027)"),
                    {kInstallCategory, year}))
        points.append({r.at(0).toInt(), r.at(1).toInt()});
    return points;
}

QList<int> installationYears(ck::Connection &db, int current)
{
    return tas::taskYears(db, QStringLiteral("T510_027"), current);
}

} // namespace qrtas
