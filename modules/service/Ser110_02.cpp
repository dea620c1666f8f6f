/*
 * Supplies the load and save steps of the state dialog: a state is looked up by its code, and its
 * id is kept in FId so that a later save can address the same row.
 */
#include "Ser110_02.h"

#include "SerForms.h"

using namespace ser;

TSer110_02Form::TSer110_02Form(QWidget *parent)
    : ck::TStateDialog(QStringLiteral("SER110"), QStringLiteral("SER11002001"), parent)
{
}

std::optional<ck::TStateDialog::State> TSer110_02Form::loadState(const QString &code)
{
    // Cleared first, so a code that is not found leaves no id of an earlier state behind.
    FId = 0;
    const StateRow s = stateByCode(db(), code);
    if (s.id == 0)
        return std::nullopt;
    FId = s.id;
    return State{s.code, s.name, s.remark, s.colour};
}

std::optional<ck::FieldProblem> TSer110_02Form::saveState(const State &s)
{
    StateRow in;
    // In any mode but UPD the id passed on is 0, whatever FId holds.
    in.id = FMode == QLatin1String("UPD") ? FId : 0;
    in.code = s.code;
    in.name = s.name;
    in.remark = s.remark;
    in.colour = s.colour;
    qint64 id = 0;
    const QList<StateProblem> problems = ser::saveState(db(), in, &id);
    // Only the first problem is reported, and m_savedId keeps its former value.
    if (!problems.isEmpty())
        return ck::FieldProblem{problems.first().field, problems.first().textId};
    m_savedId = id;
    return std::nullopt;
}
