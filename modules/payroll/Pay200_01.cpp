/*
 * Lists payroll results filtered by employee, item, year and month. The constructor builds the
 * filter panel and the columns, fills the combos and runs the first query; after that sbOkClick()
 * turns the panel's values into a pay::payrollQuery() and opens the list with it.
 */
#include "Pay200_01.h"

#include "PayForms.h"
#include "PayPieceWork.h"

#include "corekit/base/TextStore.h"
#include "corekit/core/FormRegistry.h"
#include "corekit/data/Rights.h"
#include "corekit/data/Sysdata.h"
#include "corekit/masterdata/Periods.h"
#include "corekit/ui/ComboIds.h"
#include "corekit/ui/HrWidgets.h"

#include <QtWidgets/QComboBox>

VE_REGISTER_FORM(TPay200_01Form);

namespace {

// Pads the number to three digits: id20001(2) gives PAY20001002 and id20001(14) gives PAY20001014.
QString id20001(int n)
{
    return QStringLiteral("PAY20001%1").arg(n, 3, 10, QLatin1Char('0'));
}

} // namespace

TPay200_01Form::TPay200_01Form(QWidget *parent) : pay::EmployeeQueryForm(QStringLiteral("PAY200"), parent)
{
    setObjectName(QStringLiteral("Pay200_01Form"));
    cbItem = new QComboBox(Panel1);
    cbItem->setObjectName(QStringLiteral("cbItem"));
    cbItem->setMinimumWidth(140);
    cbYear = new QComboBox(Panel1);
    cbYear->setObjectName(QStringLiteral("cbYear"));
    cbMonth = new QComboBox(Panel1);
    cbMonth->setObjectName(QStringLiteral("cbMonth"));
    cbMonth->setMinimumWidth(120);
    addPanelField(id20001(2), edtEmpID);
    addPanelField(id20001(3), cbItem);
    addPanelField(id20001(4), cbYear);
    addPanelField(id20001(5), cbMonth);
    finishPanel(id20001(6));

    setListColumns({{"P550_001", id20001(7), 60},
                    {"C170_003", id20001(8), 110},
                    {"H150_002", id20001(9), 100},
                    {"H150_003", id20001(10), 100},
                    {"P150_003", id20001(11), 140},
                    {"P550_005", id20001(12), 110, Qt::AlignRight, QStringLiteral(",0.00")},
                    {"P550_006", id20001(13), 70, Qt::AlignCenter, ck::kCheckBoxFormat}});
    // The part after the semicolon formats negative sums: 1234.5 shows as ￥1,234.50 and -1234.5 as
    // -￥1,234.50.
    dxDBGrid1->setSummary(QStringLiteral("P550_005"), ck::SummaryKind::Sum, QStringLiteral("￥,0.00;-￥,0.00"));
    resize(1000, 600);
    SetInterface();
    applyRights();
    loadGridLayouts();
    runAction([this] {
        ck::Connection &db = ck::accountSetConnection();
        // The order matters: sbOkClick() reads the period, item and employee, so all three must be
        // set before it runs.
        pay::setUpPeriodCombos(cbYear, cbMonth);
        ck::fillIdCombo(db, cbItem, QStringLiteral("select P150_001,P150_003 from PAY150 order by P150_002"),
                        ck::textOf(id20001(14)));
        cbItem->setCurrentIndex(0);
        takeFirstEmployee();
        sbOkClick();
    });
}

void TPay200_01Form::SetInterface()
{
    pay::EmployeeQueryForm::SetInterface();
    setWindowTitle(ck::textOf(id20001(1)));
    pay::applyTexts(this);
    // Entry 0 is the one whose text comes from the text store, not from PAY150, so it is set again
    // here. During construction the first call finds the combo still empty, hence the count test.
    if (cbItem->count() > 0)
        cbItem->setItemText(0, ck::textOf(id20001(14)));
}

void TPay200_01Form::sbOkClick()
{
    const std::optional<ck::Period> period = pay::comboPeriod(cbYear, cbMonth);
    // Without a valid period nothing is queried and the list stays as it was.
    if (!period)
        return;
    const QVariant item = ck::comboId(cbItem);
    // A combo entry without a valid id is passed as item 0. The department scope on H150_005 goes
    // into the query along with the panel's filters.
    const ck::SqlFragment q = pay::payrollQuery({.employeeCode = edtEmpID->code(),
                                                 .year = period->year,
                                                 .number = period->number,
                                                 .item = item.isValid() ? item.toLongLong() : 0,
                                                 .scope = ck::departmentScope(QStringLiteral("H150_005"))});
    openList(q.sql, q.params);
}
