// What a document printed for a customer's installed machine tells about the
// customer and the machine (CoreKit's GetCustomerInfo and GetCustItemInfo).
// Both read the partner tables only; a customer, product or serial number
// that is not found gives empty fields.
#pragma once

#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QVariant>

namespace ck {

class Connection;

struct CustomerInfo
{
    QString phone;       // O150_005
    QString email;       // O150_007
    // Where the machine stands (O153_011), else the customer's own address (O150_012).
    QString address;
    QString contact;     // the default contact (O151_011), else the first one
    QString position;    // that contact's position
};

struct CustomerItemInfo
{
    QString reference;   // O153_004
    QVariant installDate;   // O153_005
    QVariant startDate;     // O153_006, warranty from
    QVariant endDate;       // O153_007, warranty to
    QVariant fromDate;      // O153_008, service contract from
    QVariant toDate;        // O153_009, service contract to
};

} // namespace ck

namespace Commfun {

// The customer `customer` (O150_001) as seen from the machine `product`
// (I150_001) with serial number `serial` (empty: the customer's first
// machine of that product).
ck::CustomerInfo GetCustomerInfo(ck::Connection &db, qint64 customer, qint64 product, const QString &serial);
// The installed-product row of the customer, product and serial number
// (with an empty serial: the customer's first row of that product).
ck::CustomerItemInfo GetCustItemInfo(ck::Connection &db, qint64 customer, qint64 product, const QString &serial);

} // namespace Commfun
