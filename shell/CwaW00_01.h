// The attendance workbench: the attendance transactions (CWA500) of a
// period, of one item or all, with the attendance package's entry dialog
// (TCwa500_05Form) for a new or the selected transaction and the delete of
// an unapproved one, both through the package's service; the module's
// programs open from the menus.
#pragma once

#include "shell/PeriodWork.h"

class TCwaW00_01Form : public TPeriodWorkForm
{
    Q_OBJECT

public:
    explicit TCwaW00_01Form(QWidget *parent = nullptr);
};
