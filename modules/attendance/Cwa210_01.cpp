/*
 * Shows yearly sums per employee, item and period. The constructor fills the years and runs the
 * first search; after that the button and refresh both go through sbSearchClick, which builds
 * cwa::yearlyQuery from the employee box and the year. The name beside the box is for display and
 * plays no part in the query.
 */
#include "Cwa210_01.h"

#include "CwaRunForms.h"
#include "CwaViews.h"

#include "corekit/base/TextStore.h"
#include "corekit/core/FormRegistry.h"
#include "corekit/data/Rights.h"
#include "corekit/data/Sysdata.h"
#include "corekit/masterdata/HrRules.h"
#include "corekit/masterdata/PeriodCombos.h"
#include "corekit/ui/CodeBox.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

VE_REGISTER_FORM(TCwa210_01Form);

TCwa210_01Form::TCwa210_01Form(QWidget *parent)
    : TBas200_03Form(QStringLiteral("CWA210"), parent), m_employees(&ck::accountSetConnection())
{
    setObjectName(QStringLiteral("Cwa210_01Form"));
    const ck::SqlFragment employees = cwa::employeeListQuery(ck::departmentScope(QStringLiteral("H150_005")));
    m_employees.setSQL(employees.sql);
    m_employees.setParams(employees.params);
    edtEmpID = cwa::employeeBox(Panel1, &m_employees, "edtEmpID");
    lblEmpName = new QLabel(Panel1);
    lblEmpName->setObjectName(QStringLiteral("lblEmpName"));
    lblEmpName->setMinimumWidth(90);
    cbYear = new QComboBox(Panel1);
    cbYear->setObjectName(QStringLiteral("cbYear"));
    QLabel *employee = cwa::runLabel(Panel1, QStringLiteral("CWA21001002"), edtEmpID);
    QLabel *year = cwa::runLabel(Panel1, QStringLiteral("CWA21001003"), cbYear);
    // Only the captions with a textId belong here; lblEmpName shows data and is left out, or
    // SetInterface would overwrite the name.
    m_labels = {employee, year};
    for (QWidget *w : std::initializer_list<QWidget *>{employee, edtEmpID, lblEmpName, year, cbYear})
        Panel1Layout->addWidget(w);
    sbSearch = new QPushButton(Panel1);
    sbSearch->setObjectName(QStringLiteral("sbSearch"));
    Panel1Layout->addWidget(sbSearch);
    Panel1Layout->addStretch(1);

    cwa::addUnitField(ADOQuery1, QStringLiteral("C150_005"));
    setListColumns({{"H150_002", "CWA21001005", 110},
                    {"H150_003", "CWA21001006", 90},
                    {"C150_002", "CWA21001007", 80},
                    {"C150_003", "CWA21001008", 120},
                    {"C170_002", "CWA550A002", 50, Qt::AlignRight},
                    {"C170_003", "CWA21001009", 100},
                    {"FValue", "CWA21001010", 90, Qt::AlignRight, cwa::kResultNumberFormat},
                    {"FUnit", "CWA55001013", 60}});
    ActBrowse->setVisible(false);
    connect(sbSearch, &QPushButton::clicked, this, [this] { runAction([this] { sbSearchClick(); }); });
    connect(edtEmpID, &ck::CodeBox::left, this, [this] { runAction([this] { edtEmpIDExit(); }); });
    // A pick is handled like leaving the box, so the name appears at once and not only when the
    // focus moves on.
    connect(edtEmpID, &ck::CodeBox::picked, this, [this] { runAction([this] { edtEmpIDExit(); }); });
    SetInterface();
    runAction([this] {
        // The years come first, because the search reads cbYear.
        Commfun::GetYears(cbYear);
        sbSearchClick();
    });
}

void TCwa210_01Form::SetInterface()
{
    TBas200_03Form::SetInterface();
    setWindowTitle(ck::textOf(QStringLiteral("CWA21001001")));
    for (QLabel *label : std::as_const(m_labels))
        label->setText(ck::textOf(label->property("textId").toString()));
    sbSearch->setText(ck::textOf(QStringLiteral("CWA21001004")));
}

void TCwa210_01Form::edtEmpIDExit()
{
    const std::optional<ck::CodeMatch> found =
        ck::findByCode(ck::accountSetConnection(), ck::scopedEmployeeCodes(), edtEmpID->code());
    // An empty or unknown number just clears the name, without a message, and leaves the box as
    // typed.
    if (found) {
        // The number found is put back into the box, so the search uses the form the lookup
        // returned.
        edtEmpID->setCode(found->code);
        lblEmpName->setText(found->name);
    } else {
        lblEmpName->clear();
    }
}

void TCwa210_01Form::sbSearchClick()
{
    // toInt gives 0 when no year is chosen, so an empty combo asks for year 0. An employee number
    // is passed on whether or not edtEmpIDExit found it.
    const ck::SqlFragment q = cwa::yearlyQuery(edtEmpID->code(), cbYear->currentText().toInt());
    openList(q.sql, q.params);
}

void TCwa210_01Form::RefreshEvent()
{
    // Refresh uses the year and employee now in the boxes, even if they changed after the last
    // search.
    sbSearchClick();
}
