// TOrdS00_01Form: the five switches of the sales module, stored as "Y" or
// "N" system parameters that the quotation and order entry dialogs follow.
#pragma once

#include "corekit/ui/Bas100_01.h"

class QCheckBox;
class QGroupBox;
class QPushButton;
class QTabWidget;

class TOrdS00_01Form : public TBas100_01Form
{
    Q_OBJECT

public:
    explicit TOrdS00_01Form(QWidget *parent = nullptr);

    QTabWidget *PageControl1;
    QWidget *TabSheet1;
    QGroupBox *gbOther;
    QCheckBox *cbPrice;
    QCheckBox *cbDiscount;
    QCheckBox *cbPlace;
    QCheckBox *cbCharge;
    QCheckBox *cbItem;
    QPushButton *bbtnOk;
    QPushButton *bbtnExit;

    void SetInterface() override;
    // Stores all five switches, says so and closes.
    void bbtnOkClick();
};
