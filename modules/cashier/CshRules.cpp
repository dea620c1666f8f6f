/*
 * Checks and writes the cashier's fund accounts, cash entries and transfers. Saving an entry or
 * transfer has two stages: the public function checks the input and gathers the problems, then
 * hands a write function to ck::runWrite(). That function opens its own transaction, locks the
 * accounts, reads the old rows again, replaces them and has TouchedAccounts rebuild the balances
 * before the commit. A return ahead of commit() is how a refusal discards what was already
 * written. Deleting an entry goes straight to the second stage, while accounts are saved and
 * deleted in a plain transaction.
 */
#include "CshRules.h"

#include "CshTexts.h"

#include "corekit/base/Connection.h"
#include "corekit/base/WriteRetry.h"
#include "corekit/data/Commfun.h"
#include "corekit/data/Rights.h"

#include <QtCore/QMap>

namespace csh {

namespace {

using ck::FieldProblem;

bool cshBlank(const QVariant &v)
{
    return ck::isEmptyValue(v);
}

// An amount as typed: a plain number with at most two decimals.
std::optional<ck::Money> cshParseAmount(const QString &typed, QList<FieldProblem> &problems, const QString &field)
{
    // Empty text gets the same refusal as text that is not a number, whatever the parser makes of
    // it. On a refusal one problem is added under the caller's field name and nothing is returned,
    // so a caller has to test the result before using it.
    const QString text = typed.trimmed();
    const std::optional<ck::Money> m = ck::Money::parse(text);
    if (text.isEmpty() || !m) {
        problems << FieldProblem{field, QString::fromLatin1(texts::kAmountNotNumber)};
        return std::nullopt;
    }
    const qsizetype dot = text.indexOf(QLatin1Char('.'));
    if (dot >= 0) {
        QString fraction = text.mid(dot + 1);
        // Trailing zeros do not count as decimals: a fraction of "500" shrinks to "5" and passes,
        // while "255" keeps three digits and is refused. The value returned is still the one
        // parsed from the whole text.
        while (fraction.endsWith(QLatin1Char('0')))
            fraction.chop(1);
        if (fraction.size() > 2) {
            problems << FieldProblem{field, QString::fromLatin1(texts::kAmountDecimals)};
            return std::nullopt;
        }
    }
    return m;
}

// Zero is refused under both settings, with a different text for each. The parameter decides about
// negative amounts alone: with it on, -5 passes and 0 does not; with it off, both are refused.
void cshCheckAmountSign(const ck::Money &amount, const CashParams &params, QList<FieldProblem> &problems)
{
    if (params.allowNegativeAmount) {
        if (amount.isZero())
            problems << FieldProblem{QStringLiteral("amount"), QString::fromLatin1(texts::kAmountZero)};
    } else if (amount.isZero() || amount.isNegative()) {
        problems << FieldProblem{QStringLiteral("amount"), QString::fromLatin1(texts::kAmountNotPositive)};
    }
}

// The account's opening date, checked to be one of the user's accounts.
std::optional<QDate> cshCheckAccount(ck::Connection &db, const User &user, qint64 account, const QString &field,
                                     QList<FieldProblem> &problems)
{
    // The checks go from cheap to specific and stop at the first failure, so an account adds at
    // most one problem. No choice (0) and an id without a row give the same text; the user's
    // rights are asked about once the row is known to exist.
    if (account == 0) {
        problems << FieldProblem{field, QString::fromLatin1(texts::kNoAccount)};
        return std::nullopt;
    }
    const QVariantList row = db.row(QStringLiteral("select C550_007 from CSH550 where C550_001=?"), {account});
    if (row.isEmpty()) {
        problems << FieldProblem{field, QString::fromLatin1(texts::kNoAccount)};
        return std::nullopt;
    }
    if (!isUserAccount(db, user, account)) {
        problems << FieldProblem{field, QString::fromLatin1(texts::kNotYourAccount)};
        return std::nullopt;
    }
    // A null opening date comes back as an invalid QDate inside a filled optional, which is why
    // cshCheckDate() tests isValid() as well.
    return row.at(0).toDateTime().date();
}

// An entry on the opening day itself is accepted: with an opening on 10 March, 9 March is refused
// and 10 March passes. When the account check failed there is no opening date to compare with, and
// the date is checked for validity alone.
void cshCheckDate(const QDate &date, const std::optional<QDate> &opening, QList<FieldProblem> &problems)
{
    if (!date.isValid())
        problems << FieldProblem{QStringLiteral("date"), QString::fromLatin1(texts::kDateEmpty)};
    else if (opening && opening->isValid() && date < *opening)
        problems << FieldProblem{QStringLiteral("date"), QString::fromLatin1(texts::kBeforeOpening)};
}

// For optional references: a blank id is no problem, an id without a row is. The query has to take
// the id as its single placeholder.
void cshCheckExists(ck::Connection &db, const QVariant &id, const QString &sql, const QString &field,
                    const char *textId, QList<FieldProblem> &problems)
{
    if (!cshBlank(id) && !db.exists(sql, {id}))
        problems << FieldProblem{field, QString::fromLatin1(textId)};
}

// Stores an optional reference left blank as NULL instead of as an id that matches no row.
QVariant cshOrNull(const QVariant &v)
{
    return cshBlank(v) ? QVariant() : v;
}

// What a change or deletion needs to know of the row it replaces, read under the account locks.
struct StoredEntry
{
    int billType = 0;
    int direction = 0;
    QVariant balance;
};

// The date is compared with its time part, so the key must carry the stored timestamp; entries are
// written at the start of their day. An empty result means that no row has this key any more,
// which the write functions report as a change made meanwhile.
std::optional<StoredEntry> cshReadEntry(ck::Connection &db, const EntryKey &key)
{
    const QVariantList row =
        db.row(QStringLiteral("select C500_002,C500_008,C500_014 from CSH500 where C500_001=? and C500_003=? "
                              "and C500_004=?"),
               {key.account, key.date, key.serial});
    if (row.isEmpty())
        return std::nullopt;
    return StoredEntry{row.at(0).toInt(), row.at(1).toInt(), row.at(2)};
}

void cshDeleteEntryRow(ck::Connection &db, const EntryKey &key)
{
    db.exec(QStringLiteral("delete from CSH500 where C500_001=? and C500_003=? and C500_004=?"),
            {key.account, key.date, key.serial});
}

// The earliest position touched per account, to rebuild from there.
class TouchedAccounts
{
public:
    void add(const EntryKey &key)
    {
        // Positions are ordered by date, then serial. If an entry moves from 5 March, serial 4, to
        // 2 March, serial 9, the latter is kept and one rebuild from there covers both places. If
        // it moves to another account, the map holds one position for each of the two.
        auto it = m_from.find(key.account);
        if (it == m_from.end() || key.date < it->date || (key.date == it->date && key.serial < it->serial))
            m_from[key.account] = EntryPos{key.date, key.serial};
    }
    // Rebuilds each account; the refusal of a lowered balance below zero
    // unless negative balances are allowed.
    bool rebuild(ck::Connection &db, const CashParams &params, EntryResult &result) const
    {
        // The map is walked in ascending account id, so with several accounts below zero the one
        // with the lowest id is reported. The loop still goes through the remaining accounts after
        // that.
        for (auto it = m_from.cbegin(); it != m_from.cend(); ++it) {
            const Recalc r = ReCalcBalance(db, it.key(), it->date, it->serial);
            if (r.firstLoweredBelowZero && !params.allowNegativeBalance && result.negativeAccount.isEmpty()) {
                result.negativeAccount =
                    db.value(QStringLiteral("select C550_002 from CSH550 where C550_001=?"), {it.key()}).toString();
                result.negativeDate = r.firstLoweredBelowZero->date();
            }
        }
        if (result.negativeAccount.isEmpty())
            return true;
        // False obliges the caller to return without committing: the rows and the rebuilt balances
        // are already written in the open transaction at this point.
        result.problems << FieldProblem{QStringLiteral("amount"), QString::fromLatin1(texts::kNegativeBalance)};
        return false;
    }

private:
    QMap<qint64, EntryPos> m_from;
};

// Bill type, account, date and amount come from the arguments and not from `in`, so
// writeTransfer() can pass an input holding just memo and handler. The direction has a column of
// its own and leaves the amount's sign as typed. `balance` is provisional, as the rebuild follows
// the insert. Without a counterparty its kind is stored as 0, whatever the input says.
void cshInsertRow(ck::Connection &db, const EntryKey &key, int billType, int direction, const ck::Money &amount,
                  const EntryInput &in, const QVariant &balance)
{
    db.exec(QStringLiteral("insert into CSH500 (C500_001,C500_002,C500_003,C500_004,C500_005,C500_006,C500_007,"
                           "C500_008,C500_009,C500_010,C500_011,C500_012,C500_013,C500_014,C500_015) "
                           "values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
            {key.account, billType, key.date, key.serial, cshOrNull(in.counterparty), cshOrNull(in.category),
             amount.toValue(), direction, in.memo, in.reference, cshOrNull(in.project), cshOrNull(in.department),
             cshOrNull(in.handler), balance, cshBlank(in.counterparty) ? 0 : in.counterpartyKind});
}

// The writes of saveEntry, saveTransfer and deleteEntry, each in a
// transaction of its own: runWrite() runs one again when another user's
// write took it down.
EntryResult writeEntry(ck::Connection &db, const User &user, const EntryInput &in,
                       const std::optional<EntryKey> &original, const CashParams &params, int direction,
                       const ck::Money &amount);
EntryResult writeTransfer(ck::Connection &db, const User &user, const TransferInput &in,
                          const std::optional<EntryKey> &original, const CashParams &params, const ck::Money &amount);
EntryResult removeEntry(ck::Connection &db, const User &user, const EntryKey &key);

} // namespace

// A value other than exactly "Y" reads as false, so both permissions have to be switched on
// explicitly.
CashParams loadCashParams(ck::Connection &db)
{
    return CashParams{Commfun::GetSysParams(db, QStringLiteral("CSH0001")) == QLatin1String("Y"),
                      Commfun::GetSysParams(db, QStringLiteral("CSH0002")) == QLatin1String("Y")};
}

void storeCashParams(ck::Connection &db, const CashParams &params)
{
    // One transaction for both switches, so that a failure on the second does not leave the first
    // one changed alone.
    ck::Transaction t(db);
    Commfun::SetSysParams(db, QStringLiteral("CSH0001"), QLatin1String(params.allowNegativeBalance ? "Y" : "N"));
    Commfun::SetSysParams(db, QStringLiteral("CSH0002"), QLatin1String(params.allowNegativeAmount ? "Y" : "N"));
    t.commit();
}

// --- fund accounts -------------------------------------------------------------------

QList<Account> userAccounts(ck::Connection &db, const User &user)
{
    const ck::SqlFragment scope = ck::fundAccountScope(QStringLiteral("C550_001"), user.id, user.super);
    QList<Account> out;
    auto cur = db.select(QStringLiteral("select C550_001,C550_002,C550_005,G100_003 from CSH550 "
                                        "left join GLD100 on G100_001=C550_005 where ")
                             + scope.sql + QStringLiteral(" order by C550_001"),
                         scope.params);
    while (cur->next())
        out << Account{cur->value(0).toLongLong(), cur->value(1).toString(), cur->value(2).toLongLong(),
                       cur->value(3).toString()};
    return out;
}

ck::SqlFragment accountListQuery(const User &user, const QString &cash, const QString &bank)
{
    const ck::SqlFragment scope = ck::fundAccountScope(QStringLiteral("A.C550_001"), user.id, user.super);
    // The parameters must follow the order of the placeholders in the text: the two type names
    // stand in the select list, ahead of those of the scope condition. A type other than 0 or 1
    // gets an empty name.
    return {QStringLiteral("select A.*, case A.C550_004 when 0 then ? when 1 then ? else '' end as FTypeName, "
                           "B.G100_003, C.H150_003 from CSH550 A left join GLD100 B on B.G100_001=A.C550_005 "
                           "left join HRM150 C on C.H150_001=A.C550_006 where ")
                + scope.sql + QStringLiteral(" order by A.C550_001"),
            QVariantList{cash, bank} + scope.params};
}

bool isUserAccount(ck::Connection &db, const User &user, qint64 account)
{
    // The query goes through CSH550, so an id without an account row yields false for a super user
    // too.
    const ck::SqlFragment scope = ck::fundAccountScope(QStringLiteral("C550_001"), user.id, user.super);
    return db.exists(QStringLiteral("select 1 from CSH550 where C550_001=? and ") + scope.sql,
                     QVariantList{account} + scope.params);
}

bool accountUsed(ck::Connection &db, const QVariant &account)
{
    // A list without rows has no current account: nothing to ask about.
    if (cshBlank(account))
        return false;
    return db.exists(QStringLiteral("select 1 from CSH500 where C500_002<>0 and C500_001=?"), {account});
}

AccountResult saveAccount(ck::Connection &db, qint64 id, const AccountInput &in, const User &creator)
{
    AccountResult result;
    const auto refuse = [&](const char *field, const char *textId) {
        result.problem = FieldProblem{QString::fromLatin1(field), QString::fromLatin1(textId)};
        return result;
    };
    const QString name = in.name.trimmed();
    if (name.isEmpty())
        return refuse("C550_002", texts::kAccountNameEmpty);
    // Refused before any other field is looked at: once an account has movements, none of its data
    // can be changed here, which keeps the opening date and balance beneath those movements fixed.
    if (id != 0 && accountUsed(db, id))
        return refuse("C550_002", texts::kAccountUsed);
    const QString loaded =
        id == 0 ? QString()
                : db.value(QStringLiteral("select C550_002 from CSH550 where C550_001=?"), {id}).toString().trimmed();
    // An unchanged name skips the query, so an account that already shares its name with another
    // can still be saved. A new account has an empty `loaded` and is therefore checked in any
    // case.
    if (name != loaded &&
        db.exists(QStringLiteral("select 1 from CSH550 where C550_002=? and C550_001<>?"), {name, id}))
        return refuse("C550_002", texts::kAccountNameTaken);
    if (cshBlank(in.currency))
        return refuse("C550_005", texts::kCurrencyEmpty);
    if (!in.openingDate.isValid())
        return refuse("C550_007", texts::kOpeningDateEmpty);
    if (in.openingBalance.trimmed().isEmpty())
        return refuse("C550_008", texts::kOpeningBalanceEmpty);
    QList<FieldProblem> amountProblems;
    // The sign is not checked, so an account may open at zero or overdrawn, independent of the
    // negative-amount parameter.
    const std::optional<ck::Money> balance = cshParseAmount(in.openingBalance, amountProblems, QStringLiteral("C550_008"));
    if (!balance) {
        result.problem = amountProblems.first();
        return result;
    }

    ck::Transaction t(db);
    const QDateTime opening = in.openingDate.startOfDay();
    const QVariantList values{name,       in.description, in.type, in.currency, cshOrNull(in.employee),
                              opening,    balance->toValue()};
    const bool created = id == 0;
    if (created) {
        id = db.insert(QStringLiteral("insert into CSH550 (C550_002,C550_003,C550_004,C550_005,C550_006,C550_007,"
                                      "C550_008) values (?,?,?,?,?,?,?)"),
                       values, QStringLiteral("C550_001"));
    } else {
        QVariantList params = values;
        params << id;
        // No row updated means that the account has gone since it was loaded. The return leaves
        // the transaction uncommitted.
        if (db.exec(QStringLiteral("update CSH550 set C550_002=?,C550_003=?,C550_004=?,C550_005=?,C550_006=?,"
                                   "C550_007=?,C550_008=? where C550_001=?"),
                    params) == 0)
            return refuse("C550_002", texts::kChangedMeanwhile);
    }
    // Deleting and inserting serves both cases: for a new account there is nothing to delete, and
    // for a changed one the opening entry moves to the new date, which is part of its key.
    db.exec(QStringLiteral("delete from CSH500 where C500_002=0 and C500_001=?"), {id});
    // The opening entry has bill type 0, serial 0 and amount 0; the opening balance stands in the
    // balance column C500_014. No rebuild follows, because an account that gets this far has
    // passed the check for other entries.
    db.exec(QStringLiteral("insert into CSH500 (C500_001,C500_002,C500_003,C500_004,C500_007,C500_008,C500_009,"
                           "C500_010,C500_013,C500_014,C500_015) values (?,0,?,0,0,0,?,'',?,?,0)"),
            {id, opening, in.openingMemo, cshOrNull(in.employee), balance->toValue()});
    // Pairs every user with every account and adds the missing rows, not just those of this
    // account. Rows already there keep their flag. With three users, a new account gets three rows
    // with flag 0.
    db.exec(QStringLiteral("insert into SYS500C (S500C_001,S500C_002,S500C_003,S500C_004) "
                           "select S500A_001,C550_001,'ACC',0 from CSH550,SYS500A "
                           "where not exists (select 1 from SYS500C where S500C_001=S500A_001 "
                           "and S500C_003='ACC' and S500C_002=C550_001)"));
    // This has to come after the insert above, since it updates the creator's row made there. A
    // super user needs no grant to see the account.
    if (created && !creator.super)
        db.exec(QStringLiteral("update SYS500C set S500C_004=1 where S500C_001=? and S500C_003='ACC' and S500C_002=?"),
                {creator.id, id});
    t.commit();
    // Set after the commit, so the id stays 0 in a refused result.
    result.id = id;
    return result;
}

std::optional<QString> deleteAccount(ck::Connection &db, qint64 id)
{
    if (id == 0)
        return QString::fromLatin1(texts::kEmptyList);
    // The use check and the three deletes share one transaction; a refusal or an error in between
    // leaves account, entries and scope rows as they were.
    ck::Transaction t(db);
    if (accountUsed(db, id))
        return QString::fromLatin1(texts::kAccountUsed);
    db.exec(QStringLiteral("delete from CSH500 where C500_001=?"), {id});
    db.exec(QStringLiteral("delete from SYS500C where S500C_003='ACC' and S500C_002=?"), {id});
    db.exec(QStringLiteral("delete from CSH550 where C550_001=?"), {id});
    t.commit();
    return std::nullopt;
}

// --- cash entries -------------------------------------------------------------------------

int directionOf(int billType)
{
    switch (billType) {
    case Income:
    case Borrowing:
    case RepaymentIn:
        return 0;
    case Payment:
    case Lending:
    case RepaymentOut:
        return 1;
    // Opening and Transfer end up here along with unknown values. Callers take the negative result
    // as a refusal: an opening entry belongs to its account, and a transfer has one leg in each
    // direction, so neither can be handled as a single entry.
    default:
        return -1;
    }
}

int drawSerial(ck::Connection &db, const QDate &date)
{
    if (db.kind() == ck::DbKind::Server) {
        // SQLite writers queue at BEGIN IMMEDIATE; on the server two sessions
        // would both read the same maximum without this lock on the day.
        constexpr qint64 kSerialLockBase = 0x4353480000000LL;
        // The day number makes a separate lock for each date, so sessions posting on different
        // days do not wait for each other. PostgreSQL releases it at commit or rollback, hence the
        // need for an open transaction.
        db.exec(QStringLiteral("select 1 from (select pg_advisory_xact_lock(?)) as l"),
                {kSerialLockBase + date.toJulianDay()});
    }
    // The range is half open, from the start of the day up to but excluding the start of the next,
    // so rows with a time part count as well.
    const QVariant max = db.value(QStringLiteral("select max(C500_004) from CSH500 where C500_003>=? and C500_003<?"),
                                  {date.startOfDay(), date.addDays(1).startOfDay()});
    // An empty day starts at 1, and so does a day holding just an opening entry with serial 0; a
    // maximum of 7 gives 8. No drawn serial is thus 0, which lets the write functions use 0 for
    // "not drawn yet".
    return max.isNull() || !max.isValid() ? 1 : int(max.toLongLong()) + 1;
}

std::optional<EntryKey> otherTransferLeg(ck::Connection &db, const EntryKey &key)
{
    // Date and serial are enough to find the partner because serials run over all accounts of a
    // day and both legs are stored with the same one.
    const QVariant other = db.value(QStringLiteral("select C500_001 from CSH500 where C500_002=3 and C500_001<>? "
                                                   "and C500_003=? and C500_004=? order by C500_001"),
                                    {key.account, key.date, key.serial});
    if (other.isNull() || !other.isValid())
        return std::nullopt;
    return EntryKey{other.toLongLong(), key.date, key.serial};
}

EntryResult saveEntry(ck::Connection &db, const User &user, const EntryInput &in,
                      const std::optional<EntryKey> &original)
{
    EntryResult result;
    QList<FieldProblem> &problems = result.problems;
    const CashParams params = loadCashParams(db);
    const int direction = directionOf(in.billType);
    // The one check that ends the function at once: without a direction the category could not be
    // compared. The later checks add to one list, so the user sees their problems together.
    if (direction < 0) {
        problems << FieldProblem{QStringLiteral("type"), QString::fromLatin1(texts::kBillType)};
        return result;
    }
    const std::optional<QDate> opening = cshCheckAccount(db, user, in.account, QStringLiteral("account"), problems);
    cshCheckDate(in.date, opening, problems);
    const std::optional<ck::Money> amount = cshParseAmount(in.amount, problems, QStringLiteral("amount"));
    if (amount)
        cshCheckAmountSign(*amount, params, problems);
    // The category's kind uses the same 0 and 1 as directionOf(): a Payment has direction 1, so a
    // category of kind 0 is refused for it.
    if (!cshBlank(in.category)) {
        const QVariant kind = db.value(QStringLiteral("select C140_003 from CSH140 where C140_001=?"), {in.category});
        if (!kind.isValid() || kind.isNull())
            problems << FieldProblem{QStringLiteral("category"), QString::fromLatin1(texts::kNoCategory)};
        else if (kind.toInt() != direction)
            problems << FieldProblem{QStringLiteral("category"), QString::fromLatin1(texts::kCategoryKind)};
    }
    // The kind decides which table the id belongs to; the same number may exist in both.
    cshCheckExists(db, in.counterparty,
                   in.counterpartyKind == 1 ? QStringLiteral("select 1 from HRM150 where H150_001=?")
                                            : QStringLiteral("select 1 from ORD150 where O150_001=?"),
                   QStringLiteral("counterparty"), texts::kNoCounterparty, problems);
    cshCheckExists(db, in.project, QStringLiteral("select 1 from CSH150 where C150_001=?"), QStringLiteral("project"),
                   texts::kNoProject, problems);
    cshCheckExists(db, in.department, QStringLiteral("select 1 from HRM100 where H100_001=?"),
                   QStringLiteral("department"), texts::kNoDepartment, problems);
    if (!problems.isEmpty())
        return result;
    // `amount` holds a value here, since a failed parse has left a problem and returned above. The
    // lambda may run more than once, so writeEntry() starts each run with a new result and reads
    // the old row afresh.
    return ck::runWrite(db, [&] { return writeEntry(db, user, in, original, params, direction, *amount); });
}

namespace {

EntryResult writeEntry(ck::Connection &db, const User &user, const EntryInput &in,
                       const std::optional<EntryKey> &original, const CashParams &params, int direction,
                       const ck::Money &amount)
{
    EntryResult result;
    QList<FieldProblem> &problems = result.problems;
    ck::Transaction t(db);
    // The accounts first, always in one order: two users on one book queue
    // here instead of locking each other's entries.
    lockAccounts(db, original ? QList<qint64>{in.account, original->account} : QList<qint64>{in.account});
    TouchedAccounts touched;
    QVariant keptBalance;
    int serial = 0;
    if (original) {
        const std::optional<StoredEntry> old = cshReadEntry(db, *original);
        // Besides a vanished row this catches an opening entry or a transfer leg passed as the
        // original. Replacing one leg here would leave the other without its partner.
        if (!old || directionOf(old->billType) < 0) {
            problems << FieldProblem{QStringLiteral("type"), QString::fromLatin1(texts::kChangedMeanwhile)};
            return result;
        }
        // saveEntry() checked the new account; moving an entry also takes money from or gives it
        // back to the old one, so the user needs access to both.
        if (!isUserAccount(db, user, original->account)) {
            problems << FieldProblem{QStringLiteral("account"), QString::fromLatin1(texts::kNotYourAccount)};
            return result;
        }
        // The old row goes before the new one is inserted, because with unchanged account and date
        // both would have the same key.
        cshDeleteEntryRow(db, *original);
        touched.add(*original);
        // On the same account the new row starts with the balance the old one had, so the rebuild
        // finds that figure in it. A new entry, or one moved to another account, starts with NULL.
        if (original->account == in.account)
            keptBalance = old->balance;
        // The serial is kept while the day stays the same, even if the account changes, as it is
        // already unique among that day's entries of all accounts. On another day it might be
        // taken, so a new one is drawn.
        if (original->date.date() == in.date)
            serial = original->serial;
    }
    if (serial == 0)
        serial = drawSerial(db, in.date);
    result.key = EntryKey{in.account, in.date.startOfDay(), serial};
    cshInsertRow(db, result.key, in.billType, direction, amount, in, keptBalance);
    touched.add(result.key);
    // Runs once the deletion and the insert are both in place. After a refusal `key` is already
    // filled although nothing is stored, so callers have to look at ok() first.
    if (!touched.rebuild(db, params, result))
        return result;
    t.commit();
    return result;
}

} // namespace

EntryResult saveTransfer(ck::Connection &db, const User &user, const TransferInput &in,
                         const std::optional<EntryKey> &original)
{
    EntryResult result;
    QList<FieldProblem> &problems = result.problems;
    const CashParams params = loadCashParams(db);
    const std::optional<QDate> paying = cshCheckAccount(db, user, in.paying, QStringLiteral("paying"), problems);
    const std::optional<QDate> receiving =
        cshCheckAccount(db, user, in.receiving, QStringLiteral("receiving"), problems);
    // Compared when both accounts passed their own checks. Two accounts in one currency count 1
    // distinct value, differing currencies count 2, and if neither has a currency the count is 0,
    // as NULLs are left out; anything but 1 is refused.
    if (paying && receiving) {
        if (in.paying == in.receiving)
            problems << FieldProblem{QStringLiteral("receiving"), QString::fromLatin1(texts::kSameAccount)};
        else if (db.value(QStringLiteral("select count(distinct C550_005) from CSH550 where C550_001 in (?,?)"),
                          {in.paying, in.receiving})
                     .toInt() != 1)
            problems << FieldProblem{QStringLiteral("receiving"), QString::fromLatin1(texts::kCurrencyDiffers)};
    }
    // Both accounts must be open on the date, so the later opening counts: with openings on 1 and
    // 10 March, a transfer on 5 March is refused. If one account failed its check, the other's
    // date is used.
    std::optional<QDate> latestOpening = paying;
    if (receiving && (!latestOpening || *receiving > *latestOpening))
        latestOpening = receiving;
    cshCheckDate(in.date, latestOpening, problems);
    const std::optional<ck::Money> amount = cshParseAmount(in.amount, problems, QStringLiteral("amount"));
    if (amount)
        cshCheckAmountSign(*amount, params, problems);
    if (!problems.isEmpty())
        return result;
    return ck::runWrite(db, [&] { return writeTransfer(db, user, in, original, params, *amount); });
}

namespace {

EntryResult writeTransfer(ck::Connection &db, const User &user, const TransferInput &in,
                          const std::optional<EntryKey> &original, const CashParams &params, const ck::Money &amount)
{
    EntryResult result;
    QList<FieldProblem> &problems = result.problems;
    ck::Transaction t(db);
    // Both accounts of the new transfer and of the one it changes, before
    // anything else and in one order; the legs are read again under the
    // locks.
    QList<qint64> accounts{in.paying, in.receiving};
    if (original) {
        accounts << original->account;
        if (const std::optional<EntryKey> other = otherTransferLeg(db, *original))
            accounts << other->account;
    }
    lockAccounts(db, accounts);
    TouchedAccounts touched;
    QMap<qint64, QVariant> keptBalances;
    int serial = 0;
    if (original) {
        const std::optional<StoredEntry> old = cshReadEntry(db, *original);
        // The partner is looked up again, now under the locks, and just for a row that is still a
        // transfer.
        const std::optional<EntryKey> other = old && old->billType == Transfer ? otherTransferLeg(db, *original)
                                                                                : std::nullopt;
        // The partner may have moved to another account between the first lookup and the locks.
        // That account would not be locked, so the change is refused instead of going on without
        // the lock.
        if (!other || !accounts.contains(other->account)) {
            problems << FieldProblem{QStringLiteral("amount"), QString::fromLatin1(texts::kChangedMeanwhile)};
            return result;
        }
        for (const EntryKey &leg : {*original, *other}) {
            if (!isUserAccount(db, user, leg.account)) {
                problems << FieldProblem{QStringLiteral("paying"), QString::fromLatin1(texts::kNotYourAccount)};
                return result;
            }
            // The balance has to be read before the row is deleted. If the second leg then fails
            // the access check, the first deletion is undone with the transaction.
            keptBalances[leg.account] = cshReadEntry(db, leg)->balance;
            cshDeleteEntryRow(db, leg);
            touched.add(leg);
        }
        if (original->date.date() == in.date)
            serial = original->serial;
    }
    if (serial == 0)
        serial = drawSerial(db, in.date);
    // Carries the two fields both legs share; the rest stays blank and is stored as NULL, empty
    // text or kind 0.
    EntryInput row;
    row.memo = in.memo;
    row.handler = in.handler;
    const QDateTime date = in.date.startOfDay();
    result.key = EntryKey{in.paying, date, serial};
    const EntryKey receivingKey{in.receiving, date, serial};
    // Balances are kept by account, not by leg: if payer and receiver are swapped, each account
    // still gets its own earlier figure. An account that was not part of the old transfer gets
    // NULL.
    cshInsertRow(db, result.key, Transfer, 1, amount, row, keptBalances.value(in.paying));
    cshInsertRow(db, receivingKey, Transfer, 0, amount, row, keptBalances.value(in.receiving));
    touched.add(result.key);
    touched.add(receivingKey);
    // Up to four accounts are rebuilt here, when a change replaces both the payer and the
    // receiver.
    if (!touched.rebuild(db, params, result))
        return result;
    t.commit();
    return result;
}

} // namespace

EntryResult deleteEntry(ck::Connection &db, const User &user, const EntryKey &key)
{
    return ck::runWrite(db, [&] { return removeEntry(db, user, key); });
}

namespace {

EntryResult removeEntry(ck::Connection &db, const User &user, const EntryKey &key)
{
    EntryResult result;
    result.key = key;
    ck::Transaction t(db);
    // Both legs' accounts first, in one order; the legs are read again under
    // the locks.
    QList<qint64> accounts{key.account};
    if (const std::optional<EntryKey> other = otherTransferLeg(db, key))
        accounts << other->account;
    lockAccounts(db, accounts);
    const std::optional<StoredEntry> entry = cshReadEntry(db, key);
    if (!entry) {
        result.problems << FieldProblem{QString(), QString::fromLatin1(texts::kChangedMeanwhile)};
        return result;
    }
    // Opening entries are written and removed along with their account, by saveAccount() and
    // deleteAccount().
    if (entry->billType == Opening) {
        result.problems << FieldProblem{QString(), QString::fromLatin1(texts::kOpeningEntry)};
        return result;
    }
    QList<EntryKey> legs{key};
    if (entry->billType == Transfer) {
        // A transfer row without a partner is deleted on its own, whereas writeTransfer() refuses
        // to change one.
        if (const std::optional<EntryKey> other = otherTransferLeg(db, key)) {
            // As in writeTransfer(), a partner on an account that was not locked ends the
            // deletion.
            if (!accounts.contains(other->account)) {
                result.problems << FieldProblem{QString(), QString::fromLatin1(texts::kChangedMeanwhile)};
                return result;
            }
            legs << *other;
        }
    }
    TouchedAccounts touched;
    for (const EntryKey &leg : legs) {
        if (!isUserAccount(db, user, leg.account)) {
            result.problems << FieldProblem{QStringLiteral("account"), QString::fromLatin1(texts::kNotYourAccount)};
            return result;
        }
        cshDeleteEntryRow(db, leg);
        touched.add(leg);
    }
    // A deletion can be refused for the balance too: removing an income of 100 that later payments
    // have used up lowers the following balances below zero. The rebuild starts at the position of
    // the deleted row.
    if (!touched.rebuild(db, loadCashParams(db), result))
        return result;
    t.commit();
    return result;
}

} // namespace

} // namespace csh
