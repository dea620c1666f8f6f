// Dormitories, rooms, utility and meal records without a window: codes
// found ignoring case and rooms only within their dormitory, the checks of
// every save, amounts stored to the cent, and deletes refused while other
// rows name the record.
#include "RabFixture.h"

#include "HousingRules.h"
#include "RabRules.h"

#include "corekit/base/Connection.h"
#include "corekit/base/Money.h"

#include <gtest/gtest.h>

using namespace rab;

namespace {

Problem p(const char *field, const char *textId)
{
    return Problem{QString::fromLatin1(field), QString::fromLatin1(textId)};
}

} // namespace

class RabRules : public RabTest
{
};

TEST_P(RabRules, LookupsFindCodesIgnoringCaseAndRoomsWithinTheirDormitory)
{
    addDormitory("Ab", "Mixed case");
    ASSERT_TRUE(dormitoryByCode(conn(), " d1 "));
    EXPECT_EQ(dormitoryByCode(conn(), "d1")->code, "D1");
    EXPECT_EQ(dormitoryByCode(conn(), "AB")->code, "Ab");
    EXPECT_FALSE(dormitoryByCode(conn(), "D9"));
    EXPECT_FALSE(dormitoryByCode(conn(), "  "));
    // Room 101 exists in both dormitories: each lookup finds its own.
    EXPECT_EQ(roomByCode(conn(), m_d1, "101")->id, m_room101);
    EXPECT_EQ(roomByCode(conn(), m_d2, "101")->id, m_d2room101);
    EXPECT_EQ(roomByCode(conn(), m_d1, "101")->capacity, 2);
    EXPECT_FALSE(roomByCode(conn(), m_d2, "102"));
    EXPECT_FALSE(roomByCode(conn(), 0, "101"));
    EXPECT_EQ(employeeByCode(conn(), "e2")->id, m_e[2]);
    EXPECT_FALSE(employeeByCode(conn(), "E9"));
    // The room picker lists the rooms of one dormitory.
    EXPECT_EQ(conn().column(roomPickerSql(), {m_d2}), QVariantList({m_d2room101}));
    EXPECT_EQ(conn().column(roomPickerSql(), {m_d1}).size(), 2);
}

TEST_P(RabRules, DormitoriesAreCheckedAndCodesUniqueIgnoringCase)
{
    SaveResult r = saveDormitory(conn(), Dormitory{0, " ", "", "", "", "", ""});
    EXPECT_EQ(r.problems, Problems({p("R100_002", "CKU10003001"), p("R100_003", "CKU10003001"),
                                    p("R100_005", "CKU10003001")}));
    r = saveDormitory(conn(), Dormitory{0, "d1", "Copy", "", "3", "", ""});
    EXPECT_EQ(r.problems, Problems({p("R100_002", "CKU10003002")}));
    r = saveDormitory(conn(), Dormitory{0, " D3 ", "East", "1 Road", "12", "555", "new"});
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(conn().row("select R100_002,R100_003,R100_004,R100_005 from RAB100 where R100_001=?", {r.id}),
              QVariantList({"D3", "East", "1 Road", 12}));
    // Its own code is no clash; the number of rooms stays as typed.
    r = saveDormitory(conn(), Dormitory{r.id, "d3", "East", "", "7", "", ""});
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(value("select R100_005 from RAB100 where R100_001=?", {r.id}).toInt(), 7);
    EXPECT_EQ(value("select R100_002 from RAB100 where R100_001=?", {r.id}).toString(), "d3");
    // The number of rooms is a number.
    EXPECT_EQ(saveDormitory(conn(), Dormitory{0, "D4", "West", "", "x", "", ""}).problems,
              Problems({p("R100_005", "RAB00001001")}));
}

TEST_P(RabRules, RoomsBelongToTheirDormitoryWithCostsToTheCent)
{
    Room room{0, m_d2, "102", "Double", "20.5", "2", "1200.456", "600.2", "south"};
    SaveResult r = saveRoom(conn(), room);
    ASSERT_TRUE(r.ok());
    const QVariantList row = conn().row(
        "select R110_002,R110_003,R110_005,R110_006,R110_007,R110_008,R110_009 from RAB110 where R110_001=?", {r.id});
    EXPECT_EQ(row.at(0).toLongLong(), m_d2);
    EXPECT_EQ(row.at(1).toString(), "102");
    EXPECT_DOUBLE_EQ(row.at(2).toDouble(), 20.5);
    EXPECT_EQ(row.at(4).toInt(), 0);
    EXPECT_EQ(centsOf(amountFromValue(row.at(5))), 120046);
    EXPECT_EQ(centsOf(amountFromValue(row.at(6))), 60020);
    // Saved again while another dormitory is current, it moves there, and
    // its occupants are left to the housing rows.
    conn().exec("update RAB110 set R110_007=1 where R110_001=?", {r.id});
    room.id = r.id;
    room.dormitory = m_d1;
    room.code = "103";
    ASSERT_TRUE(saveRoom(conn(), room).ok());
    EXPECT_EQ(value("select R110_002 from RAB110 where R110_001=?", {r.id}).toLongLong(), m_d1);
    EXPECT_EQ(storedOccupants(r.id), 1);

    // Codes are unique within a dormitory only.
    EXPECT_EQ(saveRoom(conn(), Room{0, m_d1, "102 ", "x", "1", "1", "", "", ""}).problems,
              Problems({p("R110_003", "CKU10003002")}));
    EXPECT_TRUE(saveRoom(conn(), Room{0, m_d2, "102", "x", "1", "1", "", "", ""}).ok());
    EXPECT_EQ(saveRoom(conn(), Room{0, m_d1, "", "", "", "", "abc", "", ""}).problems,
              Problems({p("R110_003", "CKU10003001"), p("R110_004", "CKU10003001"), p("R110_005", "CKU10003001"),
                        p("R110_006", "CKU10003001"), p("R110_008", "RAB00001001")}));
    EXPECT_EQ(saveRoom(conn(), Room{0, 999, "9", "x", "1", "1", "", "", ""}).problems,
              Problems({p("", "UMS10000100")}));
}

TEST_P(RabRules, DeletesAreRefusedWhileOtherRowsNameTheRecord)
{
    const qint64 d3 = addDormitory("D3", "Empty");
    EXPECT_TRUE(deleteDormitory(conn(), d3).isEmpty());
    EXPECT_FALSE(value("select 1 from RAB100 where R100_001=?", {d3}).isValid());
    EXPECT_EQ(deleteDormitory(conn(), d3), Problems({p("", "CKD00001003")}));
    EXPECT_EQ(deleteDormitory(conn(), m_d2), Problems({p("", "CKU10003003")}));

    Utility water{0, kWater, "D1", "102", {}, {}, "1", "1", "1", ""};
    const qint64 utility = saveUtility(conn(), water).id;
    EXPECT_EQ(deleteRoom(conn(), m_room102), Problems({p("", "CKU10003003")}));
    EXPECT_TRUE(deleteUtility(conn(), utility).isEmpty());
    EXPECT_TRUE(deleteRoom(conn(), m_room102).isEmpty());
    // Deleted meanwhile by another user: said, not passed over.
    EXPECT_EQ(deleteUtility(conn(), utility), Problems({p("", "CKD00001003")}));
    EXPECT_EQ(deleteRoom(conn(), m_room102), Problems({p("", "CKD00001003")}));

    ASSERT_TRUE(writeHousing(conn(), Housing{0, "E1", {2024, 1, 1}, "D2", "101", false, ""}).ok());
    EXPECT_EQ(deleteRoom(conn(), m_d2room101), Problems({p("", "CKU10003003")}));
    EXPECT_EQ(value("select count(*) from RAB110").toInt(), 2);
}

TEST_P(RabRules, UtilityRecordsNeedAKindAndACost)
{
    Utility u{0, -1, "D9", "101", {2024, 1, 1}, {2024, 1, 31}, "12.5", "2", "", ""};
    EXPECT_EQ(saveUtility(conn(), u).problems,
              Problems({p("R120_001", "UMS10000102"), p("R120_008", "UMS10000103"), p("R100_002", "UMS10000100")}));
    u.kind = kElectricity;
    u.dormitoryCode = "d2";
    u.roomCode = "102";   // a room of D1, not of D2
    u.cost = amountText(*utilityCost(u.consumption, u.unitPrice));
    EXPECT_EQ(saveUtility(conn(), u).problems, Problems({p("R110_003", "UMS10000101")}));
    u.roomCode = "101";
    const SaveResult r = saveUtility(conn(), u);
    ASSERT_TRUE(r.ok());
    const QVariantList row = conn().row(
        "select R120_001,R120_002,R120_003,R120_004,R120_006,R120_007,R120_008 from RAB120 where R120_010=?", {r.id});
    EXPECT_EQ(row.at(0).toInt(), 1);
    EXPECT_EQ(row.at(1).toLongLong(), m_d2);
    EXPECT_EQ(row.at(2).toLongLong(), m_d2room101);
    EXPECT_EQ(row.at(3).toDateTime().date(), QDate(2024, 1, 1));
    EXPECT_DOUBLE_EQ(row.at(4).toDouble(), 12.5);
    EXPECT_EQ(centsOf(amountFromValue(row.at(5))), 200);
    EXPECT_EQ(centsOf(amountFromValue(row.at(6))), 2500);
    // A cost typed by hand is kept to the cent, half a cent away from zero.
    u.id = r.id;
    u.cost = "25.005";
    ASSERT_TRUE(saveUtility(conn(), u).ok());
    EXPECT_EQ(centsOf(amountFromValue(value("select R120_008 from RAB120 where R120_010=?", {r.id}))), 2501);
    // A record without dormitory and room may be kept.
    EXPECT_TRUE(saveUtility(conn(), Utility{0, kWater, "", "", {}, {}, "", "", "3", ""}).ok());
    EXPECT_TRUE(deleteUtility(conn(), r.id).isEmpty());
    EXPECT_EQ(value("select count(*) from RAB120").toInt(), 1);
}

TEST_P(RabRules, MealRecordsKeepTheirKindAndNeedAnAmount)
{
    Meal m{0, "e3", kNightMeal, "3", {2024, 2, 1}, {2024, 2, 29}, "12.5", "", "late shift"};
    EXPECT_EQ(saveMeal(conn(), m).problems, Problems({p("R150_007", "UMS10000104")}));
    m.amount = amountText(*mealAmount(m.count, m.unitPrice));
    SaveResult r = saveMeal(conn(), m);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(conn().row("select R150_001,R150_002,R150_003 from RAB150 where R150_009=?", {r.id}),
              QVariantList({m_e[3], 4, 3}));
    EXPECT_EQ(centsOf(amountFromValue(value("select R150_007 from RAB150 where R150_009=?", {r.id}))), 3750);
    // Saved again without a kind, it keeps its own; a new row has none.
    m.id = r.id;
    m.kind = 0;
    ASSERT_TRUE(saveMeal(conn(), m).ok());
    EXPECT_EQ(value("select R150_002 from RAB150 where R150_009=?", {r.id}).toInt(), 4);
    r = saveMeal(conn(), Meal{0, "", 0, "", {}, {}, "", "8", ""});
    ASSERT_TRUE(r.ok());
    EXPECT_FALSE(value("select R150_002 from RAB150 where R150_009=?", {r.id}).isValid());
    EXPECT_EQ(saveMeal(conn(), Meal{0, "E9", 2, "x", {}, {}, "", "8", ""}).problems,
              Problems({p("R150_003", "RAB00001001"), p("H150_002", "UMS10000042")}));
    EXPECT_TRUE(deleteMeal(conn(), r.id).isEmpty());
    EXPECT_EQ(deleteMeal(conn(), r.id), Problems({p("", "CKD00001003")}));
}

// A unit price keeps the four decimals of its column (0.617 x 123.4 is
// 76.14, not 76.51 of a price cut to 0.62); a count is whole and a
// consumption or count is never negative: each refused naming its field.
TEST_P(RabRules, PricesKeepTheirDecimalsAndCountsAndConsumptionsRefuseWhatTheyCannotBe)
{
    Utility u{0, kElectricity, "D1", "101", {2024, 1, 1}, {2024, 1, 31}, "123.4", "0.617", "", ""};
    u.cost = amountText(*utilityCost(u.consumption, u.unitPrice));
    EXPECT_EQ(u.cost, QStringLiteral("76.14"));
    const SaveResult r = saveUtility(conn(), u);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(amountFromValue(value("select R120_007 from RAB120 where R120_010=?", {r.id})),
              *ck::Money::parse(QStringLiteral("0.617")));
    u.id = 0;
    u.consumption = "-5";
    EXPECT_EQ(saveUtility(conn(), u).problems, Problems({p("R120_006", "RAB00001003")}));
    u.consumption = "5";
    u.unitPrice = "0.61755";
    EXPECT_EQ(saveUtility(conn(), u).problems, Problems({p("R120_007", "RAB00001002")}));

    Meal m{0, "e3", kBreakfast, "3.7", {2024, 2, 1}, {2024, 2, 29}, "8.25", "30.53", ""};
    EXPECT_EQ(saveMeal(conn(), m).problems, Problems({p("R150_003", "RAB00001004")}));
    m.count = "-3";
    EXPECT_EQ(saveMeal(conn(), m).problems, Problems({p("R150_003", "RAB00001003")}));
    EXPECT_EQ(value("select count(*) from RAB150").toInt(), 0);
}

VE_INSTANTIATE_DB_TEST(RabRules);
