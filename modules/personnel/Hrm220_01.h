// THrm220_01Form: the leavers (state 2) who joined within a date range: it
// selects by the date joined, not by a date of leaving.
#pragma once

#include "HrmEnquiries.h"

class THrm220_01Form : public THrmJoinedRangeForm
{
    Q_OBJECT
public:
    explicit THrm220_01Form(QWidget *parent = nullptr);
};
