/*
 * Looks up a customer's contact data and the reference and dates of one of its machines with
 * single-row queries, writing nothing. Both public functions pick the machine through
 * machineRow(), so equal arguments lead both to the same choice of row. GetCustomerInfo() stops
 * early without a customer row, then lets the machine's site replace the address.
 */
#include "corekit/masterdata/CustomerInfo.h"

#include "corekit/base/Connection.h"

namespace {

// The installed machine: by serial number when one is given, else the
// customer's first row of the product.
QVariantList machineRow(ck::Connection &db, const QString &columns, qint64 customer, qint64 product,
                        const QString &serial)
{
    if (customer == 0 || product == 0)
        return {};
    // A serial of blanks counts as none. Only the column list is pasted into the SQL; the values
    // are bound.
    if (!serial.trimmed().isEmpty())
        return db.row(QStringLiteral("select %1 from ORD153 where O153_001=? and O153_002=? and O153_003=?").arg(columns),
                      {customer, product, serial.trimmed()});
    return db.row(QStringLiteral("select %1 from ORD153 where O153_001=? and O153_002=? order by O153_003").arg(columns),
                  {customer, product});
}

QVariant dateOrNull(const QVariant &v)
{
    // A null column stays an invalid QVariant instead of a valid one holding an invalid QDateTime,
    // so callers can test for it.
    return v.isValid() && !v.isNull() ? QVariant(v.toDateTime()) : QVariant();
}

} // namespace

namespace Commfun {

ck::CustomerInfo GetCustomerInfo(ck::Connection &db, qint64 customer, qint64 product, const QString &serial)
{
    ck::CustomerInfo info;
    if (customer == 0)
        return info;
    const QVariantList c =
        db.row(QStringLiteral("select O150_005,O150_007,O150_012 from ORD150 where O150_001=?"), {customer});
    if (c.isEmpty())
        return info;
    info.phone = c.at(0).toString();
    info.email = c.at(1).toString();
    info.address = c.at(2).toString();
    // value(0) copes with the empty list that product 0 yields; the customer's own address then
    // stays.
    const QString site = machineRow(db, QStringLiteral("O153_011"), customer, product, serial).value(0).toString();
    if (!site.trimmed().isEmpty())
        info.address = site;
    // The default contact first, then in the order they were entered.
    const QVariantList contact = db.row(QStringLiteral("select O151_002,O151_004 from ORD151 where O151_001=? "
                                                       "order by case when O151_011<>0 then 0 else 1 end"),
                                        {customer});
    info.contact = contact.value(0).toString();
    info.position = contact.value(1).toString();
    return info;
}

ck::CustomerItemInfo GetCustItemInfo(ck::Connection &db, qint64 customer, qint64 product, const QString &serial)
{
    ck::CustomerItemInfo info;
    const QVariantList r = machineRow(db, QStringLiteral("O153_004,O153_005,O153_006,O153_007,O153_008,O153_009"),
                                      customer, product, serial);
    if (r.isEmpty())
        return info;
    // The positions follow the column list above, so change both together.
    info.reference = r.at(0).toString();
    info.installDate = dateOrNull(r.at(1));
    info.startDate = dateOrNull(r.at(2));
    info.endDate = dateOrNull(r.at(3));
    info.fromDate = dateOrNull(r.at(4));
    info.toDate = dateOrNull(r.at(5));
    return info;
}

} // namespace Commfun
