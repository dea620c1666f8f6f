/*
 * Lists the housing rows that match the dormitory code and room code typed above the grid. The
 * constructor builds the two code boxes, hands them to the room chooser and opens the list for a
 * starting room. Leaving a box or using its picker only updates the boxes and the chooser; the
 * list itself changes when SpeedButton1 or a refresh runs the query. That query reads the box
 * texts, while the chooser's dormitory id serves to look up and pick rooms.
 */
#include "Rab200_01.h"

#include "HousingRules.h"

#include "corekit/core/FormRegistry.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QToolButton>

VE_REGISTER_FORM(TRab200_01Form);

using namespace rab;

TRab200_01Form::TRab200_01Form(QWidget *parent) : TBas200_03Form(QStringLiteral("RAB200"), parent)
{
    setObjectName(QStringLiteral("Rab200_01Form"));
    // The pointers come in by reference, so one call creates the widgets and sets the members.
    // Both calls must precede Rooms.setBoxes, which stores the pointers.
    const auto box = [this](QLabel *&label, QLineEdit *&edit, QToolButton *&button, const char *editName,
                            const char *buttonName) {
        label = new QLabel(Panel1);
        edit = new QLineEdit(Panel1);
        edit->setObjectName(QString::fromLatin1(editName));
        edit->setMaxLength(10);
        edit->setMaximumWidth(120);
        button = new QToolButton(Panel1);
        button->setObjectName(QString::fromLatin1(buttonName));
        button->setText(QStringLiteral("..."));
        button->setAccessibleName(caption("CKU10004001"));
        // A click on the button leaves the focus in the edit, so the click alone does not end the
        // editing of a half-typed code.
        button->setFocusPolicy(Qt::NoFocus);
        label->setBuddy(edit);
        clickOnF4(edit, button);
        Panel1Layout->addWidget(label);
        Panel1Layout->addWidget(edit);
        Panel1Layout->addWidget(button);
    };
    box(lblDorm, Edit1, SpeedButton2, "Edit1", "SpeedButton2");
    box(lblRoom, Edit2, SpeedButton4, "Edit2", "SpeedButton4");
    SpeedButton1 = new QToolButton(Panel1);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setToolButtonStyle(Qt::ToolButtonTextOnly);
    Panel1Layout->addWidget(SpeedButton1);
    Panel1Layout->addStretch(1);
    // There are no name boxes here, and the chooser skips a null one. The name captions are still
    // needed as column titles in the pickers.
    Rooms.setBoxes({Edit1, nullptr, Edit2, nullptr}, {"RAB20001002", "RAB20001009", "RAB20001003", "RAB20001011"});

    setListColumns({{"H150_002", "RAB20001005", 90},
                    {"H150_003", "RAB20001006", 100},
                    {"R500_002", "RAB20001007", 90, {}, kDateFormat},
                    {"R100_002", "RAB20001008", 80},
                    {"R100_003", "RAB20001009", 120},
                    {"R110_003", "RAB20001010", 70},
                    {"R110_004", "RAB20001011", 100},
                    {"R110_005", "RAB20001012", 70, Qt::AlignRight, kNumberFormat},
                    {"R110_006", "RAB20001013", 70, Qt::AlignRight},
                    {"R110_007", "RAB20001014", 70, Qt::AlignRight},
                    {"R500_005", "RAB20001015", 60, Qt::AlignCenter, ck::kCheckBoxFormat}});
    // The check-out mark as the printed list shows it.
    const QString mark = QStringLiteral("FOutMark");
    // Kept out of the grid, where the check box column already shows R500_005.
    ADOQuery1.declareField({.name = mark, .type = ck::FieldType::String, .size = 2, .visible = false, .calculated = true});
    ADOQuery1.setOnCalcFields([mark](ck::CalcRecord &r) { r.setValue(mark, checkOutMark(r.value("R500_005"))); });
    // Nothing to open from a row.
    ActBrowse->setVisible(false);

    // The form is the context object of these lambdas, which is what lets disconnect(this) in the
    // destructor remove them.
    connect(Edit1, &QLineEdit::editingFinished, this, [this] { runAction([this] { Rooms.leaveDormitory(); }); });
    connect(Edit2, &QLineEdit::editingFinished, this, [this] { runAction([this] { Rooms.leaveRoom(); }); });
    connect(SpeedButton2, &QToolButton::clicked, this, [this] { runAction([this] { Rooms.pickDormitory(this); }); });
    connect(SpeedButton4, &QToolButton::clicked, this, [this] { runAction([this] { Rooms.pickRoom(this); }); });
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { runAction([this] { SpeedButton1Click(); }); });

    resize(1000, 640);
    SetInterface();
    // The first room of the first dormitory is shown at once.
    runAction([this] {
        // The chooser needs the dormitory id as well as the code in the box, since rooms are
        // looked up by id. It is set before the room query, which takes it as its parameter.
        // Without dormitories both boxes stay empty and the query below still runs.
        Rooms.qryDorms.open(dormitoryPickerSql());
        if (!Rooms.qryDorms.isEmpty()) {
            Rooms.setDormitory(Rooms.qryDorms.value(QStringLiteral("R100_001")).toLongLong());
            Edit1->setText(Rooms.qryDorms.value(QStringLiteral("R100_002")).toString());
            Rooms.qryRooms.open(roomPickerSql(), {Rooms.dormitory()});
            Edit2->setText(Rooms.qryRooms.value(QStringLiteral("R110_003")).toString());
        }
        SpeedButton1Click();
    });
}

// A form deleted while shown is hidden by QDialog's destructor, and the box
// that loses focus then must not reach the chooser, which is already gone.
TRab200_01Form::~TRab200_01Form()
{
    // A destructor body runs before the members and the base are destroyed, so the connections are
    // gone by the time Rooms is.
    Edit1->disconnect(this);
    Edit2->disconnect(this);
}

void TRab200_01Form::SetInterface()
{
    // Needs the labels and the button to exist, so the constructor calls it only after building
    // them.
    TBas200_03Form::SetInterface();
    lblDorm->setText(caption("RAB20001002"));
    lblRoom->setText(caption("RAB20001003"));
    SpeedButton1->setText(caption("RAB20001004"));
}

void TRab200_01Form::SpeedButton1Click()
{
    // Codes are trimmed here because Enter or a refresh can run the query on text that no lookup
    // has replaced with the stored code.
    const ck::SqlFragment q = housingQuery(Edit1->text().trimmed(), Edit2->text().trimmed());
    openList(q.sql, q.params);
}

void TRab200_01Form::RefreshEvent()
{
    // Builds the query anew from the boxes, so codes changed since the last run take effect on a
    // refresh too.
    SpeedButton1Click();
}
