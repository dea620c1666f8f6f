// TTas440_01Form: the unfinished task analysis. For a date range, the tasks
// of each category (rolled up the tree) in every state that does not count
// as finished, one column per such state built from the states table at
// every search; a bar chart of every row's total and a pie of the current
// row's states. The open action shows the task list narrowed to the row's
// unfinished tasks.
#pragma once

#include "corekit/analysis/AnalysisForm.h"

class TTas440_01Form : public ck::TreeAnalysis
{
    Q_OBJECT

public:
    explicit TTas440_01Form(QWidget *parent = nullptr);
    ~TTas440_01Form() override;
};
