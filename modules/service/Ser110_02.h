// TSer110_02Form: adds or edits one call state: its unique code, name,
// remark and colour. Only the state list creates it.
#pragma once

#include "corekit/ui/Bas100_01.h"

class QLineEdit;
class QPushButton;
class QToolButton;

class TSer110_02Form : public TBas100_01Form
{
    Q_OBJECT

public:
    explicit TSer110_02Form(QWidget *parent = nullptr);

    QLineEdit *edtCode;
    QLineEdit *edtName;
    QLineEdit *edtRemark;
    QToolButton *cbColor;
    QPushButton *bbtnOk;
    QPushButton *bbtnExit;
    // "ADD" or "UPD", and the id of the state being edited.
    QString FMode;
    qint64 FId = 0;

    void SetInterface() override;
    // An empty code: a new state; else the state of that code (exact).
    void OpenData(const QString &code);
    void setColor(qint64 winColour);
    qint64 color() const { return m_colour; }
    // Checks and writes; true when written.
    bool bbtnOkClick();
    // The id of the state saved last; 0 when none.
    qint64 savedId() const { return m_savedId; }

private:
    void clearBoxes();
    qint64 m_colour = 0;
    qint64 m_savedId = 0;
};
