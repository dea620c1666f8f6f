// TOrd400_01Form: the quantity and receivable amount of the sales order
// lines of a date range per customer, customer class, item, item class,
// salesman or region, one row per member and order date, drawn as two lines.
// Open shows the orders of the row's member in the range.
#pragma once

#include "corekit/analysis/AnalysisForm.h"

class TOrd400_01Form : public ck::TreeAnalysis
{
    Q_OBJECT

public:
    explicit TOrd400_01Form(QWidget *parent = nullptr);
    ~TOrd400_01Form() override;
};
