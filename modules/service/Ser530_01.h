// TSer530_01Form: the progress reports of a date range, each with its call, the call's
// customer and the follow-up state; deleting one sets the call's state anew.
#pragma once

#include "SerForms.h"

class TSer530_01Form : public ser::SerListForm
{
    Q_OBJECT

public:
    explicit TSer530_01Form(QWidget *parent = nullptr);

    void SetInterface() override;
    void sbSearchClick() override;
};
