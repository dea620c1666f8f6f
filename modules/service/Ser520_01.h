// TSer520_01Form: the solutions created in a date range, each with its call and the
// call's customer; a solution goes with its lines.
#pragma once

#include "SerForms.h"

class TSer520_01Form : public ser::SerListForm
{
    Q_OBJECT

public:
    explicit TSer520_01Form(QWidget *parent = nullptr);

    void SetInterface() override;
    void sbSearchClick() override;

private:
    QStringList m_stateTexts;
};
