/*
 * Reads, checks and writes the periods in CWA170 and answers which period a day, a range or a pair
 * of combo texts belongs to. Every full row comes through readPeriods(), which takes the where and
 * order clause as a tail, and firstOf() narrows the list to one period. The writers open their
 * transaction before they look at the table, so the checks and the write see the same state. Each
 * reaches commit() only after its checks have passed; a refusal returns earlier with text ids.
 */
#include "corekit/masterdata/Periods.h"

#include "corekit/base/Connection.h"
#include "corekit/data/Sysdata.h"

namespace ck {

namespace {

// The column order is the order in which readPeriods() takes values 0 to 4 and in which Period
// declares its members. A tail is appended directly, so it must begin with a space.
const QString kSelect = QStringLiteral("select C170_001,C170_002,C170_003,C170_004,C170_005 from CWA170");

const QString kYearRange = QStringLiteral("CWA17003001");
const QString kNumberRange = QStringLiteral("CWA17003002");
const QString kNameEmpty = QStringLiteral("CWA17003003");
const QString kDayMissing = QStringLiteral("CWA17003004");
const QString kPeriodEndsFirst = QStringLiteral("CWA17003005");
const QString kKeyTaken = QStringLiteral("CWA17003006");
const QString kNameTaken = QStringLiteral("CWA17003007");
const QString kOverlap = QStringLiteral("CWA17003008");
const QString kHasResultsMove = QStringLiteral("CWA17003009");
const QString kHasResultsDelete = QStringLiteral("CWA17003010");
const QString kStartDay = QStringLiteral("CWA17003011");
const QString kYearFilled = QStringLiteral("CWA17003012");

constexpr int kFirstYear = 1900;
constexpr int kLastYear = 2999;
constexpr int kMaxNumber = 99;

// Database drivers differ in the type they deliver for a day: a date with time is cut to its date,
// anything else goes through toDate(), which yields an invalid date for null or unreadable text.
QDate dateOf(const QVariant &v)
{
    return v.typeId() == QMetaType::QDateTime ? v.toDateTime().date() : v.toDate();
}

QList<Period> readPeriods(Connection &db, const QString &tail, const QVariantList &params)
{
    QList<Period> out;
    const auto cursor = db.select(kSelect + tail, params);
    while (cursor->next())
        out.append({cursor->value(0).toInt(), cursor->value(1).toInt(), cursor->value(2).toString(),
                    dateOf(cursor->value(3)), dateOf(cursor->value(4))});
    return out;
}

// The queries put no limit on the number of rows, so where several match, the tail's ordering
// decides which one this returns.
std::optional<Period> firstOf(const QList<Period> &periods)
{
    if (periods.isEmpty())
        return std::nullopt;
    return periods.first();
}

// Another period (not `original`) sharing a day with first..last.
bool overlapsOther(Connection &db, const QDate &first, const QDate &last, const std::optional<PeriodKey> &original)
{
    // Without an original the key is 0/0. Saved years start at 1900, so the exclusion then matches
    // no row and every stored period is compared.
    const PeriodKey key = original.value_or(PeriodKey{});
    // Two ranges share a day exactly when each begins no later than the other ends. A new 26
    // January to 25 February meets a stored 1 to 31 January, but not one that ends on 25 January.
    return db.exists(QStringLiteral("select 1 from CWA170 where C170_004<=? and C170_005>=? "
                                    "and not (C170_001=? and C170_002=?)"),
                     {last, first, key.year, key.number});
}

} // namespace

QList<int> periodYears(Connection &db)
{
    QList<int> years;
    for (const QVariant &v : db.column(QStringLiteral("select distinct C170_001 from CWA170 order by C170_001")))
        years.append(v.toInt());
    return years;
}

QList<Period> periodsOfYear(Connection &db, int year)
{
    return readPeriods(db, QStringLiteral(" where C170_001=? order by C170_002"), {year});
}

std::optional<Period> findPeriod(Connection &db, int year, int number)
{
    return firstOf(readPeriods(db, QStringLiteral(" where C170_001=? and C170_002=?"), {year, number}));
}

std::optional<Period> lockPeriod(Connection &db, int year, int number)
{
    QString tail = QStringLiteral(" where C170_001=? and C170_002=?");
    // SQLite's write transaction (BEGIN IMMEDIATE) already excludes a second run.
    if (db.kind() == DbKind::Server)
        tail += QStringLiteral(" for update");
    return firstOf(readPeriods(db, tail, {year, number}));
}

// The name is tried before the number, so a period named "3" wins over the period numbered 3.
// Blank or non-numeric text that is no name finds nothing, as does a year that is not a whole
// number.
std::optional<Period> periodByText(Connection &db, const QString &yearText, const QString &periodText)
{
    bool ok = false;
    const int year = yearText.trimmed().toInt(&ok);
    if (!ok)
        return std::nullopt;
    const QString text = periodText.trimmed();
    if (auto byName = firstOf(readPeriods(db, QStringLiteral(" where C170_001=? and C170_003=?"), {year, text})))
        return byName;
    const int number = text.toInt(&ok);
    return ok ? findPeriod(db, year, number) : std::nullopt;
}

std::optional<Period> periodOfDay(Connection &db, const QDate &day)
{
    if (!day.isValid())
        return std::nullopt;
    // Both ends count as inside. Since saving keeps periods apart, at most one row can match.
    return firstOf(readPeriods(db, QStringLiteral(" where C170_004<=? and C170_005>=?"), {day, day}));
}

std::optional<Period> periodOfRange(Connection &db, const QDate &first, const QDate &last)
{
    // The last day decides only when the first is invalid or falls into a gap. A period lying
    // wholly between the two days is not found when neither day is in it.
    if (auto p = periodOfDay(db, first))
        return p;
    return periodOfDay(db, last);
}

std::optional<Period> defaultPeriod(Connection &db, const QDate &today)
{
    if (auto p = periodOfDay(db, today))
        return p;
    // Descending order puts the latest start first: with periods for January and March only, 10
    // February gives January. A day before every period falls through to the earliest one below.
    if (auto p = firstOf(readPeriods(db, QStringLiteral(" where C170_004<? order by C170_004 desc"), {today})))
        return p;
    return firstOf(readPeriods(db, QStringLiteral(" order by C170_004"), {}));
}

bool periodHasResults(Connection &db, const Period &p)
{
    // The first two tables are searched by year and number, the third by day, because its rows are
    // matched to a period through its date range. That is why changing only the days of a period
    // also counts as a move in savePeriod().
    return db.exists(QStringLiteral("select 1 from CWA550A where C550A_001=? and C550A_002=?"), {p.year, p.number})
           || db.exists(QStringLiteral("select 1 from PAY550 where P550_001=? and P550_002=?"), {p.year, p.number})
           || (p.first.isValid() && p.last.isValid()
               && db.exists(QStringLiteral("select 1 from CWA550B where C550B_001>=? and C550B_001<=?"),
                            {p.first, p.last}));
}

QList<FieldProblem> checkPeriod(Connection &db, const Period &p, const std::optional<PeriodKey> &original)
{
    QList<FieldProblem> problems;
    const bool yearOk = p.year >= kFirstYear && p.year <= kLastYear;
    const bool numberOk = p.number >= 1 && p.number <= kMaxNumber;
    if (!yearOk)
        problems.append({QStringLiteral("C170_001"), kYearRange});
    if (!numberOk)
        problems.append({QStringLiteral("C170_002"), kNumberRange});
    // A row that keeps its key would find itself in the lookup below and be reported as taken, so
    // the lookup runs for new or changed keys only.
    const bool keyChanged = !original || original->year != p.year || original->number != p.number;
    if (yearOk && numberOk && keyChanged && findPeriod(db, p.year, p.number))
        problems.append({QStringLiteral("C170_002"), kKeyTaken});
    const QString name = p.name.trimmed();
    if (name.isEmpty()) {
        problems.append({QStringLiteral("C170_003"), kNameEmpty});
    } else {
        const PeriodKey key = original.value_or(PeriodKey{});
        // The name is compared trimmed, as savePeriod() stores it, and the row being changed is
        // left out so that it can keep its name.
        if (db.exists(QStringLiteral("select 1 from CWA170 where C170_001=? and C170_003=? "
                                     "and not (C170_001=? and C170_002=?)"),
                      {p.year, name, key.year, key.number}))
            problems.append({QStringLiteral("C170_003"), kNameTaken});
    }
    if (!p.first.isValid())
        problems.append({QStringLiteral("C170_004"), kDayMissing});
    if (!p.last.isValid())
        problems.append({QStringLiteral("C170_005"), kDayMissing});
    if (p.first.isValid() && p.last.isValid()) {
        // Overlap is asked only for days in the right order; the overlap condition has no meaning
        // for a reversed range.
        if (p.last < p.first)
            problems.append({QStringLiteral("C170_005"), kPeriodEndsFirst});
        else if (overlapsOther(db, p.first, p.last, original))
            problems.append({QStringLiteral("C170_004"), kOverlap});
    }
    return problems;
}

QList<FieldProblem> savePeriod(Connection &db, const Period &p, const std::optional<PeriodKey> &original)
{
    Transaction t(db);
    QList<FieldProblem> problems = checkPeriod(db, p, original);
    std::optional<Period> stored;
    if (original) {
        // The row is read again inside the transaction, so the comparison goes by what is stored
        // now. A row that has vanished throws, even when the checks above found problems.
        stored = findPeriod(db, original->year, original->number);
        if (!stored)
            throw DbError::fromTextId(QStringLiteral("CKD00001003"));
        // The name is left out of the comparison, which lets a period with results be renamed.
        const bool moved = stored->year != p.year || stored->number != p.number || stored->first != p.first
                           || stored->last != p.last;
        // The stored key and days are tested, not the new ones, since existing results were
        // recorded under the stored ones. The refusal is put ahead of the field problems.
        if (moved && periodHasResults(db, *stored))
            problems.prepend({QStringLiteral("C170_004"), kHasResultsMove});
    }
    if (!problems.isEmpty())
        return problems;
    const QVariantList values{p.year, p.number, p.name.trimmed(), p.first, p.last};
    if (original) {
        // The row is found by its original key because the update may change year and number
        // themselves.
        db.exec(QStringLiteral("update CWA170 set C170_001=?,C170_002=?,C170_003=?,C170_004=?,C170_005=? "
                               "where C170_001=? and C170_002=?"),
                values + QVariantList{original->year, original->number});
    } else {
        db.exec(QStringLiteral("insert into CWA170 (C170_001,C170_002,C170_003,C170_004,C170_005) values (?,?,?,?,?)"),
                values);
    }
    t.commit();
    return problems;
}

QString deletePeriod(Connection &db, int year, int number)
{
    Transaction t(db);
    const std::optional<Period> p = findPeriod(db, year, number);
    if (!p)
        return QStringLiteral("CKD00001003");
    if (periodHasResults(db, *p))
        return kHasResultsDelete;
    db.exec(QStringLiteral("delete from CWA170 where C170_001=? and C170_002=?"), {year, number});
    t.commit();
    return QString();
}

// Does not check its arguments: the start day must be 1 to 28, as fillYear() ensures, because 29
// would give an invalid date in most Februaries.
QList<Period> yearPeriods(int year, int startDay, const QString &namePattern)
{
    QList<Period> out;
    for (int month = 1; month <= 12; ++month) {
        Period p;
        p.year = year;
        p.number = month;
        const QDate monthStart(year, month, 1);
        if (startDay <= 1) {
            p.first = monthStart;
            p.last = monthStart.addMonths(1).addDays(-1);
        } else {
            // Stepping back a month also crosses the year. For 2025 with start day 26, month 1
            // runs from 26 December 2024 to 25 January 2025, and month 3 from 26 February to 25
            // March.
            const QDate before = monthStart.addMonths(-1);
            p.first = QDate(before.year(), before.month(), startDay);
            p.last = QDate(year, month, startDay - 1);
        }
        // Each placeholder is replaced wherever it occurs, and a pattern may leave one out:
        // "%1-%2" gives "2025-03" for March 2025.
        p.name = QString(namePattern)
                     .replace(QLatin1String("%1"), QString::number(year))
                     .replace(QLatin1String("%2"), QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0')));
        out.append(p);
    }
    return out;
}

QList<FieldProblem> fillYear(Connection &db, int year, int startDay, const QString &namePattern)
{
    if (year < kFirstYear || year > kLastYear)
        return {{QStringLiteral("C170_001"), kYearRange}};
    if (startDay < 1 || startDay > 28)
        return {{QStringLiteral("StartDay"), kStartDay}};
    Transaction t(db);
    if (db.exists(QStringLiteral("select 1 from CWA170 where C170_001=?"), {year}))
        return {{QStringLiteral("C170_001"), kYearFilled}};
    const QList<Period> periods = yearPeriods(year, startDay, namePattern);
    // The twelve periods follow each other without gaps, so one query over the whole span replaces
    // twelve. The year has no rows at this point, so a hit belongs to another year.
    if (overlapsOther(db, periods.first().first, periods.last().last, std::nullopt))
        return {{QStringLiteral("StartDay"), kOverlap}};
    for (const Period &p : periods)
        db.exec(QStringLiteral("insert into CWA170 (C170_001,C170_002,C170_003,C170_004,C170_005) values (?,?,?,?,?)"),
                {p.year, p.number, p.name, p.first, p.last});
    t.commit();
    return {};
}

} // namespace ck

namespace Commfun {

bool GetPeriodDate(const QString &yearText, const QString &periodText, QDate &first, QDate &last, int &number)
{
    const std::optional<ck::Period> p = ck::periodByText(ck::accountSetConnection(), yearText, periodText);
    if (!p)
        return false;
    first = p->first;
    last = p->last;
    // The number comes from the row found, so a caller gets it even when the text was a name.
    number = p->number;
    return true;
}

bool GetPeriod(const QDate &first, const QDate &last, int &year, int &number)
{
    const std::optional<ck::Period> p = ck::periodOfRange(ck::accountSetConnection(), first, last);
    if (!p)
        return false;
    year = p->year;
    number = p->number;
    return true;
}

} // namespace Commfun
