/*
 * Fills a fresh account set with the masters that service rows point to, then gives tests helpers
 * that insert calls, reports, investigations and solutions by plain SQL. Because the helpers
 * bypass the service rules, a test can build combinations the rules would refuse, and nothing is
 * recalculated on the call until the test asks for it. SetUp has to run first: it stores the
 * generated ids in the members, and the helpers bind m_customer and m_employee from there.
 */
#include "SerFixture.h"

#include "corekit/testsupport/TestDb.h"

void SerTest::SetUp()
{
    DbTest::SetUp();
    // A skip raised in the base SetUp only ends that function, so it has to be checked here before
    // the connection is used.
    if (IsSkipped())
        return;
    ck::test::createStandardAccountSet(conn(), {"SYS000", "SYS900", "SYS920", "SER100", "SER110", "SER500", "SER510", "SER520",
                                            "SER521", "SER522", "SER523", "SER524", "SER530", "ORD150", "ORD151",
                                            "ORD153", "INV120", "INV150", "HRM150", "TAS100", "TAS120", "TAS500", "TAS510"});
    m_customer = conn().insert("insert into ORD150 (O150_002,O150_003,O150_005) values ('C01','Acme','555-1')", {},
                               "O150_001");
    m_employee = conn().insert("insert into HRM150 (H150_002,H150_003) values ('E01','Li Lei')", {}, "H150_001");
    m_product = conn().insert("insert into INV150 (I150_002,I150_003) values ('PR1','Printer')", {}, "I150_001");
    conn().exec("insert into ORD153 (O153_001,O153_002,O153_003) values (?,?,'SN-1')", {m_customer, m_product});
    m_top = addCategory("Hardware", 0);
    m_middle = addCategory("Printers", m_top);
    m_leaf = addCategory("Laser", m_middle);
    m_other = addCategory("Software", 0);
    // addCategory writes each row as a leaf (S100_004=1), so the two categories that received
    // children are set to 0 by hand. m_leaf and m_other stay leaves.
    conn().exec("update SER100 set S100_004=0 where S100_001 in (?,?)", {m_top, m_middle});
}

qint64 SerTest::addCategory(const QString &name, qint64 parent)
{
    return conn().insert("insert into SER100 (S100_002,S100_003,S100_004,S100_005,S100_006) values (?,?,1,0,50)",
                         {name, parent}, "S100_001");
}

void SerTest::addCall(const QString &no, int state, qint64 category, const QDate &date)
{
    // S500_025 and S500_026 are left out, so a new call carries no start or finish date from here.
    conn().exec("insert into SER500 (S500_001,S500_002,S500_003,S500_004,S500_005,S500_006,S500_007,S500_008,"
                "S500_009,S500_010,S500_015,S500_017,S500_020) values (?,?,?,?,50,0,?,600,1,?,0,?,0)",
                {no, QString("Call " + no), state, category, date.startOfDay(), m_employee, m_customer});
}

void SerTest::addReport(const QString &no, const QString &call, const QDate &date, qint64 state)
{
    conn().exec("insert into SER530 (S530_001,S530_002,S530_003,S530_004,S530_006) values (?,?,'Wang',?,?)",
                {no, call, date.startOfDay(), state});
}

void SerTest::addInvestigation(const QString &no, const QString &call, const QDate &date, const QString &findings)
{
    conn().exec("insert into SER510 (S510_001,S510_002,S510_003,S510_004,S510_009) values (?,?,?,?,?)",
                {no, call, date.startOfDay(), m_employee, findings.isEmpty() ? QVariant() : QVariant(findings)});
}

void SerTest::addSolution(const QString &no, const QString &call, int state, const QDate &submitted)
{
    // S520_012 is fixed at 1 March, earlier than the dates the tests use, so a start date wrongly
    // taken from it would show up.
    conn().exec("insert into SER520 (S520_001,S520_002,S520_003,S520_004,S520_011,S520_012) values (?,?,?,?,'Fix',?)",
                {no, call, state, submitted.isValid() ? QVariant(submitted.startOfDay()) : QVariant(),
                 QDate(2026, 3, 1).startOfDay()});
}

QVariant SerTest::value(const QString &sql, const QVariantList &params)
{
    return conn().value(sql, params);
}

void SerTest::setManualNumbering(const QString &program, bool manual)
{
    // The column is the inverse of the argument: manual numbering stores 0, automatic stores 1.
    conn().exec("update SYS900 set S900_008=? where S900_001=?", {manual ? 0 : 1, program});
}
