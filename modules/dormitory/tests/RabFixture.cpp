/*
 * Fills the account set with dormitories, rooms and employees before a test body runs, and gives
 * tests small SQL helpers to add rows and read stored values. Dormitories go in before rooms,
 * because a room row stores the id its dormitory's insert returned.
 */
#include "RabFixture.h"

void RabTest::SetUp()
{
    DbTest::SetUp();
    // A skip in the base set-up returns from that function only, so this one must stop by itself
    // before it touches the connection.
    if (IsSkipped())
        return;
    ck::test::createStandardAccountSet(conn(), {"RAB100", "RAB110", "RAB120", "RAB150", "RAB500", "HRM150"});
    m_d1 = addDormitory("D1", "North block");
    m_d2 = addDormitory("D2", "South block");
    m_room101 = addRoom(m_d1, "101", 2);
    m_room102 = addRoom(m_d1, "102", 1);
    m_d2room101 = addRoom(m_d2, "101", 5);
    for (int i = 1; i <= 4; ++i)
        m_e[i] = addEmployee(QStringLiteral("E%1").arg(i), QStringLiteral("Worker %1").arg(i));
}

qint64 RabTest::addDormitory(const QString &code, const QString &description)
{
    return conn().insert("insert into RAB100 (R100_002,R100_003,R100_005) values (?,?,2)", {code, description},
                         "R100_001");
}

qint64 RabTest::addRoom(qint64 dormitory, const QString &code, int capacity)
{
    return conn().insert("insert into RAB110 (R110_002,R110_003,R110_004,R110_005,R110_006,R110_007)"
                         " values (?,?,'Standard',18.5,?,0)",
                         {dormitory, code, capacity}, "R110_001");
}

qint64 RabTest::addEmployee(const QString &code, const QString &name)
{
    return conn().insert("insert into HRM150 (H150_002,H150_003) values (?,?)", {code, name}, "H150_001");
}

QVariant RabTest::value(const QString &sql, const QVariantList &params)
{
    return conn().value(sql, params);
}

int RabTest::storedOccupants(qint64 room)
{
    // A NULL count reads as 0 too.
    return value("select R110_007 from RAB110 where R110_001=?", {room}).toInt();
}
