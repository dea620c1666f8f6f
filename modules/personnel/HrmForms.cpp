/*
 * Helpers for the edit forms, working on what the caller hands in and keeping no state of their
 * own. They reload a saved row from its list query, stop a save at its first problem, look up
 * captions and check an optional code box when it is left.
 */
#include "HrmForms.h"

#include "corekit/base/Connection.h"
#include "corekit/base/TextStore.h"
#include "corekit/data/DataSet.h"
#include "corekit/ui/Bas200_01.h"
#include "corekit/ui/BaseFormsInput.h"
#include "corekit/ui/HrWidgets.h"

#include <QtWidgets/QLabel>

namespace hrm {

void refreshRow(ck::DataSet &row, ck::Connection &db, const QString &listSql, const QString &where,
                const QVariantList &params)
{
    // The list becomes a subquery, so `where` names its result columns, not its table aliases.
    // `params` holds the list's own parameters first, then those of `where`.
    auto cur = db.select(QStringLiteral("select * from (") + listSql + QStringLiteral(") X where ") + where, params);
    // When no row matches, the edited row keeps its values.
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
    // Code after a call to this function therefore runs only when there were no problems.
    ck::abortAction();
}

QString captionOf(const QString &prefix, int number)
{
    return Commfun::GetDBString(prefix + QStringLiteral("%1").arg(number, 3, 10, QLatin1Char('0')), 1);
}

void answerCaption(const QString &name, QVariant &value, const QString &prefix,
                   std::initializer_list<CaptionVariable> variables)
{
    for (const CaptionVariable &v : variables) {
        if (name.compare(QLatin1String(v.name), Qt::CaseInsensitive) == 0)
            value = captionOf(prefix, v.number);
    }
}

bool leaveOptionalCodeBox(ck::TBas200_01Form &form, ck::CodeLookupBox *box, QLabel *nameLabel,
                          const QString &textId)
{
    if (form.mode() == ck::TBas200_01Form::EditMode::Browse)
        return true;
    std::optional<ck::CodeMatch> match;
    // `match` stays empty when the box is empty or the check fails, and the name label is then
    // cleared.
    const bool ok = form.runAction([&] { match = box->check(textId, true); });
    nameLabel->setText(match ? match->name : QString());
    if (match)
        box->setCode(match->code);
    return ok && (match.has_value() || box->code().isEmpty());
}

} // namespace hrm
