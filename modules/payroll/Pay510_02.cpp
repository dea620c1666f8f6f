/*
 * Collects the conditions for a bulk structure assignment and hands them to pay::assignStructures
 * in one call. The constructor builds the boxes, then SetInterface sets the texts and fills the
 * three combos from the database, so the widgets must exist before it runs. bbtnOkClick turns the
 * entries into a pay::BulkAssignment, where 0 or a null date stands for no choice. The dialog
 * closes only when the result carries no message id; a refusal or a database error leaves it open
 * with the entries kept.
 */
#include "Pay510_02.h"

#include "PayForms.h"
#include "PayStructures.h"

#include "corekit/base/TextStore.h"
#include "corekit/core/Messages.h"
#include "corekit/data/Sysdata.h"
#include "corekit/masterdata/HrRules.h"
#include "corekit/ui/ComboIds.h"
#include "corekit/ui/DateEdit.h"
#include "corekit/ui/DialogButtons.h"
#include "corekit/ui/HrWidgets.h"
#include "corekit/ui/WaitForm.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace {

// Pads the number to three digits, so 2 gives PAY51002002 and 11 gives PAY51002011.
QString id5102(int n)
{
    return QStringLiteral("PAY51002%1").arg(n, 3, 10, QLatin1Char('0'));
}

} // namespace

TPay510_02Form::TPay510_02Form(QWidget *parent) : TBas100_01Form(QStringLiteral("PAY510"), parent)
{
    setObjectName(QStringLiteral("Pay510_02Form"));
    cbDepart = new QComboBox(this);
    cbDepart->setObjectName(QStringLiteral("cbDepart"));
    cbPost = new QComboBox(this);
    cbPost->setObjectName(QStringLiteral("cbPost"));
    cbType = new QComboBox(this);
    cbType->setObjectName(QStringLiteral("cbType"));
    for (QComboBox *c : {cbDepart, cbPost, cbType})
        c->setMinimumWidth(200);
    edtFromEmpID = pay::employeeBox(this, QStringLiteral("edtFromEmpID"));
    edtToEmpID = pay::employeeBox(this, QStringLiteral("edtToEmpID"));
    dtDate = new ck::DateEdit(this);
    dtDate->setObjectName(QStringLiteral("dtDate"));

    auto *outer = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    form->addRow(pay::addCaptionLabel(this, id5102(2), cbDepart), cbDepart);
    form->addRow(pay::addCaptionLabel(this, id5102(3), cbPost), cbPost);
    form->addRow(pay::addCaptionLabel(this, id5102(4), cbType), cbType);
    form->addRow(pay::addCaptionLabel(this, id5102(5), edtFromEmpID),
                 pay::codeRangeRow(this, edtFromEmpID, edtToEmpID, id5102(6)));
    form->addRow(pay::addCaptionLabel(this, id5102(7), dtDate), dtDate);
    outer->addLayout(form);
    const ck::DialogButtons buttons = ck::addDialogButtons(this, outer);
    bbtnOk = buttons.ok;
    bbtnExit = buttons.exit;
    bbtnOk->setProperty("textId", id5102(8));
    bbtnExit->setProperty("textId", id5102(9));
    connect(bbtnOk, &QPushButton::clicked, this, [this] { bbtnOkClick(); });
    resize(460, 240);
    SetInterface();
    // Cleared last, so the dialog opens without a date, which bbtnOkClick passes on as a null
    // QDate.
    dtDate->clear();
}

void TPay510_02Form::SetInterface()
{
    TBas100_01Form::SetInterface();
    setWindowTitle(Commfun::GetDBString(id5102(1), 1));
    pay::applyTexts(this);
    runAction([this] {
        ck::Connection &db = ck::accountSetConnection();
        // Department and post pass an extra caption to fillIdCombo, while the category list below
        // has none and starts on its first entry.
        ck::fillIdCombo(db, cbDepart, QStringLiteral("select H100_001,H100_002 from HRM100 order by H100_002"),
                        Commfun::GetDBString(id5102(11), 1));
        ck::fillIdCombo(db, cbPost, QStringLiteral("select H120_001,H120_003 from HRM120 order by H120_002"),
                        Commfun::GetDBString(id5102(12), 1));
        ck::fillIdCombo(db, cbType, QStringLiteral("select P160A_001,P160A_003 from PAY160A order by P160A_002"));
        cbType->setCurrentIndex(cbType->count() > 0 ? 0 : -1);
    });
}

bool TPay510_02Form::bbtnOkClick()
{
    pay::BulkAssignment a;
    a.fromCode = edtFromEmpID->code().trimmed();
    a.toCode = edtToEmpID->code().trimmed();
    const QVariant department = ck::comboId(cbDepart);
    const QVariant post = ck::comboId(cbPost);
    const QVariant category = ck::comboId(cbType);
    // An invalid id means that no row is chosen and becomes 0.
    a.department = department.isValid() ? department.toLongLong() : 0;
    a.post = post.isValid() ? post.toLongLong() : 0;
    a.category = category.isValid() ? category.toLongLong() : 0;
    a.date = dtDate->isEmpty() ? QDate() : dtDate->date();
    pay::BulkResult result;
    try {
        // The wait scope ends with the try block, also when DbError is thrown, so it is gone
        // before a message box opens.
        ck::WaitScope wait(QStringLiteral("PAY51002010"));
        result = pay::assignStructures(ck::accountSetConnection(), a);
    } catch (const ck::DbError &e) {
        Commfun::ShowError(e, QStringLiteral("UMS10000238"));
        return false;
    }
    if (!result.textId.isEmpty()) {
        // UMS10000076 puts the focus on the first employee code, any other refusal on the
        // category. The cast gives both branches of the conditional a common pointer type.
        Commfun::ShowMsg(result.textId, 0);
        (result.textId == QLatin1String("UMS10000076") ? static_cast<QWidget *>(edtFromEmpID) : cbType)->setFocus();
        return false;
    }
    Commfun::ShowMsg(QStringLiteral("UMS10000237"), 0);
    accept();
    return true;
}
