/*
 * Approves salary transactions, or withdraws their approval, for the range chosen in the shared
 * inputs. The constructor puts the two radio buttons above the range rows and calls SetInterface
 * once all controls exist. On OK the choice and the range go to pay::approveTransactions as one
 * request, and the dialog closes only when that returns no refusal.
 */
#include "Pay500_02.h"

#include "PayTransactions.h"

#include "corekit/base/Connection.h"
#include "corekit/core/FormRegistry.h"
#include "corekit/core/Messages.h"
#include "corekit/data/Commfun.h"
#include "corekit/data/Sysdata.h"
#include "corekit/ui/DateEdit.h"
#include "corekit/ui/HrWidgets.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>

VE_REGISTER_FORM(TPay500_03Form);

TPay500_03Form::TPay500_03Form(QWidget *parent)
    : pay::TransRange(QStringLiteral("PAY50003"), QStringLiteral("COM00004013"), parent)
{
    setObjectName(QStringLiteral("Pay500_03Form"));
    rbCheck = new QRadioButton(this);
    rbCheck->setObjectName(QStringLiteral("rbCheck"));
    rbCheck->setProperty("textId", textId(2));
    // Approval is the default. The two buttons share a parent and exclude each other, so rbCheck
    // alone tells bbtnOkClick which way to go.
    rbCheck->setChecked(true);
    rbUnCheck = new QRadioButton(this);
    rbUnCheck->setObjectName(QStringLiteral("rbUnCheck"));
    rbUnCheck->setProperty("textId", textId(3));
    auto *choice = new QHBoxLayout;
    choice->addWidget(rbCheck);
    choice->addWidget(rbUnCheck);
    choice->addStretch(1);
    rangeLayout->addRow(choice);
    // Texts 2 and 3 belong to the radio buttons, so the range rows take 4 to 9 and end just before
    // the button texts.
    addRangeRows(4);
    connect(bbtnOk, &QPushButton::clicked, this, [this] { bbtnOkClick(); });
    setEnterMovesFocus(true);
    SetInterface();
    resize(460, 260);
}

bool TPay500_03Form::bbtnOkClick()
{
    if (!hasRight(6))
        return false;
    // itemId gives 0 for an empty combo as well as for the entry that stands for all items.
    // Without this test, an empty combo would be passed on as a request for all of them.
    if (cbType->currentText().isEmpty()) {
        showRefusal(QStringLiteral("UMS10000073"));
        return false;
    }
    pay::TransactionApproval a;
    a.approve = rbCheck->isChecked();
    a.item = itemId();
    a.department = departmentId();
    a.fromCode = edtFromEmpID->code().trimmed();
    a.toCode = edtToEmpID->code().trimmed();
    a.start = dtStartDate->date();
    a.end = dtEndDate->date();
    QString refusal;
    // A failed action and a refusal are kept apart: the first returns at once, the second is shown
    // at its control. Both leave the dialog open.
    if (!runAction([&] { refusal = pay::approveTransactions(ck::accountSetConnection(), a); }))
        return false;
    if (!refusal.isEmpty()) {
        showRefusal(refusal);
        return false;
    }
    Commfun::ShowMsg(QStringLiteral("UMS10000083"), 0);
    setQueryAgain(true);
    accept();
    return true;
}
