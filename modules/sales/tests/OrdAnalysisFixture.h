// The analyses' fixture: customer classes, regions (both customers have an
// address "Dock 1", in different regions), an item class, a department, and
// orders and quotations around March 2025 with cents and fractions.
#pragma once

#include "OrdFixture.h"

#include "corekit/base/Connection.h"
#include "corekit/base/Dialect.h"

#include <QtCore/QStringList>

// SetUp adds only master rows; a test calls orders() or quotations() for the documents it needs.
// The form tests hold literal sums and document lists worked out from these rows, so changing a
// row here means working those out again.
class OrdAnalysisFixture : public OrdTest
{
protected:
    void SetUp() override
    {
        OrdTest::SetUp();
        // A skip in the base SetUp only returns from that function, so it has to be asked for here
        // before the connection is used.
        if (IsSkipped())
            return;
        ck::Connection &db = conn();
        m_topClass = db.insert("insert into ORD110 (O110_002,O110_003) values ('Trade',0)", {}, "O110_001");
        // The third argument names the key column whose new value insert returns. Parent 0 marks a
        // top row, so Shops lies below Trade, as South lies below North.
        m_class = db.insert("insert into ORD110 (O110_002,O110_003) values ('Shops',?)", {m_topClass}, "O110_001");
        db.exec("update ORD150 set O150_004='F1',O150_010=? where O150_001=?", {m_class, m_c1});
        m_north = db.insert("insert into ORD120 (O120_002,O120_003) values ('North',0)", {}, "O120_001");
        m_south = db.insert("insert into ORD120 (O120_002,O120_003) values ('South',?)", {m_north}, "O120_001");
        // Both customers have an address "Dock 1", in different regions.
        db.exec("update ORD152 set O152_003=? where O152_001=?", {m_north, m_c1});
        // With the same address under two customers, a region found by address alone would mix
        // them. The drill-down test expects O1 and O2 for North and only O5 for South.
        db.exec("insert into ORD152 (O152_001,O152_002,O152_003) values (?,'Dock 1',?)", {m_c2, m_south});
        m_itemClass = db.insert("insert into INV120 (I120_002,I120_003,I120_004) values ('FR','Fruit',0)", {}, "I120_001");
        db.exec("update INV150 set I150_003='Apple',I150_005=? where I150_001=?", {m_itemClass, m_a});
        m_dept = db.insert("insert into HRM100 (H100_002,H100_003) values ('Sales',0)", {}, "H100_001");
        db.exec("update HRM150 set H150_005=? where H150_001=?", {m_dept, m_salesman});
    }

    // The salesman is a QVariant so that a document can be stored without one, as O5 and Q2 are.
    void header(ord::Doc doc, const char *number, const char *when, qint64 customer, const QVariant &salesman, int state)
    {
        // With a sales type, currency and payment term the lists join.
        conn().exec(QStringLiteral("insert into %1 (%2,%3,%4,%5,%6,%7,%8,%9,%10) values (?,?,?,?,?,'Dock 1',?,?,?)")
                        .arg(QLatin1String(ord::tables(doc).header), ord::col(doc, 1), ord::col(doc, 3), ord::col(doc, 4), ord::col(doc, 5),
                             ord::col(doc, 17), ord::col(doc, 18), ord::col(doc, 2), ord::col(doc, 7), ord::col(doc, 9)),
                    {QString::fromLatin1(number),
                     QDateTime::fromString(QString::fromLatin1(when), Qt::ISODate), state, salesman, customer, m_type,
                     m_cny, m_term});
    }
    // The amount goes unchanged into all six money columns and both rates are 0, so the figures do
    // not multiply out: O1's first line has quantity 2.5 and 10.01 as price and as total alike.
    // Tests can rely on sums of the given amounts, not on quantity times price.
    void line(ord::Doc doc, const char *number, int n, qint64 item, double qty, const char *amount)
    {
        // The thirteen columns, in number order, must match the thirteen marks and values below.
        QStringList cols;
        for (int c = 1; c <= 13; ++c)
            cols << ord::lineCol(doc, c);
        const QVariant m = QVariant::fromValue(money(amount));
        conn().exec(QStringLiteral("insert into %1 (%2) values (?,?,?,?,?,?,?,?,?,?,?,?,?)")
                        .arg(QLatin1String(ord::tables(doc).lines), cols.join(QLatin1Char(','))),
                    {QString::fromLatin1(number), n, item, m_pcs, qty, m, m, 0.0, m, m, 0.0, m, m});
    }
    // March holds O1, O2 and O5: quantities 2.5 + 1 + 1 + 3 = 7.5 and amounts 10.01 + 0.02 + 5 +
    // 1.1 = 16.13. O3 and O4 bring the year to 19.13.
    void orders()
    {
        header(ord::Doc::Order, "O1", "2025-03-01T00:00:00", m_c1, m_salesman, 0);
        line(ord::Doc::Order, "O1", 1, m_a, 2.5, "10.01");
        line(ord::Doc::Order, "O1", 2, m_b, 1, "0.02");
        // Late on the last day, so a range that ends at midnight of 31 March would lose it. The
        // expected sums also count it despite its state.
        header(ord::Doc::Order, "O2", "2025-03-31T17:00:00", m_c1, m_salesman, 3);   // cancelled
        line(ord::Doc::Order, "O2", 1, m_a, 1, "5");
        header(ord::Doc::Order, "O3", "2025-04-01T00:00:00", m_c1, m_salesman, 0);
        line(ord::Doc::Order, "O3", 1, m_a, 2, "2");
        // One second before the range begins; O3 lies at the first moment after it.
        header(ord::Doc::Order, "O4", "2025-02-28T23:59:59", m_c1, m_salesman, 0);
        line(ord::Doc::Order, "O4", 1, m_a, 1, "1");
        header(ord::Doc::Order, "O5", "2025-03-10T00:00:00", m_c2, QVariant(), 0);   // no salesman
        line(ord::Doc::Order, "O5", 1, m_a, 3, "1.1");
    }
    // All three fall in March but only Q1 is in state 3, the state CreateOrder sets, so the
    // success test expects 1 of 3, shown as 33.33%.
    void quotations()
    {
        header(ord::Doc::Quotation, "Q1", "2025-03-01T00:00:00", m_c1, m_salesman, 3);
        line(ord::Doc::Quotation, "Q1", 1, m_a, 1, "4");
        // The products query must list Q1 twice for item A; a query that drops equal rows would
        // show it once.
        line(ord::Doc::Quotation, "Q1", 2, m_a, 1, "4");   // equal to line 1 in every listed column
        line(ord::Doc::Quotation, "Q1", 3, m_b, 1, "3");
        header(ord::Doc::Quotation, "Q2", "2025-03-31T00:00:00", m_c1, QVariant(), 0);
        line(ord::Doc::Quotation, "Q2", 1, m_a, 1, "4");
        header(ord::Doc::Quotation, "Q3", "2025-03-15T00:00:00", m_c2, m_salesman, 4);
        line(ord::Doc::Quotation, "Q3", 1, m_b, 1, "3");
    }

    // Columns are taken by position, so the query needs at least 18 of them, with an amount in the
    // last one read. Rows keep the query's order.
    QStringList rowsOf(const ck::SqlFragment &f)
    {
        QStringList out;
        const auto c = conn().select(f.sql, f.params);
        while (c->next())
            out << QStringLiteral("%1 %2 %3 %4")
                       .arg(c->value(0).toString(), c->value(1).toString(), c->value(5).toString(),
                            ck::Money::fromValue(c->value(17)).toString());
        return out;
    }

    qint64 m_topClass = 0, m_class = 0, m_north = 0, m_south = 0, m_itemClass = 0, m_dept = 0;
    const QDate m_from{2025, 3, 1}, m_to{2025, 3, 31};
};
