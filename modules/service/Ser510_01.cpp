/*
 * Lists the SER510 records of a date range and lets the user open or delete them. The constructor
 * fills in what the base form works from (key field, entry dialog, delete guard and rule,
 * columns), then loads the interface and runs the first search. Each search builds a query from
 * the two date boxes and opens it with the key field, by which the list finds its record again.
 */
#include "Ser510_01.h"

#include "corekit/base/TextStore.h"
#include "corekit/core/FormRegistry.h"
#include "corekit/data/Commfun.h"

using namespace ser;

VE_REGISTER_FORM(TSer510_01Form);

TSer510_01Form::TSer510_01Form(QWidget *parent) : SerListForm(QStringLiteral("SER510"), parent)
{
    m_keyField = QStringLiteral("S510_001");
    // This text has to match the class name registered in Ser510_02.cpp, so a rename must change
    // both.
    m_entryClass = QStringLiteral("TSer510_02Form");
    // The guard returns a message id to refuse and an empty string to let the deletion go on. It
    // reads the query's current record, and trimming makes a value of spaces alone count as no
    // findings.
    m_deleteGuard = [this] {
        return ADOQuery1.value(QStringLiteral("S510_009")).toString().trimmed().isEmpty() ? QString()
                                                                                           : QStringLiteral("UMS10000370");
    };
    m_deleteRule = deleteInvestigation;
    addDateRange(QStringLiteral("SER51001033"), QStringLiteral("SER51001034"));
    const QString day = QStringLiteral("yyyy-mm-dd");
    setColumns({{"S510_001", "SER51001035", 140},
                {"S510_002", "SER51001002", 110},
                {"S500_002", "SER51001003", 150},
                {"S510_003", "SER51001004", 80, {}, day},
                {"S510_005", "SER51001005", 120},
                {"S510_006", "SER51001006", 80},
                {"S510_007", "SER51001007", 80},
                {"S510_008", "SER51001008", 90},
                {"S510_009", "SER51001009", 200},
                {"S510_010", "SER51001010", 80, {}, day},
                {"S510_011", "SER51001011", 70},
                {"S510_012", "SER51001012", 80, {}, day},
                {"S510_013", "SER51001013", 70},
                {"H150_002", "SER51001014", 70},
                {"H150_003", "SER51001015", 80},
                {"O150_002", "SER51001016", 80},
                {"O150_003", "SER51001017", 140},
                {"O150_005", "SER51001018", 90},
                {"O150_006", "SER51001019", 90},
                {"O150_012", "SER51001020", 160},
                {"S500_007", "SER51001021", 80, {}, day},
                {"S500_011", "SER51001022", 80},
                {"S500_012", "SER51001023", 80},
                {"S500_013", "SER51001024", 80},
                {"S500_014", "SER51001025", 90},
                {"S500_016", "SER51001026", 100},
                {"I150_002", "SER51001027", 80},
                {"I150_003", "SER51001028", 120},
                {"S500_019", "SER51001029", 90}});
    addHiddenFields({{"S500_018", "SER51001030"}, {"S500_017", "SER51001031"},
                                    {"S510_004", "SER51001032"}});
    // Called while the constructor runs, so the virtual call ends at this class; an override in a
    // further derived class would not be reached.
    runAction([this] { SetInterface(); });
    runAction([this] { sbSearchClick(); });
}

void TSer510_01Form::SetInterface()
{
    SerListForm::SetInterface();
    setWindowTitle(Commfun::GetDBString(QStringLiteral("SER51001001"), 1));
}

void TSer510_01Form::sbSearchClick()
{
    // A range that checkRange rejects opens no query, so the list keeps what it showed before.
    if (checkRange())
        openAndLocate(investigationQuery(edtFromDate->date(), edtToDate->date()), m_keyField);
}
