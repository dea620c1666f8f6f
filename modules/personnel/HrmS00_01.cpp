/*
 * Builds the parameter dialog and carries values between its controls and hrm::Parameters. The
 * constructor creates the controls, then SetInterface fills in the captions and showParameters the
 * stored values, in that order. OK collects the controls through parameters() and hands them to
 * hrm::saveParameters. A refused value comes back as a field name, which controlOf maps to the
 * control to show, and the dialog closes only after a successful save.
 */
#include "HrmS00_01.h"

#include "corekit/base/Colour.h"
#include "corekit/base/TextStore.h"
#include "corekit/core/FormRegistry.h"
#include "corekit/core/Messages.h"
#include "corekit/core/Session.h"
#include "corekit/data/ModuleSetup.h"
#include "corekit/data/Sysdata.h"

#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QVBoxLayout>

VE_REGISTER_FORM(THrmS00_01Form);

namespace {

// The number is padded to three digits: 7 gives "HRMS0001007".
QString sid(int n)
{
    return QStringLiteral("HRMS0001%1").arg(n, 3, 10, QLatin1Char('0'));
}

// Only the id is kept here, as a dynamic property. SetInterface later looks up the text, so a
// caption can be set again without rebuilding the form.
void setTextId(QObject *o, int n)
{
    o->setProperty("textId", sid(n));
}

// A radio group: a titled box with one button per option, ids 0, 1, ...
QGroupBox *radioGroup(QWidget *parent, const char *name, int titleId, const QList<int> &optionIds,
                      QButtonGroup **buttons)
{
    auto *box = new QGroupBox(parent);
    box->setObjectName(QLatin1String(name));
    setTextId(box, titleId);
    auto *layout = new QHBoxLayout(box);
    *buttons = new QButtonGroup(box);
    // The button ids are the option numbers of hrm::Parameters, so the order of `optionIds`
    // decides what gets saved.
    for (int i = 0; i < optionIds.size(); ++i) {
        auto *b = new QRadioButton(box);
        setTextId(b, optionIds.at(i));
        (*buttons)->addButton(b, i);
        layout->addWidget(b);
    }
    // The stretch stays last. The constructor inserts extra controls at index 2, directly after
    // the second button and before this stretch.
    layout->addStretch(1);
    return box;
}

void select(QButtonGroup *group, int option)
{
    // An exclusive group cannot be emptied by unchecking a button.
    group->setExclusive(false);
    for (QAbstractButton *b : group->buttons())
        b->setChecked(false);
    group->setExclusive(true);
    // Option -1 matches no button, so the group stays without a choice, as for an unset key.
    if (QAbstractButton *b = group->button(option))
        b->setChecked(true);
}

QLineEdit *numberBox(QWidget *parent, const QString &name, int maxLength, ck::DigitFilter filter = ck::DigitFilter::Integer)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setMaxLength(maxLength);
    ck::installDigitFilter(e, filter);
    return e;
}

} // namespace

THrmS00_01Form::THrmS00_01Form(QWidget *parent) : TBas100_01Form(QStringLiteral("HRMS00"), parent)
{
    setObjectName(QStringLiteral("HrmS00_01Form"));
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));

    // --- payroll ---
    TabSheet2 = new QWidget;
    TabSheet2->setObjectName(QStringLiteral("TabSheet2"));
    auto *pay = new QVBoxLayout(TabSheet2);
    RadioGroup1 = radioGroup(TabSheet2, "RadioGroup1", 6, {7, 8}, &RadioGroup1Buttons);
    wwDBSpinEdit1 = new QSpinBox(RadioGroup1);
    wwDBSpinEdit1->setObjectName(QStringLiteral("wwDBSpinEdit1"));
    // These are the limits checkParameters applies to the fixed days.
    wwDBSpinEdit1->setRange(1, 31);
    // The cast relies on radioGroup giving its box a QHBoxLayout.
    static_cast<QHBoxLayout *>(RadioGroup1->layout())->insertWidget(2, wwDBSpinEdit1);
    pay->addWidget(RadioGroup1);
    RadioGroup3 = radioGroup(TabSheet2, "RadioGroup3", 9, {10, 11, 12}, &RadioGroup3Buttons);
    pay->addWidget(RadioGroup3);
    RadioGroup4 = radioGroup(TabSheet2, "RadioGroup4", 13, {14, 15}, &RadioGroup4Buttons);
    BitBtn1 = new QPushButton(RadioGroup4);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    setTextId(BitBtn1, 20);
    BitBtn1->setEnabled(false);
    static_cast<QHBoxLayout *>(RadioGroup4->layout())->insertWidget(2, BitBtn1);
    pay->addWidget(RadioGroup4);
    RadioGroup5 = radioGroup(TabSheet2, "RadioGroup5", 16, {17, 18, 19}, &RadioGroup5Buttons);
    pay->addWidget(RadioGroup5);
    auto *taxRow = new QHBoxLayout;
    auto *taxLabel = new QLabel(TabSheet2);
    setTextId(taxLabel, 21);
    Edit1 = numberBox(TabSheet2, QStringLiteral("Edit1"), 9);
    taxLabel->setBuddy(Edit1);
    taxRow->addWidget(taxLabel);
    taxRow->addWidget(Edit1);
    taxRow->addStretch(1);
    pay->addLayout(taxRow);
    pay->addStretch(1);

    // --- attendance ---
    TabSheet3 = new QWidget;
    TabSheet3->setObjectName(QStringLiteral("TabSheet3"));
    auto *att = new QVBoxLayout(TabSheet3);
    auto *numbers = new QGridLayout;
    // Box, caption and unit caption of CWA0001 .. CWA0006.
    const struct
    {
        // A unit of 0 means the row has no unit caption, as in the fifth row.
        int label;
        int unit;
    } rows[] = {{22, 23}, {24, 25}, {26, 27}, {28, 29}, {30, 0}, {31, 32}};
    for (int i = 0; i < 6; ++i) {
        auto *label = new QLabel(TabSheet3);
        setTextId(label, rows[i].label);
        // Index 0 to 5 gives the names Edit3 to Edit8. The boxes join attendanceEdits in the order
        // of kAttendanceKeys, and reading, showing and controlOf all rely on that shared index.
        QLineEdit *edit = numberBox(TabSheet3, QStringLiteral("Edit%1").arg(i + 3), 9);
        edit->setMaximumWidth(90);
        label->setBuddy(edit);
        attendanceEdits << edit;
        numbers->addWidget(label, i, 0);
        numbers->addWidget(edit, i, 1);
        if (rows[i].unit) {
            auto *unit = new QLabel(TabSheet3);
            setTextId(unit, rows[i].unit);
            numbers->addWidget(unit, i, 2);
        }
    }
    numbers->setColumnStretch(3, 1);
    att->addLayout(numbers);

    GroupBox1 = new QGroupBox(TabSheet3);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    setTextId(GroupBox1, 33);
    auto *source = new QGridLayout(GroupBox1);
    // The two source buttons share one parent, so Qt keeps them exclusive without a button group.
    RadioButton1 = new QRadioButton(GroupBox1);
    RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
    setTextId(RadioButton1, 34);
    RadioButton2 = new QRadioButton(GroupBox1);
    RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
    setTextId(RadioButton2, 35);
    // Each button spans two columns, so it sits above one pair of label and box in the grid below.
    source->addWidget(RadioButton1, 0, 0, 1, 2);
    source->addWidget(RadioButton2, 0, 2, 1, 2);
    Edit2 = numberBox(GroupBox1, QStringLiteral("Edit2"), 2);
    MaskEdit1 = new QLineEdit(GroupBox1);
    MaskEdit1->setObjectName(QStringLiteral("MaskEdit1"));
    // In the mask a 0 stands for a digit that may be left out, and the dots are fixed separators.
    MaskEdit1->setInputMask(QStringLiteral("0.0.0.0.0"));
    MaskEdit1->setText(QStringLiteral("0.0.0.0.0"));
    Edit9 = numberBox(GroupBox1, QStringLiteral("Edit9"), 1);
    Edit10 = numberBox(GroupBox1, QStringLiteral("Edit10"), 1);
    Edit11 = numberBox(GroupBox1, QStringLiteral("Edit11"), 1);
    Edit12 = numberBox(GroupBox1, QStringLiteral("Edit12"), 1);
    Edit13 = numberBox(GroupBox1, QStringLiteral("Edit13"), 1);
    ComboBox1 = new QComboBox(GroupBox1);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    const std::pair<QWidget *, int> layoutBoxes[] = {{Edit2, 36}, {MaskEdit1, 37}, {Edit9, 38}, {Edit10, 39},
                                                     {Edit11, 40}, {Edit12, 41}, {Edit13, 42}, {ComboBox1, 44}};
    int r = 1;
    int c = 0;
    for (const auto &[box, id] : layoutBoxes) {
        auto *label = new QLabel(GroupBox1);
        setTextId(label, id);
        label->setBuddy(box);
        source->addWidget(label, r, c);
        source->addWidget(box, r, c + 1);
        // Two pairs fill each row: the column goes from 0 to 2, then back to 0, and only that
        // return moves to the next row. The eight boxes therefore take rows 1 to 4.
        c = c == 0 ? 2 : 0;
        r += c == 0 ? 1 : 0;
    }
    source->setColumnStretch(4, 1);
    att->addWidget(GroupBox1);
    CheckBox1 = new QCheckBox(TabSheet3);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    setTextId(CheckBox1, 43);
    att->addWidget(CheckBox1);
    att->addStretch(1);

    // The titles are set by index in SetInterface, so payroll must stay tab 0 and attendance tab
    // 1.
    PageControl1->addTab(TabSheet2, QString());
    PageControl1->addTab(TabSheet3, QString());

    bbtnOk = new QPushButton(this);
    bbtnOk->setObjectName(QStringLiteral("bbtnOk"));
    setTextId(bbtnOk, 2);
    bbtnOk->setDefault(true);
    bbtnExit = new QPushButton(this);
    bbtnExit->setObjectName(QStringLiteral("bbtnExit"));
    setTextId(bbtnExit, 3);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(bbtnOk);
    buttons->addWidget(bbtnExit);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1, 1);
    layout->addLayout(buttons);

    // The signal comes for the button switched off as well as the one switched on, so the handler
    // asks the group for its choice and ignores the arguments.
    connect(RadioGroup1Buttons, &QButtonGroup::idToggled, this,
            [this](int, bool) { wwDBSpinEdit1->setEnabled(RadioGroup1Buttons->checkedId() == 1); });
    connect(RadioButton2, &QRadioButton::toggled, this, [this](bool on) { setLayoutEnabled(on); });
    // The exemption is a number: left empty, it is 0.
    connect(Edit1, &QLineEdit::editingFinished, this, [this] {
        if (Edit1->text().trimmed().isEmpty())
            Edit1->setText(QStringLiteral("0"));
    });
    // A refused or failed save leaves the dialog open with everything typed still in place.
    connect(bbtnOk, &QPushButton::clicked, this, [this] {
        if (bbtnOkClick())
            accept();
    });
    connect(bbtnExit, &QPushButton::clicked, this, &QDialog::reject);

    // This must come before showParameters: the clock list gets its entries here, and an index set
    // on an empty list would be lost.
    SetInterface();
    PageControl1->setCurrentWidget(TabSheet2);
    runAction([this] { showParameters(hrm::readParameters(ck::accountSetConnection())); });
    const bool payroll = Commfun::GetSetup(QStringLiteral("PAY"));
    const bool attendance = Commfun::GetSetup(QStringLiteral("CWA"));
    // A disabled tab still holds the values read from the database. OK saves both tabs together,
    // so those values are written back instead of being blanked.
    TabSheet2->setEnabled(payroll);
    TabSheet3->setEnabled(attendance);
    bbtnOk->setEnabled(payroll || attendance);
    resize(620, 520);
}

void THrmS00_01Form::SetInterface()
{
    TBas100_01Form::SetInterface();
    setWindowTitle(Commfun::GetDBString(sid(1), 1));
    PageControl1->setTabText(0, Commfun::GetDBString(sid(4), 1));
    PageControl1->setTabText(1, Commfun::GetDBString(sid(5), 1));
    // The search covers all nested widgets, so controls inside the tabs and group boxes are
    // reached too. Widgets without a text id keep what they have.
    for (QWidget *w : findChildren<QWidget *>()) {
        const QString id = w->property("textId").toString();
        if (id.isEmpty())
            continue;
        const QString text = Commfun::GetDBString(id, 1);
        if (auto *l = qobject_cast<QLabel *>(w))
            l->setText(text);
        else if (auto *g = qobject_cast<QGroupBox *>(w))
            g->setTitle(text);
        else if (auto *b = qobject_cast<QAbstractButton *>(w))
            b->setText(text);
    }
    // Clearing the list loses the selection, so its index is kept and set again afterwards. On the
    // first call the list is empty and reports -1, which becomes the first entry.
    const int clock = std::max(0, ComboBox1->currentIndex());
    ComboBox1->clear();
    for (const char *id : {"COM00004014", "COM00004015", "COM00004016"})
        ComboBox1->addItem(Commfun::GetDBString(QLatin1String(id), 1));
    ComboBox1->setCurrentIndex(clock);
}

void THrmS00_01Form::setLayoutEnabled(bool enabled)
{
    const ck::Session &s = ck::session();
    // The background follows the session's colours for enabled and disabled boxes. palette() is
    // changed as a copy, so it has to be set back on each widget.
    const QColor paint = ck::colorFromWin(enabled ? s.AEnableColor : s.ADisableColor);
    for (QWidget *w : std::initializer_list<QWidget *>{Edit2, MaskEdit1, Edit9, Edit10, Edit11, Edit12, Edit13,
                                                       ComboBox1}) {
        w->setEnabled(enabled);
        QPalette p = w->palette();
        p.setColor(QPalette::Base, paint);
        w->setPalette(p);
    }
}

hrm::Parameters THrmS00_01Form::parameters() const
{
    hrm::Parameters p;
    // checkedId() is -1 when no button is chosen, the same value Parameters uses for no choice, so
    // saveParameters leaves such a key alone.
    p.payDays = RadioGroup1Buttons->checkedId();
    p.fixedDays = wwDBSpinEdit1->value();
    p.rounding = RadioGroup3Buttons->checkedId();
    p.roundingMethod = RadioGroup4Buttons->checkedId();
    p.newStaffBonus = RadioGroup5Buttons->checkedId();
    p.taxExemption = Edit1->text();
    for (int i = 0; i < attendanceEdits.size(); ++i)
        p.attendance[i] = attendanceEdits.at(i)->text();
    p.timeRecorder = RadioButton2->isChecked();
    // The mask box keeps its blanks in the display text, so each width
    // stays at its character.
    p.layout = {Edit2->text(), MaskEdit1->displayText(), Edit9->text(), Edit10->text(), Edit11->text(),
                Edit12->text(), Edit13->text(), ComboBox1->currentIndex()};
    p.approval = CheckBox1->isChecked();
    return p;
}

void THrmS00_01Form::showParameters(const hrm::Parameters &p)
{
    select(RadioGroup1Buttons, p.payDays);
    wwDBSpinEdit1->setValue(p.fixedDays);
    // Set directly as well, because without a choice no button toggles and the handler for the
    // signal may never run.
    wwDBSpinEdit1->setEnabled(p.payDays == 1);
    select(RadioGroup3Buttons, p.rounding);
    select(RadioGroup4Buttons, p.roundingMethod);
    select(RadioGroup5Buttons, p.newStaffBonus);
    Edit1->setText(p.taxExemption);
    for (int i = 0; i < attendanceEdits.size(); ++i)
        attendanceEdits.at(i)->setText(p.attendance.value(i));
    RadioButton1->setChecked(!p.timeRecorder);
    RadioButton2->setChecked(p.timeRecorder);
    // For manual entry the layout boxes keep their present text; only the clock list goes back to
    // its first entry.
    if (p.timeRecorder) {
        Edit2->setText(p.layout.recordLength);
        MaskEdit1->setText(p.layout.widths);
        Edit9->setText(p.layout.cardSegment);
        Edit10->setText(p.layout.dateSegment);
        Edit11->setText(p.layout.hourSegment);
        Edit12->setText(p.layout.minuteSegment);
        Edit13->setText(p.layout.inOutSegment);
        ComboBox1->setCurrentIndex(p.layout.clockType);
    } else {
        ComboBox1->setCurrentIndex(0);
    }
    // RadioButton2 starts unchecked, so showing manual entry on a new form toggles nothing. This
    // call disables and colours the boxes in that case.
    setLayoutEnabled(p.timeRecorder);
    CheckBox1->setChecked(p.approval);
}

// Maps the field name of a problem to the control that holds the value. A field not listed gives
// null, and bbtnOkClick then reports the problem without changing the tab.
QWidget *THrmS00_01Form::controlOf(const QString &field) const
{
    if (field == QLatin1String("PAY0001"))
        return wwDBSpinEdit1;
    if (field == QLatin1String("PAY0007"))
        return Edit1;
    // The position of the key is also the position of its box; a field that is no attendance key
    // gives -1 and falls through to the layout boxes.
    const qsizetype key = hrm::kAttendanceKeys.indexOf(field);
    if (key >= 0)
        return attendanceEdits.value(key);
    const std::pair<const char *, QLineEdit *> boxes[] = {
        {ck::kLayoutLength, Edit2}, {ck::kLayoutWidths, MaskEdit1}, {ck::kLayoutCard, Edit9},
        {ck::kLayoutDate, Edit10},  {ck::kLayoutHour, Edit11},      {ck::kLayoutMinute, Edit12}};
    for (const auto &[name, box] : boxes) {
        if (field == QLatin1String(name))
            return box;
    }
    return nullptr;
}

bool THrmS00_01Form::bbtnOkClick()
{
    if (!ck::checkNumberBoxes(this))
        return false;
    QList<ck::FieldProblem> problems;
    QString widths;
    // A failed action must end here: `problems` would still be empty and would read as a
    // successful save.
    if (!runAction([&] { problems = hrm::saveParameters(ck::accountSetConnection(), parameters(), &widths); }))
        return false;
    // The rewritten widths come back even when the save is refused, so the box shows them before
    // the problem is reported. With manual entry the box is left alone.
    if (RadioButton2->isChecked() && !widths.isEmpty())
        MaskEdit1->setText(widths);
    // Only the first problem is shown, in the order of checkParameters: fixed days, exemption,
    // attendance numbers, then the layout. The others turn up on later attempts.
    if (!problems.isEmpty()) {
        QWidget *control = controlOf(problems.first().field);
        // The tab is switched first, so the control is on the visible page when the problem is
        // shown.
        if (control)
            PageControl1->setCurrentWidget(TabSheet2->isAncestorOf(control) ? TabSheet2 : TabSheet3);
        ck::showProblem(problems.first(), control);
        return false;
    }
    Commfun::ShowMsg(QStringLiteral("UMS10000051"), 0);
    setQueryAgain(true);
    return true;
}
