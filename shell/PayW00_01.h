// The payroll workbench: the salary transactions (PAY500) of a period, of
// one salary item or all, with the payroll package's entry dialog
// (TPay500_04Form) for a new or the selected transaction and the delete of an
// unapproved one, both through the package's service; the module's programs
// (processes and routing rates, items, categories, transactions, structures,
// piece work, the run and the queries) open from the menus.
#pragma once

#include "shell/PeriodWork.h"

class TPayW00_01Form : public TPeriodWorkForm
{
    Q_OBJECT

public:
    explicit TPayW00_01Form(QWidget *parent = nullptr);
};
