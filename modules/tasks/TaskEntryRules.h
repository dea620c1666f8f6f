// The checks and writes of the task module's entry dialogs, apart from any
// window: a project, a task, a work order, a progress report and a state.
//
// A dialog reads its controls into an input through its binding table
// (column name to control), calls save...() and shows what comes back. A
// save checks everything first and returns every problem it found, in the
// order of the dialog's fields; with any problem nothing is written.
// Otherwise it writes the document, its detail rows and the derived figures
// (Tascomm) in one transaction, which a failure rolls back whole; database
// errors are thrown as ck::DbError.
//
// Column names in the values are the table's own (T510_002, ...). Only the
// columns of each document's fixed list are written; others are ignored.
#pragma once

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

// A failed check: the column to fix (or the detail table "TAS531" /
// "TAS532" with the line and column of its grid) and the text id.
struct Problem
{
    QString field;
    QString textId;
    int line = -1;
    int column = -1;

    bool operator==(const Problem &) const = default;
};

// A document's values keyed by column name.
using Values = QHash<QString, QVariant>;

enum class Document { Project, Task, WorkOrder, Report };

struct DocumentInput
{
    QString key;    // the document to change; empty for a new one
    QString code;   // the number typed for a new one (unused while the table numbers itself)
    Values values;
    QString user;   // who saves, for the stamp columns
};

// Sends the completed task `reworkTask` back for rework in the transaction
// that writes the new work order.
struct WorkOrderInput : DocumentInput
{
    QString reworkTask;
};

// Detail lines of a progress report as typed: an employee number, an ISO
// date and hours; an item code and a quantity. Empty lines are skipped.
struct HourLine
{
    QString employee, date, hours;
};
struct PartLine
{
    QString item, quantity;
};
struct ReportInput : DocumentInput
{
    // Whether the work hours and parts are kept ("TAS0015", "TAS0016");
    // lines of a kind not kept are neither checked nor written.
    bool withHours = false;
    bool withParts = false;
    QList<HourLine> hours;
    QList<PartLine> parts;
};

struct SaveResult
{
    QList<Problem> problems;
    QString key;   // the number the document was saved under
    bool ok() const { return problems.isEmpty(); }
};

SaveResult saveProject(ck::Connection &db, const DocumentInput &input);
SaveResult saveTask(ck::Connection &db, const DocumentInput &input);
SaveResult saveWorkOrder(ck::Connection &db, const WorkOrderInput &input);
SaveResult saveReport(ck::Connection &db, const ReportInput &input);

// The stored values of a document (its key column included); nullopt when
// there is no such row.
std::optional<Values> readDocument(ck::Connection &db, Document document, const QString &key);
// The detail lines of a report, as its dialog shows them.
QList<HourLine> reportHours(ck::Connection &db, const QString &reportNo);
QList<PartLine> reportParts(ck::Connection &db, const QString &reportNo);

// The values a new document starts with: today's dates, the default
// priority, category and unit; a task of project `source` takes the
// project's customer, product, serial and manager; a work order of task
// `source` its unit and planned dates; a report of work order `source` its
// unit.
Values newDocument(ck::Connection &db, Document document, const QString &source = QString());
// The reasons a report on `workNo` may give (id, name), of its task's category.
QList<std::pair<qint64, QString>> reportReasons(ck::Connection &db, const QVariant &workNo);

// --- states -------------------------------------------------------------------

struct StateInput
{
    QString oldCode;   // the code of the state changed; empty for a new one
    QString code, name, remark;
    qint64 colour = 0;
};
// The code, name, remark and colour of the state of `code`; empty when none.
QVariantList stateRow(ck::Connection &db, const QString &code);
// A state needs a code and a name; a code another state has is refused.
SaveResult saveState(ck::Connection &db, const StateInput &input);

} // namespace tas
