// TPay500_01Form: the salary transactions (PAY500) of a period, of one item
// or all. A row is entered and changed in the entry dialog TPay500_04Form;
// an approved row is neither changed nor deleted ("UMS10000248"). Batch
// entry (ActBatch) and approval (ActCheck, shown when transactions must be
// approved) open from its tool bar.
#pragma once

#include "corekit/ui/Bas200_Grid.h"

class QComboBox;
class QPushButton;

class TPay500_01Form : public TBas200_06Form
{
    Q_OBJECT

public:
    explicit TPay500_01Form(QWidget *parent = nullptr);

    QComboBox *cbYear;
    QComboBox *cbMonth;
    QComboBox *cbType;
    QPushButton *sbOk;
    QAction *ActBatch;
    QAction *ActCheck;

    void SetInterface() override;
    // Lists the period's transactions (of the chosen item); nothing while
    // year, period or item is empty.
    void sbOkClick();
    void InsertEvent() override;
    void UpdateEvent() override;
    void DeleteEvent() override;
    void BrowseEvent() override;
    void RefreshEvent() override;
    void ActBatchExecute();
    void ActCheckExecute();
    // The id (P500_008) of the current row; 0 when none.
    qint64 currentId() const;

protected:
    void applyRights() override;

private:
    bool refuseApproved();
};
