/*
 * Builds the small account set that the cashier tests start from and wraps the save functions in
 * short helpers. SetUp creates the tables, then the user and the currencies, then the accounts
 * that need those currencies, and keeps the new ids in members for the tests. Accounts, entries
 * and transfers go through the csh save functions, so the rules apply to them; the other master
 * data is inserted directly. A refused save is reported as a test failure with the id of its
 * message, and the test runs on.
 */
#include "CshFixture.h"

#include "corekit/base/Connection.h"
#include "corekit/data/Commfun.h"

// Derived fixtures call this first and then test IsSkipped() themselves, because the return below
// leaves this function alone.
void CshTest::SetUp()
{
    DbTest::SetUp();
    if (IsSkipped())
        return;
    ck::test::createStandardAccountSet(conn(), {"CSH140", "CSH150", "CSH160", "CSH500", "CSH550", "GLD100",
                                                "HRM100", "HRM150", "ORD150", "SYS000", "SYS500A", "SYS500C"});
    ck::Connection &db = conn();
    // super() acts as user 1, so that row has to exist; it is added just when the set has none.
    if (!db.exists("select 1 from SYS500A where S500A_001=1"))
        ck::test::addUser(db, "admin", true);
    // CNY carries 1 in G100_004 and USD 0; the fund account form offers CNY as the base currency
    // for a new account. The last argument names the key column whose new value is returned.
    m_cny = db.insert("insert into GLD100 (G100_002,G100_003,G100_004,G100_005) values ('CNY','Yuan',1,1)", {},
                      "G100_001");
    m_usd = db.insert("insert into GLD100 (G100_002,G100_003,G100_004,G100_005) values ('USD','Dollar',0,7)", {},
                      "G100_001");
    m_a = addAccount("A", m_cny, QDate(2025, 1, 1), "1000");
    m_b = addAccount("B", m_cny, QDate(2025, 1, 1), "500");
    m_u = addAccount("U", m_usd, QDate(2025, 3, 1), "0");
    // C140_003 is 0 for an income category and 1 for an expense category.
    m_incomeCat = db.insert("insert into CSH140 (C140_002,C140_003,C140_004) values ('Sales',0,0)", {}, "C140_001");
    m_expenseCat = db.insert("insert into CSH140 (C140_002,C140_003,C140_004) values ('Rent',1,0)", {}, "C140_001");
    m_partner = db.insert("insert into ORD150 (O150_002,O150_003) values ('P1','Partner')", {}, "O150_001");
    m_employee = db.insert("insert into HRM150 (H150_002,H150_003) values ('E1','Clerk')", {}, "H150_001");
    m_project = db.insert("insert into CSH150 (C150_002,C150_003) values ('Build',0)", {}, "C150_001");
    m_dept = db.insert("insert into HRM100 (H100_002) values ('Office')", {}, "H100_001");
}

qint64 CshTest::addAccount(const QString &name, qint64 currency, const QDate &opening, const char *balance)
{
    csh::AccountInput in;
    in.name = name;
    in.currency = currency;
    in.openingDate = opening;
    in.openingBalance = QString::fromLatin1(balance);
    in.openingMemo = "Opening";
    // Id 0 asks for a new account. EXPECT is used because an ASSERT cannot return from a function
    // that has a result.
    const csh::AccountResult r = csh::saveAccount(conn(), 0, in);
    EXPECT_TRUE(r.ok()) << (r.problem ? r.problem->textId.toStdString() : std::string());
    return r.id;
}

// Fills in the required values and saves nothing, so a test can still set a category or a project
// before saving.
csh::EntryInput CshTest::input(qint64 account, int billType, const QDate &date, const char *amount) const
{
    csh::EntryInput in;
    in.account = account;
    in.billType = billType;
    in.date = date;
    in.amount = QString::fromLatin1(amount);
    return in;
}

csh::EntryKey CshTest::add(qint64 account, int billType, const QDate &date, const char *amount)
{
    const csh::EntryResult r = csh::saveEntry(conn(), super(), input(account, billType, date, amount));
    // The list of problems is read just when the save was refused; first() needs a non-empty list.
    EXPECT_TRUE(r.ok()) << (r.ok() ? std::string() : r.problems.first().textId.toStdString());
    return r.key;
}

csh::EntryKey CshTest::transfer(qint64 paying, qint64 receiving, const QDate &date, const char *amount)
{
    const csh::EntryResult r = csh::saveTransfer(
        conn(), super(), csh::TransferInput{paying, receiving, date, QString::fromLatin1(amount), "move", {}});
    EXPECT_TRUE(r.ok()) << (r.ok() ? std::string() : r.problems.first().textId.toStdString());
    return r.key;
}

void CshTest::setParam(const char *key, const char *value)
{
    Commfun::SetSysParams(conn(), QString::fromLatin1(key), QString::fromLatin1(value));
}

// Reads the stored balance by the entry's full key, account, date and serial, without recomputing
// it.
ck::Money CshTest::balanceOf(const csh::EntryKey &key)
{
    return ck::Money::fromValue(value("select C500_014 from CSH500 where C500_001=? and C500_003=? and C500_004=?",
                                      {key.account, key.date, key.serial}));
}

QVariant CshTest::value(const QString &sql, const QVariantList &params)
{
    return conn().value(sql, params);
}
