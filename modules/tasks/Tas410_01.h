// TTas410_01Form: the monthly task count analysis. For one year, per group
// (task category rolled up over the tree, item class or customer) and
// month: tasks counted, finished and the finished share, then the year;
// a line chart of the year's months; drill-down into the task list.
#pragma once

#include "corekit/analysis/AnalysisForm.h"

class TTas410_01Form : public ck::TreeAnalysis
{
    Q_OBJECT

public:
    explicit TTas410_01Form(QWidget *parent = nullptr);
    ~TTas410_01Form() override;
};
