// TTas120_02Form: the edit dialog of a task state (code, name, remark,
// colour). Only the state list creates it.
#pragma once

#include "corekit/ui/Bas100_01.h"

#include <QtGui/QColor>

class QLineEdit;
class QPushButton;
class QToolButton;

class TTas120_02Form : public TBas100_01Form
{
    Q_OBJECT

public:
    explicit TTas120_02Form(QWidget *parent = nullptr);

    QLineEdit *edtCode;
    QLineEdit *edtName;
    QLineEdit *edtRemark;
    QToolButton *cbColor;
    QPushButton *bbtnOk;
    QPushButton *bbtnExit;
    // "ADD" or "UPD", and the code of the state being edited.
    QString FMode;
    QString FCode;

    void SetInterface() override;
    // An empty code: a new state; else loads the state of that code.
    void OpenData(const QString &code);
    void setColor(qint64 winColour);
    qint64 color() const { return m_colour; }
    // Checks and writes; true when written.
    bool bbtnOkClick();

private:
    void clearBoxes();
    qint64 m_colour = 0;
};
