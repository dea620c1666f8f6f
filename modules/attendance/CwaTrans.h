// Attendance transactions (CWA500) apart from any window: the checks and
// writes of one row, batch entry, quick entry and approval.
//
// One rule guards approved transactions: none of the writers here changes
// or deletes an approved row ("UMS10000248"); each re-checks the flag in
// the statement or transaction that writes, and quick entry refuses the
// whole sheet before it writes anything.
//
// Every multi-row write is one transaction. Failures of the database throw
// ck::DbError.
#pragma once

#include "corekit/base/Dialect.h"
#include "corekit/base/FieldProblem.h"
#include "corekit/masterdata/HrRules.h"

#include <QtCore/QDate>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

namespace ck {
class Connection;
}

namespace cwa {

// The system item whose value batch entry takes from the schedules.
constexpr qint64 kScheduledWorkItem = 4;

// Item units (C150_005, C500_009).
enum Unit { UnitMinute = 0, UnitHour = 1, UnitDay = 2, UnitTimes = 3, UnitMonth = 4, UnitYear = 5 };

// The text ids of the six unit names, in unit order.
const QStringList &unitTextIds();

// `minutes` in `unit`: minutes as they are, hours /60, days /60/hoursPerDay;
// other units (times, month, year) as they are.
double minutesInUnit(double minutes, int unit, int hoursPerDay);
// A value of `fromUnit` in `toUnit`, for a transaction whose unit is no
// longer its item's: minutes, hours and days convert into each other
// (a day is hoursPerDay hours); any other pair stays as it is.
double convertUnit(double value, int fromUnit, int toUnit, int hoursPerDay);

// --- scheduled minutes --------------------------------------------------------------

struct ScheduleMinutes
{
    int minutes = 0;
    QString start;   // the start and end times the computation ended with
    QString end;
};

// The scheduled minutes between `start` and `end` ("hh:mm"; empty: the
// first scheduled clock-in, the last scheduled clock-out) of a day whose
// six schedule times are `times` (in 1, out 1, ... out 3; empty or "00:00":
// not scheduled). A start or end outside the pairs moves to the next
// clock-in, or to the last clock-out after the day.
ScheduleMinutes scheduleMinutes(const QStringList &times, const QString &start, const QString &end);

// --- one transaction ------------------------------------------------------------------

// One transaction as a form holds it.
struct Trans
{
    QString itemCode;        // C150_002 of any item, active or not
    QString reasonCode;      // C160_002; empty: keep the stored reason (none for a new row)
    QString description;
    QString employeeNumber;  // H150_002
    QDate day;
    QString start;           // "hh:mm"
    QString end;
    QString value;           // as typed
};

// Fields of the problems.
inline constexpr char kFieldItem[] = "C500_001";
inline constexpr char kFieldReason[] = "C500_002";
inline constexpr char kFieldDescription[] = "C500_003";
inline constexpr char kFieldEmployee[] = "C500_004";
inline constexpr char kFieldDay[] = "C500_005";
inline constexpr char kFieldStart[] = "C500_006";
inline constexpr char kFieldValue[] = "C500_008";

struct TransResult
{
    QList<ck::FieldProblem> problems;
    qint64 id = 0;      // C500_011 of the row written
    bool ok() const { return problems.isEmpty(); }
};

// The problems of a transaction in the order the user fixes them: no item
// ("UMS10000073"), unknown item ("UMS10000072"), unknown reason
// ("UMS10000074"), no description ("UMS10000250"), no employee
// ("UMS10000071"), unknown employee ("UMS10000042"), end before start
// ("UMS10000070", on the start), no schedule of the employee on or after
// the day ("UMS10000069"), no value or 0 ("UMS10000068").
QList<ck::FieldProblem> checkTrans(ck::Connection &db, const Trans &trans);
// Checks and writes one row: a new one (`id` none) unapproved, or row `id`
// unless it is approved ("UMS10000248") or gone ("CKD00001003"). The unit
// is the item's.
TransResult saveTrans(ck::Connection &db, const Trans &trans, std::optional<qint64> id = std::nullopt);
// "UMS10000248" when row `id` is approved, "CKD00001003" when it is gone;
// empty when it may change.
QString transLocked(ck::Connection &db, qint64 id);
// Deletes row `id`; the refusal's text id (as transLocked), empty when done.
QString deleteTrans(ck::Connection &db, qint64 id);
// The form's view of row `id`; none when gone. `approved` tells the flag.
std::optional<Trans> loadTrans(ck::Connection &db, qint64 id, bool *approved = nullptr);

// The rows of the lists: every column of CWA500 with the item's code and
// name (C150_002, C150_003), the reason's (C160_002, C160_003) and the
// employee's number and name (H150_002, H150_003), dated first..last, of
// `item` when not 0, of the employees of the user's departments ("DEP"
// scope), by day and employee number.
ck::SqlFragment transListQuery(qint64 item, const QDate &first, const QDate &last);

// The caption text id of a report variable of the transaction lists (a
// column code such as "C500_008", case ignored); empty for another name.
QString transReportCaption(const QString &variable);

// The active items entered by transactions, by code: id, code, name, unit.
struct TransItem
{
    qint64 id = 0;
    QString code;
    QString name;
    int unit = 0;
};
QList<TransItem> transItems(ck::Connection &db);

// --- batch entry ---------------------------------------------------------------------

struct BatchEntry
{
    qint64 item = 0;            // 0: none chosen
    qint64 department = 0;      // 0: every department
    ck::EmployeeRange employees;
    QDate first;
    QDate last;
    int startMinutes = 0;       // time range of the day, minutes since midnight
    int endMinutes = 0;
    QString value;              // as typed; not used for the scheduled-work item
};

struct BatchResult
{
    QList<ck::FieldProblem> problems;
    int rows = 0;               // transactions written (or that would be)
    double total = 0;           // preview: the first employee's total
    QString start;              // preview: the times the computation ended with
    QString end;
    bool ok() const { return problems.isEmpty(); }
};

// Fields of batch entry's problems.
inline constexpr char kBatchItem[] = "Item";
inline constexpr char kBatchFrom[] = "From";
inline constexpr char kBatchFirst[] = "First";
inline constexpr char kBatchStart[] = "Start";
inline constexpr char kBatchValue[] = "Value";
inline constexpr char kBatchHours[] = "CWA0006";

// The checks of batch entry in order: no item ("UMS10000073"), numbers
// reversed ("UMS10000076"), first day after last ("UMS10000044"), both times
// 0:00 ("UMS10000075"), end before start ("UMS10000070"), for another item
// than scheduled work a value empty or 0 ("UMS10000252") or no integer
// ("UMS10000251"), no schedule of a chosen employee within the days
// ("UMS10000069"), and for scheduled work in days no hours per working day
// ("CWA50002013").
QList<ck::FieldProblem> checkBatch(ck::Connection &db, const BatchEntry &entry);
// Writes one transaction per chosen employee (every state) and day whose
// value is not 0, in one transaction. Scheduled work takes the scheduled
// minutes of each day in the item's unit, the first day from the start
// time, the last day up to the end time typed; a day without a schedule
// is 0.
BatchResult saveBatch(ck::Connection &db, const BatchEntry &entry);
// What saveBatch would give the first chosen employee, without writing:
// the total, and the first day's start and the last day's end that the
// computation ended with (scheduled work), else value times days.
BatchResult previewBatch(ck::Connection &db, const BatchEntry &entry);

// --- quick entry ---------------------------------------------------------------------

struct QuickCell
{
    qint64 employee = 0;
    QDate day;
    qint64 item = 0;
    double value = 0;    // 0: skipped
};

struct QuickResult
{
    QString refusal;     // "UMS10000248": a cell would replace an approved transaction
    int row = -1;        // index in the cells of the refused one
    int written = 0;
    bool ok() const { return refusal.isEmpty(); }
};

// Writes the filled cells in one transaction: each replaces the
// transactions of its item, employee and day entered through quick entry
// (start and end "00:00"), unless one of them is approved; then nothing is
// written.
QuickResult saveQuickEntry(ck::Connection &db, const QList<QuickCell> &cells);
// The rows of the by-employee sheet: employed staff (state 1) of
// `department` (0: all) within the user's departments, by number: id,
// number, name.
QList<ck::CodeMatch> quickEntryEmployees(ck::Connection &db, qint64 department);

// --- approval --------------------------------------------------------------------------

struct Approval
{
    qint64 item = 0;            // 0: all
    qint64 department = 0;      // 0: all
    ck::EmployeeRange employees;
    QDate first;
    QDate last;
    bool approve = true;        // false: unapprove
};

struct ApprovalResult
{
    QList<ck::FieldProblem> problems;
    int rows = 0;
    bool ok() const { return problems.isEmpty(); }
};

// Numbers reversed ("UMS10000076", on kBatchFrom), first day after last
// ("UMS10000044", on kBatchFirst); else sets or clears the approved flag of
// every chosen transaction in one statement.
ApprovalResult approveTrans(ck::Connection &db, const Approval &approval);

} // namespace cwa
