/*
 * Collects the settings of a salary split and has pay::splitPay carry it out for one period. The
 * caller hands over the period with setPeriod before the user presses OK; until then year and
 * number are 0. modeChanged keeps the inputs of the chosen mode enabled, and request turns the
 * widgets into a SplitRequest. bbtnOkClick checks the number boxes, splits, and closes the dialog
 * only when the result is ok.
 */
#include "Pay550_06.h"

#include "PayForms.h"

#include "corekit/base/TextStore.h"
#include "corekit/core/FormRegistry.h"
#include "corekit/core/Messages.h"
#include "corekit/data/Rights.h"
#include "corekit/data/Sysdata.h"
#include "corekit/ui/BaseFormsInput.h"
#include "corekit/ui/ComboIds.h"
#include "corekit/ui/DialogButtons.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QVBoxLayout>

VE_REGISTER_FORM(TPay550_06Form);

namespace {

QString id5506(int n)
{
    return QStringLiteral("PAY55006%1").arg(n, 3, 10, QLatin1Char('0'));
}

} // namespace

TPay550_06Form::TPay550_06Form(QWidget *parent) : TBas100_01Form(QStringLiteral("PAY550"), parent)
{
    setObjectName(QStringLiteral("Pay550_06Form"));
    // Makes a box for whole numbers with a starting value. The integer rule set here belongs with
    // checkNumberBoxes, which bbtnOkClick calls before the texts are converted.
    const auto digits = [this](const char *name, const QString &text) {
        auto *e = new QLineEdit(text, this);
        e->setObjectName(QLatin1String(name));
        ck::makeNumberBox(e, ck::NumberRule::integer());
        return e;
    };
    const auto combo = [this](const char *name) {
        auto *c = new QComboBox(this);
        c->setObjectName(QLatin1String(name));
        c->setMinimumWidth(160);
        return c;
    };
    Edit1 = digits("Edit1", QStringLiteral("1260"));
    ComboBox3 = combo("ComboBox3");
    RadioButton1 = new QRadioButton(this);
    RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
    RadioButton1->setProperty("textId", id5506(4));
    // Set before the toggled signal is connected, so nothing reacts yet; the modeChanged call at
    // the end of the constructor brings the inputs into line.
    RadioButton1->setChecked(true);
    Edit3 = digits("Edit3", QStringLiteral("50"));
    UpDown1 = new QSpinBox(this);
    UpDown1->setObjectName(QStringLiteral("UpDown1"));
    UpDown1->setRange(0, 100);
    UpDown1->setValue(50);
    RadioButton2 = new QRadioButton(this);
    RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
    RadioButton2->setProperty("textId", id5506(6));
    ComboBox1 = combo("ComboBox1");
    Edit2 = digits("Edit2", QStringLiteral("1000"));
    CheckBox1 = new QCheckBox(this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->setProperty("textId", id5506(9));
    CheckBox1->setChecked(true);
    ComboBox2 = combo("ComboBox2");
    ComboBox2->setMinimumWidth(90);

    auto *form = new QFormLayout;
    auto *limitRow = new QHBoxLayout;
    limitRow->addWidget(Edit1);
    limitRow->addWidget(pay::addCaptionLabel(this, id5506(3), ComboBox3));
    limitRow->addWidget(ComboBox3, 1);
    form->addRow(pay::addCaptionLabel(this, id5506(2), Edit1), limitRow);
    auto *percentRow = new QHBoxLayout;
    percentRow->addWidget(Edit3);
    percentRow->addWidget(UpDown1);
    percentRow->addWidget(new QLabel(QStringLiteral("%"), this));
    percentRow->addStretch(1);
    form->addRow(RadioButton1, percentRow);
    auto *itemRow = new QHBoxLayout;
    itemRow->addWidget(ComboBox1, 1);
    itemRow->addWidget(pay::addCaptionLabel(this, id5506(7), Edit2));
    itemRow->addWidget(Edit2);
    form->addRow(RadioButton2, itemRow);
    auto *roundRow = new QHBoxLayout;
    roundRow->addWidget(ComboBox2);
    roundRow->addStretch(1);
    form->addRow(CheckBox1, roundRow);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addStretch(1);
    const ck::DialogButtons buttons = ck::addDialogButtons(this, layout);
    bbtnOk = buttons.ok;
    bbtnOk->setProperty("textId", id5506(14));
    bbtnExit = buttons.exit;
    bbtnExit->setProperty("textId", id5506(15));

    // Edit3 and UpDown1 show the same percentage. textEdited fires for typing only, not for
    // setText, so the spin box can write into the edit without being called back. Typing 75 over
    // the old value sets the spin box to 7 and then to 75.
    connect(UpDown1, &QSpinBox::valueChanged, Edit3, [this](int v) { Edit3->setText(QString::number(v)); });
    connect(Edit3, &QLineEdit::textEdited, UpDown1, [this](const QString &t) { UpDown1->setValue(t.toInt()); });
    // The two radio buttons share a parent and exclude each other, so RadioButton1 toggles on
    // every change of mode and one connection covers both directions.
    connect(RadioButton1, &QRadioButton::toggled, this, [this] { modeChanged(); });
    connect(CheckBox1, &QCheckBox::toggled, ComboBox2, &QWidget::setEnabled);
    connect(bbtnOk, &QPushButton::clicked, this, [this] { bbtnOkClick(); });

    SetInterface();
    runAction([this] {
        // One statement serves both combos, so the item to split and the item of the limit are
        // picked from the same list in the same order.
        const QString items = QStringLiteral("select P150_001,P150_003 from PAY150 order by P150_002");
        ck::fillIdCombo(ck::accountSetConnection(), ComboBox1, items);
        ck::fillIdCombo(ck::accountSetConnection(), ComboBox3, items);
    });
    modeChanged();
}

void TPay550_06Form::SetInterface()
{
    TBas100_01Form::SetInterface();
    setWindowTitle(Commfun::GetDBString(id5506(1), 1));
    pay::applyTexts(this);
    // The entries are rebuilt in the current texts, and clear() drops the selection, so the
    // position is kept and restored: index 2 stays index 2. On the first call the combo is empty,
    // its index is -1, and the first entry is chosen.
    const int place = ComboBox2->currentIndex();
    ComboBox2->clear();
    for (int i = 0; i < 4; ++i)
        ComboBox2->addItem(Commfun::GetDBString(id5506(10 + i), 1));
    ComboBox2->setCurrentIndex(place < 0 ? 0 : place);
}

void TPay550_06Form::setPeriod(int year, int number)
{
    m_year = year;
    m_number = number;
}

// Only the four inputs that depend on the mode are switched; the limit, its item and the rounding
// count in both modes.
void TPay550_06Form::modeChanged()
{
    // The mode's own inputs white and enabled, the other's grey.
    const bool share = RadioButton1->isChecked();
    const auto set = [](QWidget *w, bool on) {
        w->setEnabled(on);
        w->setStyleSheet(on ? QString() : QStringLiteral("background-color: silver;"));
    };
    set(Edit3, share);
    set(UpDown1, share);
    set(ComboBox1, !share);
    set(Edit2, !share);
}

// Fills the fields of both modes whichever is chosen; r.mode tells them apart. A combo without a
// choice gives item 0, because an invalid QVariant converts to 0.
pay::SplitRequest TPay550_06Form::request() const
{
    pay::SplitRequest r;
    r.year = m_year;
    r.number = m_number;
    r.mode = RadioButton1->isChecked() ? pay::SplitMode::Percentage : pay::SplitMode::AboveAmount;
    // The box holds whole units, so the preset 1260 becomes an amount of 1260 with no fraction.
    r.limit = ck::Money::whole(Edit1->text().toLongLong());
    r.limitItem = ck::comboId(ComboBox3).toLongLong();
    r.percentage = Edit3->text().toInt();
    r.item = ck::comboId(ComboBox1).toLongLong();
    r.threshold = ck::Money::whole(Edit2->text().toLongLong());
    r.round = CheckBox1->isChecked();
    // The place is the position in the list: 0 for units, 1 for tens, 3 for thousands. A combo
    // without a selection has index -1, which qMax turns into 0.
    r.place = qMax(0, ComboBox2->currentIndex());
    r.scope = ck::departmentScope(QStringLiteral("H150_005"));
    return r;
}

bool TPay550_06Form::bbtnOkClick()
{
    // This has to come first: toLongLong and toInt in request() silently give 0 for text that is
    // not a number.
    if (!ck::checkNumberBoxes(this))
        return false;
    pay::SplitResult result;
    const bool ran = runAction([&] { result = pay::splitPay(ck::accountSetConnection(), request()); });
    if (!ran)
        return false;
    // A refusal arrives as a text id in the result; it is shown and the dialog stays open with its
    // inputs unchanged.
    if (!result.ok()) {
        Commfun::ShowMsg(result.textId, 0);
        return false;
    }
    // Each arg call fills the lowest-numbered placeholder left, so the text must have the row
    // count before the total.
    Commfun::ShowMsg(Commfun::GetDBString(id5506(16), 1)
                         .arg(result.rows)
                         .arg(result.total.toString()),
                     1);
    accept();
    return true;
}
