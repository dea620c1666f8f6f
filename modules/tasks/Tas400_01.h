// TTas400_01Form: the task count analysis. For a date range, how many tasks
// were counted and how many of them were finished, grouped by task category
// (rolled up over the category tree), by item class or by customer, with a
// chart of the grand totals and one of the current row and its siblings.
// The open action (and a double click) shows the task list narrowed to
// exactly the tasks the row counts.
#pragma once

#include "corekit/analysis/AnalysisForm.h"

class TTas400_01Form : public ck::TreeAnalysis
{
    Q_OBJECT

public:
    explicit TTas400_01Form(QWidget *parent = nullptr);
    ~TTas400_01Form() override;
};
