#include "OrdRules.h"

#include "OrdTexts.h"
#include "Ordcomm.h"

#include "corekit/base/Connection.h"
#include "corekit/core/Services.h"
#include "corekit/data/PurchaseFromOrder.h"

#include <QtCore/QStringList>

#include <array>

namespace ord {

namespace {

Result refused(const char *textId)
{
    return Result{Outcome::Refused, QString::fromLatin1(textId), {}};
}

Result gone()
{
    return Result{Outcome::Gone, QString::fromLatin1(texts::kChangedMeanwhile), {}};
}

QString stateList(const QList<int> &states)
{
    QStringList parts;
    for (int s : states)
        parts << QString::number(s);
    return parts.join(QLatin1Char(','));
}

} // namespace

const DocTables &tables(Doc doc)
{
    static const DocTables quotation{"ORD500A", "ORD500B", "O500A_", "O500B_", "ORD500",
                                     texts::kQuotationEditRefused, texts::kQuotationDeleteRefused};
    static const DocTables order{"ORD510A", "ORD510B", "O510A_", "O510B_", "ORD510",
                                 texts::kOrderEditRefused, texts::kOrderDeleteRefused};
    return doc == Doc::Quotation ? quotation : order;
}

QString col(Doc doc, int n)
{
    return QLatin1String(tables(doc).h) + QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0'));
}

QString lineCol(Doc doc, int n)
{
    return QLatin1String(tables(doc).l) + QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0'));
}

namespace {

QString nameAt(const QList<const char *> &ids, int value)
{
    return value >= 0 && value < ids.size() ? QString::fromLatin1(ids.at(value)) : QString();
}

} // namespace

QString stateNameId(Doc doc, int state)
{
    // The quotation's ids are not in the order of the values.
    static const QList<const char *> quotation{"ORD50001034", "ORD50001036", "ORD50001035", "ORD50001038",
                                               "ORD50001037"};
    static const QList<const char *> order{"ORD51001034", "ORD51001035", "ORD51001036",
                                           "ORD51001037", "ORD51001038", "ORD51001039"};
    return nameAt(doc == Doc::Quotation ? quotation : order, state);
}

QString methodNameId(Doc doc, int method)
{
    static const QList<const char *> quotation{"ORD50001039", "ORD50001040", "ORD50001041", "ORD50001042",
                                               "ORD50001043"};
    static const QList<const char *> order{"ORD51001040", "ORD51001041", "ORD51001042", "ORD51001043",
                                           "ORD51001044"};
    return nameAt(doc == Doc::Quotation ? quotation : order, method);
}

QString sourceNameId(Doc doc, int source)
{
    static const QList<const char *> quotation{"ORD50001044", "ORD50001045"};
    static const QList<const char *> order{"ORD51001045", "ORD51001046", "ORD51001047"};
    return nameAt(doc == Doc::Quotation ? quotation : order, source);
}

const ActionRule &actionRule(Action action)
{
    static const std::array<ActionRule, 7> rules{{
        {Action::Confirm, Doc::Quotation, {0}, 1, "UMS10000535", "UMS10000539"},
        {Action::Quote, Doc::Quotation, {1}, 2, "UMS10000534", "UMS10000538"},
        {Action::Complete, Doc::Quotation, {2}, 3, "UMS10000536", "UMS10000541"},
        {Action::CancelQuotation, Doc::Quotation, {1, 2}, 4, "UMS10000569", "UMS10000540"},
        {Action::ToPurchasing, Doc::Order, {0}, 1, "UMS10000545", "UMS10000546"},
        {Action::Unlock, Doc::Order, {1}, 0, "UMS10000547", "UMS10000548"},
        {Action::CancelOrder, Doc::Order, {1, 2}, 3, "UMS10000549", "UMS10000550"},
    }};
    for (const ActionRule &r : rules)
        if (r.action == action)
            return r;
    return rules.front();
}

std::optional<int> documentState(ck::Connection &db, Doc doc, const QString &number)
{
    const QVariant v = db.value(QStringLiteral("select %1 from %2 where %3=?")
                                    .arg(col(doc, 4), QLatin1String(tables(doc).header), col(doc, 1)),
                                {number});
    if (!v.isValid())
        return std::nullopt;
    return v.toInt();
}

Result runAction(ck::Connection &db, Action action, const QString &number, const QString &user)
{
    const ActionRule &rule = actionRule(action);
    if (action == Action::Complete) {
        Result r = Ordcomm::CreateOrder(db, number, user);
        if (r.ok())
            r.textId = QString::fromLatin1(rule.success);
        return r;
    }
    ck::PurchaseFromOrder *purchasing = nullptr;
    if (action == Action::ToPurchasing) {
        purchasing = ck::service<ck::PurchaseFromOrder>();
        if (!purchasing)
            return refused(texts::kNoPurchasing);
    }
    ck::Transaction tx(db);
    const int changed = db.exec(QStringLiteral("update %1 set %2=? where %3=? and %2 in (%4)")
                                    .arg(QLatin1String(tables(rule.doc).header), col(rule.doc, 4),
                                         col(rule.doc, 1), stateList(rule.from)),
                                {rule.to, number});
    if (changed != 1) {
        tx.rollback();
        return documentState(db, rule.doc, number) ? refused(rule.refusal) : gone();
    }
    if (purchasing)
        purchasing->createPurchase(db, number);
    tx.commit();
    return Result{Outcome::Done, QString::fromLatin1(rule.success), {}};
}

Result deleteDocument(ck::Connection &db, Doc doc, const QString &number)
{
    const DocTables &t = tables(doc);
    ck::Transaction tx(db);
    const std::optional<int> state = documentState(db, doc, number);
    if (!state)
        return gone();
    if (*state != 0)
        return refused(t.deleteRefused);
    db.exec(QStringLiteral("delete from %1 where %2=?").arg(QLatin1String(t.lines), lineCol(doc, 1)), {number});
    if (doc == Doc::Order)
        Ordcomm::UpdataOrd500(db, number);
    const int removed = db.exec(QStringLiteral("delete from %1 where %2=? and %3=0")
                                    .arg(QLatin1String(t.header), col(doc, 1), col(doc, 4)),
                                {number});
    if (removed != 1) {
        tx.rollback();
        return documentState(db, doc, number) ? refused(t.deleteRefused) : gone();
    }
    tx.commit();
    return {};
}

std::optional<ck::Money> listPrice(ck::Connection &db, qint64 item, qint64 currency, const QDate &date)
{
    // Before the next day, so a document dated with a time still finds the
    // price of its own day.
    const QVariantList row = db.row(QStringLiteral("select O130_004 from ORD130 where O130_001=? and O130_002=?"
                                                   " and O130_003<? order by O130_003 desc limit 1"),
                                    {item, currency, date.addDays(1)});
    if (row.isEmpty())
        return std::nullopt;
    return ck::Money::fromValue(row.at(0));
}

} // namespace ord
