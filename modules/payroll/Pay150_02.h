// TPay150_02Form: the salary item wizard (introduction, input, summary); a
// formula item's text is written in the formula editor. A new item gets its
// rows in every category and structure.
#pragma once

#include "corekit/ui/FormulaItemForms.h"

class TPay150_02Form : public ck::TFormulaItemWizard
{
    Q_OBJECT

public:
    explicit TPay150_02Form(QWidget *parent = nullptr);
};
