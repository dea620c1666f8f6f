// TSer510_01Form: the investigations of a date range, each with its call and the call's
// customer; an investigation with findings is not deleted.
#pragma once

#include "SerForms.h"

class TSer510_01Form : public ser::SerListForm
{
    Q_OBJECT

public:
    explicit TSer510_01Form(QWidget *parent = nullptr);

    void SetInterface() override;
    void sbSearchClick() override;
};
