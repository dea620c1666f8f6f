// TPay230_01Form: the pay of every employee in one period, from the
// approved results: employees down, salary items across (captioned with
// their names).
#pragma once

#include "PayCrossForm.h"

class QComboBox;

class TPay230_01Form : public TPayCrossForm
{
    Q_OBJECT

public:
    explicit TPay230_01Form(QWidget *parent = nullptr);

    QComboBox *cbYear;
    QComboBox *cbMonth;

    void SetInterface() override;
    void sbOkClick() override;
};
