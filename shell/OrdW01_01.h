// The sales order workbench: TOrdWorkForm (OrdW00_01.h) over ORD510A.
#pragma once

#include "shell/OrdW00_01.h"

class TOrdW01_01Form : public TOrdWorkForm
{
    Q_OBJECT

public:
    explicit TOrdW01_01Form(QWidget *parent = nullptr);
};
