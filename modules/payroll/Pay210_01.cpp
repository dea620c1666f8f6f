/*
 * Lists one employee's piece-work pay between two dates and answers the variables of its print.
 * The constructor builds inputs, columns and footer sums first, then fills in an employee and the
 * current month and runs the query through sbOkClick. sbOkClick checks the date range before it
 * opens the list. ReportGetValue takes its values from the same input boxes and from the grid's
 * footer, so a print shows what the form holds at that moment.
 */
#include "Pay210_01.h"

#include "PayForms.h"
#include "PayPieceWork.h"

#include "corekit/base/TextStore.h"
#include "corekit/core/FormRegistry.h"
#include "corekit/data/Commfun.h"
#include "corekit/data/Rights.h"
#include "corekit/data/Sysdata.h"
#include "corekit/report/ReportCommfun.h"
#include "corekit/ui/DateEdit.h"
#include "corekit/ui/HrWidgets.h"

VE_REGISTER_FORM(TPay210_01Form);

namespace {

// Pads the number to three digits, so 6 gives "PAY21001006" and 17 gives "PAY21001017".
QString id21001(int n)
{
    return QStringLiteral("PAY21001%1").arg(n, 3, 10, QLatin1Char('0'));
}

// The list's fields and the captions of their columns.
const std::pair<const char *, int> kPiecePayColumns[] = {
    {"P520_003", 6},  {"I150_002", 7},  {"I150_003", 8},  {"B100_002", 9},  {"B100_003", 10}, {"P520_006", 11},
    {"P520_007", 12}, {"B110_004", 13}, {"B110_003", 14}, {"T100_001", 15}, {"T100_002", 16}, {"T100_003", 17}};

// The part after the semicolon formats negative sums; in the amount format it keeps the minus in
// front of the currency sign.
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

    // The fields are declared before the first sbOkClick at the end of the constructor opens the
    // dataset.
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
    // These footer sums are also what the print reads through its "SUM_" variables, so a field
    // dropped here loses its printed total too.
    for (const char *f : {"P520_006", "P520_007"})
        dxDBGrid1->setSummary(QLatin1String(f), ck::SummaryKind::Sum, kPieceQuantitySum);
    for (const char *f : {"T100_001", "T100_002", "T100_003"})
        dxDBGrid1->setSummary(QLatin1String(f), ck::SummaryKind::Sum, kPieceAmountSum);
    resize(1000, 600);
    SetInterface();
    applyRights();
    loadGridLayouts();
    // The query comes last because it reads the employee and both dates. The month is that of the
    // server's date, not of the workstation's clock.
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
    // A problem with the field "to" is shown at the end date, any other at the start date. The
    // return comes before openList, so the rows already listed stay.
    if (const auto problem = ck::checkDateRange(dtStartDate->date(), dtEndDate->date())) {
        ck::showProblem(*problem, problem->field == QLatin1String("to") ? dtEndDate : dtStartDate);
        return;
    }
    // The department scope is built into the query, so a code typed by hand is held to it as well.
    // The SQL and its parameters belong together and go to openList as a pair.
    const ck::SqlFragment q = pay::pieceWorkPayQuery(edtEmpID->code(), dtStartDate->date(), dtEndDate->date(),
                                                     ck::departmentScope(QStringLiteral("H150_005")));
    openList(q.sql, q.params);
}

void TPay210_01Form::ReportGetValue(const QString &name, QVariant &value)
{
    // The base goes first, so a name handled below overrides its answer and a name not matched
    // here keeps it.
    pay::EmployeeQueryForm::ReportGetValue(name, value);
    const auto is = [&name](const char *variable) { return name.compare(QLatin1String(variable), Qt::CaseInsensitive) == 0; };
    if (is("EMPLOYEE")) {
        // The trim removes the joining blank when code or name is empty: code "E01" without a name
        // gives "E01", not "E01 ".
        value = ck::captioned(ck::textOf(id21001(2)), QString(edtEmpID->code() + QLatin1Char(' ') + lblEmpName->text()).trimmed());
    } else if (is("PERIOD")) {
        value = QString(ck::captioned(ck::textOf(id21001(3)), dtStartDate->text()) + QLatin1Char(' ')
                        + ck::captioned(ck::textOf(id21001(4)), dtEndDate->text()));
    } else if (is("TOTAL")) {
        value = ck::textOf(QStringLiteral("CKR00001111"));
    } else if (is("COUNT_TEXT")) {
        value = ck::textOf(QStringLiteral("COM00004002"));
    } else if (name.startsWith(QLatin1String("SUM_"), Qt::CaseInsensitive)) {
        // Cutting four characters removes "SUM_", so "SUM_T100_001" returns the footer text of
        // column T100_001.
        value = dxDBGrid1->footerText(name.mid(4));
    } else {
        // A field name returns its column's caption: "P520_006" has number 11 and so text
        // "PAY21001011". The numbers must match those given to setListColumns, or the print and
        // the grid show different captions.
        for (const auto &[field, n] : kPiecePayColumns)
            if (is(field))
                value = ck::textOf(id21001(n));
    }
}
