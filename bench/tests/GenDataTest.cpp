// The generator on both engines at a tiny scale: the rows hang together the
// way the lists and the controller read them (an inner join dropping a task
// would make every figure wrong), the alert definitions cover the open tasks
// once each, ids drawn after the fill follow the generated ones, and a
// second fill is refused.
#include "bench/GenData.h"
#include "bench/ScratchServer.h"

#include "controller/AlertGenerator.h"
#include "corekit/accountset/AccountSetCreator.h"
#include "corekit/base/Connection.h"
#include "corekit/testsupport/TestDb.h"

#include <QtCore/QCoreApplication>

#include <gtest/gtest.h>

#include <unistd.h>

using ck::DbKind;

namespace {

// Runs the data generator against a fresh account set and reads the result back through SQL, once
// per engine. SetUp creates the set and fills in a tiny bench::Scale but generates nothing; a test
// may change m_scale, then calls bench::fillAccountSet and connects m_db itself. The expected
// figures in the tests follow from the numbers set in SetUp, so changing one there means changing
// them together. TearDown closes the connection and deletes the set.
class GenDataTest : public ::testing::TestWithParam<DbKind>
{
protected:
    void SetUp() override
    {
        // GTEST_SKIP returns from SetUp, so no account set is created. TearDown still runs after a
        // skip, which is why it tests m_entry.number first.
        if (GetParam() == DbKind::Server && !ck::test::postgresAvailable())
            GTEST_SKIP() << "VEERP_TEST_PG is not set";
        // Parsed for the embedded engine too, where server availability was not asked, so this has
        // to cope with whatever postgresSettings() gives without a server.
        const bench::PgServer pg = bench::parsePgSettings(ck::test::postgresSettings());
        // The process id keeps two test runs on one server from using the same database. Within a
        // process both tests build the same name, so the first must have removed its set before
        // the second creates one. The embedded engine gets a null name.
        const QString database = GetParam() == DbKind::Server
                                     ? QStringLiteral("veerp_gentest_%1").arg(QCoreApplication::applicationPid())
                                     : QString();
        m_entry = bench::createAccountSet(m_home.path(), QStringLiteral("Generated"), GetParam(),
                                          pg.hostPort(), pg.user, pg.password, database);
        m_scale.name = QStringLiteral("tiny");
        m_scale.years = 1;
        m_scale.recentDays = 40;
        // Not the final size of TAS510: the generated calls bring 10 more tasks, marked T510_008=1
        // instead of 3, so the tests expect 600 + 10 = 610 rows.
        m_scale.tasks = 600;
        m_scale.categories = 60;
        m_scale.customers = 20;
        m_scale.employees = 5;
        m_scale.products = 10;
        m_scale.workOrders = 900;
        m_scale.reports = 700;
        m_scale.users = 3;
        m_scale.definitions = 4;
        m_scale.stockItems = 30;
        m_scale.ledgerRows = 2'000;
        m_scale.specialRules = 200;
        // Multiplied by callYears below: 500 x 1 gives the 500 rows expected in SER500.
        m_scale.callsPerYear = 500;
        m_scale.callYears = 1;
        m_scale.serviceCategories = 65;
        m_scale.orderLines = 400;
        m_scale.quotationLines = 200;
    }
    // The test's own connection is closed before the set is deleted through a separate catalogue
    // connection, so the deletion does not meet a session this fixture still holds.
    void TearDown() override
    {
        m_db.close();
        if (m_entry.number) {
            ck::Connection catalogue;
            ck::openCatalogue(catalogue, m_home.path());
            ck::DeleteAccountSet(catalogue, m_home.path(), m_entry.number, true);
        }
    }
    // Takes the single value of a one-column query. A null, such as sum() over no rows, comes back
    // as 0, so a case expecting 0 cannot tell the two apart.
    qint64 count(const char *sql) { return m_db.value(QString::fromLatin1(sql)).toLongLong(); }

    // Declared before m_db, hence destroyed after it: the directory outlives the connection even
    // if TearDown did not get to close it.
    ck::test::TempHome m_home;
    ck::AccountSetEntry m_entry;
    bench::Scale m_scale;
    ck::Connection m_db;
};

TEST_P(GenDataTest, RowsHangTogether)
{
    // The fixed end date makes the date ranges below constant: one year ending on 2024-06-30 is
    // the half-open range from 2023-07-01 to 2024-07-01, which takes in the whole last day. The
    // sales cases look at calendar year 2023 instead.
    bench::fillAccountSet(m_entry, m_home.path(), m_scale, QDate(2024, 6, 30));
    ck::connectAccountSet(m_db, m_entry, m_home.path());

    struct Case
    {
        const char *what;
        const char *sql;
        qint64 expected;
    };
    // Building this array already runs queries, as some expected values are counts themselves, so
    // m_db must be connected by now. Cases expecting 0 count rule breakers and would also pass on
    // empty tables; the plain row counts, such as 2000 for INV500, guard against that. Paired
    // cases add up: 239 complaints and 261 other calls make 500.
    const Case cases[] = {
        {"tasks", "select count(*) from TAS510 where T510_008=3", 600},
        {"work orders", "select count(*) from TAS520", 900},
        {"reports", "select count(*) from TAS530", 700},
        {"categories", "select count(*) from TAS100", 60},
        // What the task list's inner joins keep: every task.
        {"tasks the list joins",
         "select count(*) from TAS510 B inner join TAS100 C on B.T510_004=C.T100_001 "
         "inner join TAS120 D on B.T510_003=D.T120_001 inner join HRM150 I on B.T510_024=I.H150_001 "
         "inner join ORD150 G on B.T510_016=G.O150_001 where C.T100_005=1",
         610},
        {"tasks in the range", "select count(*) from TAS510 where T510_006>='2023-07-01 00:00:00' and T510_006<'2024-07-01 00:00:00'", 610},
        {"work-order counts", "select sum(T510_015) from TAS510", 900},
        {"work orders of a task", "select count(*) from TAS520 W inner join TAS510 B on W.T520_002=B.T510_001", 900},
        {"reports of a work order", "select count(*) from TAS530 R inner join TAS520 W on R.T530_002=W.T520_001", 700},
        {"reasons that exist", "select count(*) from TAS530 where T530_015 is not null and not exists "
                               "(select 1 from TAS110 where '[' || cast(T110_001 as varchar(12)) || ']'=T530_015)", 0},
        // Four levels: a leaf's great-grandparent is a top category.
        {"leaves four levels down",
         "select count(*) from TAS100 L inner join TAS100 P3 on L.T100_003=P3.T100_001 "
         "inner join TAS100 P2 on P3.T100_003=P2.T100_001 inner join TAS100 P1 on P2.T100_003=P1.T100_001 "
         "where L.T100_005=1 and P1.T100_003=0",
         count("select count(*) from TAS100 where T100_005=1")},
        {"sessions", "select count(*) from SYS500E", 3},
        {"stock ledger rows", "select count(*) from INV500", 2000},
        // On-hand stock is the ledger's sum at every place.
        {"on hand apart from the ledger",
         "select count(*) from (select W,L,I,sum(OH) as A,sum(LS) as B from (select I501_001 as W,I501_002 as L,"
         "I501_003 as I,I501_005 as OH,0 as LS from INV501 union all select I500_007,I500_008,I500_009,0,I500_012"
         " from INV500) X group by W,L,I) Y where abs(A-B)>0.00005",
         0},
        {"ledger items that exist", "select count(*) from INV500 where not exists"
                                    " (select 1 from INV150 where I150_001=I500_009)", 0},
        {"special price rules", "select count(*) from ORD140A", 200},
        {"rules without a break", "select count(*) from ORD140A where not exists "
                                  "(select 1 from ORD140C where O140C_001=O140A_001)", 0},
        {"breaks of no member", "select count(*) from ORD140C C inner join ORD140A A on A.O140A_001=C.O140C_001 "
                                "where A.O140A_019=0 and A.O140A_020>=0 and not exists (select 1 from ORD140B "
                                "where O140B_001=C.O140C_001 and O140B_003=C.O140C_002)", 0},
        // Calls, in the year, each with what the call list joins.
        {"calls", "select count(*) from SER500 where S500_007>='2023-07-01 00:00:00' and S500_007<'2024-07-01 00:00:00'", 500},
        {"calls the list joins",
         "select count(*) from SER500 A inner join SER100 C on A.S500_004=C.S100_001 "
         "inner join SER110 S on A.S500_003=S.S110_001 inner join HRM150 E on A.S500_010=E.H150_001 "
         "inner join ORD150 G on A.S500_017=G.O150_001 where C.S100_004=1",
         500},
        {"calls that are complaints", "select count(*) from SER500 A inner join SER100 C on A.S500_004=C.S100_001 "
                                      "where C.S100_005=1", 239},
        {"calls that are not", "select count(*) from SER500 A inner join SER100 C on A.S500_004=C.S100_001 "
                               "where C.S100_005=0", 261},
        {"calls finished before they came", "select count(*) from SER500 where S500_026<S500_007", 0},
        {"finished calls in the finished state",
         "select count(*) from SER500 A inner join SER110 S on A.S500_003=S.S110_001 where S.S110_002='12'",
         count("select count(*) from SER500 where S500_026 is not null")},
        {"reports of calls", "select count(*) from SER530 R inner join SER500 A on R.S530_002=A.S500_001", 50},
        {"solution lines", "select count(*) from SER521 L inner join SER520 S on L.S521_001=S.S520_001",
         2 * count("select count(*) from SER520")},
        // Tasks raised from calls show under their call with every join the call tracking makes.
        {"tasks of calls",
         "select count(*) from TAS510 B inner join SER500 A on B.T510_009=A.S500_001 "
         "inner join INV150 E on B.T510_017=E.I150_001 inner join INV120 F on E.I150_005=F.I120_001 "
         "inner join ORD150 H on E.I150_010=H.O150_001 where B.T510_008=1",
         10},
        // Sales of the year before: every line is counted under each of the
        // analyses' dimensions (one own address of the customer, a class, a
        // department) and lists with a unit.
        {"order lines", "select count(*) from ORD510B L inner join ORD510A H on L.O510B_001=H.O510A_001 "
                        "where H.O510A_003>='2023-01-01 00:00:00' and H.O510A_003<'2024-01-01 00:00:00'", 400},
        {"quotations", "select count(*) from ORD500A", 50},
        {"order lines by region",
         "select count(*) from ORD510B L inner join ORD510A H on L.O510B_001=H.O510A_001 "
         "inner join ORD152 A on A.O152_001=H.O510A_017 and A.O152_002=H.O510A_018 "
         "inner join ORD120 R on A.O152_003=R.O120_001 where R.O120_003<>0", 400},
        {"order lines by customer class",
         "select count(*) from ORD510B L inner join ORD510A H on L.O510B_001=H.O510A_001 "
         "inner join ORD150 P on H.O510A_017=P.O150_001 inner join ORD110 K on P.O150_010=K.O110_001", 400},
        {"quotations by department",
         "select count(*) from ORD500A H inner join HRM150 E on H.O500A_005=E.H150_001 "
         "inner join HRM100 D on E.H150_005=D.H100_001", 50},
        {"quotation lines with item and unit",
         "select count(*) from ORD500B L inner join INV150 I on L.O500B_003=I.I150_001 "
         "inner join INV140 U on L.O500B_004=U.I140_001", 200},
        {"orders whose receivable is not their lines'",
         "select count(*) from ORD510A H where abs(H.O510A_016-(select sum(O510B_013) from ORD510B "
         "where O510B_001=H.O510A_001))>0.00005", 0},
    };
    for (const Case &c : cases) {
        // Names the case in a failure message, since the loop shares one EXPECT_EQ. That check is
        // non-fatal, so the remaining cases still run after a mismatch.
        SCOPED_TRACE(c.what);
        EXPECT_EQ(count(c.sql), c.expected);
    }

    // The definitions split the open tasks between them: each alerts once.
    const qint64 open = count("select count(*) from TAS510 where T510_003 in (1,2)");
    // With no open task, the alert comparison below would hold for a generator that inserts
    // nothing; with all 610 open, definitions ignoring the task state would pass too. Both bounds
    // must hold for it to prove anything.
    ASSERT_GT(open, 0);
    ASSERT_LT(open, 610);
    const QDateTime now = QDateTime::currentDateTime();
    const ck::GenerateResult generated = ck::GenerateAlerts(m_db, now, now);
    // A definition that fails is still counted in generated.definitions, because the counter goes
    // up before it is tried. The count of 4 therefore needs this check beside it.
    EXPECT_TRUE(generated.failures.isEmpty());
    EXPECT_EQ(generated.definitions, 4);
    // The inserted figure is new texts times recipients, summed over the definitions: 100 texts
    // with two recipients would give 200. It equals the open tasks when each task yields its own
    // text for one recipient. Equal texts collapse into one, within a definition or across them,
    // and would leave the figure short.
    EXPECT_EQ(generated.inserted, open);

    // Ids drawn after the fill follow the generated rows.
    const qint64 top = count("select max(T100_001) from TAS100");
    // The highest id is read before this insert, and the row goes in after the category counts
    // were checked. On PostgreSQL, rows written with explicit ids do not advance a sequence, so a
    // fill that supplies its own ids must move the sequence past them or this insert would collide
    // or fall below the maximum.
    EXPECT_GT(m_db.insert(QStringLiteral("insert into TAS100 (T100_002,T100_003) values ('Added',0)"), {},
                          QStringLiteral("T100_001")),
              top);
}

TEST_P(GenDataTest, SecondFillIsRefusedAndChangesNothing)
{
    // Neither count at the end reads work orders or reports, so the expected 610 tasks and 20
    // customers stand without them.
    m_scale.workOrders = m_scale.reports = 0;
    bench::fillAccountSet(m_entry, m_home.path(), m_scale);
    EXPECT_TRUE(bench::isFilled(m_entry, m_home.path()));
    // EXPECT_THROW also accepts classes derived from std::runtime_error, but another exception
    // type fails the test.
    EXPECT_THROW(bench::fillAccountSet(m_entry, m_home.path(), m_scale), std::runtime_error);
    // Connected after the refused attempt, so the counts show what both calls left behind. Rows
    // added before the refusal would push them above 610 and 20.
    ck::connectAccountSet(m_db, m_entry, m_home.path());
    EXPECT_EQ(count("select count(*) from TAS510"), 610);
    EXPECT_EQ(count("select count(*) from ORD150"), 20);
}

// Gives four tests, two for each engine; the server ones are skipped when no PostgreSQL is
// available.
INSTANTIATE_TEST_SUITE_P(Engines, GenDataTest, ::testing::Values(DbKind::Embedded, DbKind::Server),
                         ck::test::engineParamName);

} // namespace
