/*
 * Builds the list window for quotations or sales orders from a single ord::Doc value: table names,
 * column names and text ids are derived from it, so both kinds share one select and one set of
 * columns. The constructor passes a spec to the base list, then sets the select, the columns and
 * the delete rule. State actions and deletes call the sales rules with the connection the list
 * hands them and turn the ord::Result into a ck::DocRuleResult. The drive methods let an analysis
 * set the date range and a member condition and then run the search.
 */
#include "OrdListForm.h"

#include "OrdAnalysis.h"

#include "corekit/core/Session.h"
#include "corekit/ui/DateEdit.h"
#include "corekit/ui/Icons.h"

namespace {

// The list's text id number n of the document's program ("ORD50001004").
QString listTextId(ord::Doc doc, int n)
{
    // The number is padded to three digits behind "01", so number 27 of the order list becomes
    // "ORD51001027".
    return QLatin1String(ord::tables(doc).program) + QStringLiteral("01%1").arg(n, 3, 10, QLatin1Char('0'));
}

TDocStateListForm::Spec salesListSpec(ord::Doc doc)
{
    const ord::DocTables &t = ord::tables(doc);
    TDocStateListForm::Spec spec;
    spec.tables = ord::documentTables(doc);
    // The prefix "A." must match the header table's alias in the constructor's select, as must the
    // "A" passed in driveSelect.
    spec.dateField = QStringLiteral("A.") + ord::col(doc, 3);
    // Only the first letter of the program stays upper case: "ORD500" becomes "Ord500" and the
    // class name "TOrd500_02Form".
    spec.entryClass = QStringLiteral("T%1_02Form").arg(QString::fromLatin1(t.program).left(1)
                                                       + QString::fromLatin1(t.program).mid(1).toLower());
    spec.labelId = listTextId(doc, 2);
    spec.searchId = listTextId(doc, 3);
    spec.editRefused = QString::fromLatin1(t.editRefused);
    spec.deleteRefused = QString::fromLatin1(t.deleteRefused);
    return spec;
}

// The ids naming values 0, 1, ... of a small-integer column.
QStringList salesNameIds(ord::Doc doc, QString (*nameOf)(ord::Doc, int))
{
    QStringList ids;
    // Stops at the first value without a name, so the named values must run from 0 without a gap.
    // The position in the result is the column value: quotation states give five ids, for 0 to 4.
    for (int v = 0; !nameOf(doc, v).isEmpty(); ++v)
        ids << nameOf(doc, v);
    return ids;
}

} // namespace

// The base is built from the parameter `doc` because FDoc is not yet initialised while the base
// constructor runs.
OrdListForm::OrdListForm(ord::Doc doc, QWidget *parent)
    : TDocStateListForm(QLatin1String(ord::tables(doc).program), salesListSpec(doc), parent), FDoc(doc)
{
    using ord::col;
    const QString header = QLatin1String(ord::tables(doc).header);
    // Inner joins: a document is listed with an existing sales type,
    // customer, currency and payment term; the salesman is looked up.
    setSelect(QStringLiteral("select A.*,B.O100_002,C.O150_002,C.O150_003,C.O150_005,C.O150_006,C.O150_012,"
                             "D.G100_002,D.G100_003,E.G110_002,H.H150_002,H.H150_003"
                             " from %1 A join ORD100 B on A.%2=B.O100_001"
                             " join ORD150 C on A.%3=C.O150_001"
                             " join GLD100 D on A.%4=D.G100_001"
                             " join GLD110 E on A.%5=E.G110_001"
                             " left join HRM150 H on A.%6=H.H150_001")
                  .arg(header, col(doc, 2), col(doc, 17), col(doc, 7), col(doc, 9), col(doc, 5)),
              QStringLiteral("A.") + col(doc, 1));

    const QString amount = QStringLiteral(",0.00;-,0.00"), rate = QStringLiteral(",0.0000;-,0.0000");
    const QString day = QStringLiteral("yyyy-mm-dd");
    auto id = [doc](int n) { return listTextId(doc, n); };
    // The field names given here (FState, FSource, FMethod) are the ones setColumns shows below,
    // and each caption id is repeated there; change them in both places.
    addNameColumn(col(doc, 4), QStringLiteral("FState"), id(7), salesNameIds(doc, ord::stateNameId));
    addNameColumn(col(doc, 10), QStringLiteral("FSource"), id(14), salesNameIds(doc, ord::sourceNameId));
    addNameColumn(col(doc, 19), QStringLiteral("FMethod"), id(27), salesNameIds(doc, ord::methodNameId));
    setColumns({{col(doc, 1), id(4), 120},
                {"O100_002", id(5), 100},
                {col(doc, 3), id(6), 120, {}, day},
                {"FState", id(7), 80},
                {"H150_002", id(8), 110},
                {"H150_003", id(9), 100},
                {"G100_002", id(10), 80},
                {"G100_003", id(11), 120},
                {col(doc, 8), id(12), 110, Qt::AlignRight, rate},
                {"G110_002", id(13), 120},
                {"FSource", id(14), 110},
                {col(doc, 12), id(16), 120, Qt::AlignRight, amount},
                {col(doc, 13), id(17), 130, Qt::AlignRight, amount},
                {col(doc, 14), id(18), 140, Qt::AlignRight, amount},
                {col(doc, 15), id(19), 140, Qt::AlignRight, amount},
                {col(doc, 16), id(20), 150, Qt::AlignRight, amount},
                {"O150_002", id(21), 130},
                {"O150_003", id(22), 150},
                {"O150_005", id(23), 100},
                {"O150_006", id(24), 100},
                {"O150_012", id(25), 170},
                {col(doc, 18), id(26), 150},
                {"FMethod", id(27), 140},
                {col(doc, 22), id(30), 150},
                {col(doc, 23), id(31), 100},
                {col(doc, 24), id(32), 150},
                {col(doc, 25), id(33), 100}});
    // These fields are not among the visible columns. They include the ids the select joins on;
    // the last two also carry a text id.
    addHiddenFields({{col(doc, 2), {}}, {col(doc, 5), {}}, {col(doc, 6), {}}, {col(doc, 7), {}}, {col(doc, 9), {}},
                     {col(doc, 11), {}}, {col(doc, 17), {}}, {col(doc, 20), id(28)}, {col(doc, 21), id(29)}});
    // `doc` is captured by value, so the rule stays valid after the constructor returns. On
    // success deleteDocument leaves the text id empty.
    setDeleteRule([doc](ck::Connection &db, const QString &number) {
        const ord::Result r = ord::deleteDocument(db, doc, number);
        return ck::DocRuleResult{r.ok(), r.textId};
    });
}

// Takes the allowed states and the refusal text from the same rule that ord::runAction applies, so
// the list and the database check cannot disagree. The state is tested again when the action runs,
// because the row on screen may be out of date.
void OrdListForm::addSalesAction(QAction *action, ord::Action rule, const QString &captionId,
                                 const QKeySequence &shortcut)
{
    const ord::ActionRule &r = ord::actionRule(rule);
    static const QHash<ord::Action, const char *> icons = {
        {ord::Action::Confirm, "ActConfirm"},     {ord::Action::Quote, "ActQuote"},
        {ord::Action::Complete, "ActDone"},       {ord::Action::CancelQuotation, "ActCancelDocument"},
        {ord::Action::ToPurchasing, "ActToPurchasing"}, {ord::Action::Unlock, "ActUnlock"},
        {ord::Action::CancelOrder, "ActCancelDocument"},
    };
    // A new ord::Action needs an entry in the table above; without one the lookup yields a null
    // pointer and so an empty icon name.
    action->setIcon(ck::actionIcon(QLatin1String(icons.value(rule))));
    addStateAction(action, captionId, shortcut, r.from, QString::fromLatin1(r.refusal),
                   [rule](ck::Connection &db, const QString &number) {
                       // The user name is cut to its first 20 characters before it reaches the
                       // rules.
                       const ord::Result result = ord::runAction(db, rule, number, ck::session().AUserName.left(20));
                       return ck::DocRuleResult{result.ok(), result.textId};
                   });
}

void OrdListForm::driveRange(const QDate &from, const QDate &to, const QString &)
{
    edtFromDate->setDate(from);
    edtToDate->setDate(to);
}

bool OrdListForm::driveSelect(const QString &column, const QVariant &value)
{
    // The value is read as an integer id, so text that is not a number becomes 0. An empty
    // fragment means the column is not supported for this document kind, and the list's present
    // condition is then left as it was.
    const ck::SqlFragment member = ord::memberCondition(FDoc, column, value.toLongLong(), QStringLiteral("A"));
    if (member.sql.isEmpty())
        return false;
    setCondition(member.sql, member.params);
    return true;
}

void OrdListForm::driveSearch()
{
    sbSearchClick();
}

ck::DataSet &OrdListForm::driveData()
{
    // Returned by reference, so the caller works on the list's own data, not on a copy.
    return ADOQuery1;
}

void OrdListForm::driveCount()
{
    takeRecordCount();
}
