// The inventory package: its marker for the package loader and the stock
// service the inventory workbench reads. The form units register their
// classes themselves.
#include "InvService.h"

#include "corekit/core/PackageLoader.h"
#include "corekit/core/Services.h"

VE_PACKAGE("VeINV")

namespace {

class StockServiceImpl : public inv::StockService
{
public:
    QList<inv::Place> places(ck::Connection &db, const QString &allText, qint64 userId, bool super) const override
    {
        return inv::GetAllWhs(db, allText, true, userId, super);
    }
    QList<inv::SummaryRow> summary(ck::Connection &db, qint64 placeNo, const QDate &from,
                                   const QDate &to) const override
    {
        return inv::stockSummary(db, placeNo, from, to);
    }
};

StockServiceImpl g_stockService;
const ck::ServiceRegistrar<inv::StockService> g_stockServiceRegistrar(g_stockService);

} // namespace
