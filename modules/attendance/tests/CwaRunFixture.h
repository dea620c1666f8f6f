// A small attendance period for the run's tests: employees, items,
// transactions, a schedule, a clock card and its punches, on both engines.
#pragma once

#include "CwaRun.h"

#include "corekit/base/Connection.h"
#include "corekit/data/Commfun.h"
#include "corekit/testsupport/TestDb.h"

#include <QtCore/QDate>

#include <gtest/gtest.h>

// Period 2026/3 (March) and 2026/4 (April). Employees E001 (department 1),
// E002 (department 2), E003 (department 1, left). Items: the five system
// items, OT2 (a formula on item 04 and transactions of 05), OLD
// (inactive). The time recorder is the data source.
class CwaRunFixture : public ck::test::DbTest
{
protected:
    // Ids are assigned by the database during SetUp, so tests must use these fields and not fixed
    // numbers.
    qint64 e1 = 0, e2 = 0, e3 = 0;
    qint64 ot2 = 0, old = 0;

    void SetUp() override
    {
        DbTest::SetUp();
        // The base class may have skipped the test, which does not end this function; the inserts
        // below need a connection.
        if (IsSkipped())
            return;
        ck::test::createStandardAccountSet(conn(), {"CWA120", "CWA130", "CWA150", "CWA170", "CWA500", "CWA510",
                                                "CWA550A", "CWA550B", "HRM150", "SYS990", "SYS000", "SYS500A",
                                                "SYS500B", "SYS500C", "SYS500D", "HRM100"});
        // Two adjoining periods, so that a run for March can be shown to leave April's data alone.
        exec("insert into CWA170 (C170_001,C170_002,C170_003,C170_004,C170_005) values (2026,3,'2026-03',?,?)",
             {QDate(2026, 3, 1), QDate(2026, 3, 31)});
        exec("insert into CWA170 (C170_001,C170_002,C170_003,C170_004,C170_005) values (2026,4,'2026-04',?,?)",
             {QDate(2026, 4, 1), QDate(2026, 4, 30)});
        e1 = employee("E001", 1, 1);
        e2 = employee("E002", 2, 1);
        e3 = employee("E003", 1, 2);
        // The formula reads the result of item 04, so OT2 depends on 04 being worked out first,
        // and it reads the transactions of 05 directly.
        ot2 = item("OT2", 1, "[04] * 2 + Trans('05')", 6, true);
        old = item("OLD", 0, "", 7, false);
        // CWA0006 is the hours of a working day, by which minutes become days: 480 / 60 / 8 = 1.
        Commfun::SetSysParams(conn(), "CWA0006", "8");
        Commfun::SetSysParams(conn(), "PAY0001", "1");
        Commfun::SetSysParams(conn(), "CWA0007", "2154.6.2.2.1123451");
        Commfun::SetSysParams(conn(), "CWA0001", "5");
        Commfun::SetSysParams(conn(), "CWA0003", "30");
        Commfun::SetSysParams(conn(), "CWA0002", "30");
        Commfun::SetSysParams(conn(), "CWA0004", "60");
        // E001: two transactions of item 04 on one day, one of item 05; a
        // clock card and a late day. E002: a schedule and no card.
        transaction(e1, 4, QDate(2026, 3, 3), 8, true);
        // One approved and one unapproved row on the same day make the treatment of approval
        // visible: counting both gives 10, the approved one alone 8.
        transaction(e1, 4, QDate(2026, 3, 3), 2, false);
        transaction(e1, 5, QDate(2026, 3, 4), 1.5, true);
        // The large value makes it obvious if April leaks into a March total.
        transaction(e1, 4, QDate(2026, 4, 1), 99, true);   // another period
        schedule(e1, QDate(2026, 3, 2));
        schedule(e2, QDate(2026, 3, 2));
        exec("insert into CWA130 (C130_001,C130_002,C130_003) values ('C1',?,?)", {e1, QDate(2026, 1, 1)});
        // Minutes since midnight: 8:03, 12:01, 13:20 and 17:00. Against the schedule of 8:00 to
        // 12:00 and 13:00 to 17:00 the employee comes 3 minutes late in the morning and 20 after
        // lunch, and never leaves early.
        for (int minute : {483, 721, 800, 1020})
            exec("insert into CWA510 (C510_001,C510_002,C510_003,C510_004,C510_005) values ('C1',?,'',' ',?)",
                 {QDate(2026, 3, 2), minute});
    }

    void exec(const QString &sql, const QVariantList &params = {}) { conn().exec(sql, params); }
    QVariant value(const QString &sql, const QVariantList &params = {}) { return conn().value(sql, params); }
    qint64 count(const QString &sql, const QVariantList &params = {}) { return value(sql, params).toLongLong(); }

    qint64 employee(const QString &number, qint64 department, int state)
    {
        return conn().insert("insert into HRM150 (H150_002,H150_003,H150_005,H150_012) values (?,?,?,?)",
                             {number, QString("N" + number), department, state}, "H150_001");
    }
    // The code doubles as the name, and the unit is fixed at 1, hours.
    qint64 item(const QString &code, int type, const QString &formula, int order, bool active)
    {
        return conn().insert("insert into CWA150 (C150_002,C150_003,C150_004,C150_005,C150_006,C150_007,C150_008) "
                             "values (?,?,?,1,?,?,?)",
                             {code, code, type, formula, order, active}, "C150_001");
    }
    // Leaves the reason and the times unset and writes the unit as hours, whatever unit the item
    // has.
    void transaction(qint64 emp, qint64 itemId, const QDate &day, double v, bool approved)
    {
        exec("insert into CWA500 (C500_001,C500_003,C500_004,C500_005,C500_008,C500_009,C500_010) "
             "values (?,'t',?,?,?,1,?)",
             {itemId, emp, day, v, approved});
    }
    // The third pair is "00:00", which means not scheduled. With the default clock-in the day has
    // 4 + 4 = 8 hours; a test shifts the morning through `in1`, so "09:00" gives 7.
    void schedule(qint64 emp, const QDate &day, const QString &in1 = "08:00")
    {
        exec("insert into CWA120 (C120_001,C120_003,C120_004,C120_005,C120_006,C120_007,C120_008,C120_009) "
             "values (?,?,?,'12:00','13:00','17:00','00:00','00:00')",
             {emp, day, in1});
    }
    // A result of the period, as a stale or foreign row.
    void periodRow(qint64 emp, qint64 itemId, double v, bool approved = false)
    {
        // Year and period are fixed to March 2026, the period that run() uses by default and
        // periodValue() reads.
        exec("insert into CWA550A (C550A_001,C550A_002,C550A_003,C550A_004,C550A_005,C550A_006) values "
             "(2026,3,?,?,?,?)",
             {emp, itemId, v, approved});
    }
    void dailyRow(qint64 emp, qint64 itemId, const QDate &day, double v)
    {
        exec("insert into CWA550B (C550B_001,C550B_002,C550B_003,C550B_004) values (?,?,?,?)", {day, emp, itemId, v});
    }
    // A NULL value reads as 0, so a test that must tell a missing result from a zero one should
    // count rows instead.
    double periodValue(qint64 emp, qint64 itemId)
    {
        return value("select C550A_005 from CWA550A where C550A_001=2026 and C550A_002=3 and C550A_003=? and C550A_004=?",
                     {emp, itemId})
            .toDouble();
    }
    // Every result row as text, to tell that nothing changed.
    QString snapshot()
    {
        QString s;
        // Both result tables are read in a fixed order; without it the same rows could come back
        // in another sequence and two equal states would compare as different.
        for (const char *sql : {"select C550A_003,C550A_004,C550A_005,C550A_006 from CWA550A "
                                "order by C550A_003,C550A_004",
                                "select C550B_002,C550B_003,C550B_001,C550B_004,C550B_005,C550B_007 from CWA550B "
                                "order by C550B_002,C550B_003,C550B_001,C550B_004"}) {
            auto c = conn().select(QString::fromLatin1(sql));
            while (c->next()) {
                // The bar after each value keeps neighbours apart: 1 and 23 give "1|23|", 12 and 3
                // give "12|3|".
                for (int i = 0; i < c->columnCount(); ++i)
                    s += c->value(i).toString() + QLatin1Char('|');
                s += QLatin1Char('\n');
            }
        }
        return s;
    }

    cwa::RunResult run(cwa::RunInput input = {})
    {
        // March is filled in when neither year nor period is given. An input with one of them set
        // goes through unchanged, so a test can pass an incomplete period on purpose.
        if (input.year == 0 && input.period == 0) {
            input.year = 2026;
            input.period = 3;
        }
        // The text lookup returns the id itself, so tests compare message ids and do not depend on
        // a language.
        return cwa::runAttendance(conn(), input, [](const QString &id) { return id; });
    }
};

