// What a period workbench (attendance, payroll) asks of its module's
// package: the transactions of a period for the browse, the approved guard
// before a change or a delete, the delete, and the captions of the browse's
// report variables. Each module derives its own service interface from this
// one, with its own kServiceName (see Services.h), so the shell reaches
// either package the same way.
#pragma once

#include "corekit/base/Dialect.h"

#include <QtCore/QDate>
#include <QtCore/QString>

#include <utility>

namespace ck {

class Connection;

class PeriodTransService
{
public:
    virtual ~PeriodTransService() = default;

    // The transactions dated first..last, of `item` unless 0, with the
    // item's, the reason's and the employee's code and name.
    virtual SqlFragment transQuery(qint64 item, const QDate &first, const QDate &last) const = 0;
    // "UMS10000248" when transaction `id` is approved, "CKD00001003" when it
    // is gone; empty when it may change.
    virtual QString transLocked(Connection &db, qint64 id) const = 0;
    // The caption text id of a report variable of the browse; empty for
    // another name.
    virtual QString reportCaption(const QString &variable) const = 0;
    // Deletes transaction `id`; the refusal's text id (as transLocked),
    // empty when deleted.
    virtual QString deleteTrans(Connection &db, qint64 id) = 0;
};

// The text id `captions` pairs with report variable `variable` (case
// ignored); empty when it names none.
template<std::size_t N>
QString periodCaptionOf(const std::pair<const char *, const char *> (&captions)[N], const QString &variable)
{
    for (const auto &[name, id] : captions)
        if (variable.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(id);
    return {};
}

} // namespace ck
