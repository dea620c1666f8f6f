/*
 * Keeps the periods of CWA170 in a list form and fills a whole year of them through a dialog. The
 * list form passes an edited period to savePeriod and a deleted one's year and number to
 * deletePeriod; a refusal is shown and ends in abortAction. The dialog computes a preview with
 * yearPeriods as its inputs change, and on OK hands year, start day and name pattern to fillYear.
 * When the dialog is accepted, control returns to the list form, which calls afterChange.
 */
#include "corekit/masterdata/Cwa170_01.h"

#include "corekit/base/Connection.h"
#include "corekit/base/TextStore.h"
#include "corekit/core/FormRegistry.h"
#include "corekit/core/Messages.h"
#include "corekit/data/Commfun.h"
#include "corekit/data/Sysdata.h"
#include "corekit/ui/DateEdit.h"
#include "corekit/ui/DialogButtons.h"
#include "corekit/ui/ModalRunner.h"

#include <QtGui/QAction>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QStyle>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

VE_REGISTER_FORM_AS(ck::TCwa170_01Form, TCwa170_01Form);

namespace ck {

namespace {

// The order follows C170_001 to C170_005. The list columns and edit rows use these by index, and
// the dialog takes indexes 1 to 4 as its preview headings.
const QString kFieldIds[] = {QStringLiteral("CWA17001002"), QStringLiteral("CWA17001003"),
                             QStringLiteral("CWA17001004"), QStringLiteral("CWA17001005"),
                             QStringLiteral("CWA17001006")};
const QString kFillAction = QStringLiteral("CWA17001007");
// The id of a text, not the pattern itself: textOf has to resolve it before yearPeriods can use
// it.
const QString kNamePattern = QStringLiteral("CWA17001008");

// QSpinBox clamps setValue to the range, so a computed value outside it ends up at the nearest
// limit.
QSpinBox *makeSpin(QWidget *parent, const char *name, int min, int max)
{
    auto *box = new QSpinBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setRange(min, max);
    return box;
}

// Builds the periods of the whole year from day 1 and takes one name from them. `month` must be 1
// to 12, as it becomes an index: March reads entry 2.
QString periodName(int year, int month)
{
    return yearPeriods(year, 1, textOf(kNamePattern)).at(month - 1).name;
}

} // namespace

TCwa170_01Form::TCwa170_01Form(QWidget *parent) : TBas200_01Form(QStringLiteral("CWA170"), parent)
{
    setObjectName(QStringLiteral("Cwa170_01Form"));
    setListColumns({{"C170_001", kFieldIds[0], 60},
                    {"C170_002", kFieldIds[1], 60},
                    {"C170_003", kFieldIds[2], 160},
                    {"C170_004", kFieldIds[3], 100, {}, QStringLiteral("yyyy-mm-dd")},
                    {"C170_005", kFieldIds[4], 100, {}, QStringLiteral("yyyy-mm-dd")}});
    edtYear = makeSpin(this, "edtYear", 1900, 2999);
    edtNumber = makeSpin(this, "edtNumber", 1, 99);
    edtName = new QLineEdit(this);
    edtName->setObjectName(QStringLiteral("edtName"));
    edtName->setMaxLength(30);
    edtFirst = new DateEdit(this);
    edtFirst->setObjectName(QStringLiteral("edtFirst"));
    edtLast = new DateEdit(this);
    edtLast->setObjectName(QStringLiteral("edtLast"));
    // editors, fields and kFieldIds run in parallel: index 2 is the name in each of them. A
    // further field needs an entry in all three and a higher loop bound.
    QWidget *editors[] = {edtYear, edtNumber, edtName, edtFirst, edtLast};
    const char *fields[] = {"C170_001", "C170_002", "C170_003", "C170_004", "C170_005"};
    for (int i = 0; i < 5; ++i)
        addEditRow(kFieldIds[i], editors[i], QString::fromLatin1(fields[i]), true);

    Action1->setVisible(true);
    Action1->setProperty("textId", kFillAction);
    Action1->setIcon(style()->standardIcon(QStyle::SP_FileDialogNewFolder));
    connect(Action1, &QAction::triggered, this, &TCwa170_01Form::Action1Execute);
    // While the base constructor runs, virtual calls cannot reach this class's overrides, so both
    // are called here, once Action1 is set up.
    SetInterface();
    applyRights();
    runAction([this] { openList(QStringLiteral("select * from CWA170 order by C170_004")); });
}

void TCwa170_01Form::SetInterface()
{
    TBas200_01Form::SetInterface();
    Action1->setText(textOf(kFillAction));
    const QString hint = Commfun::GetDBString(kFillAction, 2);
    // A result equal to the id counts as having no hint, and the tooltip is then left alone.
    if (hint != kFillAction)
        Action1->setToolTip(hint);
}

void TCwa170_01Form::applyRights()
{
    TBas200_01Form::applyRights();
    // Set after the base call, so this condition has the last word on Action1. Action1Execute
    // tests the same one.
    Action1->setEnabled(hasRight(1) && mode() == EditMode::Browse);
}

// Proposes values for a new period; nothing is written here. Without any stored period it proposes
// the current calendar month by the server's date: on 10 February 2024 that is 1 to 29 February.
void TCwa170_01Form::InsertInit()
{
    TBas200_01Form::InsertInit();
    // The period after the last one: a month on from its end.
    const QVariantList last = accountSetConnection().row(
        QStringLiteral("select C170_001,C170_002,C170_005 from CWA170 order by C170_005 desc"));
    Period p;
    if (last.isEmpty()) {
        const QDate today = Commfun::GetServerDate(accountSetConnection()).date();
        p.year = today.year();
        p.number = today.month();
        p.first = QDate(today.year(), today.month(), 1);
        // Going a month on and a day back finds the month's last day whatever its length.
        p.last = p.first.addMonths(1).addDays(-1);
    } else {
        // The indexes follow the select above: year, number, last day.
        p.year = last.at(0).toInt();
        p.number = last.at(1).toInt() + 1;
        p.first = last.at(2).toDateTime().date().addDays(1);
        p.last = p.first.addMonths(1).addDays(-1);
        // After number 12 the count restarts, and the year is that of the new period's last day.
        // If 2024/12 ended on 2024-12-25, the new period runs from 2024-12-26 to 2025-01-25 and
        // becomes 2025/1.
        if (p.number > 12) {
            p.year = p.last.year();
            p.number = 1;
        }
    }
    edtYear->setValue(p.year);
    edtNumber->setValue(p.number);
    // The name goes by the month the period ends in, not by its number: 26 March to 25 April gets
    // April's name.
    edtName->setText(periodName(p.last.year(), p.last.month()));
    edtFirst->setDate(p.first);
    edtLast->setDate(p.last);
}

void TCwa170_01Form::TableBeforePost()
{
    std::optional<PeriodKey> original;
    // The key comes from the query row, not from the editors, where the user may have changed year
    // or number. In other modes it stays empty, which tells savePeriod that no existing period is
    // meant.
    if (mode() == EditMode::Update)
        original = PeriodKey{ADOQuery1.value(QStringLiteral("C170_001")).toInt(),
                             ADOQuery1.value(QStringLiteral("C170_002")).toInt()};
    const Period p{edtYear->value(), edtNumber->value(), edtName->text().trimmed(), edtFirst->date(), edtLast->date()};
    const QList<FieldProblem> problems = savePeriod(accountSetConnection(), p, original);
    // Only the first problem is shown, at the editor of its field. Nothing but abortAction keeps a
    // refused period from the base call below, so it must not return here.
    if (!problems.isEmpty()) {
        showProblem(problems.first(), editorOf(problems.first().field));
        abortAction();
    }
    TBas200_01Form::TableBeforePost();
}

void TCwa170_01Form::DeleteEvent()
{
    // Here the base goes first, unlike in TableBeforePost, so deletePeriod is reached only if the
    // base call returns normally.
    TBas200_01Form::DeleteEvent();
    const QString refusal = deletePeriod(accountSetConnection(), ADOQuery1.value(QStringLiteral("C170_001")).toInt(),
                                         ADOQuery1.value(QStringLiteral("C170_002")).toInt());
    if (!refusal.isEmpty()) {
        Commfun::ShowMsg(refusal, 0);
        abortAction();
    }
}

void TCwa170_01Form::Action1Execute()
{
    // The method is public and can be called without the action, so the enabled state of Action1
    // is not enough.
    if (!hasRight(1) || mode() != EditMode::Browse)
        return;
    TCwa170_02Form dialog(this);
    if (runModal(dialog) != QDialog::Accepted)
        return;
    afterChange();
}

// --- filling a year ----------------------------------------------------------------

TCwa170_02Form::TCwa170_02Form(QWidget *parent) : TBas100_01Form(QStringLiteral("CWA170"), parent)
{
    setObjectName(QStringLiteral("Cwa170_02Form"));
    auto *outer = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    outer->addLayout(form);
    edtYear = makeSpin(this, "edtYear", 1900, 2999);
    auto *yearLabel = new QLabel(this);
    yearLabel->setProperty("textId", QStringLiteral("CWA17002002"));
    yearLabel->setBuddy(edtYear);
    form->addRow(yearLabel, edtYear);
    rbMonths = new QRadioButton(this);
    rbMonths->setObjectName(QStringLiteral("rbMonths"));
    rbFromDay = new QRadioButton(this);
    rbFromDay->setObjectName(QStringLiteral("rbFromDay"));
    // Day 1 is what rbMonths stands for, and 28 is the last day that every month has.
    edtStartDay = makeSpin(this, "edtStartDay", 2, 28);
    edtStartDay->setValue(26);
    auto *group = new QButtonGroup(this);
    group->addButton(rbMonths);
    group->addButton(rbFromDay);
    // Checked before the signals are connected, so no preview is built yet; the start day is
    // therefore disabled by hand further down.
    rbMonths->setChecked(true);
    form->addRow(QString(), rbMonths);
    auto *fromRow = new QHBoxLayout;
    fromRow->addWidget(rbFromDay);
    fromRow->addWidget(edtStartDay);
    fromRow->addStretch(1);
    form->addRow(QString(), fromRow);
    auto *note = new QLabel(this);
    note->setProperty("textId", QStringLiteral("CWA17002009"));
    note->setWordWrap(true);
    outer->addWidget(note);
    lvPreview = new QTreeWidget(this);
    lvPreview->setObjectName(QStringLiteral("lvPreview"));
    lvPreview->setRootIsDecorated(false);
    lvPreview->setColumnCount(4);
    lvPreview->setMinimumHeight(260);
    outer->addWidget(lvPreview, 1);
    const DialogButtons buttons = addDialogButtons(this, outer);
    bbtnOk = buttons.ok;
    bbtnExit = buttons.exit;
    connect(bbtnOk, &QPushButton::clicked, this, [this] { bbtnOkClick(); });
    connect(edtYear, &QSpinBox::valueChanged, this, &TCwa170_02Form::updatePreview);
    connect(edtStartDay, &QSpinBox::valueChanged, this, &TCwa170_02Form::updatePreview);
    // The two buttons exclude each other, so the toggling of rbMonths reports a change in either
    // direction.
    connect(rbMonths, &QRadioButton::toggled, this, [this] {
        edtStartDay->setEnabled(rbFromDay->isChecked());
        updatePreview();
    });
    edtStartDay->setEnabled(false);

    // The year after the last one with periods, or this year.
    int year = 0;
    runAction([&] {
        const QList<int> years = periodYears(accountSetConnection());
        // Taking last() as the latest year relies on periodYears returning them in ascending
        // order.
        year = years.isEmpty() ? Commfun::GetServerDate(accountSetConnection()).date().year() : years.last() + 1;
    });
    // A year still at 0 means the action ended before assigning it; the local clock then stands in
    // for the server's.
    edtYear->setValue(year > 0 ? year : QDate::currentDate().year());
    resize(520, 520);
    SetInterface();
}

void TCwa170_02Form::SetInterface()
{
    TBas100_01Form::SetInterface();
    setWindowTitle(textOf(QStringLiteral("CWA17002001")));
    // Labels carry their text id as a property, so a new label needs just that to be filled here;
    // those without one keep their text.
    for (QLabel *label : findChildren<QLabel *>()) {
        const QString id = label->property("textId").toString();
        if (!id.isEmpty())
            label->setText(textOf(id));
    }
    rbMonths->setText(textOf(QStringLiteral("CWA17002003")));
    rbFromDay->setText(textOf(QStringLiteral("CWA17002004")));
    edtStartDay->setAccessibleName(rbFromDay->text());
    lvPreview->setHeaderLabels({textOf(kFieldIds[1]), textOf(kFieldIds[2]), textOf(kFieldIds[3]), textOf(kFieldIds[4])});
    bbtnOk->setText(textOf(QStringLiteral("CWA17002007")));
    bbtnExit->setText(textOf(QStringLiteral("CWA17002008")));
    // The period names in the preview come from a text as well, so they are rebuilt with the
    // captions.
    updatePreview();
}

int TCwa170_02Form::startDay() const
{
    // The spin box keeps its value while disabled, so the radio button decides whether it counts:
    // with 26 entered and rbMonths checked the result is 1.
    return rbFromDay->isChecked() ? edtStartDay->value() : 1;
}

void TCwa170_02Form::updatePreview()
{
    lvPreview->clear();
    // These are the same inputs that bbtnOkClick gives to fillYear; a change to one call belongs
    // in the other too, or the preview shows something else than what is requested.
    for (const Period &p : yearPeriods(edtYear->value(), startDay(), textOf(kNamePattern))) {
        auto *row = new QTreeWidgetItem(lvPreview);
        row->setText(0, QString::number(p.number));
        row->setText(1, p.name);
        row->setText(2, p.first.toString(QStringLiteral("yyyy-MM-dd")));
        row->setText(3, p.last.toString(QStringLiteral("yyyy-MM-dd")));
    }
    lvPreview->header()->resizeSections(QHeaderView::ResizeToContents);
}

bool TCwa170_02Form::bbtnOkClick()
{
    // A return inside the lambda leaves only the lambda. The flag, set as its last step, tells
    // success from a refusal or an action cut short, and keeps the dialog open after either.
    bool written = false;
    runAction([&] {
        const QList<FieldProblem> problems = fillYear(accountSetConnection(), edtYear->value(), startDay(), textOf(kNamePattern));
        if (!problems.isEmpty()) {
            const FieldProblem &p = problems.first();
            // Problems of any field other than the start day are shown at the year.
            showProblem(p, p.field == QLatin1String("StartDay") ? static_cast<QWidget *>(edtStartDay)
                                                                : static_cast<QWidget *>(edtYear));
            return;
        }
        written = true;
    });
    if (!written)
        return false;
    setQueryAgain(true);
    accept();
    return true;
}

} // namespace ck
