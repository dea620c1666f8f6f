// TSer420_01Form: the answering minutes of the calls of a date range per
// call category (rolled up the tree), answering employee or customer, their
// daily average and its share of a 480-minute day; a row opens the call
// list on its calls.
#pragma once

#include "corekit/analysis/AnalysisForm.h"

class TSer420_01Form : public ck::TreeAnalysis
{
    Q_OBJECT

public:
    explicit TSer420_01Form(QWidget *parent = nullptr);
    ~TSer420_01Form() override;
};
