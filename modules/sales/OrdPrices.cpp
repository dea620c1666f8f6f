#include "OrdPrices.h"

#include "OrdTexts.h"

#include "corekit/base/Connection.h"

namespace ord {

namespace {

PriceSaveResult problem(const char *field, const char *textId)
{
    PriceSaveResult r;
    r.problems << Problem{QString::fromLatin1(field), QString::fromLatin1(textId), -1};
    return r;
}

QDateTime dayOf(const QDate &date)
{
    return date.startOfDay();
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
    const std::optional<ck::Money> price = ck::Money::parse(in.price.trimmed());
    if (!price)
        return problem("edtPrice", texts::kNotANumber);

    const PriceKey key{item.toLongLong(), currency.toLongLong(), in.date};
    ck::Transaction tx(db);
    if ((!in.loaded || *in.loaded != key)
        && db.exists(QStringLiteral("select 1 from ORD130 where O130_001=? and O130_002=? and O130_003=?"),
                     {key.item, key.currency, dayOf(key.date)}))
        return problem("edtDate", texts::kPriceTaken);
    if (in.loaded) {
        const int changed = db.exec(QStringLiteral("update ORD130 set O130_001=?,O130_002=?,O130_003=?,O130_004=?"
                                                   " where O130_001=? and O130_002=? and O130_003=?"),
                                    {key.item, key.currency, dayOf(key.date), price->toValue(), in.loaded->item,
                                     in.loaded->currency, dayOf(in.loaded->date)});
        if (changed != 1) {
            PriceSaveResult r;
            r.refusal = QString::fromLatin1(texts::kChangedMeanwhile);
            return r;
        }
    } else {
        db.exec(QStringLiteral("insert into ORD130 (O130_001,O130_002,O130_003,O130_004) values (?,?,?,?)"),
                {key.item, key.currency, dayOf(key.date), price->toValue()});
    }
    tx.commit();
    PriceSaveResult r;
    r.key = key;
    return r;
}

bool deletePrice(ck::Connection &db, const PriceKey &key)
{
    return db.exec(QStringLiteral("delete from ORD130 where O130_001=? and O130_002=? and O130_003=?"),
                   {key.item, key.currency, dayOf(key.date)})
           == 1;
}

} // namespace ord
