/*
 * Lists the SER520 records of a date range, with a state column worked out on the client. The
 * state code of each record is turned into a text from m_stateTexts while the query is read, so
 * SetInterface has to load those texts before sbSearchClick opens the query. The constructor keeps
 * that order. Deleting goes through deleteSolution, and new or changed records through the entry
 * dialog named in m_entryClass.
 */
#include "Ser520_01.h"

#include "corekit/base/TextStore.h"
#include "corekit/core/FormRegistry.h"
#include "corekit/data/Commfun.h"

using namespace ser;

VE_REGISTER_FORM(TSer520_01Form);

TSer520_01Form::TSer520_01Form(QWidget *parent) : SerListForm(QStringLiteral("SER520"), parent)
{
    FReportFile = QStringLiteral("SER520A.frf");
    m_keyField = QStringLiteral("S520_001");
    // Has to stay equal to the class name registered in Ser520_02.cpp.
    m_entryClass = QStringLiteral("TSer520_02Form");
    m_deleteRule = deleteSolution;
    addDateRange(QStringLiteral("SER52001021"), QStringLiteral("SER52001022"));
    const QString day = QStringLiteral("yyyy-mm-dd");
    setColumns({{"S520_001", "SER52001002", 130},
                {"S520_002", "SER52001003", 110},
                {"S500_002", "SER52001004", 150},
                {"FState", "SER52001023", 70},
                {"S520_004", "SER52001024", 100, {}, day},
                {"S520_005", "SER52001025", 95},
                {"S520_006", "SER52001026", 100, {}, day},
                {"S520_007", "SER52001027", 95},
                {"S520_008", "SER52001028", 100, {}, day},
                {"S520_009", "SER52001029", 95},
                {"S520_012", "SER52001017", 100, {}, day},
                {"S520_013", "SER52001018", 95},
                {"S520_014", "SER52001019", 100, {}, day},
                {"S520_015", "SER52001020", 95},
                {"S500_007", "SER52001005", 80, {}, day},
                {"S500_011", "SER52001006", 80},
                {"S500_012", "SER52001007", 80},
                {"S500_013", "SER52001008", 80},
                {"S500_014", "SER52001009", 90},
                {"S500_016", "SER52001010", 100},
                {"I150_002", "SER52001014", 80},
                {"I150_003", "SER52001015", 120},
                {"S500_019", "SER52001016", 90},
                {"O150_002", "SER52001012", 80},
                {"O150_003", "SER52001013", 140}});
    // FState is not a stored column; it must be declared here for the column list and the callback
    // below to use it.
    addCalcField(QStringLiteral("FState"), QStringLiteral("SER52001023"));
    addHiddenFields({{"S520_010", "SER52001030"}, {"S520_011", "SER52001031"},
                                    {"S500_033", "SER52001011"}});
    // The callback captures the form and reads m_stateTexts at the time a record is calculated, so
    // texts loaded after this line are still used.
    ADOQuery1.setOnCalcFields([this](ck::CalcRecord &r) {
        r.setValue(QStringLiteral("FState"), codeText(m_stateTexts, r.value(QStringLiteral("S520_003"))));
    });
    // Must come before the search: the first records would otherwise be calculated with an empty
    // m_stateTexts.
    runAction([this] { SetInterface(); });
    runAction([this] { sbSearchClick(); });
}

void TSer520_01Form::SetInterface()
{
    SerListForm::SetInterface();
    setWindowTitle(Commfun::GetDBString(QStringLiteral("SER52001001"), 1));
    // Loads four texts, one for each state code 0 to 3; the entry dialog loads its state texts
    // with the same arguments.
    m_stateTexts = loadTexts(QStringLiteral("SER52002"), 30, 4);
}

void TSer520_01Form::sbSearchClick()
{
    if (checkRange())
        openAndLocate(solutionQuery(edtFromDate->date(), edtToDate->date()), m_keyField);
}
