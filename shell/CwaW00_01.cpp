/*
 * Sets up the attendance workbench by handing the shared period form two descriptions: the
 * module's query, program codes, entry dialog and service, and the screen's actions, menus and
 * captions. The form has no behaviour of its own beyond the constructor, which then adds a
 * calculated unit text to the master query and lays out the grid. Menus and toolbar refer to
 * actions by their name strings, so a name has to be the same in the action list and in the lists
 * that use it.
 */
#include "shell/CwaW00_01.h"

#include "modules/attendance/CwaService.h"

#include "corekit/base/TextStore.h"
#include "corekit/core/FormRegistry.h"
#include "corekit/core/Services.h"
#include "corekit/data/Commfun.h"
#include "corekit/ui/BrowseGrid.h"

VE_REGISTER_FORM(TCwaW00_01Form);

namespace {

// Pads the number to three digits behind the fixed prefix, so 50 gives "CWAW0001050".
QString cwawText(int n)
{
    return QStringLiteral("CWAW0001") + QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0'));
}

const TPeriodWorkForm::PeriodModule &attendanceModule()
{
    // Built once on the first call and kept until the program ends, so the reference handed to the
    // base form stays valid. The last entry is a function rather than a pointer: the service is
    // looked up when it is called, not when the table is built.
    static const TPeriodWorkForm::PeriodModule module{
        QStringLiteral("select C150_001,C150_003 from CWA150 order by C150_001"),
        QStringLiteral("CWA500"),
        QStringLiteral("TCwa500_05Form"),
        QStringLiteral("C500_011"),
        QStringLiteral("CWA500"),
        QStringLiteral("Cwa500.frf"),
        [] () -> ck::PeriodTransService * { return ck::service<cwa::CwaService>(); },
    };
    return module;
}

// The unit texts of the unit codes 0 to 5.
const char *const kCwaUnitIds[] = {"COM00004009", "COM00004010", "COM00004011",
                                   "COM00004012", "COM00004031", "COM00004032"};

} // namespace

TCwaW00_01Form::TCwaW00_01Form(QWidget *parent) : TPeriodWorkForm(QStringLiteral("CWAW00"), attendanceModule(), parent)
{
    using M = ModuleAction;
    ModuleScreen screen;
    screen.actions = {
        {"ActHrmS00", 6},
        {"ActCwa100", 7, 26},
        {"ActCwa110", 8, 27},
        {"ActCwa120", 9, 28},
        {"ActCwa150", 10, 29, M::ReloadClassesOnChange},
        {"ActCwa160", 11, 30},
        {"ActCwa170", 12, 31, M::Search},
        {"ActCwa500", 16, 32, M::Search},
        {"ActCwa550", 17, 33},
        {"ActCwa200", 18},
        {"ActCwa210", 19},
    };
    screen.file = {"ActHrmS00", "-", "ActCwa100", "ActCwa110", "ActCwa120", "-", "ActCwa150", "ActCwa160", "-",
                   "ActCwa170"};
    screen.edit = {"ActCwa500", "ActCwa550"};
    screen.report = {"ActCwa200", "ActCwa210"};
    screen.tools = {"ActCwa170", "ActCwa100", "-", "ActCwa110", "ActCwa120", "-", "ActCwa150",
                    "ActCwa160", "-", "ActCwa500", "ActCwa550"};
    screen.captions = {
        {"title", 1},        {"tlbFile", 2},     {"tlbEdit", 3},      {"tlbReport", 4},  {"tlbHelp", 5},
        {"ActPass", 13},     {"ActLongin", 14},  {"ActExit", 15},     {"ActContents", 20}, {"ActEmail", 21},
        {"ActHomePage", 22}, {"ActAbout", 23},   {"ActExport", 24},   {"ActOpen", 25},   {"pnLists", 35},
        {"pnReports", 36},   {"TabSheet1", 37},  {"TabSheet2", 38},   {"lblType", 39},   {"lblYear", 40},
        {"lblMonth", 41},    {"sbSearch", 42},   {"ActInsert", 43},   {"ActUpdate", 44}, {"ActDelete", 45},
        {"ActRefresh", 46},  {"ActLocate", 47},  {"ActSearch", 48},   {"ActPrint", 49},
    };
    screen.exitToolText = 34;
    declareModule(screen);

    qryMaster.declareField(ck::FieldDef{QStringLiteral("FUnit"), ck::FieldType::String, 10, {}, {}, true, false, true, true});
    // Turns the stored unit code into its text for the grid. An invalid value becomes -1, and a
    // code outside 0 to 5 gives an empty text instead of reading past the table: 4 gives the text
    // of "COM00004031", 6 gives nothing. The bound 6 has to follow the length of kCwaUnitIds.
    qryMaster.setOnCalcFields([](ck::CalcRecord &r) {
        const QVariant unit = r.value(QStringLiteral("C500_009"));
        const int code = unit.isValid() ? unit.toInt() : -1;
        r.setValue(QStringLiteral("FUnit"), code >= 0 && code < 6 ? ck::textOf(kCwaUnitIds[code]) : QString());
    });
    dbgMaster->setDataSet(&qryMaster);
    dbgMaster->setColumns({
        {QStringLiteral("C150_002"), cwawText(50), 85},  {QStringLiteral("C150_003"), cwawText(51), 90},
        {QStringLiteral("C160_002"), cwawText(52), 95},  {QStringLiteral("C160_003"), cwawText(53), 80},
        {QStringLiteral("C500_003"), cwawText(54), 120}, {QStringLiteral("H150_002"), cwawText(55), 100},
        {QStringLiteral("H150_003"), cwawText(56), 110},
        {QStringLiteral("C500_005"), cwawText(57), 85, {}, QStringLiteral("yyyy-mm-dd")},
        {QStringLiteral("C500_006"), cwawText(58), 50, Qt::AlignCenter},
        {QStringLiteral("C500_007"), cwawText(59), 50, Qt::AlignCenter},
        {QStringLiteral("C500_008"), cwawText(60), 60, Qt::AlignRight},
        {QStringLiteral("FUnit"), cwawText(61), 65},
        {QStringLiteral("C500_010"), cwawText(62), 75, Qt::AlignCenter, ck::kCheckBoxFormat},
    });
    dbgMaster->setRecordCountFooter(QStringLiteral("C150_002"));

    // Called last, when the module screen, the calculated field and the grid columns are all in
    // place.
    FormCreate();
}
