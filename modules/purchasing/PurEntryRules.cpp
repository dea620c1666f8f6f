/*
 * Checks requisition and order inputs, writes them to their header and line tables, and reads
 * requisitions back. Both save functions run a PurChecker over the input, return early with
 * whatever problems it collected, and otherwise open a transaction in which writeHeader runs
 * before the line inserts. An empty key selects the insert path, a set key the update path, which
 * works only while the stored state is 0. A refusal met while writing rolls the transaction back.
 * An order can also claim a requisition, whose lines requisitionLines turns into priced order
 * lines.
 */
#include "PurEntryRules.h"

#include "PurPrices.h"
#include "PurTexts.h"

#include "modules/sales/OrdEntryRules.h"

#include "corekit/base/Connection.h"
#include "corekit/data/AutoCode.h"
#include "corekit/data/Commfun.h"

#include <QtCore/QRegularExpression>
#include <QtCore/QStringList>

namespace pur {

namespace {

constexpr int kPurNumberLength = 30;
constexpr int kPurTextLength = 20;
// Values of P500A_004: saveOrder moves a source requisition from the first to the second.
constexpr int kRequisitionApproved = 1;
constexpr int kRequisitionOrdered = 3;

// Collects problems instead of stopping at the first, so their order is simply the order in which
// the checks are called. A new check belongs at the place its field has in the dialog, because
// entrySaved shows the first problem only. The connection is held by reference and must outlive
// the checker.
struct PurChecker
{
    ck::Connection &db;
    Doc doc;
    Problems problems;

    void header(int column, const char *textId) { problems << Problem{col(doc, column), QLatin1String(textId), -1}; }
    void line(int index, int column, const char *textId)
    {
        problems << Problem{lineCol(doc, column), QLatin1String(textId), index};
    }
    // Id 0 means nothing was picked: a problem only if the field is required. Another id must
    // exist in the master table, since the record may have gone after the picker was filled.
    void master(int column, qint64 id, const char *table, const char *key, bool required = true)
    {
        if (id == 0) {
            if (required)
                header(column, texts::kRequired);
        } else if (!ord::rowExists(db, table, key, id)) {
            header(column, texts::kNotFound);
        }
    }
    // The number of a new document: typed (unused) or the rule's.
    void number(bool isNew, const QString &typed)
    {
        // An edited document keeps its number, so there is nothing to check.
        if (!isNew)
            return;
        const DocTables &t = tables(doc);
        if (typed.isEmpty()) {
            // An empty number is acceptable only if the program has automatic numbering. This
            // merely asks; the number itself is drawn later, inside the transaction.
            if (!Commfun::GetAutoCoding(db, QString::fromLatin1(t.program)))
                header(1, texts::kRequired);
        } else if (typed.size() > kPurNumberLength) {
            header(1, texts::kTooLong);
        } else if (db.exists(QStringLiteral("select 1 from %1 where %2=?").arg(QLatin1String(t.header), col(doc, 1)),
                             {typed})) {
            header(1, texts::kTaken);
        }
    }
    // What both documents open with: number, purchase type and date.
    void opening(bool isNew, const QString &typed, qint64 type, const QDate &date)
    {
        number(isNew, typed);
        master(2, type, "PUR100", "P100_001");
        if (!date.isValid())
            header(3, texts::kRequired);
    }
    // A line's item, unit (0: the item's) and quantity > 0.
    void itemUnitQuantity(int i, qint64 item, qint64 &unit, const QString &quantity, double &qty)
    {
        // The unit is an in-out argument: 0 is replaced by the item's own unit, but only once the
        // item is known to exist. It can still be 0 afterwards if the item has none, which is
        // accepted here and stored as null.
        if (item == 0)
            line(i, 3, texts::kRequired);
        else if (!ord::rowExists(db, "INV150", "I150_001", item))
            line(i, 3, texts::kNotFound);
        else if (unit == 0)
            unit = db.value(QStringLiteral("select I150_011 from INV150 where I150_001=?"), {item}).toLongLong();
        if (unit != 0 && !ord::rowExists(db, "INV140", "I140_001", unit))
            line(i, 4, texts::kNotFound);
        // qty is assigned only when the quantity passes, so on a problem the caller's initial
        // value stays.
        if (quantity.trimmed().isEmpty())
            line(i, 5, texts::kRequired);
        else if (const std::optional<double> q = ord::plainDecimal(quantity); !q)
            line(i, 5, texts::kNotANumber);
        else if (*q <= 0)
            line(i, 5, texts::kQuantityNotPositive);
        else
            qty = *q;
    }
    // An optional non-negative decimal; `fallback` when empty.
    double optional(int index, int column, const QString &text, double fallback = 0)
    {
        if (text.trimmed().isEmpty())
            return fallback;
        const std::optional<double> v = ord::plainDecimal(text);
        if (!v || *v < 0) {
            // A negative index marks a header field, so one parser serves both: optional(-1, 13,
            // ...) reports header column 13, optional(0, 8, ...) column 8 of the first line.
            index < 0 ? header(column, !v ? texts::kNotANumber : texts::kNegative)
                      : line(index, column, !v ? texts::kNotANumber : texts::kNegative);
            return 0;
        }
        return *v;
    }
};

QString purMarks(int n)
{
    // n must be at least 1; 3 gives "?,?,?".
    return QStringLiteral("?,").repeated(n - 1) + QLatin1Char('?');
}

// Writes the header (insert with `number`, state 0 and the created stamps,
// or update while in state 0 with the changed stamps) and clears the lines
// of an edited one. False when the edited one is no longer in state 0.
bool writeHeader(ck::Connection &db, Doc doc, bool isNew, const QString &number, const QList<int> &columns,
                 const QVariantList &values, int createdColumn, const QString &user)
{
    // The columns and values are matched by position alone, so both lists must have the same
    // length and order. createdColumn is the first of four stamp columns in a row: created time,
    // created user, changed time, changed user. With 13, an insert fills 13 and 14 and an update
    // 15 and 16.
    const DocTables &t = tables(doc);
    const QDateTime now = Commfun::GetServerDate(db);
    QStringList names;
    for (int n : columns)
        names << col(doc, n);
    if (isNew) {
        // These four names go last, in the same order as the number, state, time and user appended
        // to the values below.
        names << col(doc, 1) << col(doc, 4) << col(doc, createdColumn) << col(doc, createdColumn + 1);
        db.exec(QStringLiteral("insert into %1 (%2) values (%3)")
                    .arg(QLatin1String(t.header), names.join(QLatin1Char(',')), purMarks(names.size())),
                QVariantList(values) << number << 0 << now << user);
        return true;
    }
    QStringList sets;
    for (const QString &name : std::as_const(names))
        sets << name + QStringLiteral("=?");
    sets << col(doc, createdColumn + 2) + QStringLiteral("=?") << col(doc, createdColumn + 3) + QStringLiteral("=?");
    // The state test sits in the update itself, so no other session can change the state between a
    // check and the write. A count other than 1 means the document is gone or has left state 0,
    // and its lines are then left alone.
    if (db.exec(QStringLiteral("update %1 set %2 where %3=? and %4=0")
                    .arg(QLatin1String(t.header), sets.join(QLatin1Char(',')), col(doc, 1), col(doc, 4)),
                QVariantList(values) << now << user << number)
        != 1)
        return false;
    // The caller inserts the new lines in the same transaction, so a rollback brings the old ones
    // back.
    db.exec(QStringLiteral("delete from %1 where %2=?").arg(QLatin1String(t.lines), lineCol(doc, 1)), {number});
    return true;
}

QString notEditable(ck::Connection &db, Doc doc, const QString &number)
{
    // Called after the rollback, it looks the document up again to choose which of the two
    // refusals fits.
    return documentState(db, doc, number) ? QString::fromLatin1(tables(doc).editRefused)
                                          : QString::fromLatin1(texts::kChangedMeanwhile);
}

} // namespace

SaveResult saveRequisition(ck::Connection &db, const RequisitionInput &in)
{
    const Doc doc = Doc::Requisition;
    PurChecker c{db, doc, {}};
    const bool isNew = in.key.isEmpty();
    // A key wins over a typed number: in.number is ignored for an edit.
    QString number = isNew ? in.number.trimmed() : in.key;
    c.opening(isNew, number, in.type, in.date);
    c.master(7, in.requester, "HRM150", "H150_001");
    qint64 department = in.department;
    // Without a department of its own, the requisition takes the one stored for the requester.
    if (department == 0 && in.requester != 0)
        department = db.value(QStringLiteral("select H150_005 from HRM150 where H150_001=?"), {in.requester}).toLongLong();
    // With neither requester nor department, only the missing requester is reported. If a
    // requester is picked but has no department, the department is reported as required.
    if (in.requester != 0 || department != 0)
        c.master(8, department, "HRM100", "H100_001");
    if (in.place.trimmed().size() > kPurTextLength)
        c.header(9, texts::kTooLong);
    struct Line
    {
        qint64 item, unit;
        double qty;
        QDate neededBy;
    };
    // Holds the parsed values, so that the write loop needs no second parsing. Lines with problems
    // are added too, which does no harm because the function returns before writing.
    QList<Line> lines;
    for (int i = 0; i < in.lines.size(); ++i) {
        const RequisitionLine &l = in.lines.at(i);
        Line out{l.item, l.unit, 0, l.neededBy};
        c.itemUnitQuantity(i, l.item, out.unit, l.quantity, out.qty);
        lines << out;
    }
    SaveResult result;
    if (!c.problems.isEmpty()) {
        result.problems = c.problems;
        return result;
    }

    ck::Transaction tx(db);
    // Drawn only after the checks have passed, so an input with problems takes no number.
    if (isNew && number.isEmpty())
        number = Commfun::GetAutoCode(db, QStringLiteral("PUR500"));
    // A requisition entered here is the user's own: source type entered,
    // unless it is an edit of one made from a sales order (kept as it is).
    QList<int> columns{2, 3, 7, 8, 9, 12};
    QVariantList values{in.type, in.date.startOfDay(), in.requester, department, in.place.trimmed(), in.remarks};
    if (isNew) {
        columns << 5;
        values << 0;
    }
    if (!writeHeader(db, doc, isNew, number, columns, values, 13, in.user.left(kPurTextLength))) {
        tx.rollback();
        result.refusal = notEditable(db, doc, number);
        return result;
    }
    // Line numbers are stored from 1, in input order, and loadRequisition sorts by them. A unit of
    // 0 and an empty date become null.
    for (int i = 0; i < lines.size(); ++i) {
        const Line &l = lines.at(i);
        db.exec(QStringLiteral("insert into PUR500B (P500B_001,P500B_002,P500B_003,P500B_004,P500B_005,P500B_006)"
                               " values (?,?,?,?,?,?)"),
                {number, i + 1, l.item, l.unit == 0 ? QVariant() : QVariant(l.unit), l.qty,
                 l.neededBy.isValid() ? QVariant(l.neededBy.startOfDay()) : QVariant()});
    }
    tx.commit();
    result.number = number;
    return result;
}

std::optional<StoredRequisition> loadRequisition(ck::Connection &db, const QString &number)
{
    // The indexes used below follow this select list, so a column added in the middle shifts those
    // after it.
    const QVariantList h = db.row(QStringLiteral("select P500A_002,P500A_003,P500A_004,P500A_005,P500A_006,P500A_007,"
                                                 "P500A_008,P500A_009,P500A_012 from PUR500A where P500A_001=?"),
                                  {number});
    if (h.isEmpty())
        return std::nullopt;
    StoredRequisition s;
    s.input.key = number;
    s.input.type = h.at(0).toLongLong();
    s.input.date = h.at(1).toDateTime().date();
    s.state = h.at(2).toInt();
    s.source = h.at(3).toInt();
    s.sourceNumber = h.at(4).toString();
    s.input.requester = h.at(5).toLongLong();
    s.input.department = h.at(6).toLongLong();
    s.input.place = h.at(7).toString();
    s.input.remarks = h.at(8).toString();
    auto rows = db.select(QStringLiteral("select P500B_003,P500B_004,P500B_005,P500B_006 from PUR500B"
                                         " where P500B_001=? order by P500B_002"),
                          {number});
    // Up to 15 significant digits without trailing zeros: a stored 2.50 comes back as "2.5". A
    // null unit reads as 0 and a null date as an empty one, mirroring what saveRequisition writes.
    while (rows->next())
        s.input.lines << RequisitionLine{rows->value(0).toLongLong(), rows->value(1).toLongLong(),
                                         QString::number(rows->value(2).toDouble(), 'g', 15),
                                         rows->value(3).toDateTime().date()};
    return s;
}

// Works in three stages: header and line checks, computing the figures, then the writes. Prices
// and discounts are worked out again here rather than taken from the dialog, so the purchasing
// parameters hold for any caller.
SaveResult saveOrder(ck::Connection &db, const OrderInput &in, const PurchaseParams &params)
{
    const Doc doc = Doc::Order;
    PurChecker c{db, doc, {}};
    const bool isNew = in.key.isEmpty();
    QString number = isNew ? in.number.trimmed() : in.key;
    c.opening(isNew, number, in.type, in.date);
    c.master(17, in.supplier, "ORD150", "O150_001");
    // The buyer is the one optional master: 0 passes and is stored as null.
    c.master(5, in.buyer, "HRM150", "H150_001", false);
    c.master(7, in.currency, "GLD100", "G100_001");
    double rate = 0;
    if (in.rate.trimmed().isEmpty())
        c.header(8, texts::kRequired);
    else if (const std::optional<double> r = ord::plainDecimal(in.rate); !r)
        c.header(8, texts::kNotANumber);
    else if (*r <= 0)
        c.header(8, texts::kRateNotPositive);
    else
        rate = *r;
    c.master(9, in.paymentTerm, "GLD110", "G110_001");
    if (in.address.trimmed().size() > kPurTextLength)
        c.header(18, texts::kTooLong);
    if (in.method < 0 || in.method > 4)
        c.header(19, texts::kMethodOutOfRange);
    const double headerRate = c.optional(-1, 13, in.discountRate);
    ck::Money charges;
    if (!in.charges.trimmed().isEmpty()) {
        const std::optional<ck::Money> m = ck::Money::parse(in.charges.trimmed());
        if (!m || m->isNegative())
            c.header(15, !m ? texts::kNotANumber : texts::kNegative);
        else
            charges = *m;
    }
    // A source counts only for a new order. An edit ignores in.requisition and leaves the stored
    // source columns as they are.
    const QString requisition = isNew ? in.requisition.trimmed() : QString();

    struct Line
    {
        qint64 item, unit;
        double qty;
        ck::Money price;
        double discountRate, taxRate;
        ord::LineFigures figures;
    };
    QList<Line> lines;
    for (int i = 0; i < in.lines.size(); ++i) {
        const OrderLine &l = in.lines.at(i);
        // Remembers the problem count to tell whether this line adds to it. If the header left 2
        // problems and this line adds one, 3 > 2 skips its figures, while the following lines are
        // still checked.
        const int before = c.problems.size();
        Line out{l.item, l.unit, 0, {}, 0, 0, {}};
        c.itemUnitQuantity(i, l.item, out.unit, l.quantity, out.qty);
        ck::Money proposed;
        // The price lookup needs all four values; a missing one has already been reported as a
        // problem of its own.
        if (l.item != 0 && in.supplier != 0 && in.currency != 0 && in.date.isValid())
            proposed = supplierPrice(db, in.supplier, l.item, in.currency, in.date).value_or(ck::Money());
        // An empty price box takes the proposal, or a default Money when no supplier price is in
        // force.
        out.price = proposed;
        // A typed price equal to the proposal passes even when prices are fixed, so a dialog can
        // send back what it displayed. With a proposal of 12.50, "12.50" is accepted, while
        // "12.00" needs priceByHand.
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
        out.discountRate = c.optional(i, 8, l.discountRate);
        out.taxRate = c.optional(i, 11, l.taxRate);
        std::optional<ck::Money> typedDiscount;
        if (!l.discount.trimmed().isEmpty()) {
            const std::optional<ck::Money> d = ck::Money::parse(l.discount.trimmed());
            if (!d || d->isNegative())
                c.line(i, 9, !d ? texts::kNotANumber : texts::kNegative);
            else
                typedDiscount = *d;
        }
        // The line is left out of the list, so positions no longer match the input. That never
        // reaches the writes, because a problem makes the function return first.
        if (c.problems.size() > before)
            continue;
        // Computed first without the typed discount, to learn what the rate alone gives. If that
        // is 5.00, a typed "5.00" changes nothing, while "6.00" needs discountByHand.
        out.figures = ord::lineFigures(out.qty, out.price, out.discountRate, out.taxRate);
        if (typedDiscount && *typedDiscount != out.figures.discount) {
            if (!params.discountByHand) {
                c.line(i, 9, texts::kDiscountFixed);
                continue;
            }
            // A discount equal to the whole amount is still allowed.
            if (*typedDiscount > out.figures.amount) {
                c.line(i, 9, texts::kDiscountTooLarge);
                continue;
            }
            // Computed again with the typed discount, so that the line's stored figures come from
            // a single calculation.
            out.figures = ord::lineFigures(out.qty, out.price, out.discountRate, out.taxRate, typedDiscount);
        }
        lines << out;
    }
    SaveResult result;
    if (!c.problems.isEmpty()) {
        result.problems = c.problems;
        return result;
    }
    // From here on the list holds one entry per input line, in order. The figures go into the
    // result before the writes, so they are also filled in when the save is then refused.
    QList<ord::LineFigures> figures;
    for (const Line &l : lines)
        figures << l.figures;
    result.lines = figures;
    // The order's figures as a sale's, the payable in the receivable's place.
    result.figures = ord::headerFigures(figures, headerRate, charges);
    const ord::HeaderFigures &h = result.figures;

    ck::Transaction tx(db);
    // Claims the requisition by changing its state only if it is still approved. When two orders
    // name the same one, the first save sets 1 to 3 and the second matches no row and is refused.
    // Claiming before the header is written means a refusal leaves no order behind, and a later
    // rollback releases the claim.
    if (!requisition.isEmpty()
        && db.exec(QStringLiteral("update PUR500A set P500A_004=? where P500A_001=? and P500A_004=?"),
                   {kRequisitionOrdered, requisition, kRequisitionApproved})
               != 1) {
        tx.rollback();
        result.refusal = QString::fromLatin1(texts::kSourceNotApproved);
        return result;
    }
    if (isNew && number.isEmpty())
        number = Commfun::GetAutoCode(db, QStringLiteral("PUR510"));
    // Pairs with the values below by position: 7 with the currency, 16 with the payable, 17 with
    // the supplier. Change both lists together.
    QList<int> columns{2, 3, 5, 7, 8, 9, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21};
    QVariantList values{in.type,
                        in.date.startOfDay(),
                        in.buyer == 0 ? QVariant() : QVariant(in.buyer),
                        in.currency,
                        rate,
                        in.paymentTerm,
                        h.total.toValue(),
                        headerRate,
                        h.discount.toValue(),
                        h.charges.toValue(),
                        h.receivable.toValue(),
                        in.supplier,
                        in.address.trimmed(),
                        in.method,
                        in.terms,
                        in.remarks};
    if (isNew) {
        // The source type and source number are written on insert only, so they stay fixed for the
        // life of the order.
        columns << 6 << 26;
        values << (requisition.isEmpty() ? kOrderSourceEntered : kOrderSourceRequisition)
               << (requisition.isEmpty() ? QVariant() : QVariant(requisition));
    }
    // With 22 as the first stamp column, creation fills 22 and 23 and a change fills 24 and 25.
    if (!writeHeader(db, doc, isNew, number, columns, values, 22, in.user.left(kPurTextLength))) {
        tx.rollback();
        result.refusal = notEditable(db, doc, number);
        return result;
    }
    // The insert names columns 1 to 13 in numeric order, so the values in the loop must follow
    // that order: 6 is the price, 7 the amount, 10 the net, 13 the payable. Another column means
    // changing the loop limit, the mark count and the value list.
    QStringList lineColumns;
    for (int n = 1; n <= 13; ++n)
        lineColumns << lineCol(doc, n);
    const QString insertLine = QStringLiteral("insert into PUR510B (%1) values (%2)")
                                   .arg(lineColumns.join(QLatin1Char(',')), purMarks(13));
    for (int i = 0; i < lines.size(); ++i) {
        const Line &l = lines.at(i);
        // The order's number and a line number from 1 identify the line; a unit of 0 is stored as
        // null.
        db.exec(insertLine, {number, i + 1, l.item, l.unit == 0 ? QVariant() : QVariant(l.unit), l.qty,
                             l.price.toValue(), l.figures.amount.toValue(), l.discountRate,
                             l.figures.discount.toValue(), l.figures.net.toValue(), l.taxRate,
                             l.figures.tax.toValue(), l.figures.receivable.toValue()});
    }
    tx.commit();
    result.number = number;
    return result;
}

std::optional<QList<OrderLine>> requisitionLines(ck::Connection &db, const QString &requisition, qint64 supplier,
                                                 qint64 currency, const QDate &date)
{
    // Reads without claiming anything: the requisition can still be taken by another order
    // afterwards, which is why saveOrder tests the state again.
    if (documentState(db, Doc::Requisition, requisition) != kRequisitionApproved)
        return std::nullopt;
    auto rows = db.select(QStringLiteral("select P500B_003,P500B_004,P500B_005 from PUR500B where P500B_001=?"
                                         " order by P500B_002"),
                          {requisition});
    QList<OrderLine> lines;
    while (rows->next()) {
        OrderLine l;
        l.item = rows->value(0).toLongLong();
        l.unit = rows->value(1).toLongLong();
        l.quantity = QString::number(rows->value(2).toDouble(), 'g', 15);
        // Without a price in force the text stays empty, and saveOrder then looks the price up
        // again. Discount and tax fields also stay empty, which it reads as 0 for the rates and as
        // a computed discount.
        if (const std::optional<ck::Money> p = supplierPrice(db, supplier, l.item, currency, date))
            l.price = p->toString();
        lines << l;
    }
    return lines;
}

} // namespace pur
