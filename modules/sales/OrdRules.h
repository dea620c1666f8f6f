// The rules of the sales documents apart from any window: the state actions
// of the quotation and order lists, deleting a document, and the price an
// entry dialog proposes for a line.
//
// A state action writes the new state with the allowed ones in the same
// statement (where _001=? and _004 in (...)), inside one transaction with
// whatever the action does besides (the order of a done quotation, the
// purchase document of an order), so a document another user moved
// meanwhile is left alone and reported, and a retry never acts twice.
// Deletes remove lines and header in one transaction. Table and column
// names come from the fixed table below; values are always bound. Database
// failures throw ck::DbError after the transaction is rolled back.
#pragma once

#include "corekit/base/Money.h"

#include <QtCore/QDate>
#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

namespace ck {
class Connection;
struct DatedPriceTable;
struct DocumentTables;
}

namespace ord {

enum class Doc { Quotation, Order };

// The tables and codes of one document kind.
struct DocTables
{
    const char *header;      // "ORD500A"
    const char *lines;       // "ORD500B"
    const char *h;           // header column prefix "O500A_"
    const char *l;           // line column prefix "O500B_"
    const char *program;     // numbering rule and rights "ORD500"
    const char *editRefused;
    const char *deleteRefused;
};
const DocTables &tables(Doc doc);
// A header column: col(Doc::Order, 4) is "O510A_004".
QString col(Doc doc, int n);
QString lineCol(Doc doc, int n);

enum class Outcome {
    Done,
    Refused,   // the state does not allow it, or a check failed (textId says why)
    Gone,      // no such document any more
};

struct Result
{
    Outcome outcome = Outcome::Done;
    QString textId;    // refusal or success message
    QString number;    // the order created by a done quotation
    bool ok() const { return outcome == Outcome::Done; }
};

// The list actions that move a document's state.
enum class Action {
    Confirm,          // quotation 0 -> 1
    Quote,            // quotation 1 -> 2
    Complete,         // quotation 2 -> 3, with its sales order
    CancelQuotation,  // quotation 1, 2 -> 4
    ToPurchasing,     // order 0 -> 1, with its purchase document
    Unlock,           // order 1 -> 0
    CancelOrder,      // order 1, 2 -> 3
};

struct ActionRule
{
    Action action;
    Doc doc;
    QList<int> from;
    int to;
    const char *refusal;
    const char *success;
};
const ActionRule &actionRule(Action action);

// The text ids naming a header's small-integer columns in the lists: its
// state (_004), delivery method (_019) and source type (_010). Empty for a
// value without a name (a quotation state 5 included: nothing sets it).
QString stateNameId(Doc doc, int state);
QString methodNameId(Doc doc, int method);
QString sourceNameId(Doc doc, int source);

// The tables and state columns of a document kind, as CoreKit's document
// rules and lists take them.
ck::DocumentTables documentTables(Doc doc);

// The state of a document; nullopt when there is none.
std::optional<int> documentState(ck::Connection &db, Doc doc, const QString &number);

// Runs `action` on document `number`. Refused with the action's refusal id
// when the state does not allow it (also when another user moved it
// meanwhile), Gone when the document no longer exists; on success textId is
// the action's success id. Complete creates the order (Ordcomm::CreateOrder);
// ToPurchasing has purchasing write its document (refused with
// "purchasing is not installed" when no package offers it, and with
// purchasing's own refusal, the order unchanged, when it writes nothing).
Result runAction(ck::Connection &db, Action action, const QString &number, const QString &user);

// Deletes a document in state 0: its lines, then its header, in one
// transaction. Deleting an order returns its source quotation from done to
// quoted (Ordcomm::UpdataOrd500) in the same transaction.
Result deleteDocument(ck::Connection &db, Doc doc, const QString &number);

// The sales prices: item and currency, effective date, price.
const ck::DatedPriceTable &priceTable();

// The ORD130 price of `item` in `currency` with the latest effective date
// not after `date`; nullopt when there is none.
std::optional<ck::Money> listPrice(ck::Connection &db, qint64 item, qint64 currency, const QDate &date);

} // namespace ord
