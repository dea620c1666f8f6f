/*
 * Checks, writes and deletes dated sales prices, using CoreKit's dated-price functions with the
 * table described by priceTable(). savePrice turns the typed codes into ids and the price text
 * into money, and reaches the write only when each check has passed.
 */
#include "OrdPrices.h"

#include "OrdRules.h"
#include "OrdTexts.h"

#include "corekit/base/Connection.h"
#include "corekit/data/DatedPrices.h"

namespace ord {

namespace {

PriceSaveResult problem(const char *field, const char *textId)
{
    PriceSaveResult r;
    r.problems << Problem{QString::fromLatin1(field), QString::fromLatin1(textId), -1};
    return r;
}

ck::DatedPriceKey datedKey(const PriceKey &key)
{
    return {{key.item, key.currency}, key.date};
}

} // namespace

PriceSaveResult savePrice(ck::Connection &db, const PriceInput &in)
{
    if (in.itemCode.trimmed().isEmpty())
        return problem("edtItem", texts::kPriceNoItem);
    const QVariant item = db.value(QStringLiteral("select I150_001 from INV150 where I150_002=?"), {in.itemCode});
    if (!item.isValid())
        return problem("edtItem", texts::kNoSuchItem);
    if (in.currencyCode.trimmed().isEmpty())
        return problem("cbCurr", texts::kPriceNoCurrency);
    const QVariant currency =
        db.value(QStringLiteral("select G100_001 from GLD100 where G100_002=?"), {in.currencyCode});
    if (!currency.isValid())
        return problem("cbCurr", texts::kNoSuchCurrency);
    if (!in.date.isValid())
        return problem("edtDate", texts::kPriceNoDate);
    if (in.price.trimmed().isEmpty())
        return problem("edtPrice", texts::kPriceNoPrice);
    // Blanks around the price are dropped before parsing, unlike those around the item and
    // currency codes, which are looked up as typed.
    const std::optional<ck::Money> price = ck::Money::parse(in.price.trimmed());
    if (!price)
        return problem("edtPrice", texts::kNotANumber);

    const PriceKey key{item.toLongLong(), currency.toLongLong(), in.date};
    // Without a loaded key a new row is inserted. With one, that old key finds the row to rewrite,
    // even if item, currency or date have changed.
    const std::optional<ck::DatedPriceKey> loaded =
        in.loaded ? std::optional<ck::DatedPriceKey>(datedKey(*in.loaded)) : std::nullopt;
    switch (ck::writeDatedPrice(db, priceTable(), loaded, datedKey(key), *price)) {
    case ck::DatedPriceWrite::Taken:
        return problem("edtDate", texts::kPriceTaken);
    // A vanished row cannot be cured in one box, so it is reported as a refusal, not as a field
    // problem.
    case ck::DatedPriceWrite::Gone: {
        PriceSaveResult r;
        r.refusal = QString::fromLatin1(texts::kChangedMeanwhile);
        return r;
    }
    case ck::DatedPriceWrite::Written:
        break;
    }
    PriceSaveResult r;
    r.key = key;
    return r;
}

bool deletePrice(ck::Connection &db, const PriceKey &key)
{
    return ck::deleteDatedPrice(db, priceTable(), datedKey(key));
}

} // namespace ord
