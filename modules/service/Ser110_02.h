// TSer110_02Form: adds or edits one call state: its unique code, name,
// remark and colour. Only the state list creates it.
#pragma once

#include "corekit/ui/StateDialog.h"

class TSer110_02Form : public ck::TStateDialog
{
    Q_OBJECT

public:
    explicit TSer110_02Form(QWidget *parent = nullptr);

    // The id of the state being edited.
    qint64 FId = 0;
    // The id of the state saved last; 0 when none.
    qint64 savedId() const { return m_savedId; }

protected:
    std::optional<State> loadState(const QString &code) override;
    std::optional<ck::FieldProblem> saveState(const State &state) override;
    QString nameField() const override { return QStringLiteral("S110_003"); }

private:
    qint64 m_savedId = 0;
};
