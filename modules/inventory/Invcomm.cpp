/*
 * Posts stock documents into the ledger INV500 and the on-hand table INV501, and recomputes what
 * documents take from one another and from orders. post() opens the transaction, the routine for
 * the document kind flips the posted flag and turns the document's lines into ledger rows, and
 * writeLedger() stores those and moves the stock. The recompute routines derive their figures
 * afresh from the document lines instead of adding differences. The remaining functions read the
 * stock or translate place numbers, in which a negative number is a warehouse and a positive one a
 * location.
 */
#include "Invcomm.h"

#include "InvTexts.h"

#include "corekit/base/Connection.h"
#include "corekit/base/WriteRetry.h"

#include <QtCore/QMap>
#include <QtCore/QSet>

#include <algorithm>
#include <tuple>

namespace inv {

namespace {

using PlaceKey = std::tuple<qint64, qint64, qint64>;   // warehouse, location, item

// One movement at one place, gathered in full before anything is written. `moved` is the quantity
// as the document states it and `signedQty` its effect on stock: an issue of 9 has 9 and -9. A
// location or unit of 0 means none.
struct LedgerRow
{
    int line = 0;
    qint64 warehouse = 0, location = 0, item = 0, unit = 0;
    ck::Money moved, signedQty;
};

// `sql` must take one id and return the code and the name in that order. An id without a row is
// shown as the bare number, so a refusal can still be worded.
QString placeName(ck::Connection &db, const char *sql, qint64 id)
{
    const QVariantList r = db.row(QString::fromLatin1(sql), {id});
    if (r.isEmpty())
        return QString::number(id);
    return QStringLiteral("[%1]%2").arg(r.at(0).toString(), r.at(1).toString());
}

// "[item] name / [warehouse] name[ / [location] name]" for a refusal.
QString stockPlaceText(ck::Connection &db, const PlaceKey &k)
{
    QString text = placeName(db, "select I150_002,I150_003 from INV150 where I150_001=?", std::get<2>(k)) + " / "
                   + placeName(db, "select I100_002,I100_003 from INV100 where I100_001=?", std::get<0>(k));
    if (std::get<1>(k) != 0)
        text += " / " + placeName(db, "select I110_003,I110_004 from INV110 where I110_001=?", std::get<1>(k));
    return text;
}

// Maps an absent id to 0, the value that stands for "no location" in the stock keys.
qint64 toId(const QVariant &v)
{
    return v.isValid() ? v.toLongLong() : 0;
}

// Writes the ledger rows and moves on-hand stock by them; the first place
// and item left below zero when that is forbidden, else nullopt.
std::optional<PlaceKey> writeLedger(ck::Connection &db, DocKind kind, const QString &number, qint64 type, int effect,
                                    const QDateTime &date, const QList<LedgerRow> &rows)
{
    // Summing per place and item first means that only the net change counts: lines of -5 and +5
    // for one key leave its stock alone and cannot be refused. The map also iterates in key order,
    // which gives concurrent postings one order of row locks. The unit comes from the item master,
    // so each line of an item carries the same one.
    QMap<PlaceKey, std::pair<ck::Money, qint64>> deltas;   // net change and unit of each place and item
    for (const LedgerRow &r : rows) {
        db.exec(QStringLiteral("insert into INV500 (I500_002,I500_003,I500_004,I500_005,I500_006,I500_007,I500_008,"
                               "I500_009,I500_010,I500_011,I500_012,I500_013) values (?,?,?,?,?,?,?,?,?,?,?,?)"),
                {number, type, effect, date, r.line, r.warehouse, r.location, r.item,
                 r.unit ? QVariant(r.unit) : QVariant(), r.moved.toValue(), r.signedQty.toValue(), docCode(kind)});
        auto &d = deltas[{r.warehouse, r.location, r.item}];
        d.first += r.signedQty;
        d.second = r.unit;
    }
    const bool noNegative = noNegativeStock(db);
    for (auto it = deltas.cbegin(); it != deltas.cend(); ++it) {
        const auto &[warehouse, location, item] = it.key();
        // Adds to an existing row or creates it with the change as its first stock; the unit is
        // stored only on creation. Rounding the sum to four decimals keeps binary fractions from
        // piling up where the engine adds in floating point, as in 0.1 + 0.2.
        db.exec(QStringLiteral("insert into INV501 (I501_001,I501_002,I501_003,I501_004,I501_005) values (?,?,?,?,?)"
                               " on conflict (I501_001,I501_002,I501_003) do update"
                               " set I501_005=round(INV501.I501_005+excluded.I501_005,4)"),
                {warehouse, location, item, it->second ? QVariant(it->second) : QVariant(), it->first.toValue()});
        // Checked after the write, so onHand() already includes this document. Only a lowered
        // stock is refused: a receipt of 1 into a place at -3 leaves -2 and passes. The rows
        // written so far are undone by the caller's transaction, not here.
        if (noNegative && it->first.isNegative()
            && onHand(db, warehouse, location, item).isNegative())
            return it.key();
    }
    return std::nullopt;
}

// Must run inside the transaction of post(), because a refusal can come after the flag and the
// ledger rows were written. The header is read first so that an unknown document and a posted one,
// which both update no row, get different refusals.
Result postInOut(ck::Connection &db, const QString &number)
{
    const QVariantList h = db.row(QStringLiteral("select A.I500A_002,A.I500A_004,A.I500A_010,T.I550_004"
                                                 " from INV500A A left join INV550 T on T.I550_001=A.I500A_002"
                                                 " where A.I500A_001=?"),
                                  {number});
    if (h.isEmpty())
        return {QString::fromLatin1(texts::kDocumentGone), {}};
    if (!h.at(3).isValid() || h.at(3).toInt() == 4)
        return {QString::fromLatin1(texts::kTypeWrongEffect), {}};
    const int effect = h.at(3).toInt();
    // The condition on the old flag makes test and change one statement. Of two sessions posting
    // the same document, the later one updates 0 rows and stops before it writes a second set of
    // ledger rows.
    if (db.exec(QStringLiteral("update INV500A set I500A_016=1 where I500A_001=? and I500A_016=0"), {number}) == 0)
        return {QString::fromLatin1(texts::kAlreadyPosted), {}};
    QList<LedgerRow> rows;
    auto c = db.select(QStringLiteral("select B.I500B_002,B.I500B_008,B.I500B_009,B.I500B_003,I.I150_011,B.I500B_013"
                                      " from INV500B B left join INV150 I on I.I150_001=B.I500B_003"
                                      " where B.I500B_001=? order by B.I500B_002"),
                       {number});
    while (c->next()) {
        LedgerRow r;
        r.line = c->value(0).toInt();
        // A line's own warehouse wins over the header's.
        r.warehouse = c->value(1).isValid() ? c->value(1).toLongLong() : h.at(2).toLongLong();
        r.location = toId(c->value(2));
        r.item = c->value(3).toLongLong();
        r.unit = toId(c->value(4));
        const ck::Money q = ck::Money::fromValue(c->value(5));
        r.moved = q;
        // Only effect 2 turns the sign: an issue of 30 becomes -30. The other effects keep the
        // sign as entered, so an adjustment line can lower the stock with a negative quantity.
        r.signedQty = effect == 2 ? -q : q;
        rows << r;
    }
    // Releases the finished query before writeLedger() starts writing on the same connection.
    c.reset();
    if (const auto below = writeLedger(db, DocKind::InOut, number, h.at(0).toLongLong(), effect,
                                       h.at(1).toDateTime(), rows))
        return {QString::fromLatin1(texts::kBelowZero), stockPlaceText(db, *below)};
    return {};
}

// Same order of steps as postInOut(), but each line becomes two rows of opposite sign, so a
// transfer never changes an item's total stock.
Result postTransfer(ck::Connection &db, const QString &number)
{
    const QVariantList h = db.row(QStringLiteral("select I510A_002,I510A_004,I510A_005,I510A_007 from INV510A"
                                                 " where I510A_001=?"),
                                  {number});
    if (h.isEmpty())
        return {QString::fromLatin1(texts::kDocumentGone), {}};
    if (db.exec(QStringLiteral("update INV510A set I510A_014=1 where I510A_001=? and I510A_014=0"), {number}) == 0)
        return {QString::fromLatin1(texts::kAlreadyPosted), {}};
    QList<LedgerRow> rows;
    auto c = db.select(QStringLiteral("select B.I510B_002,B.I510B_007,B.I510B_008,B.I510B_003,I.I150_011,B.I510B_009"
                                      " from INV510B B left join INV150 I on I.I150_001=B.I510B_003"
                                      " where B.I510B_001=? order by B.I510B_002"),
                       {number});
    while (c->next()) {
        LedgerRow out;
        out.line = c->value(0).toInt();
        out.item = c->value(3).toLongLong();
        out.unit = toId(c->value(4));
        out.moved = ck::Money::fromValue(c->value(5));
        // Copied at this point because both rows share line number, item, unit and quantity, while
        // place and sign are set separately below. Moving 3 from W1/L1 to W2 gives -3 at (W1, L1)
        // and +3 at (W2, 0).
        LedgerRow in = out;
        out.warehouse = h.at(2).toLongLong();
        out.location = toId(c->value(1));
        out.signedQty = -out.moved;
        in.warehouse = h.at(3).toLongLong();
        in.location = toId(c->value(2));
        in.signedQty = in.moved;
        rows << out << in;
    }
    c.reset();
    if (const auto below = writeLedger(db, DocKind::Transfer, number, h.at(0).toLongLong(), 4, h.at(1).toDateTime(),
                                       rows))
        return {QString::fromLatin1(texts::kBelowZero), stockPlaceText(db, *below)};
    return {};
}

// The order lines the lines of `number` name: (order kind, order, line).
using OrderRef = OrderLine;
// Only documents whose type relates to order kind 1 or 2 count, and lines without an order number
// are left out. For a document of any other type the list is empty and the recompute does nothing.
QList<OrderRef> orderRefs(ck::Connection &db, const QString &number)
{
    QList<OrderRef> refs;
    auto c = db.select(QStringLiteral("select distinct T.I550_005,B.I500B_011,B.I500B_012 from INV500B B"
                                      " join INV500A A on A.I500A_001=B.I500B_001"
                                      " join INV550 T on T.I550_001=A.I500A_002"
                                      " where B.I500B_001=? and T.I550_005 in (1,2) and B.I500B_011 is not null"
                                      " and B.I500B_011<>''"),
                       {number});
    while (c->next())
        refs << OrderRef{c->value(0).toInt(), c->value(1).toString(), c->value(2).toInt()};
    return refs;
}

// Takes the list by value because it sorts it; std::unique drops only neighbouring duplicates, so
// the sort must come first.
void recomputeOrders(ck::Connection &db, QList<OrderRef> refs)
{
    // In key order, once each: two documents taking from the same order
    // lines lock them in one order.
    std::sort(refs.begin(), refs.end());
    refs.erase(std::unique(refs.begin(), refs.end()), refs.end());
    for (const auto &[kind, order, line] : std::as_const(refs)) {
        const ck::Money taken = ck::Money::fromValue(db.value(
            QStringLiteral("select sum(B.I500B_005) from INV500B B join INV500A A on A.I500A_001=B.I500B_001"
                           " join INV550 T on T.I550_001=A.I500A_002"
                           " where T.I550_005=? and B.I500B_011=? and B.I500B_012=?"),
            {kind, order, line}));
        // Overwrites the stored quantity instead of adding to it, so a repeated call gives the
        // same result.
        db.exec(QStringLiteral("insert into INV502 (I502_001,I502_002,I502_003,I502_004) values (?,?,?,?)"
                               " on conflict (I502_001,I502_002,I502_003) do update set I502_004=excluded.I502_004"),
                {kind, order, line, taken.toValue()});
    }
}

} // namespace

QString docCode(DocKind kind)
{
    return kind == DocKind::InOut ? QStringLiteral("INV500") : QStringLiteral("INV510");
}

// The lambda may run more than once, so all of a posting's work belongs inside it and begins with
// a new transaction. Without commit() the transaction is rolled back when it goes out of scope,
// which also returns a refused document's flag to 0.
Result post(ck::Connection &db, DocKind kind, const QString &number)
{
    // On-hand rows are locked in key order (writeLedger); a conflict lost
    // to another session's write all the same is written once more.
    return ck::runWrite(db, [&] {
        ck::Transaction tx(db);
        const Result r = kind == DocKind::InOut ? postInOut(db, number) : postTransfer(db, number);
        if (r.ok())
            tx.commit();
        return r;
    });
}

// The source lines are found through I500B_011 and I500B_012, the document and line that a later
// line names. Only lines named by `number` are updated, but each gets its sum over all documents
// that name it.
void UpdateInv500B(ck::Connection &db, const QString &number, const QString &table, const QString &op)
{
    // Transfer lines take nothing from other documents: nothing to recompute.
    if (table != QLatin1String("INV500"))
        return;
    const QString excluded = op == QLatin1String("DEL") ? number : QString();
    db.exec(QStringLiteral("update INV500B set I500B_015=coalesce((select sum(X.I500B_005) from INV500B X"
                           " where X.I500B_011=INV500B.I500B_001 and X.I500B_012=INV500B.I500B_002"
                           " and X.I500B_001<>?),0)"
                           " where exists (select 1 from INV500B Y where Y.I500B_001=? and Y.I500B_011=INV500B.I500B_001"
                           " and Y.I500B_012=INV500B.I500B_002)"),
            {excluded, number});
}

void UpdateInv500BOrdQty(ck::Connection &db, const QString &number)
{
    recomputeOrders(db, orderRefs(db, number));
}

QList<OrderLine> orderLinesOf(ck::Connection &db, const QString &number)
{
    return orderRefs(db, number);
}

void recomputeOrderLines(ck::Connection &db, const QList<OrderLine> &lines)
{
    recomputeOrders(db, lines);
}

ck::Money onHand(ck::Connection &db, qint64 warehouse, qint64 location, qint64 item)
{
    return ck::Money::fromValue(db.value(
        QStringLiteral("select I501_005 from INV501 where I501_001=? and I501_002=? and I501_003=?"),
        {warehouse, location, item}));
}

// With 5 of an item at W1/L1 and 3 at W2, asking for W1/L1 gives q 5, p 5 and a 8. The results
// leave ck::Money for double, so exact comparisons belong with onHand().
void GetItemQPA(ck::Connection &db, qint64 warehouse, qint64 location, qint64 item, double &q, double &p, double &a)
{
    q = onHand(db, warehouse, location, item).toDouble();
    p = ck::Money::fromValue(db.value(QStringLiteral("select sum(I501_005) from INV501 where I501_001=? and I501_003=?"),
                                      {warehouse, item}))
            .toDouble();
    a = ck::Money::fromValue(db.value(QStringLiteral("select sum(I501_005) from INV501 where I501_003=?"), {item}))
            .toDouble();
}

// The grants in SYS500C use the same signed numbers as the list, so one set lookup serves
// warehouses and locations. The all entry is there whatever the grants.
QList<Place> GetAllWhs(ck::Connection &db, const QString &allText, bool grantedOnly, qint64 userId, bool super)
{
    QList<Place> places{{0, allText, 0}};
    QSet<qint64> allowed;
    const bool filter = grantedOnly && !super;
    if (filter)
        for (const QVariant &v : db.column(QStringLiteral("select S500C_002 from SYS500C where S500C_001=?"
                                                          " and S500C_003='WHS' and S500C_004=1"),
                                           {userId}))
            allowed.insert(v.toLongLong());
    // Sorting by code does not put a warehouse ahead of its locations: L1 comes before W1. A
    // granted location is also listed when its warehouse is not, so callers must not count on
    // finding the parent earlier, or at all.
    auto c = db.select(QStringLiteral("select -I100_001,I100_002,I100_003,0 from INV100"
                                      " union all select I110_001,I110_003,I110_004,-I110_002 from INV110"
                                      " order by 2,1"));
    while (c->next()) {
        const qint64 no = c->value(0).toLongLong();
        if (filter && !allowed.contains(no))
            continue;
        places << Place{no, QStringLiteral("[%1]%2").arg(c->value(1).toString(), c->value(2).toString()),
                        c->value(3).toLongLong()};
    }
    return places;
}

// For example, -7 gives warehouse 7 with location 0, 7 gives location 7 with warehouse 0, and 0
// leaves both at 0.
PlaceFilter placeFilter(qint64 no)
{
    if (no < 0)
        return {-no, 0};
    return {0, no};
}

// Each table fills its own column and puts 0 in the other, so a key found in only one of them
// still forms a group. On hand 5 against ledger rows of 8 and -3 agrees; ledger rows summing to 5
// with no INV501 row are reported as 0 against 5.
QList<StockMismatch> checkStock(ck::Connection &db)
{
    QList<StockMismatch> out;
    auto c = db.select(QStringLiteral("select W,L,I,sum(OH),sum(LS) from ("
                                      "select I501_001 as W,I501_002 as L,I501_003 as I,I501_005 as OH,0 as LS from INV501"
                                      " union all select I500_007,I500_008,I500_009,0,I500_012 from INV500) X"
                                      " group by W,L,I"));
    while (c->next()) {
        StockMismatch m{c->value(0).toLongLong(), c->value(1).toLongLong(), c->value(2).toLongLong(),
                        ck::Money::fromValue(c->value(3)), ck::Money::fromValue(c->value(4))};
        if (m.onHand != m.ledger)
            out << m;
    }
    return out;
}

} // namespace inv
