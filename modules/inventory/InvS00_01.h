// TINVS00_01Form: the inventory parameters: the shares of the ABC classes
// (stored only together, when they add up to 100) and the two switches
// (print the stock on count sheets; no stock below zero after an issue).
#pragma once

#include "corekit/ui/Bas100_01.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;

class TINVS00_01Form : public TBas100_01Form
{
    Q_OBJECT

public:
    explicit TINVS00_01Form(QWidget *parent = nullptr);

    QTabWidget *PageControl1;
    QWidget *TabSheet1;
    QGroupBox *gbABC;
    QLineEdit *edtValueA;
    QLineEdit *edtValueB;
    QLineEdit *edtValueC;
    QSpinBox *UpDown1;
    QSpinBox *UpDown2;
    QSpinBox *UpDown3;
    QLabel *lblA;
    QLabel *lblB;
    QLabel *lblC;
    QGroupBox *gbOther;
    QCheckBox *cbPrint;
    QCheckBox *cbWhsNum;
    QPushButton *bbtnOk;
    QPushButton *bbtnExit;

    void SetInterface() override;
    // Saves when the shares add up to 100, says so and closes; otherwise
    // names the problem and stays open.
    void bbtnOkClick();
};
