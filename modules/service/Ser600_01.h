// TSer600_01Form: the customer survey plans, a frame with its place in the system: no
// table holds survey plans yet, so the list has no columns and reads nothing.
#pragma once

#include "corekit/ui/Bas200_Grid.h"

class TSer600_01Form : public TBas200_10Form
{
    Q_OBJECT

public:
    explicit TSer600_01Form(QWidget *parent = nullptr);
    void SetInterface() override;
};
