/*
 * Supplies the one set of text ids and the item table that the shared formula item screens need to
 * appear as the attendance item list, wizard and order dialog. It holds no behaviour of its own:
 * the set is built on the first call and handed out by reference from then on.
 */
#include "CwaScreens.h"

#include "CwaRules.h"

namespace cwa {

const ck::FormulaItemScreens &itemScreens()
{
    // Designated initializers must follow the order in which the struct declares its members, so a
    // new entry goes where its member stands. The lists are read by position: unitIds and
    // wizardUnitIds have six entries each, one per unit, and have to stay in step. moveHintIds is
    // not in numeric order, and sorting it would swap its last two hints.
    static const ck::FormulaItemScreens screens{
        .table = &itemTable(),
        .moduleCode = QStringLiteral("CWA"),
        .programCode = QStringLiteral("CWA150"),
        .listCaption = QStringLiteral("CWA15001001"),
        .fieldIds = {QStringLiteral("CWA15001002"), QStringLiteral("CWA15001003"), QStringLiteral("CWA15001004"), QStringLiteral("CWA15001005"), QStringLiteral("CWA15001006"), QStringLiteral("CWA15001007"), QStringLiteral("CWA15001008")},
        .unitIds = {QStringLiteral("COM00004009"), QStringLiteral("COM00004010"), QStringLiteral("COM00004011"),
                    QStringLiteral("COM00004012"), QStringLiteral("COM00004031"), QStringLiteral("COM00004032")},
        .typeIds = {QStringLiteral("CWA15001015"), QStringLiteral("CWA15001016")},
        .orderActionId = QStringLiteral("CWA15001017"),
        .wizardCaption = QStringLiteral("CWA15002001"),
        .backId = QStringLiteral("CWA15002002"),
        .nextId = QStringLiteral("CWA15002003"),
        .finishId = QStringLiteral("CWA15002013"),
        .exitId = QStringLiteral("CWA15002004"),
        .welcomeIds = {QStringLiteral("CWA15002005"), QStringLiteral("CWA15002006"), QStringLiteral("CWA15002007")},
        .promptId = QStringLiteral("CWA15002008"),
        .codeLabelId = QStringLiteral("CWA15002009"),
        .nameLabelId = QStringLiteral("CWA15002010"),
        .unitLabelId = QStringLiteral("CWA15002011"),
        .typeLabelId = QStringLiteral("CWA15002012"),
        .activeLabelId = QStringLiteral("CWA15002024"),
        .wizardUnitIds = {QStringLiteral("CWA15002016"), QStringLiteral("CWA15002017"), QStringLiteral("CWA15002018"), QStringLiteral("CWA15002019"), QStringLiteral("CWA15002020"), QStringLiteral("CWA15002021")},
        .wizardTypeIds = {QStringLiteral("CWA15002022"), QStringLiteral("CWA15002023")},
        .summaryTitleId = QStringLiteral("CWA15002014"),
        .summaryHintId = QStringLiteral("CWA15002015"),
        .orderCaptionId = QStringLiteral("CWA15003001"),
        .orderTextId = QStringLiteral("CWA15003002"),
        .orderOkId = QStringLiteral("CWA15003010"),
        .orderExitId = QStringLiteral("CWA15003011"),
        .moveHintIds = {QStringLiteral("CWA15003012"), QStringLiteral("CWA15003013"), QStringLiteral("CWA15003015"),
                        QStringLiteral("CWA15003014")},
    };
    return screens;
}

} // namespace cwa
