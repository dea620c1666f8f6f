// Several users entering cash at once: two writers on each fund account,
// entries spread over days that the others' rebuilds cover too, and
// transfers between the two accounts in both directions. No save fails,
// nothing is lost, and what is committed agrees with its book at every
// moment, on both engines.
#include "CshFixture.h"

#include "Cshcomm.h"

#include "corekit/base/Connection.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

class CshConcurrency : public CshTest
{
};

TEST_P(CshConcurrency, TwoWritersPerAccountKeepEveryEntryAndBalance)
{
    // Later entries on both books: every save rebuilds rows another writer
    // rebuilds as well.
    constexpr int kLaterDays = 60;
    for (int d = 0; d < kLaterDays; ++d) {
        add(m_a, csh::Income, QDate(2025, 3, 1).addDays(d), "1");
        add(m_b, csh::Income, QDate(2025, 3, 1).addDays(d), "1");
    }
    constexpr int kWritersPerAccount = 2;
    constexpr int kRounds = 30;   // a multiple of 6: a third each in, out, transfer
    const ck::Connection::Target target = conn().target();
    std::atomic<bool> go{false};
    std::mutex failuresMutex;
    QStringList failures;
    const auto writer = [&](qint64 account, qint64 other, int w) {
        ck::Connection c;
        c.open(target);
        while (!go)
            std::this_thread::yield();
        for (int i = 0; i < kRounds; ++i) {
            const QDate day = QDate(2025, 2, 1).addDays((i * 7 + w * 5) % 50);
            try {
                // Every third save a transfer to the other account: the
                // other account's writers move money the opposite way.
                const csh::EntryResult r =
                    i % 3 == 2 ? csh::saveTransfer(c, super(), csh::TransferInput{account, other, day, "0.5", "", {}})
                               : csh::saveEntry(c, super(), input(account, i % 2 ? csh::Payment : csh::Income, day,
                                                                   i % 2 ? "0.25" : "1.25"));
                if (!r.ok()) {
                    const std::lock_guard lock(failuresMutex);
                    failures << r.problems.first().textId;
                }
                // What is committed is a whole book at every moment; a later
                // rebuild would hide a balance another writer overwrote.
                if (!csh::CheckBalances(c, account).isEmpty()) {
                    const std::lock_guard lock(failuresMutex);
                    failures << QStringLiteral("balances disagree with the book after round %1").arg(i);
                }
            } catch (const ck::DbError &e) {
                const std::lock_guard lock(failuresMutex);
                failures << e.message();
            }
        }
    };
    std::vector<std::thread> threads;
    for (int w = 0; w < kWritersPerAccount; ++w) {
        threads.emplace_back(writer, m_a, m_b, w);
        threads.emplace_back(writer, m_b, m_a, w + kWritersPerAccount);
    }
    go = true;
    for (std::thread &t : threads)
        t.join();

    EXPECT_TRUE(failures.isEmpty()) << failures.size() << " saves failed, first: " << failures.value(0).toStdString();
    // Per account and writer: a third of the rounds in at 1.25, a third out
    // at 0.25, a third transfers out at 0.5; as many transfers in from each
    // of the other account's writers.
    const int writers = kWritersPerAccount;
    const int third = kRounds / 3;
    const ck::Money net = cshMoney("1.25") * third - cshMoney("0.25") * third;
    EXPECT_EQ(value("select count(*) from CSH500 where C500_001 in (?,?) and C500_002<>0", {m_a, m_b}).toInt(),
              2 * kLaterDays + 2 * writers * 4 * third);
    EXPECT_EQ(csh::GetAccBalance(conn(), m_a, QDate(2025, 12, 31)), cshMoney("1000") + cshMoney("1") * kLaterDays + net * writers);
    EXPECT_EQ(csh::GetAccBalance(conn(), m_b, QDate(2025, 12, 31)), cshMoney("500") + cshMoney("1") * kLaterDays + net * writers);
    EXPECT_TRUE(csh::CheckBalances(conn()).isEmpty());
}

VE_INSTANTIATE_DB_TEST(CshConcurrency);
