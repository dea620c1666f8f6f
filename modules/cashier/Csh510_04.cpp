/*
 * Lets the user enter or change a transfer between two accounts, which is stored as two linked
 * entries and saved through csh::saveTransfer. The caller runs setupNew or setupEdit before
 * showing the dialog; setupEdit accepts the key of either entry and works out which account paid.
 * FKey is empty for a new transfer and set for a change. After a successful save the dialog closes
 * and FSearch refreshes the caller's list.
 */
#include "Csh510_04.h"

#include "CshForms.h"

#include "corekit/base/Connection.h"
#include "corekit/core/FormRegistry.h"
#include "corekit/ui/BaseFormsInput.h"
#include "corekit/ui/ComboIds.h"
#include "corekit/ui/DateEdit.h"
#include "corekit/ui/DialogButtons.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

VE_REGISTER_FORM(TCsh510_04Form);

TCsh510_04Form::TCsh510_04Form(QWidget *parent) : TBas100_01Form(QStringLiteral("CSH510"), parent)
{
    setObjectName(QStringLiteral("Csh510_04Form"));
    setWindowTitle(csh::text("CSH51004001"));
    auto *outer = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    outer->addLayout(form);
    cbPaying = new QComboBox(this);
    cbPaying->setObjectName(QStringLiteral("cbPaying"));
    cbReceiving = new QComboBox(this);
    cbReceiving->setObjectName(QStringLiteral("cbReceiving"));
    dtpDate = new ck::DateEdit(this);
    dtpDate->setObjectName(QStringLiteral("dtpDate"));
    edtNo = new QLineEdit(this);
    edtNo->setObjectName(QStringLiteral("edtNo"));
    edtNo->setReadOnly(true);
    edtAmount = new QLineEdit(this);
    edtAmount->setObjectName(QStringLiteral("edtAmount"));
    // The sign is the cash parameters' to allow, so the rules refuse it.
    ck::makeNumberBox(edtAmount, ck::NumberRule::decimal(2, true));
    edtMemo = new QLineEdit(this);
    edtMemo->setObjectName(QStringLiteral("edtMemo"));
    edtMemo->setMaxLength(100);
    // Captions are numbered by position in the list below, from "CSH51004002" for cbPaying to
    // "CSH51004007" for edtMemo. Reordering the controls would also shift their captions.
    int n = 2;
    for (QWidget *w : std::initializer_list<QWidget *>{cbPaying, cbReceiving, dtpDate, edtNo, edtAmount, edtMemo}) {
        auto *label = new QLabel(csh::text(QStringLiteral("CSH51004%1").arg(n++, 3, 10, QLatin1Char('0'))), this);
        label->setBuddy(w);
        form->addRow(label, w);
    }
    const ck::DialogButtons buttons = ck::addDialogButtons(this, outer);
    bbtnOk = buttons.ok;
    bbtnExit = buttons.exit;
    bbtnOk->setText(csh::text("CSH51002011"));
    bbtnExit->setText(csh::text("CSH51002012"));
    connect(bbtnOk, &QPushButton::clicked, this, [this] { runAction([this] { bbtnOkClick(); }); });
    setEnterMovesFocus(true);
    runAction([this] {
        csh::fillAccountBox(cbPaying);
        csh::fillAccountBox(cbReceiving);
        // A filled combo box selects its first item by itself. Clearing that makes the user choose
        // the receiving account.
        cbReceiving->setCurrentIndex(-1);
    });
}

void TCsh510_04Form::setupNew(qint64 paying)
{
    FMode = QStringLiteral("ADD");
    FKey.reset();
    ck::selectComboId(cbPaying, paying);
    // Account 0 means none was chosen by the caller, so the box is emptied instead of staying on
    // the first account.
    if (paying == 0)
        cbPaying->setCurrentIndex(-1);
    cbReceiving->setCurrentIndex(-1);
    dtpDate->setDate(QDate::currentDate());
}

bool TCsh510_04Form::setupEdit(const csh::EntryKey &key)
{
    const QVariantList row = csh::db().row(
        QStringLiteral("select C500_008,C500_007,C500_009 from CSH500 where C500_001=? and C500_003=? and C500_004=? "
                       "and C500_002=3"),
        {key.account, key.date, key.serial});
    // The second entry is looked up only when the first exists and is of type 3. If either is
    // missing, the method returns false before changing a member or control.
    const std::optional<csh::EntryKey> other = row.isEmpty() ? std::nullopt : csh::otherTransferLeg(csh::db(), key);
    if (!other)
        return false;
    FMode = QStringLiteral("UPD");
    FKey = key;
    // The book's row received the money when its direction is 0.
    const bool received = row.at(0).toInt() == 0;
    // Opened from account 5 with direction 0 and the other entry in account 8, the dialog shows 8
    // as paying and 5 as receiving. With direction 1 the two are swapped.
    ck::selectComboId(cbPaying, received ? other->account : key.account);
    ck::selectComboId(cbReceiving, received ? key.account : other->account);
    dtpDate->setDate(key.date.date());
    edtNo->setText(QString::number(key.serial));
    edtAmount->setText(ck::Money::fromValue(row.at(1)).toString());
    edtMemo->setText(row.at(2).toString());
    return true;
}

void TCsh510_04Form::bbtnOkClick()
{
    if (!ck::checkNumberBoxes(this))
        return;
    // The values are matched by position, paying account before receiving; swapping the first two
    // would reverse the transfer. The last member is left at its empty default.
    const csh::TransferInput in{csh::accountOf(cbPaying), csh::accountOf(cbReceiving), dtpDate->date(),
                                edtAmount->text(), edtMemo->text(), {}};
    const csh::EntryResult r = csh::saveTransfer(csh::db(), csh::sessionUser(), in, FKey);
    // A refusal must not return from here, since the lines below take over the key and close the
    // dialog.
    csh::refuseEntry(r, {{QStringLiteral("paying"), cbPaying},
                         {QStringLiteral("receiving"), cbReceiving},
                         {QStringLiteral("date"), dtpDate},
                         {QStringLiteral("amount"), edtAmount}});
    FKey = r.key;
    setQueryAgain(true);
    accept();
    if (FSearch)
        FSearch();
}
