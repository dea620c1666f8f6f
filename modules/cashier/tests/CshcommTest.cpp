// Cshcomm on both engines: balances that always equal their recomputed
// value, exact totals, day-wise range edges, transfers that are all or
// nothing and serials that two sessions never share.
#include "CshFixture.h"

#include "Cshcomm.h"

#include "corekit/base/Connection.h"

#include <QtCore/QRandomGenerator>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using csh::AmountKind;

class Cshcomm : public CshTest
{
};

// Mixes new entries, transfers, deletes and edits at random and compares all stored balances with
// recomputed ones after every step, so the trace names the very step that broke them.
TEST_P(Cshcomm, RandomWritesKeepEveryBalanceRight)
{
    // Random payments can exceed what an account holds. With the switch off some saves would be
    // refused and the checks for ok() would fail.
    setParam("CSH0001", "Y");
    // The fixed seed repeats the same run each time, so a failing step can be reached again.
    QRandomGenerator rng(4711);
    // One key per entry and one per transfer, whose other leg is looked up when needed.
    QList<csh::EntryKey> keys;
    const qint64 accounts[] = {m_a, m_b};
    for (int step = 0; step < 120; ++step) {
        SCOPED_TRACE(step);
        // Of the five values, 0 and 1 add an entry, 2 adds a transfer, 3 deletes and 4 edits. With
        // no keys left there is nothing to delete or edit, so a new entry is forced.
        const int action = keys.isEmpty() ? 0 : int(rng.bounded(5));
        // Sixty days for up to 120 writes make shared dates likely, so the order by serial within
        // a day is tested too.
        const QDate date = QDate(2025, 1, 1).addDays(rng.bounded(60));
        // The upper bound is exclusive: amounts run from 0.01 to 999.99, never zero, which would
        // be refused.
        const QString amount = QString::number(rng.bounded(1, 100000) / 100.0, 'f', 2);
        const qint64 account = accounts[rng.bounded(2)];
        if (action <= 1) {
            csh::EntryInput in = input(account, rng.bounded(2) ? csh::Income : csh::Payment, date, "0");
            in.amount = amount;
            const csh::EntryResult r = csh::saveEntry(conn(), super(), in);
            ASSERT_TRUE(r.ok());
            keys << r.key;
        } else if (action == 2) {
            const csh::EntryResult r = csh::saveTransfer(
                conn(), super(), csh::TransferInput{account, account == m_a ? m_b : m_a, date, amount, "t", {}});
            ASSERT_TRUE(r.ok());
            keys << r.key;
        } else {
            const qsizetype i = rng.bounded(int(keys.size()));
            // The key leaves the list here. An edit puts the returned key back, because a new date
            // or account gives the entry a different one.
            const csh::EntryKey key = keys.takeAt(i);
            if (action == 3) {
                ASSERT_TRUE(csh::deleteEntry(conn(), super(), key).ok());
            } else {
                // The key does not tell an entry from a transfer leg, so the type is read from the
                // table.
                const int type = value("select C500_002 from CSH500 where C500_001=? and C500_003=? and C500_004=?",
                                       {key.account, key.date, key.serial})
                                     .toInt();
                csh::EntryResult r;
                if (type == csh::Transfer) {
                    // In the edited transfer the account of the kept key receives and the other
                    // one pays.
                    const csh::EntryKey other = *csh::otherTransferLeg(conn(), key);
                    r = csh::saveTransfer(conn(), super(),
                                          csh::TransferInput{other.account, key.account, date, amount, "e", {}}, key);
                } else {
                    // The account is drawn anew, so an edit can also move an entry from A to B;
                    // only its type is kept.
                    csh::EntryInput in = input(account, type, date, "0");
                    in.amount = amount;
                    r = csh::saveEntry(conn(), super(), in, key);
                }
                ASSERT_TRUE(r.ok());
                keys << r.key;
            }
        }
        ASSERT_TRUE(csh::CheckBalances(conn()).isEmpty());
    }
    // The last balance is the opening balance and every movement, summed
    // apart from the stored balances.
    for (qint64 account : accounts) {
        ck::Money expected = account == m_a ? cshMoney("1000") : cshMoney("500");
        // The opening entry is left out because its balance is already the starting value of the
        // sum. C500_008 gives the direction: 0 adds, anything else subtracts.
        auto cur = conn().select("select C500_007,C500_008 from CSH500 where C500_001=? and C500_002<>0", {account});
        while (cur->next())
            expected += cur->value(1).toInt() == 0 ? ck::Money::fromValue(cur->value(0))
                                                    : -ck::Money::fromValue(cur->value(0));
        EXPECT_EQ(csh::GetAccBalance(conn(), account, QDate(2026, 1, 1)), expected);
    }
}

TEST_P(Cshcomm, ManySmallAmountsTotalExactly)
{
    // One transaction spans all the saves, so saveEntry has to work inside a transaction its
    // caller has opened.
    ck::Transaction t(conn());
    for (int i = 0; i < 1000; ++i) {
        // Fifty entries a day for twenty days, 1 to 20 February. Half are 0.2 and half 0.1: 100 +
        // 50 = 150. Neither has an exact binary form, so a sum kept in doubles could drift.
        csh::EntryInput in = input(m_a, csh::Income, QDate(2025, 2, 1).addDays(i / 50), i % 2 ? "0.1" : "0.2");
        ASSERT_TRUE(csh::saveEntry(conn(), super(), in).ok());
    }
    add(m_a, csh::Payment, QDate(2025, 2, 25), "0.3");
    t.commit();
    EXPECT_EQ(csh::GetAccAmount(conn(), m_a, QDate(2025, 2, 1), QDate(2025, 2, 28), AmountKind::Income),
              cshMoney("150"));
    // 1000 + 150 - 0.3 = 1149.7.
    EXPECT_EQ(csh::GetAccBalance(conn(), m_a, QDate(2025, 2, 28)), cshMoney("1149.7"));
    EXPECT_TRUE(csh::CheckBalances(conn(), m_a).isEmpty());
}

TEST_P(Cshcomm, AmountsCountByDayAtTheRangeEdges)
{
    add(m_a, csh::Income, QDate(2025, 2, 28), "1");      // the day before the start
    add(m_a, csh::Income, QDate(2025, 3, 1), "10");      // the start day
    add(m_a, csh::Payment, QDate(2025, 3, 31), "100");   // the end day
    add(m_a, csh::Income, QDate(2025, 4, 1), "1000");    // the day after the end
    // An entry with a time of day still belongs to its day.
    conn().exec("insert into CSH500 (C500_001,C500_002,C500_003,C500_004,C500_007,C500_008) "
                "values (?,1,?,99,5,0)",
                {m_a, QDateTime(QDate(2025, 3, 31), QTime(15, 30))});
    ck::Transaction t(conn());
    // The row inserted by plain SQL came without a balance of its own, so the account must be
    // recomputed before balances are read.
    csh::ReCalcAll(conn(), m_a);
    t.commit();

    const QDate start(2025, 3, 1), end(2025, 3, 31);
    // 1000 opening + 1 from the day before the start.
    EXPECT_EQ(csh::GetAccAmount(conn(), m_a, start, end, AmountKind::BroughtForward), cshMoney("1001"));
    // 10 from the start day + 5 entered at 15:30 on the end day. Comparing with the end day's
    // midnight would lose the 5.
    EXPECT_EQ(csh::GetAccAmount(conn(), m_a, start, end, AmountKind::Income), cshMoney("15"));
    EXPECT_EQ(csh::GetAccAmount(conn(), m_a, start, end, AmountKind::Expense), cshMoney("100"));
    // 1001 + 15 - 100 = 916; the 1000 of 1 April stays out.
    EXPECT_EQ(csh::GetAccBalance(conn(), m_a, end), cshMoney("916"));
    EXPECT_EQ(csh::GetAccBalance(conn(), m_a, QDate(2025, 2, 27)), cshMoney("1000"));
    // Before the opening date: the opening balance, whatever the range.
    EXPECT_EQ(csh::GetAccAmount(conn(), m_a, QDate(2024, 6, 1), QDate(2024, 6, 2), AmountKind::BroughtForward),
              cshMoney("1000"));
    EXPECT_EQ(csh::GetAccBalance(conn(), m_a, QDate(2024, 6, 1)), cshMoney("1000"));

    // The payment of 31 March itself has serial 1, so the search must be strictly before the given
    // position and step back to 1 March. Before the opening entry, at serial 0, there is nothing
    // to find.
    const std::optional<csh::EntryPos> prior = csh::GetPriorRecord(conn(), m_a, end.startOfDay(), 1);
    ASSERT_TRUE(prior);
    EXPECT_EQ(prior->date.date(), start);
    EXPECT_FALSE(csh::GetPriorRecord(conn(), m_a, QDate(2025, 1, 1).startOfDay(), 0));
}

TEST_P(Cshcomm, DeletingTheFirstEntryRebuildsFromTheOpeningEntry)
{
    const csh::EntryKey first = add(m_a, csh::Income, QDate(2025, 1, 2), "200");
    const csh::EntryKey second = add(m_a, csh::Payment, QDate(2025, 1, 3), "50");
    EXPECT_EQ(balanceOf(second), cshMoney("1150"));
    ASSERT_TRUE(csh::deleteEntry(conn(), super(), first).ok());
    // 1000 - 50 = 950: the later balance now builds on the opening entry directly.
    EXPECT_EQ(balanceOf(second), cshMoney("950"));
    // A stored balance gone wrong is found and rebuilt.
    conn().exec("update CSH500 set C500_014=1 where C500_001=? and C500_004=?", {m_a, second.serial});
    ASSERT_EQ(csh::CheckBalances(conn()).size(), 1);
    ck::Transaction t(conn());
    // Only the spoiled row counts as changed; rows whose balance was already right do not.
    EXPECT_EQ(csh::ReCalcAll(conn(), m_a).rowsChanged, 1);
    t.commit();
    EXPECT_TRUE(csh::CheckBalances(conn()).isEmpty());
}

TEST_P(Cshcomm, AFailureBetweenTransferLegsChangesNeitherAccount)
{
    add(m_a, csh::Income, QDate(2025, 1, 5), "10");
    // The trigger refuses just the receiving leg, type 3 with direction 0, so the paying leg is
    // accepted and must be undone. PostgreSQL needs a function for this, while SQLite takes the
    // body in the trigger itself.
    if (isSqlite()) {
        conn().exec("create trigger CshFailLeg before insert on CSH500 when new.C500_002=3 and new.C500_008=0 "
                    "begin select raise(abort, 'injected'); end");
    } else {
        conn().exec("create function csh_fail_leg() returns trigger language plpgsql as "
                    "$$ begin if new.c500_002=3 and new.c500_008=0 then raise exception 'injected'; end if; "
                    "return new; end $$");
        conn().exec("create trigger CshFailLeg before insert on CSH500 for each row execute function csh_fail_leg()");
    }
    const QVariantList before = conn().column("select C500_014 from CSH500 order by C500_001,C500_003,C500_004");
    // The transfer is dated before the income of 5 January, so a paying leg left behind would also
    // lower that entry's balance and show up in the comparison.
    EXPECT_THROW(csh::saveTransfer(conn(), super(), csh::TransferInput{m_a, m_b, QDate(2025, 1, 4), "300", "", {}}),
                 ck::DbError);
    EXPECT_EQ(conn().column("select C500_014 from CSH500 order by C500_001,C500_003,C500_004"), before);
    EXPECT_EQ(value("select count(*) from CSH500 where C500_002=3").toInt(), 0);
}

TEST_P(Cshcomm, TwoSessionsDrawDifferentSerialsForOneDate)
{
    const QDate day(2025, 5, 5);
    ck::Connection::Target target = conn().target();
    std::atomic<int> otherSerial{0};
    std::atomic<bool> started{false};

    ck::Transaction t(conn());
    // The serial is drawn in an open transaction and its row is inserted only after the pause. The
    // number must thus be reserved by the draw, not by the row.
    const int mine = csh::drawSerial(conn(), day);
    // The thread uses locals of the test by reference, so it has to be joined before they go out
    // of scope. It opens its own connection to the same database.
    std::thread other([&] {
        ck::Connection second;
        second.open(target);
        // Set before the second transaction begins, because from there on the thread may have to
        // wait for the first one to commit.
        started = true;
        ck::Transaction t2(second);
        const int serial = csh::drawSerial(second, day);
        second.exec("insert into CSH500 (C500_001,C500_002,C500_003,C500_004,C500_007,C500_008) values (?,1,?,?,1,0)",
                    {m_b, day.startOfDay(), serial});
        t2.commit();
        otherSerial = serial;
    });
    while (!started)
        std::this_thread::yield();
    // Gives the second session time to reach its own draw while the first is still uncommitted.
    // Without the wait the two might simply run one after the other and prove nothing.
    std::this_thread::sleep_for(std::chrono::milliseconds(ck::test::scaledMs(300)));
    conn().exec("insert into CSH500 (C500_001,C500_002,C500_003,C500_004,C500_007,C500_008) values (?,1,?,?,1,0)",
                {m_a, day.startOfDay(), mine});
    t.commit();
    // The join comes after the commit: joining earlier would block for good if the thread waits
    // for this transaction.
    other.join();
    EXPECT_EQ(mine, 1);
    EXPECT_EQ(otherSerial.load(), 2);
}

TEST_P(Cshcomm, SerialsArePerDateAndAMovedEntryDrawsANewOne)
{
    const csh::EntryKey a1 = add(m_a, csh::Income, QDate(2025, 2, 1), "1");
    const csh::EntryKey b1 = add(m_b, csh::Income, QDate(2025, 2, 1), "1");
    const csh::EntryKey a2 = add(m_a, csh::Income, QDate(2025, 2, 2), "1");
    EXPECT_EQ(a1.serial, 1);
    // Serials count per date across accounts, so B's entry follows A's with 2, while the next date
    // begins again at 1.
    EXPECT_EQ(b1.serial, 2);
    EXPECT_EQ(a2.serial, 1);
    // Same date: the serial stays; another date: a new one of that date.
    csh::EntryResult r = csh::saveEntry(conn(), super(), input(m_a, csh::Income, QDate(2025, 2, 1), "2"), a1);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.key, a1);
    r = csh::saveEntry(conn(), super(), input(m_a, csh::Income, QDate(2025, 2, 2), "2"), a1);
    ASSERT_TRUE(r.ok());
    // Serial 1 of 2 February is already taken by a2, so the moved entry gets 2.
    EXPECT_EQ(r.key.serial, 2);
    EXPECT_EQ(r.key.date.date(), QDate(2025, 2, 2));
}

VE_INSTANTIATE_DB_TEST(Cshcomm);
