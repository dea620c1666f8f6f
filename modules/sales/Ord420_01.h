// TOrd420_01Form: how many quotations of a date range became deals, per
// customer, customer class, item, item class, salesman's department or
// region, with both counts as bars. Open shows the quotations of the row's
// group in the range.
#pragma once

#include "corekit/analysis/AnalysisForm.h"
#include "corekit/data/DataSet.h"

class TOrd420_01Form : public ck::TreeAnalysis
{
    Q_OBJECT

public:
    explicit TOrd420_01Form(QWidget *parent = nullptr);
    ~TOrd420_01Form() override;

    // The run totals of the search shown, one row: FName the chart's title,
    // FBJTimes the quotations, FDDTimes the deals.
    ck::DataSet ADODataSet2;
};
