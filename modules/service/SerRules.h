// The rules of the service module, apart from any window: which call
// command a state allows, the call categories and states with their guards,
// the list statements that the call list and the service workbench share,
// and the guarded deletions of calls and of the documents of a call.
//
// Every write that touches several rows runs in one transaction, which a
// failure rolls back whole; database errors are thrown as ck::DbError. A
// deletion re-checks what guards it in the statement that deletes, so a row
// another user changed meanwhile is left alone and reported.
#pragma once

#include "corekit/base/Dialect.h"

#include <QtCore/QDate>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>

namespace ck {
class Connection;
}

namespace ser {

// The state of a new call; the only one a call is deleted in.
inline constexpr int kStateNew = 1;
// The code of the finished state (compared as text), as the analyses count it.
inline constexpr char kFinishedCode[] = "12";
// The text of a row another user deleted meanwhile.
inline const QString kGone = QStringLiteral("SER00000001");

// Commands guarded by a call's state.
enum class Command {
    EditCall,     // states 1 and 5 up (not 2, 3, 4)
    DeleteCall,   // state 1 only
    NewTask,      // any state while the call is not dispatched; state 1 always
};

// The text id refusing `command` for a call in `state`; empty when allowed.
QString refusal(Command command, int state, bool dispatched = false);

enum class Outcome { Done, Refused, Gone };

struct Result
{
    Outcome outcome = Outcome::Done;
    QString textId;   // why it was refused
    bool ok() const { return outcome == Outcome::Done; }
};

// --- states -------------------------------------------------------------------

// The id of the finished state; 0 when no state has the code "12".
qint64 finishedStateId(ck::Connection &db);
bool isFinishedState(ck::Connection &db, qint64 stateId);

struct StateRow
{
    qint64 id = 0;
    QString code, name, remark;
    qint64 colour = 0;
};
// The state of `code` (exact, as typed); id 0 when there is none.
StateRow stateByCode(ck::Connection &db, const QString &code);
// The state names in the table's order, for the filters' value lists.
QStringList stateNames(ck::Connection &db);
// Whether the lists colour calls by state ("TAS0010" is "Y").
bool stateColours(ck::Connection &db);

// A state needs a code ("UMS10000332") and a name ("UMS10000333"); a code
// another state has is refused ("UMS10000334"). The code is stored as typed.
// `input.id` 0 adds a state. Returns the problems (field, text id); none when
// written; `*savedId` gets the id.
struct StateProblem
{
    QString field;
    QString textId;
    bool operator==(const StateProblem &) const = default;
};
QList<StateProblem> saveState(ck::Connection &db, const StateRow &input, qint64 *savedId = nullptr);
// States 1 to 4 and the finished state stay ("SER11001007"); a state that a
// call or a report's follow-up names stays ("SER11001008").
Result deleteState(ck::Connection &db, qint64 stateId);
// Why a state may not be deleted; empty when it may.
QString stateDeleteRefusal(ck::Connection &db, qint64 stateId);

// --- categories ---------------------------------------------------------------

struct CategoryRow
{
    qint64 id = 0;
    QString name;
    qint64 parent = 0;
};
// Every category in id order.
QList<CategoryRow> categories(ck::Connection &db);
// `category` with every category below it; empty for 0 (all categories).
QList<qint64> categoryAndBelow(ck::Connection &db, qint64 category);
bool categoryHasChildren(ck::Connection &db, qint64 id);
bool categoryHasCalls(ck::Connection &db, qint64 id);

struct CategoryInput
{
    qint64 id = 0;       // 0: a new category
    QString name;
    qint64 parent = 0;   // 0: at the top
    int priority = 50;   // 0 to 100
    bool complaint = false;
};

struct CategorySave
{
    QString field;       // the field to fix when refused
    QString textId;      // empty when saved
    qint64 id = 0;
    int callsMoved = 0;
    bool ok() const { return textId.isEmpty(); }
};

// Whether saving asks "UMS10000355": the category goes under a parent (new
// to it) that holds calls, which would then move down to it.
bool categoryNeedsMove(ck::Connection &db, const CategoryInput &input);
// Checks and writes the category, the leaf flags of its old and new parent
// (a leaf is a category without children) and, with `moveCalls`, moves the
// new parent's calls to it. Without `moveCalls` a save that needs the move
// is refused with "UMS10000355" and nothing is written. One transaction.
CategorySave saveCategory(ck::Connection &db, const CategoryInput &input, bool moveCalls);
// A category with children ("SER10001009") or calls ("UMS10000356") stays;
// otherwise it goes and its parent becomes a leaf when it has no child left.
Result deleteCategory(ck::Connection &db, qint64 id);

// --- lists --------------------------------------------------------------------

// Calls joined to category, state, taking employee and customer (a call
// missing any of them is not listed), with the product's code and name and
// the customer's telephone, fax and address; dated from `from` to `to`
// (whole days), in `categories` unless empty; by call number.
ck::SqlFragment callQuery(const QDate &from, const QDate &to, const QList<qint64> &categories);
// The investigations (by call number), solutions and progress reports (by
// their number) of a date range, each joined to its call and the call's
// customer (investigations also to the employee, reports to the follow-up
// state). The solutions are dated by their creation (S520_012), the reports
// by their date (S530_004).
ck::SqlFragment investigationQuery(const QDate &from, const QDate &to);
ck::SqlFragment solutionQuery(const QDate &from, const QDate &to);
ck::SqlFragment reportQuery(const QDate &from, const QDate &to);

// The first task raised from a call (source type 1); empty when none.
QString taskOfCall(ck::Connection &db, const QString &callNo);

// --- deletions ----------------------------------------------------------------

// A call in state 1 ("UMS10000362" otherwise) without investigations,
// solutions, reports, tasks or projects ("SER50001060").
Result deleteCall(ck::Connection &db, const QString &callNo);
// An investigation without findings ("UMS10000370"); then UpdateSolution.
Result deleteInvestigation(ck::Connection &db, const QString &number);
// A solution with its dispatch, penalty, compensation and returned-goods
// lines; then UpdateSolution.
Result deleteSolution(ck::Connection &db, const QString &number);
// A progress report; then UpdateReport.
Result deleteReport(ck::Connection &db, const QString &number);

// The text of a call time (minutes after midnight) as "hh:mm"; empty outside
// 0 to 1439 or for null. Inline: the service workbench shows it too.
inline QString callTimeText(const QVariant &minutes)
{
    if (!minutes.isValid() || minutes.isNull())
        return QString();
    bool ok = false;
    const int m = minutes.toInt(&ok);
    if (!ok || m < 0 || m > 1439)
        return QString();
    return QStringLiteral("%1:%2").arg(m / 60, 2, 10, QLatin1Char('0')).arg(m % 60, 2, 10, QLatin1Char('0'));
}

} // namespace ser
