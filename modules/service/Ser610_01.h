// TSer610_01Form: the customer surveys, a frame with its place in the system: no
// table holds surveys yet, so the list has no columns and reads nothing.
#pragma once

#include "corekit/ui/Bas200_Grid.h"

class TSer610_01Form : public TBas200_10Form
{
    Q_OBJECT

public:
    explicit TSer610_01Form(QWidget *parent = nullptr);
    void SetInterface() override;
};
