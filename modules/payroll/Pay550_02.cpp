/*
 * Lets the user choose a department, an employee code range and a period, runs the payroll for
 * them and reports the outcome. The constructor builds an input page and a progress page in one
 * stack, and SetInterface supplies the texts and the department list. bbtnOkClick gathers a
 * RunRequest, refuses a reversed range or a missing period, turns to the progress page and calls
 * pay::runPayroll, whose callback moves the bars. That call is synchronous and lets events through
 * in between, so m_running has to block a second start and closing until it returns.
 */
#include "Pay550_02.h"

#include "PayForms.h"
#include "PayRun.h"

#include "corekit/base/TextStore.h"
#include "corekit/core/AppStatus.h"
#include "corekit/core/FormRegistry.h"
#include "corekit/core/Messages.h"
#include "corekit/data/Rights.h"
#include "corekit/data/Sysdata.h"
#include "corekit/masterdata/Periods.h"
#include "corekit/ui/ComboIds.h"
#include "corekit/ui/DialogButtons.h"
#include "corekit/ui/HrWidgets.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QVBoxLayout>

VE_REGISTER_FORM(TPay550_02Form);

namespace {

// Pads the number to three digits: id5502(7) gives PAY55002007.
QString id5502(int n)
{
    return QStringLiteral("PAY55002%1").arg(n, 3, 10, QLatin1Char('0'));
}

QString text5502(int n)
{
    return Commfun::GetDBString(id5502(n), 1);
}

} // namespace

TPay550_02Form::TPay550_02Form(QWidget *parent) : TBas100_01Form(QStringLiteral("PAY550"), parent)
{
    setObjectName(QStringLiteral("Pay550_02Form"));
    cbDepart = new QComboBox(this);
    cbDepart->setObjectName(QStringLiteral("cbDepart"));
    cbDepart->setMinimumWidth(200);
    edtFromEmpID = pay::scopedEmployeeBox(this, QStringLiteral("edtFromEmpID"));
    edtToEmpID = pay::scopedEmployeeBox(this, QStringLiteral("edtToEmpID"));
    auto *input = new QWidget(this);
    auto *form = new QFormLayout(input);
    form->addRow(pay::addCaptionLabel(input, id5502(2), cbDepart), cbDepart);
    form->addRow(pay::addCaptionLabel(input, id5502(3), edtFromEmpID),
                 pay::codeRangeRow(input, edtFromEmpID, edtToEmpID, id5502(4)));
    // periodRow sets cbYear and cbMonth, which nothing has assigned before, so it must run before
    // the caption label below takes cbYear.
    QHBoxLayout *period = pay::periodRow(input, cbYear, cbMonth, id5502(6));
    form->addRow(pay::addCaptionLabel(input, id5502(5), cbYear), period);

    auto *progress = new QWidget(this);
    auto *bars = new QVBoxLayout(progress);
    Label2 = new QLabel(progress);
    ProgressBar2 = new QProgressBar(progress);
    Label1 = new QLabel(progress);
    ProgressBar1 = new QProgressBar(progress);
    for (QWidget *w : std::initializer_list<QWidget *>{Label2, ProgressBar2, Label1, ProgressBar1})
        bars->addWidget(w);
    bars->addStretch(1);
    PageControl1 = new QStackedWidget(this);
    PageControl1->addWidget(input);
    PageControl1->addWidget(progress);

    auto *outer = new QVBoxLayout(this);
    outer->addWidget(PageControl1);
    const ck::DialogButtons buttons = ck::addDialogButtons(this, outer);
    bbtnOk = buttons.ok;
    bbtnExit = buttons.exit;
    bbtnOk->setProperty("textId", id5502(7));
    bbtnExit->setProperty("textId", id5502(8));
    connect(bbtnOk, &QPushButton::clicked, this, [this] { bbtnOkClick(); });
    resize(480, 220);
    // Needs cbDepart and the textId properties set above, so it comes after the widgets are built.
    // Called from a constructor, it runs this class's version even if a subclass overrides it.
    SetInterface();
    runAction([this] { pay::setUpPeriodCombos(cbYear, cbMonth); });
}

void TPay550_02Form::SetInterface()
{
    TBas100_01Form::SetInterface();
    setWindowTitle(text5502(1));
    pay::applyTexts(this);
    runAction([this] {
        ck::fillIdCombo(ck::accountSetConnection(), cbDepart, QStringLiteral("select H100_001,H100_002 from HRM100 order by H100_001"),
                        Commfun::GetDBString(QStringLiteral("COM00004007"), 1));
    });
}

// Escape and the window's close button also end here in a QDialog. While a run is under way the
// call is swallowed, because bbtnOkClick is still on the stack and goes on using the widgets.
void TPay550_02Form::reject()
{
    if (!m_running)
        TBas100_01Form::reject();
}

bool TPay550_02Form::bbtnOkClick()
{
    if (m_running)
        return false;
    pay::RunRequest request;
    const QVariant department = ck::comboId(cbDepart);
    // An entry without an id leaves the department at 0, so the request itself names no
    // department.
    request.range.department = department.isValid() ? department.toLongLong() : 0;
    request.range.fromCode = edtFromEmpID->code().trimmed();
    request.range.toCode = edtToEmpID->code().trimmed();
    // A user runs the payroll of the departments of his scope only.
    request.range.scope = ck::departmentScope(QStringLiteral("H150_005"));
    // The codes are compared as text, character by character: 0100 to 0200 passes, while 9 to 10
    // is refused because 9 sorts after 1. Two empty boxes are equal and pass; a from-code with an
    // empty to-code is refused.
    if (request.range.fromCode > request.range.toCode) {
        Commfun::ShowMsg(QStringLiteral("UMS10000076"), 0);
        edtFromEmpID->setFocus();
        return false;
    }
    std::optional<ck::Period> period;
    if (!runAction([&] { period = pay::comboPeriod(cbYear, cbMonth); }))
        return false;
    // An empty period means the combos give no usable choice. The focus goes to the year if it is
    // blank, otherwise to the month.
    if (!period) {
        Commfun::ShowMsg(QStringLiteral("UMS10000218"), 0);
        (cbYear->currentText().isEmpty() ? cbYear : cbMonth)->setFocus();
        return false;
    }
    request.year = period->year;
    request.number = period->number;

    QElapsedTimer clock;
    clock.start();
    // The flag and the disabled buttons must be in place before processEvents below, which also
    // delivers waiting clicks and keys; a second click on OK would otherwise start a nested run.
    m_running = true;
    bbtnOk->setEnabled(false);
    bbtnExit->setEnabled(false);
    PageControl1->setCurrentIndex(1);
    Label2->setText(text5502(9) + QStringLiteral("..."));
    Label1->clear();
    QCoreApplication::processEvents();
    pay::RunResult result;
    const bool ran = runAction([&] {
        ck::WaitCursor wait;
        result = pay::runPayroll(ck::accountSetConnection(), request, [&](int done, int total, const QString &who) {
            // Repaint now and then; per employee would cost more than the run.
            if (done == 1 || done == total || done % 200 == 0) {
                // The maximum goes first: QProgressBar ignores a value outside its range, so 200
                // would be lost against the default maximum of 100. With 450 employees the bar
                // moves at 1, 200, 400 and 450.
                ProgressBar2->setMaximum(total);
                ProgressBar2->setValue(done);
                Label2->setText(QStringLiteral("%1[%2]... %3/%4").arg(text5502(10), who).arg(done).arg(total));
                // The last employee is done but runPayroll has not returned yet. A maximum of 0,
                // equal to the minimum, turns ProgressBar1 into a busy indicator, since the
                // remaining work has no count.
                if (done == total) {
                    Label1->setText(text5502(13) + QStringLiteral("..."));
                    ProgressBar1->setMaximum(0);
                }
                QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            }
        });
    });
    // The run's own time, not the time the user spends on the messages below.
    const double runSeconds = double(clock.elapsed()) / 1000.0;
    // The dialog is put back before the outcome is looked at, so that after a failed or refused
    // run the user is on the input page with working buttons. The maximum of 1 ends the busy
    // indicator.
    m_running = false;
    bbtnOk->setEnabled(true);
    bbtnExit->setEnabled(true);
    ProgressBar1->setMaximum(1);
    PageControl1->setCurrentIndex(0);
    if (!ran)
        return false;
    // A text id in the result is a refusal: it is shown and the dialog stays open. A reversed
    // range has the same id as the check above and gets the same focus.
    if (!result.textId.isEmpty()) {
        Commfun::ShowMsg(result.textId, 0);
        if (result.textId == QLatin1String("UMS10000076"))
            edtFromEmpID->setFocus();
        return false;
    }
    if (result.formulaError) {
        Commfun::ShowMsg(text5502(16) + QLatin1Char('\n')
                             + ck::formula::message(*result.formulaError,
                                                    [](const QString &id) { return Commfun::GetDBString(id, 1); }),
                         1);
        return false;
    }
    // Left-out employees do not make the run fail; the method goes on to the time message and OK.
    // Eight names are shown in full without a detail. With nine, the box lists eight and "...
    // (9)", the total and not the remainder, and the detail holds all nine.
    if (!result.withoutStructure.isEmpty()) {
        // A long list would outgrow the screen: the box names the first few,
        // the folded detail lists them all.
        constexpr qsizetype kShown = 8;
        QStringList shown = result.withoutStructure.mid(0, kShown);
        if (result.withoutStructure.size() > kShown)
            shown.append(QStringLiteral("... (%1)").arg(result.withoutStructure.size()));
        ck::showAbout(ck::Message::Kind::Info, id5502(15), shown.join(QLatin1Char('\n')),
                      result.withoutStructure.size() > kShown ? result.withoutStructure.join(QLatin1Char('\n'))
                                                              : QString());
    }
    const auto [minutes, seconds] = pay::splitRunTime(runSeconds);
    Commfun::ShowMsg(Commfun::GetDBString(QStringLiteral("UMS10000246"), 1) + QLatin1Char(' ') + QString::number(minutes)
                         + text5502(11) + QLatin1Char(' ') + QString::number(seconds, 'f', 2) + text5502(12),
                     1);
    // Reached by a completed run only; each earlier return leaves the flag and the dialog as they
    // are.
    setQueryAgain(true);
    accept();
    return true;
}
