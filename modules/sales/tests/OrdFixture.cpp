/*
 * Builds the data the sales tests start from and gives them shortcuts for saving documents,
 * forcing states and provoking database errors. SetUp inserts the masters and keeps their
 * generated ids in members; input() turns those ids into a document that passes the checks, and
 * addDocument() saves it through the real save code. setState() then writes the state column
 * directly, so a test reaches a state without running the actions that lead there. SetUp has to
 * finish first, since the ids are 0 until then.
 */
#include "OrdFixture.h"

#include "corekit/base/Connection.h"

void OrdTest::SetUp()
{
    DbTest::SetUp();
    // A skip in the base SetUp returns only from that function, so this check is what keeps the
    // inserts below from running in a skipped test.
    if (IsSkipped())
        return;
    ck::test::createStandardAccountSet(conn(), {"ORD100", "ORD130", "ORD150", "ORD152", "ORD500A", "ORD500B",
                                                "ORD510A", "ORD510B", "GLD100", "GLD110", "HRM150", "INV140",
                                                "INV150", "SYS900", "SYS000", "ORD110", "ORD120", "ORD140A", "ORD140B",
                                                "ORD140C", "INV120", "SYS100", "HRM100"});
    ck::Connection &db = conn();
    m_type = db.insert("insert into ORD100 (O100_002) values ('Retail')", {}, "O100_001");
    m_c1 = db.insert("insert into ORD150 (O150_002,O150_003) values ('C1','First')", {}, "O150_001");
    m_c2 = db.insert("insert into ORD150 (O150_002,O150_003) values ('C2','Second')", {}, "O150_001");
    db.exec("insert into ORD152 (O152_001,O152_002) values (?,'Dock 1')", {m_c1});
    m_salesman = db.insert("insert into HRM150 (H150_002,H150_003) values ('E1','Seller')", {}, "H150_001");
    m_cny = db.insert("insert into GLD100 (G100_002,G100_004,G100_005) values ('CNY',1,1)", {}, "G100_001");
    m_usd = db.insert("insert into GLD100 (G100_002,G100_004,G100_005) values ('USD',0,7.1)", {}, "G100_001");
    m_term = db.insert("insert into GLD110 (G110_002) values ('30 days')", {}, "G110_001");
    m_pcs = db.insert("insert into INV140 (I140_002) values ('PCS')", {}, "I140_001");
    m_box = db.insert("insert into INV140 (I140_002) values ('BOX')", {}, "I140_001");
    // A carries the unit PCS and B the unit BOX, so a test that saves B in PCS can tell a unit
    // given on the line from the item's own.
    m_a = db.insert("insert into INV150 (I150_002,I150_011) values ('A',?)", {m_pcs}, "I150_001");
    m_b = db.insert("insert into INV150 (I150_002,I150_011) values ('B',?)", {m_box}, "I150_001");
    // The amount has to be text that parses, because the optional is dereferenced unchecked. Dates
    // are stored as the start of their day.
    const auto price = [&](qint64 currency, const char *date, const char *amount) {
        db.exec("insert into ORD130 (O130_001,O130_002,O130_003,O130_004) values (?,?,?,?)",
                {m_a, currency, QDate::fromString(QLatin1String(date), Qt::ISODate).startOfDay(),
                 QVariant::fromValue(*ck::Money::parse(QString::fromLatin1(amount)))});
    };
    price(m_cny, "2025-01-01", "10");
    price(m_cny, "2025-03-01", "12");
    price(m_cny, "2025-06-01", "15");
    price(m_usd, "2025-02-01", "2");
}

ord::DocumentInput OrdTest::input() const
{
    ord::DocumentInput in;
    in.salesType = m_type;
    in.date = QDate(2025, 3, 15);
    in.customer = m_c1;
    in.salesman = m_salesman;
    in.currency = m_cny;
    in.rate = "1";
    in.paymentTerm = m_term;
    in.method = 1;
    in.user = "clerk";
    ord::LineInput line;
    line.item = m_a;
    line.quantity = "2";
    in.lines << line;
    return in;
}

// A refused save marks the test as failed but does not stop it, so the caller still gets whatever
// number the result holds.
QString OrdTest::addDocument(ord::Doc doc, int state)
{
    const ord::SaveResult r = ord::saveDocument(conn(), doc, input(), {});
    EXPECT_TRUE(r.ok());
    if (state != 0)
        setState(doc, r.number, state);
    return r.number;
}

// Table and column names cannot be bound as parameters, so they go into the text; state and number
// are bound.
void OrdTest::setState(ord::Doc doc, const QString &number, int state)
{
    conn().exec(QStringLiteral("update %1 set %2=? where %3=?")
                    .arg(QLatin1String(ord::tables(doc).header), ord::col(doc, 4), ord::col(doc, 1)),
                {state, number});
}

QVariant OrdTest::value(const QString &sql, const QVariantList &params)
{
    return conn().value(sql, params);
}

int OrdTest::count(const QString &sql, const QVariantList &params)
{
    return value(sql, params).toInt();
}

// The trigger stays until it is dropped, so later matching changes to the table fail too. A test
// that needs the table again drops inject first.
void OrdTest::injectFailure(const char *table, const char *event)
{
    if (isSqlite()) {
        conn().execBatch(QStringLiteral("create trigger inject before %1 on %2 begin select raise(abort,'injected'); end")
                             .arg(QLatin1String(event), QLatin1String(table)));
    } else {
        // PostgreSQL triggers run a function instead of inline statements, so the function has to
        // exist before the trigger is created.
        conn().execBatch(QStringLiteral("create or replace function inject() returns trigger language plpgsql as "
                                        "$$begin raise exception 'injected'; end$$;"
                                        "create trigger inject before %1 on %2 for each row execute function inject()")
                             .arg(QLatin1String(event), QLatin1String(table)));
    }
}
