// The rows of a document with a state column (a quotation, an order, a
// purchase order): moving its state and deleting it, apart from any window.
//
// A state change names the allowed states in the statement that writes it
// (where key=? and state in (...)), so a document another user moved
// meanwhile is left alone and the caller learns why. A delete removes the
// lines and then the header in one transaction, the header only while its
// state still allows it. Table and column names come from the caller's fixed
// table, never from input; the number is always bound. Both join the
// caller's transaction when there is one; a database failure throws
// ck::DbError after the transaction is rolled back.
#pragma once

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>

#include <functional>
#include <optional>

namespace ck {

class Connection;

// The tables of one document kind and the columns the states use.
struct DocumentTables
{
    QString header;     // "ORD500A"
    QString lines;      // "ORD500B"
    QString key;        // header number column "O500A_001"
    QString state;      // header state column "O500A_004"
    QString lineKey;    // the lines' header number column "O500B_001"
};

enum class StateChange {
    Done,
    Refused,   // the document stands in a state that does not allow it
    Gone,      // there is no such document (any more)
};

// The state of document `number`; nullopt when there is none.
std::optional<int> documentState(Connection &db, const DocumentTables &t, const QString &number);

// Sets the state of `number` to `to` when it is one of `from`.
StateChange changeDocumentState(Connection &db, const DocumentTables &t, const QString &number,
                                const QList<int> &from, int to);

// Deletes the lines of `number`, runs `between` (a module's own step, such
// as returning the source document; may be empty), then deletes the header
// when its state is one of `deletable`; all in one transaction, nothing
// kept when any step refuses or fails.
StateChange deleteDocument(Connection &db, const DocumentTables &t, const QString &number,
                           const QList<int> &deletable, const std::function<void()> &between = {});

// The text id naming `value` in `ids` (ids[0] names 0); empty for NULL, a
// value that is no whole number or one out of range.
QString nameIdAt(const QStringList &ids, const QVariant &value);

} // namespace ck
