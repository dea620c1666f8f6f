// TSerS00_01Form: the service parameter form. The service module keeps no
// parameters of its own, so the form holds no controls.
#pragma once

#include "corekit/ui/Bas100_01.h"

class TSerS00_01Form : public TBas100_01Form
{
    Q_OBJECT

public:
    explicit TSerS00_01Form(QWidget *parent = nullptr);
    void SetInterface() override;
};
