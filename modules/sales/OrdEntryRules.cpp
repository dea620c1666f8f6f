/*
 * Turns the typed text of a quotation or sales order into stored rows, and stored rows back into
 * text. saveDocument gathers problems in one Checker, has proposeDocument price the whole
 * document, works out line and header figures, and opens its transaction only when the problem
 * list is empty. proposeDocument asks an optional resolver service once and falls back to list
 * prices line by line; proposeLine takes the same path with a single line. loadDocument fills the
 * same input structure that saveDocument takes, so a loaded document can be edited and saved
 * again. Columns are picked by number, so each column list must stay in step with its values.
 */
#include "OrdEntryRules.h"

#include "OrdTexts.h"

#include "corekit/base/Connection.h"
#include "corekit/core/Services.h"
#include "corekit/data/AutoCode.h"
#include "corekit/data/Commfun.h"

#include <QtCore/QRegularExpression>
#include <QtCore/QStringList>

#include <cmath>

namespace ord {

std::optional<double> plainDecimal(const QString &text)
{
    static const QRegularExpression re(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)$"));
    const QString t = text.trimmed();
    if (!re.match(t).hasMatch())
        return std::nullopt;
    return t.toDouble();
}

bool rowExists(ck::Connection &db, const char *table, const char *key, qint64 id)
{
    // Table and column names cannot be bound, so both go into the SQL text and must be fixed names
    // from the code; only the id is a bound value.
    return db.exists(QStringLiteral("select 1 from %1 where %2=?").arg(QLatin1String(table), QLatin1String(key)),
                     {id});
}

namespace {

constexpr int kNumberLength = 30;
constexpr int kAddressLength = 20;
// The number and address limits raise a problem when exceeded, but a longer user name is simply
// cut when the stamps are written.
constexpr int kUserLength = 20;

QString flag(ck::Connection &db, const char *key)
{
    // Trimming lets a padded "Y " still count as "Y".
    return Commfun::GetSysParams(db, QString::fromLatin1(key)).trimmed();
}

// Collects problems without stopping, so one save attempt can report several fields. The order of
// the calls is the order in which the problems are returned.
struct Checker
{
    Doc doc;
    Problems problems;

    void header(int column, const char *textId)
    {
        // The index -1 marks a problem that belongs to no particular line.
        problems << Problem{col(doc, column), QString::fromLatin1(textId), -1};
    }
    void line(int index, int column, const char *textId)
    {
        problems << Problem{lineCol(doc, column), QString::fromLatin1(textId), index};
    }
    // A required master id that must exist.
    void master(int column, qint64 id, const char *table, const char *key, bool required = true)
    {
        // Id 0 means nothing was picked: a required field is reported, an optional one passes, and
        // the database is not asked in either case.
        if (id == 0) {
            if (required)
                header(column, texts::kRequired);
        } else if (!rowExists(db(), table, key, id)) {
            header(column, texts::kNotFound);
        }
    }
    // Must be set before the first call of master(), because db() dereferences it without a test.
    ck::Connection *conn = nullptr;
    ck::Connection &db() { return *conn; }
};

// An optional non-negative decimal of a box; `fallback` when empty.
std::optional<double> optionalNumber(const QString &text, double fallback, bool &bad, bool &negative)
{
    if (text.trimmed().isEmpty())
        return fallback;
    // Each nullopt comes with one flag raised: "2x" sets bad, "-2" sets negative. The flags are
    // never cleared here, so a caller must start with both false.
    const std::optional<double> v = plainDecimal(text);
    if (!v) {
        bad = true;
        return std::nullopt;
    }
    if (*v < 0) {
        negative = true;
        return std::nullopt;
    }
    return v;
}

} // namespace

SalesParams loadSalesParams(ck::Connection &db)
{
    const auto yes = [&db](const char *key) { return flag(db, key) == QLatin1String("Y"); };
    // The values fill SalesParams by position, so the keys must stand in the order of its fields.
    return SalesParams{yes("ORD0001"), yes("ORD0002"), yes("ORD0003"), yes("ORD0004"), yes("ORD0005")};
}

void storeSalesParams(ck::Connection &db, const SalesParams &params)
{
    // The position in the array gives the key: index 0 is stored under ORD0001 and index 4 under
    // ORD0005, matching the order used in loadSalesParams.
    const bool values[] = {params.priceByHand, params.discountByHand, params.anyAddress, params.chargesByHand,
                           params.orderNeedsLine};
    ck::Transaction tx(db);
    for (int i = 0; i < 5; ++i)
        Commfun::SetSysParams(db, QStringLiteral("ORD000%1").arg(i + 1),
                              values[i] ? QStringLiteral("Y") : QStringLiteral("N"));
    tx.commit();
}

Proposal proposeLine(ck::Connection &db, const PriceQuery &query)
{
    // The line becomes a document of its own, with no address, charges, document rate or tax rate.
    // Rules that measure a whole document therefore see this line alone, and a discount they give
    // at document level is not passed on.
    const DocumentQuery one{query.date, query.currency, query.customer, query.salesman, {}, 0, {},
                            {{query.item, query.quantity, 0}}};
    return proposeDocument(db, one).lines.value(0);
}

DocumentSpecialPrices SpecialPriceResolver::resolveDocument(ck::Connection &db, const DocumentQuery &query)
{
    // Adds one entry per query line, in the same order, which proposeDocument relies on when it
    // matches answers to lines. The document's discount rate and amount stay empty here, so only
    // an override can supply them.
    DocumentSpecialPrices out;
    for (const DocumentQuery::Line &l : query.lines)
        out.lines << resolve(db, PriceQuery{l.item, query.customer, query.salesman, query.currency, query.date,
                                            l.quantity});
    return out;
}

DocumentProposal proposeDocument(ck::Connection &db, const DocumentQuery &query)
{
    DocumentProposal out;
    // Sized up front so that proposal i belongs to query line i, including lines left at zero and
    // the early return below.
    out.lines.resize(query.lines.size());
    if (query.currency == 0 || !query.date.isValid())
        return out;
    DocumentQuery priced = query;
    // Lines without an item are kept from the resolver, so its answers are numbered differently
    // from the query's lines; the loop below brings the two back together.
    priced.lines.removeIf([](const DocumentQuery::Line &l) { return l.item == 0; });
    DocumentSpecialPrices special;
    if (SpecialPriceResolver *resolver = ck::service<SpecialPriceResolver>(); resolver && !priced.lines.isEmpty())
        special = resolver->resolveDocument(db, priced);
    out.discountRate = special.discountRate;
    out.discount = special.discount;
    for (int i = 0, k = 0; i < query.lines.size(); ++i) {
        const DocumentQuery::Line &l = query.lines.at(i);
        if (l.item == 0)
            continue;
        // Without a resolver the list is empty and value() gives nullopt, which leads to the list
        // price.
        const std::optional<SpecialPrice> s = special.lines.value(k++);
        Proposal &p = out.lines[i];
        // Price and discount rate are taken independently: a rule that gives only a rate still
        // leaves the price to the list, and a missing list price becomes zero.
        if (s && s->price)
            p.price = *s->price;
        else
            p.price = listPrice(db, l.item, query.currency, query.date).value_or(ck::Money());
        if (s && s->discountRate)
            p.discountRate = *s->discountRate;
    }
    return out;
}

SaveResult saveDocument(ck::Connection &db, Doc doc, const DocumentInput &in, const SalesParams &params)
{
    const DocTables &t = tables(doc);
    Checker c{doc, {}};
    c.conn = &db;
    SaveResult result;

    // The key alone decides between insert and update. For an edited document a typed number is
    // ignored.
    const bool isNew = in.key.isEmpty();
    QString number = isNew ? in.number.trimmed() : in.key;
    if (isNew) {
        // A blank number is accepted only if the program has automatic numbering; the number
        // itself is drawn later, at the insert.
        if (number.isEmpty()) {
            if (!Commfun::GetAutoCoding(db, QString::fromLatin1(t.program)))
                c.header(1, texts::kRequired);
        } else if (number.size() > kNumberLength) {
            c.header(1, texts::kNotANumber);
        } else if (db.exists(QStringLiteral("select 1 from %1 where %2=?").arg(QLatin1String(t.header), col(doc, 1)),
                             {number})) {
            c.header(1, texts::kTaken);
        }
    }
    c.master(2, in.salesType, "ORD100", "O100_001");
    if (!in.date.isValid())
        c.header(3, texts::kRequired);
    c.master(17, in.customer, "ORD150", "O150_001");
    // The salesman is the one optional master here; 0 passes and is stored as null.
    c.master(5, in.salesman, "HRM150", "H150_001", false);
    c.master(7, in.currency, "GLD100", "G100_001");
    // Stays 0 when the text is missing or wrong, but each of those cases also adds a problem, so 0
    // never reaches the table.
    double rate = 0;
    if (in.rate.trimmed().isEmpty()) {
        c.header(8, texts::kRequired);
    } else if (const std::optional<double> r = plainDecimal(in.rate); !r) {
        c.header(8, texts::kNotANumber);
    } else if (*r <= 0) {
        c.header(8, texts::kRateNotPositive);
    } else {
        rate = *r;
    }
    c.master(9, in.paymentTerm, "GLD110", "G110_001");
    const QString address = in.address.trimmed();
    // A blank address is accepted. Ownership is tested only when the parameters demand it and a
    // customer is picked, since a missing customer has already been reported above.
    if (address.size() > kAddressLength)
        c.header(18, texts::kAddressTooLong);
    else if (!address.isEmpty() && !params.anyAddress && in.customer != 0
             && !db.exists(QStringLiteral("select 1 from ORD152 where O152_001=? and O152_002=?"),
                           {in.customer, address}))
        c.header(18, texts::kAddressNotCustomers);
    if (in.method < 0 || in.method > 4)
        c.header(19, texts::kMethodOutOfRange);
    // The rules see the document as typed; a line's quantity that is no
    // number counts as none.
    DocumentQuery query{in.date, in.currency, in.customer, in.salesman, address,
                        plainDecimal(in.discountRate).value_or(0),
                        ck::Money::parse(in.charges.trimmed()).value_or(ck::Money()), {}};
    // Lines without an item are passed on too, so that the proposals keep the same indexes as
    // in.lines.
    for (const LineInput &l : in.lines)
        query.lines << DocumentQuery::Line{l.item, plainDecimal(l.quantity).value_or(0),
                                           plainDecimal(l.taxRate).value_or(0)};
    // Needed even if problems have been found already, because the checks below compare typed
    // prices with these proposals.
    const DocumentProposal proposals = proposeDocument(db, query);
    bool bad = false, negative = false;
    // A blank box takes the rate of an order-level rule, or 0 without one. Any typed text replaces
    // it, and even a typed "0" also drops the rule's discount amount just below.
    const double headerRate = optionalNumber(in.discountRate, proposals.discountRate.value_or(0), bad, negative).value_or(0);
    // An order-level amount holds while no rate is typed.
    const std::optional<ck::Money> headerDiscount =
        in.discountRate.trimmed().isEmpty() ? proposals.discount : std::nullopt;
    if (bad || negative)
        c.header(13, bad ? texts::kNotANumber : texts::kNegative);
    ck::Money charges;
    // A typed zero passes even when charges are fixed, because it gives the same result as a blank
    // box.
    if (!in.charges.trimmed().isEmpty()) {
        if (const std::optional<ck::Money> m = ck::Money::parse(in.charges.trimmed()); !m)
            c.header(15, texts::kNotANumber);
        else if (!m->isZero() && !params.chargesByHand)
            c.header(15, texts::kChargesFixed);
        else
            charges = *m;
    }

    // A line after its checks, with its text parsed and its blanks filled in.
    struct Line
    {
        qint64 item, unit;
        double qty;
        ck::Money price;
        double discountRate, taxRate;
        LineFigures figures;
    };
    QList<Line> lines;
    for (int i = 0; i < in.lines.size(); ++i) {
        const LineInput &l = in.lines.at(i);
        // Remembers how many problems stood before this line, so that its own errors can be told
        // from those of the header and earlier lines.
        const int before = c.problems.size();
        Line out{l.item, l.unit, 0, {}, 0, 0, {}};
        if (l.item == 0)
            c.line(i, 3, texts::kRequired);
        else if (!rowExists(db, "INV150", "I150_001", l.item))
            c.line(i, 3, texts::kNotFound);
        else if (l.unit == 0)
            out.unit = db.value(QStringLiteral("select I150_011 from INV150 where I150_001=?"), {l.item}).toLongLong();
        // Covers both a picked unit and the one just read from the item. If the item has none, 0
        // remains, passes here and is stored as null.
        if (out.unit != 0 && !rowExists(db, "INV140", "I140_001", out.unit))
            c.line(i, 4, texts::kNotFound);
        if (l.quantity.trimmed().isEmpty())
            c.line(i, 5, texts::kRequired);
        else if (const std::optional<double> q = plainDecimal(l.quantity); !q)
            c.line(i, 5, texts::kNotANumber);
        else if (*q <= 0)
            c.line(i, 5, texts::kQuantityNotPositive);
        else
            out.qty = *q;
        const Proposal proposal = proposals.lines.value(i);
        const ck::Money proposed = proposal.price;
        out.price = proposed;
        // With hand pricing off, a price equal to the proposal still passes, so a box that merely
        // shows it causes no problem. For a proposal of 100, blank or "100" saves 100, while "95"
        // is refused.
        if (!l.price.trimmed().isEmpty()) {
            const std::optional<ck::Money> p = ck::Money::parse(l.price.trimmed());
            if (!p)
                c.line(i, 6, texts::kNotANumber);
            else if (p->isNegative())
                c.line(i, 6, texts::kNegative);
            else if (*p != proposed && !params.priceByHand)
                c.line(i, 6, texts::kPriceFixed);
            else
                out.price = *p;
        }
        bool badRate = false, negRate = false;
        // A blank rate takes the line's proposed rate, which is 0 when no rule gave one. The final
        // value_or only fills in for text that is reported just below.
        out.discountRate = optionalNumber(l.discountRate, proposal.discountRate, badRate, negRate).value_or(0);
        if (badRate || negRate)
            c.line(i, 8, badRate ? texts::kNotANumber : texts::kNegative);
        bool badTax = false, negTax = false;
        out.taxRate = optionalNumber(l.taxRate, 0, badTax, negTax).value_or(0);
        if (badTax || negTax)
            c.line(i, 11, badTax ? texts::kNotANumber : texts::kNegative);
        // Only parsed here; whether it is allowed depends on the line's amount and computed
        // discount, which are known further down.
        std::optional<ck::Money> typedDiscount;
        if (!l.discount.trimmed().isEmpty()) {
            const std::optional<ck::Money> d = ck::Money::parse(l.discount.trimmed());
            if (!d)
                c.line(i, 9, texts::kNotANumber);
            else if (d->isNegative())
                c.line(i, 9, texts::kNegative);
            else
                typedDiscount = *d;
        }
        // Figures need valid numbers, so a faulty line stops here, while the loop goes on to check
        // the remaining lines.
        if (c.problems.size() > before)
            continue;
        out.figures = lineFigures(out.qty, out.price, out.discountRate, out.taxRate);
        // A typed discount counts as an override only if it differs from the one the rate gives.
        // Suppose the amount is 100 and the rate yields 10: "10" changes nothing, "12" needs
        // discountByHand, and "120" is refused as more than the amount. An accepted override has
        // the line's figures computed again from it.
        if (typedDiscount && *typedDiscount != out.figures.discount) {
            if (!params.discountByHand) {
                c.line(i, 9, texts::kDiscountFixed);
                continue;
            }
            if (*typedDiscount > out.figures.amount) {
                c.line(i, 9, texts::kDiscountTooLarge);
                continue;
            }
            out.figures = lineFigures(out.qty, out.price, out.discountRate, out.taxRate, typedDiscount);
        }
        // Faulty lines are missing from this list, but then the save ends below, so whenever it is
        // written it matches in.lines one to one.
        lines << out;
    }
    // Applies to orders only; a quotation may be saved without lines. The item column is named
    // with index -1, as there is no line to point to.
    if (doc == Doc::Order && params.orderNeedsLine && in.lines.isEmpty())
        c.problems << Problem{lineCol(doc, 3), QString::fromLatin1(texts::kOrderNeedsLine), -1};

    // Nothing has been written up to this point, so returning here needs no rollback.
    if (!c.problems.isEmpty()) {
        result.problems = c.problems;
        return result;
    }

    QList<LineFigures> figures;
    for (const Line &l : lines)
        figures << l.figures;
    result.lines = figures;
    result.figures = headerFigures(figures, headerRate, charges, headerDiscount);
    const HeaderFigures &h = result.figures;

    ck::Transaction tx(db);
    const QDateTime now = Commfun::GetServerDate(db);
    const QString user = in.user.left(kUserLength);
    // The columns the dialog writes, in this order, then the stamps.
    static const QList<int> written{2, 3, 5, 7, 8, 9, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21};
    // One value for each column of the list above, in the same order, 16 of each. Values are bound
    // by position, so a change to one list must be repeated at the same place in the other.
    const QVariantList values{in.salesType,
                              in.date.startOfDay(),
                              in.salesman == 0 ? QVariant() : QVariant(in.salesman),
                              in.currency,
                              rate,
                              in.paymentTerm,
                              h.total.toValue(),
                              headerRate,
                              h.discount.toValue(),
                              h.charges.toValue(),
                              h.receivable.toValue(),
                              in.customer,
                              address,
                              in.method,
                              in.terms,
                              in.remarks};
    QStringList columns;
    for (int n : written)
        columns << col(doc, n);
    if (isNew) {
        // Drawn only after all checks have passed, so an attempt that ends with problems does not
        // ask for a number.
        if (number.isEmpty())
            number = Commfun::GetAutoCode(db, QString::fromLatin1(t.program));
        QStringList all = columns;
        // These five follow the order of the values appended at the insert: number, two zeros,
        // time and user. The first zero is the state that a later update looks for.
        all << col(doc, 1) << col(doc, 4) << col(doc, 10) << col(doc, 22) << col(doc, 23);
        QStringList marks;
        for (int i = 0; i < all.size(); ++i)
            marks << QStringLiteral("?");
        db.exec(QStringLiteral("insert into %1 (%2) values (%3)")
                    .arg(QLatin1String(t.header), all.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
                QVariantList(values) << number << 0 << 0 << now << user);
    } else {
        QStringList sets;
        for (const QString &column : columns)
            sets << column + QStringLiteral("=?");
        // An edit writes its own pair of stamp columns and leaves the pair filled at creation as
        // it was.
        sets << col(doc, 24) + QStringLiteral("=?") << col(doc, 25) + QStringLiteral("=?");
        // The state test sits in the update itself, so no other save can slip in between testing
        // the state and changing the header. The number is bound last, after the values of the set
        // list.
        const int changed = db.exec(QStringLiteral("update %1 set %2 where %3=? and %4=0")
                                        .arg(QLatin1String(t.header), sets.join(QLatin1Char(',')), col(doc, 1),
                                             col(doc, 4)),
                                    QVariantList(values) << now << user << number);
        // No matching row means the document is gone or has left state 0. The rollback comes
        // first, then documentState decides which refusal text is given.
        if (changed != 1) {
            tx.rollback();
            result.refusal = documentState(db, doc, number) ? QString::fromLatin1(t.editRefused)
                                                             : QString::fromLatin1(texts::kChangedMeanwhile);
            return result;
        }
        // The old lines go only after the header update has matched, so a refused edit keeps them.
        // The loop below then writes the whole set again.
        db.exec(QStringLiteral("delete from %1 where %2=?").arg(QLatin1String(t.lines), lineCol(doc, 1)), {number});
    }
    QStringList lineColumns;
    // Line columns 1 to 13 are all written, so the 13 marks below and the 13 values in the loop
    // must change together with this range.
    for (int n = 1; n <= 13; ++n)
        lineColumns << lineCol(doc, n);
    const QString insertLine = QStringLiteral("insert into %1 (%2) values (?,?,?,?,?,?,?,?,?,?,?,?,?)")
                                   .arg(QLatin1String(t.lines), lineColumns.join(QLatin1Char(',')));
    for (int i = 0; i < lines.size(); ++i) {
        const Line &l = lines.at(i);
        // Lines are numbered from 1 in the second column, by which loadDocument sorts them.
        db.exec(insertLine, {number, i + 1, l.item, l.unit == 0 ? QVariant() : QVariant(l.unit), l.qty,
                             l.price.toValue(), l.figures.amount.toValue(), l.discountRate,
                             l.figures.discount.toValue(), l.figures.net.toValue(), l.taxRate,
                             l.figures.tax.toValue(), l.figures.receivable.toValue()});
    }
    tx.commit();
    // Set only after the commit, so callers find a number only for a document that was written.
    result.number = number;
    return result;
}

namespace {

// A stored number as the boxes take it back: plain decimal, no exponent,
// no trailing zeros ("2.5", "0").
QString decimalText(const QVariant &value, int places)
{
    if (!value.isValid() || value.isNull())
        return QString();
    // Rounds first, then strips, so "2.500000" becomes "2.5" and "3.000000" becomes "3". Without a
    // point nothing is stripped, which keeps the zeros of "100".
    QString text = QString::fromLatin1(ck::roundedDecimalText(value.toDouble(), places));
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    // A tiny negative value that rounds away can leave "-0", which is shown as plain zero.
    return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}

QString moneyText(const QVariant &value)
{
    // Null gives an empty box rather than zero; for a price this means that the next save takes
    // the proposal.
    return value.isNull() ? QString() : ck::Money::fromValue(value).toString();
}

} // namespace

std::optional<StoredDocument> loadDocument(ck::Connection &db, Doc doc, const QString &number)
{
    const DocTables &t = tables(doc);
    // The position in this list is the index used with h.at() below. Column 14, the stored
    // discount amount, stands last and is therefore h.at(14).
    static const QList<int> read{2, 3, 4, 5, 7, 8, 9, 13, 15, 17, 18, 19, 20, 21, 14};
    QStringList columns;
    for (int n : read)
        columns << col(doc, n);
    const QVariantList h = db.row(QStringLiteral("select %1 from %2 where %3=?")
                                      .arg(columns.join(QLatin1Char(',')), QLatin1String(t.header), col(doc, 1)),
                                  {number});
    if (h.isEmpty())
        return std::nullopt;
    StoredDocument stored;
    DocumentInput &in = stored.input;
    // With the key set, a later saveDocument updates this document instead of inserting a new one.
    in.key = number;
    in.salesType = h.at(0).toLongLong();
    in.date = h.at(1).toDate();
    stored.state = h.at(2).toInt();
    in.salesman = h.at(3).toLongLong();
    in.currency = h.at(4).toLongLong();
    in.rate = decimalText(h.at(5), 6);
    in.paymentTerm = h.at(6).toLongLong();
    in.discountRate = decimalText(h.at(7), 2);
    in.charges = moneyText(h.at(8));
    in.customer = h.at(9).toLongLong();
    in.address = h.at(10).toString();
    in.method = h.at(11).toInt();
    in.terms = h.at(12).toString();
    in.remarks = h.at(13).toString();
    // The stored discount is kept beside the input, since DocumentInput has no field for a
    // document-level amount.
    stored.discount = h.at(14).isNull() ? ck::Money() : ck::Money::fromValue(h.at(14));
    QStringList lineColumns;
    // Amount, net, tax and receivable are left out because saveDocument computes them afresh from
    // these columns.
    for (int n : {3, 4, 5, 6, 8, 9, 11})
        lineColumns << lineCol(doc, n);
    auto rows = db.select(QStringLiteral("select %1 from %2 where %3=? order by %4")
                              .arg(lineColumns.join(QLatin1Char(',')), QLatin1String(t.lines), lineCol(doc, 1),
                                   lineCol(doc, 2)),
                          {number});
    while (rows->next()) {
        LineInput l;
        l.item = rows->value(0).toLongLong();
        l.unit = rows->value(1).toLongLong();
        l.quantity = decimalText(rows->value(2), 6);
        l.price = moneyText(rows->value(3));
        l.discountRate = decimalText(rows->value(4), 6);
        // Comes back as if typed, so the next save compares it with the discount the rate gives
        // and treats a difference as an override.
        l.discount = moneyText(rows->value(5));
        l.taxRate = decimalText(rows->value(6), 6);
        in.lines << l;
    }
    return stored;
}

} // namespace ord
