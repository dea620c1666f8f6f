/*
 * Supplies the shared input controls of the transaction screens and the lookups behind them.
 * Labels carry their text id as a property, so one pass over the children can reload them.
 * TransSelectionForm builds the rows of a batch selection and leaves the buttons to a later
 * addButtons call. TransFields moves a Trans into its controls and back, and checks item, employee
 * and reason codes against the database as soon as a box is left or a code is picked. Both classes
 * own the queries that their code boxes look up in.
 */
#include "CwaEntry.h"

#include "corekit/base/Connection.h"
#include "corekit/base/TextStore.h"
#include "corekit/data/Commfun.h"
#include "corekit/data/Sysdata.h"
#include "corekit/masterdata/Cwa120_01.h"
#include "corekit/masterdata/HrRules.h"
#include "corekit/ui/BaseFormsInput.h"
#include "corekit/ui/CodeBox.h"
#include "corekit/ui/DateEdit.h"
#include "corekit/ui/DialogButtons.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QTimeEdit>
#include <QtWidgets/QVBoxLayout>

namespace cwa {

QLabel *entryLabel(QWidget *parent, const QString &textId, QWidget *buddy)
{
    auto *label = new QLabel(ck::textOf(textId), parent);
    // Keeps the id with the label, because the text alone could not be translated again by
    // loadEntryLabels.
    label->setProperty("textId", textId);
    label->setBuddy(buddy);
    return label;
}

void loadEntryLabels(QWidget *root)
{
    for (QLabel *label : root->findChildren<QLabel *>()) {
        const QString id = label->property("textId").toString();
        // Labels without an id show data, such as the employee's name in TransFields, and must
        // keep it when the texts are reloaded.
        if (!id.isEmpty())
            label->setText(ck::textOf(id));
    }
}

QTimeEdit *timeBox(QWidget *parent, const QString &name)
{
    auto *box = new QTimeEdit(parent);
    box->setObjectName(name);
    box->setDisplayFormat(QStringLiteral("HH:mm"));
    box->setTime(QTime(0, 0));
    box->setMaximumWidth(90);
    return box;
}

QString timeText(const QTimeEdit *box)
{
    return box->time().toString(QStringLiteral("HH:mm"));
}

int timeMinutes(const QTimeEdit *box)
{
    // Minutes since midnight, from 0 to 1439: 07:45 gives 7 * 60 + 45 = 465.
    return box->time().hour() * 60 + box->time().minute();
}

void setTimeText(QTimeEdit *box, const QString &text)
{
    // Blanks around the text are ignored. An empty or unreadable text becomes 00:00, and timeText
    // then returns "00:00", so a missing time cannot be told from midnight afterwards.
    const QTime t = QTime::fromString(text.trimmed(), QStringLiteral("HH:mm"));
    box->setTime(t.isValid() ? t : QTime(0, 0));
}

void fillItemCombo(QComboBox *box, bool withAll)
{
    box->clear();
    if (withAll)
        box->addItem(ck::textOf(QStringLiteral("COM00004013")), 0);
    // The id goes in as item data, so callers should read currentData and not the index, which
    // shifts by one when the "all" entry is present.
    for (const TransItem &item : transItems(ck::accountSetConnection()))
        box->addItem(item.name, item.id);
    box->setCurrentIndex(0);
}

// The box is given the address of lookup, which stays the caller's and must live as long as the
// box uses it. Two boxes may share one query, as the from and to boxes of TransSelectionForm do;
// the second call just sets the same SQL again.
ck::CodeBox *employeeBox(QWidget *parent, const QString &name, ck::Query &lookup)
{
    auto *box = new ck::CodeBox(parent);
    box->setObjectName(name);
    box->setMaxLength(10);
    const ck::SqlFragment employees = ck::codePickerQuery(ck::scopedEmployeeCodes());
    lookup.setSQL(employees.sql);
    lookup.setParams(employees.params);
    box->setLookup(&lookup, QStringLiteral("H150_002"),
                   {{"H150_002", "CWA50001008", 90}, {"H150_003", "CWA50001021", 120}});
    return box;
}

TransSelectionForm::TransSelectionForm(const QString &prefix, bool allItems, QWidget *parent)
    : TBas100_01Form(QStringLiteral("CWA500"), parent), m_employees(&ck::accountSetConnection())
{
    m_outer = new QVBoxLayout(this);
    selectionLayout = new QFormLayout;
    m_outer->addLayout(selectionLayout);
    cbItem = new QComboBox(this);
    cbItem->setObjectName(QStringLiteral("cbItem"));
    cbDepart = new QComboBox(this);
    cbDepart->setObjectName(QStringLiteral("cbDepart"));
    edtFromEmpID = employeeBox(this, QStringLiteral("edtFromEmpID"), m_employees);
    edtToEmpID = employeeBox(this, QStringLiteral("edtToEmpID"), m_employees);
    edtFirst = new ck::DateEdit(this);
    edtFirst->setObjectName(QStringLiteral("edtFirst"));
    edtLast = new ck::DateEdit(this);
    edtLast->setObjectName(QStringLiteral("edtLast"));
    // The order of this list fixes both the rows and their texts. The id is the prefix plus i + 2
    // padded to three digits: cbItem at 0 gets "002", edtLast at 5 gets "007". Inserting a box in
    // the middle would shift the labels of those after it.
    const QList<QWidget *> boxes{cbItem, cbDepart, edtFromEmpID, edtToEmpID, edtFirst, edtLast};
    for (int i = 0; i < boxes.size(); ++i)
        selectionLayout->addRow(
            entryLabel(this, prefix + QStringLiteral("%1").arg(i + 2, 3, 10, QLatin1Char('0')), boxes.at(i)),
            boxes.at(i));
    runAction([&] {
        fillItemCombo(cbItem, allItems);
        ck::fillDepartments(cbDepart);
        // Both ends start on the server's day, so the first range covers one day and does not
        // depend on the clock of the workstation.
        const QDate today = Commfun::GetServerDate(ck::accountSetConnection()).date();
        edtFirst->setDate(today);
        edtLast->setDate(today);
    });
    setEnterMovesFocus(true);
}

// bbtnOk and bbtnExit are null until this has run, so a derived dialog can connect them only
// afterwards.
void TransSelectionForm::addButtons()
{
    m_outer->addStretch(1);
    const ck::DialogButtons buttons = ck::addDialogButtons(this, m_outer);
    bbtnOk = buttons.ok;
    bbtnExit = buttons.exit;
}

void TransSelectionForm::showSelectionProblem(const ck::FieldProblem &problem, QWidget *other)
{
    // Starts with the caller's widget and replaces it only for the three selection fields, so
    // problems in rows added by a derived dialog keep the focus the caller chose.
    QWidget *focus = other;
    if (problem.field == QLatin1String(kBatchItem))
        focus = cbItem;
    else if (problem.field == QLatin1String(kBatchFrom))
        focus = edtFromEmpID;
    else if (problem.field == QLatin1String(kBatchFirst))
        focus = edtFirst;
    ck::showProblem(problem, focus);
}

// --- the fields of one transaction -------------------------------------------------------

namespace {

// Adding the two widgets to the layout makes row their parent, whichever parent they were created
// with. The stretch gives the name all the width the box does not need.
QWidget *codeRow(QWidget *parent, ck::CodeBox *box, QLabel *name)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(box);
    layout->addWidget(name, 1);
    return row;
}

} // namespace

// Each code box needs its own SQL, hence three queries, all on the account set connection.
TransFields::TransFields(QWidget *parent)
    : QWidget(parent), m_items(&ck::accountSetConnection()), m_employees(&ck::accountSetConnection()),
      m_reasons(&ck::accountSetConnection())
{
    setObjectName(QStringLiteral("TransFields"));
    m_layout = new QFormLayout(this);
    edtItemID = new ck::CodeBox(this);
    edtItemID->setObjectName(QStringLiteral("edtItemID"));
    edtItemID->setMaxLength(10);
    // The list offers only items with C150_008<>0 and C150_004=0. edtItemIDExit searches CWA150
    // without these conditions, so a typed code can be accepted although the list does not show
    // it.
    m_items.setSQL(QStringLiteral("select C150_001,C150_002,C150_003 from CWA150 where C150_008<>0 and C150_004=0 "
                                  "order by C150_002"));
    edtItemID->setLookup(&m_items, QStringLiteral("C150_002"),
                         {{"C150_002", "CWA50001017", 80}, {"C150_003", "CWA50001018", 140}});
    lblItemName = new QLabel(this);
    lblItemName->setObjectName(QStringLiteral("lblItemName"));
    m_layout->addRow(entryLabel(this, QStringLiteral("CWA50001017"), edtItemID), codeRow(this, edtItemID, lblItemName));

    edtEmpID = employeeBox(this, QStringLiteral("edtEmpID"), m_employees);
    lblEmpName = new QLabel(this);
    lblEmpName->setObjectName(QStringLiteral("lblEmpName"));
    m_layout->addRow(entryLabel(this, QStringLiteral("CWA50001008"), edtEmpID), codeRow(this, edtEmpID, lblEmpName));

    edtReasonID = new ck::CodeBox(this);
    edtReasonID->setObjectName(QStringLiteral("edtReasonID"));
    edtReasonID->setMaxLength(6);
    m_reasons.setSQL(QStringLiteral("select C160_001,C160_002,C160_003 from CWA160 order by C160_002"));
    edtReasonID->setLookup(&m_reasons, QStringLiteral("C160_002"),
                           {{"C160_002", "CWA50001019", 80}, {"C160_003", "CWA50001020", 140}});
    lblReason = new QLabel(this);
    lblReason->setObjectName(QStringLiteral("lblReason"));
    m_layout->addRow(entryLabel(this, QStringLiteral("CWA50001019"), edtReasonID), codeRow(this, edtReasonID, lblReason));

    edtDescription = new QLineEdit(this);
    edtDescription->setObjectName(QStringLiteral("edtDescription"));
    edtDescription->setMaxLength(50);
    m_layout->addRow(entryLabel(this, QStringLiteral("CWA50001009"), edtDescription), edtDescription);
    edtDay = new ck::DateEdit(this);
    edtDay->setObjectName(QStringLiteral("edtDay"));
    edtDay->setMaximumWidth(160);
    m_layout->addRow(entryLabel(this, QStringLiteral("CWA50001010"), edtDay), edtDay);
    teStart = timeBox(this, QStringLiteral("teStart"));
    m_layout->addRow(entryLabel(this, QStringLiteral("CWA50001012"), teStart), teStart);
    teEnd = timeBox(this, QStringLiteral("teEnd"));
    m_layout->addRow(entryLabel(this, QStringLiteral("CWA50001013"), teEnd), teEnd);
    edtValue = new QLineEdit(this);
    edtValue->setObjectName(QStringLiteral("edtValue"));
    ck::installDigitFilter(edtValue, ck::DigitFilter::Float);
    edtValue->setMaximumWidth(160);
    m_layout->addRow(entryLabel(this, QStringLiteral("CWA50001014"), edtValue), edtValue);
    lblUnit = new QLabel(this);
    lblUnit->setObjectName(QStringLiteral("lblUnit"));
    m_layout->addRow(entryLabel(this, QStringLiteral("CWA50001015"), lblUnit), lblUnit);
    for (QLabel *l : {lblItemName, lblEmpName, lblReason})
        l->setMinimumWidth(120);

    // Leaving the box and picking from the list run the same check. The returned bool is dropped
    // here; it serves code that calls the handlers directly.
    connect(edtItemID, &ck::CodeBox::left, this, [this] { edtItemIDExit(); });
    connect(edtItemID, &ck::CodeBox::picked, this, [this] { edtItemIDExit(); });
    connect(edtEmpID, &ck::CodeBox::left, this, [this] { edtEmpIDExit(); });
    connect(edtEmpID, &ck::CodeBox::picked, this, [this] { edtEmpIDExit(); });
    connect(edtReasonID, &ck::CodeBox::left, this, [this] { edtReasonIDExit(); });
    connect(edtReasonID, &ck::CodeBox::picked, this, [this] { edtReasonIDExit(); });
}

void TransFields::reloadTexts()
{
    loadEntryLabels(this);
}

// Fills name and unit together, ignoring case and outer blanks in the code. An unknown code gives
// an empty row and clears both labels without a message; the row is tested before at(1), which
// would be out of range on an empty list.
void TransFields::showItem(const QString &code)
{
    const QVariantList row = ck::accountSetConnection().row(
        QStringLiteral("select C150_003,C150_005 from CWA150 where upper(C150_002)=upper(?)"), {code.trimmed()});
    lblItemName->setText(row.value(0).toString());
    lblUnit->setText(row.isEmpty() ? QString() : ck::textOf(unitTextIds().value(row.at(1).toInt())));
}

// Shows a stored transaction without judging it: codes that are not found leave empty names and
// raise no message. showItem is used instead of edtItemIDExit, which would put the item's name in
// place of the description.
void TransFields::setTrans(const Trans &trans)
{
    edtItemID->setCode(trans.itemCode);
    showItem(trans.itemCode);
    edtEmpID->setCode(trans.employeeNumber);
    // Looks in employeeCodes(), while edtEmpIDExit checks typed numbers against
    // scopedEmployeeCodes(). Showing a stored number and accepting a new one are separate rules.
    const auto employee = ck::findByCode(ck::accountSetConnection(), ck::employeeCodes(), trans.employeeNumber);
    lblEmpName->setText(employee ? employee->name : QString());
    edtReasonID->setCode(trans.reasonCode);
    lblReason->setText(trans.reasonCode.isEmpty()
                           ? QString()
                           : ck::accountSetConnection()
                                 .value(QStringLiteral("select C160_003 from CWA160 where C160_002=?"), {trans.reasonCode})
                                 .toString());
    edtDescription->setText(trans.description);
    edtDay->setDate(trans.day);
    setTimeText(teStart, trans.start);
    setTimeText(teEnd, trans.end);
    edtValue->setText(trans.value);
}

Trans TransFields::trans() const
{
    // The values are matched to the members of Trans by position. Most are strings, so two in the
    // wrong order would still compile. Codes and value are passed on as entered, without trimming
    // or conversion.
    return {edtItemID->code(), edtReasonID->code(), edtDescription->text(), edtEmpID->code(), edtDay->date(),
            timeText(teStart), timeText(teEnd), edtValue->text()};
}

QWidget *TransFields::editorOf(const QString &field) const
{
    if (field == QLatin1String(kFieldItem))
        return edtItemID;
    if (field == QLatin1String(kFieldReason))
        return edtReasonID;
    if (field == QLatin1String(kFieldDescription))
        return edtDescription;
    if (field == QLatin1String(kFieldEmployee))
        return edtEmpID;
    if (field == QLatin1String(kFieldDay))
        return edtDay;
    if (field == QLatin1String(kFieldStart))
        return teStart;
    // Any field not matched above ends at the value box, so the result is never null and showFirst
    // has a control to point to.
    return edtValue;
}

void TransFields::showFirst(const QList<ck::FieldProblem> &problems)
{
    // Only the first problem is shown, so the order of the list decides which one the user sees;
    // an empty list does nothing.
    if (!problems.isEmpty())
        ck::showProblem(problems.first(), editorOf(problems.first().field));
}

bool TransFields::edtItemIDExit()
{
    // An empty box counts as passed and leaves the name, unit and description as they were. The
    // other two handlers treat an empty box in the same way.
    if (edtItemID->code().trimmed().isEmpty())
        return true;
    const QVariantList row = ck::accountSetConnection().row(
        QStringLiteral("select C150_003,C150_005 from CWA150 where upper(C150_002)=upper(?)"), {edtItemID->code().trimmed()});
    if (row.isEmpty()) {
        lblItemName->clear();
        lblUnit->clear();
        ck::showProblem({kFieldItem, QStringLiteral("UMS10000072")}, edtItemID);
        return false;
    }
    // A known code replaces the description each time, including one typed by hand. An unknown
    // code returns before this and leaves the description alone.
    edtDescription->setText(row.at(0).toString());
    showItem(edtItemID->code());
    return true;
}

bool TransFields::edtEmpIDExit()
{
    if (edtEmpID->code().trimmed().isEmpty())
        return true;
    const auto employee = ck::findByCode(ck::accountSetConnection(), ck::scopedEmployeeCodes(), edtEmpID->code());
    // The label is set before the test, so a number that is not found also removes the name of the
    // previous employee.
    lblEmpName->setText(employee ? employee->name : QString());
    if (!employee) {
        ck::showProblem({kFieldEmployee, QStringLiteral("UMS10000042")}, edtEmpID);
        return false;
    }
    return true;
}

bool TransFields::edtReasonIDExit()
{
    if (edtReasonID->code().trimmed().isEmpty())
        return true;
    const QVariant text = ck::accountSetConnection().value(
        QStringLiteral("select C160_003 from CWA160 where upper(C160_002)=upper(?)"), {edtReasonID->code().trimmed()});
    lblReason->setText(text.toString());
    // Tests whether a value came back, not whether it is empty, so a reason that exists with an
    // empty text is still accepted.
    if (!text.isValid()) {
        ck::showProblem({kFieldReason, QStringLiteral("UMS10000074")}, edtReasonID);
        return false;
    }
    return true;
}

} // namespace cwa
