/*
 * Connects the generic state dialog to the task state queries: one method turns a row into a
 * State, the other passes an edited State to saveState and reports the outcome.
 */
#include "Tas120_02.h"

#include "TaskEntryRules.h"
#include "TaskForms.h"

TTas120_02Form::TTas120_02Form(QWidget *parent)
    : ck::TStateDialog(QStringLiteral("TAS120"), QStringLiteral("TAS12002001"), parent)
{
}

std::optional<ck::TStateDialog::State> TTas120_02Form::loadState(const QString &code)
{
    // Read by position: code, name, remark, colour. An empty row means no such state.
    const QVariantList row = tas::stateRow(tas::db(), code);
    if (row.isEmpty())
        return std::nullopt;
    return State{row.at(0).toString(), row.at(1).toString(), row.at(2).toString(), row.at(3).toLongLong()};
}

std::optional<ck::FieldProblem> TTas120_02Form::saveState(const State &s)
{
    // In UPD mode FCode goes along beside s.code, so the edited code may differ from the loaded
    // one.
    const tas::SaveResult r = tas::saveState(tas::db(), {FMode == QLatin1String("UPD") ? FCode : QString(), s.code,
                                                         s.name, s.remark, s.colour});
    if (r.ok())
        return std::nullopt;
    // Only the first problem is reported, so a failed result must hold at least one.
    return ck::FieldProblem{r.problems.first().field, r.problems.first().textId};
}
