// TTas450_01Form: the served customers analysis. For one year, how many
// different customers the tasks of each category (rolled up the tree)
// served per month, with a line chart of the months and their average.
#pragma once

#include "corekit/analysis/AnalysisForm.h"

class TTas450_01Form : public ck::TreeAnalysis
{
    Q_OBJECT

public:
    explicit TTas450_01Form(QWidget *parent = nullptr);
    ~TTas450_01Form() override;
};
