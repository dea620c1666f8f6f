// TCwa150_02Form: the attendance item wizard (introduction, input, summary);
// a formula item's text is written in the formula editor.
#pragma once

#include "corekit/ui/FormulaItemForms.h"

class TCwa150_02Form : public ck::TFormulaItemWizard
{
    Q_OBJECT

public:
    explicit TCwa150_02Form(QWidget *parent = nullptr);
};
