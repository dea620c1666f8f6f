// The figures of the call analyses, apart from their forms.
//
//   countCalls         received and finished per group of a date range (SER400)
//   monthlyCallCounts  the same per month of a year (SER410), with the
//                      year's chart over all calls
//   answeringTimes     answering minutes, daily average and its share of a
//                      480-minute day per group of a date range (SER420)
//
// A call is received by its call date S500_007 and finished, by its finish
// date S500_026, when its state has the finished code "12" (kFinishedCode,
// as Sercomm reads it). Ranges take the whole of their last day; a year is
// its first to its last day. Categories roll each category's own figures up
// to every ancestor once (CoreKit's roll-up), stopping at a parent that is
// missing or already seen; the other groupings are flat lists, each row its
// own parent. Grand totals count each call once. Every value reaches SQL
// bound; the column names come from fixed lists here.
#pragma once

#include "corekit/base/DbTypes.h"
#include "corekit/base/Dialect.h"

#include <QtCore/QDate>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <array>

namespace ck {
class Connection;
}

namespace ser {

enum class CallGrouping { Category, CallType, ProductClass, Customer, Employee };

// The groupings of each analysis, by the index of its grouping box.
inline constexpr CallGrouping kCountGroupings[] = {CallGrouping::Category, CallGrouping::CallType,
                                                   CallGrouping::ProductClass};
inline constexpr CallGrouping kMonthGroupings[] = {CallGrouping::Category, CallGrouping::CallType,
                                                   CallGrouping::ProductClass, CallGrouping::Customer};
inline constexpr CallGrouping kTimeGroupings[] = {CallGrouping::Category, CallGrouping::Employee,
                                                  CallGrouping::Customer};

// The names of the call types 0..3 (the call list's texts); another type
// has an empty name.
QString callTypeName(const QStringList &typeNames, qint64 type);

struct CallCountRow
{
    qint64 id = 0;
    qint64 parent = 0;   // a flat grouping: the row's own id
    QString name;
    qint64 total = 0;
    qint64 finished = 0;
    double percent = 0;
};

struct CallCountResult
{
    QList<CallCountRow> rows;
    double grandTotal = 0;
    double grandFinished = 0;
};

// A group with finished calls but none received gets a row of its own: 0 %
// under a category (the rolled-up tree takes finished / received), 100 % in
// the flat groupings.
CallCountResult countCalls(ck::Connection &db, CallGrouping grouping, const QDate &from, const QDate &to,
                           const QStringList &typeNames);

// Index 1..12 the months, 13 the year.
using MonthFigures = std::array<qint64, 14>;

struct MonthlyCallRow
{
    qint64 id = 0;
    qint64 parent = 0;
    QString name;
    MonthFigures total{};
    MonthFigures finished{};
    double percent(int month) const;
};

struct MonthlyCallResult
{
    QList<MonthlyCallRow> rows;
    std::array<double, 14> monthTotal{};
    std::array<double, 14> monthFinished{};
    // The chart: every call of the year per month, received by call date,
    // finished by finish date.
    std::array<double, 13> chartTotal{};
    std::array<double, 13> chartFinished{};
};

// Finished calls of a group that received none in the year are left out,
// of the rows and of the grand totals.
MonthlyCallResult monthlyCallCounts(ck::Connection &db, CallGrouping grouping, int year, const QStringList &typeNames);

// The years calls were received in, with `current`, ascending.
QList<int> callYears(ck::Connection &db, int current);

// The whole number nearest to numerator / denominator, a half going to the
// even neighbour; denominator > 0.
qint64 roundHalfEven(qint64 numerator, qint64 denominator);

inline constexpr int kWorkingDayMinutes = 480;

struct AnswerTimeRow
{
    qint64 id = 0;
    qint64 parent = 0;
    QString name;
    qint64 minutes = 0;   // the group's answering minutes, rounded half to even
    qint64 daily = 0;     // minutes / days of the range, rounded half to even
    double percent = 0;   // daily / 480 x 100
};

struct AnswerTimeResult
{
    QList<AnswerTimeRow> rows;
    double grandMinutes = 0;   // the unrounded sums
    double grandDaily = 0;     // the groups' own daily averages
    double grandPercent() const;
};

// Only calls the call list shows (category, state, taking employee and
// customer present) count, so a row's drill-down lists what it sums; a
// call without an answering time adds 0 minutes. A category above others
// shows the sums of the minutes and of the daily averages below it.
AnswerTimeResult answeringTimes(ck::Connection &db, CallGrouping grouping, const QDate &from, const QDate &to);

enum class CallAnalysis { Count, Monthly, AnsweringTime };

// The statements one search of `analysis` runs, in order (a year as its
// first to last day), so a benchmark can read the same rows plainly.
QList<ck::SqlFragment> callAnalysisStatements(ck::DbKind kind, CallAnalysis analysis, CallGrouping grouping,
                                              const QDate &from, const QDate &to);

} // namespace ser
