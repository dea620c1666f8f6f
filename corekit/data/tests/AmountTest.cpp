// Amounts through the data layer: written rounded to their column's
// decimals on both engines, read back exactly, added up with ck::Money.
#include "corekit/base/DbError.h"
#include "corekit/base/Money.h"
#include "corekit/data/Query.h"
#include "corekit/testsupport/TestDb.h"

#include <gtest/gtest.h>

using ck::Money;

namespace {

// Cash entries (amounts C500_007, C500_014) and currencies (exchange rate
// G100_005, decimal(18,6)) as the table definitions declare them.
class AmountTest : public ck::test::DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ck::test::createStandardAccountSet(conn(), {"CSH500", "GLD100"});
    }

    QVariant amountOf(int serial, const char *column = "C500_007")
    {
        return conn().value(QStringLiteral("select %1 from CSH500 where C500_004 = ?").arg(QLatin1String(column)),
                            {serial});
    }

    static QDateTime day() { return QDateTime(QDate(2024, 3, 1), QTime(0, 0)); }
};

// What is written, what the table holds: four decimals, half away from zero.
struct Rounded
{
    QVariant written;
    const char *stored;
};

const Rounded kAmounts[] = {
    {0.1 + 0.2, "0.3"},
    {1.23455, "1.2346"},
    {-1.23455, "-1.2346"},
    {1.2345499, "1.2345"},
    {1.00005, "1.0001"},
    {-0.00005, "-0.0001"},
    {0.00004, "0"},
    {123456789.12345, "123456789.1235"},
    {QStringLiteral("7.77775"), "7.7778"},
    {Money::fromUnits(5).toValue(), "0.0005"},
};

TEST_P(AmountTest, WritesThroughBindingAreRoundedAndReadBackExactly)
{
    int serial = 0;
    for (const Rounded &a : kAmounts) {
        SCOPED_TRACE(a.stored);
        ++serial;
        conn().exec(QStringLiteral("insert into CSH500 (C500_001, C500_002, C500_003, C500_004, C500_007) "
                                   "values (?, ?, ?, ?, ?)"),
                    {1, 1, day(), serial, a.written});
        // Written by an update too, into the other amount column.
        conn().exec(QStringLiteral("update CSH500 set C500_014 = ? where C500_004 = ?"), {a.written, serial});
        const Money expected = *Money::parse(QString::fromLatin1(a.stored));
        for (const char *column : {"C500_007", "C500_014"}) {
            SCOPED_TRACE(column);
            const QVariant back = amountOf(serial, column);
            EXPECT_EQ(back.toDouble(), expected.toDouble()) << "the double of the amount, not near it";
            EXPECT_EQ(Money::fromValue(back), expected);
            // The table holds the amount itself: it finds it by equality.
            EXPECT_TRUE(conn().exists(QStringLiteral("select 1 from CSH500 where C500_004 = ? and %1 = ?")
                                          .arg(QLatin1String(column)),
                                      {serial, expected.toValue()}));
        }
    }

    // Other decimal columns keep their own decimals the same way.
    conn().exec(QStringLiteral("insert into GLD100 (G100_002, G100_005) values (?, ?)"),
                {QStringLiteral("USD"), 7.1234565});
    EXPECT_EQ(conn().value(QStringLiteral("select G100_005 from GLD100")).toDouble(), 7.123457);
    // A value inside an expression is the engine's to keep.
    conn().exec(QStringLiteral("update CSH500 set C500_014 = C500_007 where C500_004 = 1"));
    EXPECT_EQ(amountOf(1, "C500_014").toDouble(), 0.3);
}

TEST_P(AmountTest, QueryWriteBackRoundsAndTheRowShowsWhatIsStored)
{
    ck::Query q(&conn());
    q.setUpdateTable(QStringLiteral("CSH500"));
    q.open(QStringLiteral("select C500_001, C500_002, C500_003, C500_004, C500_007 from CSH500"));
    int serial = 0;
    for (const Rounded &a : kAmounts) {
        SCOPED_TRACE(a.stored);
        const Money expected = *Money::parse(QString::fromLatin1(a.stored));
        q.append();
        q.setValue(QStringLiteral("C500_001"), 1);
        q.setValue(QStringLiteral("C500_002"), 1);
        q.setValue(QStringLiteral("C500_003"), day());
        q.setValue(QStringLiteral("C500_004"), ++serial);
        q.setValue(QStringLiteral("C500_007"), a.written);
        q.post();
        EXPECT_EQ(q.value(QStringLiteral("C500_007")).toDouble(), expected.toDouble());
        EXPECT_EQ(amountOf(serial).toDouble(), expected.toDouble());

        // An edit: the negated amount with a fifth decimal.
        const double edited = -expected.toDouble() - 0.00004;
        q.edit();
        q.setValue(QStringLiteral("C500_007"), edited);
        q.post();
        EXPECT_EQ(Money::fromValue(q.value(QStringLiteral("C500_007"))), -expected);
        EXPECT_EQ(Money::fromValue(amountOf(serial)), -expected);
    }
    // Read again, every amount is the one the row showed.
    Money shown;
    for (int r = 0; r < q.recordCount(); ++r)
        shown += Money::fromValue(q.value(r, QStringLiteral("C500_007")));
    q.open();
    Money read;
    for (int r = 0; r < q.recordCount(); ++r)
        read += Money::fromValue(q.value(r, QStringLiteral("C500_007")));
    EXPECT_EQ(read, shown);
}

TEST_P(AmountTest, HundredThousandCentsAddUpToOneThousand)
{
    // 100 statements of 1,000 rows, each amount bound as the double 0.01.
    const int rows = 1000;
    QStringList tuples;
    for (int i = 0; i < rows; ++i)
        tuples << QStringLiteral("(1, 1, ?, ?, ?)");
    const QString insert = QStringLiteral("insert into CSH500 (C500_001, C500_002, C500_003, C500_004, C500_007) values ")
        + tuples.join(QStringLiteral(", "));
    {
        ck::Transaction t(conn());
        for (int s = 0; s < 100; ++s) {
            QVariantList params;
            params.reserve(rows * 3);
            for (int i = 0; i < rows; ++i)
                params << day() << s * rows + i << 0.01;
            conn().exec(insert, params);
        }
        t.commit();
    }

    const QVariant sum = conn().value(QStringLiteral("select sum(C500_007) from CSH500"));
    EXPECT_EQ(Money::fromValue(sum), Money::whole(1000));

    ck::Query q(&conn());
    q.open(QStringLiteral("select C500_004, C500_007, C500_007 * 2 as FDouble from CSH500"));
    ASSERT_EQ(q.recordCount(), 100000);
    EXPECT_TRUE(q.field(QStringLiteral("C500_007")).amount);
    EXPECT_FALSE(q.field(QStringLiteral("C500_004")).amount);
    EXPECT_FALSE(q.field(QStringLiteral("FDouble")).amount) << "an expression is no column";
    Money total;
    double drift = 0;
    for (int r = 0; r < q.recordCount(); ++r) {
        total += Money::fromValue(q.value(r, 1));
        drift += q.value(r, 1).toDouble();
    }
    EXPECT_EQ(total, Money::whole(1000));
    EXPECT_EQ(total.toString(), QStringLiteral("1000"));
    EXPECT_NE(drift, 1000.0) << "the same rows added as doubles drift";
}

// What a column cannot hold is refused before the engine sees it, with a
// message naming the column: a text longer than its characters (counted as
// a user counts them, an emoji as one), a number with more digits before the
// point than the column keeps exactly (SQLite would store 1e+14).
TEST_P(AmountTest, ValuesTheColumnCannotHoldAreRefusedNamingTheColumn)
{
    const QString sql = QStringLiteral("insert into CSH500 (C500_001, C500_002, C500_003, C500_004, C500_007, C500_009) "
                                       "values (?, ?, ?, ?, ?, ?)");
    struct Case
    {
        const char *what;
        QVariant amount;
        QString memo;
        const char *refusal;   // text id; empty: written as it is
    };
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
    const Case cases[] = {
        {"memo at its length", 1, QString(100, QLatin1Char('m')), ""},
        {"memo of 100 emoji", 1, emoji.repeated(100), ""},
        {"memo one over", 1, QString(101, QLatin1Char('m')), "CKD00001027"},
        {"largest amount", QStringLiteral("99999999999.9999"), QString(), ""},
        {"amount of 14 digits", QStringLiteral("99999999999999.9999"), QString(), "CKD00001028"},
        {"negative too large", -1e12, QString(), "CKD00001028"},
    };
    int serial = 100;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ++serial;
        const QVariantList values{1, 1, day(), serial, c.amount, c.memo.isNull() ? QVariant() : QVariant(c.memo)};
        if (!*c.refusal) {
            conn().exec(sql, values);
            if (!c.memo.isNull())
                EXPECT_EQ(conn().value(QStringLiteral("select C500_009 from CSH500 where C500_004 = ?"), {serial})
                              .toString(),
                          c.memo);
            continue;
        }
        try {
            conn().exec(sql, values);
            ADD_FAILURE() << "written";
        } catch (const ck::DbError &e) {
            EXPECT_EQ(e.textId(), QLatin1String(c.refusal));
        }
        EXPECT_FALSE(conn().exists(QStringLiteral("select 1 from CSH500 where C500_004 = ?"), {serial}));
    }
}

VE_INSTANTIATE_DB_TEST(AmountTest);

} // namespace
