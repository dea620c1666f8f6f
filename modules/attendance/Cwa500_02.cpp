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

TCwa500_02Form::TCwa500_02Form(QWidget *parent)
    : TBas100_01Form(QStringLiteral("CWA500"), parent), m_employees(&ck::accountSetConnection())
{
    setObjectName(QStringLiteral("Cwa500_02Form"));
    auto *outer = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    outer->addLayout(form);
    cbItem = new QComboBox(this);
    cbItem->setObjectName(QStringLiteral("cbItem"));
    form->addRow(cwa::entryLabel(this, QStringLiteral("CWA50002002"), cbItem), cbItem);
    cbDepart = new QComboBox(this);
    cbDepart->setObjectName(QStringLiteral("cbDepart"));
    form->addRow(cwa::entryLabel(this, QStringLiteral("CWA50002003"), cbDepart), cbDepart);
    edtFromEmpID = cwa::employeeBox(this, QStringLiteral("edtFromEmpID"), m_employees);
    edtToEmpID = cwa::employeeBox(this, QStringLiteral("edtToEmpID"), m_employees);
    form->addRow(cwa::entryLabel(this, QStringLiteral("CWA50002004"), edtFromEmpID), edtFromEmpID);
    form->addRow(cwa::entryLabel(this, QStringLiteral("CWA50002005"), edtToEmpID), edtToEmpID);
    edtFirst = new ck::DateEdit(this);
    edtFirst->setObjectName(QStringLiteral("edtFirst"));
    edtLast = new ck::DateEdit(this);
    edtLast->setObjectName(QStringLiteral("edtLast"));
    form->addRow(cwa::entryLabel(this, QStringLiteral("CWA50002006"), edtFirst), edtFirst);
    form->addRow(cwa::entryLabel(this, QStringLiteral("CWA50002007"), edtLast), edtLast);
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
    outer->addStretch(1);
    const ck::DialogButtons buttons = ck::addDialogButtons(this, outer);
    bbtnOk = buttons.ok;
    bbtnExit = buttons.exit;
    connect(bbtnOk, &QPushButton::clicked, this, [this] { bbtnOkClick(); });
    connect(cbItem, &QComboBox::currentIndexChanged, this, &TCwa500_02Form::cbItemChange);
    teEnd->installEventFilter(this);
    setEnterMovesFocus(true);
    runAction([this] {
        cwa::fillItemCombo(cbItem, false);
        ck::fillDepartments(cbDepart);
        const QDate today = Commfun::GetServerDate(ck::accountSetConnection()).date();
        edtFirst->setDate(today);
        edtLast->setDate(today);
    });
    SetInterface();
    cbItemChange();
    resize(440, 400);
}

void TCwa500_02Form::SetInterface()
{
    TBas100_01Form::SetInterface();
    setWindowTitle(ck::textOf(QStringLiteral("CWA50002001")));
    cwa::loadEntryLabels(this);
    bbtnOk->setText(ck::textOf(QStringLiteral("CWA50002011")));
    bbtnExit->setText(ck::textOf(QStringLiteral("CWA50002014")));
    cbItemChange();
}

bool TCwa500_02Form::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == teEnd && event->type() == QEvent::FocusOut)
        teEndExit();
    return TBas100_01Form::eventFilter(watched, event);
}

void TCwa500_02Form::cbItemChange()
{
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
    const ck::FieldProblem &p = problems.first();
    QWidget *focus = edtValue;
    if (p.field == QLatin1String(cwa::kBatchItem))
        focus = cbItem;
    else if (p.field == QLatin1String(cwa::kBatchFrom))
        focus = edtFromEmpID;
    else if (p.field == QLatin1String(cwa::kBatchFirst))
        focus = edtFirst;
    else if (p.field == QLatin1String(cwa::kBatchStart))
        focus = teStart;
    ck::showProblem(p, focus);
}

void TCwa500_02Form::teEndExit()
{
    if (cbItem->currentData().toLongLong() != cwa::kScheduledWorkItem || !isVisible())
        return;
    runAction([this] {
        const cwa::BatchResult r = cwa::previewBatch(ck::accountSetConnection(), input());
        if (!r.ok()) {
            showBatchProblem(r.problems);
            return;
        }
        if (!r.start.isEmpty())
            cwa::setTimeText(teStart, r.start);
        if (!r.end.isEmpty())
            cwa::setTimeText(teEnd, r.end);
        edtValue->setText(QString::number(r.total, 'g', 10));
    });
}

bool TCwa500_02Form::bbtnOkClick()
{
    if (!hasRight(1))
        return false;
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
