// TRab500_01Form: employees moving into dormitory rooms and checking out.
// A list with an edit page; employee, dormitory and room are chosen by
// code. Every save and delete recounts the occupants of every room in the
// transaction that writes the row (the housing rules do).
#pragma once

#include "RabForms.h"

class QCheckBox;

namespace ck {
class DateEdit;
}

class TRab500_01Form : public rab::RecordListForm
{
    Q_OBJECT

public:
    explicit TRab500_01Form(QWidget *parent = nullptr);

    QLineEdit *Edit1;              // employee number
    QToolButton *SpeedButton1;
    QLineEdit *edtName;
    ck::DateEdit *dtpDate;         // effective date
    QLineEdit *Edit2;              // dormitory code
    QToolButton *SpeedButton2;
    QLineEdit *edtDormName;
    QLineEdit *Edit3;              // room code
    QToolButton *SpeedButton3;
    QLineEdit *edtRoomSpec;
    QCheckBox *CheckBox1;          // check-out; fixed once the row exists
    QLineEdit *edtRemark;
    ck::Query qryEmployees;        // the employee picker's rows
    rab::RoomChooser Rooms;        // Edit2 and Edit3 with their pickers

    // Sets every room's occupants from the housing rows.
    void SetPerson();

    void GetDataInfo() override;
    void InsertInit() override;
    void UpdateEvent() override;

    bool Edit1Exit();
    bool Edit2Exit();
    bool Edit3Exit();
    void SpeedButton1Click();
    void SpeedButton2Click();
    void SpeedButton3Click();

protected:
    rab::SaveResult saveRecord() override;
    rab::Problems deleteRecord(qint64 id) override;
};
