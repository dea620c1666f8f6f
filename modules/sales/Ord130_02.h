// TOrd130_02Form: one dated sales price: item, currency, effective date and
// price, checked and written by the sales rules (ord::savePrice).
#pragma once

#include "corekit/ui/DatedPriceForms.h"

class TOrd130_02Form : public TDatedPriceDialog
{
    Q_OBJECT

public:
    explicit TOrd130_02Form(QWidget *parent = nullptr);

    void SetInterface() override;
};
