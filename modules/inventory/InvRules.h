// The inventory rules apart from any window: the module's parameters, the
// operation types with their data scope rows ("WHT"), and the warehouse and
// location masters with theirs ("WHS": a warehouse under its negated id, a
// location under its own id).
//
// Checks return every problem found, in the order of the form's fields;
// with any problem nothing is written. Multi-row writes run in one
// transaction and re-test their guards inside it, so what another user did
// meanwhile is refused rather than overwritten. Database failures throw
// ck::DbError after the transaction is rolled back.
#pragma once

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QVariant>

#include <optional>

namespace ck {
class Connection;
}

namespace inv {

// A failed check: the column to fix ("I550_002", or a line column with the
// line's index).
struct Problem
{
    QString field;
    QString textId;
    int line = -1;

    bool operator==(const Problem &) const = default;
};
using Problems = QList<Problem>;

// A refused or done action: empty textId when it went through; `detail`
// completes the message (an item and place below zero).
struct Result
{
    QString textId;
    QString detail;
    bool ok() const { return textId.isEmpty(); }
};

// --- parameters (INV0001 .. INV0005) ---------------------------------------------
struct Params
{
    QString shareA = QStringLiteral("80");
    QString shareB = QStringLiteral("15");
    QString shareC = QStringLiteral("5");
    bool printQuantity = false;   // INV0004
    bool noNegative = false;      // INV0005
};
// Unset shares keep their defaults; a switch is on exactly when "True".
Params loadParams(ck::Connection &db);
// The shares as typed (leading zeros kept) and both switches, in one
// transaction; refused when a share is empty or not a whole number 0..100
// ("edtValueA".."edtValueC"), or when they do not add up to 100 ("edtValueA").
Problems saveParams(ck::Connection &db, const Params &params);
// Whether INV0005 forbids stock below zero.
bool noNegativeStock(ck::Connection &db);

// --- operation types (INV550) -----------------------------------------------------
inline constexpr qint64 kAdjustmentType = 14;

struct OperationType
{
    qint64 id = 0;
    QString code, name;
    int effect = 1;           // 0 opening, 1 receipt, 2 issue, 3 adjustment, 4 transfer
    int related = 0;          // 0 manual .. 4 in/out document
    bool post = false;
    int accountSource = 0;    // 0 custom account .. 5
    QString contraAccount;    // GLD150 account code
    QString inOutCode;        // code of a type of effect 1 or 2 (related 4)
    int objectKind = 0;       // 0 none, 1 customer, 2 employee, 3 department
    QString refLabel;
};

// The type of `code` (exact); nullopt when there is none.
std::optional<OperationType> loadType(ck::Connection &db, const QString &code);
// A type is in use when the stock ledger names it.
bool typeInUse(ck::Connection &db, qint64 id);
// "select I550_001,I550_002,I550_003 ... effect 1 or 2": the in/out candidates.
QString inOutCandidatesSql();
// The contra account picker's rows: GLD150 id, code, name.
QString contraAccountsSql();

struct TypeSave
{
    Problems problems;
    qint64 id = 0;
    bool ok() const { return problems.isEmpty(); }
};
// Saves a new type (t.id 0) or type t.id, whose code when loaded was
// `rememberedCode`. Checks in order: code, code unique (only when changed),
// name, contra account (required with posting and source 0; must be a
// GLD150 code when given), in/out type (related 4: a candidate's code).
// A type in use keeps its effect, related kind, in/out type, object kind
// and label whatever is passed. The code and name are stored as typed. The
// missing "WHT" rows of every user and type are added in the same
// transaction.
TypeSave saveType(ck::Connection &db, const QString &rememberedCode, const OperationType &t);
// Adds (user, type, "WHT", 0) for every pair without a row; the number added.
int completeTypeScope(ck::Connection &db);
// Deletes a type with its "WHT" rows in one transaction: refused always for
// type 14, while the ledger names it ("UMS10000429"), and while a document
// names it.
Result deleteType(ck::Connection &db, qint64 id);

// --- warehouses (INV100) and locations (INV110) ------------------------------------
// Adds (user, -warehouse or location, "WHS", 0) for every user and place
// without a row; the number added.
int completePlaceScope(ck::Connection &db);
// The first use that keeps a place: locations of a warehouse, stock, ledger
// rows, documents, stock-taking plans. Empty when it may go.
QString placeInUse(ck::Connection &db, bool warehouse, qint64 id);
// Deletes a warehouse or location with its own "WHS" rows in one
// transaction, the guards tested inside it.
Result deletePlace(ck::Connection &db, bool warehouse, qint64 id);
// Another location of the same warehouse already has `code` (trimmed).
bool locationCodeTaken(ck::Connection &db, qint64 warehouse, const QString &code, const QVariant &ownId);

// --- data scope readers --------------------------------------------------------------
// Whether `userId` may use the object: super users always; else a "WHT" /
// "WHS" row with the flag set.
bool typeGranted(ck::Connection &db, qint64 userId, bool super, qint64 typeId);
bool warehouseGranted(ck::Connection &db, qint64 userId, bool super, qint64 warehouseId);

} // namespace inv
