// What the main program asks of the inventory module: the place list and
// the stock summary of the inventory workbench. The inventory package
// registers one StockService with CoreKit when it loads; the workbench
// includes this header and the rules' types only, and reaches the service
// through ck::service<inv::StockService>() (nullptr while the package is not
// loaded). An item's movements are the package's form "TInv310_01Form",
// reached by class name with OpenData(place, item, from, to).
#pragma once

#include "InvAnalysis.h"

namespace inv {

class StockService
{
public:
    static constexpr char kServiceName[] = "inv.StockService";
    virtual ~StockService() = default;

    // GetAllWhs: the all entry named `allText`, then the warehouses and
    // locations granted to the user (every one for a super user).
    virtual QList<Place> places(ck::Connection &db, const QString &allText, qint64 userId, bool super) const = 0;
    // The summary of a place-list number for the range (stockSummary).
    virtual QList<SummaryRow> summary(ck::Connection &db, qint64 placeNo, const QDate &from,
                                      const QDate &to) const = 0;
};

} // namespace inv
