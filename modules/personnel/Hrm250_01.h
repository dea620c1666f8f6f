// THrm250_01Form: the employed staff born in a month between two days of
// it; it opens on this month, from the first to its last day.
#pragma once

#include "HrmEnquiries.h"

class QSpinBox;

class THrm250_01Form : public THrmEnquiryForm
{
    Q_OBJECT

public:
    explicit THrm250_01Form(QWidget *parent = nullptr);

    QSpinBox *Edit1;     // month
    QSpinBox *Edit2;     // first day
    QSpinBox *Edit3;     // last day
    QPushButton *sbSearch;

    void sbSearchClick();
    void RefreshEvent() override;
};
