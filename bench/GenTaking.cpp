/*
 * Fills a database with a warehouse, its locations and items, a count plan and an open report on
 * it. fillCountReport inserts the masters and keeps their ids, writes the two heads, then makes
 * card and report line together for each card number. TakingRows gathers items, cards and lines
 * into multi-row statements; what it still holds has to be flushed before a later query needs it
 * or the transaction commits.
 */
#include "GenTaking.h"

#include "corekit/base/Connection.h"
#include "corekit/base/Money.h"

#include <QtCore/QDateTime>
#include <QtCore/QRandomGenerator>
#include <QtCore/QStringList>
#include <QtCore/QVariantList>

namespace bench {

namespace {

// Multi-row inserts of `columns` values each, flushed every few hundred rows.
class TakingRows
{
public:
    // The tuple of marks is built once, (?,?,?) for 3 columns, and repeated for each row, so every
    // list given to add() must hold exactly `columns` values.
    TakingRows(ck::Connection &db, QString head, int columns) : m_db(db), m_head(std::move(head)), m_columns(columns)
    {
        QStringList marks;
        for (int i = 0; i < columns; ++i)
            marks << QStringLiteral("?");
        m_tuple = QLatin1Char('(') + marks.join(QLatin1Char(',')) + QLatin1Char(')');
    }
    // Values join one flat list in the order of the marks. The 300th row sends the batch; a
    // shorter rest waits for the caller's flush(), as no destructor sends it.
    void add(const QVariantList &values)
    {
        m_tuples << m_tuple;
        m_params << values;
        if (m_tuples.size() == 300)
            flush();
    }
    void flush()
    {
        if (m_tuples.isEmpty())
            return;
        m_db.exec(m_head + QStringLiteral(" values ") + m_tuples.join(QLatin1Char(',')), m_params);
        m_tuples.clear();
        m_params.clear();
    }

private:
    ck::Connection &m_db;
    QString m_head, m_tuple;
    int m_columns;
    QStringList m_tuples;
    QVariantList m_params;
};

} // namespace

QString fillCountReport(ck::Connection &db, int cards, int differenceEvery)
{
    ck::Transaction t(db);
    if (!db.exists(QStringLiteral("select 1 from GLD100 where G100_004=1")))
        db.exec(QStringLiteral("insert into GLD100 (G100_002,G100_003,G100_004,G100_005) values ('CNY','CNY',1,1)"));
    const qint64 warehouse = db.insert(QStringLiteral("insert into INV100 (I100_002,I100_003) values ('BW','Bench')"),
                                       {}, QStringLiteral("I100_001"));
    const qint64 unit = db.insert(QStringLiteral("insert into INV140 (I140_002,I140_003) values ('PCS','Piece')"), {},
                                  QStringLiteral("I140_001"));
    QList<qint64> locations;
    for (int l = 0; l < 10; ++l)
        locations << db.insert(QStringLiteral("insert into INV110 (I110_002,I110_003,I110_004) values (?,?,?)"),
                               {warehouse, QStringLiteral("BL%1").arg(l), QStringLiteral("Shelf %1").arg(l)},
                               QStringLiteral("I110_001"));
    const int items = std::max(1, cards / 10);
    TakingRows itemRows(db, QStringLiteral("insert into INV150 (I150_002,I150_003,I150_011)"), 3);
    for (int i = 0; i < items; ++i)
        itemRows.add({QStringLiteral("BI%1").arg(i, 6, 10, QLatin1Char('0')), QStringLiteral("Item %1").arg(i), unit});
    itemRows.flush();
    // Cards reach item i as firstItem + i, so the new items need ids without gaps, and no older
    // item number may begin with BI.
    const qint64 firstItem = db.value(QStringLiteral("select min(I150_001) from INV150 where I150_002 like 'BI%'"))
                                 .toLongLong();

    const QDateTime day(QDate(2026, 11, 30), QTime(9, 0));
    const QString plan = QStringLiteral("BENCH-PLAN");
    const QString report = QStringLiteral("BENCH-REPORT");
    db.exec(QStringLiteral("insert into INV600A (I600A_001,I600A_002,I600A_003,I600A_004,I600A_005,I600A_006,"
                           "I600A_007,I600A_009) values (?,'Bench plan',1,?,?,?,?,?)"),
            {plan, warehouse, day, day, day, cards});
    db.exec(QStringLiteral("insert into INV610A (I610A_001,I610A_002,I610A_003,I610A_004,I610A_005,I610A_006,"
                           "I610A_007,I610A_010,I610A_011) values (?,?,?,?,'[1]','E1','Counter',?,'bench')"),
            {report, plan, day, day, day});
    QRandomGenerator rng(20261217);
    TakingRows cardRows(db, QStringLiteral("insert into INV600B (I600B_001,I600B_002,I600B_003,I600B_004,"
                                           "I600B_005,I600B_006,I600B_007)"),
                        7);
    TakingRows lineRows(db, QStringLiteral("insert into INV610B (I610B_001,I610B_002,I610B_003,I610B_004,I610B_005)"),
                        5);
    for (int c = 1; c <= cards; ++c) {
        // The upper bound is excluded, so the factor runs from 1 to 999.
        const ck::Money book = ck::Money::fromUnits(qint64(rng.bounded(1, 1000)) * 10000);
        ck::Money counted = book;
        // differenceEvery must not be 0, as it divides. With 50, card 50 is the first difference
        // and counts 2 over, card 100 the second and counts 1 under.
        if (c % differenceEvery == 0)
            counted = (c / differenceEvery) % 2 ? book + ck::Money::whole(2) : book - ck::Money::whole(1);
        // Items run fastest, locations change after each round. With 100 cards and 10 items, card
        // 10 is item 9 at location 0 and card 11 is item 0 at location 1.
        cardRows.add({plan, c, firstItem + (c - 1) % items, locations.at((c - 1) / items % 10), book.toValue(), 1, 1});
        lineRows.add({report, c, book.toValue(), counted.toValue(), (counted - book).toValue()});
    }
    // Sends the last rows short of a full batch, which the commit would otherwise miss.
    cardRows.flush();
    lineRows.flush();
    t.commit();
    return report;
}

} // namespace bench
