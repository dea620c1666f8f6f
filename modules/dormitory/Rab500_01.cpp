/*
 * Edits the move-in and check-out rows, passing codes and the check-out flag to the housing rules.
 * The employee box is handled by the shared employee helpers, the dormitory and room boxes by one
 * chooser that remembers the dormitory id. That id is shared state: it is set from the record
 * shown, from a dormitory code that was found or from the picker, and each room lookup depends on
 * it. The check-out box can be changed on a new row and is locked while an existing one is edited.
 */
#include "Rab500_01.h"

#include "HousingRules.h"

#include "corekit/core/FormRegistry.h"
#include "corekit/ui/DateEdit.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QToolButton>

VE_REGISTER_FORM(TRab500_01Form);

using namespace rab;

TRab500_01Form::TRab500_01Form(QWidget *parent) : RecordListForm(QStringLiteral("RAB500"), parent), qryEmployees(&db())
{
    setObjectName(QStringLiteral("Rab500_01Form"));
    m_keyField = QStringLiteral("R500_007");
    // The check-out mark as the printed list shows it.
    const QString mark = QStringLiteral("FOutMark");
    // Declared before the list is opened and filled for each record: a nonzero R500_005 gives the
    // mark, zero or NULL an empty text. It stays hidden because the grid has a check box column
    // for the same value.
    ADOQuery1.declareField({.name = mark, .type = ck::FieldType::String, .size = 2, .visible = false, .calculated = true});
    ADOQuery1.setOnCalcFields([mark](ck::CalcRecord &r) { r.setValue(mark, checkOutMark(r.value("R500_005"))); });
    setListColumns({{"H150_002", "RAB50001002", 80},
                    {"H150_003", "RAB50001003", 100},
                    {"R500_002", "RAB50001004", 90, {}, kDateFormat},
                    {"R100_002", "RAB50001005", 80},
                    {"R100_003", "RAB50001006", 120},
                    {"R110_003", "RAB50001007", 70},
                    {"R110_004", "RAB50001008", 100},
                    {"R500_005", "RAB50001009", 60, Qt::AlignCenter, ck::kCheckBoxFormat},
                    {"R500_006", "RAB50001010", 200}});

    CodeBox employee = addCodeBox("RAB50001002", "Edit1", "SpeedButton1", "H150_002", "H150_003", 10);
    Edit1 = employee.edit;
    SpeedButton1 = employee.button;
    edtName = employee.name;
    dtpDate = addRow("RAB50001004", new ck::DateEdit, "R500_002", true);
    dtpDate->setObjectName(QStringLiteral("dtpDate"));
    CodeBox dorm = addCodeBox("RAB50001005", "Edit2", "SpeedButton2", "R100_002", "R100_003", 10);
    Edit2 = dorm.edit;
    SpeedButton2 = dorm.button;
    edtDormName = dorm.name;
    CodeBox room = addCodeBox("RAB50001007", "Edit3", "SpeedButton3", "R110_003", "R110_004", 10);
    Edit3 = room.edit;
    SpeedButton3 = room.button;
    edtRoomSpec = room.name;
    // The chooser keeps these pointers, so all four boxes must exist by now. It must also come
    // before GetDataInfo and the signals make use of the chooser.
    Rooms.setBoxes({Edit2, edtDormName, Edit3, edtRoomSpec}, {"RAB50001005", "RAB50001006", "RAB50001007", "RAB50001008"});
    CheckBox1 = addRow("RAB50001009", new QCheckBox, "R500_005");
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    edtRemark = addRow("RAB50001010", makeText("edtRemark", 50), "R500_006");
    m_reportVariables = {{"H150_002", "RAB50001002"}, {"H150_003", "RAB50001003"}, {"R500_002", "RAB50001004"},
                         {"R100_002", "RAB50001005"}, {"R100_003", "RAB50001006"}, {"R110_003", "RAB50001007"},
                         {"R110_004", "RAB50001008"}, {"R500_005", "RAB50001009"}, {"R500_006", "RAB50001010"}};

    connect(Edit1, &QLineEdit::editingFinished, this, whileEditing(this, &TRab500_01Form::Edit1Exit));
    connect(Edit2, &QLineEdit::editingFinished, this, whileEditing(this, &TRab500_01Form::Edit2Exit));
    connect(Edit3, &QLineEdit::editingFinished, this, whileEditing(this, &TRab500_01Form::Edit3Exit));
    connect(SpeedButton1, &QToolButton::clicked, this, whileEditing(this, &TRab500_01Form::SpeedButton1Click));
    connect(SpeedButton2, &QToolButton::clicked, this, whileEditing(this, &TRab500_01Form::SpeedButton2Click));
    connect(SpeedButton3, &QToolButton::clicked, this, whileEditing(this, &TRab500_01Form::SpeedButton3Click));

    resize(1000, 640);
    // Captions are set before the list is loaded and the first record shown.
    SetInterface();
    runAction([this] {
        const ck::SqlFragment list = rab::housingListQuery();
        openList(list.sql, list.params);
        GetDataInfo();
    });
}

void TRab500_01Form::SetPerson()
{
    recountOccupants(db());
}

void TRab500_01Form::GetDataInfo()
{
    // The chooser follows the record shown. Without this, leaving the room box would search the
    // dormitory of an earlier record, and the same room code could match a room elsewhere. With no
    // current row the id becomes 0.
    RecordListForm::GetDataInfo();
    Rooms.setDormitory(ADOQuery1.row() >= 0 ? ADOQuery1.value(QStringLiteral("R500_003")).toLongLong() : 0);
}

void TRab500_01Form::InsertInit()
{
    // The base prepares the new record first, then the defaults go in: today's date and a move-in.
    // The check-out box has to be enabled here, because a previous UpdateEvent may have left it
    // locked.
    RecordListForm::InsertInit();
    dtpDate->setDate(QDate::currentDate());
    CheckBox1->setChecked(false);
    CheckBox1->setEnabled(true);
}

void TRab500_01Form::UpdateEvent()
{
    RecordListForm::UpdateEvent();
    // A move-in stays a move-in and a check-out a check-out.
    CheckBox1->setEnabled(false);
}

// Returns true for an empty box as well, so true does not mean that an employee was found.
bool TRab500_01Form::Edit1Exit()
{
    return leaveEmployee(Edit1, edtName);
}

// Must find its dormitory before Edit3Exit can search the right rooms; after a failed lookup the
// chooser still holds the previous id.
bool TRab500_01Form::Edit2Exit()
{
    return Rooms.leaveDormitory();
}

bool TRab500_01Form::Edit3Exit()
{
    return Rooms.leaveRoom();
}

void TRab500_01Form::SpeedButton1Click()
{
    pickEmployee(this, qryEmployees, Edit1, edtName, "RAB50001002", "RAB50001003");
}

// The picker sets the chooser's id itself, so a room can be picked straight afterwards without
// leaving the dormitory box.
void TRab500_01Form::SpeedButton2Click()
{
    Rooms.pickDormitory(this);
}

void TRab500_01Form::SpeedButton3Click()
{
    Rooms.pickRoom(this);
}

SaveResult TRab500_01Form::saveRecord()
{
    // Passes the codes as they stand in the boxes, not the chooser's id. An unchecked box means a
    // move-in.
    return writeHousing(db(), Housing{editedId(), Edit1->text(), dtpDate->date(), Edit2->text(), Edit3->text(),
                                      CheckBox1->isChecked(), edtRemark->text()});
}

Problems TRab500_01Form::deleteRecord(qint64 id)
{
    // Goes through the housing rules rather than deleting the row directly, since the occupant
    // counts depend on the rows that remain.
    return removeHousing(db(), id);
}
