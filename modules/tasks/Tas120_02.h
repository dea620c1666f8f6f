// TTas120_02Form: the edit dialog of a task state (code, name, remark,
// colour). Only the state list creates it.
#pragma once

#include "corekit/ui/StateDialog.h"

class TTas120_02Form : public ck::TStateDialog
{
    Q_OBJECT

public:
    explicit TTas120_02Form(QWidget *parent = nullptr);

protected:
    std::optional<State> loadState(const QString &code) override;
    std::optional<ck::FieldProblem> saveState(const State &state) override;
    QString nameField() const override { return QStringLiteral("T120_003"); }
};
