/*
 * Describes the purchase price table to the shared dated-price functions and uses them to look up
 * a price and to save one from the dialog. Saving turns the typed codes into ids, stops at the
 * first problem and names the dialog box concerned, then writes under a key of supplier, item,
 * currency and date. Lookup and save must give the three ids in the order in which priceTable
 * lists the key columns.
 */
#include "PurPrices.h"

#include "PurTexts.h"

#include "corekit/base/Connection.h"

namespace pur {

namespace {

// Builds a result with a single problem; its key stays at the default and means nothing.
PriceSaved purPriceProblem(const char *field, const char *textId)
{
    PriceSaved r;
    r.problems << ck::FieldProblem{QString::fromLatin1(field), QString::fromLatin1(textId)};
    return r;
}

} // namespace

const ck::DatedPriceTable &priceTable()
{
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid.
    static const ck::DatedPriceTable t{
        QStringLiteral("PUR120"),
        {QStringLiteral("P120_001"), QStringLiteral("P120_002"), QStringLiteral("P120_003")},
        QStringLiteral("P120_004"),
        QStringLiteral("P120_005")};
    return t;
}

std::optional<ck::Money> supplierPrice(ck::Connection &db, qint64 supplier, qint64 item, qint64 currency,
                                       const QDate &date)
{
    return ck::priceInForce(db, priceTable(), {supplier, item, currency}, date);
}

PriceSaved savePurchasePrice(ck::Connection &db, const PriceInput &in)
{
    if (in.supplierCode.trimmed().isEmpty())
        return purPriceProblem("edtCust", texts::kPriceNoSupplier);
    // min returns a row even when no supplier matches, with null in it, so the test below checks
    // for null as well. If several partners share the code, the lowest id is taken.
    const QVariant supplier =
        db.value(QStringLiteral("select min(O150_001) from ORD150 where O150_002=?"), {in.supplierCode.trimmed()});
    if (!supplier.isValid() || supplier.isNull())
        return purPriceProblem("edtCust", texts::kNoSuchSupplier);
    if (in.itemCode.trimmed().isEmpty())
        return purPriceProblem("edtItem", texts::kPriceNoItem);
    const QVariant item = db.value(QStringLiteral("select I150_001 from INV150 where I150_002=?"), {in.itemCode});
    if (!item.isValid())
        return purPriceProblem("edtItem", texts::kNoSuchItem);
    if (in.currencyCode.trimmed().isEmpty())
        return purPriceProblem("cbCurr", texts::kPriceNoCurrency);
    const QVariant currency =
        db.value(QStringLiteral("select G100_001 from GLD100 where G100_002=?"), {in.currencyCode});
    if (!currency.isValid())
        return purPriceProblem("cbCurr", texts::kNoSuchCurrency);
    if (!in.date.isValid())
        return purPriceProblem("edtDate", texts::kPriceNoDate);
    if (in.price.trimmed().isEmpty())
        return purPriceProblem("edtPrice", texts::kPriceNoPrice);
    // The text is parsed only after the blank check, so an empty box and an unreadable number get
    // different messages.
    const std::optional<ck::Money> price = ck::Money::parse(in.price.trimmed());
    if (!price)
        return purPriceProblem("edtPrice", texts::kPriceNotANumber);

    // The ids go in as supplier, item, currency, the same order as P120_001 to P120_003.
    const ck::DatedPriceKey key{{supplier.toLongLong(), item.toLongLong(), currency.toLongLong()}, in.date};
    // in.loaded separates a new price from an edited one. Taken is reported at the date box,
    // although the clash covers all four key parts; Gone means the edited row was deleted
    // meanwhile.
    switch (ck::writeDatedPrice(db, priceTable(), in.loaded, key, *price)) {
    case ck::DatedPriceWrite::Taken:
        return purPriceProblem("edtDate", texts::kPriceTaken);
    case ck::DatedPriceWrite::Gone:
        return purPriceProblem("edtCust", texts::kChangedMeanwhile);
    case ck::DatedPriceWrite::Written:
        break;
    }
    // An empty problem list marks success, and key then identifies the row just written.
    PriceSaved r;
    r.key = key;
    return r;
}

} // namespace pur
