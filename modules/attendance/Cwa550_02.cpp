/*
 * Drives one attendance run from a two-page dialog: page 0 takes the selection, page 1 shows the
 * progress. The constructor builds both pages and fills the combos; each change of year or month
 * then goes through cbMonthChange, which stores the chosen period in FStartDate, FEndDate and
 * FPeriod. bbtnOkClick checks the fields, reads the period once more, switches to page 1 and calls
 * cwa::runAttendance, whose callback moves the bars. A failed or refused run returns to page 0
 * with the dialog still open; a good one reports its time and accepts. m_result holds the outcome
 * of the latest attempt for result().
 */
#include "Cwa550_02.h"

#include "corekit/base/TextStore.h"
#include "corekit/core/FormRegistry.h"
#include "corekit/core/Session.h"
#include "corekit/data/Commfun.h"
#include "corekit/data/Rights.h"
#include "corekit/data/Sysdata.h"
#include "corekit/masterdata/Cwa120_01.h"
#include "corekit/masterdata/PeriodCombos.h"
#include "corekit/masterdata/Periods.h"
#include "corekit/ui/CodeBox.h"
#include "corekit/ui/DialogButtons.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QVBoxLayout>

#include <cmath>

VE_REGISTER_FORM(TCwa550_02Form);

TCwa550_02Form::TCwa550_02Form(QWidget *parent)
    : TBas100_01Form(QStringLiteral("CWA550"), parent), m_employees(&ck::accountSetConnection())
{
    setObjectName(QStringLiteral("Cwa550_02Form"));
    auto *outer = new QVBoxLayout(this);
    PageControl1 = new QStackedWidget(this);
    outer->addWidget(PageControl1, 1);

    auto *params = new QWidget(PageControl1);
    auto *form = new QFormLayout(params);
    cbDepart = new QComboBox(params);
    cbDepart->setObjectName(QStringLiteral("cbDepart"));
    form->addRow(cwa::runLabel(params, QStringLiteral("CWA55002002"), cbDepart), cbDepart);
    // The picker takes the same departmentScope as in.scope in bbtnOkClick. Change the two
    // together, or the boxes would offer employees by another rule than the run applies. One
    // query, m_employees, serves both boxes.
    const ck::SqlFragment picker = cwa::employeeListQuery(ck::departmentScope(QStringLiteral("H150_005")));
    m_employees.setSQL(picker.sql);
    m_employees.setParams(picker.params);
    edtFromEmpID = cwa::employeeBox(params, &m_employees, "edtFromEmpID");
    edtToEmpID = cwa::employeeBox(params, &m_employees, "edtToEmpID");
    form->addRow(cwa::runLabel(params, QStringLiteral("CWA55002003"), edtFromEmpID), edtFromEmpID);
    form->addRow(cwa::runLabel(params, QStringLiteral("CWA55002004"), edtToEmpID), edtToEmpID);
    cbYear = new QComboBox(params);
    cbYear->setObjectName(QStringLiteral("cbYear"));
    cbMonth = new QComboBox(params);
    cbMonth->setObjectName(QStringLiteral("cbMonth"));
    form->addRow(cwa::runLabel(params, QStringLiteral("CWA55002005"), cbYear), cbYear);
    form->addRow(cwa::runLabel(params, QStringLiteral("CWA55002006"), cbMonth), cbMonth);
    PageControl1->addWidget(params);

    auto *progress = new QWidget(PageControl1);
    auto *pl = new QVBoxLayout(progress);
    auto *title = new QLabel(progress);
    // The title gets its text only from SetInterface, which looks for this property. lblItem and
    // lblEmployee have none, so reloading the texts leaves their progress messages alone.
    title->setProperty("textId", QStringLiteral("CWA55002009"));
    pl->addWidget(title);
    lblItem = new QLabel(progress);
    lblItem->setObjectName(QStringLiteral("lblItem"));
    ProgressBar1 = new QProgressBar(progress);
    lblEmployee = new QLabel(progress);
    lblEmployee->setObjectName(QStringLiteral("lblEmployee"));
    ProgressBar2 = new QProgressBar(progress);
    for (QWidget *w : std::initializer_list<QWidget *>{lblItem, ProgressBar1, lblEmployee, ProgressBar2})
        pl->addWidget(w);
    pl->addStretch(1);
    PageControl1->addWidget(progress);

    const ck::DialogButtons buttons = ck::addDialogButtons(this, outer);
    bbtnOk = buttons.ok;
    bbtnExit = buttons.exit;
    connect(bbtnOk, &QPushButton::clicked, this, [this] { bbtnOkClick(); });
    // The slots ignore the new index and read the combos themselves, so they can also be called
    // directly, as the constructor and bbtnOkClick do.
    connect(cbYear, &QComboBox::currentIndexChanged, this, [this] { runAction([this] { cbYearChange(); }); });
    connect(cbMonth, &QComboBox::currentIndexChanged, this, [this] { runAction([this] { cbMonthChange(); }); });
    setEnterMovesFocus(true);
    // Must follow the creation of the labels and buttons: it finds labels by searching the
    // children and uses bbtnOk and bbtnExit without a null check.
    SetInterface();
    runAction([this] {
        ck::fillDepartments(cbDepart);
        // Filling the years would fire currentIndexChanged and refill the periods too early. With
        // the signal blocked, the one cbYearChange call below does it once, after the list is
        // complete.
        const QSignalBlocker blocker(cbYear);
        Commfun::GetYears(cbYear);
        cbYearChange();
    });
    resize(460, 320);
}

void TCwa550_02Form::SetInterface()
{
    TBas100_01Form::SetInterface();
    setWindowTitle(ck::textOf(QStringLiteral("CWA55002001")));
    for (QLabel *label : findChildren<QLabel *>()) {
        const QString id = label->property("textId").toString();
        if (!id.isEmpty())
            label->setText(ck::textOf(id));
    }
    bbtnOk->setText(ck::textOf(QStringLiteral("CWA55002007")));
    bbtnExit->setText(ck::textOf(QStringLiteral("CWA55002008")));
}

void TCwa550_02Form::cbYearChange()
{
    // The periods depend on the year, so the month combo is refilled before it is read. The
    // explicit call to cbMonthChange is needed because Qt emits currentIndexChanged only when the
    // index really changes, and the same index can stand for another period after a refill.
    cwa::refillPeriods(cbYear, cbMonth);
    cbMonthChange();
}

void TCwa550_02Form::cbMonthChange()
{
    const cwa::ChosenPeriod p = cwa::chosenPeriod(cbYear, cbMonth);
    FStartDate = p.first;
    FEndDate = p.last;
    FPeriod = p.number;
}

bool TCwa550_02Form::bbtnOkClick()
{
    // Cleared first, so that after an early refusal result() does not still return the outcome of
    // an earlier attempt.
    m_result = {};
    cwa::RunInput in;
    in.department = cbDepart->currentData().toLongLong();
    in.range = {edtFromEmpID->code().trimmed(), edtToEmpID->code().trimmed()};
    in.scope = ck::departmentScope(QStringLiteral("H150_005"));
    // Refusals of the form's own fields come first, in the dialog's order.
    if (const std::optional<ck::FieldProblem> p = ck::checkEmployeeRange(in.range)) {
        Commfun::ShowMsg(p->textId, 0);
        edtFromEmpID->edit()->setFocus();
        return false;
    }
    // An empty text also covers a combo without entries. When both are empty, the focus goes to
    // the year, since the periods follow from it.
    if (cbYear->currentText().isEmpty() || cbMonth->currentText().isEmpty()) {
        Commfun::ShowMsg(QStringLiteral("UMS10000218"), 0);
        (cbYear->currentText().isEmpty() ? cbYear : cbMonth)->setFocus();
        return false;
    }
    // Takes the period from the combos as they stand now, so that FPeriod does not depend on an
    // earlier change signal having arrived.
    cbMonthChange();
    in.year = cbYear->currentText().toInt();
    // A period number above 0 is passed on as it is, anything else as -1: 3 stays 3, 0 becomes -1.
    in.period = FPeriod > 0 ? FPeriod : -1;

    QElapsedTimer clock;
    clock.start();
    ck::session().AStartTime = QDateTime::currentMSecsSinceEpoch();
    // Disabled until the run returns, because the progress callback processes events while the run
    // is still under way.
    bbtnOk->setEnabled(false);
    PageControl1->setCurrentIndex(1);
    // Only the items with C150_008=1 set the length of the item bar. If there are none, the range
    // is 0 to 0, which Qt draws as a busy bar.
    const int items = ck::accountSetConnection()
                          .value(QStringLiteral("select count(*) from CWA150 where C150_008=1"))
                          .toInt();
    ProgressBar1->setRange(0, items);
    lblEmployee->setText(ck::textOf(QStringLiteral("CWA55002012")) + QStringLiteral("..."));
    // Qt keeps override cursors on a stack, so this call needs exactly one restoreOverrideCursor,
    // which is made before the outcome is looked at.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool ran = runAction([&] {
        m_result = cwa::runAttendance(
            ck::accountSetConnection(), in, [](const QString &id) { return ck::textOf(id); },
            [this, items](int position, int count, const QString &number, const QString &name) {
                // The callback reports employees only. The item bar therefore jumps to full at the
                // first call, while the employee bar advances from call to call.
                ProgressBar2->setRange(0, count);
                ProgressBar2->setValue(position);
                ProgressBar1->setValue(items);
                lblItem->setText(ck::textOf(QStringLiteral("CWA55002011")) + QStringLiteral("..."));
                // The arg calls bind to the literal alone, so a percent sign in the translated
                // text is not touched. Number 0012 at position 3 of 40 gives "[0012][name]...
                // 3/40" after the text.
                lblEmployee->setText(ck::textOf(QStringLiteral("CWA55002010")) + QStringLiteral("[%1][%2]... %3/%4")
                                                                               .arg(number, name)
                                                                               .arg(position)
                                                                               .arg(count));
                // Lets the labels and bars repaint during the run, while mouse and keyboard input
                // is held back.
                QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            });
    });
    QApplication::restoreOverrideCursor();
    bbtnOk->setEnabled(true);
    // Two failures meet here. If runAction returned false, m_result says nothing about the cause
    // and no message is shown from it; if the run finished but was refused, m_result carries the
    // text and perhaps the field to focus.
    if (!ran || !m_result.ok()) {
        PageControl1->setCurrentIndex(0);
        if (ran) {
            cwa::showRunMessage(m_result.textId, m_result.args);
            if (m_result.field == QLatin1String("From"))
                edtFromEmpID->edit()->setFocus();
        }
        return false;
    }
    // For 125500 ms, seconds is 125.5: ARunTime is rounded to 126, minutes is cut to 2 and rest is
    // 5.5, shown as "5.50".
    const double seconds = double(clock.elapsed()) / 1000.0;
    ck::session().ARunTime = int(std::lround(seconds));
    const int minutes = int(seconds / 60);
    const double rest = seconds - minutes * 60;
    // Blanks between the parts: the texts cannot carry them.
    Commfun::ShowMsg(QStringList{ck::textOf(QStringLiteral("UMS10000217")), QString::number(minutes),
                                 ck::textOf(QStringLiteral("CWA55002014")), QString::number(rest, 'f', 2),
                                 ck::textOf(QStringLiteral("CWA55002015"))}
                         .join(QLatin1Char(' ')),
                     1);
    // Set before accept(), so that it already holds when the dialog closes.
    setQueryAgain(true);
    accept();
    return true;
}
