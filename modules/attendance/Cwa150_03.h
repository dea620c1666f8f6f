// TCwa150_03Form: the computation order of the attendance items.
#pragma once

#include "corekit/ui/FormulaItemForms.h"

class TCwa150_03Form : public ck::TFormulaItemOrderForm
{
    Q_OBJECT

public:
    explicit TCwa150_03Form(QWidget *parent = nullptr);
};
