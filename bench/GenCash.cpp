/*
 * Creates one fund account and fills its cash book with a year of random entries. Each entry's
 * amount is added to or taken from a running balance that is stored with the row, so entries have
 * to be generated in date order. Tuples and parameters grow side by side and are written together
 * in chunks, all within one transaction.
 */
#include "GenCash.h"

#include "corekit/base/Connection.h"
#include "corekit/base/Money.h"

#include <QtCore/QRandomGenerator>
#include <QtCore/QStringList>

namespace bench {

qint64 fillCashBook(ck::Connection &db, int entries, const QDate &firstDay)
{
    ck::Transaction t(db);
    QVariant currency = db.value(QStringLiteral("select min(G100_001) from GLD100"));
    // min() over an empty table returns a null value, in which case a currency is added.
    if (!currency.isValid() || currency.isNull())
        currency = db.insert(QStringLiteral("insert into GLD100 (G100_002,G100_003,G100_004,G100_005) "
                                            "values ('CNY','CNY',1,1)"),
                             {}, QStringLiteral("G100_001"));
    const QDateTime opened = firstDay.addDays(-1).startOfDay();
    ck::Money balance = ck::Money::whole(1'000'000);
    const qint64 account =
        db.insert(QStringLiteral("insert into CSH550 (C550_002,C550_004,C550_005,C550_007,C550_008) "
                                 "values (?,0,?,?,?)"),
                  {QStringLiteral("Bench cash %1").arg(QDateTime::currentMSecsSinceEpoch()), currency, opened,
                   balance.toValue()},
                  QStringLiteral("C550_001"));
    db.exec(QStringLiteral("insert into CSH500 (C500_001,C500_002,C500_003,C500_004,C500_007,C500_008,C500_009,"
                           "C500_014,C500_015) values (?,0,?,0,0,0,'Opening',?,0)"),
            {account, opened, balance.toValue()});

    QRandomGenerator rng(20261217);
    constexpr int kChunk = 400;
    QStringList tuples;
    QVariantList params;
    const auto flush = [&] {
        // When the entry count is a multiple of 400, the final call finds nothing left to write.
        if (tuples.isEmpty())
            return;
        db.exec(QStringLiteral("insert into CSH500 (C500_001,C500_002,C500_003,C500_004,C500_007,C500_008,C500_009,"
                               "C500_014,C500_015) values ") + tuples.join(QLatin1Char(',')),
                params);
        tuples.clear();
        params.clear();
    };
    int serial = 0;
    QDate day;
    for (int i = 0; i < entries; ++i) {
        // Spreads the entries evenly: with 10,000 of them the last one is 9999 * 365 / 10000 = 364
        // days after the first day. The 64-bit product cannot overflow.
        const QDate date = firstDay.addDays(qint64(i) * 365 / entries);
        // Numbers restart at 1 each day, which works because the dates never go back.
        serial = date == day ? serial + 1 : 1;
        day = date;
        const bool in = rng.bounded(2) == 0;
        // The upper bound is exclusive, so amounts run from 100 to 49,999,900 units in steps of
        // 100.
        const ck::Money amount = ck::Money::fromUnits(rng.bounded(1, 500'000) * 100);
        balance += in ? amount : -amount;
        tuples << QStringLiteral("(?,?,?,?,?,?,?,?,0)");
        params << account << (in ? 1 : 2) << date.startOfDay() << serial << amount.toValue() << (in ? 0 : 1)
               << QStringLiteral("Entry %1").arg(i) << balance.toValue();
        if (tuples.size() == kChunk)
            flush();
    }
    flush();
    t.commit();
    return account;
}

} // namespace bench
