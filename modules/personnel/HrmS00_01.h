// THrmS00_01Form: the personnel, attendance and payroll parameters. The
// payroll tab is open while the payroll module is installed, the attendance
// tab while attendance is; OK checks everything and saves it in one go
// (HrmParams.h), then closes.
#pragma once

#include "HrmParams.h"

#include "corekit/ui/Bas100_01.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;

class THrmS00_01Form : public TBas100_01Form
{
    Q_OBJECT

public:
    explicit THrmS00_01Form(QWidget *parent = nullptr);

    void SetInterface() override;

    // The controls as the form holds them, and back.
    hrm::Parameters parameters() const;
    void showParameters(const hrm::Parameters &p);
    // Saves; false (the form stays open) when a check refused.
    bool bbtnOkClick();

    QTabWidget *PageControl1;
    QWidget *TabSheet2;              // payroll
    QWidget *TabSheet3;              // attendance
    QGroupBox *RadioGroup1;
    QButtonGroup *RadioGroup1Buttons;
    QSpinBox *wwDBSpinEdit1;
    QGroupBox *RadioGroup3;
    QButtonGroup *RadioGroup3Buttons;
    QGroupBox *RadioGroup4;
    QButtonGroup *RadioGroup4Buttons;
    QPushButton *BitBtn1;
    QGroupBox *RadioGroup5;
    QButtonGroup *RadioGroup5Buttons;
    QLineEdit *Edit1;                // PAY0007
    QList<QLineEdit *> attendanceEdits;   // Edit3 .. Edit8: CWA0001 .. CWA0006
    QGroupBox *GroupBox1;
    QRadioButton *RadioButton1;      // manual entry
    QRadioButton *RadioButton2;      // time recorder
    QComboBox *ComboBox1;            // clock type
    QLineEdit *Edit2;                // record length
    QLineEdit *MaskEdit1;            // segment widths
    QLineEdit *Edit9, *Edit10, *Edit11, *Edit12, *Edit13;   // card, date, hour, minute, in/out segments
    QCheckBox *CheckBox1;            // PAY0006
    QPushButton *bbtnOk;
    QPushButton *bbtnExit;

private:
    void setLayoutEnabled(bool enabled);
    QWidget *controlOf(const QString &field) const;
    QList<QLabel *> m_labels;        // with their text ids
};
