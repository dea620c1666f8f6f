// TSer200_01Form: the call history of a customer, of one product installed
// at the customer, or of one machine of it; without a criterion every call.
// Read-only; three pickers help fill the boxes.
#pragma once

#include "SerHistory.h"

#include "corekit/data/Query.h"
#include "corekit/ui/Bas200_Grid.h"

#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

class TSer200_01Form : public TBas200_03Form
{
    Q_OBJECT

public:
    explicit TSer200_01Form(QWidget *parent = nullptr);
    ~TSer200_01Form() override;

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

    // The customers (open from the start) and the installed products the
    // pickers offer: every customer's until a customer is picked.
    ck::Query qryOrd150;
    ck::Query qryOrd153;

    void SetInterface() override;
    void RefreshEvent() override;
    // Besides the base's variables, each column code gives its caption.
    void ReportGetValue(const QString &name, QVariant &value) override;

    // Resolves the boxes (a refusal shows its message, focuses its box and
    // keeps the list) and lists the calls.
    void sbSearchClick();
    // The customer picker; picked or cancelled, the product and serial boxes empty.
    void sbCustClick();
    // The product and serial pickers, once the customer box holds a customer's code.
    void SpeedButton1Click();
    void SpeedButton2Click();

private:
    void pickInstalled(QLineEdit *focus);
    std::optional<qint64> m_pickedCustomer;
};
