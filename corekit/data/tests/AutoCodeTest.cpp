/*
 * Checks how document numbers are drawn from a numbering rule and how program actions are logged.
 * The first two tests call the pure functions that judge a rule text and build a number, without a
 * database. The fixture tests then draw through SYS900: a draw reads the row of the program code
 * and stores the new number in S900_014, from which the next draw continues. A draw from two
 * threads at once shows that this read and write cannot interleave. The log tests write to SYS300
 * and clear it, joining to SYS500D to turn the stored key back into a program code.
 */
#include "corekit/data/AutoCode.h"
#include "corekit/data/Commfun.h"
#include "corekit/data/OperationLog.h"
#include "corekit/testsupport/TestDb.h"

#include <QtCore/QSet>
#include <QtCore/QThread>

#include <atomic>

using namespace ck;

TEST(AutoCodeRules, CheckAutoCodeAcceptsOnlyTokensWithOneSerial)
{
    // Tokens match in either case and may be left out, apart from [NUM], which must occur exactly
    // once. An unclosed bracket fails like an unknown token.
    const struct {
        const char *rule;
        bool ok;
    } cases[] = {
        {"[PRE][YYYY][MM][NUM]", true},
        {"[pre][link][yy][dd][num][post]", true},
        {"[NUM]", true},
        {"", false},
        {"[PRE][YYYY]", false},                 // no serial: numbers would repeat
        {"[NUM][NUM]", false},
        {"[PRE]-[NUM]", false},                 // free text belongs in prefix or link
        {"[PRE][NUMBER]", false},
        {"[PRE][NUM", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.rule);
        EXPECT_EQ(Commfun::CheckAutoCode(QString::fromLatin1(c.rule)), c.ok);
    }
}

TEST(AutoCodeRules, NextNumberContinuesOrRestartsWithTheStem)
{
    // The fields are prefix, suffix, link, first serial and template, in that order. The first
    // serial also sets the width, so "0001" pads to four digits.
    const NumberingRule rule{QStringLiteral("PJ"), QStringLiteral("X"), QStringLiteral("-"), QStringLiteral("0001"),
                             QStringLiteral("[PRE][LINK][YYYY][MM][NUM][POST]")};
    const QDate jan(2025, 1, 31);
    // The latest number continues only if the text around its serial matches what the rule gives
    // for the date. With stem PJ-202501 and suffix X, 0041 becomes 0042 and 9999 becomes 10000
    // without being cut. A text that does not fit the rule counts as no number, so the serial
    // starts at 0001.
    const struct {
        const char *latest;
        QDate date;
        const char *next;
    } cases[] = {
        {"", jan, "PJ-2025010001X"},
        {"PJ-2025010041X", jan, "PJ-2025010042X"},
        {"PJ-2025010041X", QDate(2025, 2, 1), "PJ-2025020001X"},   // new month restarts
        {"PJ-2025019999X", jan, "PJ-20250110000X"},                // the serial widens
        {"typed by hand", jan, "PJ-2025010001X"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.latest);
        EXPECT_EQ(nextAutoCode(rule, c.date, QString::fromLatin1(c.latest)), QString::fromLatin1(c.next));
    }
    // Year 09, day 07 and serial 5 give 09075. The month is absent because the template has no
    // token for it, and the first serial "5" asks for one digit.
    EXPECT_EQ(composeAutoCode({{}, {}, {}, QStringLiteral("5"), QStringLiteral("[YY][DD][NUM]")}, QDate(2009, 3, 7), 5),
              QStringLiteral("09075"));
}

class AutoCodeTest : public test::AccountSetTest
{
};

TEST_P(AutoCodeTest, IssuesNumbersAndRecordsTheLatest)
{
    // A zero in S900_008 turns numbering off for that program. A code without a row in SYS900
    // gives the same false, not an error.
    conn().exec(QStringLiteral("update SYS900 set S900_008=0 where S900_001='TAS510'"));
    EXPECT_TRUE(Commfun::GetAutoCoding(QStringLiteral("TAS500")));
    EXPECT_FALSE(Commfun::GetAutoCoding(QStringLiteral("TAS510")));
    EXPECT_FALSE(Commfun::GetAutoCoding(QStringLiteral("NOPE00")));

    // The stem uses the server's date, as the draw is expected to do, so a client clock in another
    // month does not matter.
    const QString stem = QStringLiteral("PJ") + Commfun::GetServerDate().toString(QStringLiteral("yyyyMM"));
    EXPECT_EQ(Commfun::GetAutoCode(QStringLiteral("TAS500")), stem + QStringLiteral("0001"));
    EXPECT_EQ(Commfun::GetAutoCode(QStringLiteral("TAS500")), stem + QStringLiteral("0002"));
    // The whole number is stored, not just its serial, because the next draw needs the stem to
    // decide between continuing and restarting.
    EXPECT_EQ(Commfun::GetValue(QStringLiteral("select S900_014 from SYS900 where S900_001='TAS500'")).toString(),
              stem + QStringLiteral("0002"));

    // Returns an empty text when nothing is thrown, so a missing error fails the comparison with
    // the expected id.
    const auto errorId = [](const QString &code) {
        try {
            Commfun::GetAutoCode(code);
        } catch (const DbError &e) {
            return e.textId();
        }
        return QString();
    };
    EXPECT_EQ(errorId(QStringLiteral("NOPE00")), QStringLiteral("CKD00009001"));
    conn().exec(QStringLiteral("update SYS900 set S900_007='[PRE]' where S900_001='TAS520'"));
    EXPECT_EQ(errorId(QStringLiteral("TAS520")), QStringLiteral("CKD00009002"));
    // Prefix and suffix take 20 characters before the serial is added. The draw is refused, and
    // S900_014 must stay null so that a refused number is not taken as the latest.
    conn().exec(QStringLiteral("update SYS900 set S900_007='[PRE][POST][NUM]',S900_003='ABCDEFGHIJ',"
                               "S900_004='ABCDEFGHIJ' where S900_001='TAS530'"));
    EXPECT_EQ(errorId(QStringLiteral("TAS530")), QStringLiteral("CKD00009003"));
    EXPECT_TRUE(Commfun::GetValue(QStringLiteral("select S900_014 from SYS900 where S900_001='TAS530'")).isNull());
}

// Two sessions drawing at the same time never get the same number.
TEST_P(AutoCodeTest, ConcurrentSessionsDrawDistinctNumbers)
{
    constexpr int kDraws = 50;
    // Each thread writes only its own slot, and the slots are read after both threads have ended,
    // so no lock is needed.
    QStringList drawn[2];
    QString failure[2];
    // Works as a starting gate: a thread counts itself in once connected, then yields until the
    // other has done so, which makes the draws overlap.
    std::atomic<int> ready{0};
    QList<QThread *> threads;
    for (int s = 0; s < 2; ++s) {
        threads.append(QThread::create([&, s] {
            try {
                Connection session;
                db().openAnother(session);
                ++ready;
                while (ready < 2)
                    QThread::yieldCurrentThread();
                for (int i = 0; i < kDraws; ++i)
                    drawn[s].append(Commfun::GetAutoCode(session, QStringLiteral("TAS510")));
            } catch (const DbError &e) {
                // An exception that left the thread function would end the whole program, so its
                // text is kept for the main thread to check.
                failure[s] = e.message();
            }
        }));
        threads.last()->start();
    }
    // A QThread must have finished before it is deleted.
    for (QThread *t : threads) {
        t->wait();
        delete t;
    }
    // Checked before the counts, so a database error shows its own message and not just a short
    // list.
    ASSERT_TRUE(failure[0].isEmpty()) << failure[0].toStdString();
    ASSERT_TRUE(failure[1].isEmpty()) << failure[1].toStdString();
    QSet<QString> all;
    for (const QStringList &list : drawn) {
        EXPECT_EQ(list.size(), kDraws);
        for (const QString &n : list)
            all.insert(n);
    }
    // The set drops duplicates, so 100 entries from two times 50 draws prove that no number came
    // up twice, within a session or across them.
    EXPECT_EQ(all.size(), 2 * kDraws);
}

VE_INSTANTIATE_DB_TEST(AutoCodeTest);

class OperationLogTest : public test::AccountSetTest
{
};

TEST_P(OperationLogTest, WritesRowsAndClearingLeavesWhoClearedIt)
{
    EXPECT_TRUE(WriteOperationLog(conn(), 1, LogAction::Backup, QStringLiteral("/backups/VEERP_1_20250101.dat")));
    EXPECT_TRUE(WriteOperationLog(LogAction::LogIn));
    // An unknown program code returns false and adds no row, which is why the count below is 2 and
    // not 3.
    EXPECT_FALSE(Commfun::WriteOperationLog(conn(), 1, QStringLiteral("NOPE00"), QStringLiteral("x")));
    EXPECT_EQ(Commfun::GetValue(QStringLiteral("select count(*) from SYS300")).toInt(), 2);
    // The row names the program's key and keeps at most 50 characters.
    const QVariantList row = conn().row(QStringLiteral(
        "select S500D_001,S300_005 from SYS300,SYS500D where S300_002=S500D_011 and S300_001=1 order by S300_004,S500D_001"));
    ASSERT_FALSE(row.isEmpty());
    EXPECT_LE(conn().value(QStringLiteral("select max(length(S300_005)) from SYS300")).toInt(), 50);
    EXPECT_TRUE(conn().exists(QStringLiteral("select 1 from SYS300,SYS500D where S300_002=S500D_011 and S500D_001='SYS400'")));

    // Clearing empties the log and then records itself: the one row left carries user 7 and the
    // program SYS300.
    clearOperationLog(conn(), 7);
    const QVariantList left = conn().row(QStringLiteral(
        "select S300_001,S500D_001 from SYS300,SYS500D where S300_002=S500D_011"));
    EXPECT_EQ(Commfun::GetValue(QStringLiteral("select count(*) from SYS300")).toInt(), 1);
    // Stops the test here if no row came back, since at() on an empty list is invalid.
    ASSERT_EQ(left.size(), 2);
    EXPECT_EQ(left.at(0).toInt(), 7);
    EXPECT_EQ(left.at(1).toString(), QStringLiteral("SYS300"));
}

VE_INSTANTIATE_DB_TEST(OperationLogTest);
