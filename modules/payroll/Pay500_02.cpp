/*
 * Provides the inputs shared by the two range dialogs and the dialog that enters an amount for a
 * range. TransRange creates the controls and buttons, but a derived constructor decides where the
 * range rows go and must call SetInterface itself, since that fills the combos. On OK the batch
 * dialog gathers its inputs into one TransactionBatch and passes it to pay::addTransactionBatch.
 * It closes only after success; a refusal comes back as a message id, which showRefusal turns into
 * a message and a focus.
 */
#include "Pay500_02.h"

#include "PayForms.h"
#include "PayTransactions.h"

#include "corekit/base/Connection.h"
#include "corekit/base/TextStore.h"
#include "corekit/core/FormRegistry.h"
#include "corekit/core/Messages.h"
#include "corekit/data/Commfun.h"
#include "corekit/data/Sysdata.h"
#include "corekit/ui/BaseFormsInput.h"
#include "corekit/ui/ComboIds.h"
#include "corekit/ui/DateEdit.h"
#include "corekit/ui/DialogButtons.h"
#include "corekit/ui/HrWidgets.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

VE_REGISTER_FORM(TPay500_02Form);

namespace pay {

TransRange::TransRange(const QString &textPrefix, const QString &allItemsId, QWidget *parent)
    : TBas100_01Form(QStringLiteral("PAY500"), parent), m_prefix(textPrefix), m_allItemsId(allItemsId)
{
    cbType = new QComboBox(this);
    cbType->setObjectName(QStringLiteral("cbType"));
    cbDepart = new QComboBox(this);
    cbDepart->setObjectName(QStringLiteral("cbDepart"));
    for (QComboBox *c : {cbType, cbDepart})
        c->setMinimumWidth(200);
    edtFromEmpID = pay::employeeBox(this, QStringLiteral("edtFromEmpID"));
    edtToEmpID = pay::employeeBox(this, QStringLiteral("edtToEmpID"));
    dtStartDate = new ck::DateEdit(this);
    dtStartDate->setObjectName(QStringLiteral("dtStartDate"));
    dtEndDate = new ck::DateEdit(this);
    dtEndDate->setObjectName(QStringLiteral("dtEndDate"));
    auto *outer = new QVBoxLayout(this);
    rangeLayout = new QFormLayout;
    outer->addLayout(rangeLayout);
    const ck::DialogButtons buttons = ck::addDialogButtons(this, outer);
    bbtnOk = buttons.ok;
    bbtnExit = buttons.exit;
    // Texts 10 and 11 are fixed for the buttons in each derived dialog, so the labels of its own
    // rows have to use other numbers.
    bbtnOk->setProperty("textId", textId(10));
    bbtnExit->setProperty("textId", textId(11));
    // Both ends start at the server's date, which makes the default range a single day.
    runAction([this] {
        const QDate today = Commfun::GetServerDate(ck::accountSetConnection()).date();
        dtStartDate->setDate(today);
        dtEndDate->setDate(today);
    });
}

// The numbers run on from firstLabel: with 2, item is 2, department 3, the employee range 4 and 5,
// the dates 6 and 7. Rows are appended, so the place of this call among a dialog's other rows sets
// their order on screen.
void TransRange::addRangeRows(int firstLabel)
{
    rangeLayout->addRow(pay::addCaptionLabel(this, textId(firstLabel), cbType), cbType);
    rangeLayout->addRow(pay::addCaptionLabel(this, textId(firstLabel + 1), cbDepart), cbDepart);
    rangeLayout->addRow(pay::addCaptionLabel(this, textId(firstLabel + 2), edtFromEmpID),
                        pay::codeRangeRow(this, edtFromEmpID, edtToEmpID, textId(firstLabel + 3)));
    auto *dates = new QHBoxLayout;
    dates->addWidget(dtStartDate);
    dates->addWidget(pay::addCaptionLabel(this, textId(firstLabel + 5), dtEndDate));
    dates->addWidget(dtEndDate);
    rangeLayout->addRow(pay::addCaptionLabel(this, textId(firstLabel + 4), dtStartDate), dates);
}

// Prefix "PAY50002" and number 8 give "PAY50002008".
QString TransRange::textId(int n) const
{
    return m_prefix + QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0'));
}

void TransRange::SetInterface()
{
    TBas100_01Form::SetInterface();
    setWindowTitle(ck::textOf(textId(1)));
    pay::applyTexts(this);
    // The chosen ids are saved before the combos are refilled below, because refilling replaces
    // the entries they belong to.
    const QVariant item = ck::comboId(cbType);
    const QVariant department = ck::comboId(cbDepart);
    runAction([this] {
        ck::Connection &db = ck::accountSetConnection();
        // Without m_allItemsId an empty text is passed, so the combo offers single items only.
        pay::fillTransactionItems(db, cbType, m_allItemsId.isEmpty() ? QString() : ck::textOf(m_allItemsId));
        ck::fillIdCombo(db, cbDepart, QStringLiteral("select H100_001,H100_002 from HRM100 order by H100_002"),
                        ck::textOf(QStringLiteral("COM00004007")));
    });
    // The saved choice is restored by id, as its position may have changed. Without one the first
    // entry is chosen, or -1 when the combo is empty.
    if (item.isValid())
        ck::selectComboId(cbType, item);
    else
        cbType->setCurrentIndex(cbType->count() > 0 ? 0 : -1);
    if (department.isValid())
        ck::selectComboId(cbDepart, department);
    else
        cbDepart->setCurrentIndex(0);
}

// Returns 0 both for an entry without an id and for no entry at all; a caller that must tell these
// apart has to look at the combo's text.
qint64 TransRange::itemId() const
{
    const QVariant id = ck::comboId(cbType);
    return id.isValid() ? id.toLongLong() : 0;
}

qint64 TransRange::departmentId() const
{
    const QVariant id = ck::comboId(cbDepart);
    return id.isValid() ? id.toLongLong() : 0;
}

void TransRange::showRefusal(const QString &id)
{
    Commfun::ShowMsg(id, 0);
    // The item combo takes the focus unless one of the ids below names another control.
    QWidget *focus = cbType;
    // UMS10000076 leads to the employee range and UMS10000044 to the dates. The amount box belongs
    // to a derived dialog and is therefore looked up by its object name; where there is none the
    // result is null and the focus stays.
    if (id == QLatin1String("UMS10000076"))
        focus = edtFromEmpID;
    else if (id == QLatin1String("UMS10000044"))
        focus = dtStartDate;
    else if (id == QLatin1String("UMS10000251") || id == QLatin1String("UMS10000252"))
        focus = findChild<QLineEdit *>(QStringLiteral("edtAmount"));
    if (focus)
        focus->setFocus(Qt::OtherFocusReason);
}

} // namespace pay

// The empty second text leaves out an entry for all items, so an amount is entered for a chosen
// item.
TPay500_02Form::TPay500_02Form(QWidget *parent) : pay::TransRange(QStringLiteral("PAY50002"), QString(), parent)
{
    setObjectName(QStringLiteral("Pay500_02Form"));
    edtAmount = new QLineEdit(this);
    edtAmount->setObjectName(QStringLiteral("edtAmount"));
    edtAmount->setAlignment(Qt::AlignRight);
    // A deduction is typed with a minus; two decimals at the most.
    ck::makeNumberBox(edtAmount, ck::NumberRule::decimal(2, true));
    auto *unit = new QLabel(this);
    unit->setProperty("textId", textId(9));
    auto *amountRow = new QHBoxLayout;
    amountRow->addWidget(edtAmount);
    amountRow->addWidget(unit, 1);
    // Takes texts 2 to 7, after which the amount uses 8 and its unit 9, just below the button
    // texts 10 and 11.
    addRangeRows(2);
    rangeLayout->addRow(pay::addCaptionLabel(this, textId(8), edtAmount), amountRow);
    connect(bbtnOk, &QPushButton::clicked, this, [this] { bbtnOkClick(); });
    setEnterMovesFocus(true);
    SetInterface();
    resize(460, 260);
}

bool TPay500_02Form::bbtnOkClick()
{
    // The number box is checked before the batch is filled, so text that fails its rule does not
    // reach the database step.
    if (!ck::checkNumberBoxes(this))
        return false;
    if (!hasRight(1))
        return false;
    pay::TransactionBatch batch;
    batch.item = itemId();
    batch.department = departmentId();
    batch.fromCode = edtFromEmpID->code().trimmed();
    batch.toCode = edtToEmpID->code().trimmed();
    batch.start = dtStartDate->date();
    batch.end = dtEndDate->date();
    // The amount travels as trimmed text and is not converted here; the batch rules receive what
    // was typed.
    batch.amountText = edtAmount->text().trimmed();
    pay::BatchResult r;
    // A false result means that the action did not complete, so r is not looked at and the dialog
    // stays open with its inputs.
    if (!runAction([&] { r = pay::addTransactionBatch(ck::accountSetConnection(), batch); }))
        return false;
    // A non-empty text id is a refusal by the rules, which is a different outcome from the failed
    // action above. The dialog stays open so that the input can be corrected.
    if (!r.textId.isEmpty()) {
        showRefusal(r.textId);
        return false;
    }
    Commfun::ShowMsg(QStringLiteral("UMS10000077"), 0);
    setQueryAgain(true);
    accept();
    return true;
}
