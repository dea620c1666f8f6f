// TTas435_01Form: the work-order completion analysis. The work orders of
// the finished tasks of a range of finishing dates per category (rolled up
// the tree) in six buckets of their actual work in days, weeks or months,
// with a chart of the buckets of the whole result and one of the current
// row; the open action shows the work-order list narrowed to the row's
// counted work orders.
#pragma once

#include "corekit/analysis/AnalysisForm.h"

class TTas435_01Form : public ck::TreeAnalysis
{
    Q_OBJECT

public:
    explicit TTas435_01Form(QWidget *parent = nullptr);
    ~TTas435_01Form() override;
};
