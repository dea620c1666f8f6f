// The rules of the purchasing documents apart from any window: the tables
// and names of requisitions and purchase orders, the list's state actions
// and deleting a document.
//
// A state action writes the new state with the allowed ones in the same
// statement (where _001=? and _004 in (...)), so a document another user
// moved meanwhile is left alone and reported. Approving stamps the approval
// date and user in the same transaction. Deletes remove lines and header in
// one transaction, the number bound. Table and column names come from the
// fixed tables below. Database failures throw ck::DbError after the
// transaction is rolled back.
#pragma once

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

namespace ck {
class Connection;
struct DocumentTables;
}

namespace pur {

enum class Doc { Requisition, Order };

// The tables and codes of one document kind.
struct DocTables
{
    const char *header;      // "PUR500A"
    const char *lines;       // "PUR500B"
    const char *h;           // header column prefix "P500A_"
    const char *l;           // line column prefix "P500B_"
    const char *program;     // numbering rule and rights "PUR500"
    const char *editRefused;
    const char *deleteRefused;
};
const DocTables &tables(Doc doc);
// A header column: col(Doc::Order, 4) is "P510A_004".
QString col(Doc doc, int n);
QString lineCol(Doc doc, int n);

// The tables and state columns as CoreKit's document rules and lists take them.
ck::DocumentTables documentTables(Doc doc);

enum class Outcome {
    Done,
    Refused,   // the state does not allow it, or a check failed (textId says why)
    Gone,      // no such document any more
};

struct Result
{
    Outcome outcome = Outcome::Done;
    QString textId;    // refusal or success message
    bool ok() const { return outcome == Outcome::Done; }
};

// The list actions that move a document's state.
enum class Action {
    ApproveOrder,         // order 0 -> 1
    ExecuteOrder,         // order 0 -> 2
    CancelOrder,          // order 2, 3 -> 2
    ApproveRequisition,   // requisition 0 -> 1
    CancelRequisition,    // requisition 0, 2, 3 -> 2
};

struct ActionRule
{
    Action action;
    Doc doc;
    QList<int> from;
    int to;
    bool approves;         // stamps the approval date and user; needs the approve right
    const char *refusal;
    const char *success;
};
const ActionRule &actionRule(Action action);

// The text ids naming the values 0, 1, ... of a header's state, delivery
// method (orders only) and source type; a value beyond the list has no name.
QStringList stateNameIds(Doc doc);
QStringList methodNameIds();
QStringList sourceNameIds(Doc doc);

// The state of a document; nullopt when there is none.
std::optional<int> documentState(ck::Connection &db, Doc doc, const QString &number);

// Runs `action` on document `number` for `user`. Refused with the action's
// refusal id when the state does not allow it, Gone (with "changed
// meanwhile") when the document no longer exists; on success textId is the
// action's success id. Joins the caller's transaction when there is one.
Result runAction(ck::Connection &db, Action action, const QString &number, const QString &user);

// Deletes a document in state 0: its lines, then its header, in one
// transaction; deleting an order made from a requisition returns the
// requisition from ordered to approved in the same transaction.
Result deleteDocument(ck::Connection &db, Doc doc, const QString &number);

} // namespace pur
