// TPay550_06Form: the salary split of the payroll view's period
// (pay::splitPay). The limit and its item, the mode (a share of every
// result, or of one item the part above an amount) and the rounding place.
#pragma once

#include "PaySplit.h"

#include "corekit/ui/Bas100_01.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

class TPay550_06Form : public TBas100_01Form
{
    Q_OBJECT

public:
    explicit TPay550_06Form(QWidget *parent = nullptr);

    QLineEdit *Edit1;           // limit
    QComboBox *ComboBox3;       // the item the limit applies to
    QRadioButton *RadioButton1;
    QLineEdit *Edit3;           // percentage
    QSpinBox *UpDown1;
    QRadioButton *RadioButton2;
    QComboBox *ComboBox1;       // the item split
    QLineEdit *Edit2;           // the amount kept
    QCheckBox *CheckBox1;
    QComboBox *ComboBox2;       // units, tens, hundreds, thousands
    QPushButton *bbtnOk;
    QPushButton *bbtnExit;

    void SetInterface() override;
    // The view's period.
    void setPeriod(int year, int number);
    // The request the inputs make.
    pay::SplitRequest request() const;
    // Splits; true when done (the dialog then closes with OK).
    bool bbtnOkClick();

private:
    void modeChanged();
    int m_year = 0;
    int m_number = 0;
};
