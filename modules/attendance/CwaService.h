// What the main program asks of the attendance module: the transactions of
// a period for the workbench's browse, and the approved guard before a
// change or a delete. The attendance package registers one CwaService with
// CoreKit when it loads; the workbench reaches it through
// ck::service<cwa::CwaService>() (nullptr while the package is not loaded).
#pragma once

#include "corekit/base/Dialect.h"

#include <QtCore/QDate>
#include <QtCore/QString>

namespace ck {
class Connection;
}

namespace cwa {

class CwaService
{
public:
    static constexpr char kServiceName[] = "cwa.CwaService";
    virtual ~CwaService() = default;

    // The transactions dated first..last, of `item` unless 0, with the
    // item's, the reason's and the employee's code and name; the row id is
    // C500_011.
    virtual ck::SqlFragment transQuery(qint64 item, const QDate &first, const QDate &last) const = 0;
    // "UMS10000248" when transaction `id` is approved, "CKD00001003" when it
    // is gone; empty when it may change.
    virtual QString transLocked(ck::Connection &db, qint64 id) const = 0;
    // The caption text id of a report variable of the browse; empty for
    // another name.
    virtual QString reportCaption(const QString &variable) const = 0;
    // Deletes transaction `id`; the refusal's text id (as transLocked),
    // empty when deleted.
    virtual QString deleteTrans(ck::Connection &db, qint64 id) = 0;
};

// The service over the rules, as the package registers it.
CwaService &cwaRulesService();

} // namespace cwa
