// TInv600_03Form: the stock-taking plan generator: plans from on-hand stock
// by warehouse, location, item class and item code ranges, or for the items
// whose count cycle has run out; one plan per warehouse.
#pragma once

#include "InvStockTaking.h"

#include "corekit/data/Query.h"
#include "corekit/ui/Bas100_01.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QToolButton;

class TInv600_03Form : public TBas100_01Form
{
    Q_OBJECT

public:
    explicit TInv600_03Form(QWidget *parent = nullptr);

    QLineEdit *edtFromWhsID, *edtToWhsID, *edtFromLocID, *edtToLocID, *edtFromItemClass, *edtToItemClass,
        *edtFromItemID, *edtToItemID;
    QToolButton *sbFromWhsID, *sbToWhsID, *sbFromLocID, *sbToLocID, *sbFromItemClass, *sbToItemClass, *sbFromItemID,
        *sbToItemID;
    QCheckBox *cbFlag;
    QPushButton *bbtnOk, *bbtnExit;
    ck::Query qryinv100From, qryinv110from, qryinv120from, qryinv150from;

    void bbtnOkClick();
    void cbFlagClick();
    void AutoProPlan(const inv::PlanRanges &ranges, bool cycle);

private:
    struct RangeBox
    {
        QLineEdit *edit;
        QToolButton *button;
        ck::Query *lookup;
        const char *codeColumn;
    };
    QList<RangeBox> m_boxes;
    void pick(const RangeBox &box);
    bool boxExit(const RangeBox &box);
};
