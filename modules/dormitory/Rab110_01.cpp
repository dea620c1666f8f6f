/*
 * Keeps two linked lists, dormitories in ADOQuery2 and the rooms of the current one in ADOQuery1.
 * The current dormitory row drives the rest: OpenDetail() shows its code and name and reopens the
 * room list under its id, and saveRecord() stores the room under that same id. The dormitory grid
 * is therefore disabled outside browsing, and a refresh has to restore the dormitory before the
 * room.
 */
#include "Rab110_01.h"

#include "corekit/core/FormRegistry.h"
#include "corekit/ui/BrowseGrid.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLineEdit>

VE_REGISTER_FORM(TRab110_01Form);

using namespace rab;

namespace {

const QColor kOccupantsColour(255, 255, 0);

} // namespace

TRab110_01Form::TRab110_01Form(QWidget *parent) : RecordDetailForm(QStringLiteral("RAB110"), parent)
{
    setObjectName(QStringLiteral("Rab110_01Form"));
    m_keyField = QStringLiteral("R110_001");
    // Takes the member pointers by reference, so each call creates the widgets and also sets the
    // form's own fields. The boxes are read-only and take no focus, which keeps the tab order on
    // the boxes that can be edited.
    const auto shown = [this](QLabel *&label, QLineEdit *&edit, const char *name) {
        label = new QLabel(Panel1);
        edit = new QLineEdit(Panel1);
        edit->setObjectName(QString::fromLatin1(name));
        edit->setReadOnly(true);
        edit->setFocusPolicy(Qt::NoFocus);
        label->setBuddy(edit);
        Panel1Layout->addWidget(label);
        Panel1Layout->addWidget(edit);
    };
    shown(lblDormCode, edtDormCode, "edtDormCode");
    shown(lblDormName, edtDormName, "edtDormName");
    Panel1Layout->addStretch(1);

    dxDBGrid2->setColumns({{"R100_002", "RAB11001002", 80}, {"R100_003", "RAB11001003", 140}});
    setListColumns({{"R110_003", "RAB11001004", 80},
                    {"R110_004", "RAB11001005", 120},
                    {"R110_005", "RAB11001006", 70, Qt::AlignRight, kNumberFormat},
                    {"R110_006", "RAB11001007", 70, Qt::AlignRight},
                    {"R110_007", "RAB11001008", 70, Qt::AlignRight},
                    {"R110_008", "RAB11001009", 90, Qt::AlignRight, kMoneyFormat},
                    {"R110_009", "RAB11001010", 90, Qt::AlignRight, kMoneyFormat},
                    {"R110_010", "RAB11001011", 180}});
    // The occupants column stands out; the focused row keeps the selection colours.
    dxDBGrid1->setStyleHook([](int, const QString &field, ck::CellStyle &style) {
        // Returning without a change leaves the style of the other columns as it was passed in.
        if (field.compare(QLatin1String("R110_007"), Qt::CaseInsensitive) == 0)
            style.background = kOccupantsColour;
    });

    edtCode = addRow("RAB11001004", makeText("edtCode", 10), "R110_003", true);
    edtSpec = addRow("RAB11001005", makeText("edtSpec", 20), "R110_004", true);
    edtArea = addRow("RAB11001006", makeNumber("edtArea"), "R110_005", true);
    edtCapacity = addRow("RAB11001007", makeInteger("edtCapacity"), "R110_006", true);
    edtPersons = addRow("RAB11001008", makeInteger("edtPersons"), "R110_007");
    // R110_007 is derived from the housing rows by recountOccupants(). The box is kept out of
    // editing here, and saveRecord() does not pass its value on either.
    m_neverEdited << edtPersons;
    edtPersons->setEnabled(false);
    edtCost = addRow("RAB11001009", makeMoney("edtCost"), "R110_008");
    edtCostPerHead = addRow("RAB11001010", makeMoney("edtCostPerHead"), "R110_009");
    edtRemark = addRow("RAB11001011", makeText("edtRemark", 30), "R110_010");
    m_reportVariables = {{"R100_002", "RAB11001002"}, {"R100_003", "RAB11001003"}, {"R110_003", "RAB11001004"},
                         {"R110_004", "RAB11001005"}, {"R110_005", "RAB11001006"}, {"R110_006", "RAB11001007"},
                         {"R110_007", "RAB11001008"}, {"R110_008", "RAB11001009"}, {"R110_009", "RAB11001010"},
                         {"R110_010", "RAB11001011"}, {"DATE_TIM", "COM00004001"}, {"RECO_TOT", "COM00004002"},
                         {"PAGE_SEQ", "COM00004003"}};
    resize(1000, 640);
    // Called from the constructor, this reaches this class's own version, which uses the two
    // labels and the dormitory grid; they have to be set up before it.
    SetInterface();
    // The dormitories must be open before OpenDetail(), which takes the id for the room list from
    // their current row.
    runAction([this] {
        ADOQuery2.open(QStringLiteral("select * from RAB100 order by R100_002"));
        OpenDetail();
    });
}

void TRab110_01Form::SetInterface()
{
    RecordDetailForm::SetInterface();
    lblDormCode->setText(caption("RAB11001002"));
    lblDormName->setText(caption("RAB11001003"));
    dxDBGrid2->reloadCaptions();
}

void TRab110_01Form::applyRights()
{
    // The base class goes first, so the state of the dormitory grid set below is the one that
    // stays.
    RecordDetailForm::applyRights();
    // The room being edited stays with the dormitory it was opened under.
    dxDBGrid2->setEnabled(mode() == EditMode::Browse);
}

qint64 TRab110_01Form::currentDormitory() const
{
    // 0 stands for no dormitory, either because the query is not open yet or because it has no
    // current row. OpenDetail() then asks for the rooms of dormitory 0.
    return ADOQuery2.isActive() && ADOQuery2.row() >= 0 ? ADOQuery2.value(QStringLiteral("R100_001")).toLongLong() : 0;
}

void TRab110_01Form::OpenDetail()
{
    edtDormCode->setText(ADOQuery2.value(QStringLiteral("R100_002")).toString());
    edtDormName->setText(ADOQuery2.value(QStringLiteral("R100_003")).toString());
    // The dormitory's code and description come along for the printed list.
    openList(QStringLiteral("select A.*,B.R100_002,B.R100_003 from RAB110 A,RAB100 B"
                            " where A.R110_002=B.R100_001 and A.R110_002=? order by A.R110_003"),
             {currentDormitory()});
    // Has to follow openList(), since the current room is a different one once the list has been
    // reopened.
    GetDataInfo();
}

void TRab110_01Form::RefreshEvent()
{
    // Both keys are taken before anything is reloaded, because the current rows they come from are
    // replaced below.
    const QVariant dormitory = currentDormitory();
    const QVariant room = ADOQuery1.value(m_keyField);
    ADOQuery2.requery();
    // Must come before OpenDetail(), or the rooms of whichever dormitory is current after the
    // requery would be loaded.
    ADOQuery2.locate(QStringLiteral("R100_001"), dormitory);
    OpenDetail();
    // OpenDetail() has opened the room list anew, so the room is looked up again by its key.
    ADOQuery1.locate(m_keyField, room);
}

SaveResult TRab110_01Form::saveRecord()
{
    // The dormitory is read at the moment of saving, not when editing began. This works because
    // applyRights() disables the dormitory grid while a room is being edited. Area, capacity and
    // costs go along as typed text.
    return saveRoom(db(), Room{editedId(), currentDormitory(), edtCode->text(), edtSpec->text(), edtArea->text(),
                               edtCapacity->text(), edtCost->text(), edtCostPerHead->text(), edtRemark->text()});
}

Problems TRab110_01Form::deleteRecord(qint64 id)
{
    return deleteRoom(db(), id);
}
