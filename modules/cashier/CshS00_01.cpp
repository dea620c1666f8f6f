/*
 * Builds a dialog with two check boxes, fills them from the stored cash parameters and writes them
 * back on OK. The constructor creates the widgets and ends with SetInterface, which sets the texts
 * and reads the parameters. A click on OK goes through runAction to bbtnOkClick, which stores both
 * values, shows a message and accepts the dialog.
 */
#include "CshS00_01.h"

#include "CshForms.h"
#include "CshTexts.h"

#include "corekit/core/FormRegistry.h"
#include "corekit/core/Messages.h"
#include "corekit/ui/DialogButtons.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QVBoxLayout>

VE_REGISTER_FORM(TCshS00_01Form);

TCshS00_01Form::TCshS00_01Form(QWidget *parent) : TBas100_01Form(QStringLiteral("CSHS00"), parent)
{
    setObjectName(QStringLiteral("CshS00_01Form"));
    auto *outer = new QVBoxLayout(this);
    PageControl1 = new QTabWidget(this);
    outer->addWidget(PageControl1);
    TabSheet1 = new QWidget;
    PageControl1->addTab(TabSheet1, QString());
    auto *page = new QVBoxLayout(TabSheet1);
    GroupBox1 = new QGroupBox(TabSheet1);
    auto *boxes = new QVBoxLayout(GroupBox1);
    CheckBox1 = new QCheckBox(GroupBox1);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox2 = new QCheckBox(GroupBox1);
    CheckBox2->setObjectName(QStringLiteral("CheckBox2"));
    boxes->addWidget(CheckBox1);
    boxes->addWidget(CheckBox2);
    page->addWidget(GroupBox1);
    page->addStretch(1);
    const ck::DialogButtons buttons = ck::addDialogButtons(this, outer);
    bbtnOk = buttons.ok;
    bbtnExit = buttons.exit;
    connect(bbtnOk, &QPushButton::clicked, this, [this] { runAction([this] { bbtnOkClick(); }); });
    // Must follow the widget creation, because it uses the tab, box and button pointers set above.
    SetInterface();
}

void TCshS00_01Form::SetInterface()
{
    TBas100_01Form::SetInterface();
    setWindowTitle(csh::text("CSHS0001001"));
    PageControl1->setTabText(0, csh::text("CSHS0001002"));
    GroupBox1->setTitle(csh::text("CSHS0001003"));
    CheckBox1->setText(csh::text("CSHS0001004"));
    CheckBox2->setText(csh::text("CSHS0001005"));
    bbtnOk->setText(csh::text("CSHS0001012"));
    bbtnExit->setText(csh::text("CSHS0001013"));
    // Runs with every SetInterface call, so a repeated call replaces ticks not yet saved with the
    // stored values.
    runAction([this] {
        const csh::CashParams p = csh::loadCashParams(csh::db());
        CheckBox1->setChecked(p.allowNegativeBalance);
        CheckBox2->setChecked(p.allowNegativeAmount);
    });
    PageControl1->setCurrentIndex(0);
}

void TCshS00_01Form::bbtnOkClick()
{
    // Filled by position: CheckBox1 must land in the member that SetInterface reads into it,
    // allowNegativeBalance. If the members changed places, this would still compile and swap the
    // switches.
    csh::storeCashParams(csh::db(), csh::CashParams{CheckBox1->isChecked(), CheckBox2->isChecked()});
    Commfun::ShowMsg(QString::fromLatin1(csh::texts::kParamsSaved), 0);
    accept();
}
