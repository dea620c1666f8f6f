/*
 * Builds the database each task test starts from, and writes and reads rows by plain SQL. Set-up
 * creates the tables and the master rows and keeps their ids in members, which the helpers then
 * put into tasks, projects and work orders. A work order names its task and a report its work
 * order. No entry rule runs here, so counters, states and the parent flag of categories stay as
 * inserted until a test or the code under test changes them.
 */
#include "TaskFixture.h"


void TaskTest::SetUp()
{
    DbTest::SetUp();
    // A skip in the base class only leaves the base method, so it has to be asked for here before
    // the connection is used.
    if (IsSkipped())
        return;
    ck::test::createStandardAccountSet(conn(), {"SYS000", "SYS900", "SYS920", "TAS100", "TAS110", "TAS120", "TAS130",
                                            "TAS500", "TAS510", "TAS520", "TAS530", "TAS531", "TAS532", "ORD150",
                                            "INV120", "INV150", "HRM150", "SER500", "SER520", "SER521"});
    m_customer = conn().insert("insert into ORD150 (O150_002,O150_003,O150_005) values ('C01','Acme','555-1')", {},
                               "O150_001");
    m_employee = conn().insert("insert into HRM150 (H150_002,H150_003) values ('E01','Li Lei')", {}, "H150_001");
    const qint64 cls = conn().insert("insert into INV120 (I120_002,I120_003) values ('P','Printers')", {}, "I120_001");
    m_product = conn().insert("insert into INV150 (I150_002,I150_003,I150_005) values ('PR1','Printer',?)", {cls},
                              "I150_001");
    m_catRoot = addCategory("Service", 0);
    m_catLeaf = addCategory("Repair", m_catRoot);
    // addCategory writes 1 to T100_005, which marks a category without children, and does not
    // touch the parent. The root has a child now, so its flag is cleared by hand.
    conn().exec("update TAS100 set T100_005=0 where T100_001=?", {m_catRoot});
    // The first state users add gets id 5 from the database.
    const qint64 accepted = conn().insert("insert into TAS120 (T120_002,T120_003,T120_005) values ('05','Accepted',65280)",
                                          {}, "T120_001");
    // The tests write this state as a plain 5, so a different id has to stop them here.
    ASSERT_EQ(accepted, 5);
}

qint64 TaskTest::addCategory(const QString &name, qint64 parent)
{
    return conn().insert("insert into TAS100 (T100_002,T100_003,T100_004,T100_005,T100_006) values (?,?,50,1,0)",
                         {name, parent}, "T100_001");
}

void TaskTest::addTask(const QString &no, int state, qint64 category, const QDate &declared, int sourceType,
                       const QString &source)
{
    conn().exec("insert into TAS510 (T510_001,T510_002,T510_003,T510_004,T510_005,T510_006,T510_008,T510_009,"
                "T510_011,T510_016,T510_024,T510_017,T510_015) values (?,?,?,?,50,?,?,?,'1',?,?,?,0)",
                {no, QString("Task " + no), state, category, declared.startOfDay(), sourceType, source,
                 m_customer, m_employee, m_product});
}

void TaskTest::addProject(const QString &no, int state)
{
    conn().exec("insert into TAS500 (T500_001,T500_002,T500_003,T500_004,T500_007,T500_015) values (?,?,?,1,1,?)",
                {no, QString("Project " + no), state, m_customer});
}

void TaskTest::addWorkOrder(const QString &no, const QString &task)
{
    // Neither the task's state nor its count in T510_015 follows this insert.
    conn().exec("insert into TAS520 (T520_001,T520_002,T520_003,T520_004,T520_006) values (?,?,?,'1',?)",
                {no, task, QString("[%1]").arg(m_employee), QDate(2024, 3, 5).startOfDay()});
}

void TaskTest::addReport(const QString &no, const QString &work, double ratio, double work_, const QDate &start,
                         const QString &reasons, int followUp)
{
    // The report ends a day after it starts, and a followUp of 0 is stored as null.
    conn().exec("insert into TAS530 (T530_001,T530_002,T530_003,T530_004,T530_005,T530_006,T530_015,T530_010) "
                "values (?,?,?,?,?,?,?,?)",
                {no, work, ratio, work_, start.startOfDay(), start.addDays(1).startOfDay(), reasons,
                 followUp ? QVariant(followUp) : QVariant()});
}

int TaskTest::state(const QString &task)
{
    // An unknown task gives 0.
    return conn().value("select T510_003 from TAS510 where T510_001=?", {task}).toInt();
}

QVariant TaskTest::value(const QString &sql, const QVariantList &params)
{
    return conn().value(sql, params);
}
