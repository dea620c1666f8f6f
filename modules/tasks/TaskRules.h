// The rules of the task module, apart from any window: which command a
// document's state allows, the state changes themselves, the guarded
// deletions, and the parameters that name states and date columns.
//
// Every state change writes its row with the expected state in the same
// statement (where T510_001=? and T510_003=?), so a row that another user
// changed meanwhile is left alone and reported, and a change never lands on
// another row. Deletions that touch several tables run in one transaction.
#pragma once

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

namespace ck {
class Connection;
}

namespace tas {

// The fixed states.
inline constexpr int kStatePlan = 1;
inline constexpr int kStateExecute = 2;
inline constexpr int kStateComplete = 3;
inline constexpr int kStateRework = 4;
inline constexpr int kFirstUserState = 5;

// Commands guarded by a document's state.
enum class Command {
    EditTask,
    NewWorkOrder,
    NewReport,
    CompleteTask,
    ReworkTask,
    DeleteTask,
    EditProject,
    DeleteProject,
    CompleteProject,
};

// The text id refusing `command` in `state`; empty when it is allowed.
QString refusal(Command command, int state);

// --- parameters ------------------------------------------------------------

// The six task date columns, in the order parameters "TAS0012" and
// "TAS0013" index them.
const QStringList &taskDateColumns();
// The column of an index ("0" to "5"); `fallback` when the text is no index.
QString taskDateColumn(const QString &index, const QString &fallback);
// Whether `column` is one of the six task date columns (any case).
bool isTaskDateColumn(const QString &column);

// Finished states, stored in "TAS0011" as "[3],[5]". Only well-formed
// entries count; an empty or malformed value gives state 3.
QList<int> parseFinishedStates(const QString &stored);
// "[3],[5]"; "[3]" when `states` is empty.
QString formatFinishedStates(const QList<int> &states);
// The session form "3,5" (ids joined with commas, safe to splice as numbers).
QString finishedStatesList(const QString &stored);

// Reads "TAS0011" to "TAS0013" and puts them into the session globals
// AStatusNo, AByTotal and AByFinish (the login and the parameter form).
void loadTaskSessionParams(ck::Connection &db);

// --- state changes ---------------------------------------------------------

enum class Outcome {
    Done,
    Refused,      // the state does not allow it (the text id says why)
    Gone,         // no such row any more, or changed by another user
    NoDate,       // completing a project: its last started task is not complete
};

struct Result
{
    Outcome outcome = Outcome::Done;
    QString textId;   // the message for a refusal
    bool ok() const { return outcome == Outcome::Done; }
};

// The current state of a task / project; nullopt when there is no such row.
std::optional<int> taskState(ck::Connection &db, const QString &taskNo);
std::optional<int> projectState(ck::Connection &db, const QString &projectNo);

// Completes a task in a user state: state 3, T510_028 := `when`. With
// `seenState` (the state the user saw) a task that has moved on since is
// left alone and reported Gone.
Result completeTask(ck::Connection &db, const QString &taskNo, const QDateTime &when,
                    std::optional<int> seenState = std::nullopt);
// Sends a completed task back for rework: state 4, T510_028 cleared.
Result reworkTask(ck::Connection &db, const QString &taskNo);
// Completes a project: state 3, T500_027 := the actual completion of its task
// with the latest actual start.
Result completeProject(ck::Connection &db, const QString &projectNo);

// The newest work order of a task (by planned start) and the newest progress
// report of any of its work orders (by start date); empty when none.
QString newestWorkOrder(ck::Connection &db, const QString &taskNo);
QString newestReport(ck::Connection &db, const QString &taskNo);

// --- guarded deletions -----------------------------------------------------

// A planned task; then its source document is told (Tascomm).
Result deleteTask(ck::Connection &db, const QString &taskNo);
// A planned project; its tasks stay.
Result deleteProject(ck::Connection &db, const QString &projectNo);
// A work order without progress reports; then its task's figures.
Result deleteWorkOrder(ck::Connection &db, const QString &workNo);
// A progress report with its detail rows; refused for a completed task
// unless `completedAllowed` ("TAS0009"). Then its work order's figures.
Result deleteReport(ck::Connection &db, const QString &reportNo, bool completedAllowed);
// A state: never 1 to 4, never one that a task, project or report holds.
Result deleteState(ck::Connection &db, int stateId);

} // namespace tas
