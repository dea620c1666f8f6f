// The cashier's rules apart from any widget: the user's fund accounts, the
// saving and deleting of accounts with their opening entry and scope rows,
// and the checks and writes of cash entries and transfers.
//
// Every write runs in one transaction on the connection given: the rows, the
// rebuild of each touched account's balances from the earliest position the
// write changed (Cshcomm), and the negative-balance rule. A refusal returns
// its problems and writes nothing; a database error throws ck::DbError after
// the rollback.
#pragma once

#include "Cshcomm.h"

#include "corekit/base/Dialect.h"
#include "corekit/base/FieldProblem.h"

#include <QtCore/QDate>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QVariant>

#include <optional>

namespace ck {
class Connection;
}

namespace csh {

// Who asks: the logged-in user and whether a super user (every account).
struct User
{
    int id = 0;
    bool super = false;
};

// The two posting switches, "Y" or "N" system parameters.
struct CashParams
{
    bool allowNegativeBalance = false;   // "CSH0001"
    bool allowNegativeAmount = false;    // "CSH0002"
};
CashParams loadCashParams(ck::Connection &db);
void storeCashParams(ck::Connection &db, const CashParams &params);

// --- fund accounts -------------------------------------------------------------

struct Account
{
    qint64 id = 0;
    QString name;
    qint64 currency = 0;
    QString currencyName;   // empty when the currency row is missing
};

// The accounts `user` may see ("ACC" scope, ck::fundAccountScope; all for a
// super user), in id order.
QList<Account> userAccounts(ck::Connection &db, const User &user);
// The fund-account list of `user`'s accounts: every column of CSH550 with
// FTypeName (`cash` for type 0, `bank` for 1), the currency's name G100_003
// and the employee's H150_003, by id.
ck::SqlFragment accountListQuery(const User &user, const QString &cash, const QString &bank);
// Whether `account` is one of them.
bool isUserAccount(ck::Connection &db, const User &user, qint64 account);

// Whether the account has any entry beside its opening entry. An empty id
// list is never used.
bool accountUsed(ck::Connection &db, const QVariant &account);

struct AccountInput
{
    QString name;
    QString description;
    int type = 0;                 // 0 cash, 1 bank
    QVariant currency;            // G100_001
    QVariant employee;            // H150_001, may be empty
    QDate openingDate;
    QString openingBalance;       // as typed
    QString openingMemo;          // the opening entry's memo (the caption in the user's language)
};

struct AccountResult
{
    std::optional<ck::FieldProblem> problem;
    qint64 id = 0;
    bool ok() const { return !problem; }
};

// Saves a new account (`id` 0) or changes one that has no entry beside its
// opening entry; rewrites the opening entry and adds every missing "ACC"
// scope row (flag false) for every user and account. A new account is
// granted to `creator` when that is not a super user, so the account stays
// in the list that created it. Fields: "C550_002", "C550_005", "C550_007",
// "C550_008".
AccountResult saveAccount(ck::Connection &db, qint64 id, const AccountInput &input,
                          const User &creator = User{0, true});
// Deletes an unused account with its opening entry and scope rows, in one
// transaction; a used one is refused ("UMS10000175").
std::optional<QString> deleteAccount(ck::Connection &db, qint64 id);

// --- cash entries ----------------------------------------------------------------

// Bill types.
enum BillType { Opening = 0, Income = 1, Payment = 2, Transfer = 3, Borrowing = 4, Lending = 5,
                RepaymentIn = 6, RepaymentOut = 7 };
// 0 money in, 1 money out for the types of the cash entry dialog; -1 else.
int directionOf(int billType);

// An entry's key.
struct EntryKey
{
    qint64 account = 0;
    QDateTime date;
    int serial = 0;
    bool operator==(const EntryKey &) const = default;
};

struct EntryInput
{
    int billType = Income;        // 1, 2, 4 to 7
    qint64 account = 0;
    QDate date;
    QString amount;               // as typed
    QVariant counterparty;        // O150_001 or H150_001
    int counterpartyKind = 0;     // 0 partner, 1 employee
    QVariant category;            // C140_001
    QVariant project;             // C150_001
    QVariant department;          // H100_001
    QVariant handler;             // H150_001
    QString memo;
    QString reference;            // C500_010
};

struct TransferInput
{
    qint64 paying = 0;
    qint64 receiving = 0;
    QDate date;
    QString amount;
    QString memo;
    QVariant handler;
};

struct EntryResult
{
    QList<ck::FieldProblem> problems;
    EntryKey key;                 // the stored entry (the paying leg of a transfer)
    // A refusal for a balance below zero: the account's name and the date.
    QString negativeAccount;
    QDate negativeDate;
    bool ok() const { return problems.isEmpty(); }
};

// Checks and writes an entry of the cash entry dialog: new (`original`
// empty) or a change of the entry `original`. Fields: "account", "date",
// "amount", "category", "counterparty", "project", "department", "type".
EntryResult saveEntry(ck::Connection &db, const User &user, const EntryInput &input,
                      const std::optional<EntryKey> &original = std::nullopt);
// A transfer: new, or a change of the transfer one of whose legs is
// `original`. Fields: "paying", "receiving", "date", "amount".
EntryResult saveTransfer(ck::Connection &db, const User &user, const TransferInput &input,
                         const std::optional<EntryKey> &original = std::nullopt);
// Deletes an entry (both legs of a transfer) and rebuilds the balances.
// The opening entry is refused.
EntryResult deleteEntry(ck::Connection &db, const User &user, const EntryKey &key);

// The other leg of the transfer `key`: the other account's type-3 row of
// the same date and serial.
std::optional<EntryKey> otherTransferLeg(ck::Connection &db, const EntryKey &key);

// The next serial of `date` over all accounts, inside the caller's
// transaction; the draw holds a lock until that transaction ends, so two
// sessions never draw the same serial for one date.
int drawSerial(ck::Connection &db, const QDate &date);

} // namespace csh
