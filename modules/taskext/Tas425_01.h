// TTas425_01Form: the monthly installation analysis. For one year, the
// installation tasks (category 3) per month of their actual start, per
// product, product class or customer, with a line chart of the year and
// its average; the open action (and a double click) shows the task list
// narrowed to the row's installations of that year.
#pragma once

#include "corekit/analysis/AnalysisForm.h"

class TTas425_01Form : public ck::GridAnalysis
{
    Q_OBJECT

public:
    explicit TTas425_01Form(QWidget *parent = nullptr);
    ~TTas425_01Form() override;
};
