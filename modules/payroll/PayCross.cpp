/*
 * Builds two pivots of PAY550 amounts with the same steps: describe the tables, fields and bound
 * condition in a spec, let ck::CrossTable fill the data set, then caption the result. The column
 * names that ck::CrossTable returns are also the keys by which the captions are looked up, so each
 * name query must select the same values as the spec's column field. Both pivots append the user's
 * scope to their condition.
 */
#include "PayCross.h"

#include "corekit/base/Connection.h"
#include "corekit/base/TextStore.h"
#include "corekit/data/CrossTable.h"
#include "corekit/data/DataSet.h"
#include "corekit/data/Rights.h"

#include <QtCore/QHash>

namespace pay {

namespace {

// Names by id of the rows `sql` gives as (id, name).
QHash<QString, QString> payCrossNames(ck::Connection &db, const QString &sql, const QVariantList &params)
{
    // A repeated id keeps the name read last, so the query should give each id once.
    QHash<QString, QString> names;
    const auto cursor = db.select(sql, params);
    while (cursor->next())
        names.insert(cursor->value(0).toString(), cursor->value(1).toString());
    return names;
}

void captionPayCross(ck::DataSet &out, const QStringList &columns, const QHash<QString, QString> &names,
                     const QList<std::pair<QString, QString>> &fixed)
{
    for (const auto &[field, textId] : fixed)
        out.setDisplayLabel(field, Commfun::GetDBString(textId, 1));
    // A column without a known name falls back to its own key as caption, so no column is left
    // blank.
    for (const QString &c : columns)
        out.setDisplayLabel(c, names.value(c, c));
}

} // namespace

QStringList yearlyPayCross(ck::Connection &db, ck::DataSet &out, int year, qint64 employee)
{
    const ck::SqlFragment scope = ck::employeeScope(QStringLiteral("P550_003"));
    // The scope's SQL stands last in the condition, so its parameters must come last too: year,
    // employee, true, then the scope's own.
    const ck::CrossTableSpec spec{
        .tables = {QStringLiteral("PAY550"), QStringLiteral("PAY150")},
        .rowFields = {QStringLiteral("P150_002"), QStringLiteral("P150_003")},
        .valueField = QStringLiteral("P550_005"),
        .columnField = QStringLiteral("P550_002"),
        .condition = {QStringLiteral("P550_004=P150_001 and P550_001=? and P550_003=? and P550_006=? and ")
                          + scope.sql,
                      QVariantList{year, employee, true} + scope.params},
        .orderField = QStringLiteral("P150_002"),
    };
    const QStringList columns = ck::CrossTable(db, out, spec);
    // Captions can only follow the pivot, because the period columns are known from its return
    // value. The name query is limited to the year: period numbers recur from year to year, and
    // another year's name would otherwise overwrite the right one.
    captionPayCross(out, columns,
                    payCrossNames(db, QStringLiteral("select C170_002,C170_003 from CWA170 where C170_001=?"), {year}),
                    {{QStringLiteral("P150_002"), QStringLiteral("PAY22001005")},
                     {QStringLiteral("P150_003"), QStringLiteral("PAY22001006")},
                     {ck::kCrossTotalField, QStringLiteral("PAY22001019")}});
    return columns;
}

QStringList periodPayCross(ck::Connection &db, ck::DataSet &out, int year, int number)
{
    const ck::SqlFragment scope = ck::departmentScope(QStringLiteral("H150_005"));
    const ck::CrossTableSpec spec{
        .tables = {QStringLiteral("PAY550"), QStringLiteral("HRM150")},
        .rowFields = {QStringLiteral("H150_002"), QStringLiteral("H150_003")},
        .valueField = QStringLiteral("P550_005"),
        .columnField = QStringLiteral("P550_004"),
        .condition = {QStringLiteral("P550_003=H150_001 and P550_001=? and P550_002=? and P550_006=? and ")
                          + scope.sql,
                      QVariantList{year, number, true} + scope.params},
        .orderField = QStringLiteral("H150_002"),
    };
    const QStringList columns = ck::CrossTable(db, out, spec);
    // The columns are P550_004 values, which are item ids, so the names are keyed by P150_001 and
    // not by the item code P150_002.
    captionPayCross(out, columns, payCrossNames(db, QStringLiteral("select P150_001,P150_003 from PAY150"), {}),
                    {{QStringLiteral("H150_002"), QStringLiteral("PAY23001005")},
                     {QStringLiteral("H150_003"), QStringLiteral("PAY23001006")}});
    // The total stays in the data set as a field and is only hidden, which is why it gets no
    // caption above.
    out.setFieldVisible(ck::kCrossTotalField, false);
    return columns;
}

} // namespace pay
