/*
 * Sets or takes back the approval of attendance results for the selection entered in the base
 * dialog. The constructor puts a pair of radio buttons above the base's rows; OK checks the right,
 * hands the selection and the chosen direction to cwa::approveResults and lets finish deal with
 * the refusal text.
 */
#include "Cwa550_04.h"

#include "corekit/base/TextStore.h"
#include "corekit/core/FormRegistry.h"
#include "corekit/data/Commfun.h"
#include "corekit/data/Sysdata.h"

#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>

VE_REGISTER_FORM(TCwa550_04Form);

TCwa550_04Form::TCwa550_04Form(QWidget *parent)
    : CwaMarkDialog(QStringLiteral("Cwa550_04Form"),
                    {"CWA55004001", "CWA55004002", "CWA55004003", "CWA55004004", "CWA55004005", "CWA55004006",
                     "CWA55004009", "CWA55004010"},
                    parent)
{
    auto *choice = new QWidget(this);
    auto *row = new QHBoxLayout(choice);
    row->setContentsMargins(0, 0, 0, 0);
    rbApprove = new QRadioButton(choice);
    rbApprove->setObjectName(QStringLiteral("rbApprove"));
    rbUnapprove = new QRadioButton(choice);
    rbUnapprove->setObjectName(QStringLiteral("rbUnapprove"));
    // Both buttons share the parent choice, so Qt keeps them exclusive. With one preset, exactly
    // one is on, and bbtnOkClick needs to read rbApprove only.
    rbApprove->setChecked(true);
    row->addWidget(rbApprove);
    row->addWidget(rbUnapprove);
    row->addStretch(1);
    m_form->insertRow(0, cwa::runLabel(this, QStringLiteral("CWA55004011"), rbApprove), choice);
    connect(bbtnOk, &QPushButton::clicked, this, [this] { bbtnOkClick(); });
    SetInterface();
    resize(420, 300);
}

void TCwa550_04Form::SetInterface()
{
    CwaMarkDialog::SetInterface();
    rbApprove->setText(ck::textOf(QStringLiteral("CWA55004007")));
    rbUnapprove->setText(ck::textOf(QStringLiteral("CWA55004008")));
}

bool TCwa550_04Form::bbtnOkClick()
{
    if (!checkApproveRight())
        return false;
    QString refusal;
    const bool ran = runAction(
        [&] { refusal = cwa::approveResults(ck::accountSetConnection(), input(), rbApprove->isChecked()); });
    // Stops here when the action failed, since refusal would then still be empty without an answer
    // from approveResults.
    if (!ran)
        return false;
    return finish(refusal, QStringLiteral("UMS10000083"));
}
