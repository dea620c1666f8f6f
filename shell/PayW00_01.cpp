/*
 * Supplies the payroll tables, actions, texts and grid columns to the period workbench, which does
 * the querying, editing and deleting itself. payrollModule() is evaluated before the base exists,
 * so it uses no member of the form. The constructor then declares the screen, binds the grid to
 * qryMaster and calls FormCreate() last.
 */
#include "shell/PayW00_01.h"

#include "modules/payroll/PayService.h"

#include "corekit/core/FormRegistry.h"
#include "corekit/core/Services.h"
#include "corekit/ui/BrowseGrid.h"

VE_REGISTER_FORM(TPayW00_01Form);

namespace {

// Pads the number to three digits behind the fixed prefix, so paywText(54) gives PAYW0001054.
QString paywText(int n)
{
    return QStringLiteral("PAYW0001") + QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0'));
}

const TPeriodWorkForm::PeriodModule &payrollModule()
{
    // Built once, on the first call, and copied into the form by the base. The service is given as
    // a function, so that it is looked up at each use and not fixed when the form is built. The
    // item statement must return the id first and the name second, the order in which
    // LoadClassList() reads them.
    static const TPeriodWorkForm::PeriodModule module{
        QStringLiteral("select P150_001,P150_003 from PAY150 order by P150_001"),
        QStringLiteral("PAY500"),
        QStringLiteral("TPay500_04Form"),
        QStringLiteral("P500_008"),
        QStringLiteral("PAY500"),
        QStringLiteral("Pay500.frf"),
        []() -> ck::PeriodTransService * { return ck::service<pay::PayService>(); },
    };
    return module;
}

} // namespace

TPayW00_01Form::TPayW00_01Form(QWidget *parent) : TPeriodWorkForm(QStringLiteral("PAYW00"), payrollModule(), parent)
{
    using M = ModuleAction;
    ModuleScreen screen;
    screen.actions = {
        {"ActHrmS00", 6},
        {"ActBom100", 7, 29},
        {"ActBom110", 8, 30},
        {"ActInv150", 9, 31},
        {"ActPay150", 10, 32, M::ReloadClassesOnChange},
        {"ActPay160", 11, 33},
        {"ActPay500", 15, 34, M::Search},
        {"ActPay510", 16, 35},
        {"ActPay520", 17, 36},
        {"ActPay550", 18, 37},
        {"ActPay200", 19},
        {"ActPay210", 20},
        {"ActPay220", 21},
        {"ActPay230", 22},
    };
    screen.file = {"ActHrmS00", "-", "ActBom100", "ActBom110", "ActInv150", "-", "ActPay150", "ActPay160"};
    screen.edit = {"ActPay500", "ActPay510", "ActPay520", "ActPay550"};
    screen.report = {"ActPay200", "ActPay210", "ActPay220", "ActPay230"};
    screen.tools = {"ActBom100", "ActBom110", "-", "ActInv150", "ActPay150", "ActPay160", "-",
                    "ActPay500", "ActPay510", "ActPay520", "ActPay550"};
    screen.captions = {
        {"title", 1},        {"tlbFile", 2},     {"tlbEdit", 3},      {"tlbReport", 4},  {"tlbHelp", 5},
        {"ActPass", 12},     {"ActLongin", 13},  {"ActExit", 14},     {"ActContents", 23}, {"ActEmail", 24},
        {"ActHomePage", 25}, {"ActAbout", 26},   {"ActExport", 27},   {"ActOpen", 28},   {"pnLists", 39},
        {"pnReports", 40},   {"TabSheet1", 41},  {"TabSheet2", 42},   {"lblType", 43},   {"lblYear", 44},
        {"lblMonth", 45},    {"sbSearch", 46},   {"ActInsert", 47},   {"ActUpdate", 48}, {"ActDelete", 49},
        {"ActRefresh", 50},  {"ActLocate", 51},  {"ActSearch", 52},   {"ActPrint", 53},
    };
    screen.exitToolText = 38;
    declareModule(screen);

    dbgMaster->setDataSet(&qryMaster);
    // The browse statement comes from the service, so it has to return the fields named here, and
    // also P500_008, the row id, which has no column.
    dbgMaster->setColumns({
        {QStringLiteral("P150_002"), paywText(54), 85},  {QStringLiteral("P150_003"), paywText(55), 100},
        {QStringLiteral("C160_002"), paywText(56), 85},  {QStringLiteral("C160_003"), paywText(57), 100},
        {QStringLiteral("P500_003"), paywText(58), 140}, {QStringLiteral("H150_002"), paywText(59), 90},
        {QStringLiteral("H150_003"), paywText(60), 100},
        {QStringLiteral("P500_005"), paywText(61), 85, {}, QStringLiteral("yyyy-mm-dd")},
        {QStringLiteral("P500_006"), paywText(62), 90, Qt::AlignRight, QStringLiteral(",0.00")},
        {QStringLiteral("P500_007"), paywText(63), 75, Qt::AlignCenter, ck::kCheckBoxFormat},
    });
    dbgMaster->setRecordCountFooter(QStringLiteral("P150_002"));

    FormCreate();
}
