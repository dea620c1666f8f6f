/*
 * Fills in the one description that the shared formula item screens need to show salary items: the
 * item table, the module and program codes, and the text ids of the list, the wizard and the order
 * dialog. It holds no wording, only ids, so a caption is not changed here. The description is
 * built once, on the first call, and every caller gets the same read-only object.
 */
#include "PayScreens.h"

#include "PayRules.h"

namespace pay {

const ck::FormulaItemScreens &itemScreens()
{
    // The designated initializers must follow the order in which ck::FormulaItemScreens declares
    // its members, or this does not compile. Inside the braced lists an id counts by its position,
    // not its number: the last two of moveHintIds run 015, then 014, and sorting them would swap
    // the two hints. List and wizard carry parallel sets (seven units, two types, three kinds), so
    // an entry added to one needs its partner in the other. The table's address is kept for good,
    // so itemTable() has to return an object that lives as long.
    static const ck::FormulaItemScreens screens{
        .table = &itemTable(),
        .moduleCode = QStringLiteral("PAY"),
        .programCode = QStringLiteral("PAY150"),
        .listCaption = QStringLiteral("PAY15001001"),
        .fieldIds = {QStringLiteral("PAY15001002"), QStringLiteral("PAY15001003"), QStringLiteral("PAY15001004"), QStringLiteral("PAY15001005"), QStringLiteral("PAY15001006"), QStringLiteral("PAY15001007"), QStringLiteral("PAY15001008")},
        .kindFieldId = QStringLiteral("PAY15001020"),
        .unitIds = {QStringLiteral("PAY15001009"), QStringLiteral("PAY15001010"), QStringLiteral("PAY15001011"), QStringLiteral("PAY15001012"), QStringLiteral("PAY15001013"), QStringLiteral("PAY15001014"), QStringLiteral("PAY15001015")},
        .typeIds = {QStringLiteral("PAY15001016"), QStringLiteral("PAY15001017")},
        .kindIds = {QStringLiteral("PAY15001021"), QStringLiteral("PAY15001022"), QStringLiteral("PAY15001023")},
        .orderActionId = QStringLiteral("PAY15001018"),
        .wizardCaption = QStringLiteral("PAY15002001"),
        .backId = QStringLiteral("PAY15002002"),
        .nextId = QStringLiteral("PAY15002003"),
        .finishId = QStringLiteral("PAY15002013"),
        .exitId = QStringLiteral("PAY15002004"),
        .welcomeIds = {QStringLiteral("PAY15002005"), QStringLiteral("PAY15002006"), QStringLiteral("PAY15002007")},
        .promptId = QStringLiteral("PAY15002008"),
        .codeLabelId = QStringLiteral("PAY15002009"),
        .nameLabelId = QStringLiteral("PAY15002010"),
        .unitLabelId = QStringLiteral("PAY15002011"),
        .typeLabelId = QStringLiteral("PAY15002012"),
        .kindLabelId = QStringLiteral("PAY15002029"),
        .activeLabelId = QStringLiteral("PAY15002025"),
        .wizardUnitIds = {QStringLiteral("PAY15002016"), QStringLiteral("PAY15002017"), QStringLiteral("PAY15002018"), QStringLiteral("PAY15002019"), QStringLiteral("PAY15002020"), QStringLiteral("PAY15002021"), QStringLiteral("PAY15002022")},
        .wizardTypeIds = {QStringLiteral("PAY15002023"), QStringLiteral("PAY15002024")},
        .wizardKindIds = {QStringLiteral("PAY15002026"), QStringLiteral("PAY15002027"), QStringLiteral("PAY15002028")},
        .summaryTitleId = QStringLiteral("PAY15002014"),
        .summaryHintId = QStringLiteral("PAY15002015"),
        .orderCaptionId = QStringLiteral("PAY15003001"),
        .orderTextId = QStringLiteral("PAY15003002"),
        .orderOkId = QStringLiteral("PAY15003010"),
        .orderExitId = QStringLiteral("PAY15003011"),
        .moveHintIds = {QStringLiteral("PAY15003012"), QStringLiteral("PAY15003013"), QStringLiteral("PAY15003015"),
                        QStringLiteral("PAY15003014")},
    };
    return screens;
}

} // namespace pay
