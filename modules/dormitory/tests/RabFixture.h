// A scratch account set with the dormitory tables and the employees they
// name, on both engines: dormitory D1 with rooms 101 (two beds) and 102
// (one bed), dormitory D2 with its own room 101 (five beds), and four
// employees E1 to E4.
#pragma once

#include "corekit/testsupport/TestDb.h"

#include <QtCore/QString>
#include <QtCore/QVariant>

class RabTest : public ck::test::DbTest
{
protected:
    void SetUp() override;

    qint64 addDormitory(const QString &code, const QString &description);
    qint64 addRoom(qint64 dormitory, const QString &code, int capacity);
    qint64 addEmployee(const QString &code, const QString &name);
    QVariant value(const QString &sql, const QVariantList &params = {});
    // R110_007 of a room as stored.
    int storedOccupants(qint64 room);

    qint64 m_d1 = 0, m_d2 = 0;
    qint64 m_room101 = 0, m_room102 = 0, m_d2room101 = 0;
    qint64 m_e[5] = {};   // m_e[1] .. m_e[4]
};
