/*
 * Lists the meter records of RAB120 with their dormitory and room and edits them on one page.
 * Rooms links the four dormitory and room boxes: leaving a code box or pressing its button goes to
 * it, and each time a record is shown it is told which dormitory applies. The cost is worked out
 * when consumption or price has been entered, but remains a box of its own, and its text is what a
 * save passes on.
 */
#include "Rab120_01.h"

#include "corekit/core/FormRegistry.h"
#include "corekit/ui/DateEdit.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QToolButton>

VE_REGISTER_FORM(TRab120_01Form);

using namespace rab;

namespace {

// Serves both the kind column of the list and the choices of cbKind, so a kind added here appears
// in both.
const QList<std::pair<const char *, int>> kMeterKinds{{"RAB12001014", kWater}, {"RAB12001015", kElectricity}};
const QString kMeterKindText = QStringLiteral("FKindName");

} // namespace

TRab120_01Form::TRab120_01Form(QWidget *parent)
    : RecordListForm(QStringLiteral("RAB120"), parent)
{
    setObjectName(QStringLiteral("Rab120_01Form"));
    m_keyField = QStringLiteral("R120_010");
    // The query has no such column. The field is declared and its calculation set before the list
    // is opened, so that the first rows already have their text.
    ADOQuery1.declareField({.name = kMeterKindText, .type = ck::FieldType::String, .size = 20, .calculated = true});
    ADOQuery1.setOnCalcFields([](ck::CalcRecord &r) { r.setValue(kMeterKindText, captionOf(kMeterKinds, r.value("R120_001"))); });
    setListColumns({{kMeterKindText, "RAB12001002", 70},
                    {"R100_002", "RAB12001003", 80},
                    {"R100_003", "RAB12001004", 120},
                    {"R110_003", "RAB12001005", 70},
                    {"R110_004", "RAB12001006", 100},
                    {"R120_004", "RAB12001007", 90, {}, kDateFormat},
                    {"R120_005", "RAB12001008", 90, {}, kDateFormat},
                    {"R120_006", "RAB12001009", 80, Qt::AlignRight, kNumberFormat},
                    {"R120_007", "RAB12001010", 80, Qt::AlignRight, kPriceFormat},
                    {"R120_008", "RAB12001011", 90, Qt::AlignRight, kMoneyFormat},
                    {"R120_009", "RAB12001012", 180}});

    // The edit page works on the stored number in R120_001, while the list shows the calculated
    // text for it.
    cbKind = addRow("RAB12001002", new QComboBox, "R120_001");
    cbKind->setObjectName(QStringLiteral("cbKind"));
    CodeBox dorm = addCodeBox("RAB12001003", "Edit1", "SpeedButton1", "R100_002", "R100_003", 10);
    Edit1 = dorm.edit;
    SpeedButton1 = dorm.button;
    edtDormName = dorm.name;
    CodeBox room = addCodeBox("RAB12001005", "Edit2", "SpeedButton2", "R110_003", "R110_004", 10);
    Edit2 = room.edit;
    SpeedButton2 = room.button;
    edtRoomSpec = room.name;
    // Rooms is given the boxes themselves, so they must exist by now. The caption ids stand in the
    // same order as the boxes: dormitory code and name, then room code and specification.
    Rooms.setBoxes({Edit1, edtDormName, Edit2, edtRoomSpec}, {"RAB12001003", "RAB12001004", "RAB12001005", "RAB12001006"});
    dtpStart = addRow("RAB12001007", new ck::DateEdit, "R120_004");
    dtpEnd = addRow("RAB12001008", new ck::DateEdit, "R120_005");
    edtConsumption = addRow("RAB12001009", makeNumber("edtConsumption"), "R120_006");
    edtPrice = addRow("RAB12001010", makeNumber("edtPrice"), "R120_007");
    edtCost = addRow("RAB12001011", makeMoney("edtCost"), "R120_008");
    edtRemark = addRow("RAB12001012", makeText("edtRemark", 30), "R120_009");
    m_reportVariables = {{"R120_001", "RAB12001002"}, {"R100_002", "RAB12001003"}, {"R100_003", "RAB12001004"},
                         {"R110_003", "RAB12001005"}, {"R110_004", "RAB12001006"}, {"R120_004", "RAB12001007"},
                         {"R120_005", "RAB12001008"}, {"R120_006", "RAB12001009"}, {"R120_007", "RAB12001010"},
                         {"R120_008", "RAB12001011"}, {"R120_009", "RAB12001012"}};

    connect(Edit1, &QLineEdit::editingFinished, this, whileEditing(this, &TRab120_01Form::Edit1Exit));
    connect(Edit2, &QLineEdit::editingFinished, this, whileEditing(this, &TRab120_01Form::Edit2Exit));
    connect(SpeedButton1, &QToolButton::clicked, this, whileEditing(this, &TRab120_01Form::SpeedButton1Click));
    connect(SpeedButton2, &QToolButton::clicked, this, whileEditing(this, &TRab120_01Form::SpeedButton2Click));
    // editingFinished comes from leaving the box or pressing Enter, not from setText(). Filling
    // the boxes from a stored record therefore does not set off a new calculation over its cost.
    connect(edtConsumption, &QLineEdit::editingFinished, this, whileEditing(this, &TRab120_01Form::computeCost));
    connect(edtPrice, &QLineEdit::editingFinished, this, whileEditing(this, &TRab120_01Form::computeCost));

    resize(1000, 640);
    // Fills the choices of cbKind before the first record is shown, so that its kind can be
    // selected.
    SetInterface();
    runAction([this] {
        // The left joins keep a record whose dormitory or room is not found. The id settles the
        // order of records with the same start date.
        openList(QStringLiteral("select A.*,B.R100_002,B.R100_003,C.R110_003,C.R110_004 from RAB120 A"
                                " left join RAB100 B on A.R120_002=B.R100_001"
                                " left join RAB110 C on A.R120_003=C.R110_001 order by A.R120_004,A.R120_010"));
        GetDataInfo();
    });
}

void TRab120_01Form::SetInterface()
{
    RecordListForm::SetInterface();
    // Runs again with each SetInterface(), so the choices follow the captions.
    fillCaptions(cbKind, kMeterKinds);
}

void TRab120_01Form::GetDataInfo()
{
    RecordListForm::GetDataInfo();
    // Takes the id from the record instead of looking up the code in the box, and resets it to 0
    // when the list has no current row. Without this, Rooms would still hold the dormitory of the
    // record shown before.
    Rooms.setDormitory(ADOQuery1.row() >= 0 ? ADOQuery1.value(QStringLiteral("R120_002")).toLongLong() : 0);
}

bool TRab120_01Form::Edit1Exit()
{
    return Rooms.leaveDormitory();
}

bool TRab120_01Form::Edit2Exit()
{
    return Rooms.leaveRoom();
}

void TRab120_01Form::SpeedButton1Click()
{
    Rooms.pickDormitory(this);
}

void TRab120_01Form::SpeedButton2Click()
{
    Rooms.pickRoom(this);
}

void TRab120_01Form::computeCost()
{
    // With either box empty the cost stays as it is, so an amount can be entered by hand when the
    // price, say, is not known.
    if (edtConsumption->text().trimmed().isEmpty() || edtPrice->text().trimmed().isEmpty())
        return;
    // An empty result from utilityCost() also leaves the cost untouched.
    if (const auto cost = utilityCost(edtConsumption->text(), edtPrice->text()))
        edtCost->setText(amountText(*cost));
}

SaveResult TRab120_01Form::saveRecord()
{
    // Dormitory and room go along as the codes in their boxes, not as ids. The cost is not
    // calculated again here, so an amount typed over the calculated one is passed on. The fields
    // are filled by position, and swapping the two dates would still compile.
    return saveUtility(db(), Utility{editedId(), comboValue(cbKind, -1), Edit1->text(), Edit2->text(),
                                     dtpStart->date(), dtpEnd->date(), edtConsumption->text(), edtPrice->text(),
                                     edtCost->text(), edtRemark->text()});
}

Problems TRab120_01Form::deleteRecord(qint64 id)
{
    return deleteUtility(db(), id);
}
