/*
 * Turns a quotation into a sales order and undoes the quotation's state change when that order
 * goes. CreateOrder checks the quotation, claims it by moving it from state 2 to 3, draws a number
 * and then copies header and lines through copyRows. UpdataOrd500 finds the quotation through the
 * source columns CreateOrder filled and moves it from 3 back to 2. The state in ORD500A is what
 * both functions share, and each update names the state it expects.
 */
#include "Ordcomm.h"

#include "OrdTexts.h"

#include "corekit/base/Connection.h"
#include "corekit/data/AutoCode.h"
#include "corekit/data/Commfun.h"

#include <QtCore/QStringList>

namespace Ordcomm {

namespace {

// Columns copied from the quotation as they are.
QStringList copied(ord::Doc doc, bool header)
{
    // Header: type, date, state, source and stamps are the order's own.
    static const QList<int> headerColumns{2, 5, 6, 7, 8, 9, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21};
    // Column 1, the document number, is left out because CreateOrder supplies the new one. In the
    // same way header columns 1, 3, 4, 10, 11, 22 and 23 come from its fixed values.
    static const QList<int> lineColumns{2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};
    QStringList out;
    for (int n : header ? headerColumns : lineColumns)
        out << (header ? ord::col(doc, n) : ord::lineCol(doc, n));
    return out;
}

// Inserts into `toTable` one row per row of `fromTable` whose `keyColumn`
// is `key`: the `from` columns as `to`, plus the fixed values.
void copyRows(ck::Connection &db, const QString &fromTable, const QString &keyColumn, const QStringList &from,
              const QString &toTable, const QStringList &to, const QList<QPair<QString, QVariant>> &fixed,
              const QString &key)
{
    // The fixed columns follow the copied ones, and each value row below is built in that same
    // order. `from` and `to` must match in length and position; `copied` ensures this by using one
    // number list for both documents.
    QStringList columns = to;
    for (const auto &f : fixed)
        columns << f.first;
    QStringList marks;
    for (int i = 0; i < columns.size(); ++i)
        marks << QStringLiteral("?");
    const QString insert = QStringLiteral("insert into %1 (%2) values (%3)")
                               .arg(toTable, columns.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
    // Only the key is bound; table and column names go into the SQL text as they are, so they must
    // come from code. Ordering by the first selected column, number 2, inserts the lines by line
    // number.
    const auto rows = db.select(QStringLiteral("select %1 from %2 where %3=? order by 1")
                                    .arg(from.join(QLatin1Char(',')), fromTable, keyColumn),
                                {key});
    // All rows are read before the first insert, so no insert runs while the select is still being
    // read.
    QList<QVariantList> values;
    while (rows->next()) {
        QVariantList v;
        for (int i = 0; i < from.size(); ++i)
            v << rows->value(i);
        for (const auto &f : fixed)
            v << f.second;
        values << v;
    }
    for (const QVariantList &v : values)
        db.exec(insert, v);
}

} // namespace

ord::Result CreateOrder(ck::Connection &db, const QString &quotation, const QString &user)
{
    using ord::Doc;
    ck::Transaction tx(db);
    const std::optional<int> state = ord::documentState(db, Doc::Quotation, quotation);
    if (!state)
        return ord::Result{ord::Outcome::Gone, QString::fromLatin1(ord::texts::kChangedMeanwhile), {}};
    if (*state != 2)
        return ord::Result{ord::Outcome::Refused, QStringLiteral("UMS10000536"), {}};
    if (db.exists(QStringLiteral("select 1 from ORD510A where O510A_010=1 and O510A_011=?"), {quotation}))
        return ord::Result{ord::Outcome::Refused, QString::fromLatin1(ord::texts::kAlreadyOrdered), {}};
    // Claim the quotation first: a second session doing the same waits
    // here and then finds state 3.
    if (db.exec(QStringLiteral("update ORD500A set O500A_004=3 where O500A_001=? and O500A_004=2"), {quotation}) != 1) {
        // Zero rows changed means another session moved the quotation on after its state was read
        // above.
        tx.rollback();
        return ord::Result{ord::Outcome::Refused, QStringLiteral("UMS10000536"), {}};
    }
    // Drawn only after the claim, so a refused quotation uses up no number.
    const QString number = Commfun::GetAutoCode(db, QStringLiteral("ORD510"));
    // One clock reading serves both date columns, so they cannot fall on different days: at 17:05
    // on 31 March column 3 gets 31 March 00:00 and column 22 gets 17:05.
    const QDateTime now = Commfun::GetServerDate(db);
    copyRows(db, QStringLiteral("ORD500A"), QStringLiteral("O500A_001"), copied(Doc::Quotation, true),
             QStringLiteral("ORD510A"), copied(Doc::Order, true),
             {{QStringLiteral("O510A_001"), number},
              {QStringLiteral("O510A_003"), QDateTime(now.date(), QTime(0, 0))},
              {QStringLiteral("O510A_004"), 0},
              {QStringLiteral("O510A_010"), 1},
              {QStringLiteral("O510A_011"), quotation},
              {QStringLiteral("O510A_022"), now},
              {QStringLiteral("O510A_023"), user}},
             quotation);
    copyRows(db, QStringLiteral("ORD500B"), QStringLiteral("O500B_001"), copied(Doc::Quotation, false),
             QStringLiteral("ORD510B"), copied(Doc::Order, false), {{QStringLiteral("O510B_001"), number}},
             quotation);
    tx.commit();
    return ord::Result{ord::Outcome::Done, {}, number};
}

bool UpdataOrd500(ck::Connection &db, const QString &order)
{
    // The source is read from the order row itself, so call this before deleting the order;
    // afterwards it returns false and the quotation stays in state 3.
    const QVariantList source =
        db.row(QStringLiteral("select O510A_010,O510A_011 from ORD510A where O510A_001=?"), {order});
    if (source.isEmpty() || source.at(0).toInt() != 1 || source.at(1).toString().isEmpty())
        return false;
    // A quotation no longer in state 3 is left alone and gives false, so a second call changes
    // nothing.
    return db.exec(QStringLiteral("update ORD500A set O500A_004=2 where O500A_001=? and O500A_004=3"),
                   {source.at(1).toString()}) == 1;
}

} // namespace Ordcomm
