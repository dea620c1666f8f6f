/*
 * Prepares the data that the purchasing tests start from and gives them short ways to write and
 * read rows. SetUp creates the tables and one set of masters and keeps the generated ids in
 * members, which addDocument then uses as foreign keys. SetUp therefore has to run before any of
 * the helpers.
 */
#include "PurFixture.h"

#include "corekit/base/Connection.h"

void PurTest::SetUp()
{
    DbTest::SetUp();
    if (IsSkipped())
        return;
    // A table that a test or the tested code touches has to be in this list.
    ck::test::createStandardAccountSet(conn(), {"PUR100", "PUR120", "PUR500A", "PUR500B", "PUR510A", "PUR510B",
                                                "ORD120", "ORD150", "ORD151", "ORD510A", "ORD510B", "GLD100", "GLD110", "HRM100",
                                                "HRM150", "INV140", "INV150", "SYS900", "SYS000"});
    ck::Connection &db = conn();
    m_type = db.insert("insert into PUR100 (P100_002,P100_004) values ('Stock',1)", {}, "P100_001");
    // S1 has an address and P2 has none, so the forms can be checked with both.
    m_s1 = db.insert("insert into ORD150 (O150_002,O150_003,O150_012) values ('S1','Supplier','Quay 7')", {},
                     "O150_001");
    m_p2 = db.insert("insert into ORD150 (O150_002,O150_003) values ('P2','Partner')", {}, "O150_001");
    // The department comes first because the employee row needs its id.
    m_dept = db.insert("insert into HRM100 (H100_002) values ('Buying')", {}, "H100_001");
    m_buyer = db.insert("insert into HRM150 (H150_002,H150_003,H150_005) values ('E1','Buyer',?)", {m_dept},
                        "H150_001");
    m_cny = db.insert("insert into GLD100 (G100_002,G100_004,G100_005) values ('CNY',1,1)", {}, "G100_001");
    m_term = db.insert("insert into GLD110 (G110_002) values ('30 days')", {}, "G110_001");
}

void PurTest::addDocument(pur::Doc doc, const QString &number, int state, int lines)
{
    const pur::DocTables &t = pur::tables(doc);
    // The masters the lists join: requester and department, or supplier,
    // currency and payment term (and the buyer).
    const QList<int> masters = doc == pur::Doc::Order ? QList<int>{17, 7, 9, 5} : QList<int>{7, 8};
    const QVariantList ids = doc == pur::Doc::Order ? QVariantList{m_s1, m_cny, m_term, m_buyer}
                                                    : QVariantList{m_buyer, m_dept};
    QStringList columns{pur::col(doc, 1), pur::col(doc, 2), pur::col(doc, 3), pur::col(doc, 4)};
    for (int n : masters)
        columns << pur::col(doc, n);
    // One mark per column: an order has 4 + 4 columns, so seven "?," and a last "?".
    const QString marks = QStringLiteral("?,").repeated(columns.size() - 1) + QLatin1Char('?');
    conn().exec(QStringLiteral("insert into %1 (%2) values (%3)")
                    .arg(QLatin1String(t.header), columns.join(QLatin1Char(',')), marks),
                QVariantList{number, m_type, QDateTime(QDate(2025, 3, 15), QTime()), state} << ids);
    // Lines get only their document number and line number. With lines = 0 the loop writes none,
    // and a test can insert its own.
    for (int i = 1; i <= lines; ++i)
        conn().exec(QStringLiteral("insert into %1 (%2,%3) values (?,?)")
                        .arg(QLatin1String(t.lines), pur::lineCol(doc, 1), pur::lineCol(doc, 2)),
                    {number, i});
}

QVariant PurTest::value(const QString &sql, const QVariantList &params)
{
    return conn().value(sql, params);
}

// Returns the first value as an int, so the tests also use it to read a single id or flag.
int PurTest::count(const QString &sql, const QVariantList &params)
{
    return value(sql, params).toInt();
}
