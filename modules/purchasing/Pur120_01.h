// TPur120_01Form: every dated purchase price (PUR120) with its supplier,
// item and currency; prices are added, changed and viewed in
// TPur120_02Form and deleted here.
#pragma once

#include "corekit/ui/DatedPriceForms.h"

class TPur120_01Form : public TDatedPriceListForm
{
    Q_OBJECT

public:
    explicit TPur120_01Form(QWidget *parent = nullptr);

    void SetInterface() override;
};
