// TCwa150_01Form: the attendance items, in computation order. System items
// 1 to 5 are neither changed nor deleted; an item that transactions or
// results name is not deleted. The function action opens the formula
// functions (TCwa150_04Form).
#pragma once

#include "corekit/ui/FormulaItemForms.h"

class TCwa150_01Form : public ck::TFormulaItemListForm
{
    Q_OBJECT

public:
    explicit TCwa150_01Form(QWidget *parent = nullptr);

    QAction *ActFunction = nullptr;
    void SetInterface() override;
    void ActFunctionExecute();

protected:
    ck::TFormulaItemWizard *createWizard() override;
    ck::TFormulaItemOrderForm *createOrderDialog() override;
};
