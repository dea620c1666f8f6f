// TTas100_01Form: the tree of task categories.
#pragma once

#include "TaskTreeForm.h"

class TTas100_01Form : public TaskTreeForm
{
    Q_OBJECT
public:
    explicit TTas100_01Form(QWidget *parent = nullptr);
};
