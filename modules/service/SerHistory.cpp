/*
 * Turns typed customer, product and serial codes into database keys, then builds bound statements
 * from such keys. resolveHistory checks the boxes in that order, each look-up narrowed by the keys
 * found before it, and stops at the first one that fails. Its keys are meant for historyQuery,
 * which, like installedProductsQuery, runs nothing itself and leaves the fragment to its caller.
 */
#include "SerHistory.h"

#include "corekit/base/Connection.h"

namespace ser {

namespace {

bool filled(const QString &text)
{
    return !text.trimmed().isEmpty();
}

HistoryKeys refused(const char *field, const char *textId)
{
    HistoryKeys k;
    k.field = QLatin1String(field);
    k.textId = QLatin1String(textId);
    return k;
}

} // namespace

std::optional<qint64> customerByCode(ck::Connection &db, const QString &code)
{
    // Should several customers share a code, the order makes the lowest id the one picked, the
    // same on each call.
    const QVariant id = db.value(QStringLiteral("select O150_001 from ORD150 where O150_002=? order by O150_001"), {code});
    if (!id.isValid() || id.isNull())
        return std::nullopt;
    return id.toLongLong();
}

HistoryKeys resolveHistory(ck::Connection &db, const HistoryInput &in)
{
    const bool customer = filled(in.customer), product = filled(in.product), serial = filled(in.serial);
    // These two checks also guard the dereferences of keys.customer and keys.product below. A
    // serial number alone is sent to the customer box first; with the customer filled in, it is
    // sent to the product box.
    if ((product || serial) && !customer)
        return refused("edtCust", "UMS10000266");
    if (serial && !product)
        return refused("edtItem", "UMS10000266");
    HistoryKeys keys;
    if (customer) {
        keys.customer = customerByCode(db, in.customer);
        if (!keys.customer)
            return refused("edtCust", "UMS10000264");
    }
    if (product) {
        // The search starts from the installed machines, so an item code that exists but is not
        // installed at this customer is refused like an unknown one.
        const QVariant id = db.value(QStringLiteral("select O153_002 from ORD153 inner join INV150 on O153_002=I150_001 "
                                                    "where O153_001=? and I150_002=? order by O153_002"),
                                     {*keys.customer, in.product});
        if (!id.isValid() || id.isNull())
            return refused("edtItem", "UMS10000267");
        keys.product = id.toLongLong();
    }
    if (serial) {
        // The key is the value read back, not the typed text, so historyQuery compares with the
        // stored spelling.
        const QVariant stored = db.value(QStringLiteral("select O153_003 from ORD153 where O153_001=? and O153_002=? "
                                                        "and O153_003=?"),
                                         {*keys.customer, *keys.product, in.serial});
        if (!stored.isValid() || stored.isNull())
            return refused("edtMachine", "UMS10000268");
        keys.serial = stored.toString();
    }
    return keys;
}

ck::SqlFragment historyQuery(const HistoryKeys &keys)
{
    ck::SqlFragment q;
    // The always-true condition lets each key that is set append its own "and", in the same order
    // as its parameter.
    q.sql = QStringLiteral("select A.*,B.S110_003,C.S100_002 from SER500 A "
                           "inner join SER110 B on A.S500_003=B.S110_001 "
                           "inner join SER100 C on A.S500_004=C.S100_001 where 1=1");
    if (keys.customer) {
        q.sql += QStringLiteral(" and A.S500_017=?");
        q.params << *keys.customer;
    }
    if (keys.product) {
        q.sql += QStringLiteral(" and A.S500_018=?");
        q.params << *keys.product;
    }
    if (keys.serial) {
        q.sql += QStringLiteral(" and A.S500_019=?");
        q.params << *keys.serial;
    }
    q.sql += QStringLiteral(" order by A.S500_017,A.S500_018,A.S500_019,A.S500_001");
    return q;
}

ck::SqlFragment installedProductsQuery(std::optional<qint64> customer)
{
    ck::SqlFragment q;
    q.sql = QStringLiteral("select O153_001,O153_002,O153_003,O153_011,I150_002,I150_003 from ORD153 "
                           "inner join INV150 on ORD153.O153_002=INV150.I150_001");
    if (customer) {
        q.sql += QStringLiteral(" where O153_001=?");
        q.params << *customer;
    }
    q.sql += QStringLiteral(" order by O153_001,I150_002,O153_003");
    return q;
}

} // namespace ser
