/*
 * Checks, saves and deletes in/out documents and transfers, and builds the statements for their
 * lists and choice boxes. A save first asks whether an existing document may still change, then
 * gathers every problem of the input, and opens a transaction only when there is none. Inside it
 * the header is written first and the lines are replaced as a whole. The header's update or delete
 * tests the posted flag again, because the earlier answer may have aged by then. An early return
 * after that point leaves the transaction uncommitted.
 */
#include "InvDocuments.h"

#include "InvTexts.h"

#include "corekit/base/Connection.h"
#include "corekit/data/AutoCode.h"

#include <QtCore/QDateTime>
#include <QtCore/QRegularExpression>

namespace inv {

namespace {

// The limit for a typed number, measured after trimming; an automatic number is not held against
// it.
constexpr int kNumberLength = 30;

// A plain decimal as typed (blanks around, a sign, digits and a point).
std::optional<ck::Money> decimalText(const QString &text)
{
    // Takes "12", "12.", ".5" and "-3.25", but not "1,000", "1e3", a lone point or an empty text.
    // Sign and range are left to the callers.
    static const QRegularExpression re(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)$"));
    const QString t = text.trimmed();
    if (!re.match(t).hasMatch())
        return std::nullopt;
    return ck::Money::parse(t);
}

// Table and key are put into the statement as text, so they must be fixed names from the code;
// only the id is bound.
bool rowExists(ck::Connection &db, const char *table, const char *key, qint64 id)
{
    return db.exists(QStringLiteral("select 1 from %1 where %2=?").arg(QLatin1String(table), QLatin1String(key)), {id});
}

// The master of an object kind (1 customer, 2 employee, 3 department).
const char *objectTable(int kind, const char **key)
{
    // `key` is set only for the three known kinds. A null result tells saveInOut that the type
    // takes no object at all.
    switch (kind) {
    case 1: *key = "O150_001"; return "ORD150";
    case 2: *key = "H150_001"; return "HRM150";
    case 3: *key = "H100_001"; return "HRM100";
    default: return nullptr;
    }
}

// Collects problems instead of stopping at the first, so the user gets them all in one pass. A
// line of -1 marks a header problem; other values count the input lines from 0. The saves fill it
// by position, so `db` has to stay the first member.
struct Checks
{
    ck::Connection &db;
    Problems problems;
    void add(const char *field, const char *textId, int line = -1)
    {
        problems << Problem{QString::fromLatin1(field), QString::fromLatin1(textId), line};
    }
    // The number of a new document.
    void number(const QString &typed, const char *code, const char *field, const char *header)
    {
        // With automatic numbering the typed text is ignored and not checked. `field` serves both
        // as the problem's field and as the column searched. A number found free here can be gone
        // by the time of writing, so newNumber looks again.
        const QString n = typed.trimmed();
        if (Commfun::GetAutoCoding(db, QString::fromLatin1(code)))
            return;
        if (n.isEmpty())
            add(field, texts::kRequired);
        else if (n.size() > kNumberLength)
            add(field, texts::kNumberTooLong);
        else if (db.exists(QStringLiteral("select 1 from %1 where %2=?").arg(QLatin1String(header), QLatin1String(field)),
                           {n}))
            add(field, texts::kTaken);
    }
    // Counts the text as given, without trimming; exactly `length` characters still pass.
    void text(const QString &value, int length, const char *field)
    {
        if (value.size() > length)
            add(field, texts::kTooLong);
    }
    // A warehouse that exists and is granted.
    void warehouse(qint64 id, const char *field, const Worker &who)
    {
        // Existence comes before the grant, so an unknown id is reported as not found and not as a
        // missing permission. At most one problem is added.
        if (id == 0)
            add(field, texts::kRequired);
        else if (!rowExists(db, "INV100", "I100_001", id))
            add(field, texts::kNotFound);
        else if (!warehouseGranted(db, who.userId, who.super, id))
            add(field, texts::kWarehouseNotGranted);
    }
    // The operation type: exists, of the right effect, granted; its effect
    // and object kind, or nullopt.
    std::optional<std::pair<int, int>> type(qint64 id, DocKind kind, const Worker &who)
    {
        if (id == 0) {
            add(kind == DocKind::InOut ? "I500A_002" : "I510A_002", texts::kRequired);
            return std::nullopt;
        }
        const char *field = kind == DocKind::InOut ? "I500A_002" : "I510A_002";
        // Reads the effect (I550_004) and the object kind (I550_010) together, as the caller needs
        // both.
        const QVariantList t = db.row(QStringLiteral("select I550_004,I550_010 from INV550 where I550_001=?"), {id});
        if (t.isEmpty()) {
            add(field, texts::kNotFound);
            return std::nullopt;
        }
        const int effect = t.at(0).toInt();
        // The adjustment type is turned away by its id before the effect is looked at, so it gets
        // its own message whatever its effect.
        if (kind == DocKind::InOut && id == kAdjustmentType) {
            add(field, texts::kAdjustmentType);
            return std::nullopt;
        }
        // In/out documents take effects 0 to 3 and transfers only 4, so a type with effect 4 is
        // refused here for an in/out document.
        if (kind == DocKind::InOut ? (effect < 0 || effect > 3) : effect != 4) {
            add(field, texts::kTypeWrongEffect);
            return std::nullopt;
        }
        if (!typeGranted(db, who.userId, who.super, id)) {
            add(field, texts::kTypeNotGranted);
            return std::nullopt;
        }
        // Each nullopt above comes with a problem, which lets saveInOut use the pair freely once
        // the problem list is empty. A null object kind reads as 0, meaning no object.
        return std::make_pair(effect, t.at(1).toInt());
    }
    // A line's item, unit, factor, location and quantity; the quantity in
    // stock units, or nullopt.
    struct Line
    {
        qint64 unit = 0;
        ck::Money qty, factor, stockQty;
    };
    // Checks all parts of one line and reports under the column names in `cols`: item, unit,
    // quantity, factor, in that order. `locations` pairs each location with its field, and all of
    // them are held against the one `warehouse`.
    std::optional<Line> line(int i, qint64 item, qint64 unit, const QString &qtyText, const QString &factorText,
                             qint64 warehouse, const QList<std::pair<qint64, const char *>> &locations,
                             bool negativeAllowed, const char *const cols[4])
    {
        // Problems of earlier lines are already in the list, so only growth from here on makes
        // this line fail.
        const int before = problems.size();
        Line out;
        out.unit = unit;
        if (item == 0) {
            add(cols[0], texts::kRequired, i);
        } else {
            const QVariantList r = db.row(QStringLiteral("select I150_011 from INV150 where I150_001=?"), {item});
            // A unit of 0 means none was chosen and takes the item's own unit. If the item has
            // none either, it stays 0 and is stored as null.
            if (r.isEmpty())
                add(cols[0], texts::kNotFound, i);
            else if (unit == 0)
                out.unit = r.at(0).isValid() ? r.at(0).toLongLong() : 0;
        }
        if (unit != 0 && !rowExists(db, "INV140", "I140_001", unit))
            add(cols[1], texts::kNotFound, i);
        // An empty factor counts as 1, so the quantity is then already in stock units.
        out.factor = ck::Money::whole(1);
        if (!factorText.trimmed().isEmpty()) {
            if (const auto f = decimalText(factorText); !f)
                add(cols[3], texts::kNotANumber, i);
            else if (f->isNegative() || f->isZero())
                add(cols[3], texts::kFactorNotPositive, i);
            else
                out.factor = *f;
        }
        // Location 0 means none and passes; any other must belong to the warehouse, not merely
        // exist.
        for (const auto &[location, field] : locations)
            if (location != 0
                && !db.exists(QStringLiteral("select 1 from INV110 where I110_001=? and I110_002=?"),
                              {location, warehouse}))
                add(field, texts::kLocationNotOfWarehouse, i);
        // Tested from the coarsest fault to the finest, so a quantity gets one message. Zero is
        // refused even where negative quantities are allowed.
        if (qtyText.trimmed().isEmpty()) {
            add(cols[2], texts::kRequired, i);
        } else if (const auto q = decimalText(qtyText); !q) {
            add(cols[2], texts::kNotANumber, i);
        } else if (q->isZero()) {
            add(cols[2], texts::kQuantityZero, i);
        } else if (q->isNegative() && !negativeAllowed) {
            add(cols[2], texts::kQuantityNotPositive, i);
        } else {
            out.qty = *q;
        }
        if (problems.size() != before)
            return std::nullopt;
        // A quantity of 12 with factor 0.5 gives 6 in stock units. The product is rounded, so two
        // non-zero inputs can still end at zero, which is why it is tested again.
        out.stockQty = out.qty.multiplied(out.factor.toDouble(), ck::Rounding::HalfAwayFromZero);
        if (out.stockQty.isZero()) {
            add(cols[2], texts::kQuantityZero, i);
            return std::nullopt;
        }
        return out;
    }
};

// Only a truly empty text becomes null; blanks are stored as they are.
QVariant nullIfEmpty(const QString &text)
{
    return text.isEmpty() ? QVariant() : QVariant(text);
}

// The input uses 0 for "nothing chosen", while the table keeps null for it.
QVariant nullIfZero(qint64 id)
{
    return id == 0 ? QVariant() : QVariant(id);
}

// Why a document of `kind` cannot be changed now ("" when it can): it is
// gone or posted.
QString postedOrGone(ck::Connection &db, DocKind kind, const QString &number, const char *postedText)
{
    // The posted flag answers both questions in one read: no value means there is no such
    // document, and anything but 0 means posted.
    const QVariant posted = kind == DocKind::InOut
                                ? db.value(QStringLiteral("select I500A_016 from INV500A where I500A_001=?"), {number})
                                : db.value(QStringLiteral("select I510A_014 from INV510A where I510A_001=?"), {number});
    if (!posted.isValid())
        return QString::fromLatin1(texts::kDocumentGone);
    if (posted.toInt() != 0)
        return QString::fromLatin1(postedText);
    return {};
}

// The number of a new document, inside the writing transaction: the rule's
// next when it numbers automatically, else the typed one; empty when the
// typed one was taken meanwhile.
QString newNumber(ck::Connection &db, DocKind kind, const QString &typed)
{
    // The look for a taken number covers the automatic one too, so an empty result can also come
    // from a number the rule produced.
    const QString code = docCode(kind);
    const QString number = Commfun::GetAutoCoding(db, code) ? Commfun::GetAutoCode(db, code) : typed.trimmed();
    const bool taken = kind == DocKind::InOut
                           ? db.exists(QStringLiteral("select 1 from INV500A where I500A_001=?"), {number})
                           : db.exists(QStringLiteral("select 1 from INV510A where I510A_001=?"), {number});
    return taken ? QString() : number;
}

} // namespace

// An empty `in.key` means a new document. Otherwise the key stays the document's number and
// `in.number` is not used. The result carries a refusal, a list of problems or, after the commit,
// the number.
SaveResult saveInOut(ck::Connection &db, const InOutInput &in, const Worker &who)
{
    SaveResult result;
    const bool isNew = in.key.isEmpty();
    if (!isNew) {
        // Asked before the fields are checked, so nobody is sent to correct a document that cannot
        // be saved anyway.
        if (QString r = editRefusal(db, DocKind::InOut, in.key); !r.isEmpty()) {
            result.refusal = r;
            return result;
        }
    }
    Checks c{db, {}};
    if (isNew)
        c.number(in.number, "INV500", "I500A_001", "INV500A");
    // The type decides two later checks: which master the object is looked up in and whether
    // quantities may be negative. Without a valid type the object check is skipped and negative
    // quantities are refused.
    const auto type = c.type(in.type, DocKind::InOut, who);
    c.text(in.summary, 60, "I500A_003");
    if (!in.date.isValid())
        c.add("I500A_004", texts::kRequired);
    if (type) {
        const char *key = nullptr;
        const char *table = objectTable(type->second, &key);
        // A kind without a master must come with no object; a kind with one needs an object that
        // exists. For kind 2, object 17 is searched as H150_001=17 in HRM150.
        if (!table) {
            if (in.object != 0)
                c.add("I500A_006", texts::kObjectWrongKind);
        } else if (in.object == 0) {
            c.add("I500A_006", texts::kRequired);
        } else if (!rowExists(db, table, key, in.object)) {
            c.add("I500A_006", texts::kObjectMissing);
        }
    }
    c.text(in.related, 30, "I500A_007");
    if (in.currency == 0)
        c.add("I500A_008", texts::kRequired);
    else if (!rowExists(db, "GLD100", "G100_001", in.currency))
        c.add("I500A_008", texts::kNotFound);
    // Stays 0 only when a problem was added, and then the function returns before the rate is
    // used.
    double rate = 0;
    if (in.rate.trimmed().isEmpty())
        c.add("I500A_009", texts::kRequired);
    else if (const auto r = decimalText(in.rate); !r)
        c.add("I500A_009", texts::kNotANumber);
    else if (r->isNegative() || r->isZero())
        c.add("I500A_009", texts::kRateNotPositive);
    else
        rate = r->toDouble();
    c.warehouse(in.warehouse, "I500A_010", who);
    if (in.lines.isEmpty())
        c.add("I500B_003", texts::kNoLines);
    static const char *const cols[4] = {"I500B_003", "I500B_004", "I500B_005", "I500B_014"};
    QList<Checks::Line> lines;
    for (int i = 0; i < in.lines.size(); ++i) {
        const InOutLine &l = in.lines.at(i);
        c.text(l.sourceNumber, 30, "I500B_011");
        // Only effect 3 lets a line carry a negative quantity.
        const auto checked = c.line(i, l.item, l.unit, l.quantity, l.factor, in.warehouse, {{l.location, "I500B_009"}},
                                    type && type->first == 3, cols);
        if (checked)
            lines << *checked;
    }
    result.problems = c.problems;
    // Past this point `type` holds a value and `lines` has one entry for each input line in the
    // same order, since a missing entry always comes with a problem. The writing below relies on
    // both.
    if (!result.problems.isEmpty())
        return result;

    // Header, lines and order figures go in together or not at all.
    ck::Transaction tx(db);
    const QDateTime now = QDateTime::currentDateTime();
    QString number = in.key;
    QList<OrderLine> orders;
    const QDateTime date = in.date.startOfDay();
    // The values follow the columns I500A_002 to I500A_011, as both statements below do. The
    // object kind is copied from the type into I500A_005, where the list reads it to pick the
    // right master.
    const QVariantList header{in.type, nullIfEmpty(in.summary), date, type->second, nullIfZero(in.object),
                              nullIfEmpty(in.related), in.currency, rate, in.warehouse, nullIfEmpty(in.remark)};
    if (isNew) {
        number = newNumber(db, DocKind::InOut, in.number);
        // The number was taken after the check above; it is reported like any other problem, so
        // the user can type another.
        if (number.isEmpty()) {
            result.problems << Problem{QStringLiteral("I500A_001"), QString::fromLatin1(texts::kTaken)};
            return result;
        }
        // A new document gets the same time and user for creation and last change, and starts
        // unposted with I500A_016 at 0. The user name is cut to 20 characters.
        db.exec(QStringLiteral("insert into INV500A (I500A_002,I500A_003,I500A_004,I500A_005,I500A_006,I500A_007,"
                               "I500A_008,I500A_009,I500A_010,I500A_011,I500A_012,I500A_013,I500A_014,I500A_015,"
                               "I500A_016,I500A_001) values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,0,?)"),
                header + QVariantList{now, who.userName.left(20), now, who.userName.left(20), number});
    } else {
        // Only while unposted: a document posted meanwhile stays as it is.
        if (db.exec(QStringLiteral("update INV500A set I500A_002=?,I500A_003=?,I500A_004=?,I500A_005=?,I500A_006=?,"
                                   "I500A_007=?,I500A_008=?,I500A_009=?,I500A_010=?,I500A_011=?,I500A_014=?,"
                                   "I500A_015=? where I500A_001=? and I500A_016=0 and I500A_002<>?"),
                    header + QVariantList{now, who.userName.left(20), number, kAdjustmentType})
            == 0) {
            // No row was changed, so the reason is asked for again. If that finds none, the posted
            // text stands in, as an empty refusal would look like no refusal.
            result.refusal = editRefusal(db, DocKind::InOut, number);
            if (result.refusal.isEmpty())
                result.refusal = QString::fromLatin1(texts::kInOutEditPosted);
            return result;
        }
        // Read before the old lines are deleted, so that orders the document no longer refers to
        // are recomputed as well. The "DEL" call also has to come while those lines still exist.
        orders = orderLinesOf(db, number);
        UpdateInv500B(db, number, QStringLiteral("INV500"), QStringLiteral("DEL"));
        db.exec(QStringLiteral("delete from INV500B where I500B_001=?"), {number});
    }
    // Lines are numbered from 1 in input order, so an edit numbers them anew.
    for (int i = 0; i < lines.size(); ++i) {
        const InOutLine &l = in.lines.at(i);
        const Checks::Line &v = lines.at(i);
        // The unit is the one the check settled on, not the typed one, and the warehouse is
        // repeated from the header. Without a source number the source line is stored as null; a
        // missing location stays 0.
        db.exec(QStringLiteral("insert into INV500B (I500B_001,I500B_002,I500B_003,I500B_004,I500B_005,I500B_006,"
                               "I500B_007,I500B_008,I500B_009,I500B_011,I500B_012,I500B_013,I500B_014,I500B_015)"
                               " values (?,?,?,?,?,0,0,?,?,?,?,?,?,0)"),
                {number, i + 1, l.item, nullIfZero(v.unit), v.qty.toValue(), in.warehouse, l.location,
                 nullIfEmpty(l.sourceNumber), l.sourceNumber.isEmpty() ? QVariant() : QVariant(l.sourceLine),
                 v.stockQty.toValue(), v.factor.toValue()});
    }
    // Runs once the new lines are in place, as the counterpart of the "DEL" call made for the old
    // ones.
    UpdateInv500B(db, number, QStringLiteral("INV500"), QString());
    // Adds the orders of the new lines to those of the old. If a line moves from order A to order
    // B, both are recomputed.
    orders += orderLinesOf(db, number);
    recomputeOrderLines(db, orders);
    tx.commit();
    // Set only after the commit, so a number in the result means the document is stored.
    result.number = number;
    return result;
}

// Takes the same course as saveInOut, but touches neither order figures nor UpdateInv500B; it
// writes only the header and lines of the transfer.
SaveResult saveTransfer(ck::Connection &db, const TransferInput &in, const Worker &who)
{
    SaveResult result;
    const bool isNew = in.key.isEmpty();
    if (!isNew) {
        if (QString r = editRefusal(db, DocKind::Transfer, in.key); !r.isEmpty()) {
            result.refusal = r;
            return result;
        }
    }
    Checks c{db, {}};
    if (isNew)
        c.number(in.number, "INV510", "I510A_001", "INV510A");
    // The returned pair is dropped, as a transfer has no object and takes no negative quantities;
    // only the problems matter.
    c.type(in.type, DocKind::Transfer, who);
    c.text(in.summary, 60, "I510A_003");
    if (!in.date.isValid())
        c.add("I510A_004", texts::kRequired);
    c.warehouse(in.fromWarehouse, "I510A_005", who);
    c.warehouse(in.toWarehouse, "I510A_007", who);
    // The test for 0 keeps two empty warehouses from also being reported as the same one.
    if (in.fromWarehouse != 0 && in.fromWarehouse == in.toWarehouse)
        c.add("I510A_007", texts::kSameWarehouse);
    // Sender and receiver are optional, so only an id that was given is looked up.
    if (in.sender != 0 && !rowExists(db, "HRM150", "H150_001", in.sender))
        c.add("I510A_006", texts::kNotFound);
    if (in.receiver != 0 && !rowExists(db, "HRM150", "H150_001", in.receiver))
        c.add("I510A_008", texts::kNotFound);
    if (in.lines.isEmpty())
        c.add("I510B_003", texts::kNoLines);
    static const char *const cols[4] = {"I510B_003", "I510B_004", "I510B_005", "I510B_006"};
    QList<Checks::Line> lines;
    for (int i = 0; i < in.lines.size(); ++i) {
        const TransferLine &l = in.lines.at(i);
        // Each location belongs to its own side's warehouse.
        const int before = c.problems.size();
        // The receiving location is checked here because line() holds its locations against one
        // warehouse, which is the sending one.
        if (l.toLocation != 0
            && !db.exists(QStringLiteral("select 1 from INV110 where I110_001=? and I110_002=?"),
                          {l.toLocation, in.toWarehouse}))
            c.add("I510B_008", texts::kLocationNotOfWarehouse, i);
        const auto checked = c.line(i, l.item, l.unit, l.quantity, l.factor, in.fromWarehouse,
                                    {{l.fromLocation, "I510B_007"}}, false, cols);
        // A bad receiving location was added before line() began counting, so `checked` can hold a
        // value for a line that failed. Comparing with the count from before both checks catches
        // that.
        if (checked && c.problems.size() == before)
            lines << *checked;
    }
    result.problems = c.problems;
    if (!result.problems.isEmpty())
        return result;

    ck::Transaction tx(db);
    const QDateTime now = QDateTime::currentDateTime();
    QString number = in.key;
    // Follows the columns I510A_002 to I510A_009, which both statements below share.
    const QVariantList header{in.type, nullIfEmpty(in.summary), in.date.startOfDay(), in.fromWarehouse,
                              nullIfZero(in.sender), in.toWarehouse, nullIfZero(in.receiver), nullIfEmpty(in.remark)};
    if (isNew) {
        number = newNumber(db, DocKind::Transfer, in.number);
        if (number.isEmpty()) {
            result.problems << Problem{QStringLiteral("I510A_001"), QString::fromLatin1(texts::kTaken)};
            return result;
        }
        db.exec(QStringLiteral("insert into INV510A (I510A_002,I510A_003,I510A_004,I510A_005,I510A_006,I510A_007,"
                               "I510A_008,I510A_009,I510A_010,I510A_011,I510A_012,I510A_013,I510A_014,I510A_001)"
                               " values (?,?,?,?,?,?,?,?,?,?,?,?,0,?)"),
                header + QVariantList{now, who.userName.left(20), now, who.userName.left(20), number});
    } else {
        // The creation columns I510A_010 and I510A_011 are left out, so an edit changes only the
        // stamp and user of the last change. The posted flag in the condition keeps a transfer
        // posted meanwhile as it is.
        if (db.exec(QStringLiteral("update INV510A set I510A_002=?,I510A_003=?,I510A_004=?,I510A_005=?,I510A_006=?,"
                                   "I510A_007=?,I510A_008=?,I510A_009=?,I510A_012=?,I510A_013=?"
                                   " where I510A_001=? and I510A_014=0"),
                    header + QVariantList{now, who.userName.left(20), number})
            == 0) {
            result.refusal = postedOrGone(db, DocKind::Transfer, number, texts::kTransferEditPosted);
            return result;
        }
        // Lines are not matched with the old ones; all go and are written again from 1.
        db.exec(QStringLiteral("delete from INV510B where I510B_001=?"), {number});
    }
    for (int i = 0; i < lines.size(); ++i) {
        const TransferLine &l = in.lines.at(i);
        const Checks::Line &v = lines.at(i);
        // Both locations are stored as 0 when none was chosen, and I510B_009 keeps the quantity in
        // stock units beside the typed one.
        db.exec(QStringLiteral("insert into INV510B (I510B_001,I510B_002,I510B_003,I510B_004,I510B_005,I510B_006,"
                               "I510B_007,I510B_008,I510B_009) values (?,?,?,?,?,?,?,?,?)"),
                {number, i + 1, l.item, nullIfZero(v.unit), v.qty.toValue(), v.factor.toValue(), l.fromLocation,
                 l.toLocation, v.stockQty.toValue()});
    }
    tx.commit();
    result.number = number;
    return result;
}

// For a transfer only missing or posted counts. An in/out document is also refused when it is of
// the adjustment type or when a line names it as its source. The first reason that applies is
// given.
QString editRefusal(ck::Connection &db, DocKind kind, const QString &number)
{
    if (kind == DocKind::Transfer)
        return postedOrGone(db, kind, number, texts::kTransferEditPosted);
    if (QString r = postedOrGone(db, kind, number, texts::kInOutEditPosted); !r.isEmpty())
        return r;
    if (db.value(QStringLiteral("select I500A_002 from INV500A where I500A_001=?"), {number}).toLongLong()
        == kAdjustmentType)
        return QString::fromLatin1(texts::kInOutEditAdjust);
    // I500B_011 holds a line's source number, so one line that names this document is enough to
    // lock it.
    if (db.exists(QStringLiteral("select 1 from INV500B where I500B_011=?"), {number}))
        return QString::fromLatin1(texts::kInOutEditReferenced);
    return {};
}

// Makes the same tests in the same order as editRefusal, with the texts for deleting. A new reason
// to refuse usually belongs in both.
QString deleteRefusal(ck::Connection &db, DocKind kind, const QString &number)
{
    if (kind == DocKind::Transfer)
        return postedOrGone(db, kind, number, texts::kTransferDeletePosted);
    if (QString r = postedOrGone(db, kind, number, texts::kInOutDeletePosted); !r.isEmpty())
        return r;
    if (db.value(QStringLiteral("select I500A_002 from INV500A where I500A_001=?"), {number}).toLongLong()
        == kAdjustmentType)
        return QString::fromLatin1(texts::kInOutDeleteAdjust);
    if (db.exists(QStringLiteral("select 1 from INV500B where I500B_011=?"), {number}))
        return QString::fromLatin1(texts::kInOutDeleteReferenced);
    return {};
}

Result deleteDocument(ck::Connection &db, DocKind kind, const QString &number)
{
    // Here the refusal is asked inside the transaction, together with the deletes that depend on
    // it.
    ck::Transaction tx(db);
    if (QString r = deleteRefusal(db, kind, number); !r.isEmpty())
        return {r, {}};
    if (kind == DocKind::InOut) {
        // Called while the lines still exist and once more after lines and header are gone.
        UpdateInv500B(db, number, QStringLiteral("INV500"), QStringLiteral("DEL"));
        // The link to the orders lies in the lines, so it is read before they are deleted and used
        // afterwards.
        const QList<OrderLine> orders = orderLinesOf(db, number);
        db.exec(QStringLiteral("delete from INV500B where I500B_001=?"), {number});
        // The lines are already deleted at this point. If the header turns out posted, the return
        // skips the commit.
        if (db.exec(QStringLiteral("delete from INV500A where I500A_001=? and I500A_016=0"), {number}) == 0)
            return {QString::fromLatin1(texts::kInOutDeletePosted), {}};
        UpdateInv500B(db, number, QStringLiteral("INV500"), QStringLiteral("DEL"));
        recomputeOrderLines(db, orders);
    } else {
        UpdateInv500B(db, number, QStringLiteral("INV510"), QStringLiteral("DEL"));
        db.exec(QStringLiteral("delete from INV510B where I510B_001=?"), {number});
        if (db.exec(QStringLiteral("delete from INV510A where I510A_001=? and I510A_014=0"), {number}) == 0)
            return {QString::fromLatin1(texts::kTransferDeletePosted), {}};
    }
    tx.commit();
    return {};
}

// Takes the parameters of rangeParams and then, with `oneWarehouse`, the warehouse id. The
// object's id means something only within its own master, so each join also tests the kind:
// customer 17 does not bring in employee 17. For kind 3 there is no code column, and FObjectCode
// stays null.
QString inOutListSql(bool oneWarehouse)
{
    QString sql = QStringLiteral(
        "select A.*,T.*,G.G100_001,G.G100_002,G.G100_003,W.I100_001,W.I100_002,W.I100_003,"
        "case A.I500A_005 when 1 then C.O150_002 when 2 then E.H150_002 end as FObjectCode,"
        "case A.I500A_005 when 1 then C.O150_003 when 2 then E.H150_003 when 3 then D.H100_002 end as FObjectName"
        " from INV500A A left join INV550 T on T.I550_001=A.I500A_002"
        " left join GLD100 G on G.G100_001=A.I500A_008"
        " left join INV100 W on W.I100_001=A.I500A_010"
        " left join ORD150 C on A.I500A_005=1 and C.O150_001=A.I500A_006"
        " left join HRM150 E on A.I500A_005=2 and E.H150_001=A.I500A_006"
        " left join HRM100 D on A.I500A_005=3 and D.H100_001=A.I500A_006"
        " where A.I500A_004>=? and A.I500A_004<?");
    if (oneWarehouse)
        sql += QStringLiteral(" and A.I500A_010=?");
    return sql + QStringLiteral(" order by A.I500A_001");
}

// INV100 is joined once for each side, and the aliases keep the sending and receiving columns
// apart. It takes just the two values of rangeParams.
QString transferListSql()
{
    return QStringLiteral(
        "select A.*,T.*,O.I100_001 as FOutWhsNo,O.I100_002 as FOutWhsID,O.I100_003 as FOutWhsName,"
        "N.I100_001 as FInWhsNo,N.I100_002 as FInWhsID,N.I100_003 as FInWhsName"
        " from INV510A A left join INV550 T on T.I550_001=A.I510A_002"
        " left join INV100 O on O.I100_001=A.I510A_005 left join INV100 N on N.I100_001=A.I510A_007"
        " where A.I510A_004>=? and A.I510A_004<? order by A.I510A_001");
}

// The second value is the midnight after the last day, to go with the "<" in the lists. From the
// 1st to the 31st of March gives midnight on 1 March and midnight on 1 April, so the whole of the
// 31st is included.
QVariantList rangeParams(const QDate &from, const QDate &to)
{
    return {from.startOfDay(), to.addDays(1).startOfDay()};
}

// The first placeholder is the adjustment type, which is kept out for both kinds. The second, the
// user id, is there only without `super`, when the type needs a grant row marked 'WHT'.
QString typeChoiceSql(DocKind kind, bool super)
{
    QString sql = QStringLiteral("select I550_001,I550_002,I550_003,I550_004,I550_010 from INV550 where ");
    sql += kind == DocKind::InOut ? QStringLiteral("I550_004 in (0,1,2,3) and I550_001<>?")
                                  : QStringLiteral("I550_004=4 and I550_001<>?");
    if (!super)
        sql += QStringLiteral(" and exists (select 1 from SYS500C where S500C_001=? and S500C_003='WHT'"
                              " and S500C_002=I550_001 and S500C_004=1)");
    return sql + QStringLiteral(" order by I550_002");
}

// Must match the placeholders of typeChoiceSql for the same `super`. The kind does not matter, as
// both variants take the same values.
QVariantList typeChoiceParams(DocKind, const Worker &who)
{
    QVariantList p{kAdjustmentType};
    if (!who.super)
        p << who.userId;
    return p;
}

// Grants for warehouses are kept under the negated id: warehouse 7 is looked up as S500C_002=-7.
// The user id is the one parameter, and with `super` there is none.
QString warehouseChoiceSql(bool super)
{
    if (super)
        return QStringLiteral("select I100_001,I100_002,I100_003 from INV100 order by I100_002");
    return QStringLiteral("select I100_001,I100_002,I100_003 from INV100 where exists (select 1 from SYS500C"
                          " where S500C_001=? and S500C_003='WHS' and S500C_002=-I100_001 and S500C_004=1)"
                          " order by I100_002");
}

// Each statement gives three columns, so the same choice box can show any kind; HRM100 repeats
// H100_002 to fill the third. An unknown kind gives an empty text, which must not be run as a
// query.
QString objectChoiceSql(int objectKind)
{
    switch (objectKind) {
    case 1: return QStringLiteral("select O150_001,O150_002,O150_003 from ORD150 order by O150_002");
    case 2: return QStringLiteral("select H150_001,H150_002,H150_003 from HRM150 order by H150_002");
    case 3: return QStringLiteral("select H100_001,H100_002,H100_002 from HRM100 order by H100_002");
    default: return {};
    }
}

QString itemChoiceSql()
{
    return QStringLiteral("select I150_001,I150_002,I150_003 from INV150 order by I150_002");
}

QString unitChoiceSql()
{
    return QStringLiteral("select I140_001,I140_002,I140_003 from INV140 order by I140_002");
}

QString currencyChoiceSql()
{
    return QStringLiteral("select G100_001,G100_002,G100_003 from GLD100 order by G100_002");
}

// Takes the warehouse id, and so offers just the locations that the line check accepts for that
// warehouse.
QString locationChoiceSql()
{
    return QStringLiteral("select I110_001,I110_003,I110_004 from INV110 where I110_002=? order by I110_003");
}

} // namespace inv
