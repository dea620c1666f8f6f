/*
 * Builds the inventory parameter dialog in code and moves its values between the widgets and the
 * stored parameters. The constructor pairs three share edits with up-down controls that follow
 * each other, then SetInterface sets the captions and fills the widgets from loadParams. OK hands
 * the edits' text and both switches to saveParams, which judges them. Problems come back under
 * widget names, so the object names set here are part of the contract with the rules.
 */
#include "InvS00_01.h"

#include "InvForms.h"
#include "InvRules.h"
#include "InvTexts.h"

#include "corekit/core/FormRegistry.h"
#include "corekit/core/Messages.h"
#include "corekit/ui/BaseFormsInput.h"
#include "corekit/ui/DialogButtons.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QVBoxLayout>

VE_REGISTER_FORM(TINVS00_01Form);

namespace {
// The up-down control of a share: arrows only, its value shown by the edit.
class ShareUpDown : public QSpinBox
{
public:
    explicit ShareUpDown(QWidget *parent) : QSpinBox(parent) { lineEdit()->setVisible(false); }
};
} // namespace

TINVS00_01Form::TINVS00_01Form(QWidget *parent) : TBas100_01Form(QStringLiteral("INVS00"), parent)
{
    auto *outer = new QVBoxLayout(this);
    PageControl1 = new QTabWidget(this);
    outer->addWidget(PageControl1);
    TabSheet1 = new QWidget;
    PageControl1->addTab(TabSheet1, QString());
    auto *page = new QVBoxLayout(TabSheet1);
    gbABC = new QGroupBox(TabSheet1);
    auto *grid = new QGridLayout(gbABC);
    QLineEdit **edits[] = {&edtValueA, &edtValueB, &edtValueC};
    QSpinBox **ups[] = {&UpDown1, &UpDown2, &UpDown3};
    QLabel **labels[] = {&lblA, &lblB, &lblC};
    for (int i = 0; i < 3; ++i) {
        *labels[i] = new QLabel(gbABC);
        auto *edit = new QLineEdit(gbABC);
        // i = 1 gives "edtValueB". saveParams names a wrong share by this string and bbtnOkClick
        // looks the widget up by it, so renaming one side loses the link.
        edit->setObjectName(QStringLiteral("edtValue%1").arg(QChar('A' + i)));
        ck::installDigitFilter(edit, ck::DigitFilter::Integer);
        edit->setMaxLength(3);
        *edits[i] = edit;
        // The up-down control steps the share it is bound to, 0 to 100.
        auto *up = new ShareUpDown(gbABC);
        up->setObjectName(QStringLiteral("UpDown%1").arg(i + 1));
        up->setRange(0, 100);
        up->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
        up->setFixedWidth(40);
        // Text that already has this value is left alone, so a typed "05" is not rewritten as "5".
        connect(up, &QSpinBox::valueChanged, edit, [edit](int v) {
            if (edit->text().toInt() != v)
                edit->setText(QString::number(v));
        });
        // The blocker stops setValue from writing back into the edit while the user types. A typed
        // 150 puts 100 in the control but stays 150 in the edit, so saveParams sees what was
        // really entered.
        connect(edit, &QLineEdit::textChanged, up, [up](const QString &t) {
            const QSignalBlocker block(up);
            up->setValue(std::clamp(t.toInt(), 0, 100));
        });
        *ups[i] = up;
        (*labels[i])->setBuddy(edit);
        grid->addWidget(*labels[i], i, 0);
        grid->addWidget(edit, i, 1);
        grid->addWidget(up, i, 2);
    }
    page->addWidget(gbABC);
    gbOther = new QGroupBox(TabSheet1);
    auto *boxes = new QVBoxLayout(gbOther);
    cbPrint = new QCheckBox(gbOther);
    cbPrint->setObjectName(QStringLiteral("cbPrint"));
    cbWhsNum = new QCheckBox(gbOther);
    cbWhsNum->setObjectName(QStringLiteral("cbWhsNum"));
    boxes->addWidget(cbPrint);
    boxes->addWidget(cbWhsNum);
    page->addWidget(gbOther);
    page->addStretch(1);

    const ck::DialogButtons buttons = ck::addDialogButtons(this, outer);
    bbtnOk = buttons.ok;
    bbtnExit = buttons.exit;
    connect(bbtnOk, &QPushButton::clicked, this, [this] { runAction([this] { bbtnOkClick(); }); });
    SetInterface();
    // The size is fixed after SetInterface, because the hint depends on the captions it sets.
    setFixedSize(sizeHint());
}

// Besides the captions this reloads the stored parameters, so calling it again drops unsaved
// input.
void TINVS00_01Form::SetInterface()
{
    TBas100_01Form::SetInterface();
    using inv::text;
    setWindowTitle(text("INVS0001001"));
    PageControl1->setTabText(0, text("INVS0001002"));
    gbABC->setTitle(text("INVS0001003"));
    lblA->setText(text("INVS0001004"));
    lblB->setText(text("INVS0001005"));
    lblC->setText(text("INVS0001006"));
    gbOther->setTitle(text("INVS0001007"));
    cbPrint->setText(text("INVS0001008"));
    cbWhsNum->setText(text("INVS0001009"));
    bbtnOk->setText(text("INVS0001010"));
    bbtnExit->setText(text("INVS0001011"));
    runAction([this] {
        const inv::Params p = inv::loadParams(inv::db());
        edtValueA->setText(p.shareA);
        edtValueB->setText(p.shareB);
        edtValueC->setText(p.shareC);
        cbPrint->setChecked(p.printQuantity);
        cbWhsNum->setChecked(p.noNegative);
    });
    PageControl1->setCurrentIndex(0);
}

void TINVS00_01Form::bbtnOkClick()
{
    if (!ck::checkNumberBoxes(this))
        return;
    // The values follow the member order of Params. The two switches are both bool, so swapping
    // them would compile and store each under the other's parameter.
    const inv::Problems problems =
        inv::saveParams(inv::db(), inv::Params{edtValueA->text(), edtValueB->text(), edtValueC->text(),
                                               cbPrint->isChecked(), cbWhsNum->isChecked()});
    if (!problems.isEmpty()) {
        // p.field is the object name of the edit to correct; the dialog stays open with the input
        // kept.
        inv::showProblems(problems, [this](const inv::Problem &p) -> QWidget * { return findChild<QWidget *>(p.field); });
        return;
    }
    Commfun::ShowMsg(QString::fromLatin1(inv::texts::kSaved), 0);
    accept();
}
