/*
 * Builds the select statements behind the card pickers and count sheets, and stores an edited plan
 * with its cards. The statement builders run nothing themselves: they return fixed text and append
 * the bound values to `params`, so the caller executes both together. Saving goes through two
 * stages, first checks that gather problems without writing, then one transaction for header and
 * cards. The plan's state is tested before the checks and once more by the update itself, because
 * another user may print or finish the plan in between.
 */
#include "InvStockTaking.h"

#include "InvTexts.h"

#include "corekit/base/Connection.h"
#include "corekit/data/AutoCode.h"
#include "corekit/data/Commfun.h"

namespace inv {

namespace {

// The card columns every card reading shares: item, unit and location by
// left joins, so a card whose master rows are gone still shows.
const QString kPlanCardColumns =
    QStringLiteral("B.I600B_001 as FPlanNo,B.I600B_002 as FNo,B.I600B_003 as FItemNo,"
                   "coalesce(B.I600B_004,0) as FLocNo,B.I600B_005 as FQty,B.I600B_006 as FIsPrint,"
                   "B.I600B_007 as FIsFinish,L.I110_003 as FLocID,L.I110_004 as FLocName,I.I150_002 as FItemID,"
                   "I.I150_003 as FItemName,I.I150_004 as FItemSpec,U.I140_002 as FUnitID,U.I140_003 as FUnitName");
// The unit is reached through the item, so a card whose item row is gone has null unit columns as
// well.
const QString kPlanCardJoins = QStringLiteral(" from INV600B B left join INV110 L on L.I110_001=B.I600B_004"
                                              " left join INV150 I on I.I150_001=B.I600B_003"
                                              " left join INV140 U on U.I140_001=I.I150_011");

} // namespace

// Values are appended, not assigned, so `params` should arrive empty for the single placeholder to
// match. An unknown mode returns a null string and leaves `params` untouched.
QString pickerSql(const QString &mode, qint64 id, const QString &plan, QVariantList &params)
{
    if (mode == QLatin1String("INV501")) {
        params << id;
        // Stock without a location sorts as if its location code were empty, and its FLocNo reads
        // 0, the same value a card uses for no location.
        return QStringLiteral("select S.I501_003 as FItemNo,I.I150_002 as FItemID,I.I150_003 as FItemName,"
                              "I.I150_004 as FItemSpec,U.I140_002 as FUnitID,U.I140_003 as FUnitName,"
                              "coalesce(S.I501_002,0) as FLocNo,L.I110_003 as FLocID,L.I110_004 as FLocName,"
                              "S.I501_005 as FQty from INV501 S join INV150 I on I.I150_001=S.I501_003"
                              " left join INV140 U on U.I140_001=I.I150_011"
                              " left join INV110 L on L.I110_001=S.I501_002"
                              " where S.I501_001=? order by coalesce(L.I110_003,''),I.I150_002");
    }
    if (mode == QLatin1String("INV600")) {
        params << plan;
        // The item is an inner join here, so a card whose item row is gone is not offered,
        // although planCardsSql still lists it.
        return QStringLiteral("select B.I600B_002 as FNo,I.I150_002 as FItemID,I.I150_003 as FItemName,"
                              "I.I150_004 as FItemSpec,U.I140_003 as FUnitName,L.I110_003 as FLocID,"
                              "L.I110_004 as FLocName,B.I600B_005 as FQty from INV600B B"
                              " join INV150 I on I.I150_001=B.I600B_003"
                              " left join INV140 U on U.I140_001=I.I150_011"
                              " left join INV110 L on L.I110_001=B.I600B_004"
                              " where B.I600B_001=? order by B.I600B_002");
    }
    return {};
}

QString planCardsSql(const QString &plan, bool withBook, QVariantList &params)
{
    params << plan;
    // FBookQty is present either way, null when not wanted, so readers find the same columns in
    // both cases. FQty carries the card's quantity regardless of `withBook`.
    return QStringLiteral("select ") + kPlanCardColumns
         + (withBook ? QStringLiteral(",B.I600B_005 as FBookQty") : QStringLiteral(",null as FBookQty"))
         + kPlanCardJoins + QStringLiteral(" where B.I600B_001=? order by B.I600B_002");
}

// A refusal means the stored plan may not be changed and ends the call at once; problems are input
// errors, collected so that the user sees them together. The result's number is filled only after
// the commit.
SaveResult savePlan(ck::Connection &db, const PlanInput &in, const Worker &who)
{
    SaveResult result;
    const bool isNew = in.key.isEmpty();
    if (!isNew) {
        if (const QString refusal = planEditRefusal(db, in.key); !refusal.isEmpty()) {
            result.refusal = refusal;
            return result;
        }
    }
    Problems &p = result.problems;
    // Line -1 marks a header field; card problems pass the zero-based index into `in.cards`.
    const auto add = [&p](const char *field, const char *id, int line = -1) {
        p << Problem{QString::fromLatin1(field), QString::fromLatin1(id), line};
    };
    const bool automatic = Commfun::GetAutoCoding(db, QStringLiteral("INV600"));
    const QString typed = in.number.trimmed();
    if (isNew && !automatic) {
        if (typed.isEmpty())
            add("I600A_001", texts::kNumberEmpty);
        else if (typed.size() > 30)
            add("I600A_001", texts::kNumberTooLong);
        else if (db.exists(QStringLiteral("select 1 from INV600A where I600A_001=?"), {typed}))
            add("I600A_001", texts::kTaken);
    }
    const QString name = in.name.trimmed();
    if (name.isEmpty())
        add("I600A_002", texts::kPlanNoName);
    else if (name.size() > 50)
        add("I600A_002", texts::kTooLong);
    const QString code = in.warehouseCode.trimmed();
    // Stays invalid when the code is empty or unknown, which also skips the card checks below, as
    // they need a warehouse to search.
    QVariant warehouse;
    if (code.isEmpty()) {
        add("I600A_004", texts::kPlanNoWarehouse);
    } else {
        warehouse = db.value(QStringLiteral("select I100_001 from INV100 where I100_002=?"), {code});
        if (!warehouse.isValid())
            add("I600A_004", texts::kPlanWarehouseUnknown);
    }
    if (!in.from.isValid())
        add("I600A_005", texts::kPlanNoStart);
    if (!in.to.isValid())
        add("I600A_006", texts::kPlanNoFinish);
    else if (in.from.isValid() && in.to < in.from)
        add("I600A_006", texts::kPlanDateOrder);
    if (in.cards.isEmpty())
        add("I600B_003", texts::kPlanNoCards);
    if (warehouse.isValid()) {
        // A card without a location matches any stock row of its item there.
        for (int i = 0; i < in.cards.size(); ++i) {
            const PlanCard &c = in.cards.at(i);
            const bool found =
                c.location == 0
                    ? db.exists(QStringLiteral("select 1 from INV501 where I501_001=? and I501_003=?"),
                                {warehouse, c.item})
                    : db.exists(QStringLiteral("select 1 from INV501 where I501_001=? and I501_002=? and I501_003=?"),
                                {warehouse, c.location, c.item});
            if (!found) {
                add("I600B_003", texts::kPlanCardNoStock, i);
                // Only the first card without stock is reported: if indexes 2 and 4 both fail, the
                // problem names 2.
                break;
            }
        }
    }
    if (in.remark.size() > 200)
        add("I600A_014", texts::kTooLong);
    if (!p.isEmpty())
        return result;

    ck::Transaction tx(db);
    const QDateTime now = Commfun::GetServerDate(db);
    // Cuts the server time to whole seconds, so 10:15:30.742 is stored as 10:15:30.000.
    const QDateTime stamp = now.addMSecs(-now.time().msec());
    const QString user = who.userName.left(20);
    const QVariant remark = in.remark.isEmpty() ? QVariant() : QVariant(in.remark);
    QString number = in.key;
    if (isNew) {
        // The automatic number is drawn only after the checks have passed, so rejected input does
        // not ask for one.
        number = automatic ? Commfun::GetAutoCode(db, QStringLiteral("INV600")) : typed;
        // Repeats the earlier test because a typed number may have been taken since; it covers
        // automatic numbers too.
        if (db.exists(QStringLiteral("select 1 from INV600A where I600A_001=?"), {number})) {
            add("I600A_001", texts::kTaken);
            return result;
        }
        // A new plan starts in state 0 with equal creation and change stamps. The update below
        // leaves I600A_010 and I600A_011 alone, so the creation data survives later edits.
        // I600A_009 holds the number of cards and has to be written along with them.
        db.exec(QStringLiteral("insert into INV600A (I600A_001,I600A_002,I600A_003,I600A_004,I600A_005,I600A_006,"
                               "I600A_009,I600A_010,I600A_011,I600A_012,I600A_013,I600A_014)"
                               " values (?,?,0,?,?,?,?,?,?,?,?,?)"),
                {number, name, warehouse, in.from.startOfDay(), in.to.startOfDay(), int(in.cards.size()), stamp, user,
                 stamp, user, remark});
    } else if (db.exec(QStringLiteral("update INV600A set I600A_002=?,I600A_004=?,I600A_005=?,I600A_006=?,"
                                      "I600A_009=?,I600A_012=?,I600A_013=?,I600A_014=?"
                                      " where I600A_001=? and I600A_003=0"),
                       {name, warehouse, in.from.startOfDay(), in.to.startOfDay(), int(in.cards.size()), stamp, user,
                        remark, number})
               == 0) {
        // Printed or finished since it was opened.
        result.refusal = planEditRefusal(db, number);
        // Leaving here keeps the card replacement below from touching a plan that is no longer in
        // state 0.
        return result;
    }
    // Cards are replaced as a whole: one missing from `in.cards` disappears, and the others keep
    // the number, quantity and flags the caller passed. For a new plan the delete normally finds
    // nothing.
    db.exec(QStringLiteral("delete from INV600B where I600B_001=?"), {number});
    for (const PlanCard &c : in.cards)
        db.exec(QStringLiteral("insert into INV600B (I600B_001,I600B_002,I600B_003,I600B_004,I600B_005,I600B_006,"
                               "I600B_007) values (?,?,?,?,?,?,?)"),
                {number, c.no, c.item, c.location, c.quantity.toValue(), c.printed ? 1 : 0, c.counted ? 1 : 0});
    tx.commit();
    result.number = number;
    return result;
}

} // namespace inv
