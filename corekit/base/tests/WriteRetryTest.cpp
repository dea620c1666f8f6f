// A write lost to another session's write at the same moment is written once
// more; a second loss becomes a sentence a user understands.
#include "corekit/base/TextStore.h"
#include "corekit/base/WriteRetry.h"
#include "corekit/testsupport/TestDb.h"

#include <QtCore/QDeadlineTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <thread>

using namespace ck;

namespace {

class WriteRetryTest : public test::DbTest
{
};

} // namespace

// Two sessions change two rows in opposite order: PostgreSQL ends one of
// them with a deadlock, which is written again; SQLite queues them.
TEST_P(WriteRetryTest, ADeadlockIsWrittenOnceMore)
{
    conn().exec(QStringLiteral("create table T (id int primary key, n int)"));
    conn().exec(QStringLiteral("insert into T values (1, 0)"));
    conn().exec(QStringLiteral("insert into T values (2, 0)"));
    const Connection::Target target = conn().target();
    std::atomic<int> attempts{0}, firstDone{0};
    std::atomic<bool> failed{false};
    const auto session = [&](int first, int second) {
        Connection c;
        c.open(target);
        try {
            runWrite(c, [&] {
                const bool firstTry = attempts++ < 2;
                Transaction t(c);
                c.exec(QStringLiteral("update T set n=n+1 where id=?"), {first});
                // Both hold their first row before either takes its second
                // (SQLite's second session waits at BEGIN: not for long).
                if (firstTry) {
                    ++firstDone;
                    QDeadlineTimer wait(test::scaledMs(2000));
                    while (firstDone < 2 && !wait.hasExpired())
                        std::this_thread::yield();
                }
                c.exec(QStringLiteral("update T set n=n+1 where id=?"), {second});
                t.commit();
                return 0;
            });
        } catch (const DbError &e) {
            failed = true;
            ADD_FAILURE() << e.message().toStdString() << " " << e.code().toStdString();
        }
    };
    std::thread a(session, 1, 2), b(session, 2, 1);
    a.join();
    b.join();
    EXPECT_FALSE(failed);
    EXPECT_EQ(conn().column(QStringLiteral("select n from T order by id")), QVariantList({2, 2}));
    EXPECT_EQ(attempts, isSqlite() ? 2 : 3);
}

VE_INSTANTIATE_DB_TEST(WriteRetryTest);

TEST(WriteRetry, OnlyAConflictOutsideATransactionIsRepeatedAndOnlyOnce)
{
    test::TestDb db(DbKind::Embedded);
    const DbError deadlock(QStringLiteral("deadlock detected"), QStringLiteral("update T set n=1"), {7},
                           QStringLiteral("40P01"));
    struct Case
    {
        const char *name;
        DbError error;
        int failures;      // the write fails this many times, then succeeds
        bool inTransaction;
        int runs;          // how often it ran
        const char *code;  // what comes out: "" success, else the code or text id
    };
    const Case cases[] = {
        {"deadlock once", deadlock, 1, false, 2, ""},
        {"serialization failure once", DbError(QStringLiteral("could not serialize"), {}, {}, QStringLiteral("40001")),
         1, false, 2, ""},
        {"deadlock twice", deadlock, 2, false, 2, kWriteConflictText},
        {"inside a transaction", deadlock, 1, true, 1, "40P01"},
        {"another failure", DbError(QStringLiteral("no such table"), {}, {}, QStringLiteral("1")), 1, false, 1, "1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        int runs = 0;
        QString outcome;
        std::optional<Transaction> outer;
        if (c.inTransaction)
            outer.emplace(db.conn());
        try {
            runWrite(db.conn(), [&] {
                if (runs++ < c.failures)
                    throw c.error;
                return 1;
            });
        } catch (const DbError &e) {
            outcome = e.message() == Commfun::GetDBString(QString::fromLatin1(kWriteConflictText))
                ? QString::fromLatin1(kWriteConflictText)
                : e.code();
            if (outcome == QLatin1String(kWriteConflictText)) {
                // The statement and the engine's code stay in the detail.
                EXPECT_TRUE(e.detail().contains(QStringLiteral("update T set n=1")));
                EXPECT_EQ(e.code(), QStringLiteral("40P01"));
            }
        }
        EXPECT_EQ(runs, c.runs);
        EXPECT_EQ(outcome, QLatin1String(c.code));
    }
}
