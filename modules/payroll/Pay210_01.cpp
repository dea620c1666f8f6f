#include "Pay210_01.h"

#include "PayForms.h"
#include "PayPieceWork.h"

#include "corekit/base/TextStore.h"
#include "corekit/core/FormRegistry.h"
#include "corekit/data/Commfun.h"
#include "corekit/data/Rights.h"
#include "corekit/data/Sysdata.h"
#include "corekit/ui/DateEdit.h"
#include "corekit/ui/HrWidgets.h"

VE_REGISTER_FORM(TPay210_01Form);

namespace {

QString id21001(int n)
{
    return QStringLiteral("PAY21001%1").arg(n, 3, 10, QLatin1Char('0'));
}

const QString kPieceQuantitySum = QStringLiteral(",0.00;-,0.00");
const QString kPieceAmountSum = QStringLiteral("￥,0.00;-￥,0.00");

} // namespace

TPay210_01Form::TPay210_01Form(QWidget *parent) : pay::EmployeeQueryForm(QStringLiteral("PAY210"), parent)
{
    setObjectName(QStringLiteral("Pay210_01Form"));
    dtStartDate = new ck::DateEdit(Panel1);
    dtStartDate->setObjectName(QStringLiteral("dtStartDate"));
    dtEndDate = new ck::DateEdit(Panel1);
    dtEndDate->setObjectName(QStringLiteral("dtEndDate"));
    addPanelField(id21001(2), edtEmpID);
    addPanelField(id21001(3), dtStartDate);
    addPanelField(id21001(4), dtEndDate);
    finishPanel(id21001(5));

    pay::declarePiecePayFields(ADOQuery1);
    const Qt::Alignment right = Qt::AlignRight;
    // Rates keep up to four decimals; quantities and amounts show two.
    setListColumns({{"P520_003", id21001(6), 90},
                    {"I150_002", id21001(7), 80},
                    {"I150_003", id21001(8), 100},
                    {"B100_002", id21001(9), 70},
                    {"B100_003", id21001(10), 100},
                    {"P520_006", id21001(11), 80, right, QStringLiteral(",0.00")},
                    {"P520_007", id21001(12), 95, right, QStringLiteral(",0.00")},
                    {"B110_004", id21001(13), 80, right, QStringLiteral(",0.00##")},
                    {"B110_003", id21001(14), 95, right, QStringLiteral(",0.00##")},
                    {"T100_001", id21001(15), 100, right, QStringLiteral(",0.00")},
                    {"T100_002", id21001(16), 85, right, QStringLiteral(",0.00")},
                    {"T100_003", id21001(17), 85, right, QStringLiteral(",0.00")}});
    for (const char *f : {"P520_006", "P520_007"})
        dxDBGrid1->setSummary(QLatin1String(f), ck::SummaryKind::Sum, kPieceQuantitySum);
    for (const char *f : {"T100_001", "T100_002", "T100_003"})
        dxDBGrid1->setSummary(QLatin1String(f), ck::SummaryKind::Sum, kPieceAmountSum);
    resize(1000, 600);
    SetInterface();
    applyRights();
    loadGridLayouts();
    runAction([this] {
        takeFirstEmployee();
        const QDate today = Commfun::GetServerDate(ck::accountSetConnection()).date();
        dtStartDate->setDate(Commfun::GetMonthFirstDate(today));
        dtEndDate->setDate(Commfun::GetMonthEndDate(today));
        sbOkClick();
    });
}

void TPay210_01Form::SetInterface()
{
    pay::EmployeeQueryForm::SetInterface();
    setWindowTitle(ck::textOf(id21001(1)));
    pay::applyTexts(this);
}

void TPay210_01Form::sbOkClick()
{
    if (const auto problem = ck::checkDateRange(dtStartDate->date(), dtEndDate->date())) {
        ck::showProblem(*problem, problem->field == QLatin1String("to") ? dtEndDate : dtStartDate);
        return;
    }
    const ck::SqlFragment q = pay::pieceWorkPayQuery(edtEmpID->code(), dtStartDate->date(), dtEndDate->date(),
                                                     ck::departmentScope(QStringLiteral("H150_005")));
    openList(q.sql, q.params);
}
