// TCwa500_01Form: the attendance transactions (CWA500) of a period, of one
// item or all, with a detail page for one row; batch entry (Action1),
// quick entry (Action2) and approval (ActApprove, shown when transactions
// must be approved) open from its tool bar. An approved row is neither
// changed nor deleted ("UMS10000248"). TCwa500_03Form approves or
// unapproves the transactions of a selection.
#pragma once

#include "CwaEntry.h"

#include "corekit/ui/Bas200_01.h"

class QComboBox;
class QPushButton;
class QRadioButton;

namespace ck {
class CodeBox;
class DateEdit;
}

class TCwa500_01Form : public TBas200_01Form
{
    Q_OBJECT

public:
    explicit TCwa500_01Form(QWidget *parent = nullptr);

    QComboBox *cbYear;
    QComboBox *cbMonth;
    QComboBox *cbItem;
    QPushButton *sbOK;
    cwa::TransFields *fields;
    QAction *ActApprove;

    void SetInterface() override;
    void ReportGetValue(const QString &name, QVariant &value) override;
    // Lists the period's transactions (of the chosen item); nothing while
    // year, period or item is empty.
    void sbOKClick();
    void cbYearChange();
    void GetDataInfo() override;
    void InsertInit() override;
    void InsertEvent() override;
    void UpdateEvent() override;
    void DeleteEvent() override;
    void TableBeforePost() override;
    void RefreshEvent() override;
    // Batch entry, quick entry, approval.
    void Action1Execute();
    void Action2Execute();
    void ActApproveExecute();
    // The id of the current row; 0 when none.
    qint64 currentId() const;

protected:
    void applyRights() override;

private:
    bool refuseApproved();
};

class TCwa500_03Form : public cwa::TransSelectionForm
{
    Q_OBJECT

public:
    explicit TCwa500_03Form(QWidget *parent = nullptr);

    QRadioButton *rbApprove;
    QRadioButton *rbUnapprove;

    void SetInterface() override;
    // Approves or unapproves; true (and closed) when done.
    bool bbtnOkClick();
};
