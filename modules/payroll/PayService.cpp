/*
 * Adapts the salary transaction functions to the service interface, so a caller needs only
 * PayService. The object keeps no state: each call passes its arguments straight on, and only the
 * captions are held here.
 */
#include "PayService.h"

#include "PayTransactions.h"

#include <utility>

namespace pay {

namespace {

class PayRulesService final : public PayService
{
public:
    ck::SqlFragment transQuery(qint64 item, const QDate &first, const QDate &last) const override
    {
        return transactionListQuery(item, first, last);
    }
    QString transLocked(ck::Connection &db, qint64 id) const override { return transactionEditRefusal(db, id); }
    QString reportCaption(const QString &variable) const override
    {
        // Pairs a report variable, named like a column, with the text id of its caption; a new
        // report variable needs its row here.
        static const std::pair<const char *, const char *> captions[] = {
            {"P150_002", "PAY50001017"}, {"P150_003", "PAY50001018"}, {"C160_002", "PAY50001021"},
            {"C160_003", "PAY50001022"}, {"H150_002", "PAY50001019"}, {"H150_003", "PAY50001020"},
            {"P500_003", "PAY50001007"}, {"P500_005", "PAY50001010"}, {"P500_006", "PAY50001011"},
            {"P500_007", "PAY50001012"}};
        return ck::periodCaptionOf(captions, variable);
    }
    QString deleteTrans(ck::Connection &db, qint64 id) override { return deleteTransaction(db, id); }
};

} // namespace

PayService &payRulesService()
{
    // Created on the first call and alive until the program ends, so callers must not delete it.
    static PayRulesService service;
    return service;
}

} // namespace pay
