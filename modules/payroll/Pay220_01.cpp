/*
 * Shows one employee's pay of a year as a cross table. The chosen employee is kept in m_employee
 * as an id, while the boxes show code and name; choosing from the lookup, leaving the code box and
 * pressing OK each set that id anew. The constructor fills the years and a first employee, then
 * calls sbOkClick, which looks the code up again and hands year and id to the pivot query.
 */
#include "Pay220_01.h"

#include "PayCross.h"
#include "PayForms.h"

#include "corekit/base/Connection.h"
#include "corekit/base/TextStore.h"
#include "corekit/core/FormRegistry.h"
#include "corekit/data/Rights.h"
#include "corekit/data/Sysdata.h"
#include "corekit/masterdata/HrRules.h"
#include "corekit/masterdata/PeriodCombos.h"
#include "corekit/ui/HrWidgets.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QToolButton>

VE_REGISTER_FORM(TPay220_01Form);

TPay220_01Form::TPay220_01Form(QWidget *parent) : TPayCrossForm(QStringLiteral("PAY220"), parent)
{
    setObjectName(QStringLiteral("Pay220_01Form"));
    edtEmpID = pay::scopedEmployeeBox(this, QStringLiteral("edtEmpID"));
    edtEmpName = new QLineEdit(this);
    edtEmpName->setObjectName(QStringLiteral("edtEmpName"));
    edtEmpName->setReadOnly(true);
    cbYear = new QComboBox(this);
    cbYear->setObjectName(QStringLiteral("cbYear"));
    sbOk->setProperty("textId", QStringLiteral("PAY22001004"));
    QHBoxLayout *row = inputRow();
    row->addWidget(pay::addCaptionLabel(this, QStringLiteral("PAY22001002"), edtEmpID->edit()));
    row->addWidget(edtEmpID);
    row->addWidget(edtEmpName);
    row->addWidget(pay::addCaptionLabel(this, QStringLiteral("PAY22001003"), cbYear));
    row->addWidget(cbYear);
    row->addWidget(sbOk);
    row->addStretch(1);

    connect(edtEmpID, &ck::CodeBox::left, this, [this] { edtEmpIDExit(); });
    // A choice from the lookup brings its own id and name, so they are taken over without another
    // check.
    connect(edtEmpID, &ck::CodeLookupBox::chosen, this, [this](const ck::CodeMatch &match) {
        m_employee = match.id;
        edtEmpName->setText(match.name);
    });

    SetInterface();
    runAction([this] {
        Commfun::GetYears(cbYear);
        const ck::SqlFragment scope = ck::departmentScope(QStringLiteral("H150_005"));
        const auto cursor = ck::accountSetConnection().select(
            QStringLiteral("select H150_001,H150_002,H150_003 from HRM150 where ") + scope.sql
                + QStringLiteral(" order by H150_002"),
            scope.params);
        // The lowest employee code within the department scope is the starting choice. With no
        // employee in scope m_employee stays 0 and both boxes stay empty.
        if (cursor->next()) {
            m_employee = cursor->value(0).toLongLong();
            edtEmpID->setCode(cursor->value(1).toString());
            edtEmpName->setText(cursor->value(2).toString());
        }
    });
    applyRights();
    // Comes after the action above, since the year and the code it reads are filled in there.
    sbOkClick();
}

void TPay220_01Form::SetInterface()
{
    TPayCrossForm::SetInterface();
    setWindowTitle(Commfun::GetDBString(QStringLiteral("PAY22001001"), 1));
}

qint64 TPay220_01Form::edtEmpIDExit()
{
    // Unlike the plain lookup in sbOkClick, check is given a message id for a code that is not
    // found.
    const std::optional<ck::CodeMatch> match = edtEmpID->check(QStringLiteral("UMS10000042"));
    m_employee = match ? match->id : 0;
    // Writing the stored code back replaces the typed spelling with the one on record.
    if (match)
        edtEmpID->setCode(match->code);
    // A failed match clears the name, so that no earlier employee's name stands beside an unknown
    // code.
    edtEmpName->setText(match ? match->name : QString());
    return m_employee;
}

void TPay220_01Form::sbOkClick()
{
    // The code as typed decides, even when the box was not left.
    const std::optional<ck::CodeMatch> match = edtEmpID->lookup();
    m_employee = match ? match->id : 0;
    if (match) {
        edtEmpID->setCode(match->code);
        edtEmpName->setText(match->name);
    }
    // An empty year box converts to 0 rather than failing.
    const int year = cbYear->currentText().toInt();
    // The function captures the local year by reference, so it may be run only while this call
    // lasts.
    buildPivot([&] { pay::yearlyPayCross(ck::accountSetConnection(), ADOQuery1, year, m_employee); });
}
