// TCwa150_05Form: asks for the name of a new formula function.
#pragma once

#include "corekit/ui/Bas100_01.h"

class QLabel;
class QLineEdit;
class QPushButton;

class TCwa150_05Form : public TBas100_01Form
{
    Q_OBJECT

public:
    explicit TCwa150_05Form(QWidget *parent = nullptr);

    QLabel *Label1;
    QLineEdit *edtName;
    QPushButton *bbtnOk;
    QPushButton *bbtnExit;

    void SetInterface() override;
    QString name() const;
    // Refuses a name formulas cannot use; true (and closed with OK) otherwise.
    bool bbtnOkClick();
};
