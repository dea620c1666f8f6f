/*
 * Runs the dialog that approves count reports or withdraws their approval for a range of report
 * numbers. The radio buttons choose the operation, two edits hold the ends of the range, and each
 * end can be typed or picked from a list. OK goes through bbtnOkClick to DoCheck or DoUnCheck,
 * which hand both ends to the stock-taking rules and return whether the run went through. OK
 * closes the dialog only after success; otherwise it stays open with its range. OpenData presets
 * both ends to one report.
 */
#include "Inv610_03.h"

#include "InvCountSheets.h"
#include "InvForms.h"
#include "InvStockTaking.h"
#include "InvTexts.h"

#include "corekit/base/Connection.h"
#include "corekit/core/Messages.h"
#include "corekit/data/Commfun.h"
#include "corekit/ui/DialogButtons.h"
#include "corekit/ui/ModalRunner.h"
#include "corekit/ui/VeSelData.h"

#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

using namespace inv;

TInv610_03Form::TInv610_03Form(QWidget *parent) : TBas100_01Form(QStringLiteral("INV610"), parent), qryInv610A(&db())
{
    setObjectName(QStringLiteral("Inv610_03Form"));
    auto *outer = new QVBoxLayout(this);
    // Both radio buttons have the same parent, so Qt keeps them exclusive and testing rbCheck
    // alone tells which operation is chosen.
    rbCheck = new QRadioButton(this);
    rbCheck->setObjectName(QStringLiteral("rbCheck"));
    rbUnCheck = new QRadioButton(this);
    rbUnCheck->setObjectName(QStringLiteral("rbUnCheck"));
    rbCheck->setChecked(true);
    outer->addWidget(rbCheck);
    outer->addWidget(rbUnCheck);
    auto *range = new QGridLayout;
    lblReport = new QLabel(this);
    lblReport->setObjectName(QStringLiteral("lblReport"));
    edtFromReport = new QLineEdit(this);
    edtFromReport->setObjectName(QStringLiteral("edtFromReport"));
    edtToReport = new QLineEdit(this);
    edtToReport->setObjectName(QStringLiteral("edtToReport"));
    lblReport->setBuddy(edtFromReport);
    sbFromReport = new QToolButton(this);
    sbFromReport->setObjectName(QStringLiteral("sbFromReport"));
    sbToReport = new QToolButton(this);
    sbToReport->setObjectName(QStringLiteral("sbToReport"));
    for (QToolButton *b : {sbFromReport, sbToReport})
        b->setText(QStringLiteral("..."));
    range->addWidget(lblReport, 0, 0);
    range->addWidget(edtFromReport, 0, 1);
    range->addWidget(sbFromReport, 0, 2);
    range->addWidget(new QLabel(QStringLiteral("-"), this), 0, 3);
    range->addWidget(edtToReport, 0, 4);
    range->addWidget(sbToReport, 0, 5);
    outer->addLayout(range);
    const ck::DialogButtons buttons = ck::addDialogButtons(this, outer);
    bbtnOk = buttons.ok;
    bbtnExit = buttons.exit;
    connect(bbtnOk, &QPushButton::clicked, this, [this] { runAction([this] { bbtnOkClick(); }); });
    connect(sbFromReport, &QToolButton::clicked, this, [this] { runAction([this] { pickReport(edtFromReport); }); });
    connect(sbToReport, &QToolButton::clicked, this, [this] { runAction([this] { pickReport(edtToReport); }); });
    // Comes last because it writes captions into widgets that must exist by then.
    SetInterface();
}

void TInv610_03Form::SetInterface()
{
    TBas100_01Form::SetInterface();
    setWindowTitle(text("INV61003001"));
    rbCheck->setText(text("INV61003002"));
    rbUnCheck->setText(text("INV61003003"));
    lblReport->setText(text("INV61003004"));
    bbtnOk->setText(text("INV61003005"));
    bbtnExit->setText(text("INV61003006"));
}

void TInv610_03Form::OpenData(const QString &report)
{
    rbCheck->setChecked(true);
    edtFromReport->setText(report);
    edtToReport->setText(report);
}

// Fills one end of the range from the report list, which is queried anew at each click. Cancelling
// leaves the edit as it was.
void TInv610_03Form::pickReport(QLineEdit *into)
{
    into->setFocus();
    // The inner join lists only reports whose plan has a row in INV600A.
    qryInv610A.open(QStringLiteral("select A.I610A_001,A.I610A_002,P.I600A_002 from INV610A A"
                                   " join INV600A P on P.I600A_001=A.I610A_002 order by A.I610A_001"));
    TVeSelDataForm picker(this);
    picker.OpenSelData(&qryInv610A, nullptr,
                       {{QStringLiteral("I610A_001"), QStringLiteral("INV61003007"), 120},
                        {QStringLiteral("I610A_002"), QStringLiteral("INV61003008"), 120},
                        {QStringLiteral("I600A_002"), QStringLiteral("INV61003009"), 160}});
    // The picker works on qryInv610A itself, so the chosen report is read from the query's current
    // row. An accepted but empty list has no row to read.
    if (ck::runModal(picker) == QDialog::Accepted && !qryInv610A.isEmpty())
        into->setText(qryInv610A.value(QStringLiteral("I610A_001")).toString());
}

bool TInv610_03Form::bbtnOkClick()
{
    const bool done = rbCheck->isChecked() ? DoCheck() : DoUnCheck();
    if (!done)
        return false;
    Commfun::ShowMsg(QString::fromLatin1(texts::kRunDone), 0);
    // Set before accept() so that the flag is already in place when the modal call returns to the
    // opener.
    setQueryAgain(true);
    accept();
    return true;
}

bool TInv610_03Form::DoCheck()
{
    // The prompt is built here with this dialog as its parent and handed in, so the approval rules
    // can ask for a number without knowing the window.
    const NumberPrompt ask = numberPromptBox(this, text("INV61003011"));
    const ApprovalRun run =
        approveReports(db(), edtFromReport->text(), edtToReport->text(), text("INV61003010"), worker(), ask);
    if (!run.ok()) {
        Commfun::ShowMsg(run.textId, 0);
        return false;
    }
    return true;
}

bool TInv610_03Form::DoUnCheck()
{
    return showResult(withdrawReports(db(), edtFromReport->text(), edtToReport->text()));
}
