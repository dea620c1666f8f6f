/*
 * Shows the five sales switches as check boxes and moves them between the dialog and the stored
 * parameters of the current account set. The constructor creates the widgets and then calls
 * SetInterface, which sets the captions and loads the stored values; bbtnOkClick writes them back
 * together. Loading and saving both run inside the form's runAction.
 */
#include "OrdS00_01.h"

#include "OrdEntryRules.h"

#include "corekit/base/TextStore.h"
#include "corekit/core/FormRegistry.h"
#include "corekit/core/Messages.h"
#include "corekit/data/Commfun.h"
#include "corekit/data/Sysdata.h"
#include "corekit/ui/DialogButtons.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QVBoxLayout>

VE_REGISTER_FORM(TOrdS00_01Form);

TOrdS00_01Form::TOrdS00_01Form(QWidget *parent) : TBas100_01Form(QStringLiteral("ORDS00"), parent)
{
    auto *outer = new QVBoxLayout(this);
    PageControl1 = new QTabWidget(this);
    outer->addWidget(PageControl1);
    TabSheet1 = new QWidget;
    // The tab starts without a caption; SetInterface sets it by index 0.
    PageControl1->addTab(TabSheet1, QString());
    auto *page = new QVBoxLayout(TabSheet1);
    gbOther = new QGroupBox(TabSheet1);
    auto *boxes = new QVBoxLayout(gbOther);
    cbPrice = new QCheckBox(gbOther);
    cbDiscount = new QCheckBox(gbOther);
    cbPlace = new QCheckBox(gbOther);
    cbCharge = new QCheckBox(gbOther);
    cbItem = new QCheckBox(gbOther);
    for (QCheckBox *box : {cbPrice, cbDiscount, cbPlace, cbCharge, cbItem})
        boxes->addWidget(box);
    page->addWidget(gbOther);
    page->addStretch(1);

    const ck::DialogButtons buttons = ck::addDialogButtons(this, outer);
    bbtnOk = buttons.ok;
    bbtnExit = buttons.exit;
    connect(bbtnOk, &QPushButton::clicked, this, [this] { runAction([this] { bbtnOkClick(); }); });

    // Must stay last, since SetInterface uses the widgets created above.
    SetInterface();
}

void TOrdS00_01Form::SetInterface()
{
    TBas100_01Form::SetInterface();
    const auto text = [](const char *id) { return Commfun::GetDBString(QString::fromLatin1(id), 1); };
    setWindowTitle(text("ORDS0001001"));
    PageControl1->setTabText(0, text("ORDS0001002"));
    gbOther->setTitle(text("ORDS0001003"));
    cbPrice->setText(text("ORDS0001004"));
    cbDiscount->setText(text("ORDS0001005"));
    // The several-addresses switch has no caption of its own in the sales texts.
    cbPlace->setText(text("ORDS0001010"));
    cbCharge->setText(text("ORDS0001008"));
    cbItem->setText(text("ORDS0001009"));
    bbtnOk->setText(text("ORDS0001006"));
    bbtnExit->setText(text("ORDS0001007"));
    // Calling SetInterface again reloads the stored values, so ticks not yet saved are lost.
    runAction([this] {
        const ord::SalesParams p = ord::loadSalesParams(ck::accountSetConnection());
        cbPrice->setChecked(p.priceByHand);
        cbDiscount->setChecked(p.discountByHand);
        cbPlace->setChecked(p.anyAddress);
        cbCharge->setChecked(p.chargesByHand);
        cbItem->setChecked(p.orderNeedsLine);
    });
    PageControl1->setCurrentIndex(0);
}

void TOrdS00_01Form::bbtnOkClick()
{
    // The switches are passed by position and are all booleans, so a swapped pair would still
    // compile. The order is price, discount, address, charges, item, as in the loading code.
    ord::storeSalesParams(ck::accountSetConnection(),
                          ord::SalesParams{cbPrice->isChecked(), cbDiscount->isChecked(), cbPlace->isChecked(),
                                           cbCharge->isChecked(), cbItem->isChecked()});
    // If storing throws, neither the message nor accept() is reached, and the dialog is not closed
    // as saved.
    Commfun::ShowMsg(QStringLiteral("UMS10000051"), 0);
    accept();
}
