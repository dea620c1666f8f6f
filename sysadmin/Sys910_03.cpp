/*
 * Edits when one recipient gets the alert: a type, and a time whose meaning depends on it. The
 * constructor shows the recipient's present schedule, typeChanged swaps the input between the time
 * box and the list, and bbtnOkClick checks the input and writes it back. The recipient is held by
 * reference and must outlive the dialog.
 */
#include "sysadmin/Sys910_03.h"

#include "corekit/core/Messages.h"
#include "corekit/core/Session.h"
#include "sysadmin/AdminForms.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

using namespace ck;

TSys910_03Form::TSys910_03Form(AlertRecipient &recipient, QWidget *parent)
    : QDialog(parent)
    , m_recipient(recipient)
{
    setObjectName(QStringLiteral("Sys910_03Form"));
    admin::setupDialog(this, QStringLiteral("SYS91003001"), QStringLiteral("SYS910"));
    edtUser = new QLineEdit(recipient.userName, this);
    edtUser->setReadOnly(true);
    cbType = new QComboBox(this);
    cbType->addItems(scheduleTypeTexts());
    edtTime = new QLineEdit(this);
    // Digits only; OK refuses what is no time of day. (A validator here
    // refused the emptied box and brought the last time back.)
    edtTime->setInputMask(QStringLiteral("99:99"));
    cbList = new QComboBox(this);
    bbtnOk = new QPushButton(admin::text(QStringLiteral("SYS91003005")), this);
    bbtnExit = new QPushButton(admin::text(QStringLiteral("SYS91003006")), this);

    auto *form = new QFormLayout;
    form->addRow(admin::label(QStringLiteral("SYS91003002"), edtUser, this), edtUser);
    form->addRow(admin::label(QStringLiteral("SYS91003003"), cbType, this), cbType);
    auto *when = new QHBoxLayout;
    when->addWidget(edtTime);
    when->addWidget(cbList);
    form->addRow(admin::label(QStringLiteral("SYS91003004"), edtTime, this), when);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(bbtnOk);
    buttons->addWidget(bbtnExit);
    layout->addLayout(buttons);

    connect(cbType, &QComboBox::currentIndexChanged, this, &TSys910_03Form::typeChanged);
    connect(bbtnOk, &QPushButton::clicked, this, [this] {
        if (bbtnOkClick())
            accept();
    });
    connect(bbtnExit, &QPushButton::clicked, this, &QDialog::reject);

    // A type outside 0 to 3 is shown as the nearest one. The direct call below is needed for type
    // 0: the box already stands there after addItems, so setCurrentIndex sends no signal and the
    // time box would stay enabled.
    const int type = qBound(0, recipient.type, 3);
    cbType->setCurrentIndex(type);
    typeChanged(type);
    // Must follow typeChanged, which clears the time box and resets the list to its first entry.
    if (type == 1)
        edtTime->setText(timeToString(recipient.time));
    else if (type >= 2)
        cbList->setCurrentIndex(qBound(0, recipient.time, cbList->count() - 1));
}

// Types 0 and 1 show the time box, disabled for 0; 2 offers the weekdays and 3 the days of the
// month.
void TSys910_03Form::typeChanged(int type)
{
    // Without this the month days would be appended to the weekdays when switching from type 2 to
    // 3.
    cbList->clear();
    edtTime->setVisible(type <= 1);
    cbList->setVisible(type >= 2);
    edtTime->setEnabled(type != 0);
    // The colour number keeps red in the low byte, then green, then blue: 0x80FFC0 gives
    // rgb(192,255,128).
    const int colour = type != 0 ? session().AEnableColor : session().ADisableColor;
    edtTime->setStyleSheet(QStringLiteral("background-color: rgb(%1,%2,%3)")
                               .arg(colour & 0xFF)
                               .arg((colour >> 8) & 0xFF)
                               .arg((colour >> 16) & 0xFF));
    // A daily time starts empty: a prefilled 00:00 was saved as midnight by
    // anyone who did not notice it, where OK should ask for the time.
    if (type <= 1)
        edtTime->clear();
    else
        cbList->addItems(type == 2 ? weekdayTexts() : monthDayTexts());
    cbList->setCurrentIndex(cbList->count() > 0 ? 0 : -1);
}

bool TSys910_03Form::bbtnOkClick()
{
    const int type = cbType->currentIndex();
    // Stays 0 for type 0, so a time left over from an earlier type is not kept.
    int time = 0;
    if (type == 1) {
        time = stringToTime(edtTime->text());
        if (time < 0) {
            Commfun::ShowMsg(QStringLiteral("UMS10000526"));
            edtTime->setFocus();
            return false;
        }
    } else if (type >= 2) {
        // Stores the list position counted from 0, so the third entry is saved as 2; the
        // constructor uses the same number as index.
        time = cbList->currentIndex();
    }
    m_recipient.type = type;
    m_recipient.time = time;
    return true;
}
