// THrm260_01Form: the residence permit list: the current permit of every
// employed employee.
#pragma once

#include "corekit/ui/Bas200_More.h"

class THrm260_01Form : public TBas200_03Form
{
    Q_OBJECT

public:
    explicit THrm260_01Form(QWidget *parent = nullptr);

    void SetInterface() override;
    void RefreshEvent() override;
};
