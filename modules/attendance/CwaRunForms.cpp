/*
 * Builds the pieces that the attendance run, signing and approval screens share, and the dialog
 * for a department, employees and days. runLabel leaves the text id on its label, which lets
 * SetInterface fetch the texts again later. In the dialog, checkApproveRight, input and finish are
 * the steps around an OK: the right, the values to work with, and the outcome that keeps the
 * dialog open or closes it. The period helpers stand apart from it: refillPeriods fills the combo
 * that chosenPeriod reads.
 */
#include "CwaRunForms.h"

#include "corekit/base/TextStore.h"
#include "corekit/core/Messages.h"
#include "corekit/data/Commfun.h"
#include "corekit/data/Rights.h"
#include "corekit/data/Sysdata.h"
#include "corekit/masterdata/Cwa120_01.h"
#include "corekit/masterdata/PeriodCombos.h"
#include "corekit/masterdata/Periods.h"
#include "corekit/ui/CodeBox.h"
#include "corekit/ui/DateEdit.h"
#include "corekit/ui/DialogButtons.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace cwa {

namespace {

// The position in this list is the unit's number, so the order must not change: unit 1 shows
// COM00004010.
const QStringList kUnitIds{QStringLiteral("COM00004009"), QStringLiteral("COM00004010"), QStringLiteral("COM00004011"),
                           QStringLiteral("COM00004012"), QStringLiteral("COM00004031"), QStringLiteral("COM00004032")};
const QString kNoApproveRight = QStringLiteral("CWA55003012");

} // namespace

QLabel *runLabel(QWidget *parent, const QString &textId, QWidget *buddy)
{
    auto *label = new QLabel(ck::textOf(textId), parent);
    // SetInterface finds the label's text through this property; a label without it keeps the text
    // it has.
    label->setProperty("textId", textId);
    label->setBuddy(buddy);
    return label;
}

void showRunMessage(const QString &textId, const QStringList &args)
{
    QString text = ck::textOf(textId);
    // Each round fills the lowest numbered marker left, so the arguments go in marker order: "%1
    // of %2" with 3 and 10 becomes "3 of 10".
    for (const QString &a : args)
        text = text.arg(a);
    ck::Message m;
    m.id = textId;
    m.text = text;
    ck::messageService().inform(m);
}

QString unitText(const QVariant &unit)
{
    bool ok = false;
    const int u = unit.toInt(&ok);
    // A value that is no number, or one outside the list, gives an empty string and never reaches
    // at().
    return ok && u >= 0 && u < kUnitIds.size() ? ck::textOf(kUnitIds.at(u)) : QString();
}

void addUnitField(ck::Query &query, const QString &unitField)
{
    const QString unit = QStringLiteral("FUnit");
    query.declareField({.name = unit, .type = ck::FieldType::String, .size = 10, .calculated = true});
    // The field names are captured by value because the handler outlives this call and is used
    // when records are calculated.
    query.setOnCalcFields([unit, unitField](ck::CalcRecord &r) { r.setValue(unit, unitText(r.value(unitField))); });
}

ck::CodeBox *employeeBox(QWidget *parent, ck::DataSet *employees, const char *name)
{
    auto *box = new ck::CodeBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setMaxLength(10);
    box->setLookup(employees, QStringLiteral("H150_002"),
                   {{"H150_002", "CWA55001008", 90}, {"H150_003", "CWA55001009", 120}});
    return box;
}

void refillPeriods(QComboBox *year, QComboBox *period)
{
    // The blocker silences the period combo while it is emptied and filled again. Listeners hear
    // nothing of the new selection, so code that depends on the period has to read it after this
    // call. A year that is no number leaves the list empty.
    const QSignalBlocker blocker(period);
    period->clear();
    bool ok = false;
    const int y = year->currentText().toInt(&ok);
    if (ok)
        Commfun::GetMonths(y, period);
}

ChosenPeriod chosenPeriod(const QComboBox *year, const QComboBox *period)
{
    ChosenPeriod p;
    // With either combo empty the struct goes back as built: invalid days and number 0.
    if (!year->currentText().isEmpty() && !period->currentText().isEmpty())
        Commfun::GetPeriodDate(year->currentText(), period->currentText(), p.first, p.last, p.number);
    return p;
}

// `ids` must hold all eight entries, as they are read by position: 1 to 5 here, 0, 6 and 7 in
// SetInterface.
CwaMarkDialog::CwaMarkDialog(const QString &objectName, const QStringList &ids, QWidget *parent)
    : TBas100_01Form(QStringLiteral("CWA550"), parent), m_ids(ids), m_employees(&ck::accountSetConnection())
{
    setObjectName(objectName);
    m_outer = new QVBoxLayout(this);
    m_form = new QFormLayout;
    m_outer->addLayout(m_form);
    cbDepart = new QComboBox(this);
    cbDepart->setObjectName(QStringLiteral("cbDepart"));
    m_form->addRow(runLabel(this, ids.at(1), cbDepart), cbDepart);
    // One query serves both employee boxes. Its SQL and parameters come from the same fragment, so
    // they have to be set together.
    const ck::SqlFragment picker = employeeListQuery(ck::departmentScope(QStringLiteral("H150_005")));
    m_employees.setSQL(picker.sql);
    m_employees.setParams(picker.params);
    edtFromEmpID = employeeBox(this, &m_employees, "edtFromEmpID");
    edtToEmpID = employeeBox(this, &m_employees, "edtToEmpID");
    m_form->addRow(runLabel(this, ids.at(2), edtFromEmpID), edtFromEmpID);
    m_form->addRow(runLabel(this, ids.at(3), edtToEmpID), edtToEmpID);
    edtFirst = new ck::DateEdit(this);
    edtFirst->setObjectName(QStringLiteral("edtFirst"));
    edtLast = new ck::DateEdit(this);
    edtLast->setObjectName(QStringLiteral("edtLast"));
    m_form->addRow(runLabel(this, ids.at(4), edtFirst), edtFirst);
    m_form->addRow(runLabel(this, ids.at(5), edtLast), edtLast);
    edtFirst->setDate(QDate::currentDate());
    edtLast->setDate(QDate::currentDate());
    const ck::DialogButtons buttons = ck::addDialogButtons(this, m_outer);
    bbtnOk = buttons.ok;
    bbtnExit = buttons.exit;
    setEnterMovesFocus(true);
    runAction([this] { ck::fillDepartments(cbDepart); });
}

void CwaMarkDialog::SetInterface()
{
    // The base goes first so that the dialog's own caption and button texts have the last word.
    TBas100_01Form::SetInterface();
    setWindowTitle(ck::textOf(m_ids.at(0)));
    for (QLabel *label : findChildren<QLabel *>()) {
        const QString id = label->property("textId").toString();
        if (!id.isEmpty())
            label->setText(ck::textOf(id));
    }
    bbtnOk->setText(ck::textOf(m_ids.at(6)));
    bbtnExit->setText(ck::textOf(m_ids.at(7)));
}

MarkInput CwaMarkDialog::input() const
{
    MarkInput in;
    // With no department selected the data is an invalid variant, which converts to 0.
    in.department = cbDepart->currentData().toLongLong();
    in.range = {edtFromEmpID->code().trimmed(), edtToEmpID->code().trimmed()};
    // An empty day is today, as the server has it.
    const QDate today = Commfun::GetServerDate(ck::accountSetConnection()).date();
    in.first = edtFirst->date().isValid() ? edtFirst->date() : today;
    in.last = edtLast->date().isValid() ? edtLast->date() : today;
    in.scope = ck::departmentScope(QStringLiteral("H150_005"));
    return in;
}

bool CwaMarkDialog::checkApproveRight()
{
    if (hasRight(6))
        return true;
    Commfun::ShowMsg(kNoApproveRight, 0);
    return false;
}

bool CwaMarkDialog::finish(const QString &refusal, const QString &doneId)
{
    if (!refusal.isEmpty()) {
        Commfun::ShowMsg(refusal, 0);
        // These two ids lead back to the first employee box, and UMS10000044, a missing or
        // reversed range of days, to the first day. Any other refusal leaves the focus where it
        // is.
        if (refusal == QLatin1String("UMS10000076") || refusal == QLatin1String("UMS10000060"))
            edtFromEmpID->edit()->setFocus();
        else if (refusal == QLatin1String("UMS10000044"))
            edtFirst->setFocus();
        return false;
    }
    Commfun::ShowMsg(doneId, 0);
    // Set before accept(), so that the flag is already there when the closing of the dialog is
    // acted on.
    setQueryAgain(true);
    accept();
    return true;
}

} // namespace cwa
