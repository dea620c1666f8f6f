// TPur510_01Form: the purchase orders of a date range; approve, execute and
// cancel move them through their states, and they are entered, changed and
// deleted while new (TPur510_02Form).
#pragma once

#include "PurListForm.h"

class TPur510_01Form : public PurListForm
{
    Q_OBJECT

public:
    explicit TPur510_01Form(QWidget *parent = nullptr);
};
