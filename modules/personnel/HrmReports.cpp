/*
 * Composes the staff enquiries as SQL with bound values and computes the staff structure in
 * memory. Each enquiry passes its own condition to staffJoin, which adds the user's department
 * scope and the order. staffStructure instead fetches one column of the employed staff, groups its
 * values in a sorted map and turns the counts into shares.
 */
#include "HrmReports.h"

#include "HrmHistory.h"

#include "corekit/base/Connection.h"
#include "corekit/base/TextStore.h"
#include "corekit/data/Rights.h"

#include <QtCore/QMap>

#include <map>

namespace hrm {

namespace {

// The text ends inside the where clause, so each added condition has to begin with " and ".
const QString kStaffJoin = QStringLiteral(
    "select * from HRM150 A, HRM100 B, HRM120 C, HRM130 D "
    "where A.H150_005=B.H100_001 and A.H150_008=C.H120_001 and A.H150_012=D.H130_001");
const QString kOrder = QStringLiteral(" order by A.H150_002");

// The staff join narrowed by `condition` (" and ..." with `params`) and the
// user's departments, by number.
ck::SqlFragment staffJoin(const QString &condition = QString(), const QVariantList &params = QVariantList())
{
    // Values are bound by position: those of the condition come first, then those of the scope, as
    // in the SQL text.
    const ck::SqlFragment scope = ck::departmentScope(QStringLiteral("A.H150_005"));
    return {kStaffJoin + condition + QStringLiteral(" and ") + scope.sql + kOrder, params + scope.params};
}

// The date-time range of whole days `first` to `last`.
QVariantList dayRange(const QDate &first, const QDate &last)
{
    // The end is the midnight after `last` and is compared with "<". For 1 to 31 March the bound
    // is 1 April 00:00, so a value of 31 March 17:30 still counts.
    return {first.startOfDay(), last.addDays(1).startOfDay()};
}

// Both limits are included. " 07 " gives 7, while empty text and "3.5" give no value.
std::optional<int> wholeNumber(const QString &text, int low, int high)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    if (!ok || n < low || n > high)
        return std::nullopt;
    return n;
}

// A date column can arrive as a date-time, a date or text. The caller must test the result with
// isValid().
QDate dateOf(const QVariant &v)
{
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date();
    if (v.typeId() == QMetaType::QDate)
        return v.toDate();
    return ck::Dialect::parseDate(v.toString());
}

} // namespace

ck::SqlFragment staffQuery()
{
    return staffJoin();
}

ck::SqlFragment joinersQuery(const QDate &first, const QDate &last)
{
    return staffJoin(QStringLiteral(" and A.H150_011>=? and A.H150_011<?"), dayRange(first, last));
}

ck::SqlFragment leaversQuery(const QDate &first, const QDate &last)
{
    return staffJoin(QStringLiteral(" and A.H150_012=? and A.H150_011>=? and A.H150_011<?"),
                     QVariantList{kStateLeft} + dayRange(first, last));
}

BirthdayQuery birthdayQuery(const QString &month, const QString &firstDay, const QString &lastDay)
{
    BirthdayQuery out;
    const std::optional<int> m = wholeNumber(month, 1, 12);
    const std::optional<int> d1 = wholeNumber(firstDay, 1, 31);
    const std::optional<int> d2 = wholeNumber(lastDay, 1, 31);
    if (!m)
        out.problems.append({QStringLiteral("Month"), QStringLiteral("HRM25003001")});
    if (!d1)
        out.problems.append({QStringLiteral("FirstDay"), QStringLiteral("HRM25003002")});
    if (!d2)
        out.problems.append({QStringLiteral("LastDay"), QStringLiteral("HRM25003002")});
    // The days are compared only when both were read. Equal days select a single day, and the
    // range is not tied to the month's length: 1 to 31 in month 2 covers all of February.
    if (d1 && d2 && *d2 < *d1)
        out.problems.append({QStringLiteral("LastDay"), QStringLiteral("UMS10000044")});
    if (!out.problems.isEmpty())
        return out;
    // month() and day() exist on both engines.
    out.query = staffJoin(QStringLiteral(" and A.H150_012=? and month(A.H150_013)=? and day(A.H150_013)>=? "
                                         "and day(A.H150_013)<=?"),
                          {kStateEmployed, *m, *d1, *d2});
    return out;
}

int calendarYears(const QDate &date, const QDate &today)
{
    return today.year() - date.year();
}

int ageBand(int age)
{
    if (age <= 15)
        return 0;
    // Integer division forms the bands: 20 gives 4 / 5 + 1 = 1, 21 gives 5 / 5 + 1 = 2 and 75
    // gives 59 / 5 + 1 = 12.
    if (age > 75)
        return 13;
    // 16-20 is 1, 21-25 is 2, ... 71-75 is 12.
    return (age - 16) / 5 + 1;
}

QString ageBandTextId(int band)
{
    // Band 0 gives "HRM23001014" and band 13 gives "HRM23001027".
    return QStringLiteral("HRM230010%1").arg(14 + band, 2, 10, QLatin1Char('0'));
}

QList<StructureRow> staffStructure(ck::Connection &db, Dimension dimension, const QDate &today)
{
    // The array is indexed by the value of Dimension, so its order must match the order of the
    // enumerators.
    static const QString columns[] = {QStringLiteral("H150_007"), QStringLiteral("H150_013"),
                                      QStringLiteral("H150_009"), QStringLiteral("H150_022"),
                                      QStringLiteral("H150_011")};
    const QString column = columns[int(dimension)];
    const ck::SqlFragment scope = ck::departmentScope(QStringLiteral("H150_005"));
    const QVariantList values = db.column(QStringLiteral("select %1 from HRM150 where H150_012=? and ").arg(column)
                                              + scope.sql,
                                          QVariantList{kStateEmployed} + scope.params);

    QList<StructureRow> rows;
    int total = 0;
    if (dimension == Dimension::Age || dimension == Dimension::Service) {
        // The map keeps its keys in ascending order, which is the order of the rows.
        std::map<int, int> counts;   // band or years -> staff
        for (const QVariant &v : values) {
            const QDate date = dateOf(v);
            // Skipped staff are left out of `total` too, so the shares refer to counted staff
            // only.
            if (!date.isValid())
                continue;
            const int years = calendarYears(date, today);
            ++counts[dimension == Dimension::Age ? ageBand(years) : years];
            ++total;
        }
        const QString yearsCaption = Commfun::GetDBString(QStringLiteral("HRM23001028"), 1);
        // "3年", but "3 years".
        const QString yearsGap = !yearsCaption.isEmpty() && yearsCaption.at(0).unicode() < 0x2E80 ? QStringLiteral(" ")
                                                                                                  : QString();
        for (const auto &[key, count] : counts) {
            const QString label = dimension == Dimension::Age ? Commfun::GetDBString(ageBandTextId(key), 1)
                                                              : QString::number(key) + yearsGap + yearsCaption;
            rows.append({label, count, 0});
        }
    } else {
        QMap<QString, int> counts;
        for (const QVariant &v : values) {
            // Trimming puts values that differ only in outer blanks into one group.
            const QString text = v.toString().trimmed();
            if (text.isEmpty())
                continue;
            ++counts[text];
            ++total;
        }
        for (auto it = counts.cbegin(); it != counts.cend(); ++it)
            rows.append({it.key(), it.value(), 0});
    }
    // When nobody was counted there are no rows, so this never divides by zero. One of three gives
    // about 33.33.
    for (StructureRow &r : rows)
        r.share = 100.0 * r.count / total;
    return rows;
}

} // namespace hrm
