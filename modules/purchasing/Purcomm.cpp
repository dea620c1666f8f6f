/*
 * Turns a sales order into a purchase requisition and offers this to other modules behind
 * ck::PurchaseFromOrder. CreatePurchase makes its checks and reads the source rows first and
 * writes the header and lines last, so a refusal returns before any insert. One transaction object
 * spans both halves and is committed after the last line.
 */
#include "Purcomm.h"

#include "PurMasters.h"
#include "PurRules.h"

#include "corekit/base/Connection.h"
#include "corekit/data/AutoCode.h"
#include "corekit/data/Commfun.h"
#include "corekit/data/PurchaseFromOrder.h"

namespace Purcomm {

namespace {

// A requisition in this state does not count as existing, so its sales order can be sent to
// purchasing again.
constexpr int kRequisitionCancelled = 2;

} // namespace

QString CreatePurchase(ck::Connection &db, const QString &order, const QString &user, QString *number)
{
    ck::Transaction tx(db);
    if (db.exists(QStringLiteral("select 1 from PUR500A where P500A_005=? and P500A_006=? and P500A_004<>?"),
                  {kSourceSalesOrder, order, kRequisitionCancelled}))
        return QStringLiteral("PURR0001004");
    // The inner joins make one check of three: without a salesman, or without his department, no
    // row comes back.
    const QVariantList requester = db.row(QStringLiteral("select H.H150_001,H.H150_005 from ORD510A A"
                                                         " join HRM150 H on H.H150_001=A.O510A_005"
                                                         " join HRM100 D on D.H100_001=H.H150_005"
                                                         " where A.O510A_001=?"),
                                          {order});
    if (requester.isEmpty())
        return QStringLiteral("PURR0001006");
    const auto lines = db.select(QStringLiteral("select O510B_003,O510B_004,O510B_005 from ORD510B where O510B_001=?"
                                                " order by O510B_002"),
                                 {order});
    // The lines are held in memory so that an order without lines is refused before a number is
    // drawn.
    QList<QVariantList> copied;
    while (lines->next())
        copied << QVariantList{lines->value(0), lines->value(1), lines->value(2)};
    if (copied.isEmpty())
        return QStringLiteral("PURR0001005");
    const qint64 type = pur::firstPurchasingType(db);
    if (type == 0)
        return QStringLiteral("PURR0001007");

    const QString no = Commfun::GetAutoCode(db, QStringLiteral("PUR500"));
    const QDateTime now = Commfun::GetServerDate(db);
    db.exec(QStringLiteral("insert into PUR500A (P500A_001,P500A_002,P500A_003,P500A_004,P500A_005,P500A_006,"
                           "P500A_007,P500A_008,P500A_013,P500A_014) values (?,?,?,0,?,?,?,?,?,?)"),
            {no, type, QDateTime(now.date(), QTime(0, 0)), kSourceSalesOrder, order, requester.at(0), requester.at(1),
             now, user.left(20)});
    int line = 0;
    for (const QVariantList &l : std::as_const(copied))
        db.exec(QStringLiteral("insert into PUR500B (P500B_001,P500B_002,P500B_003,P500B_004,P500B_005)"
                               " values (?,?,?,?,?)"),
                QVariantList{no, ++line} << l);
    tx.commit();
    // Set only after the commit, so a refusal leaves the caller's variable untouched.
    if (number)
        *number = no;
    return QString();
}

namespace {

class PurchaseFromSalesOrder final : public ck::PurchaseFromOrder
{
public:
    QString createPurchase(ck::Connection &db, const QString &orderNo, const QString &user) override
    {
        return CreatePurchase(db, orderNo, user);
    }
};

} // namespace

ck::PurchaseFromOrder &purchaseFromOrder()
{
    static PurchaseFromSalesOrder service;
    return service;
}

} // namespace Purcomm
