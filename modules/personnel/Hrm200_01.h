// THrm200_01Form: the staff enquiry. Every employee of the staff join,
// narrowed in the list by department, post and state: a combo away from its
// first ("all") item keeps the rows whose name equals its text exactly. The
// department combo offers the listed departments only; the employees of the
// others show while "all departments" is chosen.
#pragma once

#include "HrmEnquiries.h"

class QComboBox;

class THrm200_01Form : public THrmEnquiryForm
{
    Q_OBJECT

public:
    explicit THrm200_01Form(QWidget *parent = nullptr);

    QComboBox *cbDept;
    QComboBox *cbPosit;
    QComboBox *cbStatus;

    void SetInterface() override;
    void RefreshEvent() override;
    // A change of a combo: query again and filter.
    void cbChange();

private:
    void fillCombos();
};
