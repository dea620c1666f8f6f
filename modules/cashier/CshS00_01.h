// TCshS00_01Form: the two posting switches of the cashier, stored as "Y" or
// "N" system parameters that the entry dialogs and deletes follow.
#pragma once

#include "corekit/ui/Bas100_01.h"

class QCheckBox;
class QGroupBox;
class QPushButton;
class QTabWidget;

class TCshS00_01Form : public TBas100_01Form
{
    Q_OBJECT

public:
    explicit TCshS00_01Form(QWidget *parent = nullptr);

    QTabWidget *PageControl1;
    QWidget *TabSheet1;
    QGroupBox *GroupBox1;
    QCheckBox *CheckBox1;
    QCheckBox *CheckBox2;
    QPushButton *bbtnOk;
    QPushButton *bbtnExit;

    void SetInterface() override;
    // Stores both switches, says so and closes.
    void bbtnOkClick();
};
