/*
 * Keeps the fixed descriptions of quotations and orders (tables, text ids, state changes) and
 * carries out actions and deletes by them. runAction finds the action's rule, then moves the state
 * and, for purchasing, writes the purchase document in one transaction. Deletes and price lookups
 * pass similar descriptions to CoreKit. Outcomes travel back as a Result with a text id, not as a
 * shown message. The descriptions are static, so references to them stay valid after the call.
 */
#include "OrdRules.h"

#include "OrdTexts.h"
#include "Ordcomm.h"

#include "corekit/base/Connection.h"
#include "corekit/core/Services.h"
#include "corekit/data/DatedPrices.h"
#include "corekit/data/DocumentStates.h"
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
    // The position in the list is the column value. Quotation state 1 gives "ORD50001036"; state 5
    // or a negative value gives an empty string, which the list form uses to find the end of the
    // names.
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
    // Each row holds action, document kind, allowed states, new state, refusal id and success id.
    // A new Action needs its own row and a larger array size, because the search below falls back
    // to the first row when it finds none.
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

ck::DocumentTables documentTables(Doc doc)
{
    const DocTables &t = tables(doc);
    // For a quotation this gives ORD500A, ORD500B, O500A_001 (number), O500A_004 (state) and
    // O500B_001 (the number on the lines).
    return {QLatin1String(t.header), QLatin1String(t.lines), col(doc, 1), col(doc, 4), lineCol(doc, 1)};
}

std::optional<int> documentState(ck::Connection &db, Doc doc, const QString &number)
{
    return ck::documentState(db, documentTables(doc), number);
}

Result runAction(ck::Connection &db, Action action, const QString &number, const QString &user)
{
    const ActionRule &rule = actionRule(action);
    // Completing goes wholly through CreateOrder, before any transaction is opened here. Only the
    // success text is filled in, so the new order's number and any refusal pass through unchanged.
    if (action == Action::Complete) {
        Result r = Ordcomm::CreateOrder(db, number, user);
        if (r.ok())
            r.textId = QString::fromLatin1(rule.success);
        return r;
    }
    ck::PurchaseFromOrder *purchasing = nullptr;
    // Looked up before the transaction starts, so an order is not touched when purchasing is not
    // installed.
    if (action == Action::ToPurchasing) {
        purchasing = ck::service<ck::PurchaseFromOrder>();
        if (!purchasing)
            return refused(texts::kNoPurchasing);
    }
    ck::Transaction tx(db);
    // The state moves before the purchase document is written. If an order is already in state 1,
    // ToPurchasing, which allows only 0, is refused here and createPurchase is not called a second
    // time.
    const ck::StateChange change = ck::changeDocumentState(db, documentTables(rule.doc), number, rule.from, rule.to);
    if (change != ck::StateChange::Done)
        return change == ck::StateChange::Refused ? refused(rule.refusal) : gone();
    if (purchasing) {
        // A refusal leaves the order as it was: the transaction is not committed.
        if (const QString refusal = purchasing->createPurchase(db, number, user); !refusal.isEmpty())
            return Result{Outcome::Refused, refusal, {}};
    }
    tx.commit();
    return Result{Outcome::Done, QString::fromLatin1(rule.success), {}};
}

Result deleteDocument(ck::Connection &db, Doc doc, const QString &number)
{
    // Only state 0 may be deleted. The callback is handed to CoreKit so that the source quotation
    // is put back together with the order's deletion; for a quotation it does nothing.
    const ck::StateChange change = ck::deleteDocument(db, documentTables(doc), number, {0}, [&] {
        if (doc == Doc::Order)
            Ordcomm::UpdataOrd500(db, number);
    });
    if (change == ck::StateChange::Done)
        return {};
    return change == ck::StateChange::Refused ? refused(tables(doc).deleteRefused) : gone();
}

const ck::DatedPriceTable &priceTable()
{
    // The key columns are item, then currency. datedKey in OrdPrices.cpp and listPrice below fill
    // their keys in the same order, so a change here must be made there too.
    static const ck::DatedPriceTable t{QStringLiteral("ORD130"),
                                       {QStringLiteral("O130_001"), QStringLiteral("O130_002")},
                                       QStringLiteral("O130_003"),
                                       QStringLiteral("O130_004")};
    return t;
}

std::optional<ck::Money> listPrice(ck::Connection &db, qint64 item, qint64 currency, const QDate &date)
{
    // With prices dated 1 March and 1 June, 15 May gives the March price and 20 February gives
    // nullopt.
    return ck::priceInForce(db, priceTable(), {item, currency}, date);
}

} // namespace ord
