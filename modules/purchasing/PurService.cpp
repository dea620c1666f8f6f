/*
 * Implements PurService as a layer without state of its own. The class list comes from the sales
 * rules, and refusals and deletion rest on the document tables and functions of the purchasing
 * rules; only the workbench query is put together here. That query is returned as SQL text with
 * its parameters and is not run.
 */
#include "PurService.h"

#include "corekit/base/Connection.h"

namespace pur {

namespace {

class PurRulesService final : public PurService
{
public:
    QList<ord::CustomerClass> partnerClasses(ck::Connection &db) const override
    {
        // One class table serves both sides.
        return ord::ordRulesService().customerClasses(db);
    }

    ck::SqlFragment workbenchQuery(const QDate &from, const QDate &to, qint64 partnerClass) const override
    {
        // Type, supplier, currency and term are required (inner joins); an
        // order without a purchaser is listed all the same.
        QString sql = QStringLiteral("select A.*,B.P100_002,C.O150_002,C.O150_003,C.O150_005,C.O150_006,C.O150_012,"
                                     "D.G100_002,D.G100_003,E.G110_002,H.H150_002,H.H150_003"
                                     " from PUR510A A inner join PUR100 B on A.P510A_002=B.P100_001"
                                     " inner join ORD150 C on A.P510A_017=C.O150_001"
                                     " inner join GLD100 D on A.P510A_007=D.G100_001"
                                     " inner join GLD110 E on A.P510A_009=E.G110_001"
                                     " left join HRM150 H on A.P510A_005=H.H150_001"
                                     " where A.P510A_003>=? and A.P510A_003<?");
        // The end is exclusive: with both dates 2025-03-15 the range runs from the 15th at 00:00
        // to before the 16th at 00:00, so any time on the last day is included.
        QVariantList params{from.startOfDay(), to.addDays(1).startOfDay()};
        if (partnerClass != 0) {
            // The condition and its value are appended together, which keeps the question marks
            // and the parameters in step.
            sql += QStringLiteral(" and C.O150_010=?");
            params << partnerClass;
        }
        sql += QStringLiteral(" order by A.P510A_001");
        return ck::SqlFragment{sql, params};
    }

    QString refusal(bool edit, int state) const override
    {
        if (state == 0)
            return QString();
        return QString::fromLatin1(edit ? tables(Doc::Order).editRefused : tables(Doc::Order).deleteRefused);
    }

    Result deleteOrder(ck::Connection &db, const QString &number) override
    {
        return deleteDocument(db, Doc::Order, number);
    }
};

} // namespace

PurService &purRulesService()
{
    // Created at the first call and kept until the program ends, so the returned reference stays
    // valid.
    static PurRulesService service;
    return service;
}

} // namespace pur
