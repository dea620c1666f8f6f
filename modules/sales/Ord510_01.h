// TOrd510_01Form: the sales orders of a date range, entered in the order
// dialog; to purchasing (through the service the purchasing package
// registers), unlock and cancel move them through their states. Deleting an
// order returns the quotation it came from to quoted.
#pragma once

#include "OrdListForm.h"

class TOrd510_01Form : public OrdListForm
{
    Q_OBJECT

public:
    explicit TOrd510_01Form(QWidget *parent = nullptr);
};
