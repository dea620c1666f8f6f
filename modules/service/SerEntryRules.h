// The checks and writes of the service documents' entry dialogs, apart from
// any window: a call, an investigation, a solution with its four kinds of
// lines, and a progress report.
//
// A dialog reads its controls into an input, calls save...() and shows what
// comes back. A save checks everything first and returns every problem it
// found, in the order of the dialog's fields; with any problem nothing is
// written. Otherwise it writes the document (numbered by its rule SER500 to
// SER530, or under the number typed while the rule is manual), its lines and
// the call's derived columns (Sercomm) in one transaction, which a failure
// rolls back whole; database errors are thrown as ck::DbError.
//
// Values are keyed by the table's column names (S500_002, ...); only the
// columns of each document's fixed list are written, others are ignored.
// Date-times are QDateTime or QDate values, numbers ints or doubles.
#pragma once

#include "corekit/base/Money.h"

#include <QtCore/QDateTime>
#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QVariant>

#include <optional>

namespace ck {
class Connection;
}

namespace ser {

// A failed check: the column to fix (or the line table "SER521" to
// "SER524" with the line's index and the column) and the text id.
struct Problem
{
    QString field;
    QString textId;
    int line = -1;

    bool operator==(const Problem &) const = default;
};

using Values = QHash<QString, QVariant>;

enum class Document { Call, Investigation, Solution, Report };

// The program code (numbering rule) and table of a document: "SER500", ...
QString programOf(Document document);

struct DocumentInput
{
    QString key;    // the document to change; empty for a new one
    QString code;   // the number typed for a new one while the rule is manual
    Values values;
    QString user;   // who saves, for the stamp columns
};

// The lines of a solution, as typed. Dates may be null.
struct DispatchLine
{
    QString task;           // the task raised for the line (kept as it was)
    QString executors;
    double work = 0;
    int unit = 0;           // 0 hour, 1 day, 2 week, 3 month
    QDateTime start, finish;
};
struct PenaltyLine
{
    QDateTime date;
    QVariant employee;
    ck::Money fine;
};
struct CompensationLine
{
    QDateTime date;
    QVariant customer;
    ck::Money amount;
};
struct ReturnLine
{
    QDateTime date;
    QVariant item;
    double quantity = 0;
    ck::Money price;
    // Quantity times price, to the cent.
    ck::Money amount() const;
};

struct SolutionInput : DocumentInput
{
    QList<DispatchLine> dispatch;
    QList<PenaltyLine> penalties;
    QList<CompensationLine> compensations;
    QList<ReturnLine> returns;
};

struct SaveResult
{
    QList<Problem> problems;
    QString key;   // the number the document was saved under
    bool ok() const { return problems.isEmpty(); }
};

// Whether the rule of `document` numbers automatically.
bool autoNumbering(ck::Connection &db, Document document);

SaveResult saveCall(ck::Connection &db, const DocumentInput &input);
SaveResult saveInvestigation(ck::Connection &db, const DocumentInput &input);
SaveResult saveSolution(ck::Connection &db, const SolutionInput &input);
SaveResult saveReport(ck::Connection &db, const DocumentInput &input);

// The stored values of a document (its key column included); nullopt when
// there is no such row.
std::optional<Values> readDocument(ck::Connection &db, Document document, const QString &key);
// The lines of a solution, in line order.
SolutionInput readSolutionLines(ck::Connection &db, const QString &number);

// The values a new document starts with: today, the server's time of day and
// the default document kind for a call; today for the others, with the call
// `callNo` when given.
Values newDocument(ck::Connection &db, Document document, const QString &callNo = QString());

// The solution states: 0 draft, 1 submitted, 2 reviewed, 3 confirmed.
enum class SolutionStep { Submit, Review, Confirm };
// Moves a solution one step on (draft to submitted, submitted to reviewed,
// reviewed to confirmed) and stamps the step's date and user; then the call's
// start date (UpdateSolution). Refused with "SER52002020" when the solution
// is not in the state before the step.
QString advanceSolution(ck::Connection &db, const QString &number, SolutionStep step, const QString &user);

// A customer's installed machines: item id, item text and serial number.
struct Machine
{
    qint64 item = 0;
    QString itemText;
    QString serial;
};
QList<Machine> customerMachines(ck::Connection &db, const QVariant &customer);

} // namespace ser
