/*
 * Builds the SQL for dated prices from the column names of a DatedPriceTable and runs it on the
 * caller's connection. Placeholders are positional, so the order in which values are appended must
 * follow the order of the columns in the text. Lookups and the delete are single statements;
 * writeDatedPrice() opens a transaction to keep its duplicate test and its write together.
 */
#include "corekit/data/DatedPrices.h"

#include "corekit/base/Connection.h"

namespace ck {

namespace {

// "k1=? and k2=? and date=?" with its values appended to `params`.
QString keyCondition(const DatedPriceTable &t, const DatedPriceKey &key, QVariantList &params)
{
    QStringList parts;
    for (int i = 0; i < t.keys.size(); ++i) {
        parts << t.keys.at(i) + QStringLiteral("=?");
        // A key list shorter than the table's gives 0 here, so the values still match the
        // placeholders in number.
        params << key.keys.value(i);
    }
    parts << t.date + QStringLiteral("=?");
    // Equality with midnight finds rows stored at the start of their day, which is how rowValues()
    // writes them.
    params << key.date.startOfDay();
    return parts.join(QLatin1String(" and "));
}

// Keys, date, price: the order of rowValues(), which supplies the values. Two keys give
// "k1=?,k2=?,date=?,price=?".
QString assignments(const DatedPriceTable &t)
{
    QStringList parts;
    for (const QString &k : t.keys)
        parts << k + QStringLiteral("=?");
    parts << t.date + QStringLiteral("=?") << t.price + QStringLiteral("=?");
    return parts.join(QLatin1Char(','));
}

// Appends every value of key.keys, so there must be exactly one per key column or the later values
// shift.
QVariantList rowValues(const DatedPriceKey &key, const Money &price)
{
    QVariantList v;
    for (qint64 k : key.keys)
        v << k;
    v << key.date.startOfDay() << price.toValue();
    return v;
}

} // namespace

std::optional<Money> priceInForce(Connection &db, const DatedPriceTable &t, const QList<qint64> &keys,
                                  const QDate &date)
{
    if (!date.isValid())
        return std::nullopt;
    QStringList parts;
    QVariantList params;
    for (int i = 0; i < t.keys.size(); ++i) {
        parts << t.keys.at(i) + QStringLiteral("=?");
        params << keys.value(i);
    }
    // Before the next day, so a date with a time of day finds its own day.
    parts << t.date + QStringLiteral("<?");
    // For 10 March the bound is 11 March 00:00: a price dated 10 March qualifies, one dated 11
    // March does not. Descending order with limit 1 then takes the latest.
    params << date.addDays(1).startOfDay();
    const QVariantList row = db.row(QStringLiteral("select %1 from %2 where %3 order by %4 desc limit 1")
                                        .arg(t.price, t.table, parts.join(QLatin1String(" and ")), t.date),
                                    params);
    if (row.isEmpty())
        return std::nullopt;
    return Money::fromValue(row.at(0));
}

std::optional<Money> storedDatedPrice(Connection &db, const DatedPriceTable &t, const DatedPriceKey &key)
{
    QVariantList params;
    const QString where = keyCondition(t, key, params);
    const QVariantList row = db.row(QStringLiteral("select %1 from %2 where %3").arg(t.price, t.table, where), params);
    if (row.isEmpty())
        return std::nullopt;
    return Money::fromValue(row.at(0));
}

DatedPriceWrite writeDatedPrice(Connection &db, const DatedPriceTable &t, const std::optional<DatedPriceKey> &loaded,
                                const DatedPriceKey &key, const Money &price)
{
    Transaction tx(db);
    // A row that keeps its key would find itself here, so the test is skipped for it.
    if ((!loaded || *loaded != key) && storedDatedPrice(db, t, key))
        return DatedPriceWrite::Taken;
    QVariantList params = rowValues(key, price);
    if (loaded) {
        // The condition uses the loaded key, since the stored row still has it when the key is
        // being changed. Its values are appended after those of the set list, as in the statement.
        const QString where = keyCondition(t, *loaded, params);
        if (db.exec(QStringLiteral("update %1 set %2 where %3").arg(t.table, assignments(t), where), params) != 1)
            return DatedPriceWrite::Gone;
    } else {
        QStringList columns = t.keys;
        columns << t.date << t.price;
        QStringList marks;
        for (int i = 0; i < columns.size(); ++i)
            marks << QStringLiteral("?");
        db.exec(QStringLiteral("insert into %1 (%2) values (%3)")
                    .arg(t.table, columns.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
                params);
    }
    tx.commit();
    return DatedPriceWrite::Written;
}

bool deleteDatedPrice(Connection &db, const DatedPriceTable &t, const DatedPriceKey &key)
{
    QVariantList params;
    const QString where = keyCondition(t, key, params);
    // True only when exactly one row went.
    return db.exec(QStringLiteral("delete from %1 where %2").arg(t.table, where), params) == 1;
}

} // namespace ck
