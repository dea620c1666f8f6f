/*
 * Keeps the clock cards as a list with an edit page. Leaving or picking in the employee box runs
 * edtEmpIDExit, which looks the number up and shows the name. Posting goes through
 * TableBeforePost, which writes the card with cwa::saveCard and afterwards puts the employee's id
 * and name into the current row of ADOQuery1. Update and delete find the stored card by employee
 * id and start date, both read from that row, so the row must still hold the stored values when
 * they run.
 */
#include "Cwa130_01.h"

#include "CwaRules.h"

#include "corekit/base/TextStore.h"
#include "corekit/core/FormRegistry.h"
#include "corekit/core/Messages.h"
#include "corekit/data/Sysdata.h"
#include "corekit/masterdata/HrRules.h"
#include "corekit/ui/CodeBox.h"
#include "corekit/ui/DateEdit.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>

VE_REGISTER_FORM(TCwa130_01Form);

namespace {

// A date-time is cut to its day and any other variant goes through toDate, so a key date comes out
// the same whichever type the column delivers. A null value gives an invalid date.
QDate dateOf(const QVariant &v)
{
    return v.typeId() == QMetaType::QDateTime ? v.toDateTime().date() : v.toDate();
}

} // namespace

TCwa130_01Form::TCwa130_01Form(QWidget *parent)
    : TBas200_01Form(QStringLiteral("CWA130"), parent), m_employees(&ck::accountSetConnection())
{
    setObjectName(QStringLiteral("Cwa130_01Form"));
    setListColumns({{"C130_001", "CWA13001002", 100},
                    {"H150_002", "CWA13001003", 90},
                    {"H150_003", "CWA13001004", 120},
                    {"C130_003", "CWA13001005", 100, {}, QStringLiteral("yyyy-mm-dd")}});
    edtCard = new QLineEdit(this);
    edtCard->setObjectName(QStringLiteral("edtCard"));
    edtCard->setMaxLength(10);
    addEditRow(QStringLiteral("CWA13001002"), edtCard, QStringLiteral("C130_001"), true);
    edtEmpID = new ck::CodeBox(this);
    edtEmpID->setObjectName(QStringLiteral("edtEmpID"));
    edtEmpID->setMaxLength(10);
    // The picker's query is built on the same scopedEmployeeCodes that edtEmpIDExit searches, so
    // the numbers offered and the numbers accepted follow one rule.
    const ck::SqlFragment employees = ck::codePickerQuery(ck::scopedEmployeeCodes());
    m_employees.setSQL(employees.sql);
    m_employees.setParams(employees.params);
    edtEmpID->setLookup(&m_employees, QStringLiteral("H150_002"),
                        {{"H150_002", "CWA13001003", 90}, {"H150_003", "CWA13001004", 120}});
    addEditRow(QStringLiteral("CWA13001003"), edtEmpID, QStringLiteral("H150_002"), true);
    lblEmpName = new QLabel(this);
    lblEmpName->setObjectName(QStringLiteral("lblEmpName"));
    addEditRow(QStringLiteral("CWA13001004"), lblEmpName);
    edtStart = new ck::DateEdit(this);
    edtStart->setObjectName(QStringLiteral("edtStart"));
    addEditRow(QStringLiteral("CWA13001005"), edtStart, QStringLiteral("C130_003"), true);
    connect(edtEmpID, &ck::CodeBox::left, this, [this] { edtEmpIDExit(); });
    connect(edtEmpID, &ck::CodeBox::picked, this, [this] { edtEmpIDExit(); });
    // A base constructor cannot reach these overrides, so both are called here, once the widgets
    // they touch exist.
    SetInterface();
    applyRights();
    runAction([this] {
        const ck::SqlFragment list = cwa::cardListQuery();
        openList(list.sql, list.params);
    });
}

void TCwa130_01Form::SetInterface()
{
    TBas200_01Form::SetInterface();
    setWindowTitle(Commfun::GetDBString(QStringLiteral("CWA13001001"), 1));
}

void TCwa130_01Form::applyRights()
{
    TBas200_01Form::applyRights();
    // The name is only shown, never greyed.
    if (lblEmpName)
        lblEmpName->setEnabled(true);
}

void TCwa130_01Form::GetDataInfo()
{
    TBas200_01Form::GetDataInfo();
    // Without a current row the name is emptied, so that the previous card's employee does not
    // stay on the page.
    lblEmpName->setText(ADOQuery1.row() >= 0 ? ADOQuery1.value(QStringLiteral("H150_003")).toString() : QString());
}

void TCwa130_01Form::InsertInit()
{
    TBas200_01Form::InsertInit();
    lblEmpName->clear();
    // The proposed first day comes from this computer's clock.
    edtStart->setDate(QDate::currentDate());
}

void TCwa130_01Form::InsertEvent()
{
    TBas200_01Form::InsertEvent();
    edtCard->setFocus(Qt::OtherFocusReason);
}

void TCwa130_01Form::UpdateEvent()
{
    TBas200_01Form::UpdateEvent();
    edtCard->setFocus(Qt::OtherFocusReason);
}

bool TCwa130_01Form::edtEmpIDExit()
{
    const std::optional<ck::CodeMatch> employee =
        ck::findByCode(ck::accountSetConnection(), ck::scopedEmployeeCodes(), edtEmpID->code());
    if (!employee) {
        lblEmpName->clear();
        ck::showProblem({QStringLiteral("C130_002"), QStringLiteral("UMS10000042")}, edtEmpID);
        return false;
    }
    lblEmpName->setText(employee->name);
    return true;
}

void TCwa130_01Form::TableBeforePost()
{
    std::optional<cwa::CardKey> original;
    // An update finds the stored card by the key still in the row, so it is read before C130_002
    // is overwritten below. If a card moves from employee 7 to 9, original holds 7 and card
    // carries the new number. On insert, original stays empty.
    if (mode() == EditMode::Update)
        original = cwa::CardKey{ADOQuery1.value(QStringLiteral("C130_002")).toLongLong(),
                                dateOf(ADOQuery1.value(QStringLiteral("C130_003")))};
    const cwa::Card card{edtCard->text().trimmed(), edtEmpID->code(), edtStart->date()};
    cwa::CardKey written;
    const QList<ck::FieldProblem> problems = cwa::saveCard(ck::accountSetConnection(), card, original, &written);
    if (!problems.isEmpty()) {
        const ck::FieldProblem &p = problems.first();
        // The employee box was added under H150_002, while the rules report C130_002, so it is
        // picked by hand here; other fields are found through editorOf.
        QWidget *focus = p.field == QLatin1String("C130_002") ? static_cast<QWidget *>(edtEmpID)
                                                               : editorOf(p.field);
        ck::showProblem(p, focus);
        ck::abortAction();
    }
    TBas200_01Form::TableBeforePost();
    const std::optional<ck::CodeMatch> employee =
        ck::findById(ck::accountSetConnection(), ck::employeeCodes(), written.employee);
    // The id and name come from the key that saveCard reports, not from the edit page, so the row
    // shows the employee actually written. An id that is not found leaves the name empty.
    ADOQuery1.setValue(QStringLiteral("C130_002"), written.employee);
    ADOQuery1.setValue(QStringLiteral("H150_003"), employee ? employee->name : QString());
}

void TCwa130_01Form::DeleteEvent()
{
    TBas200_01Form::DeleteEvent();
    const cwa::CardKey key{ADOQuery1.value(QStringLiteral("C130_002")).toLongLong(),
                           dateOf(ADOQuery1.value(QStringLiteral("C130_003")))};
    // A false result is reported and aborts the action, so it does not finish as if the card were
    // gone.
    if (!cwa::deleteCard(ck::accountSetConnection(), key)) {
        Commfun::ShowMsg(QStringLiteral("CKD00001003"), 0);
        ck::abortAction();
    }
}
