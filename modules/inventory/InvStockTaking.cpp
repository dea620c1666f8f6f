/*
 * Takes a stock count from selected stock rows to adjustment documents and back. Rows from
 * selectStockForPlans or selectDueStock become plans in generatePlans; UpdatePrintData opens a
 * plan for reports, saveReport records the counts, approveReports turns the differences into
 * adjustments and withdrawReports undoes that. The plan's I600A_003 carries the stage: 0 new, 1
 * printed, 2 finished. A report is open while I610A_015 is empty and approved once it holds the
 * adjustment's number. Functions that open a transaction return early without committing, so a
 * refusal leaves nothing behind.
 */
#include "InvStockTaking.h"

#include "InvTexts.h"

#include "corekit/base/Connection.h"
#include "corekit/data/AutoCode.h"
#include "corekit/base/TextStore.h"
#include "corekit/data/Commfun.h"

#include <QtCore/QSet>
#include <QtCore/QStringList>

#include <algorithm>

namespace inv {

namespace {

QString stText(const char *id)
{
    return QString::fromLatin1(id);
}

// The milliseconds are cut off, so 10:15:30.250 is stored and compared as 10:15:30.
QDateTime stServerNow(ck::Connection &db)
{
    QDateTime now = Commfun::GetServerDate(db);
    return now.addMSecs(-now.time().msec());
}

// Asks until the answer is a usable number (non-empty, short enough, not in
// `existsSql`); nullopt when the user cancels.
std::optional<QString> stAskFreeNumber(ck::Connection &db, const NumberPrompt &ask, QString proposed,
                                       const QString &existsSql)
{
    QString problem;
    for (;;) {
        // Without a callback the answer counts as a cancel, so a run that needs manual numbers
        // ends instead of looping.
        const std::optional<QString> answer = ask ? ask(proposed, problem) : std::nullopt;
        if (!answer)
            return std::nullopt;
        const QString n = answer->trimmed();
        if (n.isEmpty())
            problem = stText(texts::kNumberEmpty);
        else if (n.size() > 30)
            problem = stText(texts::kNumberTooLong);
        else if (db.exists(existsSql, {n}))
            problem = stText(texts::kTaken);
        else
            return n;
        // The refused number, trimmed, is proposed again together with the reason. The existence
        // test uses the caller's connection, so numbers inserted earlier in the same run already
        // count as taken.
        proposed = n;
    }
}

// Where a range adds a condition: "and code>=? and code<=?".
void stAddRange(QString &sql, QVariantList &params, const char *column, const QString &from, const QString &to)
{
    // An empty lower bound switches the whole range off, even when the upper one is filled. The
    // column name is pasted into the SQL and must be a constant; the bounds are bound as
    // parameters.
    if (from.isEmpty())
        return;
    sql += QStringLiteral(" and %1>=? and %1<=?").arg(QLatin1String(column));
    params << from << to;
}

// Expects the columns in the order warehouse, location, item, quantity. A missing location becomes
// 0, the value refreshBookQuantities also uses for "no location".
QList<StockRow> stReadStock(ck::Cursor &c)
{
    QList<StockRow> rows;
    while (c.next()) {
        StockRow r;
        r.warehouse = c.value(0).toLongLong();
        r.location = c.value(1).isValid() ? c.value(1).toLongLong() : 0;
        r.item = c.value(2).toLongLong();
        r.quantity = ck::Money::fromValue(c.value(3));
        rows << r;
    }
    return rows;
}

// The test for a report not yet approved. The outer parentheses are needed because callers put
// "and" or "not" in front of it; without them "not" would bind to the null test alone.
const QString kOpenReport = QStringLiteral("(I610A_015 is null or I610A_015='')");

} // namespace

// --- plan generator -------------------------------------------------------------

QString planRangeError(const PlanRanges &r)
{
    // Returns the edit of the first bad range, or an empty string. A filled lower bound with an
    // empty upper one is bad too, since "" sorts before any text; unchecked, the query would then
    // ask for codes up to "". The comparison is case sensitive: "b" to "C" is refused, because
    // capitals sort first.
    const std::pair<const QString *, const QString *> ranges[] = {
        {&r.fromWarehouse, &r.toWarehouse}, {&r.fromLocation, &r.toLocation},
        {&r.fromClass, &r.toClass}, {&r.fromItem, &r.toItem}};
    static const char *const fields[] = {"edtFromWhsID", "edtFromLocID", "edtFromItemClass", "edtFromItemID"};
    for (int i = 0; i < 4; ++i) {
        if (!ranges[i].first->isEmpty() && QString::compare(*ranges[i].second, *ranges[i].first) < 0)
            return QString::fromLatin1(fields[i]);
    }
    return {};
}

QList<StockRow> selectStockForPlans(ck::Connection &db, const PlanRanges &r)
{
    // The left joins keep stock that has no location or item class. "where 1=1" gives the ranges
    // something to attach their "and" to.
    QString sql = QStringLiteral("select S.I501_001,S.I501_002,S.I501_003,S.I501_005 from INV501 S"
                                 " join INV100 W on W.I100_001=S.I501_001"
                                 " join INV150 I on I.I150_001=S.I501_003"
                                 " left join INV110 L on L.I110_001=S.I501_002"
                                 " left join INV120 C on C.I120_001=I.I150_005 where 1=1");
    QVariantList params;
    stAddRange(sql, params, "W.I100_002", r.fromWarehouse, r.toWarehouse);
    // A row without a location has a null code here, which no comparison matches, so giving a
    // location range also drops stock kept directly under the warehouse. The class range acts the
    // same way on items without a class.
    stAddRange(sql, params, "L.I110_003", r.fromLocation, r.toLocation);
    stAddRange(sql, params, "C.I120_002", r.fromClass, r.toClass);
    stAddRange(sql, params, "I.I150_002", r.fromItem, r.toItem);
    // generatePlans starts a new plan whenever the warehouse changes between neighbouring rows, so
    // the warehouse must be the first sort key.
    sql += QStringLiteral(" order by S.I501_001,S.I501_002,S.I501_003");
    auto c = db.select(sql, params);
    return stReadStock(*c);
}

// Tells whether an item's counting interval has run out. Unit 1 counts days and unit 2 months:
// last counted on the 1st at 10:00 with 7 days, it is due from the 8th at 10:00; from 31 January
// one month leads to the last day of February.
bool countDue(const QDateTime &last, int length, int unit, const QDateTime &now)
{
    // Tested before the last date, so an item without an interval is not due even if it was never
    // counted.
    if (length <= 0 || unit == 0)
        return false;
    // An item with an interval but no count so far is due at once.
    if (!last.isValid())
        return true;
    QDateTime next = last;
    if (unit == 1)
        next = last.addDays(length);
    else if (unit == 2)
        next = last.addMonths(length);   // Qt keeps the day, clamped to a shorter month's end
    return next <= now;
}

// The interval and last count date belong to the item, not to the place, so a due item brings in
// its stock rows in all warehouses and locations. The date read here, I150_038, is the one
// UpdateLastDate maintains.
QList<StockRow> selectDueStock(ck::Connection &db, const QDateTime &now)
{
    auto c = db.select(QStringLiteral("select S.I501_001,S.I501_002,S.I501_003,S.I501_005,I.I150_036,I.I150_037,"
                                      "I.I150_038 from INV501 S join INV150 I on I.I150_001=S.I501_003"
                                      " order by S.I501_001,S.I501_002,S.I501_003"));
    QList<StockRow> rows;
    while (c->next()) {
        if (!countDue(c->value(6).toDateTime(), c->value(4).toInt(), c->value(5).toInt(), now))
            continue;
        StockRow r;
        r.warehouse = c->value(0).toLongLong();
        r.location = c->value(1).isValid() ? c->value(1).toLongLong() : 0;
        r.item = c->value(2).toLongLong();
        r.quantity = ck::Money::fromValue(c->value(3));
        rows << r;
    }
    return rows;
}

// Writes one plan per block of neighbouring rows with the same warehouse, all in one transaction.
// Warehouses 3, 3, 7 give a plan with two cards and then one with a single card. Unsorted rows
// such as 3, 7, 3 would give three plans, so the rows must arrive grouped.
GenerateResult generatePlans(ck::Connection &db, const QList<StockRow> &rows, const Worker &who,
                             const NumberPrompt &askNumber)
{
    GenerateResult result;
    if (rows.isEmpty()) {
        result.textId = stText(texts::kNothingToCount);
        return result;
    }
    ck::Transaction tx(db);
    const QDateTime now = stServerNow(db);
    const QString user = who.userName.left(20);
    const QString planName = Commfun::GetDBString(QLatin1String(texts::kGeneratedPlanName));
    const bool automatic = Commfun::GetAutoCoding(db, QStringLiteral("INV600"));
    for (int first = 0; first < rows.size();) {
        int end = first;
        while (end < rows.size() && rows.at(end).warehouse == rows.at(first).warehouse)
            ++end;
        std::optional<QString> number;
        if (automatic)
            number = Commfun::GetAutoCode(db, QStringLiteral("INV600"));
        else
            number = stAskFreeNumber(db, askNumber, {}, QStringLiteral("select 1 from INV600A where I600A_001=?"));
        // Cancelling at a later plan also drops those already inserted: the function leaves before
        // the commit, and the list is cleared so that the caller sees no numbers that were not
        // stored.
        if (!number) {
            result.textId = stText(texts::kRunCancelled);
            result.plans.clear();
            return result;
        }
        // The literal 0 puts the plan in the new stage, and end - first stores its number of
        // cards.
        db.exec(QStringLiteral("insert into INV600A (I600A_001,I600A_002,I600A_003,I600A_004,I600A_005,I600A_006,"
                               "I600A_009,I600A_010,I600A_011,I600A_012,I600A_013,I600A_014)"
                               " values (?,?,0,?,?,?,?,?,?,?,?,?)"),
                {*number, planName, rows.at(first).warehouse, now, now, end - first, now, user, now, user, planName});
        // Card numbers restart at 1 in each plan: with first = 2, row 2 becomes card 1. Reports
        // refer to a line by plan number and card number. The two closing zeros are the printed
        // and counted flags, set later by UpdatePrintData and UpdateCountFlag.
        for (int i = first; i < end; ++i) {
            const StockRow &r = rows.at(i);
            db.exec(QStringLiteral("insert into INV600B (I600B_001,I600B_002,I600B_003,I600B_004,I600B_005,I600B_006,"
                                   "I600B_007) values (?,?,?,?,?,0,0)"),
                    {*number, i - first + 1, r.item, r.location, r.quantity.toValue()});
        }
        result.plans << *number;
        first = end;
    }
    tx.commit();
    return result;
}

// --- plans and count sheets ------------------------------------------------------

QString planEditRefusal(ck::Connection &db, const QString &number)
{
    // An invalid value means there is no such plan. Printed and finished plans are both refused,
    // so editing is possible in stage 0 alone.
    const QVariant state = db.value(QStringLiteral("select I600A_003 from INV600A where I600A_001=?"), {number});
    if (!state.isValid())
        return stText(texts::kDocumentGone);
    if (state.toInt() == 1)
        return stText(texts::kPlanEditPrinted);
    if (state.toInt() == 2)
        return stText(texts::kPlanEditFinished);
    return {};
}

// Looser than planEditRefusal: a printed plan may still go as long as no report names it. Reports
// find their items through the plan's lines, so deleting a plan with reports would leave their
// cards without an item.
QString planDeleteRefusal(ck::Connection &db, const QString &number)
{
    const QVariant state = db.value(QStringLiteral("select I600A_003 from INV600A where I600A_001=?"), {number});
    if (!state.isValid())
        return stText(texts::kDocumentGone);
    if (state.toInt() == 2)
        return stText(texts::kPlanDeleteFinished);
    if (db.exists(QStringLiteral("select 1 from INV610A where I610A_002=?"), {number}))
        return stText(texts::kPlanDeleteReported);
    return {};
}

Result deletePlan(ck::Connection &db, const QString &number)
{
    // The refusal is tested inside the transaction, so the check and both deletes form one unit.
    ck::Transaction tx(db);
    if (const QString refusal = planDeleteRefusal(db, number); !refusal.isEmpty())
        return {refusal, {}};
    db.exec(QStringLiteral("delete from INV600B where I600B_001=?"), {number});
    db.exec(QStringLiteral("delete from INV600A where I600A_001=?"), {number});
    tx.commit();
    return {};
}

// Replaces the book quantities of a plan with the present stock, in stages 0 and 1. Reports
// already saved keep their own copy in I610B_003 until they are saved again.
Result refreshBookQuantities(ck::Connection &db, const QString &number)
{
    ck::Transaction tx(db);
    const QVariant state = db.value(QStringLiteral("select I600A_003 from INV600A where I600A_001=?"), {number});
    if (!state.isValid())
        return {stText(texts::kDocumentGone), {}};
    if (state.toInt() == 2)
        return {stText(texts::kPlanPrintFinished), {}};
    // The warehouse comes from the plan's header and an empty location is matched as 0. A card
    // whose stock row has gone gets 0 rather than null, so saveReport can still compute a
    // difference for it.
    db.exec(QStringLiteral("update INV600B set I600B_005=coalesce((select S.I501_005 from INV501 S, INV600A P"
                           " where P.I600A_001=INV600B.I600B_001 and S.I501_001=P.I600A_004"
                           " and S.I501_002=coalesce(INV600B.I600B_004,0) and S.I501_003=INV600B.I600B_003),0)"
                           " where I600B_001=?"),
            {number});
    tx.commit();
    return {};
}

// Moves a plan to stage 1, which saveReport requires of a newly chosen plan. Stage 1 is accepted
// again, so a reprint just renews the print time.
Result UpdatePrintData(ck::Connection &db, const QString &number, const QDateTime &printedAt)
{
    ck::Transaction tx(db);
    // The stage is tested in the update itself, so a finished plan cannot be set back. When no row
    // changes, the second query tells a finished plan from a missing one.
    if (db.exec(QStringLiteral("update INV600A set I600A_003=1,I600A_007=? where I600A_001=? and I600A_003 in (0,1)"),
                {printedAt, number})
        == 0) {
        const bool exists = db.exists(QStringLiteral("select 1 from INV600A where I600A_001=?"), {number});
        return {stText(exists ? texts::kPlanPrintFinished : texts::kDocumentGone), {}};
    }
    db.exec(QStringLiteral("update INV600B set I600B_006=1 where I600B_001=?"), {number});
    tx.commit();
    return {};
}

// --- count helpers ---------------------------------------------------------------

void UpdateCountFlag(ck::Connection &db, const QString &plan)
{
    // Recomputes the flag of every card of the plan instead of only setting it, so cards lose it
    // when their count is removed. It must run after the report lines have changed. A counted
    // quantity of 0 is a count; null is not.
    db.exec(QStringLiteral("update INV600B set I600B_007=case when exists (select 1 from INV610A A join INV610B B"
                           " on B.I610B_001=A.I610A_001 where A.I610A_002=INV600B.I600B_001"
                           " and B.I610B_002=INV600B.I600B_002 and B.I610B_004 is not null) then 1 else 0 end"
                           " where I600B_001=?"),
            {plan});
}

// Sets the last count date of the plan's items to the latest end date among all reports that
// counted them, whatever their plan. With reports ending on the 5th and the 9th the item gets the
// 9th, and deleting the later one brings back the 5th. When no counting report is left, coalesce
// keeps the stored date.
void UpdateLastDate(ck::Connection &db, const QString &plan)
{
    db.exec(QStringLiteral("update INV150 set I150_038=coalesce((select max(A.I610A_004) from INV610A A"
                           " join INV610B B on B.I610B_001=A.I610A_001"
                           " join INV600B C on C.I600B_001=A.I610A_002 and C.I600B_002=B.I610B_002"
                           " where C.I600B_003=INV150.I150_001 and B.I610B_004 is not null),I150_038)"
                           " where I150_001 in (select I600B_003 from INV600B where I600B_001=?)"),
            {plan});
}

// --- count reports ---------------------------------------------------------------

bool reportApproved(ck::Connection &db, const QString &number)
{
    // False for a report that does not exist as well, so callers that care must test for existence
    // first, as saveReport does.
    return db.exists(QStringLiteral("select 1 from INV610A where I610A_001=? and not ") + kOpenReport, {number});
}

// Creates a report when in.key is empty, otherwise replaces the stored one. A report that is gone
// or approved ends in `refusal`; wrong input is collected in `problems`, so the user sees all of
// it at once. Both leave the database unchanged.
ReportSave saveReport(ck::Connection &db, const CountReport &in, const Worker &who)
{
    ReportSave result;
    const bool isNew = in.key.isEmpty();
    QString storedPlan;
    if (!isNew) {
        const QVariantList stored = db.row(QStringLiteral("select I610A_002 from INV610A where I610A_001=?"), {in.key});
        if (stored.isEmpty()) {
            result.refusal = stText(texts::kDocumentGone);
            return result;
        }
        if (reportApproved(db, in.key)) {
            result.refusal = stText(texts::kReportEditApproved);
            return result;
        }
        // Needed twice later: an unchanged plan is not tested for its stage again, and a plan the
        // report moves away from must have its flags recomputed.
        storedPlan = stored.at(0).toString();
    }
    Problems &p = result.problems;
    const auto add = [&p](const char *field, const char *id, int line = -1) {
        p << Problem{QString::fromLatin1(field), QString::fromLatin1(id), line};
    };
    const bool automatic = Commfun::GetAutoCoding(db, QStringLiteral("INV610"));
    // Only a number typed for a new report is checked here. An automatic one is drawn inside the
    // transaction below, after the input has passed.
    if (isNew && !automatic) {
        const QString n = in.number.trimmed();
        if (n.isEmpty())
            add("I610A_001", texts::kNumberEmpty);
        else if (n.size() > 30)
            add("I610A_001", texts::kNumberTooLong);
        else if (db.exists(QStringLiteral("select 1 from INV610A where I610A_001=?"), {n}))
            add("I610A_001", texts::kTaken);
    }
    const QString plan = in.plan.trimmed();
    if (plan.isEmpty())
        add("I610A_002", texts::kReportNoPlan);
    else if ((isNew || plan != storedPlan)
             && !db.exists(QStringLiteral("select 1 from INV600A where I600A_001=? and I600A_003=1"), {plan}))
        add("I610A_002", texts::kReportPlanNotOpen);
    if (!in.from.isValid())
        add("I610A_003", texts::kReportNoStart);
    // The order is compared only when both dates are valid, so a missing start gives one problem
    // and not two. Equal dates pass.
    if (!in.to.isValid())
        add("I610A_004", texts::kReportNoEnd);
    else if (in.from.isValid() && in.to < in.from)
        add("I610A_004", texts::kReportDateOrder);

    QStringList ids, numbers, names;
    // A single blank entry counts as no counters, since that is what splitting an empty text
    // yields in Qt. A blank among several entries is reported as unknown instead.
    if (in.counters.isEmpty() || (in.counters.size() == 1 && in.counters.first().trimmed().isEmpty())) {
        add("I610A_006", texts::kReportNoCounters);
    } else {
        bool bad = false;
        for (const QString &raw : in.counters) {
            const QString n = raw.trimmed();
            const QVariantList e = n.isEmpty() ? QVariantList()
                                               : db.row(QStringLiteral("select H150_001,H150_003 from HRM150"
                                                                       " where H150_002=?"),
                                                        {n});
            if (e.isEmpty()) {
                bad = true;
                continue;
            }
            // Ids 12 and 7 are stored as "[12],[7]"; the brackets keep 1 from being found inside
            // 12.
            ids << QStringLiteral("[%1]").arg(e.at(0).toLongLong());
            numbers << n;
            names << e.at(1).toString();
        }
        // At most one of the three counter problems is reported. Duplicates are found by employee
        // id: ids 12, 7, 12 make a set of two against a list of three. The length limits apply to
        // the joined lists, separators included.
        if (bad)
            add("I610A_006", texts::kReportCounterUnknown);
        else if (QSet<QString>(ids.cbegin(), ids.cend()).size() != ids.size())
            add("I610A_006", texts::kReportCounterTwice);
        else if (ids.join(',').size() > 50 || numbers.join(',').size() > 100 || names.join(',').size() > 200)
            add("I610A_006", texts::kCountersTooLong);
    }

    // A checked line ready to be written. Null `counted` and `difference` mean the card has not
    // been counted yet.
    struct Checked
    {
        int card;
        QVariant book, counted, difference;
        QString remark;
    };
    QList<Checked> lines;
    if (in.lines.isEmpty())
        add("I610B_002", texts::kReportNoLines);
    QSet<int> seen;
    for (int i = 0; i < in.lines.size(); ++i) {
        const CountLine &l = in.lines.at(i);
        Checked c{l.card, {}, {}, {}, l.remark};
        // The later of two lines with the same card is the one reported, by its index in in.lines.
        if (seen.contains(l.card)) {
            add("I610B_002", texts::kCardTwice, i);
            continue;
        }
        seen.insert(l.card);
        // The book quantity is read from the plan and not taken from the caller, which also proves
        // that the card belongs to the plan.
        const QVariant book = plan.isEmpty() ? QVariant()
                                             : db.value(QStringLiteral("select I600B_005 from INV600B"
                                                                       " where I600B_001=? and I600B_002=?"),
                                                        {plan, l.card});
        if (!book.isValid()) {
            add("I610B_002", texts::kCardNotInPlan, i);
            continue;
        }
        const ck::Money bookQty = ck::Money::fromValue(book);
        c.book = bookQty.toValue();
        // Blank means not counted, while "0" is a real count. With 12 in the books, "9" gives a
        // difference of -3 and "0" gives -12; a blank leaves the difference null, and
        // approveReports passes over it.
        if (!l.counted.trimmed().isEmpty()) {
            const std::optional<ck::Money> counted = ck::Money::parse(l.counted.trimmed());
            if (!counted) {
                add("I610B_004", texts::kNotANumber, i);
                continue;
            }
            c.counted = counted->toValue();
            c.difference = (*counted - bookQty).toValue();
        }
        if (l.remark.size() > 200) {
            add("I610B_006", texts::kTooLong, i);
            continue;
        }
        lines << c;
    }
    if (!p.isEmpty())
        return result;

    ck::Transaction tx(db);
    const QDateTime now = stServerNow(db);
    const QString user = who.userName.left(20);
    // The order must match the placeholders of both the insert and the update below. Both end with
    // the report number, which is why the insert names I610A_001 last.
    const QVariantList header{plan,
                              in.from.startOfDay(),
                              in.to.startOfDay(),
                              ids.join(','),
                              numbers.join(','),
                              names.join(','),
                              in.remark.isEmpty() ? QVariant() : QVariant(in.remark)};
    QString number = in.key;
    if (isNew) {
        number = automatic ? Commfun::GetAutoCode(db, QStringLiteral("INV610")) : in.number.trimmed();
        // Repeated inside the transaction, because another user may have taken the typed number
        // since the first check; an automatic number is tested here for the first time.
        if (db.exists(QStringLiteral("select 1 from INV610A where I610A_001=?"), {number})) {
            add("I610A_001", texts::kTaken);
            return result;
        }
        db.exec(QStringLiteral("insert into INV610A (I610A_002,I610A_003,I610A_004,I610A_005,I610A_006,I610A_007,"
                               "I610A_014,I610A_010,I610A_011,I610A_012,I610A_013,I610A_001)"
                               " values (?,?,?,?,?,?,?,?,?,?,?,?)"),
                header + QVariantList{now, user, now, user, number});
    } else if (db.exec(QStringLiteral("update INV610A set I610A_002=?,I610A_003=?,I610A_004=?,I610A_005=?,"
                                      "I610A_006=?,I610A_007=?,I610A_014=?,I610A_012=?,I610A_013=?"
                                      " where I610A_001=? and ")
                           + kOpenReport,
                       header + QVariantList{now, user, number})
               == 0) {
        // No row matched, so the report stopped being open after the check at the start; its lines
        // stay untouched.
        result.refusal = stText(texts::kReportEditApproved);
        return result;
    }
    // The lines are replaced as a whole, so in.lines must hold the complete report: a card left
    // out loses its stored count.
    db.exec(QStringLiteral("delete from INV610B where I610B_001=?"), {number});
    for (const Checked &c : lines)
        db.exec(QStringLiteral("insert into INV610B (I610B_001,I610B_002,I610B_003,I610B_004,I610B_005,I610B_006)"
                               " values (?,?,?,?,?,?)"),
                {number, c.card, c.book, c.counted, c.difference,
                 c.remark.isEmpty() ? QVariant() : QVariant(c.remark)});
    // When a report moves from one plan to another, both are recomputed, otherwise the old plan's
    // cards would stay marked as counted. The set merges equal numbers, and a new report's empty
    // storedPlan is skipped.
    for (const QString &touched : QSet<QString>{plan, storedPlan}) {
        if (touched.isEmpty())
            continue;
        UpdateCountFlag(db, touched);
        UpdateLastDate(db, touched);
    }
    tx.commit();
    result.number = number;
    return result;
}

Result deleteReport(ck::Connection &db, const QString &number)
{
    ck::Transaction tx(db);
    // Read before the delete, because the plan is needed afterwards to recompute flags and dates.
    const QVariant plan = db.value(QStringLiteral("select I610A_002 from INV610A where I610A_001=?"), {number});
    if (!plan.isValid())
        return {stText(texts::kDocumentGone), {}};
    if (db.exec(QStringLiteral("delete from INV610A where I610A_001=? and ") + kOpenReport, {number}) == 0)
        return {stText(texts::kReportDeleteApproved), {}};
    db.exec(QStringLiteral("delete from INV610B where I610B_001=?"), {number});
    // Runs after the lines are gone, so this report's counts no longer take part.
    UpdateCountFlag(db, plan.toString());
    UpdateLastDate(db, plan.toString());
    tx.commit();
    return {};
}

// --- approval ---------------------------------------------------------------------

ApprovalRun approveReports(ck::Connection &db, const QString &from, const QString &to, const QString &summary,
                           const Worker &who, const NumberPrompt &askNumber)
{
    // Gives each open report with lines in the number range, both ends included, its own
    // adjustment document. The run is all or nothing: a cancelled prompt or a report approved
    // meanwhile abandons the documents already written and clears their list.
    ApprovalRun run;
    ck::Transaction tx(db);
    const QDateTime now = stServerNow(db);
    const QDateTime day = now.date().startOfDay();
    const QString user = who.userName.left(20);
    const bool automatic = Commfun::GetAutoCoding(db, QStringLiteral("INV500"));
    const QVariant currency = db.value(QStringLiteral("select min(G100_001) from GLD100 where G100_004<>0"));
    struct Report
    {
        QString number, plan;
        qint64 warehouse;
    };
    QList<Report> reports;
    {
        // The list is read completely before the loop starts writing. The join supplies the plan's
        // warehouse, where the adjustment will be booked.
        auto c = db.select(QStringLiteral("select A.I610A_001,A.I610A_002,C.I600A_004 from INV610A A"
                                          " join INV600A C on C.I600A_001=A.I610A_002"
                                          " where (A.I610A_015 is null or A.I610A_015='')"
                                          " and A.I610A_001>=? and A.I610A_001<=?"
                                          " and exists (select 1 from INV610B B where B.I610B_001=A.I610A_001)"
                                          " order by A.I610A_001"),
                           {from, to});
        while (c->next())
            reports << Report{c->value(0).toString(), c->value(1).toString(), c->value(2).toLongLong()};
    }
    if (reports.isEmpty()) {
        run.textId = stText(texts::kApproveNothing);
        return run;
    }
    QString previous;
    for (const Report &r : reports) {
        std::optional<QString> number;
        if (automatic)
            number = Commfun::GetAutoCode(db, QStringLiteral("INV500"));
        else
            number = stAskFreeNumber(db, askNumber, previous,
                                     QStringLiteral("select 1 from INV500A where I500A_001=?"));
        if (!number) {
            run.textId = stText(texts::kRunCancelled);
            run.documents.clear();
            return run;
        }
        // Offered as the proposal for the next report, so the user can continue from the last
        // number; the first prompt starts empty.
        previous = *number;
        // The closing 0 in I500A_016 marks the document as unposted, the condition under which
        // withdrawReports may delete it again.
        db.exec(QStringLiteral("insert into INV500A (I500A_001,I500A_002,I500A_003,I500A_004,I500A_008,I500A_009,"
                               "I500A_010,I500A_012,I500A_013,I500A_014,I500A_015,I500A_016)"
                               " values (?,?,?,?,?,1,?,?,?,?,?,0)"),
                {*number, kAdjustmentType, summary.left(60), day, currency, r.warehouse, now, user, now, user});
        // Cards not counted have a null difference and cards that agree with the books have 0;
        // neither needs a line. A report without differences still gets a document, just with no
        // lines.
        auto c = db.select(QStringLiteral("select B.I610B_005,D.I600B_003,E.I150_011,D.I600B_004 from INV610B B"
                                          " join INV600B D on D.I600B_001=? and D.I600B_002=B.I610B_002"
                                          " join INV150 E on E.I150_001=D.I600B_003"
                                          " where B.I610B_001=? and B.I610B_005 is not null and B.I610B_005<>0"
                                          " order by B.I610B_002"),
                           {r.plan, r.number});
        QList<QVariantList> lines;
        while (c->next()) {
            const QVariant difference = ck::Money::fromValue(c->value(0)).toValue();
            // Eight values in the order of the question marks in the tuple below. The difference
            // keeps its sign and is stored twice, in I500B_005 and I500B_013. Line numbers run
            // from 1 without gaps, independent of the card numbers.
            lines << QVariantList{*number, int(lines.size() + 1), c->value(1), c->value(2), difference,
                                  r.warehouse, c->value(3).isValid() ? c->value(3).toLongLong() : 0, difference};
        }
        // Closes the cursor before the connection is used for the inserts.
        c.reset();
        // A few hundred lines per statement: a report of many cards is one
        // round trip per chunk, not per line.
        constexpr int kLinesPerInsert = 250;
        // 600 lines go out as 250, 250 and 100. The values are appended flat to the parameter
        // list, eight per tuple, so a full chunk binds 2000.
        for (qsizetype first = 0; first < lines.size(); first += kLinesPerInsert) {
            QStringList tuples;
            QVariantList params;
            for (qsizetype i = first; i < std::min(lines.size(), first + kLinesPerInsert); ++i) {
                tuples << QStringLiteral("(?,?,?,?,?,0,0,?,?,?,1)");
                params << lines.at(i);
            }
            db.exec(QStringLiteral("insert into INV500B (I500B_001,I500B_002,I500B_003,I500B_004,I500B_005,"
                                   "I500B_006,I500B_007,I500B_008,I500B_009,I500B_013,I500B_014) values ")
                        + tuples.join(QLatin1Char(',')),
                    params);
        }
        // The first approved report already finishes its plan, and further reports of the same
        // plan in this run repeat the update harmlessly. From then on the plan refuses printing,
        // editing, deleting and newly assigned reports.
        db.exec(QStringLiteral("update INV600A set I600A_003=2,I600A_008=? where I600A_001=?"), {day, r.plan});
        // Conditional: a report another run approved since it was read rolls everything back.
        if (db.exec(QStringLiteral("update INV610A set I610A_008=?,I610A_009=?,I610A_015=? where I610A_001=? and ")
                        + kOpenReport,
                    {day, user, *number, r.number})
            == 0) {
            run.textId = stText(texts::kApprovedMeanwhile);
            run.documents.clear();
            return run;
        }
        run.documents << *number;
    }
    tx.commit();
    return run;
}

// Reverses approveReports for the approved reports in the range: the documents go, the reports
// become open and their plans return to stage 1 where possible. One posted document refuses the
// whole run and is named in `detail`.
Result withdrawReports(ck::Connection &db, const QString &from, const QString &to)
{
    ck::Transaction tx(db);
    QList<std::pair<QString, QString>> reports;   // report, document
    QStringList plans;
    {
        auto c = db.select(QStringLiteral("select I610A_001,I610A_015,I610A_002 from INV610A where not ") + kOpenReport
                               + QStringLiteral(" and I610A_001>=? and I610A_001<=? order by I610A_001"),
                           {from, to});
        while (c->next()) {
            reports << std::pair{c->value(0).toString(), c->value(1).toString()};
            // Several reports may share a plan; it is listed once and handled after all of them
            // are open again.
            if (!plans.contains(c->value(2).toString()))
                plans << c->value(2).toString();
        }
    }
    if (reports.isEmpty())
        return {stText(texts::kWithdrawNothing), {}};
    for (const auto &[report, document] : reports) {
        // Only an unposted adjustment goes; a posted one keeps the whole run back.
        if (db.exec(QStringLiteral("delete from INV500A where I500A_001=? and I500A_002=? and I500A_016=0"),
                    {document, kAdjustmentType})
                == 0
            && db.exists(QStringLiteral("select 1 from INV500A where I500A_001=?"), {document}))
            return {stText(texts::kAdjustmentPosted), document};
        // Also reached when the document's header no longer exists, so a document deleted
        // elsewhere does not block the withdrawal.
        db.exec(QStringLiteral("delete from INV500B where I500B_001=?"), {document});
        // The document number is part of the condition, so a report withdrawn or approved anew
        // since it was read changes no row and ends the run.
        if (db.exec(QStringLiteral("update INV610A set I610A_008=null,I610A_009=null,I610A_015=null"
                                   " where I610A_001=? and I610A_015=?"),
                    {report, document})
            == 0)
            return {stText(texts::kApprovedMeanwhile), {}};
    }
    // A plan reopens only when none of its reports is still approved. With two approved reports
    // and just one in the range, it stays finished.
    for (const QString &plan : plans)
        db.exec(QStringLiteral("update INV600A set I600A_003=1,I600A_008=null where I600A_001=? and not exists"
                               " (select 1 from INV610A where I610A_002=? and I610A_015 is not null"
                               " and I610A_015<>'')"),
                {plan, plan});
    tx.commit();
    return {};
}

} // namespace inv
