// TTas420_01Form: the projects per month analysis. For one year, the
// projects started per month and in the year, grouped by item, item class
// or customer, with a line chart of the whole year and its average; the
// open action (and a double click) shows the project list narrowed to the
// row's projects of that year.
#pragma once

#include "corekit/analysis/AnalysisForm.h"

class TTas420_01Form : public ck::GridAnalysis
{
    Q_OBJECT

public:
    explicit TTas420_01Form(QWidget *parent = nullptr);
    ~TTas420_01Form() override;
};
