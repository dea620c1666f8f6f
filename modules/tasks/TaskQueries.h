// The statements behind the task module's lists and choice boxes, built
// apart from any window. A list form reads its controls, asks for its
// statement here and opens it; the task workbench of the main program gets
// its browse through the task service.
//
// Column names that vary (the date column a caller picks) come from fixed
// lists; anything else falls back to the list's own column. Values are
// bound parameters.
#pragma once

#include "corekit/base/Dialect.h"

#include <QtCore/QDate>
#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QVariant>

#include <optional>

namespace ck {
class Connection;
}

namespace tas {

// --- lists ------------------------------------------------------------------
// The task, work-order and report lists come without an order: their rows
// are put in the order of their number in memory (ck::Query::setOrderBy),
// so the first ones show before the engine has read and sorted them all.
inline const QString kTaskListOrder = QStringLiteral("T510_001");
inline const QString kWorkOrderListOrder = QStringLiteral("T520_001");
inline const QString kReportListOrder = QStringLiteral("T530_001");

// Projects, all (`state` invalid) or those in one state.
ck::SqlFragment projectListQuery(const QVariant &state);
// Tasks whose `dateColumn` (one of the six task date columns, else T510_006)
// lies from `from` to `to` (whole days), in `categories` unless empty.
ck::SqlFragment taskListQuery(const QString &dateColumn, const QDate &from, const QDate &to,
                              const QList<qint64> &categories);
// The date columns the work-order list takes: its own and the task's.
bool isWorkOrderDateColumn(const QString &column);
// Work orders of `taskNo` (all tasks when empty) whose `dateColumn` (else
// T520_006) lies from `from` to `to`.
ck::SqlFragment workOrderListQuery(const QString &taskNo, const QString &dateColumn, const QDate &from,
                                   const QDate &to);
// Progress reports of `taskNo` (all when empty) starting from `from` to `to`.
ck::SqlFragment reportListQuery(const QString &taskNo, const QDate &from, const QDate &to);
// The task workbench's browse: tasks joined to category, state, customer and
// responsible employee, declared from `from` to `to`, in `categories` unless
// empty; in the order of kWorkbenchOrder (TaskService.h), put in memory.
ck::SqlFragment workbenchQuery(const QDate &from, const QDate &to, const QList<qint64> &categories);

// The tasks offered by the task boxes of the lists (number, name).
QString taskPickerSql();
// The number of a task as stored, typed in any case; empty when none.
QString storedTaskNo(ck::Connection &db, const QString &typed);
bool taskHasWorkOrders(ck::Connection &db, const QString &taskNo);
bool taskHasReports(ck::Connection &db, const QString &taskNo);
bool workOrderHasReports(ck::Connection &db, const QString &workNo);

// --- queries and tracking -----------------------------------------------------

// The overrun box: a whole number, or the text id refusing it
// ("UMS10000321" empty, "UMS10000322" no whole number).
struct OverrunInput
{
    std::optional<int> value;
    QString problem;
};
OverrunInput parseOverrun(const QString &text);
// Unfinished tasks whose actual work exceeds the estimate by `days` or more.
ck::SqlFragment overrunListQuery(int days);
// The category named `name` (the first row of that name) with every category
// below it; empty when no category has that name.
QList<qint64> categorySubtree(ck::Connection &conn, const QString &name);

// The statements of the levels the two tracking views share: tasks (select
// and joins, the caller adds its condition), work orders of a task, reports
// of a work order; `reportsOf` gives the reports joined to `join` with
// `where` (one "?").
QString trackedTaskSelect();
QString trackedWorkOrdersSql();
QString trackedReportsSql();
QString trackedReportsOf(const QString &join, const QString &where);
// The item lookup of products: only items with a class and a manufacturer.
QString trackedItemLookup();
// Project tracking: the projects (all, or those in `state`), the tasks of a
// project, and what prints with a project: its work orders and reports.
ck::SqlFragment trackedProjectsQuery(const QVariant &state);
QString trackedProjectTasksSql();
QString trackedProjectWorkOrdersSql();
QString trackedProjectReportsSql();
// Task tracking prints a task's work orders and the reports of all of them.
QString trackedTaskReportsSql();
// Employee names by id, for executor lists.
QHash<qint64, QString> employeeNames(ck::Connection &db);

// --- choice boxes ------------------------------------------------------------

// The rows of a choice box: the id first, the text second.
enum class Choice {
    Categories,          // every task category, by id
    LeafCategories,      // categories a task can be filed under, by name
    ProjectCategories,   // leaf project categories, by name
    FixedStates,         // plan, execute, complete
    FollowUpStates,      // the states a progress report may move its task to
    Customers,
    Products,
    Employees,
    Tasks,               // number and name
    WorkOrders,          // number and its task's name
};
QString choiceSql(Choice choice);
// State names in the order of their codes (T120_002) or ids.
QStringList stateNames(ck::Connection &db, bool byCode = false);
// The names of the fixed states plan, execute and complete.
QStringList fixedStateNames(ck::Connection &db);
// Every state (id, name, remark) in the order of their codes.
QList<QVariantList> stateRows(ck::Connection &db);
// The state list (every column, by code).
QString stateListSql();
// The customers a picker offers (id, number, name).
QString customerPickerSql();

} // namespace tas
