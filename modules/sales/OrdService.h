// What the main program asks of the sales module. The sales package
// registers one OrdService with CoreKit when it loads; the sales workbenches
// include this header and the rules' types only and reach it through
// ck::service<ord::OrdService>() (nullptr while the package is not loaded).
#pragma once

#include "OrdRules.h"

#include "corekit/base/Dialect.h"

#include <QtCore/QDate>
#include <QtCore/QList>
#include <QtCore/QString>

namespace ord {

// A customer class of the workbenches' class tree (ORD110).
struct CustomerClass
{
    qint64 id = 0;
    QString name;
    qint64 parent = 0;
};

class OrdService
{
public:
    static constexpr char kServiceName[] = "ord.OrdService";
    virtual ~OrdService() = default;

    // The customer classes, by id.
    virtual QList<CustomerClass> customerClasses(ck::Connection &db) const = 0;
    // The headers of `doc` dated `from` to `to` (whole days) with their sales
    // type, customer, currency, payment term and salesman; of the customers
    // directly in `customerClass` unless it is 0; by number.
    virtual ck::SqlFragment workbenchQuery(Doc doc, const QDate &from, const QDate &to,
                                           qint64 customerClass) const = 0;
    // The text id refusing to edit (or delete) a document in `state`; empty
    // when allowed.
    virtual QString refusal(Doc doc, bool edit, int state) const = 0;
    // Deletes a document in state 0 with its lines in one transaction (an
    // order also returns its source quotation to quoted).
    virtual Result deleteDocument(ck::Connection &db, Doc doc, const QString &number) = 0;
};

// The service over the rules, as the package registers it.
OrdService &ordRulesService();

} // namespace ord
