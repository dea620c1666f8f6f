// Salary transactions (PAY500): the dated amounts that items computed from
// transactions sum in the payroll run. Entered one at a time (the list and
// the entry dialog), in a batch (one amount per employee and day), approved
// or withdrawn in bulk. An approved transaction is neither changed nor
// deleted ("UMS10000248"); withdraw the approval first.
//
// Failures of the database throw ck::DbError.
#pragma once

#include "corekit/base/Dialect.h"
#include "corekit/base/FieldProblem.h"
#include "corekit/base/Money.h"

#include <QtCore/QDate>
#include <QtCore/QList>
#include <QtCore/QString>

namespace ck {
class Connection;
}

namespace pay {

struct TransactionInput
{
    qint64 id = 0;              // P500_008; 0: a new transaction
    QString itemCode;
    QString reasonCode;         // empty: no reason
    QString description;
    QString employeeCode;
    QDate date;
    QString amountText;         // as typed, two decimals
};

struct TransactionSave
{
    // The first problem, its field P500_001 (item), P500_002 (reason),
    // P500_003 (description), P500_004 (employee), P500_006 (amount).
    QList<ck::FieldProblem> problems;
    qint64 id = 0;
    bool ok() const { return problems.isEmpty(); }
};

// Checks in order, stopping at the first: no item code ("UMS10000073"), no
// item of that code ("UMS10000072"), a reason code that names no reason
// ("UMS10000074"), no description ("UMS10000250"), no employee code
// ("UMS10000071"), no employee of that code ("UMS10000042"), an amount empty,
// unreadable or 0 ("UMS10000240"), the employee's structure in force on the
// date without the item ("UMS10000234"), an approved transaction
// ("UMS10000248"). Codes ignore case. Then inserts (unapproved) or updates.
TransactionSave saveTransaction(ck::Connection &db, const TransactionInput &input);
// The refusal's text id, empty when deleted: approved ("UMS10000248"), gone
// ("CKD00001003").
QString deleteTransaction(ck::Connection &db, qint64 id);
// "UMS10000248" when the transaction is approved, "CKD00001003" when gone,
// else empty: whether it may be opened for a change.
QString transactionEditRefusal(ck::Connection &db, qint64 id);

// The transactions dated first..last, of `item` unless 0, with the item's
// code and name (only for an active item entered by transactions, the items
// a transaction may still name), the reason's and the employee's, of the
// employees of the user's departments ("DEP" scope), by date and employee;
// the row id is P500_008.
ck::SqlFragment transactionListQuery(qint64 item, const QDate &first, const QDate &last);

struct TransactionBatch
{
    qint64 item = 0;
    qint64 department = 0;      // 0: every department
    QString fromCode, toCode;   // empty: the smallest / largest code
    QDate start, end;
    QString amountText;         // a whole number
};

struct BatchResult
{
    QString textId;             // the refusal, empty when written
    int rows = 0;
};

// One transaction per employee in range (any state) and day from start to
// end, with the item's name as description. Refused: no item
// ("UMS10000073"), from code after to code once empty bounds are filled
// ("UMS10000076"), start after end ("UMS10000044"), amount empty or 0
// ("UMS10000252"), not a whole number ("UMS10000251"). One transaction.
BatchResult addTransactionBatch(ck::Connection &db, const TransactionBatch &batch);

struct TransactionApproval
{
    bool approve = true;
    qint64 item = 0;            // 0: every item
    qint64 department = 0;
    QString fromCode, toCode;
    QDate start, end;
};

// Sets or clears the approval of the transactions of the dates, item and
// employees in one statement. Refused: from after to once empty bounds are
// filled ("UMS10000076"), start after end ("UMS10000044").
QString approveTransactions(ck::Connection &db, const TransactionApproval &approval, int *changed = nullptr);

} // namespace pay
