/*
 * Builds the SQL text and bound values for the attendance result view and the daily and yearly
 * queries; nothing is executed here. Placeholders are positional, so where a condition is optional
 * its text and its values are appended together, keeping both in the same order. The ordering is
 * added last, after the final condition. Day ranges include the last day: the statements bind the
 * day after it and compare with "<", so a value with a time of day on the last day still falls
 * inside.
 */
#include "CwaViews.h"

#include "corekit/data/Rights.h"

namespace cwa {

ck::SqlFragment employeeListQuery(const ck::SqlFragment &scope)
{
    ck::SqlFragment q{QStringLiteral("select H150_001,H150_002,H150_003 from HRM150"), {}};
    // An empty scope must add no "where" at all, since the word without a condition would be
    // invalid SQL.
    if (!scope.sql.isEmpty())
        q.append({QStringLiteral("where ") + scope.sql, scope.params});
    q.sql += QStringLiteral(" order by H150_002");
    return q;
}

ck::SqlFragment periodResultsQuery(qint64 employee, int year, int period)
{
    return {QStringLiteral("select C150_002,C150_003,C550A_005,C150_005,C550A_006 from CWA550A "
                           "inner join CWA150 on C550A_004=C150_001 "
                           "where C550A_003=? and C550A_001=? and C550A_002=? order by C150_002"),
            {employee, year, period}};
}

ck::SqlFragment dailyResultsQuery(qint64 employee, const QDate &first, const QDate &last)
{
    // For 1 to 31 March the bounds are >= 1 March and < 1 April. The inner join also drops results
    // whose item is no longer in CWA150.
    return {QStringLiteral("select C550B_001,C150_003,C550B_004,C150_005,C550B_005,C550B_006,C550B_007 from CWA550B "
                           "inner join CWA150 on C550B_003=C150_001 "
                           "where C550B_002=? and C550B_001>=? and C550B_001<? order by C150_002,C550B_001"),
            {employee, first, last.addDays(1)}};
}

ck::SqlFragment punchesQuery(qint64 employee, const QDate &first, const QDate &last)
{
    // A subquery instead of a join, so a card listed twice for the employee does not double its
    // punches.
    return {QStringLiteral("select C510_001,C510_002,C510_003,C510_005 from CWA510 "
                           "where C510_001 in (select C130_001 from CWA130 where C130_002=?) "
                           "and C510_002>=? and C510_002<? order by C510_002,C510_005"),
            {employee, first, last.addDays(1)}};
}

ck::SqlFragment dailyQuery(const QString &employeeNumber, const QDate &first, const QDate &last,
                           const QString &itemName)
{
    ck::SqlFragment q{QStringLiteral("select H150_002,H150_003,C550B_001,C150_003,C150_005,C550B_004,C550B_005,"
                                     "C550B_006,C550B_007 from CWA550B "
                                     "inner join HRM150 on C550B_002=H150_001 "
                                     "inner join CWA150 on C550B_003=C150_001 "
                                     "where C550B_001>=? and C550B_001<?"),
                      {first, last.addDays(1)}};
    q.append(ck::departmentScope(QStringLiteral("H150_005")), QStringLiteral(" and "));
    // The number is trimmed both for the test and for the value bound: blanks alone mean no
    // restriction, and " E01 " finds E01.
    if (!employeeNumber.trimmed().isEmpty())
        q.append({QStringLiteral("and H150_002=?"), {employeeNumber.trimmed()}});
    if (!itemName.isEmpty())
        q.append({QStringLiteral("and C150_003=?"), {itemName}});
    q.sql += QStringLiteral(" order by H150_002,C550B_001,C150_002");
    return q;
}

ck::SqlFragment yearlyQuery(const QString &employeeNumber, int year)
{
    // The inner join to CWA170 supplies the period's name and leaves out results of a period that
    // is not defined there.
    ck::SqlFragment q{QStringLiteral("select H150_002,H150_003,C150_002,C150_003,C170_002,C170_003,C150_005,"
                                     "sum(C550A_005) as FValue from CWA550A "
                                     "inner join HRM150 on C550A_003=H150_001 "
                                     "inner join CWA150 on C550A_004=C150_001 "
                                     "inner join CWA170 on C550A_001=C170_001 and C550A_002=C170_002 "
                                     "where C550A_001=?"),
                      {year}};
    q.append(ck::departmentScope(QStringLiteral("H150_005")), QStringLiteral(" and "));
    if (!employeeNumber.trimmed().isEmpty())
        q.append({QStringLiteral("and H150_002=?"), {employeeNumber.trimmed()}});
    // Each selected column outside the sum must be listed here, or strict engines reject the
    // statement.
    q.sql += QStringLiteral(" group by H150_002,H150_003,C150_002,C150_003,C170_002,C170_003,C150_005 "
                            "order by H150_002,C150_002,C170_002");
    return q;
}

} // namespace cwa
