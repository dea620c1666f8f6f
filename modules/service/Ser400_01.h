// TSer400_01Form: the calls received and finished in a date range per call
// category (rolled up the tree), call type or product class, with the grand
// totals and the current row's siblings as charts.
#pragma once

#include "corekit/analysis/AnalysisForm.h"

class TSer400_01Form : public ck::TreeAnalysis
{
    Q_OBJECT

public:
    explicit TSer400_01Form(QWidget *parent = nullptr);
    ~TSer400_01Form() override;
};
