/*
 * Holds the fixed tables that describe requisitions and orders, and carries out state changes and
 * deletes from them. Table and column names are built from tables() through col and lineCol, so
 * one piece of code serves both kinds. runAction finds its rule by action, lets CoreKit change the
 * state, stamps an approval where the rule asks for it, and then commits. deleteDocument hands
 * CoreKit a callback that gives back the requisition behind an order.
 */
#include "PurRules.h"

#include "PurTexts.h"

#include "corekit/base/Connection.h"
#include "corekit/data/Commfun.h"
#include "corekit/data/DocumentStates.h"

#include <array>

namespace pur {

const DocTables &tables(Doc doc)
{
    static const DocTables requisition{"PUR500A", "PUR500B", "P500A_", "P500B_", "PUR500",
                                       texts::kRequisitionEditRefused, texts::kRequisitionDeleteRefused};
    static const DocTables order{"PUR510A", "PUR510B", "P510A_", "P510B_", "PUR510",
                                 texts::kOrderEditRefused, texts::kOrderDeleteRefused};
    return doc == Doc::Requisition ? requisition : order;
}

// Pads n to three digits behind the header prefix: col(Doc::Requisition, 10) is P500A_010.
QString col(Doc doc, int n)
{
    return QLatin1String(tables(doc).h) + QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0'));
}

QString lineCol(Doc doc, int n)
{
    return QLatin1String(tables(doc).l) + QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0'));
}

ck::DocumentTables documentTables(Doc doc)
{
    const DocTables &t = tables(doc);
    // Header column 1 is the document number and column 4 its state.
    return {QLatin1String(t.header), QLatin1String(t.lines), col(doc, 1), col(doc, 4), lineCol(doc, 1)};
}

const ActionRule &actionRule(Action action)
{
    // Each row gives action, document, allowed states, new state, whether it approves, refusal and
    // success.
    static const std::array<ActionRule, 5> rules{{
        {Action::ApproveOrder, Doc::Order, {0}, 1, true, "UMS10000557", "UMS10000558"},
        {Action::ExecuteOrder, Doc::Order, {0}, 2, false, "UMS10000559", "UMS10000560"},
        // Cancel writes 2, the value execute writes, as the order states say.
        {Action::CancelOrder, Doc::Order, {2, 3}, 2, false, "UMS10000561", "UMS10000562"},
        {Action::ApproveRequisition, Doc::Requisition, {0}, 1, true, "UMS10000565", "UMS10000566"},
        {Action::CancelRequisition, Doc::Requisition, {0, 2, 3}, 2, false, "UMS10000567", "UMS10000568"},
    }};
    for (const ActionRule &r : rules)
        if (r.action == action)
            return r;
    // Reached only for a value without a row in the table; the five declared actions each have
    // one.
    return rules.front();
}

namespace {

// Both ends are included, so 35 to 40 gives six ids.
QStringList purIdRange(const char *prefix, int first, int last)
{
    QStringList ids;
    for (int n = first; n <= last; ++n)
        ids << QLatin1String(prefix) + QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0'));
    return ids;
}

} // namespace

// The position in the list is the state value, so requisition state 2 is named by PUR50001039.
QStringList stateNameIds(Doc doc)
{
    // The requisition's ids skip two numbers.
    if (doc == Doc::Requisition)
        return {"PUR50001035", "PUR50001036", "PUR50001039", "PUR50001040"};
    return purIdRange("PUR51001", 35, 40);
}

QStringList methodNameIds()
{
    return purIdRange("PUR51001", 41, 45);
}

QStringList sourceNameIds(Doc doc)
{
    // Requisitions have names for source values 0 to 2, orders for 0 to 3.
    return doc == Doc::Requisition ? purIdRange("PUR50001", 46, 48) : purIdRange("PUR51001", 46, 49);
}

std::optional<int> documentState(ck::Connection &db, Doc doc, const QString &number)
{
    return ck::documentState(db, documentTables(doc), number);
}

Result runAction(ck::Connection &db, Action action, const QString &number, const QString &user)
{
    const ActionRule &rule = actionRule(action);
    ck::Transaction tx(db);
    // The state change comes first, so a document that is refused or gone is never stamped.
    const ck::StateChange change = ck::changeDocumentState(db, documentTables(rule.doc), number, rule.from, rule.to);
    if (change != ck::StateChange::Done)
        return change == ck::StateChange::Refused
                   ? Result{Outcome::Refused, QString::fromLatin1(rule.refusal)}
                   : Result{Outcome::Gone, QString::fromLatin1(texts::kChangedMeanwhile)};
    // For an order this updates P510A_010 with the server's date and P510A_011 with the user, cut
    // to 20 characters. It comes before the commit, so the new state and the stamp are stored
    // together.
    if (rule.approves)
        db.exec(QStringLiteral("update %1 set %2=?,%3=? where %4=?")
                    .arg(QLatin1String(tables(rule.doc).header), col(rule.doc, 10), col(rule.doc, 11), col(rule.doc, 1)),
                {Commfun::GetServerDate(db), user.left(20), number});
    tx.commit();
    return Result{Outcome::Done, QString::fromLatin1(rule.success)};
}

// Only state 0 may be deleted.
Result deleteDocument(ck::Connection &db, Doc doc, const QString &number)
{
    // An order made from a requisition gives it back: ordered becomes approved.
    const ck::StateChange change = ck::deleteDocument(db, documentTables(doc), number, {0}, [&] {
        // The subselect reads the order's own header, so it finds the requisition only while that
        // row still exists. It requires source value 1 in P510A_006, and a requisition whose state
        // is not 3 stays as it is.
        if (doc == Doc::Order)
            db.exec(QStringLiteral("update PUR500A set P500A_004=1 where P500A_004=3 and P500A_001="
                                   "(select P510A_026 from PUR510A where P510A_001=? and P510A_006=1)"),
                    {number});
    });
    // The default Result means Done with an empty text id, so a delete has no success message.
    if (change == ck::StateChange::Done)
        return {};
    return change == ck::StateChange::Refused
               ? Result{Outcome::Refused, QString::fromLatin1(tables(doc).deleteRefused)}
               : Result{Outcome::Gone, QString::fromLatin1(texts::kChangedMeanwhile)};
}

} // namespace pur
