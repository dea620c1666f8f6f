/*
 * Collects an item, a department, an employee range, dates, times and a value, and hands them as
 * one BatchEntry to cwa::previewBatch or cwa::saveBatch, which do the calculating and writing.
 * input() reads the boxes afresh for either call, so each works on what is on screen at that
 * moment. Choosing an item drives the value box and the unit label, leaving the end time previews
 * scheduled work, and OK saves and closes. Refusals from both calls are shown through
 * showBatchProblem.
 */
#include "Cwa500_02.h"

#include "CwaEntry.h"
#include "CwaTrans.h"

#include "corekit/base/Connection.h"
#include "corekit/base/TextStore.h"
#include "corekit/core/FormRegistry.h"
#include "corekit/core/Messages.h"
#include "corekit/data/Commfun.h"
#include "corekit/data/Sysdata.h"
#include "corekit/masterdata/Cwa120_01.h"
#include "corekit/ui/BaseFormsInput.h"
#include "corekit/ui/CodeBox.h"
#include "corekit/ui/DateEdit.h"
#include "corekit/ui/DialogButtons.h"

#include <QtCore/QEvent>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTimeEdit>
#include <QtWidgets/QVBoxLayout>

VE_REGISTER_FORM(TCwa500_02Form);

TCwa500_02Form::TCwa500_02Form(QWidget *parent) : cwa::TransSelectionForm(QStringLiteral("CWA50002"), false, parent)
{
    setObjectName(QStringLiteral("Cwa500_02Form"));
    QFormLayout *form = selectionLayout;
    teStart = cwa::timeBox(this, QStringLiteral("teStart"));
    teEnd = cwa::timeBox(this, QStringLiteral("teEnd"));
    form->addRow(cwa::entryLabel(this, QStringLiteral("CWA50002008"), teStart), teStart);
    form->addRow(cwa::entryLabel(this, QStringLiteral("CWA50002009"), teEnd), teEnd);
    auto *valueRow = new QWidget(this);
    auto *valueLayout = new QHBoxLayout(valueRow);
    valueLayout->setContentsMargins(0, 0, 0, 0);
    edtValue = new QLineEdit(valueRow);
    edtValue->setObjectName(QStringLiteral("edtValue"));
    ck::installDigitFilter(edtValue, ck::DigitFilter::Float);
    lblUnit = new QLabel(valueRow);
    lblUnit->setObjectName(QStringLiteral("lblUnit"));
    valueLayout->addWidget(edtValue);
    valueLayout->addWidget(lblUnit, 1);
    form->addRow(cwa::entryLabel(this, QStringLiteral("CWA50002010"), edtValue), valueRow);
    addButtons();
    connect(bbtnOk, &QPushButton::clicked, this, [this] { bbtnOkClick(); });
    connect(cbItem, &QComboBox::currentIndexChanged, this, &TCwa500_02Form::cbItemChange);
    teEnd->installEventFilter(this);
    // The boxes must exist by now: SetInterface ends in cbItemChange, which reads cbItem and
    // writes edtValue and lblUnit.
    SetInterface();
    cbItemChange();
    resize(440, 400);
}

void TCwa500_02Form::SetInterface()
{
    cwa::TransSelectionForm::SetInterface();
    setWindowTitle(ck::textOf(QStringLiteral("CWA50002001")));
    cwa::loadEntryLabels(this);
    bbtnOk->setText(ck::textOf(QStringLiteral("CWA50002011")));
    bbtnExit->setText(ck::textOf(QStringLiteral("CWA50002014")));
    // The unit label also holds a text from the store, so it has to be loaded again together with
    // the captions.
    cbItemChange();
}

bool TCwa500_02Form::eventFilter(QObject *watched, QEvent *event)
{
    // The event is still passed on afterwards, so the box handles its loss of focus as usual.
    if (watched == teEnd && event->type() == QEvent::FocusOut)
        teEndExit();
    return cwa::TransSelectionForm::eventFilter(watched, event);
}

void TCwa500_02Form::cbItemChange()
{
    // With no item chosen the data is empty and converts to 0: the value box stays enabled and the
    // unit label blank.
    const qint64 item = cbItem->currentData().toLongLong();
    const bool scheduled = item == cwa::kScheduledWorkItem;
    edtValue->setEnabled(!scheduled);
    lblUnit->clear();
    if (item == 0)
        return;
    runAction([&] {
        const QVariant unit =
            ck::accountSetConnection().value(QStringLiteral("select C150_005 from CWA150 where C150_001=?"), {item});
        lblUnit->setText(ck::textOf(cwa::unitTextIds().value(unit.toInt())));
    });
}

cwa::BatchEntry TCwa500_02Form::input() const
{
    return {cbItem->currentData().toLongLong(),
            cbDepart->currentData().toLongLong(),
            {edtFromEmpID->code().trimmed(), edtToEmpID->code().trimmed()},
            edtFirst->date(),
            edtLast->date(),
            cwa::timeMinutes(teStart),
            cwa::timeMinutes(teEnd),
            edtValue->text()};
}

void TCwa500_02Form::showBatchProblem(const QList<ck::FieldProblem> &problems)
{
    // Needs a non-empty list, so callers come here after !ok(). A problem with the start time is
    // tied to teStart; for the rest edtValue is handed over.
    const ck::FieldProblem &p = problems.first();
    showSelectionProblem(p, p.field == QLatin1String(cwa::kBatchStart) ? static_cast<QWidget *>(teStart)
                                                                       : static_cast<QWidget *>(edtValue));
}

void TCwa500_02Form::teEndExit()
{
    // Focus is also lost when the dialog is hidden, and no preview should run then.
    if (cbItem->currentData().toLongLong() != cwa::kScheduledWorkItem || !isVisible())
        return;
    runAction([this] {
        const cwa::BatchResult r = cwa::previewBatch(ck::accountSetConnection(), input());
        if (!r.ok()) {
            showBatchProblem(r.problems);
            return;
        }
        // An empty start or end in the result leaves the typed time as it is.
        if (!r.start.isEmpty())
            cwa::setTimeText(teStart, r.start);
        if (!r.end.isEmpty())
            cwa::setTimeText(teEnd, r.end);
        // At most ten significant digits and no trailing zeros: 7.5 shows as "7.5", a third as
        // "0.3333333333".
        edtValue->setText(QString::number(r.total, 'g', 10));
    });
}

bool TCwa500_02Form::bbtnOkClick()
{
    if (!ck::checkNumberBoxes(this))
        return false;
    if (!hasRight(1))
        return false;
    // Set at the end of the action only, so a refusal that returns early leaves the dialog open
    // with its input.
    bool written = false;
    runAction([&] {
        const cwa::BatchResult r = cwa::saveBatch(ck::accountSetConnection(), input());
        if (!r.ok()) {
            showBatchProblem(r.problems);
            return;
        }
        written = true;
    });
    if (!written)
        return false;
    Commfun::ShowMsg(QStringLiteral("UMS10000077"), 0);
    setQueryAgain(true);
    accept();
    return true;
}
