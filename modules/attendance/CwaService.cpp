/*
 * Connects the attendance service interface to the transaction functions, passing each call
 * straight through; the single instance keeps no data, so results depend only on the arguments and
 * the database.
 */
#include "CwaService.h"

#include "CwaTrans.h"

namespace cwa {

namespace {

class CwaRulesService final : public CwaService
{
public:
    ck::SqlFragment transQuery(qint64 item, const QDate &first, const QDate &last) const override
    {
        return transListQuery(item, first, last);
    }
    // The cwa:: prefix picks the free function; without it the name would find this member, which
    // would call itself without end.
    QString transLocked(ck::Connection &db, qint64 id) const override { return cwa::transLocked(db, id); }
    QString reportCaption(const QString &variable) const override { return transReportCaption(variable); }
    QString deleteTrans(ck::Connection &db, qint64 id) override { return cwa::deleteTrans(db, id); }
};

} // namespace

CwaService &cwaRulesService()
{
    static CwaRulesService service;
    return service;
}

} // namespace cwa
