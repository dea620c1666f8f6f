// TSer410_01Form: the calls received and finished per month of a year per
// call category (rolled up the tree), call type, product class or customer,
// with the year's calls per month as a line chart.
#pragma once

#include "corekit/analysis/AnalysisForm.h"

class TSer410_01Form : public ck::TreeAnalysis
{
    Q_OBJECT

public:
    explicit TSer410_01Form(QWidget *parent = nullptr);
    ~TSer410_01Form() override;
};
