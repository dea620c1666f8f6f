// The edit dialog of a coloured state: its code, name, colour and remark, as
// the task and service modules keep them. A module's dialog adds the rules:
// how a state is read by its code and how the boxes are written.
#pragma once

#include "corekit/base/FieldProblem.h"
#include "corekit/ui/Bas100_01.h"

#include <optional>

class QLineEdit;
class QPushButton;
class QToolButton;

namespace ck {

class TStateDialog : public TBas100_01Form
{
    Q_OBJECT

public:
    // `captionId` is the title's text id.
    TStateDialog(const QString &programCode, const QString &captionId, QWidget *parent = nullptr);

    QLineEdit *edtCode;
    QLineEdit *edtName;
    QLineEdit *edtRemark;
    QToolButton *cbColor;
    QPushButton *bbtnOk;
    QPushButton *bbtnExit;
    // "ADD" or "UPD", and the code of the state being edited (empty when new).
    QString FMode;
    QString FCode;

    void SetInterface() override;
    // An empty code, or one no state has: a new state; else that state.
    void OpenData(const QString &code);
    void setColor(qint64 winColour);
    qint64 color() const { return m_colour; }
    // Checks and writes; true when written. An edited state closes the
    // dialog; after a new one the user may add another.
    bool bbtnOkClick();

protected:
    struct State
    {
        QString code, name, remark;
        qint64 colour = 0;
    };
    // The state of `code`; nullopt when there is none.
    virtual std::optional<State> loadState(const QString &code) = 0;
    // Writes `state` (over the state FCode when editing); the first problem
    // when refused, its field the name column (`nameField()`) or another
    // for the code. Database errors throw.
    virtual std::optional<FieldProblem> saveState(const State &state) = 0;
    virtual QString nameField() const = 0;

private:
    void clearBoxes();
    QString m_captionId;
    qint64 m_colour = 0;
};

} // namespace ck
