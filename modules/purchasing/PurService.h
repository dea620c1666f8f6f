// What the main program asks of the purchasing module. The purchasing
// package registers one PurService with CoreKit when it loads; the
// purchasing workbench includes this header and the rules' types only and
// reaches it through ck::service<pur::PurService>() (nullptr while the
// package is not loaded).
#pragma once

#include "PurRules.h"

#include "modules/sales/OrdService.h"

#include "corekit/base/Dialect.h"

#include <QtCore/QDate>
#include <QtCore/QList>
#include <QtCore/QString>

namespace pur {

class PurService
{
public:
    static constexpr char kServiceName[] = "pur.PurService";
    virtual ~PurService() = default;

    // The partner classes (shared by customers and suppliers), by id.
    virtual QList<ord::CustomerClass> partnerClasses(ck::Connection &db) const = 0;
    // The purchase order headers dated `from` to `to` (whole days) with their
    // purchase type, supplier, currency, payment term and purchaser; of the
    // suppliers directly in `partnerClass` unless it is 0; by number.
    virtual ck::SqlFragment workbenchQuery(const QDate &from, const QDate &to, qint64 partnerClass) const = 0;
    // The text id refusing to edit (or delete) an order in `state`; empty
    // when allowed.
    virtual QString refusal(bool edit, int state) const = 0;
    // Deletes an order in state 0 with its lines in one transaction (an
    // order made from a requisition gives it back as approved).
    virtual Result deleteOrder(ck::Connection &db, const QString &number) = 0;
};

// The service over the rules, as the package registers it.
PurService &purRulesService();

} // namespace pur
