// TRab120_01Form: water and electricity of the dormitory rooms. A list with
// an edit page; dormitory and room are chosen by code (the room among the
// rooms of the dormitory chosen before it), and the cost follows the
// consumption and the unit price to the cent.
#pragma once

#include "RabForms.h"

class QComboBox;

namespace ck {
class DateEdit;
}

class TRab120_01Form : public rab::RecordListForm
{
    Q_OBJECT

public:
    explicit TRab120_01Form(QWidget *parent = nullptr);

    QComboBox *cbKind;
    QLineEdit *Edit1;              // dormitory code
    QToolButton *SpeedButton1;
    QLineEdit *edtDormName;
    QLineEdit *Edit2;              // room code
    QToolButton *SpeedButton2;
    QLineEdit *edtRoomSpec;
    ck::DateEdit *dtpStart;
    ck::DateEdit *dtpEnd;
    QLineEdit *edtConsumption;
    QLineEdit *edtPrice;
    QLineEdit *edtCost;
    QLineEdit *edtRemark;
    rab::RoomChooser Rooms;        // Edit1 and Edit2 with their pickers

    void SetInterface() override;
    void GetDataInfo() override;

    // Leaving the boxes; false when the code matched nothing (the focus
    // stays in the box).
    bool Edit1Exit();
    bool Edit2Exit();
    void SpeedButton1Click();
    void SpeedButton2Click();
    // Leaving the consumption or unit-price box: the cost when both hold text.
    void computeCost();

protected:
    rab::SaveResult saveRecord() override;
    rab::Problems deleteRecord(qint64 id) override;
};
