/*
 * Seeds a fresh account set for each personnel test and gives the tests short ways to add
 * employees, make the schedule table and read single values. The set-up of the base class runs
 * first because the inserts go through its connection. The ids they return stay in members, which
 * later inserts use as parents or defaults.
 */
#include "HrmFixture.h"

void HrmTest::SetUp()
{
    AccountSetTest::SetUp();
    // A skip raised in the base class ends that function alone, so without this check the inserts
    // would still run.
    if (IsSkipped())
        return;
    ck::Connection &c = conn();
    auto department = [&c](const char *name, qint64 parent, int listed) {
        return c.insert("insert into HRM100 (H100_002,H100_003,H100_004) values (?,?,?)",
                        {QString::fromUtf8(name), parent, listed}, "H100_001");
    };
    m_head = department("Head office", 0, 1);
    m_sales = department("Sales", m_head, 1);
    m_works = department("Works", 0, 1);
    m_archive = department("Archive", 0, 0);
    m_clerk = c.insert("insert into HRM120 (H120_002,H120_003) values ('CLK','Clerk')", {}, "H120_001");
    m_manager = c.insert("insert into HRM120 (H120_002,H120_003) values ('MGR','Manager')", {}, "H120_001");
    m_trial = c.insert("insert into HRM130 (H130_002,H130_003) values ('T','Trial')", {}, "H130_001");
}

qint64 HrmTest::addEmployee(const NewEmployee &e)
{
    // An empty text is stored as NULL, not as an empty string.
    auto orNull = [](const QString &s) { return s.isEmpty() ? QVariant() : QVariant(s); };
    return conn().insert("insert into HRM150 (H150_002,H150_003,H150_005,H150_008,H150_012,H150_013,H150_011,"
                         "H150_007,H150_009,H150_022) values (?,?,?,?,?,?,?,?,?,?)",
                         {e.number, QString(e.number + QStringLiteral(" name")), e.department ? e.department : m_sales,
                          e.post ? e.post : m_clerk, e.state, e.born.isValid() ? QVariant(e.born) : QVariant(),
                          e.joined.isValid() ? QVariant(e.joined) : QVariant(), orNull(e.sex),
                          orNull(e.nativePlace), orNull(e.education)},
                         "H150_001");
}

void HrmTest::ensureSchedules()
{
    if (!conn().tableExists(QStringLiteral("CWA120")))
        conn().exec("create table CWA120 (C120_001 int, C120_003 timestamp(0))");
}

QVariant HrmTest::value(const QString &sql, const QVariantList &params)
{
    return conn().value(sql, params);
}
