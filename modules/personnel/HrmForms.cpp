#include "HrmForms.h"

#include "corekit/base/Connection.h"
#include "corekit/base/TextStore.h"
#include "corekit/data/DataSet.h"
#include "corekit/ui/BaseFormsInput.h"

namespace hrm {

void refreshRow(ck::DataSet &row, ck::Connection &db, const QString &listSql, const QString &where,
                const QVariantList &params)
{
    auto cur = db.select(QStringLiteral("select * from (") + listSql + QStringLiteral(") X where ") + where, params);
    if (!cur->next())
        return;
    for (int c = 0; c < cur->columnCount(); ++c) {
        const QString field = cur->columnNames().at(c);
        if (row.hasField(field))
            row.setValue(field, cur->value(c));
    }
}

void refuseOnProblems(const QList<ck::FieldProblem> &problems, const QHash<QString, QWidget *> &controls)
{
    if (problems.isEmpty())
        return;
    const ck::FieldProblem &p = problems.first();
    ck::showProblem(p, controls.value(p.field));
    ck::abortAction();
}

QString captionOf(const QString &prefix, int number)
{
    return Commfun::GetDBString(prefix + QStringLiteral("%1").arg(number, 3, 10, QLatin1Char('0')), 1);
}

} // namespace hrm
