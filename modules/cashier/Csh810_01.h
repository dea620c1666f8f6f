// TCsh810_01Form: two date ranges side by side along a dimension (category,
// counterparty, department, project): each entry's amount in period 1 and
// period 2, the change (period 2 - period 1) and its rate against period 1.
#pragma once

#include "CshReports.h"

#include "corekit/ui/Bas200_Tree.h"

class QComboBox;
class QLabel;
class QPushButton;

namespace ck {
class DateEdit;
}

class TCsh810_01Form : public TBas200_09Form
{
    Q_OBJECT

public:
    explicit TCsh810_01Form(QWidget *parent = nullptr);

    QLabel *lblItem;
    QComboBox *cbItem;
    QLabel *lblType;
    QComboBox *cbType;
    QLabel *lblDate1;
    ck::DateEdit *dtpStart1;
    ck::DateEdit *dtpEnd1;
    QLabel *lblDate2;
    ck::DateEdit *dtpStart2;
    ck::DateEdit *dtpEnd2;
    QPushButton *sbSearch;

    void SetInterface() override;
    void cbTypeChange();
    void sbSearchClick();
    void RefreshEvent() override;
    // Opens the cash book over period 1.
    void BrowseEvent() override;
    void ReportGetValue(const QString &name, QVariant &value) override;
};
