// TPay150_03Form: the computation order of the salary items.
#pragma once

#include "corekit/ui/FormulaItemForms.h"

class TPay150_03Form : public ck::TFormulaItemOrderForm
{
    Q_OBJECT

public:
    explicit TPay150_03Form(QWidget *parent = nullptr);
};
