// The cashier's rules on both engines: fund accounts with their opening
// entry and scope rows, the checks of cash entries and transfers, the two
// posting switches and the user's account scope.
#include "CshFixture.h"

#include "CshTexts.h"

#include "corekit/base/Connection.h"

#include <gtest/gtest.h>

namespace t = csh::texts;

class CshRules : public CshTest
{
protected:
    // Flattens problems to "field:textId" and keeps their order, so the expectations also fix the
    // order in which the checks report.
    QStringList ids(const QList<ck::FieldProblem> &problems)
    {
        QStringList out;
        for (const ck::FieldProblem &p : problems)
            out << p.field + QLatin1Char(':') + p.textId;
        return out;
    }
    // Builds the expected text in the same form as ids(); the two must change together.
    QString one(const char *field, const char *id) { return QLatin1String(field) + QLatin1Char(':') + QLatin1String(id); }
};

TEST_P(CshRules, AccountSaveWritesItsOpeningEntryAndEveryMissingScopeRow)
{
    const int clerk = ck::test::addUser(conn(), "clerk");
    csh::AccountInput in;
    // The blanks around the name must be trimmed before it is stored, and the apostrophe must
    // reach the database unharmed.
    in.name = "  Bank O'Neil ";
    in.currency = m_cny;
    in.employee = m_employee;
    in.openingDate = QDate(2025, 6, 1);
    in.openingBalance = "12.34";
    in.openingMemo = "Opening";
    // An id of 0 asks for a new account; a later save with the returned id changes that account.
    const csh::AccountResult r = csh::saveAccount(conn(), 0, in);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(value("select C550_002 from CSH550 where C550_001=?", {r.id}).toString(), "Bank O'Neil");
    // The opening entry has type 0 and serial 0, and its amount is 0.0. The 12.34 is held as its
    // balance, not as a movement, so sums over movements do not count it as income.
    EXPECT_EQ(conn().row("select C500_002,C500_004,C500_007,C500_013,C500_009 from CSH500 where C500_001=?", {r.id}),
              QVariantList({0, 0, 0.0, m_employee, "Opening"}));
    EXPECT_EQ(csh::GetAccBalance(conn(), r.id, QDate(2025, 6, 1)), cshMoney("12.34"));
    // Every user has a row for every account, none granted.
    EXPECT_EQ(value("select count(*) from SYS500C where S500C_003='ACC' and S500C_004=0").toInt(), 2 * 4);
    EXPECT_TRUE(csh::userAccounts(conn(), csh::User{clerk, false}).isEmpty());

    // Unchanged name (blanks aside) is not looked up; the rewrite moves the opening entry.
    in.openingDate = QDate(2025, 7, 1);
    in.openingBalance = "0";
    ASSERT_TRUE(csh::saveAccount(conn(), r.id, in).ok());
    // A second row here would mean that the save added another opening entry instead of moving the
    // first.
    EXPECT_EQ(value("select count(*) from CSH500 where C500_001=?", {r.id}).toInt(), 1);
    EXPECT_EQ(value("select C500_003 from CSH500 where C500_001=?", {r.id}).toDateTime().date(), QDate(2025, 7, 1));

    // deleteAccount gives back the text of a refusal, so an empty result means the account is
    // gone. Its entries and scope rows must go with it, as the three counts check.
    ASSERT_FALSE(csh::deleteAccount(conn(), r.id));
    EXPECT_EQ(value("select count(*) from CSH500 where C500_001=?", {r.id}).toInt(), 0);
    EXPECT_EQ(value("select count(*) from SYS500C where S500C_003='ACC' and S500C_002=?", {r.id}).toInt(), 0);
    EXPECT_EQ(value("select count(*) from CSH550 where C550_001=?", {r.id}).toInt(), 0);
}

TEST_P(CshRules, AccountChecksRefuseAndWriteNothing)
{
    // Each case spoils one field and leaves the others valid, so the problem reported can only
    // come from that field. The flags say whether currency and date are filled in. " A " clashes
    // with the fixture's account A only after trimming.
    struct Case
    {
        const char *name;
        bool currency;
        bool date;
        const char *balance;
        const char *field;
        const char *id;
    } cases[] = {
        {" ", true, true, "0", "C550_002", t::kAccountNameEmpty},
        {" A ", true, true, "0", "C550_002", t::kAccountNameTaken},
        {"New", false, true, "0", "C550_005", t::kCurrencyEmpty},
        {"New", true, false, "0", "C550_007", t::kOpeningDateEmpty},
        {"New", true, true, " ", "C550_008", t::kOpeningBalanceEmpty},
        {"New", true, true, "1,000", "C550_008", t::kAmountNotNumber},
        {"New", true, true, "1.005", "C550_008", t::kAmountDecimals},
    };
    const QVariant before = value("select count(*) from CSH550");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        csh::AccountInput in;
        in.name = QString::fromLatin1(c.name);
        // A null value stands for a currency left empty.
        in.currency = c.currency ? QVariant(m_cny) : QVariant();
        in.openingDate = c.date ? QDate(2025, 1, 1) : QDate();
        in.openingBalance = QString::fromLatin1(c.balance);
        const csh::AccountResult r = csh::saveAccount(conn(), 0, in);
        // The next line reads through r.problem, so the test has to stop here if there is none.
        ASSERT_TRUE(r.problem);
        EXPECT_EQ(*r.problem, (ck::FieldProblem{c.field, c.id}));
    }
    EXPECT_EQ(value("select count(*) from CSH550"), before);
}

TEST_P(CshRules, AnAccountWithEntriesIsFrozen)
{
    // One entry beyond the opening entry is enough to freeze the account.
    add(m_a, csh::Income, QDate(2025, 1, 2), "1");
    EXPECT_TRUE(csh::accountUsed(conn(), m_a));
    EXPECT_FALSE(csh::accountUsed(conn(), m_b));
    // An empty list has no account to ask about.
    EXPECT_FALSE(csh::accountUsed(conn(), QVariant()));
    csh::AccountInput in;
    in.name = "A";
    in.currency = m_cny;
    in.openingDate = QDate(2025, 1, 1);
    in.openingBalance = "5";
    // Even a save that keeps name and currency is refused, because it would rewrite the opening
    // entry on which later balances are built.
    EXPECT_EQ(csh::saveAccount(conn(), m_a, in).problem->textId, t::kAccountUsed);
    EXPECT_EQ(csh::deleteAccount(conn(), m_a), QString::fromLatin1(t::kAccountUsed));
    // The date lies before the income of 2 January, so this is the opening balance alone: still
    // 1000, not the refused 5.
    EXPECT_EQ(csh::GetAccBalance(conn(), m_a, QDate(2025, 1, 1)), cshMoney("1000"));
    EXPECT_EQ(value("select count(*) from SYS500C where S500C_002=?", {m_a}).toInt(), 1);
}

TEST_P(CshRules, EntryChecksNameEveryProblem)
{
    // Starts from a valid income of 10 each time, applies one change and returns the problems. A
    // call without problems really stores its entry, so entries pile up in A during the test; its
    // 1000 covers the one payment.
    const auto with = [&](auto change) {
        csh::EntryInput in = input(m_a, csh::Income, QDate(2025, 2, 1), "10");
        change(in);
        return ids(csh::saveEntry(conn(), super(), in).problems);
    };
    EXPECT_EQ(with([](csh::EntryInput &) {}), QStringList());
    // With no account there is no opening date to compare with, and the list holds the account
    // problem alone.
    EXPECT_EQ(with([](csh::EntryInput &in) { in.account = 0; }), QStringList({one("account", t::kNoAccount)}));
    // The account opens on 1 January 2025, so this is the last day that must be refused.
    EXPECT_EQ(with([](csh::EntryInput &in) { in.date = QDate(2024, 12, 31); }),
              QStringList({one("date", t::kBeforeOpening)}));
    EXPECT_EQ(with([](csh::EntryInput &in) { in.date = QDate(); }), QStringList({one("date", t::kDateEmpty)}));
    EXPECT_EQ(with([](csh::EntryInput &in) { in.amount = "10.001"; }),
              QStringList({one("amount", t::kAmountDecimals)}));
    // Trailing zeros do not count as decimals: 10.500 is 10.50, while 10.001 above has a real
    // third decimal.
    EXPECT_EQ(with([](csh::EntryInput &in) { in.amount = "10.500"; }), QStringList());
    EXPECT_EQ(with([](csh::EntryInput &in) { in.amount = "abc"; }), QStringList({one("amount", t::kAmountNotNumber)}));
    EXPECT_EQ(with([](csh::EntryInput &in) { in.amount = "0"; }), QStringList({one("amount", t::kAmountNotPositive)}));
    EXPECT_EQ(with([&](csh::EntryInput &in) { in.category = m_expenseCat; }),
              QStringList({one("category", t::kCategoryKind)}));
    // All the optional references are filled in and must pass together. Kind 1 makes the
    // counterparty id an employee's, and an expense category fits because the type is now a
    // payment.
    EXPECT_EQ(with([&](csh::EntryInput &in) {
                  in.billType = csh::Payment;
                  in.category = m_expenseCat;
                  in.counterparty = m_employee;
                  in.counterpartyKind = 1;
                  in.project = m_project;
                  in.department = m_dept;
              }),
              QStringList());
    // The checks do not stop at the first failure: four unknown ids give four problems, in the
    // order of the checks and not of the assignments here.
    EXPECT_EQ(with([&](csh::EntryInput &in) {
                  in.counterparty = m_employee + 50;
                  in.counterpartyKind = 1;
                  in.project = 999;
                  in.department = 999;
                  in.category = 999;
              }),
              QStringList({one("category", t::kNoCategory), one("counterparty", t::kNoCounterparty),
                           one("project", t::kNoProject), one("department", t::kNoDepartment)}));
    // Transfers have two legs and go through saveTransfer, so saveEntry refuses their type.
    EXPECT_EQ(with([](csh::EntryInput &in) { in.billType = csh::Transfer; }), QStringList({one("type", t::kBillType)}));

    const auto transferProblems = [&](qint64 paying, qint64 receiving) {
        return ids(csh::saveTransfer(conn(), super(), csh::TransferInput{paying, receiving, QDate(2025, 3, 2), "1", "", {}})
                       .problems);
    };
    EXPECT_EQ(transferProblems(m_a, m_a), QStringList({one("receiving", t::kSameAccount)}));
    EXPECT_EQ(transferProblems(m_a, m_u), QStringList({one("receiving", t::kCurrencyDiffers)}));
    // The later opening date of the two accounts bounds the date.
    EXPECT_EQ(ids(csh::saveTransfer(conn(), super(), csh::TransferInput{m_u, m_u, QDate(2025, 2, 1), "1", "", {}})
                      .problems),
              QStringList({one("receiving", t::kSameAccount), one("date", t::kBeforeOpening)}));
}

TEST_P(CshRules, PostingSwitchesAsATable)
{
    // The limits are exact. From 1000, a payment of 1000 leaves zero and is stored, while 1000.01
    // leaves -0.01 and is refused. With CSH0002 on, a negative income passes but zero is still
    // refused, with a text of its own. Only the exact "Y" switches on: "Yes" leaves CSH0002 off.
    struct Case
    {
        const char *negativeBalance;   // "CSH0001"
        const char *negativeAmount;    // "CSH0002"
        int billType;
        const char *amount;
        const char *refusal;           // nullptr: stored
    } cases[] = {
        {"N", "N", csh::Payment, "1000", nullptr},
        {"N", "N", csh::Payment, "1000.01", t::kNegativeBalance},
        {"Y", "N", csh::Payment, "1000.01", nullptr},
        {"N", "N", csh::Income, "-5", t::kAmountNotPositive},
        {"N", "Y", csh::Income, "-5", nullptr},
        {"N", "Y", csh::Income, "0", t::kAmountZero},
        {"N", "Y", csh::Income, "-1000.01", t::kNegativeBalance},
        {"y", "Yes", csh::Income, "-5", t::kAmountNotPositive},
    };
    for (const Case &c : cases) {
        // The first part is made a std::string so that + joins texts; two char pointers cannot be
        // added.
        SCOPED_TRACE(std::string(c.negativeBalance) + c.negativeAmount + c.amount);
        // Each case must start from the opening entry alone. This delete goes past the module's
        // own functions, so ReCalcAll follows to bring the stored balances of A in line.
        conn().exec("delete from CSH500 where C500_002<>0");
        ck::Transaction tx(conn());
        csh::ReCalcAll(conn(), m_a);
        tx.commit();
        setParam("CSH0001", c.negativeBalance);
        setParam("CSH0002", c.negativeAmount);
        const csh::EntryResult r = csh::saveEntry(conn(), super(), input(m_a, c.billType, QDate(2025, 2, 1), c.amount));
        if (!c.refusal) {
            EXPECT_TRUE(r.ok());
            continue;
        }
        // problems.first() below needs a list that is not empty, so a save that went through must
        // end the test here.
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.problems.first().textId, c.refusal);
        EXPECT_EQ(value("select count(*) from CSH500 where C500_002<>0").toInt(), 0);
        // The texts are compared, not the pointers, since equal literals need not share an
        // address. Only a balance refusal is expected to name an account and a date.
        if (QLatin1String(c.refusal) == QLatin1String(t::kNegativeBalance)) {
            EXPECT_EQ(r.negativeAccount, "A");
            EXPECT_EQ(r.negativeDate, QDate(2025, 2, 1));
        }
    }
}

TEST_P(CshRules, NegativeBalanceRuleGuardsEditsAndDeletes)
{
    const csh::EntryKey income = add(m_a, csh::Income, QDate(2025, 2, 1), "500");
    // 1000 + 500 - 1400 = 100. Without the income the payment would end at -400, so the rule has
    // to look at later entries and not just at the one being changed.
    const csh::EntryKey payment = add(m_a, csh::Payment, QDate(2025, 2, 10), "1400");
    EXPECT_EQ(balanceOf(payment), cshMoney("100"));
    // Deleting the income, or moving it after the payment, would take the payment's balance below zero.
    csh::EntryResult r = csh::deleteEntry(conn(), super(), income);
    ASSERT_FALSE(r.ok());
    // The date reported is that of the payment whose balance would fail, not that of the deleted
    // income.
    EXPECT_EQ(r.negativeDate, QDate(2025, 2, 10));
    // The key as last argument makes this an edit. On 11 February the income would come a day
    // after the payment, which would again end at -400.
    r = csh::saveEntry(conn(), super(), input(m_a, csh::Income, QDate(2025, 2, 11), "500"), income);
    ASSERT_FALSE(r.ok());
    // The refused edit must leave both balances and the old date as they were.
    EXPECT_EQ(balanceOf(payment), cshMoney("100"));
    EXPECT_EQ(balanceOf(income), cshMoney("1500"));
    // A transfer out of A is refused the same way, and leaves B untouched.
    r = csh::saveTransfer(conn(), super(), csh::TransferInput{m_a, m_b, QDate(2025, 2, 5), "200", "", {}});
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(csh::GetAccBalance(conn(), m_b, QDate(2025, 12, 31)), cshMoney("500"));
}

TEST_P(CshRules, TransfersMoveAndDeleteBothLegs)
{
    const csh::EntryKey leg = transfer(m_a, m_b, QDate(2025, 2, 3), "250.5");
    const csh::EntryKey later = add(m_b, csh::Payment, QDate(2025, 2, 4), "700");
    // The key returned for a transfer belongs to the paying leg in A, so the other leg is the one
    // in B.
    const csh::EntryKey other = *csh::otherTransferLeg(conn(), leg);
    EXPECT_EQ(other.account, m_b);
    // Both legs carry the same serial, so B's leg is found with A's. Its C500_008 is 0, the mark
    // of money coming in.
    EXPECT_EQ(value("select C500_008 from CSH500 where C500_001=? and C500_004=?", {m_b, leg.serial}).toInt(), 0);
    // 500 + 250.5 - 700 = 50.5.
    EXPECT_EQ(balanceOf(later), cshMoney("50.5"));

    // An edit through the receiving leg keeps the pair; the amount follows.
    csh::EntryResult r = csh::saveTransfer(
        conn(), super(), csh::TransferInput{m_a, m_b, QDate(2025, 2, 3), "300", "changed", {}}, other);
    ASSERT_TRUE(r.ok());
    // 500 + 300 - 700 = 100, and A falls to 1000 - 300 = 700. Had the edit added a new pair beside
    // the old one, both balances would be off by another 250.5.
    EXPECT_EQ(balanceOf(later), cshMoney("100"));
    EXPECT_EQ(csh::GetAccBalance(conn(), m_a, QDate(2025, 2, 28)), cshMoney("700"));
    // The memo must reach both legs, whichever of them the edit came through.
    EXPECT_EQ(value("select count(*) from CSH500 where C500_002=3 and C500_009='changed'").toInt(), 2);

    // Deleting from the receiving side would leave B's payment uncovered.
    r = csh::deleteEntry(conn(), super(), other);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.negativeAccount, "B");
    setParam("CSH0001", "Y");
    // The key from before the edit still fits, because the date did not change and the serial
    // stayed with it.
    ASSERT_TRUE(csh::deleteEntry(conn(), super(), leg).ok());
    EXPECT_EQ(value("select count(*) from CSH500 where C500_002=3").toInt(), 0);
    EXPECT_EQ(balanceOf(later), cshMoney("-200"));
    EXPECT_EQ(csh::GetAccBalance(conn(), m_a, QDate(2025, 2, 28)), cshMoney("1000"));
    EXPECT_TRUE(csh::CheckBalances(conn()).isEmpty());
    // The opening entry is never deleted here.
    EXPECT_EQ(csh::deleteEntry(conn(), super(), csh::EntryKey{m_a, QDate(2025, 1, 1).startOfDay(), 0})
                  .problems.first()
                  .textId,
              t::kOpeningEntry);
}

TEST_P(CshRules, AUserWorksOnlyInGrantedAccounts)
{
    const int clerk = ck::test::addUser(conn(), "clerk");
    // The clerk gets an ungranted row for each account first, and the update then grants B alone.
    // A scope row by itself must not open an account; only the 1 in S500C_004 does.
    conn().exec("insert into SYS500C (S500C_001,S500C_002,S500C_003,S500C_004) select ?,C550_001,'ACC',0 from CSH550",
                {clerk});
    conn().exec("update SYS500C set S500C_004=1 where S500C_001=? and S500C_002=?", {clerk, m_b});
    const csh::User user{clerk, false};
    const QList<csh::Account> accounts = csh::userAccounts(conn(), user);
    ASSERT_EQ(accounts.size(), 1);
    EXPECT_EQ(accounts.first().name, "B");
    EXPECT_EQ(accounts.first().currencyName, "Yuan");
    // The super user sees all three accounts without regard to grants.
    EXPECT_EQ(csh::userAccounts(conn(), super()).size(), 3);

    csh::EntryInput in = input(m_a, csh::Income, QDate(2025, 2, 1), "1");
    EXPECT_EQ(ids(csh::saveEntry(conn(), user, in).problems), QStringList({one("account", t::kNotYourAccount)}));
    in.account = m_b;
    const csh::EntryResult mine = csh::saveEntry(conn(), user, in);
    ASSERT_TRUE(mine.ok());
    // Both ends of a transfer are checked: the clerk may pay from B but may not send money into A.
    EXPECT_EQ(ids(csh::saveTransfer(conn(), user, csh::TransferInput{m_b, m_a, QDate(2025, 2, 2), "1", "", {}}).problems),
              QStringList({one("receiving", t::kNotYourAccount)}));
    // A transfer between A and B, entered by the super user, cannot be deleted by the clerk through B.
    const csh::EntryKey leg = transfer(m_a, m_b, QDate(2025, 2, 3), "1");
    const csh::EntryKey bLeg = *csh::otherTransferLeg(conn(), leg);
    // The key names B, which is granted, but the delete would take A's leg along. The right to one
    // leg must not be enough.
    EXPECT_FALSE(csh::deleteEntry(conn(), user, bLeg).ok());
    EXPECT_EQ(value("select count(*) from CSH500 where C500_002=3").toInt(), 2);
    EXPECT_TRUE(csh::deleteEntry(conn(), user, mine.key).ok());
}

TEST_P(CshRules, TheFundAccountListShowsTheGrantedAccountsAndKeepsANewOneWithItsCreator)
{
    const int clerk = ck::test::addUser(conn(), "clerk");
    const int other = ck::test::addUser(conn(), "other");
    // Joins the two users with all accounts, giving an ungranted row for each pair.
    conn().exec("insert into SYS500C (S500C_001,S500C_002,S500C_003,S500C_004) select S500A_001,C550_001,'ACC',0 "
                "from CSH550, SYS500A where S500A_001 in (?,?)",
                {clerk, other});
    conn().exec("update SYS500C set S500C_004=1 where S500C_001=? and S500C_002=?", {clerk, m_b});
    const csh::User user{clerk, false};
    // Runs the query behind the account list as the given user and collects column 1, the account
    // name. The order of the rows is part of what the tests expect.
    const auto names = [this](const csh::User &who) {
        QStringList out;
        const ck::SqlFragment q = csh::accountListQuery(who, "Cash", "Bank");
        auto cur = conn().select(q.sql, q.params);
        while (cur->next())
            out << cur->value(1).toString();
        return out;
    };
    EXPECT_EQ(names(user), QStringList{"B"});
    EXPECT_EQ(names(super()).size(), 3);
    EXPECT_TRUE(csh::isUserAccount(conn(), user, m_b));
    EXPECT_FALSE(csh::isUserAccount(conn(), user, m_a));

    csh::AccountInput in;
    in.name = "New";
    in.currency = m_cny;
    in.openingDate = QDate(2025, 1, 1);
    in.openingBalance = "0";
    // Passing the user is what grants him the new account; a save without one, as in the first
    // test of this suite, grants nobody.
    const csh::AccountResult made = csh::saveAccount(conn(), 0, in, user);
    ASSERT_TRUE(made.ok());
    EXPECT_EQ(names(user), QStringList({"B", "New"}));
    // The second user stays without accounts, so the grant goes to the creator alone.
    EXPECT_EQ(names(csh::User{other, false}), QStringList());
    // A change by the clerk grants nothing more.
    conn().exec("update SYS500C set S500C_004=0 where S500C_001=? and S500C_002=?", {clerk, made.id});
    // The grant was withdrawn by hand just before. If a change granted like a creation does, "New"
    // would be back in the clerk's list.
    ASSERT_TRUE(csh::saveAccount(conn(), made.id, in, user).ok());
    EXPECT_EQ(names(user), QStringList{"B"});
}

VE_INSTANTIATE_DB_TEST(CshRules);
