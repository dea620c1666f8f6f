// TTas460_01Form: the resource use analysis. For a range of finishing
// dates, the person-days the finished tasks consumed (multiplier x actual
// work of their work orders) per task category (rolled up the tree),
// project, customer, item class or item, with the number of finished
// tasks, the average per task and each group's share; a chart of the
// sub-categories (or every flat group) and one of the top categories.
#pragma once

#include "corekit/analysis/AnalysisForm.h"

class TTas460_01Form : public ck::TreeAnalysis
{
    Q_OBJECT

public:
    explicit TTas460_01Form(QWidget *parent = nullptr);
    ~TTas460_01Form() override;
};
