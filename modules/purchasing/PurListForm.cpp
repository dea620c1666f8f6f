/*
 * Sets up the list window for either purchasing document, requisition or order, on top of the
 * document-state list. The kind passed to the constructor decides everything: table names and
 * refusals reach the base through purListSpec, then the constructor hands over the query, the
 * value-name columns, the grid columns and the delete rule, and ends by setting the title. State
 * actions come in through addPurchasingAction, which looks up the action's rule and runs it with
 * pur::runAction. Deletes and state actions both turn a pur::Result into the ck::DocRuleResult the
 * list expects.
 */
#include "PurListForm.h"

#include "corekit/base/TextStore.h"
#include "corekit/core/Session.h"
#include "corekit/ui/Icons.h"

namespace {

// The list's text id number n of the document's program ("PUR51001004").
QString purListTextId(pur::Doc doc, int n)
{
    // n is padded to three digits, so number 12 of the requisition list becomes PUR500 + 01 + 012
    // = PUR50001012.
    return QLatin1String(pur::tables(doc).program) + QStringLiteral("01%1").arg(n, 3, 10, QLatin1Char('0'));
}

TDocStateListForm::Spec purListSpec(pur::Doc doc)
{
    const pur::DocTables &t = pur::tables(doc);
    TDocStateListForm::Spec spec;
    spec.tables = pur::documentTables(doc);
    // A is the header table's alias in both queries of the constructor, so this gives A.P510A_003
    // or A.P500A_003; renaming the alias there means changing it here.
    spec.dateField = QStringLiteral("A.") + pur::col(doc, 3);
    spec.entryClass = doc == pur::Doc::Order ? QStringLiteral("TPur510_02Form") : QStringLiteral("TPur500_02Form");
    spec.labelId = purListTextId(doc, 2);
    spec.searchId = purListTextId(doc, 3);
    spec.editRefused = QString::fromLatin1(t.editRefused);
    spec.deleteRefused = QString::fromLatin1(t.deleteRefused);
    return spec;
}

const QString kPurAmount = QStringLiteral(",0.00;-,0.00");
const QString kPurDay = QStringLiteral("yyyy-mm-dd");

} // namespace

// The base is built before FDoc, so the program and the spec are taken from the doc parameter; the
// member has no value yet at that point.
PurListForm::PurListForm(pur::Doc doc, QWidget *parent)
    : TDocStateListForm(QLatin1String(pur::tables(doc).program), purListSpec(doc), parent), FDoc(doc)
{
    using pur::col;
    auto id = [doc](int n) { return purListTextId(doc, n); };
    if (doc == pur::Doc::Order) {
        // Type, supplier, currency and term are required (inner joins); an
        // order whose buyer is missing is listed all the same.
        setSelect(QStringLiteral("select A.*,B.P100_002,C.O150_002,C.O150_003,C.O150_005,C.O150_006,C.O150_012,"
                                 "D.G100_002,D.G100_003,E.G110_002,H.H150_002,H.H150_003"
                                 " from PUR510A A join PUR100 B on A.P510A_002=B.P100_001"
                                 " join ORD150 C on A.P510A_017=C.O150_001"
                                 " join GLD100 D on A.P510A_007=D.G100_001"
                                 " join GLD110 E on A.P510A_009=E.G110_001"
                                 " left join HRM150 H on A.P510A_005=H.H150_001"),
                  QStringLiteral("A.P510A_001"));
        // The stored number picks its name by position: order state 0 shows PUR51001035 and state
        // 3 shows PUR51001038. The name FState has to match the field in the column list below, as
        // do FSource and FMethod.
        addNameColumn(col(doc, 4), QStringLiteral("FState"), id(7), pur::stateNameIds(doc));
        addNameColumn(col(doc, 6), QStringLiteral("FSource"), id(10), pur::sourceNameIds(doc));
        addNameColumn(col(doc, 19), QStringLiteral("FMethod"), id(28), pur::methodNameIds());
        QList<ck::GridColumn> columns{{col(doc, 1), id(4), 120},
                                      {"P100_002", id(5), 100},
                                      {col(doc, 3), id(6), 100, {}, kPurDay},
                                      {"FState", id(7), 80},
                                      {"H150_002", id(8), 100},
                                      {"H150_003", id(9), 100},
                                      {"FSource", id(10), 90},
                                      {"G100_002", id(11), 60},
                                      {"G100_003", id(12), 100},
                                      {col(doc, 8), id(13), 90, Qt::AlignRight, QStringLiteral(",0.0000;-,0.0000")},
                                      {"G110_002", id(14), 110},
                                      {col(doc, 10), id(15), 100, {}, kPurDay},
                                      {col(doc, 11), id(16), 90}};
        // P510A_012 to P510A_016 take captions 17 to 21, hence n + 5.
        for (int n = 12; n <= 16; ++n)
            columns << ck::GridColumn(col(doc, n), id(n + 5), 110, Qt::AlignRight, kPurAmount);
        columns << ck::GridColumn(QStringLiteral("O150_002"), id(22), 100)
                << ck::GridColumn(QStringLiteral("O150_003"), id(23), 150)
                << ck::GridColumn(QStringLiteral("O150_005"), id(24), 100)
                << ck::GridColumn(QStringLiteral("O150_006"), id(25), 100)
                << ck::GridColumn(QStringLiteral("O150_012"), id(26), 170)
                << ck::GridColumn(col(doc, 18), id(27), 140)
                << ck::GridColumn(QStringLiteral("FMethod"), id(28), 120);
        // Captions run nine ahead of the columns, from P510A_022 with 31 to P510A_025 with 34;
        // even columns are 140 wide, odd ones 90.
        for (int n = 22; n <= 25; ++n)
            columns << ck::GridColumn(col(doc, n), id(n + 9), n % 2 == 0 ? 140 : 90);
        setColumns(columns);
        // Columns 2, 5, 7, 9 and 17 are the type, buyer, currency, term and supplier keys, whose
        // readable names the joins supply. P510A_026 is the requisition number that
        // pur::deleteDocument follows for an order made from one.
        addHiddenFields({{col(doc, 2), {}}, {col(doc, 5), {}}, {col(doc, 7), {}}, {col(doc, 9), {}},
                         {col(doc, 17), {}}, {col(doc, 20), id(29)}, {col(doc, 21), id(30)}, {col(doc, 26), {}}});
    } else {
        // Type, requester and department are required (inner joins).
        setSelect(QStringLiteral("select A.*,B.P100_002,C.H150_002,C.H150_003,D.H100_002"
                                 " from PUR500A A join PUR100 B on A.P500A_002=B.P100_001"
                                 " join HRM150 C on A.P500A_007=C.H150_001"
                                 " join HRM100 D on A.P500A_008=D.H100_001"),
                  QStringLiteral("A.P500A_001"));
        addNameColumn(col(doc, 4), QStringLiteral("FState"), id(7), pur::stateNameIds(doc));
        addNameColumn(col(doc, 5), QStringLiteral("FSource"), id(8), pur::sourceNameIds(doc));
        // From P500A_009 on, the caption number is the column number plus 3; caption 15 is absent
        // here because P500A_012 is among the hidden fields. P500A_010 and P500A_011 are the
        // approval date and user that pur::runAction stamps.
        setColumns({{col(doc, 1), id(4), 120},
                    {"P100_002", id(5), 100},
                    {col(doc, 3), id(6), 100, {}, kPurDay},
                    {"FState", id(7), 80},
                    {"FSource", id(8), 90},
                    {"H150_002", id(9), 100},
                    {"H150_003", id(10), 100},
                    {"H100_002", id(11), 110},
                    {col(doc, 9), id(12), 120},
                    {col(doc, 10), id(13), 100, {}, kPurDay},
                    {col(doc, 11), id(14), 90},
                    {col(doc, 13), id(16), 140},
                    {col(doc, 14), id(17), 90},
                    {col(doc, 15), id(18), 140},
                    {col(doc, 16), id(19), 90}});
        addHiddenFields({{col(doc, 2), {}}, {col(doc, 6), {}}, {col(doc, 7), {}}, {col(doc, 8), {}},
                         {col(doc, 12), id(15)}});
    }
    // doc is captured by value because the rule runs after the constructor's parameter is gone.
    // textId carries the refusal and is empty after a successful delete.
    setDeleteRule([doc](ck::Connection &db, const QString &number) {
        const pur::Result r = pur::deleteDocument(db, doc, number);
        return ck::DocRuleResult{r.ok(), r.textId};
    });
    // Inside the constructor this call reaches PurListForm's own version, even when a derived form
    // overrides SetInterface.
    SetInterface();
}

// Runs the base version first, then titles the window with the list's text number 1, PUR51001001
// for orders. It reads FDoc, so it must not run before that member is set.
void PurListForm::SetInterface()
{
    TDocStateListForm::SetInterface();
    setWindowTitle(Commfun::GetDBString(purListTextId(FDoc, 1), 1));
}

void PurListForm::addPurchasingAction(QAction *action, pur::Action rule, const QString &captionId,
                                      const QKeySequence &shortcut)
{
    const pur::ActionRule &r = pur::actionRule(rule);
    // An action passed in needs an entry here; without one the lookup yields a null pointer and so
    // an empty icon name.
    static const QHash<pur::Action, const char *> icons = {
        {pur::Action::ApproveOrder, "ActApprove"},       {pur::Action::ExecuteOrder, "ActExecute"},
        {pur::Action::CancelOrder, "ActCancelDocument"}, {pur::Action::ApproveRequisition, "ActApprove"},
        {pur::Action::CancelRequisition, "ActCancelDocument"},
    };
    action->setIcon(ck::actionIcon(QLatin1String(icons.value(rule))));
    // The list receives the states the action is allowed from and the refusal text, both from the
    // rule table. The last argument is the right required: 6 for approving, 2 for the other
    // actions.
    addStateAction(
        action, captionId, shortcut, r.from, QString::fromLatin1(r.refusal),
        [rule](ck::Connection &db, const QString &number) {
            // The user is read when the action runs, not when it is added, and is cut to 20
            // characters, the same limit runAction applies before stamping.
            const pur::Result result = pur::runAction(db, rule, number, ck::session().AUserName.left(20));
            return ck::DocRuleResult{result.ok(), result.textId};
        },
        r.approves ? 6 : 2);
}
