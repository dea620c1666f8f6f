/*
 * Lists the SER530 records of a date range with the fields of the related call and customer. The
 * constructor describes the list through the base form's members, then loads the interface texts
 * and runs the first search. Opening a record goes to the dialog named in m_entryClass and
 * deleting to deleteReport, so this class itself only supplies settings, the window title and the
 * query.
 */
#include "Ser530_01.h"

#include "corekit/base/TextStore.h"
#include "corekit/core/FormRegistry.h"
#include "corekit/data/Commfun.h"

using namespace ser;

VE_REGISTER_FORM(TSer530_01Form);

TSer530_01Form::TSer530_01Form(QWidget *parent) : SerListForm(QStringLiteral("SER530"), parent)
{
    m_keyField = QStringLiteral("S530_001");
    // Names the dialog by its class name as text, so the compiler does not notice a rename.
    m_entryClass = QStringLiteral("TSer530_02Form");
    m_deleteRule = deleteReport;
    addDateRange(QStringLiteral("SER53001023"), QStringLiteral("SER53001024"));
    const QString day = QStringLiteral("yyyy-mm-dd");
    setColumns({{"S530_001", "SER53001002", 130},
                {"S530_002", "SER53001003", 110},
                {"S500_002", "SER53001004", 150},
                {"S530_003", "SER53001005", 80},
                {"S530_004", "SER53001006", 80, {}, day},
                {"S110_003", "SER53001007", 110},
                {"S530_007", "SER53001008", 80, {}, day},
                {"S530_008", "SER53001009", 70},
                {"S530_009", "SER53001010", 80, {}, day},
                {"S530_010", "SER53001011", 70},
                {"S500_019", "SER53001012", 90},
                {"I150_002", "SER53001013", 80},
                {"I150_003", "SER53001014", 120},
                {"S500_018", "SER53001015", 0, {}, QString(), false},
                {"O150_002", "SER53001016", 80},
                {"O150_003", "SER53001017", 140},
                {"O150_005", "SER53001018", 90},
                {"O150_006", "SER53001019", 90},
                {"O150_012", "SER53001020", 160}});
    addHiddenFields({{"S530_005", "SER53001021"}, {"S530_006", "SER53001022"}});
    // The base members above must be set by now, because the search below already uses m_keyField.
    runAction([this] { SetInterface(); });
    runAction([this] { sbSearchClick(); });
}

void TSer530_01Form::SetInterface()
{
    // The base version runs first, so the title set afterwards is the one that stays.
    SerListForm::SetInterface();
    setWindowTitle(Commfun::GetDBString(QStringLiteral("SER53001001"), 1));
}

void TSer530_01Form::sbSearchClick()
{
    // The dates are read at each search, so a changed range takes effect only when the search is
    // run again.
    if (checkRange())
        openAndLocate(reportQuery(edtFromDate->date(), edtToDate->date()), m_keyField);
}
