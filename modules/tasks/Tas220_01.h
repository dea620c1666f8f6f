// TTas220_01Form: the task history query. The tasks done for a customer,
// one of its installed products, or one installed machine by serial; each
// key narrows the one before and must match the customer's installed
// products. A double click views the task.
#pragma once

#include "TaskAnalysis.h"
#include "TaskForms.h"

class TTas220_01Form : public TBas200_03Form
{
    Q_OBJECT

public:
    explicit TTas220_01Form(QWidget *parent = nullptr);

    QLabel *lblCust;
    QLineEdit *edtCust;
    QToolButton *sbCust;
    QLabel *lblItem;
    QLineEdit *edtItem;
    QToolButton *SpeedButton1;
    QLabel *lblMachine;
    QLineEdit *edtMachine;
    QToolButton *SpeedButton2;
    QPushButton *sbSearch;
    ck::Query qryPartners;     // every partner, by code
    ck::Query qryInstalled;    // the installed products of the current customer

    void SetInterface() override;
    void BrowseEvent() override;
    void RefreshEvent() override;
    void ReportGetValue(const QString &name, QVariant &value) override;

    void sbSearchClick();
    // Leaving the boxes with text: each check as the user meets it.
    bool edtCustExit();
    bool edtItemExit();
    bool edtMachineExit();
    void sbCustClick();
    void sbItemClick();     // SpeedButton1 and SpeedButton2

private:
    void loadInstalled(const QString &customerCode);
    bool customerKnown();
};
