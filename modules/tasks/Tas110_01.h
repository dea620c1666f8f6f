// TTas110_01Form: the trees of reasons, one per task category.
#pragma once

#include "TaskTreeForm.h"

class TTas110_01Form : public TaskTreeForm
{
    Q_OBJECT
public:
    explicit TTas110_01Form(QWidget *parent = nullptr);
};
