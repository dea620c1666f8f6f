// TTas130_01Form: the tree of project categories.
#pragma once

#include "TaskTreeForm.h"

class TTas130_01Form : public TaskTreeForm
{
    Q_OBJECT
public:
    explicit TTas130_01Form(QWidget *parent = nullptr);
};
