/*
 * Builds the purchasing parameters dialog: the constructor creates the widgets and connects their
 * signals, then SetInterface fills in captions and stored values. A partner reaches the screen
 * through showPartner, whether it comes from the stored id, from the picker or from a code typed
 * into edtCust. On OK the check boxes and the typed code go to pur::storePurchaseParams, which
 * answers with a list of problems, and OK closes the dialog only when that list is empty. The form
 * keeps no copy of the parameters, so the widgets alone hold the unsaved state.
 */
#include "PurS00_01.h"

#include "PurMasters.h"
#include "PurTexts.h"

#include "corekit/base/TextStore.h"
#include "corekit/core/FormRegistry.h"
#include "corekit/core/Messages.h"
#include "corekit/data/Commfun.h"
#include "corekit/data/Sysdata.h"
#include "corekit/ui/BaseFormsInput.h"
#include "corekit/ui/DialogButtons.h"
#include "corekit/ui/HrWidgets.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QVBoxLayout>

VE_REGISTER_FORM(TPurS00_01Form);

namespace {

QString purParamText(const char *id)
{
    return Commfun::GetDBString(QString::fromLatin1(id), 1);
}

} // namespace

// Creates the widgets without captions. SetInterface, called last, writes to them through the
// member pointers, so a widget it uses has to be created before that call.
TPurS00_01Form::TPurS00_01Form(QWidget *parent) : TBas100_01Form(QStringLiteral("PURS00"), parent)
{
    auto *outer = new QVBoxLayout(this);
    PageControl1 = new QTabWidget(this);
    outer->addWidget(PageControl1);
    TabSheet1 = new QWidget;
    PageControl1->addTab(TabSheet1, QString());
    auto *page = new QVBoxLayout(TabSheet1);
    gbPrice = new QGroupBox(TabSheet1);
    auto *boxes = new QVBoxLayout(gbPrice);
    cbPrice = new QCheckBox(gbPrice);
    cbDiscount = new QCheckBox(gbPrice);
    cbPlace = new QCheckBox(gbPrice);
    for (QCheckBox *box : {cbPrice, cbDiscount, cbPlace})
        boxes->addWidget(box);
    page->addWidget(gbPrice);

    GroupBox1 = new QGroupBox(TabSheet1);
    auto *form = new QFormLayout(GroupBox1);
    edtCust = new ck::CodeLookupBox(GroupBox1);
    edtCust->setObjectName(QStringLiteral("edtCust"));
    edtCust->setMaxLength(20);
    // In ORD150 the id is O150_001, the code O150_002 and the name O150_003.
    edtCust->setSource({QStringLiteral("ORD150"), QStringLiteral("O150_001"), QStringLiteral("O150_002"),
                        QStringLiteral("O150_003"), {}},
                       QStringLiteral("PURS0001012"), QStringLiteral("PURS0001013"));
    // The fields named here have to be columns of the picker query's result, so the query and this
    // list change together.
    edtCust->setPicker(pur::partnerPickerQuery(), {{"O150_002", "PURS0001012", 90},
                                                   {"O150_003", "PURS0001013", 160},
                                                   {"O150_004", "PURS0001014", 90},
                                                   {"O150_005", "PURS0001015", 100},
                                                   {"O150_006", "PURS0001016", 100},
                                                   {"O150_012", "PURS0001017", 180},
                                                   {"O151_002", "PURS0001018", 90},
                                                   {"O151_003", "PURS0001019", 90},
                                                   {"O151_004", "PURS0001020", 90},
                                                   {"O120_002", "PURS0001021", 90}});
    edtCustName = new QLineEdit(GroupBox1);
    edtCustName->setReadOnly(true);
    auto *partner = new QHBoxLayout;
    partner->addWidget(edtCust);
    partner->addWidget(edtCustName, 1);
    Label1 = new QLabel(GroupBox1);
    // The buddy is the inner line edit, so that a shortcut in the caption puts the cursor where
    // the code is typed.
    Label1->setBuddy(edtCust->edit());
    form->addRow(Label1, partner);
    edtAddress = new QLineEdit(GroupBox1);
    edtAddress->setReadOnly(true);
    lblAddress = new QLabel(GroupBox1);
    lblAddress->setBuddy(edtAddress);
    form->addRow(lblAddress, edtAddress);
    page->addWidget(GroupBox1);
    page->addStretch(1);

    const ck::DialogButtons buttons = ck::addDialogButtons(this, outer);
    bbtnOk = buttons.ok;
    bbtnExit = buttons.exit;
    connect(bbtnOk, &QPushButton::clicked, this, [this] { runAction([this] { bbtnOkClick(); }); });
    // The bool of edtCustExit is dropped here: the method reports an unknown code itself, and the
    // result serves direct callers.
    connect(edtCust, &ck::CodeBox::left, this, [this] { runAction([this] { edtCustExit(); }); });
    // A picked row brings its id, so no search by code is needed.
    connect(edtCust, &ck::CodeLookupBox::chosen, this, [this](const ck::CodeMatch &m) { showPartner(m.id); });

    // Inside a constructor the virtual call reaches this class's version, even when a derived form
    // is being built.
    SetInterface();
}

// Sets the captions first and then loads the values, so calling it again replaces unsaved changes
// with what is stored.
void TPurS00_01Form::SetInterface()
{
    TBas100_01Form::SetInterface();
    setWindowTitle(purParamText("PURS0001001"));
    PageControl1->setTabText(0, purParamText("PURS0001002"));
    gbPrice->setTitle(purParamText("PURS0001003"));
    cbPrice->setText(purParamText("PURS0001004"));
    cbDiscount->setText(purParamText("PURS0001005"));
    cbPlace->setText(purParamText("PURS0001008"));
    GroupBox1->setTitle(purParamText("PURS0001009"));
    Label1->setText(purParamText("PURS0001010"));
    lblAddress->setText(purParamText("PURS0001011"));
    bbtnOk->setText(purParamText("PURS0001006"));
    bbtnExit->setText(purParamText("PURS0001007"));
    runAction([this] {
        const pur::PurchaseParams p = pur::loadPurchaseParams(ck::accountSetConnection());
        cbPrice->setChecked(p.priceByHand);
        cbDiscount->setChecked(p.discountByHand);
        cbPlace->setChecked(p.severalAddresses);
        // The stored id may name a partner that was deleted since; the partner boxes are then
        // empty.
        showPartner(p.partner);
    });
    PageControl1->setCurrentIndex(0);
}

// Writes code, name and address from one row, so the three belong together. The code is replaced
// by its stored spelling: a typed p2 becomes P2.
void TPurS00_01Form::showPartner(qint64 id)
{
    const std::optional<pur::PartnerRow> p = pur::partnerById(ck::accountSetConnection(), id);
    edtCust->setCode(p ? p->code : QString());
    edtCustName->setText(p ? p->name : QString());
    edtAddress->setText(p ? p->address : QString());
}

bool TPurS00_01Form::edtCustExit()
{
    // No default partner is a valid choice, so an empty or blank code is accepted without a
    // search.
    if (edtCust->code().trimmed().isEmpty()) {
        edtCustName->clear();
        edtAddress->clear();
        return true;
    }
    const std::optional<pur::PartnerRow> p = pur::partnerByCode(ck::accountSetConnection(), edtCust->code());
    if (!p) {
        ck::showProblem({QStringLiteral("PUR0004"), QString::fromLatin1(pur::texts::kNoSuchPartner)}, edtCust);
        return false;
    }
    showPartner(p->id);
    return true;
}

void TPurS00_01Form::bbtnOkClick()
{
    // The partner id is passed as 0 because the typed code decides; it is looked up again on
    // saving, whether or not edtCustExit has run.
    const QList<ck::FieldProblem> problems = pur::storePurchaseParams(
        ck::accountSetConnection(),
        pur::PurchaseParams{cbPrice->isChecked(), cbDiscount->isChecked(), cbPlace->isChecked(), 0}, edtCust->code());
    if (!problems.isEmpty()) {
        // The check boxes cannot hold a wrong value, so the problem is shown at the partner box.
        ck::showProblem(problems.first(), edtCust);
        return;
    }
    Commfun::ShowMsg(QString::fromLatin1(pur::texts::kSaved), 0);
    accept();
}
