// TOrd130_01Form: every dated sales price (ORD130) with its item and
// currency; prices are added, changed and viewed in TOrd130_02Form and
// deleted here.
#pragma once

#include "corekit/ui/DatedPriceForms.h"

class TOrd130_01Form : public TDatedPriceListForm
{
    Q_OBJECT

public:
    explicit TOrd130_01Form(QWidget *parent = nullptr);

    void SetInterface() override;
    // Besides the columns' captions: "O130_004" is the effective date's
    // caption and "O130_005" the price's (one higher than their columns).
    void ReportGetValue(const QString &name, QVariant &value) override;
};
