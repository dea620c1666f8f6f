// THrm210_01Form: the employees who joined within a date range.
#pragma once

#include "HrmEnquiries.h"

class THrm210_01Form : public THrmJoinedRangeForm
{
    Q_OBJECT
public:
    explicit THrm210_01Form(QWidget *parent = nullptr);
};
