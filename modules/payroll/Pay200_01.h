// TPay200_01Form: one employee's payroll results of a period, of one item
// or all (cbItem entry 0), with the sum of the amounts (additions,
// deductions and totals alike) in the footer. Read-only.
#pragma once

#include "PayQueryForms.h"

class QComboBox;

class TPay200_01Form : public pay::EmployeeQueryForm
{
    Q_OBJECT

public:
    explicit TPay200_01Form(QWidget *parent = nullptr);

    QComboBox *cbItem;
    QComboBox *cbYear;
    QComboBox *cbMonth;

    void SetInterface() override;
    // Nothing while year or period is empty.
    void sbOkClick() override;
};
