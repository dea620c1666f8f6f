/*
 * Approves the payroll results of a period, or withdraws the approval, for a department and an
 * employee code range. The constructor builds the inputs and narrows the employee pickers;
 * SetInterface supplies the texts and the department list. bbtnOkClick turns the inputs into an
 * ApprovalRequest and leaves the checks of range and period to pay::approvePayroll, which answers
 * with the text id of a refusal or an empty string. The dialog closes with OK only after an empty
 * answer.
 */
#include "Pay550_03.h"

#include "PayForms.h"
#include "PayRun.h"

#include "corekit/base/TextStore.h"
#include "corekit/core/Messages.h"
#include "corekit/data/Rights.h"
#include "corekit/data/Sysdata.h"
#include "corekit/masterdata/HrRules.h"
#include "corekit/masterdata/Periods.h"
#include "corekit/ui/ComboIds.h"
#include "corekit/ui/DialogButtons.h"
#include "corekit/ui/HrWidgets.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QVBoxLayout>

namespace {

// Pads the number to three digits: id5503(8) gives PAY55003008.
QString id5503(int n)
{
    return QStringLiteral("PAY55003%1").arg(n, 3, 10, QLatin1Char('0'));
}

} // namespace

TPay550_03Form::TPay550_03Form(QWidget *parent) : TBas100_01Form(QStringLiteral("PAY550"), parent)
{
    setObjectName(QStringLiteral("Pay550_03Form"));
    rbCheck = new QRadioButton(this);
    rbCheck->setObjectName(QStringLiteral("rbCheck"));
    rbCheck->setProperty("textId", id5503(2));
    // Both radio buttons have the dialog as parent, so Qt keeps them exclusive, and reading
    // rbCheck alone is enough to know the direction.
    rbCheck->setChecked(true);
    rbUnCheck = new QRadioButton(this);
    rbUnCheck->setObjectName(QStringLiteral("rbUnCheck"));
    rbUnCheck->setProperty("textId", id5503(3));
    cbDepart = new QComboBox(this);
    cbDepart->setObjectName(QStringLiteral("cbDepart"));
    cbDepart->setMinimumWidth(200);
    edtFromEmpID = pay::scopedEmployeeBox(this, QStringLiteral("edtFromEmpID"));
    edtToEmpID = pay::scopedEmployeeBox(this, QStringLiteral("edtToEmpID"));
    // The pickers offer the employees who take part in payroll.
    for (ck::CodeLookupBox *box : {edtFromEmpID, edtToEmpID}) {
        ck::CodeSource source = box->source();
        // The new condition is put in front of the one scopedEmployeeBox has set, so the scope
        // stays in force. This needs that condition to be non-empty, or the text would end in a
        // bare "and", and free of a top-level "or", which would bypass the first test.
        source.condition.sql = QStringLiteral("H150_020=1 and ") + source.condition.sql;
        box->setSource(source, QStringLiteral("PAY51001005"), QStringLiteral("PAY51001016"));
    }
    auto *outer = new QVBoxLayout(this);
    auto *choice = new QHBoxLayout;
    choice->addWidget(rbCheck);
    choice->addWidget(rbUnCheck);
    choice->addStretch(1);
    outer->addLayout(choice);
    auto *form = new QFormLayout;
    form->addRow(pay::addCaptionLabel(this, id5503(4), cbDepart), cbDepart);
    form->addRow(pay::addCaptionLabel(this, id5503(5), edtFromEmpID),
                 pay::codeRangeRow(this, edtFromEmpID, edtToEmpID, id5503(6)));
    // periodRow assigns cbYear and cbMonth, so it has to precede the caption label that takes
    // cbYear.
    QHBoxLayout *period = pay::periodRow(this, cbYear, cbMonth);
    form->addRow(pay::addCaptionLabel(this, id5503(7), cbYear), period);
    outer->addLayout(form);
    const ck::DialogButtons buttons = ck::addDialogButtons(this, outer);
    bbtnOk = buttons.ok;
    bbtnExit = buttons.exit;
    bbtnOk->setProperty("textId", id5503(8));
    bbtnExit->setProperty("textId", id5503(9));
    connect(bbtnOk, &QPushButton::clicked, this, [this] { bbtnOkClick(); });
    resize(480, 220);
    SetInterface();
    runAction([this] { pay::setUpPeriodCombos(cbYear, cbMonth); });
}

void TPay550_03Form::SetInterface()
{
    TBas100_01Form::SetInterface();
    setWindowTitle(Commfun::GetDBString(id5503(1), 1));
    pay::applyTexts(this);
    runAction([this] {
        // Only departments with H100_004=1 are offered here.
        ck::fillIdCombo(ck::accountSetConnection(), cbDepart,
                        QStringLiteral("select H100_001,H100_002 from HRM100 where H100_004=1 order by H100_001"),
                        Commfun::GetDBString(QStringLiteral("COM00004007"), 1));
    });
}

bool TPay550_03Form::bbtnOkClick()
{
    pay::ApprovalRequest request;
    request.approve = rbCheck->isChecked();
    const QVariant department = ck::comboId(cbDepart);
    request.range.department = department.isValid() ? department.toLongLong() : 0;
    request.range.fromCode = edtFromEmpID->code().trimmed();
    request.range.toCode = edtToEmpID->code().trimmed();
    request.range.scope = ck::departmentScope(QStringLiteral("H150_005"));
    std::optional<ck::Period> period;
    if (!runAction([&] { period = pay::comboPeriod(cbYear, cbMonth); }))
        return false;
    // Without a period the request keeps its default year and number and still goes to
    // approvePayroll; no message is given at this point.
    if (period) {
        request.year = period->year;
        request.number = period->number;
    }
    QString refusal;
    if (!runAction([&] { refusal = pay::approvePayroll(ck::accountSetConnection(), request); }))
        return false;
    // The id UMS10000076 sends the focus to the from-code, any other refusal to the year. The cast
    // gives both branches of the conditional a common pointer type.
    if (!refusal.isEmpty()) {
        Commfun::ShowMsg(refusal, 0);
        (refusal == QLatin1String("UMS10000076") ? static_cast<QWidget *>(edtFromEmpID) : cbYear)->setFocus();
        return false;
    }
    Commfun::ShowMsg(QStringLiteral("UMS10000083"), 0);
    // Set only once the approval has gone through, before the dialog closes.
    setQueryAgain(true);
    accept();
    return true;
}
