/*
 * Computes the attendance results of a period for a selection of employees, and marks stored
 * results as signed or approved. runAttendance checks its input, locks the period, reads
 * parameters, items, transactions, schedules, cards and punches into memory, then has
 * AttendanceRun work out one employee after another and writes the rows through two RowWriters.
 * CalcAutoDay turns one day's schedule and punches into late, early and absent minutes. signCards
 * and approveResults update the rows a run wrote, and the approval mark makes later runs and
 * signings of that period refuse. All three refuse by returning before their commit.
 */
#include "CwaRun.h"
#include "CwaRowWriter.h"

#include "corekit/base/Connection.h"
#include "corekit/base/CursorValues.h"
#include "corekit/data/Commfun.h"
#include "corekit/data/FormulaCatalogue.h"
#include "corekit/masterdata/Periods.h"

#include <QtCore/QHash>

#include <algorithm>
#include <cstring>
#include <limits>

namespace cwa {

namespace {

namespace fm = ck::formula;

const QString kRangeReversed = QStringLiteral("UMS10000076");
const QString kApproveRangeReversed = QStringLiteral("UMS10000060");
const QString kDaysReversed = QStringLiteral("UMS10000044");
const QString kNoYearOrPeriod = QStringLiteral("UMS10000218");
const QString kPeriodApproved = QStringLiteral("UMS10000215");
const QString kSignApproved = QStringLiteral("UMS10000082");
const QString kNoPeriod = QStringLiteral("CWA55002016");
const QString kBadNumberParam = QStringLiteral("CWA55002017");
const QString kBadTolerance = QStringLiteral("CWA55002018");
const QString kBadScheduleTime = QStringLiteral("CWA55002019");
const QString kFormulaInvalid = QStringLiteral("CWA55002020");
const QString kFormulaFailed = QStringLiteral("CWA55002021");
const QString kRangeNoPeriod = QStringLiteral("CWA55003010");
const QString kRangeTwoPeriods = QStringLiteral("CWA55003011");

// Lies below every minute of a day, so it can stand for "nothing matched" and also as the start
// value of a search for later punches.
constexpr int kNoPunch = -1;

// The day of a date-time column ("YYYY-MM-DD ...") as a Julian day number,
// without date-time conversion: the run reads hundreds of thousands of punches.
qint64 rawDay(const ck::Cursor &c, int column)
{
    // The fast path relies on the fixed positions of year, month and day in the text and does not
    // check that they are digits; other kinds of value take the slower way below.
    const ck::RawValue r = c.raw(column);
    if (r.kind == ck::RawValue::Text && r.size >= 10) {
        const auto digits = [&](int from, int count) {
            int v = 0;
            for (int i = from; i < from + count; ++i)
                v = v * 10 + (r.text[i] - '0');
            return v;
        };
        return QDate(digits(0, 4), digits(5, 2), digits(8, 2)).toJulianDay();
    }
    const QVariant v = c.value(column);
    if (v.userType() == QMetaType::QDateTime)
        return v.toDateTime().date().toJulianDay();
    return v.toDate().toJulianDay();
}

// "column>=? and column<?" over the whole days first..last, whatever time
// a date-time column carries.
ck::SqlFragment daysCondition(const QString &column, const QDate &first, const QDate &last)
{
    // The upper bound is the day after `last`, exclusive. For the 1st to the 31st, a punch at
    // 17:00 on the 31st is still inside, which "<=" on the bare date would miss.
    return {column + QStringLiteral(">=? and ") + column + QStringLiteral("<?"), {first, last.addDays(1)}};
}

// The selected employees' ids as a sub-select: number range, department,
// scope and, for the run, not left.
ck::SqlFragment selection(ck::Connection &db, qint64 department, const ck::EmployeeRange &range,
                          const ck::SqlFragment &scope, bool withoutLeavers)
{
    // Each condition brings its parameters along in the order of its placeholders; callers must
    // place them at the same position when they embed the sub-select.
    ck::SqlFragment where = ck::employeeRangeCondition(db.dialect(), QStringLiteral("H150_002"), range);
    // A null state compared with "<>" would yield null and drop the employee, hence the coalesce
    // to 0.
    if (withoutLeavers)
        where.append({QStringLiteral("coalesce(H150_012,0)<>?"), {ck::kEmployeeLeft}}, QStringLiteral(" and "));
    if (department != 0)
        where.append({QStringLiteral("H150_005=?"), {department}}, QStringLiteral(" and "));
    if (!scope.sql.isEmpty())
        where.append(scope, QStringLiteral(" and "));
    return {QStringLiteral("select H150_001 from HRM150 where ") + where.sql, where.params};
}

// A tolerance parameter: empty is 0.
std::optional<int> toleranceOf(ck::Connection &db, const QString &key, QStringList &badArgs)
{
    // Text that is not a number fills `badArgs` with the key and the text for the message. An
    // empty parameter is accepted as 0 and leaves `badArgs` alone.
    const QString text = Commfun::GetSysParams(db, key).trimmed();
    if (text.isEmpty())
        return 0;
    bool ok = false;
    const int v = text.toInt(&ok);
    if (!ok) {
        badArgs = {key, text};
        return std::nullopt;
    }
    return v;
}

// One item of the run. `program` is filled only for formula items that are really evaluated by
// formula; an automatic clock item keeps it empty.
struct RunItem
{
    qint64 id = 0;
    QString code;
    int type = 0;
    // Stays negative when the catalogue does not know the item; its value is then stored but not
    // offered to later formulas.
    int index = -1;      // in the formula catalogue
    bool automatic = false;
    fm::Program program;
};

// A result of one item on one day before it is written. `item` is a position in
// AttendanceRun::items and not an id, so it is valid only together with that list.
struct DailyRow
{
    qint64 day = 0;      // Julian day
    int item = 0;        // position in the run's items
    double value = 0;
};

// The three in/out pairs of one scheduled day as minutes of the day: in, out, in, out, in, out.
struct ScheduleDay
{
    qint64 day = 0;
    std::array<int, 6> times{};
};

// A card number and the day it starts to apply; it ends where the employee's next span begins.
struct CardSpan
{
    qint64 start = 0;    // Julian day
    QString card;
};

// One entered transaction with its value already converted to the item's unit.
struct Transaction
{
    qint64 item = 0;
    qint64 day = 0;
    double value = 0;
};

// Everything the run needs to know of one employee, gathered by several queries before the
// calculation starts, so that CalcCwa needs no database.
struct RunEmployee
{
    qint64 id = 0;
    QString number;
    QString name;
    std::vector<ScheduleDay> schedule;
    std::vector<CardSpan> cards;   // by start day
    std::vector<Transaction> transactions;
};

// The run over one selection, in memory: the routines of the run dialog.
class AttendanceRun
{
public:
    // The catalogue is kept by reference and has to outlive the run. The period and the two
    // parameters are the same for all employees, so they enter the formula context once here.
    AttendanceRun(const ck::Period &period, double days, double hours, bool automatic, const Tolerances &tolerances,
                  const fm::Catalogue &catalogue)
        : m_period(period), m_automatic(automatic), m_tolerances(tolerances), m_context(catalogue),
          m_catalogue(catalogue)
    {
        m_context.args.days = days;
        m_context.args.hours = hours;
        m_context.args.year = period.year;
        m_context.args.period = period.number;
        m_context.args.startDate = period.first;
        m_context.args.endDate = period.last;
    }

    std::vector<RunItem> items;
    // Each card's punches of the period by day and minute.
    QHash<QString, std::vector<std::pair<qint64, int>>> punches;

    // One employee's items in order; his daily rows and period values come
    // out in `daily` and `values` (by item position).
    std::optional<fm::Diagnostic> CalcCwa(const RunEmployee &e, std::vector<DailyRow> &daily, std::vector<double> &values)
    {
        // The context, the day cache and the sums are reused from one employee to the next.
        // Without this reset a schedule with the same number of days would be taken for already
        // evaluated and pass on the previous employee's results.
        daily.clear();
        values.assign(items.size(), 0.0);
        m_context.clearValues();
        m_days.clear();
        m_context.args.empId = int(e.id);
        m_context.args.employee = e.number;
        m_sums.clear();
        for (const Transaction &t : e.transactions)
            m_sums[t.item] += t.value;
        // Sums are set before any item is worked out, so a formula can use the transactions of
        // every item the catalogue knows, wherever that item stands in the order.
        for (auto it = m_sums.cbegin(); it != m_sums.cend(); ++it) {
            const int at = m_catalogue.indexOfId(int(it.key()));
            if (at >= 0)
                m_context.setTransaction(at, it.value());
        }
        for (size_t i = 0; i < items.size(); ++i) {
            const RunItem &item = items[i];
            // The clock evaluation comes before the item's own type: with it switched on, the
            // late, early and absence items ignore transactions and formulas. An item that fits
            // none of the branches keeps 0.
            if (item.automatic && m_automatic) {
                values[i] = CalcByAuto(int(i), e, daily);
            } else if (item.type == ck::kItemFromTransactions) {
                values[i] = CalcByTrans(int(i), e, daily);
            } else if (item.type == ck::kItemByFormula) {
                const fm::Evaluation ev = CalcByFormalu(item);
                // A failed formula ends this employee at once; `daily` and `values` are then
                // incomplete and must not be used.
                if (!ev.ok)
                    return ev.error;
                values[i] = ev.value;
            }
            if (item.index >= 0)
                m_context.setItem(item.index, values[i]);
        }
        return std::nullopt;
    }

private:
    // Each transaction of the item as a daily row, as entered.
    double CalcByTrans(int at, const RunEmployee &e, std::vector<DailyRow> &daily) const
    {
        // Each entry becomes its own daily row, even two on the same day, and their sum is the
        // period value. Entries of 30 and 45 give two rows and 75.
        double sum = 0;
        for (const Transaction &t : e.transactions)
            if (t.item == items[size_t(at)].id) {
                daily.push_back({t.day, at, t.value});
                sum += t.value;
            }
        return sum;
    }

    fm::Evaluation CalcByFormalu(const RunItem &item) { return fm::evaluate(item.program, m_context); }

    // The clock-day evaluation of every scheduled day for one clock item;
    // the days are evaluated once for the three items.
    double CalcByAuto(int at, const RunEmployee &e, std::vector<DailyRow> &daily)
    {
        // The sizes differ only before the first clock item of an employee, because CalcCwa
        // empties m_days. With no scheduled day both are 0 and nothing needs to be evaluated.
        if (m_days.size() != e.schedule.size()) {
            m_days.clear();
            std::vector<int> dayPunches;
            for (const ScheduleDay &s : e.schedule) {
                dayPunches.clear();
                // Without a card in force, or with a card that has no punches, the day is
                // evaluated with an empty list and comes out as absent for its scheduled minutes.
                if (const QString *card = cardOn(e, s.day)) {
                    const auto byCard = punches.constFind(*card);
                    if (byCard != punches.cend()) {
                        // The list is sorted by day and then minute, so the pair with minute -1
                        // lands on the first punch of the day and the loop stops at the next day.
                        auto it = std::lower_bound(byCard->cbegin(), byCard->cend(), std::pair<qint64, int>(s.day, -1));
                        for (; it != byCard->cend() && it->first == s.day; ++it)
                            dayPunches.push_back(it->second);
                    }
                }
                m_days.push_back(CalcAutoDay(s.times, dayPunches, m_tolerances));
            }
        }
        const int itemId = int(items[size_t(at)].id);
        double sum = 0;
        for (size_t d = 0; d < e.schedule.size(); ++d)
            if (const std::optional<int> v = m_days[d].valueOf(itemId)) {
                daily.push_back({e.schedule[d].day, at, double(*v)});
                sum += *v;
            }
        return sum;
    }

    // Walks the spans in order of their first day and keeps the last one that has begun; the break
    // is right only while they are sorted. Null means the day lies before the first card.
    static const QString *cardOn(const RunEmployee &e, qint64 day)
    {
        const QString *card = nullptr;
        for (const CardSpan &c : e.cards) {
            if (c.start > day)
                break;
            card = &c.card;
        }
        return card;
    }

    ck::Period m_period;
    bool m_automatic;
    Tolerances m_tolerances;
    fm::Context m_context;
    const fm::Catalogue &m_catalogue;
    std::vector<DayResult> m_days;   // the current employee's evaluated days
    QHash<qint64, double> m_sums;    // his transaction sums by item
};

// A transaction's value in its item's unit: minutes, hours and days convert
// into each other (a day has `hours` hours), as batch entry converts; other
// units, an unknown unit or 0 hours a day leave the value as entered.
double inItemUnit(double value, int from, int to, int hours)
{
    // 0 stands for minutes, 1 for hours and 2 for days.
    const auto convertible = [](int unit) { return unit >= 0 && unit <= 2; };
    if (from == to || !convertible(from) || !convertible(to) || ((from == 2 || to == 2) && hours <= 0))
        return value;
    // Goes through minutes. With 8 hours a day, 1.5 days become 1.5 * 60 * 8 = 720 minutes, and
    // from there 12 hours.
    const double minutes = from == 0 ? value : from == 1 ? value * 60 : value * 60 * hours;
    return to == 0 ? minutes : to == 1 ? minutes / 60 : minutes / 60 / hours;
}

// Days of the period by "PAY0001": "1" the period's days, "2nn" nn, else 30.
double periodDays(const QString &stored, const ck::Period &period)
{
    const QString p = stored.trimmed();
    // Both ends count: from the 1st to the 31st daysTo() gives 30, and the added 1 makes it 31.
    if (p.startsWith(QLatin1Char('1')))
        return double(period.first.daysTo(period.last) + 1);
    if (p.startsWith(QLatin1Char('2')))
        return p.mid(1, 2).toInt();
    return 30;
}

// The period of a signing or approval range, or the refusal.
QString rangePeriod(ck::Connection &db, const MarkInput &input, ck::Period &period)
{
    const std::optional<ck::Period> first = ck::periodOfDay(db, input.first);
    const std::optional<ck::Period> last = ck::periodOfDay(db, input.last);
    if (!first && !last)
        return kRangeNoPeriod;
    // A range with only one end inside a known period is refused with the same text as one that
    // reaches over two periods.
    if (!first || !last || first->year != last->year || first->number != last->number)
        return kRangeTwoPeriods;
    period = *first;
    // An empty text means success, and only then has `period` been set.
    return {};
}

// "hh:mm" as minutes of the day, "00:00" as 1440; none for anything else.
std::optional<int> scheduleMinutesOf(const char *t, qsizetype size)
{
    if (size != 5 || t[2] != ':')
        return std::nullopt;
    // Each place is checked as a digit so that the arithmetic below cannot work on blanks or
    // letters.
    for (int i : {0, 1, 3, 4})
        if (t[i] < '0' || t[i] > '9')
            return std::nullopt;
    const int hours = (t[0] - '0') * 10 + (t[1] - '0');
    const int minutes = (t[3] - '0') * 10 + (t[4] - '0');
    if (hours > 23 || minutes > 59)
        return std::nullopt;
    const int m = hours * 60 + minutes;
    // Midnight counts as the end of the day, so a shift ending at "00:00" ends after it began.
    // "08:30" gives 510, and "24:00" is refused by the hour check.
    return m == 0 ? 1440 : m;
}

// Whether a schedule time column holds nothing (null, or only blanks).
bool isEmptyScheduleTime(const ck::Cursor &c, int column)
{
    const ck::RawValue r = c.raw(column);
    if (r.kind == ck::RawValue::Null)
        return true;
    if (r.kind == ck::RawValue::Text)
        return std::all_of(r.text, r.text + r.size, [](char ch) { return ch == ' '; });
    return c.value(column).toString().trimmed().isEmpty();
}

} // namespace

// --- clock-day evaluation ----------------------------------------------------------

std::optional<int> scheduleTimeMinutes(const QString &time)
{
    // Blanks around the time are removed here, because the check behind it demands exactly five
    // characters.
    const QByteArray t = time.trimmed().toLatin1();
    return scheduleMinutesOf(t.constData(), t.size());
}

// Counts the scheduled minutes from the start of the day up to `x`, and moves an `x` outside the
// shifts to a shift boundary. With 480-720 and 780-1020, x = 600 gives 120; x = 750 gives 240 and
// becomes 780. The tests run in order of time, so each branch knows that `x` lies after the
// earlier boundaries.
int scheduledUpTo(const std::array<int, 6> &t, int &x)
{
    const int p1 = t[1] - t[0], p2 = t[3] - t[2], p3 = t[5] - t[4];
    if (x <= t[0]) {
        x = t[0];
        return 0;
    }
    if (x <= t[1])
        return x - t[0];
    if (x <= t[2]) {
        x = t[2];
        return p1;
    }
    if (x <= t[3])
        return p1 + x - t[2];
    if (x <= t[4]) {
        x = t[4];
        return p1 + p2;
    }
    if (x <= t[5])
        return p1 + p2 + x - t[4];
    // After the last shift `x` falls back to the end of the last pair in use, where 0 means not
    // scheduled. With only two pairs, 1030 becomes 1020 and the total of both is returned.
    x = t[5] ? t[5] : t[3] ? t[3] : t[1];
    return p1 + p2 + p3;
}

// Scheduled minutes between two times, with breaks left out. For 08:00-12:00 and 13:00-17:00, a
// span from 09:00 to 14:00 is 300 up to the end less 60 up to the start, so 240. Any time that
// cannot be read gives no result.
std::optional<ScheduleSpan> GetScheduleMinutes(const std::array<QString, 6> &times, const QString &start,
                                               const QString &end)
{
    // Here "00:00" is 0: not scheduled.
    const auto minutesOf = [](const QString &text) -> std::optional<int> {
        const std::optional<int> m = scheduleTimeMinutes(text);
        if (!m)
            return std::nullopt;
        return *m == 1440 ? 0 : *m;
    };
    std::array<int, 6> t{};
    for (size_t i = 0; i < 6; ++i) {
        // A shift left empty is not scheduled, as "00:00".
        const std::optional<int> m = times[i].trimmed().isEmpty() ? 0 : minutesOf(times[i]);
        if (!m)
            return std::nullopt;
        t[i] = *m;
    }
    const auto text = [](int m) {
        return QStringLiteral("%1:%2").arg(m / 60, 2, 10, QLatin1Char('0')).arg(m % 60, 2, 10, QLatin1Char('0'));
    };
    // Picks the first time in the given order that is scheduled, or 0 when none is.
    const auto firstOf = [&](std::initializer_list<size_t> order) {
        for (size_t i : order)
            if (t[i] != 0)
                return t[i];
        return 0;
    };
    const int firstIn = firstOf({0, 2, 4});
    const int lastOut = firstOf({5, 3, 1});
    // Without a given start or end the span covers the whole schedule, from the first clock-in in
    // use to the last clock-out in use.
    int from = firstIn, to = lastOut;
    if (!start.trimmed().isEmpty()) {
        const std::optional<int> m = minutesOf(start);
        if (!m)
            return std::nullopt;
        from = *m;
    }
    if (!end.trimmed().isEmpty()) {
        const std::optional<int> m = minutesOf(end);
        if (!m)
            return std::nullopt;
        to = *m;
    }
    // Both calls also move `from` and `to` onto the schedule, so the texts returned are the
    // adjusted times; they have to run before the result is built.
    const int before = scheduledUpTo(t, from);
    const int upTo = scheduledUpTo(t, to);
    return ScheduleSpan{upTo - before, text(from), text(to)};
}

// The value of one clock item, or none when there is nothing to record. An absence takes the place
// of the day's late and early minutes, so the same minutes are not reported twice.
std::optional<int> DayResult::valueOf(int item) const
{
    if (item == kItemAbsence)
        return absence > 0 ? std::optional<int>(absence) : std::nullopt;
    if (absence > 0)
        return std::nullopt;
    if (item == kItemLate && late > 0)
        return late;
    if (item == kItemEarly && early > 0)
        return early;
    return std::nullopt;
}

// Matches punches to the six schedule times in order and derives the day's minutes. Take 480-720
// and 780-1020, an unused third pair at 1440, grace 5 and early 30: punches at 475, 725, 775 and
// 1025 match in turn and give no late or early minutes. A first punch at 490 instead is 10 minutes
// late.
DayResult CalcAutoDay(const std::array<int, 6> &t, const std::vector<int> &punches, const Tolerances &tol)
{
    const int g = tol.grace;
    const int e = tol.early;
    // Every search looks only after the last punch matched, so no punch is
    // taken twice; `after` is kNoPunch before the first match.
    int after = kNoPunch;
    // Looks through all punches, so their order does not matter; only those after the last match
    // count.
    const auto latest = [&](int lo, int hi, bool hiInclusive) {
        int best = kNoPunch;
        for (int p : punches)
            if (p > after && p >= lo && (hiInclusive ? p <= hi : p < hi))
                best = std::max(best, p);
        return best;
    };
    // Both ends are left out because the search made before it already covers the boundary at the
    // grace limit.
    const auto earliest = [&](int lo, int hi) {   // lo < p < hi
        int best = std::numeric_limits<int>::max();
        for (int p : punches)
            if (p > after && p > lo && p < hi)
                best = std::min(best, p);
        return best == std::numeric_limits<int>::max() ? kNoPunch : best;
    };
    // Moves the mark only on a match, so a missing punch does not narrow the next search.
    const auto take = [&](int p) {
        if (p != kNoPunch)
            after = p;
        return p;
    };
    const int lowest = std::numeric_limits<int>::min();
    // The latest punch around the start wins, so clocking twice before work counts as the second.
    // Only when there is none is the first punch after the grace taken as a late arrival.
    const int in1 = take([&] {
        const int p = latest(t[0] - e, t[0] + g, true);
        return p != kNoPunch ? p : earliest(t[0] + g, t[1] - e);
    }());
    // A punch from shortly before the end until the next clock-in window opens counts as leaving
    // on time. Otherwise the first unused punch before that is taken as leaving early, so 700
    // against an end of 720 gives 20 minutes.
    const int out1 = take([&] {
        const int p = latest(t[1] - g, t[2] - e, false);
        return p != kNoPunch ? p : earliest(lowest, t[1] - g);
    }());
    const int in2 = take([&] {
        const int p = latest(t[2] - e, t[2] + g, true);
        return p != kNoPunch ? p : earliest(t[2] + g, t[3] - e);
    }());
    const int out2 = take([&] {
        const int p = latest(t[3] - g, t[4] - e, false);
        return p != kNoPunch ? p : earliest(lowest, t[3] - g);
    }());
    const int in3 = take([&] {
        const int p = latest(t[4] - e, t[4] + g, true);
        return p != kNoPunch ? p : earliest(t[4] + g, t[5] - e);
    }());
    // The last clock-out has no shift after it, so its window ends `early` minutes after the
    // scheduled end, that minute included.
    const int out3 = take([&] {
        const int p = latest(t[5] - g, t[5] + e, true);
        return p != kNoPunch ? p : earliest(lowest, t[5] - g);
    }());

    // The third pair takes part in the matching and in the test for any punch at all, but its
    // minutes enter neither this sum nor the late and early minutes below.
    const int scheduled = std::max(0, t[1] - t[0]) + std::max(0, t[3] - t[2]);
    DayResult r;
    if (in1 == kNoPunch && out1 == kNoPunch && in2 == kNoPunch && out2 == kNoPunch && in3 == kNoPunch
        && out3 == kNoPunch) {
        r.absence = scheduled;
        return r;
    }
    // A missing clock-in makes the whole half late, a missing clock-out the
    // whole half early.
    const int i1 = in1 == kNoPunch ? t[1] : in1;
    const int i2 = in2 == kNoPunch ? t[3] : in2;
    const int o1 = out1 == kNoPunch ? t[0] : out1;
    const int o2 = out2 == kNoPunch ? t[2] : out2;
    // The grace decides whether minutes count and is not deducted: with grace 5, 5 minutes give 0
    // and 6 give 6. Arriving early is negative and gives 0 as well.
    const auto beyondGrace = [g](int minutes) { return minutes > g ? minutes : 0; };
    r.late = beyondGrace(i1 - t[0]) + beyondGrace(i2 - t[2]);
    r.early = beyondGrace(t[1] - o1) + beyondGrace(t[3] - o2);
    // The sum is compared whole, so being late and leaving early can add up to an absence though
    // neither would alone. With a half-day limit of 120, 70 late and 60 early make an absence of
    // 130.
    const int s = r.late + r.early;
    // Both thresholds make the sum an absence; nobody is absent for longer
    // than the day's first two pairs.
    if (s >= tol.halfDay || s >= tol.day)
        r.absence = std::min(s, scheduled);
    return r;
}

// --- the run -------------------------------------------------------------------------

RunResult runAttendance(ck::Connection &db, const RunInput &input, const fm::TextLookup &texts,
                        const RunProgress &progress)
{
    RunResult result;
    // Fills in the reason and returns the result, leaving its counts at 0; every refusal below
    // goes out through here.
    const auto refuse = [&](const QString &textId, const QStringList &args = {}, const QString &field = {}) {
        result.textId = textId;
        result.args = args;
        result.field = field;
        return result;
    };
    if (const std::optional<ck::FieldProblem> p = ck::checkEmployeeRange(input.range))
        return refuse(p->textId, {}, QStringLiteral("From"));
    if (input.year == 0)
        return refuse(kNoYearOrPeriod, {}, QStringLiteral("Year"));
    if (input.period == 0)
        return refuse(kNoYearOrPeriod, {}, QStringLiteral("Period"));

    ck::Transaction tx(db);
    // The period is locked before the approval is looked up. signCards and approveResults call
    // lockPeriod too, so the answer is meant to hold until this transaction ends.
    const std::optional<ck::Period> period = ck::lockPeriod(db, input.year, input.period);
    if (!period)
        return refuse(kNoPeriod, {QString::number(input.year), QString::number(input.period)});
    if (db.exists(QStringLiteral("select 1 from CWA550A where C550A_001=? and C550A_002=? and C550A_006=1"),
                  {period->year, period->number}))
        return refuse(kPeriodApproved);

    const QString payDays = Commfun::GetSysParams(db, QStringLiteral("PAY0001"));
    const double days = periodDays(payDays, *period);
    bool hoursOk = false;
    const QString hoursText = Commfun::GetSysParams(db, QStringLiteral("CWA0006")).trimmed();
    const int hours = hoursText.toInt(&hoursOk);
    // Unlike a tolerance, an empty value is refused here, because the hours of a day enter unit
    // conversion and formulas.
    if (!hoursOk)
        return refuse(kBadNumberParam, {QStringLiteral("CWA0006"), hoursText});
    const bool approvedOnly = Commfun::GetSysParams(db, QStringLiteral("PAY0006")).trimmed() == QLatin1String("Y");
    const bool automatic = Commfun::GetSysParams(db, QStringLiteral("CWA0007")).trimmed().startsWith(QLatin1Char('2'));

    Tolerances tol;
    // The tolerances are read only when clock evaluation is on, so an unreadable one does not stop
    // a run that has no use for it.
    if (automatic) {
        QStringList bad;
        const auto g = toleranceOf(db, QStringLiteral("CWA0001"), bad);
        const auto h = toleranceOf(db, QStringLiteral("CWA0002"), bad);
        const auto e = toleranceOf(db, QStringLiteral("CWA0003"), bad);
        const auto d = toleranceOf(db, QStringLiteral("CWA0004"), bad);
        // All four are read before the test; if several are unreadable, the message names the last
        // of them.
        if (!g || !h || !e || !d)
            return refuse(kBadTolerance, bad);
        tol = {*g, *h, *e, *d};
    }

    // Items, and every formula compiled, before anything is touched.
    const fm::Catalogue catalogue = ck::loadFormulaCatalogue(db, fm::Module::Attendance);
    std::vector<RunItem> items;
    {
        auto c = db.select(QStringLiteral("select C150_001,C150_002,C150_004,C150_006 from CWA150 where C150_008=1 "
                                          "order by C150_007,C150_002"));
        while (c->next()) {
            RunItem item;
            item.id = c->value(0).toLongLong();
            item.code = c->value(1).toString();
            item.type = int(c->value(2).toLongLong());
            item.index = catalogue.indexOfId(int(item.id));
            item.automatic = item.id == kItemLate || item.id == kItemEarly || item.id == kItemAbsence;
            // A clock item that the punches will decide is not compiled, so a faulty formula
            // stored with it does not stop an automatic run.
            if (item.type == ck::kItemByFormula && !(automatic && item.automatic)) {
                const fm::Compilation comp = fm::compile(c->value(3).toString(), catalogue, int(item.id), item.code);
                if (!comp.ok())
                    return refuse(kFormulaInvalid, {item.code, fm::message(comp.error, texts)});
                item.program = comp.program;
            }
            items.push_back(std::move(item));
        }
    }

    // The selection and what it reads, each in one statement.
    const ck::EmployeeRange range = ck::resolveEmployeeRange(db, input.range);
    // Leavers are left out here and therefore also in the deletes below, so their rows from an
    // earlier run stay as they are.
    const ck::SqlFragment sel = selection(db, input.department, range, input.scope, true);
    const ck::SqlFragment inSel{QStringLiteral(" in (") + sel.sql + QLatin1Char(')'), sel.params};
    std::vector<RunEmployee> employees;
    QHash<qint64, size_t> byId;
    {
        auto c = db.select(QStringLiteral("select H150_001,H150_002,H150_003 from HRM150 where H150_001") + inSel.sql
                               + QStringLiteral(" order by H150_002"),
                           inSel.params);
        while (c->next()) {
            // The position is noted before the employee is appended, which makes it his index in
            // the list.
            byId.insert(c->value(0).toLongLong(), employees.size());
            employees.push_back({c->value(0).toLongLong(), c->value(1).toString(), c->value(2).toString(), {}, {}, {}});
        }
    }
    // Gives a pointer into `employees`; it stays valid because the list no longer grows after this
    // point.
    const auto employeeOf = [&](qint64 id) -> RunEmployee * {
        const auto it = byId.constFind(id);
        return it == byId.cend() ? nullptr : &employees[*it];
    };

    {
        QHash<qint64, int> units;
        {
            // Reads the units of all items, not only those of the run, since a transaction of
            // another item can still enter a formula.
            auto u = db.select(QStringLiteral("select C150_001,C150_005 from CWA150"));
            while (u->next())
                units.insert(ck::rawInteger(*u, 0), int(ck::rawInteger(*u, 1)));
        }
        ck::SqlFragment q{QStringLiteral("select C500_004,C500_001,C500_005,C500_008,C500_009 from CWA500 where "), {}};
        // The first condition is joined with an empty separator because the text already ends in
        // "where "; the following ones bring " and ".
        q.append(daysCondition(QStringLiteral("C500_005"), period->first, period->last), QString());
        if (approvedOnly)
            q.append({QStringLiteral("C500_010=1"), {}}, QStringLiteral(" and "));
        q.append({QStringLiteral("C500_004") + inSel.sql, inSel.params}, QStringLiteral(" and "));
        q.sql += QStringLiteral(" order by C500_004,C500_005,C500_011");
        auto c = db.select(q.sql, q.params);
        while (c->next())
            if (RunEmployee *e = employeeOf(ck::rawInteger(*c, 0))) {
                const qint64 item = ck::rawInteger(*c, 1);
                const int to = units.value(item, -1);
                // A transaction without a unit of its own is taken to be in the item's unit, so
                // its value stays unchanged. An item that is not found has unit -1, which blocks
                // the conversion as well.
                const int from = c->raw(4).kind == ck::RawValue::Null ? to : int(ck::rawInteger(*c, 4));
                e->transactions.push_back({item, rawDay(*c, 2), inItemUnit(ck::rawReal(*c, 3), from, to, hours)});
            }
    }

    AttendanceRun run(*period, days, hours, automatic, tol, catalogue);
    if (automatic) {
        {
            ck::SqlFragment q{QStringLiteral("select C120_001,C120_003,C120_004,C120_005,C120_006,C120_007,C120_008,"
                                             "C120_009 from CWA120 where "),
                              {}};
            q.append(daysCondition(QStringLiteral("C120_003"), period->first, period->last), QString());
            q.append({QStringLiteral("C120_001") + inSel.sql, inSel.params}, QStringLiteral(" and "));
            q.sql += QStringLiteral(" order by C120_001,C120_003");
            auto c = db.select(q.sql, q.params);
            while (c->next()) {
                RunEmployee *e = employeeOf(ck::rawInteger(*c, 0));
                if (!e)
                    continue;
                ScheduleDay s;
                s.day = rawDay(*c, 1);
                for (int pair = 0; pair < 3; ++pair) {
                    const int in = 2 + pair * 2;
                    // A shift left empty is not worked: as "00:00" to "00:00", an
                    // empty interval at the end of the day.
                    if (isEmptyScheduleTime(*c, in) && isEmptyScheduleTime(*c, in + 1)) {
                        s.times[size_t(in - 2)] = s.times[size_t(in - 1)] = 1440;
                        continue;
                    }
                    // When just one side of a pair is filled, the empty side fails both readings
                    // and the run is refused with the employee and day.
                    for (int i : {in, in + 1}) {
                        const ck::RawValue r = c->raw(i);
                        // The raw text is read first to avoid building a string for each time;
                        // only a failure goes the slower way.
                        std::optional<int> m =
                            r.kind == ck::RawValue::Text ? scheduleMinutesOf(r.text, r.size) : std::nullopt;
                        if (!m) {
                            const QString text = c->value(i).toString();
                            m = scheduleTimeMinutes(text);   // blanks around the time
                            if (!m)
                                return refuse(kBadScheduleTime,
                                              {e->number + QLatin1Char(' ') + e->name,
                                               QDate::fromJulianDay(s.day).toString(Qt::ISODate), text});
                        }
                        s.times[size_t(i - 2)] = *m;
                    }
                }
                e->schedule.push_back(s);
            }
        }
        {
            // All cards of the employees are read, without a limit to the period, because the one
            // in force may have started long before it.
            auto c = db.select(QStringLiteral("select C130_002,C130_003,C130_001 from CWA130 where C130_002")
                                   + inSel.sql + QStringLiteral(" order by C130_002,C130_003"),
                               inSel.params);
            while (c->next())
                if (RunEmployee *e = employeeOf(ck::rawInteger(*c, 0)))
                    e->cards.push_back({rawDay(*c, 1), c->value(2).toString()});
        }
        {
            ck::SqlFragment q{QStringLiteral("select C510_001,C510_002,C510_005 from CWA510 where "), {}};
            q.append(daysCondition(QStringLiteral("C510_002"), period->first, period->last), QString());
            // Picks punches through the card numbers of the selection. Whether a card was in force
            // on the day of a punch is settled later by cardOn.
            q.append({QStringLiteral("C510_001 in (select C130_001 from CWA130 where C130_002") + inSel.sql
                          + QLatin1Char(')'),
                      inSel.params},
                     QStringLiteral(" and "));
            auto c = db.select(q.sql, q.params);
            // Rows come mostly card after card: look a card up when it changes.
            QByteArray previous;
            std::vector<std::pair<qint64, int>> *card = nullptr;
            while (c->next()) {
                const ck::RawValue r = c->raw(0);
                if (r.kind != ck::RawValue::Text) {
                    card = &run.punches[c->value(0).toString()];
                    previous.clear();
                } else if (!card || previous.size() != r.size || memcmp(previous.constData(), r.text, size_t(r.size)) != 0) {
                    previous = QByteArray(r.text, r.size);
                    // An insertion can move the entries of the hash, so the old pointer is not
                    // used again once another card has been looked up.
                    card = &run.punches[QString::fromUtf8(previous)];
                }
                card->emplace_back(rawDay(*c, 1), int(ck::rawInteger(*c, 2)));
            }
            for (auto &byCard : run.punches)
                std::sort(byCard.begin(), byCard.end());
        }
    }
    run.items = std::move(items);

    // Replace the selection's results of the period.
    {
        ck::SqlFragment d = daysCondition(QStringLiteral("C550B_001"), period->first, period->last);
        d.append({QStringLiteral("C550B_002") + inSel.sql, inSel.params}, QStringLiteral(" and "));
        // Deleting first also removes rows of items or days that no longer produce a value, which
        // overwriting would leave behind.
        db.exec(QStringLiteral("delete from CWA550B where ") + d.sql, d.params);
        db.exec(QStringLiteral("delete from CWA550A where C550A_001=? and C550A_002=? and C550A_003") + inSel.sql,
                QVariantList{period->year, period->number} + inSel.params);
    }

    const QString integer = QStringLiteral("int8");
    const QString real = QStringLiteral("float8");
    RowWriter daily(db, QStringLiteral("insert into CWA550B (C550B_001,C550B_002,C550B_003,C550B_004,C550B_005,"
                                       "C550B_006,C550B_007)"),
                    {QStringLiteral("timestamp"), integer, integer, real, integer, QStringLiteral("text"), integer});
    RowWriter periodRows(db, QStringLiteral("insert into CWA550A (C550A_001,C550A_002,C550A_003,C550A_004,"
                                            "C550A_005,C550A_006)"),
                         {integer, integer, integer, integer, real, integer});
    std::vector<DailyRow> rows;
    std::vector<double> values;
    QHash<qint64, QDate> dates;
    const int count = int(employees.size());
    for (int n = 0; n < count; ++n) {
        const RunEmployee &e = employees[size_t(n)];
        // Called before the employee is worked out, counting from 1, so a failing formula leaves
        // his name as the last one shown.
        if (progress)
            progress(n + 1, count, e.number, e.name);
        // Old rows are deleted and some new ones may already have been sent by now; returning
        // without the commit keeps them from taking effect.
        if (const std::optional<fm::Diagnostic> failed = run.CalcCwa(e, rows, values))
            return refuse(kFormulaFailed, {fm::message(*failed, texts)});
        for (const DailyRow &r : rows) {
            // The same few days come up for every employee, so each is converted once and then
            // looked up.
            auto date = dates.constFind(r.day);
            if (date == dates.cend())
                date = dates.insert(r.day, QDate::fromJulianDay(r.day));
            // New rows start unsigned, without a signer and not approved, so a repeated run drops
            // earlier signatures of the selection.
            daily.add({*date, e.id, run.items[size_t(r.item)].id, r.value, false, QVariant(), false});
        }
        // Every item gets a period row, even with value 0, while daily rows exist only where
        // something was recorded.
        for (size_t i = 0; i < run.items.size(); ++i)
            periodRows.add({period->year, period->number, e.id, run.items[i].id, values[i], false});
    }
    // Both writers may still hold a partial batch, which the commit would otherwise leave out.
    daily.flush();
    periodRows.flush();
    tx.commit();
    result.employees = count;
    result.dailyRows = daily.total();
    result.periodRows = periodRows.total();
    return result;
}

// --- signing and approval -------------------------------------------------------------

QString signCards(ck::Connection &db, const MarkInput &input, const QString &signer, int *rows)
{
    // Signing marks the daily rows of the chosen days with the signer's name. It is refused as
    // soon as one period result is approved, even that of an employee outside the selection.
    if (ck::checkEmployeeRange(input.range))
        return kRangeReversed;
    if (input.first > input.last)
        return kDaysReversed;
    ck::Transaction tx(db);
    ck::Period period;
    if (const QString refusal = rangePeriod(db, input, period); !refusal.isEmpty())
        return refusal;
    // Comes before the approval check, so that both belong to the same locked stretch.
    ck::lockPeriod(db, period.year, period.number);
    if (db.exists(QStringLiteral("select 1 from CWA550A where C550A_001=? and C550A_002=? and C550A_006=1"),
                  {period.year, period.number}))
        return kSignApproved;
    // Leavers are included, unlike in the run, so results they already have can still be signed.
    const ck::SqlFragment sel =
        selection(db, input.department, ck::resolveEmployeeRange(db, input.range), input.scope, false);
    ck::SqlFragment where = daysCondition(QStringLiteral("C550B_001"), input.first, input.last);
    where.append({QStringLiteral("C550B_002 in (") + sel.sql + QLatin1Char(')'), sel.params}, QStringLiteral(" and "));
    // The signer's placeholder stands before the condition, so his name has to lead the
    // parameters.
    const int n = db.exec(QStringLiteral("update CWA550B set C550B_005=1,C550B_006=? where ") + where.sql,
                          QVariantList{signer} + where.params);
    tx.commit();
    if (rows)
        *rows = n;
    return {};
}

QString approveResults(ck::Connection &db, const MarkInput &input, bool approve)
{
    // Sets or withdraws the approval, depending on `approve`. It does not ask for the present
    // state, so repeating a call writes the same marks again, and a withdrawal opens the period
    // for runs and signing once no approved row is left.
    if (ck::checkEmployeeRange(input.range))
        return kApproveRangeReversed;
    if (input.first > input.last)
        return kDaysReversed;
    ck::Transaction tx(db);
    ck::Period period;
    if (const QString refusal = rangePeriod(db, input, period); !refusal.isEmpty())
        return refusal;
    ck::lockPeriod(db, period.year, period.number);
    const ck::SqlFragment sel =
        selection(db, input.department, ck::resolveEmployeeRange(db, input.range), input.scope, false);
    const QString inSel = QStringLiteral(" in (") + sel.sql + QLatin1Char(')');
    // Period rows carry no day, so here the range only decides which period is meant.
    db.exec(QStringLiteral("update CWA550A set C550A_006=? where C550A_001=? and C550A_002=? and C550A_003") + inSel,
            QVariantList{approve, period.year, period.number} + sel.params);
    ck::SqlFragment where = daysCondition(QStringLiteral("C550B_001"), input.first, input.last);
    where.append({QStringLiteral("C550B_002") + inSel, sel.params}, QStringLiteral(" and "));
    // Daily rows are marked just for the chosen days, in the same transaction, so both tables
    // change together or not at all.
    db.exec(QStringLiteral("update CWA550B set C550B_007=? where ") + where.sql, QVariantList{approve} + where.params);
    tx.commit();
    return {};
}

} // namespace cwa
