// TOrd500_01Form: the sales quotations of a date range, entered in the
// quotation dialog; confirm, quote, done (the sales order is created in the
// same transaction) and cancel move them through their states.
#pragma once

#include "OrdListForm.h"

class TOrd500_01Form : public OrdListForm
{
    Q_OBJECT

public:
    explicit TOrd500_01Form(QWidget *parent = nullptr);
};
