// The stock documents apart from any window: the checks and the write of
// the entry dialogs, the guards of the lists, deleting, and the lists'
// statements.
//
// saveInOut / saveTransfer check everything first and return every problem,
// in the order of the dialog's fields (lines by index); with any problem
// nothing is written. Header and lines go in one transaction: a new
// document under the numbering rule's next number when the rule numbers
// automatically (else the typed number, which must be unused), stamped
// created; an edited one only while the updating statement still finds it
// unposted, stamped changed, its lines replaced.
#pragma once

#include "InvRules.h"
#include "Invcomm.h"

#include <QtCore/QDate>
#include <QtCore/QList>
#include <QtCore/QString>

namespace inv {

// Who works: for the stamps and the data scope.
struct Worker
{
    qint64 userId = 0;
    QString userName;
    bool super = false;
};

struct InOutLine
{
    qint64 item = 0;
    qint64 unit = 0;            // 0: the item's stock unit
    QString quantity;           // as typed
    QString factor;             // empty: 1
    qint64 location = 0;        // 0: none
    QString sourceNumber;       // the document the line was taken from
    int sourceLine = 0;
};

struct InOutInput
{
    QString key;                // the document edited; empty for a new one
    QString number;             // typed number of a new one (used when numbering is not automatic)
    qint64 type = 0;
    QString summary;
    QDate date;
    qint64 object = 0;          // by the type's object kind
    QString related;
    qint64 currency = 0;
    QString rate;
    qint64 warehouse = 0;
    QString remark;
    QList<InOutLine> lines;
};

struct TransferLine
{
    qint64 item = 0;
    qint64 unit = 0;
    QString quantity;
    QString factor;
    qint64 fromLocation = 0;
    qint64 toLocation = 0;
};

struct TransferInput
{
    QString key;
    QString number;
    qint64 type = 0;
    QString summary;
    QDate date;
    qint64 fromWarehouse = 0, toWarehouse = 0;
    qint64 sender = 0, receiver = 0;   // employees, 0 none
    QString remark;
    QList<TransferLine> lines;
};

struct SaveResult
{
    Problems problems;
    QString refusal;            // the document can no longer change (posted, gone)
    QString number;
    bool ok() const { return problems.isEmpty() && refusal.isEmpty(); }
};

SaveResult saveInOut(ck::Connection &db, const InOutInput &input, const Worker &who);
SaveResult saveTransfer(ck::Connection &db, const TransferInput &input, const Worker &who);

// The guards of the lists before an edit or a delete (empty: allowed).
QString editRefusal(ck::Connection &db, DocKind kind, const QString &number);
QString deleteRefusal(ck::Connection &db, DocKind kind, const QString &number);

// Deletes an unposted document with its lines in one transaction, the
// guards tested again inside it. An in/out document recomputes what its
// lines took from source lines (UpdateInv500B before and after) and from
// orders (UpdateInv500BOrdQty); a transfer UpdateInv500B once.
Result deleteDocument(ck::Connection &db, DocKind kind, const QString &number);

// The lists' statements for a date range (both days included) and, for
// in/out documents, a warehouse (0 all): every document, also one whose
// currency or warehouse is missing, with its type, currency, warehouse and
// object code and name. Parameters: from, to(, warehouse, warehouse).
QString inOutListSql(bool oneWarehouse);
QString transferListSql();
QVariantList rangeParams(const QDate &from, const QDate &to);

// The types an entry dialog offers: effect 0-3 (not 14) for in/out, 4 for
// transfers; only the granted ones unless super. Rows: id, code, name,
// effect, object kind. Parameters: typesParams().
QString typeChoiceSql(DocKind kind, bool super);
QVariantList typeChoiceParams(DocKind kind, const Worker &who);
// Warehouses an entry dialog offers (id, code, name), granted only unless super.
QString warehouseChoiceSql(bool super);
// The objects of a kind (id, code, name): customers, employees, departments.
QString objectChoiceSql(int objectKind);

// Items, units and currencies of the entry dialogs (id, code, name).
QString itemChoiceSql();
QString unitChoiceSql();
QString currencyChoiceSql();
QString locationChoiceSql();   // parameter: the warehouse

} // namespace inv
