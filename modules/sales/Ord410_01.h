// TOrd410_01Form: the quantity and receivable amount of the sales orders of
// a year per member and month in a banded tree, with the year's monthly
// trend over all orders as a chart. Open shows the orders of the row's
// member in the year.
#pragma once

#include "corekit/analysis/AnalysisForm.h"

class TOrd410_01Form : public ck::TreeAnalysis
{
    Q_OBJECT

public:
    explicit TOrd410_01Form(QWidget *parent = nullptr);
    ~TOrd410_01Form() override;
};
