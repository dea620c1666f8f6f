// TPay150_01Form: the salary items, in computation order. An item that
// salary transactions or payroll results name is not deleted; deleting one
// takes its rows in every category and structure along.
#pragma once

#include "corekit/ui/FormulaItemForms.h"

class TPay150_01Form : public ck::TFormulaItemListForm
{
    Q_OBJECT

public:
    explicit TPay150_01Form(QWidget *parent = nullptr);

protected:
    ck::TFormulaItemWizard *createWizard() override;
    ck::TFormulaItemOrderForm *createOrderDialog() override;
};
