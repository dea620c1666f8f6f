// TTas430_01Form: the completion time analysis. The finished tasks of a
// range of finishing dates per category (rolled up the tree) in six
// duration buckets of days, weeks or months, with a chart of the buckets
// of the whole result and one of the current row; the open action shows
// the task list narrowed to the row's finished tasks of the range.
#pragma once

#include "corekit/analysis/AnalysisForm.h"

class TTas430_01Form : public ck::TreeAnalysis
{
    Q_OBJECT

public:
    explicit TTas430_01Form(QWidget *parent = nullptr);
    ~TTas430_01Form() override;
};
