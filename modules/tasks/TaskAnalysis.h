// The figures of the task analyses, apart from their forms. Tasks are
// placed in a period by the session's counting columns: the total by
// AByTotal, the finished count (state in AStatusNo) by AByFinish; the two
// columns may differ, so a finished count may exceed its total.
//
//   countTasks         per group for a date range (task count analysis)
//   monthlyTaskCounts  per group and month of a year (monthly analysis)
//   monthlyChart       the whole year's counts per month, whatever the grouping
//
// Grouping by task category rolls each category's own counts up to every
// ancestor once; item class and customer give flat lists (each row is its
// own parent). Tasks without an item class or a customer are not counted in
// those groupings. Every value reaches SQL bound; the column names come
// from the fixed list of task date columns.
//
// The analyses whose rows open the task list or the work-order list count
// only tasks those lists show: a task whose category, state or customer row
// is missing (and, for the task list, its responsible employee) is counted
// nowhere, so a row's figure is what its drill-down lists.
#pragma once

#include "corekit/analysis/AnalysisRules.h"

#include <QtCore/QDate>
#include <QtCore/QList>
#include <QtCore/QString>

#include <array>

namespace ck {
class Connection;
}

namespace tas {

enum class Grouping { TaskClass = 0, ItemClass = 1, Customer = 2 };

// The inner joins after "TAS510 B" that keep only tasks the task list
// (`withEmployee`) or the work-order list would show. Aliases LC, LD, LG, LI;
// without `withCategory` the caller joins the category itself.
QString listedTaskJoins(bool withEmployee, bool withCategory = true);

struct CountSettings
{
    QString totalColumn = QStringLiteral("T510_006");
    QString finishColumn = QStringLiteral("T510_028");
    QList<int> finishedStates{3};
    // The chosen category and every category below it; empty: all.
    QList<qint64> categories;

    // From the session (AByTotal, AByFinish, AStatusNo); `category` invalid
    // or -1 for all categories.
    static CountSettings fromSession(ck::Connection &db, const QVariant &category);
    // The same without reading the categories yet: withCategoriesFrom()
    // reads them (on the connection that counts, perhaps another thread's).
    static CountSettings fromSession(const QVariant &category);
    CountSettings withCategoriesFrom(ck::Connection &db) const;

private:
    qint64 m_category = 0;
};

struct TaskCountRow
{
    qint64 id = 0;
    qint64 parent = 0;
    QString name;
    qint64 total = 0;
    qint64 finished = 0;
    double percent = 0;
};

struct TaskCountResult
{
    QList<TaskCountRow> rows;
    double grandTotal = 0;
    double grandFinished = 0;
};

TaskCountResult countTasks(ck::Connection &db, Grouping grouping, const QDate &from, const QDate &to,
                           const CountSettings &settings);

// Index 1..12 the months, 13 the year; index 0 unused.
using MonthFigures = std::array<double, 14>;

struct MonthlyCountRow
{
    qint64 id = 0;
    qint64 parent = 0;
    QString name;
    MonthFigures total{};
    MonthFigures finished{};
    double percent(int month) const { return ck::analysis::percent(finished[month], total[month]); }
};

struct MonthlyCountResult
{
    QList<MonthlyCountRow> rows;
    MonthFigures monthTotal{};      // the footers: sums of the counted tasks
    MonthFigures monthFinished{};
};

MonthlyCountResult monthlyTaskCounts(ck::Connection &db, Grouping grouping, int year, const CountSettings &settings);

struct MonthlyChart
{
    MonthFigures total{};
    MonthFigures finished{};
};
MonthlyChart monthlyChart(ck::Connection &db, int year, const CountSettings &settings);

// --- projects per month -------------------------------------------------------

enum class ProjectGrouping { Item = 0, ItemClass = 1, Customer = 2 };

// One group of the projects per month analysis, keyed by its code (groups
// sharing a code are one row, named after the first). A month without
// projects stays invalid (an empty cell); index 13 is the year.
struct ProjectMonthRow
{
    QString code;
    QString name;
    std::array<QVariant, 14> months;
};

// Projects per group and month of their actual start (T500_026) in `year`;
// projects without a start, or whose item, item class or customer is
// missing, are left out of that grouping.
QList<ProjectMonthRow> projectsPerMonth(ck::Connection &db, ProjectGrouping grouping, int year);
// All projects started in `year` per month (1..12; months without projects
// are absent, so an average runs over the months present).
QList<std::pair<int, int>> projectMonthChart(ck::Connection &db, int year);
// The years of the projects' actual starts, ascending, with `current` added.
QList<int> projectYears(ck::Connection &db, int current);

// --- completion times ----------------------------------------------------------

enum class DurationUnit { Days = 0, Weeks = 1, Months = 2 };
// Working days of a unit: 1, 5, 22.
double unitDivisor(DurationUnit unit);

// Finished tasks (state in AStatusNo, AByFinish in the range) per category
// and duration bucket of their actual work T510_013, rolled up the tree.
// values[0..5] the buckets, values[6] their sum.
struct CompletionResult
{
    QList<ck::analysis::TreeFigures> rows;
    std::array<double, 7> totals{};   // the counted tasks once each
};
// Tasks: each finished task by its actual work T510_013. WorkOrders: each
// work order of a finished task by its actual work T520_008.
enum class CompletionSource { Tasks, WorkOrders };
CompletionResult completionTimes(ck::Connection &db, const QDate &from, const QDate &to, DurationUnit unit,
                                 const CountSettings &settings, CompletionSource source = CompletionSource::Tasks);

// --- unfinished tasks ----------------------------------------------------------

struct TaskState
{
    int id = 0;
    QString name;
};
// Tasks counted in the range (AByTotal) whose state is not finished, per
// category (rolled up the tree) and state: values[i] for states[i], the
// last value their sum. A task whose state has no TAS120 row is not counted.
struct UnfinishedResult
{
    QList<TaskState> states;
    QList<ck::analysis::TreeFigures> rows;
    QList<double> totals;   // per state and the sum, the counted tasks once each
};
UnfinishedResult unfinishedTasks(ck::Connection &db, const QDate &from, const QDate &to, const CountSettings &settings);

// --- served customers ----------------------------------------------------------

// Different customers served per category and month of `year` (by
// AByTotal), rolled up the tree: values[0..11] the months, values[12] the
// year (the months added). Tasks without a customer are not counted.
struct ServedCustomersResult
{
    QList<ck::analysis::TreeFigures> rows;
    MonthFigures totals{};   // months 1..12, 13 the year; the counted pairs once each
};
ServedCustomersResult servedCustomers(ck::Connection &db, int year, const CountSettings &settings);

// --- resource use --------------------------------------------------------------

enum class ResourceGrouping { TaskClass = 0, Project = 1, Customer = 2, ItemClass = 3, Item = 4 };

// Person-days (work-order multiplier T520_017 x actual work T520_008) of the
// finished tasks of the range (AByFinish) per group, with the number of
// finished tasks of the group (with or without work orders). A group whose
// tasks have no work order is not listed. values: [0] person-days, [1]
// tasks; categories rolled up the tree. Share and average come from them.
struct ResourceRow
{
    qint64 id = 0;
    qint64 parent = 0;
    QString name;
    QString key;        // the project number for the project grouping
    double total = 0;
    double quantity = 0;
    double average = 0;
    double percent = 0;
};
struct ResourceResult
{
    QList<ResourceRow> rows;
    double totalDays = 0;    // the work query rows once each
    double totalTasks = 0;
};
ResourceResult resourceUse(ck::Connection &db, ResourceGrouping grouping, const QDate &from, const QDate &to,
                           const CountSettings &settings);

// --- employee performance ------------------------------------------------------

// One employee with a department and a post: the work orders of the range
// (by planned start T520_006) naming the employee as an executor, those of
// complete tasks, those of tasks in rework, and (finished - rework) / total
// x 100. A work order with several executors counts once for each.
struct EmployeeFigures
{
    qint64 id = 0;
    QString number;
    QString name;
    QString englishName;
    QString department;
    QString post;
    qint64 total = 0;
    qint64 finished = 0;
    qint64 rework = 0;
    double ratio = 0;
};
QList<EmployeeFigures> employeePerformance(ck::Connection &db, const QDate &from, const QDate &to);

// --- work assignment -------------------------------------------------------------

enum class AssignmentScope { All = 0, Reported = 1, NotReported = 2 };

struct AssignmentRow
{
    QString code;        // employee number or customer code
    QString name;
    QString type;        // department or customer class
    QVariant startDate;  // planned dates; the actual ones for the reported scope
    QVariant endDate;
    QString taskCode;
    QString taskName;
};

// The Sunday to Saturday week that holds `day`.
std::pair<QDate, QDate> weekOf(const QDate &day);

// Work orders whose planned start lies in the range, narrowed by the scope.
// By employee: one row per executor id of the list that is an employee with
// a department (a repeated id gives a row each time). By customer: one row
// per work order, with the task's customer and its class (empty when none).
QList<AssignmentRow> workAssignments(ck::Connection &db, bool byEmployee, AssignmentScope scope, const QDate &from,
                                     const QDate &to);

// --- task history ----------------------------------------------------------------

// The keys of the task history from the three boxes (trimmed; empty means
// not given): the customer by code, the product among the customer's
// installed products by code, the serial among that customer's installed
// product. On a refusal `problem` holds the text id and `box` the box to
// focus (0 customer, 1 product, 2 serial).
struct HistoryKeys
{
    QVariant customer;
    QVariant product;
    QVariant serial;
    QString problem;
    int box = -1;
};
HistoryKeys historyKeys(ck::Connection &db, const QString &customer, const QString &product, const QString &serial);
// The statement of the history list for the keys present.
QString historySql(const HistoryKeys &keys, QVariantList &params);
// The installed products of a customer (by code): product code, serial,
// name, specification, class, maker's code and name, item id.
QString installedProductsSql();

// The years in which tasks have a total date, ascending, with `current`
// added when missing.
QList<int> taskYears(ck::Connection &db, const QString &totalColumn, int current);

// The categories below `id` with `id` itself first.
QList<qint64> categoryAndBelow(ck::Connection &db, qint64 id);

} // namespace tas
