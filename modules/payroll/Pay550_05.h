// TPay550_05Form: the bank transfer dialog of the payroll view, a query
// list over the period's transfer data. Which data a bank takes is not
// settled, so the list has no statement and stays empty; Label2 shows its
// total, 0.
#pragma once

#include "corekit/ui/Bas200_Grid.h"

class QLabel;

class TPay550_05Form : public TBas200_03Form
{
    Q_OBJECT

public:
    explicit TPay550_05Form(QWidget *parent = nullptr);

    QLabel *Label2;

    // The view's period: the list's parameters @I_YEARS and @I_MONTH.
    void setPeriod(const QString &yearText, int number);
};
