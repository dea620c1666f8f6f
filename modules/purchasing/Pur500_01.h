// TPur500_01Form: the purchase requisitions of a date range; approve and
// cancel move them through their states; new ones are entered, changed and
// deleted (TPur500_02Form), the others only viewed.
#pragma once

#include "PurListForm.h"

class TPur500_01Form : public PurListForm
{
    Q_OBJECT

public:
    explicit TPur500_01Form(QWidget *parent = nullptr);
};
