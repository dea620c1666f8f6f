// TTas470_01Form: the employee performance analysis. For a date range, each
// employee's work orders, those of complete tasks, those of tasks in rework
// and the performance ratio; the open action (and a double click) shows
// the work-order list narrowed to the employee's work orders of the range.
#pragma once

#include "corekit/analysis/AnalysisForm.h"

class TTas470_01Form : public ck::GridAnalysis
{
    Q_OBJECT

public:
    explicit TTas470_01Form(QWidget *parent = nullptr);
    ~TTas470_01Form() override;
};
