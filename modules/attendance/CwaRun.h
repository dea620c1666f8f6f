// The attendance run apart from any window: it turns a period's
// transactions, clock punches and item formulas into the daily results
// (CWA550B) and the period results (CWA550A) of the selected employees, and
// the signing and approval of those results.
//
// The run reads what it needs in a few set-based statements, compiles every
// formula and checks every schedule time and tolerance before anything is
// deleted, computes in memory, and replaces the selection's results with
// batched inserts, all in one transaction that holds the period row (a
// second run of the period waits). A refusal or a bad input leaves the
// period as it was; database failures throw ck::DbError after the rollback.
#pragma once

#include "corekit/base/Dialect.h"
#include "corekit/formula/Formula.h"
#include "corekit/masterdata/HrRules.h"

#include <QtCore/QDate>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <array>
#include <functional>
#include <optional>
#include <vector>

namespace ck {
class Connection;
}

namespace cwa {

// System items the clock-day evaluation writes.
inline constexpr int kItemLate = 1;
inline constexpr int kItemEarly = 2;
inline constexpr int kItemAbsence = 3;

// --- clock-day evaluation ----------------------------------------------------------

// Minutes since midnight of a schedule time "hh:mm" (hours 0-23, minutes
// 0-59) as the clock-day sees it: "00:00" is the end of the day, 1440. None
// for anything else, an empty text included.
std::optional<int> scheduleTimeMinutes(const QString &time);

// The scheduled minutes of a day up to the time `x` (minutes of the day) of
// the six schedule times `t` (0: not scheduled); `x` moves out of the gaps
// onto the next clock-in, or after the day onto the last clock-out.
int scheduledUpTo(const std::array<int, 6> &t, int &x);

// The scheduled minutes of a day between a start and an end time, and the
// times adjusted to the schedule (a start before a pair moves to its
// clock-in; an end after the day moves to the last clock-out).
struct ScheduleSpan
{
    int minutes = 0;
    QString start;
    QString end;

    bool operator==(const ScheduleSpan &) const = default;
};

// `times`: the day's six schedule times (in 1, out 1, in 2, out 2, in 3,
// out 3), "00:00" or empty meaning not scheduled. An empty start is the first
// scheduled clock-in, an empty end the last scheduled clock-out. None when a
// time is not "hh:mm".
std::optional<ScheduleSpan> GetScheduleMinutes(const std::array<QString, 6> &times, const QString &start,
                                               const QString &end);

struct Tolerances
{
    int grace = 0;      // "CWA0001"
    int halfDay = 0;    // "CWA0002"
    int early = 0;      // "CWA0003": how early a clock-in may come
    int day = 0;        // "CWA0004"
};

struct DayResult
{
    int late = 0;
    int early = 0;
    int absence = 0;

    // The day's value of a clock item, none when the item gets no row:
    // absence excludes late and early leave.
    std::optional<int> valueOf(int item) const;
};

// One scheduled day against the card's punches of that day (minutes of the
// day, any order). `times` are the six schedule times in minutes. A punch is
// matched at most once; a missing punch is none, never a punch at 0. The
// absence is capped at the scheduled minutes of the first two pairs.
DayResult CalcAutoDay(const std::array<int, 6> &times, const std::vector<int> &punches, const Tolerances &tolerances);

// --- the run -------------------------------------------------------------------------

struct RunInput
{
    int year = 0;
    int period = 0;
    qint64 department = 0;           // 0: every department
    ck::EmployeeRange range;
    ck::SqlFragment scope;           // the user's "DEP" scope on H150_005; empty: every department
};

// What the run reports as it goes: the employee being computed (1-based) of
// how many, its number and name.
using RunProgress = std::function<void(int position, int count, const QString &number, const QString &name)>;

struct RunResult
{
    // Empty when the run wrote its results; else the refusal or stop, with
    // the values of its %1, %2, ...:
    //   UMS10000076 range reversed, UMS10000218 no year or period,
    //   UMS10000215 a result of the period is approved,
    //   CWA55002016 no such period, CWA55002017 a days or hours parameter
    //   that is no whole number, CWA55002018 a tolerance that is none,
    //   CWA55002019 a bad schedule time (employee, day, time; a shift
    //   whose two times are empty is not worked and no fault, a shift with
    //   one time only is),
    //   CWA55002020 a formula that does not compile (item, message),
    //   CWA55002021 a formula that fails for an employee (message).
    QString textId;
    QStringList args;
    QString field;                   // "From", "Year", "Period" for the focus
    int employees = 0;
    int dailyRows = 0;
    int periodRows = 0;

    bool ok() const { return textId.isEmpty(); }
};

// Runs the period for the selection: employees whose number lies in the
// range, who have not left (state 2), of the department when one is given
// and within the scope. `texts` looks texts up for formula messages.
RunResult runAttendance(ck::Connection &db, const RunInput &input, const ck::formula::TextLookup &texts,
                        const RunProgress &progress = {});

// --- signing and approval -------------------------------------------------------------

struct MarkInput
{
    qint64 department = 0;
    ck::EmployeeRange range;
    QDate first;
    QDate last;
    ck::SqlFragment scope;
};

// Signs the daily results of the range (C550B_005 and the signer) in one
// transaction. The refusal's text id, empty when signed: range reversed
// (UMS10000076), first day after the last (UMS10000044), days in no period
// (CWA55003010) or in two (CWA55003011), the period approved (UMS10000082).
QString signCards(ck::Connection &db, const MarkInput &input, const QString &signer, int *rows = nullptr);

// Approves (or unapproves) the period results and the daily results of the
// range in one transaction. Refusals: range reversed (UMS10000060), first
// day after the last (UMS10000044), days in no period (CWA55003010) or in
// two (CWA55003011).
QString approveResults(ck::Connection &db, const MarkInput &input, bool approve);

} // namespace cwa
