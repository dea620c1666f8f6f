// The housing rules as one story of rows, on both engines: move-ins into
// full, over-full and freed rooms, check-outs before, on and after the
// latest row and naming another room, rows on one date, edits of rows in
// full rooms and deletes, with every room's stored count checked against
// the rows after each step.
#include "RabFixture.h"

#include "HousingRules.h"

#include "corekit/base/Connection.h"

#include <gtest/gtest.h>

using namespace rab;

class HousingRules : public RabTest
{
protected:
    // What the form calls: the rules recount the stored occupants
    // themselves, in the transaction of the row.
    SaveResult save(const Housing &h) { return writeHousing(conn(), h); }
    void remove(qint64 id) { EXPECT_TRUE(removeHousing(conn(), id).isEmpty()); }
};

TEST_P(HousingRules, StoryOfMoveInsAndCheckOuts)
{
    enum Op { MoveIn, CheckOut, EditRemark, Delete, LowerCapacity };
    struct Step
    {
        const char *what;
        Op op;
        int employee;
        QDate date;
        const char *dormitory;
        const char *room;
        const char *problem;   // "" accepted
        int d1r101, d1r102, d2r101;
        int ref = 0;           // EditRemark/Delete: the step whose row; LowerCapacity: new capacity of D1 101
    };
    const Step steps[] = {
        {"first move-in", MoveIn, 1, {2024, 1, 1}, "D1", "101", "", 1, 0, 0},
        {"fills the room", MoveIn, 2, {2024, 1, 2}, "D1", "101", "", 2, 0, 0},
        {"into a full room", MoveIn, 3, {2024, 1, 3}, "D1", "101", "UMS10000107", 2, 0, 0},
        {"check-out before the move-in", CheckOut, 1, {2023, 12, 31}, "D1", "101", "UMS10000108", 2, 0, 0},
        {"check-out naming another room", CheckOut, 1, {2024, 1, 5}, "D1", "102", "UMS10000108", 2, 0, 0},
        {"check-out of the same room in the other dormitory", CheckOut, 1, {2024, 1, 5}, "D2", "101", "UMS10000108", 2, 0, 0},
        {"check-out without any row", CheckOut, 4, {2024, 1, 5}, "D1", "101", "UMS10000108", 2, 0, 0},
        {"check-out on the move-in date", CheckOut, 1, {2024, 1, 1}, "D1", "101", "", 1, 0, 0},
        {"into the freed room, codes in any case", MoveIn, 3, {2024, 1, 3}, "d1", "101", "", 2, 0, 0},
        {"capacity lowered to 1: over-full", LowerCapacity, 0, {}, "", "", "", 2, 0, 0, 1},
        {"into the over-full room", MoveIn, 4, {2024, 2, 1}, "D1", "101", "UMS10000107", 2, 0, 0},
        {"remark of a row in the over-full room", EditRemark, 0, {}, "", "", "", 2, 0, 0, 2},
        {"moves on without checking out", MoveIn, 2, {2024, 3, 1}, "D1", "102", "", 1, 1, 0},
        {"check-out of the room left behind", CheckOut, 2, {2024, 3, 2}, "D1", "101", "UMS10000108", 1, 1, 0},
        {"into the next full room", MoveIn, 4, {2024, 3, 1}, "D1", "102", "UMS10000107", 1, 1, 0},
        {"check-out after the move-in", CheckOut, 3, {2024, 6, 1}, "D1", "101", "", 0, 1, 0},
        {"deleting the check-out brings the occupant back", Delete, 0, {}, "", "", "", 1, 1, 0, 16},
        {"in and out on one day", MoveIn, 4, {2024, 4, 1}, "D2", "101", "", 1, 1, 1},
        {"out on the same day: the greater id is later", CheckOut, 4, {2024, 4, 1}, "D2", "101", "", 1, 1, 0},
        {"and in again on that day", MoveIn, 4, {2024, 4, 1}, "D2", "101", "", 1, 1, 1},
        {"a second check-out follows the latest row", CheckOut, 4, {2024, 4, 1}, "D2", "101", "", 1, 1, 0},
    };
    QList<qint64> ids;   // the row of each step (0 when none)
    for (const Step &s : steps) {
        SCOPED_TRACE(s.what);
        qint64 id = 0;
        switch (s.op) {
        case MoveIn:
        case CheckOut: {
            const SaveResult r = save(Housing{0, QStringLiteral("E%1").arg(s.employee), s.date,
                                              QString::fromLatin1(s.dormitory), QString::fromLatin1(s.room),
                                              s.op == CheckOut, QString()});
            EXPECT_EQ(r.problems.isEmpty() ? QString() : r.problems.first().textId, QString::fromLatin1(s.problem));
            id = r.id;
            break;
        }
        case EditRemark: {
            const qint64 row = ids.at(s.ref - 1);
            const QVariantList v = conn().row("select B.H150_002,A.R500_002 from RAB500 A,HRM150 B"
                                              " where A.R500_001=B.H150_001 and A.R500_007=?",
                                              {row});
            const SaveResult r = save(Housing{row, v.at(0).toString(), v.at(1).toDateTime().date(), "D1", "101",
                                              false, "new remark"});
            EXPECT_TRUE(r.ok()) << qPrintable(r.problems.value(0).textId);
            EXPECT_EQ(value("select R500_006 from RAB500 where R500_007=?", {row}).toString(), "new remark");
            break;
        }
        case Delete:
            remove(ids.at(s.ref - 1));
            break;
        case LowerCapacity:
            conn().exec("update RAB110 set R110_006=? where R110_001=?", {s.ref, m_room101});
            break;
        }
        ids.append(id);
        const int expected[] = {s.d1r101, s.d1r102, s.d2r101};
        const qint64 rooms[] = {m_room101, m_room102, m_d2room101};
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(storedOccupants(rooms[i]), expected[i]);
            EXPECT_EQ(occupantsOf(conn(), rooms[i]), expected[i]);
        }
    }
}

TEST_P(HousingRules, LatestRowTakesTheGreaterIdOnOneDate)
{
    const qint64 in = save(Housing{0, "E1", {2024, 5, 1}, "D1", "101", false, ""}).id;
    const qint64 out = save(Housing{0, "E1", {2024, 5, 1}, "D1", "101", true, ""}).id;
    ASSERT_GT(out, in);
    EXPECT_EQ(latestRow(conn(), m_e[1])->id, out);
    EXPECT_TRUE(latestRow(conn(), m_e[1])->checkOut);
    EXPECT_EQ(latestRow(conn(), m_e[1], out)->id, in);
    EXPECT_FALSE(latestRow(conn(), m_e[2]));
    // A row dated later wins over any id.
    conn().exec("update RAB500 set R500_002=? where R500_007=?", {QDate(2024, 5, 2).startOfDay(), in});
    recountOccupants(conn());
    EXPECT_EQ(latestRow(conn(), m_e[1])->id, in);
    EXPECT_EQ(storedOccupants(m_room101), 1);
}

TEST_P(HousingRules, EditsOfRowsInFullRooms)
{
    const qint64 first = save(Housing{0, "E1", {2024, 1, 1}, "D1", "102", false, ""}).id;
    ASSERT_GT(first, 0);
    // The only bed is E1's: E1's own row can be edited and even re-dated,
    // but a row moved there from elsewhere is refused.
    EXPECT_TRUE(save(Housing{first, "E1", {2024, 1, 2}, "D1", "102", false, "re-dated"}).ok());
    const qint64 second = save(Housing{0, "E2", {2024, 1, 1}, "D1", "101", false, ""}).id;
    EXPECT_EQ(save(Housing{second, "E2", {2024, 1, 1}, "D1", "102", false, ""}).problems.value(0).textId,
              "UMS10000107");
    // An earlier row of E2 that does not decide where E2 lives is no new
    // occupant of the full room.
    EXPECT_TRUE(save(Housing{0, "E2", {2023, 6, 1}, "D1", "102", false, "history"}).ok());
    EXPECT_EQ(storedOccupants(m_room102), 1);
    EXPECT_EQ(storedOccupants(m_room101), 1);
    // The remark of an older check-out stays editable once later rows exist.
    const qint64 out = save(Housing{0, "E2", {2024, 2, 1}, "D1", "101", true, ""}).id;
    ASSERT_GT(out, 0);
    ASSERT_TRUE(save(Housing{0, "E2", {2024, 3, 1}, "D2", "101", false, ""}).ok());
    EXPECT_TRUE(save(Housing{out, "E2", {2024, 2, 1}, "D1", "101", true, "keys returned"}).ok());
    // A row deleted meanwhile by another user is reported, not written.
    remove(out);
    EXPECT_THROW(save(Housing{out, "E2", {2024, 2, 1}, "D1", "101", true, ""}), ck::DbError);
    EXPECT_EQ(removeHousing(conn(), out), Problems({{"", "CKD00001003"}}));
}

// The stored count is written in the transaction of the row: a save or
// delete rolled back by its caller leaves both as they were.
TEST_P(HousingRules, RowAndCountShareOneTransaction)
{
    {
        ck::Transaction outer(conn());
        ASSERT_TRUE(save(Housing{0, "E1", {2024, 1, 1}, "D1", "101", false, ""}).ok());
        EXPECT_EQ(storedOccupants(m_room101), 1);
    }
    EXPECT_EQ(value("select count(*) from RAB500").toInt(), 0);
    EXPECT_EQ(storedOccupants(m_room101), 0);
    const qint64 id = save(Housing{0, "E1", {2024, 1, 1}, "D1", "101", false, ""}).id;
    {
        ck::Transaction outer(conn());
        remove(id);
        EXPECT_EQ(storedOccupants(m_room101), 0);
    }
    EXPECT_EQ(storedOccupants(m_room101), 1);
}

TEST_P(HousingRules, ChecksComeInTheOrderOfTheBoxes)
{
    EXPECT_EQ(writeHousing(conn(), Housing{0, "", {}, "", "", false, ""}).problems,
              Problems({{"H150_002", "UMS10000071"}, {"R500_002", "CKU10003001"}, {"R100_002", "UMS10000105"},
                        {"R110_003", "UMS10000106"}}));
    EXPECT_EQ(writeHousing(conn(), Housing{0, "E9", {2024, 1, 1}, "D9", "101", false, ""}).problems,
              Problems({{"H150_002", "UMS10000042"}, {"R100_002", "UMS10000100"}}));
    EXPECT_EQ(writeHousing(conn(), Housing{0, "E1", {2024, 1, 1}, "D2", "102", false, ""}).problems,
              Problems({{"R110_003", "UMS10000101"}}));
    EXPECT_EQ(value("select count(*) from RAB500").toInt(), 0);
}

TEST_P(HousingRules, RecountUpdatesOnlyRoomsThatChanged)
{
    conn().exec("update RAB110 set R110_007=NULL where R110_001=?", {m_room102});
    conn().exec("update RAB110 set R110_007=3 where R110_001=?", {m_d2room101});
    conn().exec("insert into RAB500 (R500_001,R500_002,R500_003,R500_004,R500_005) values (?,?,?,?,0)",
                {m_e[1], QDate(2024, 1, 1).startOfDay(), m_d1, m_room101});
    EXPECT_EQ(recountOccupants(conn()), 3);
    EXPECT_EQ(storedOccupants(m_room101), 1);
    EXPECT_EQ(value("select R110_007 from RAB110 where R110_001=?", {m_room102}).toInt(), 0);
    EXPECT_EQ(storedOccupants(m_d2room101), 0);
    EXPECT_EQ(recountOccupants(conn()), 0);
}

TEST_P(HousingRules, QueryListsTheRowsOfOneRoom)
{
    save(Housing{0, "E1", {2024, 1, 1}, "D1", "101", false, ""});
    save(Housing{0, "E2", {2024, 1, 1}, "D2", "101", false, ""});
    save(Housing{0, "E1", {2024, 2, 1}, "D1", "101", true, ""});
    const auto rows = [&](const char *dormitory, const char *room) {
        QStringList out;
        const ck::SqlFragment q = housingQuery(QString::fromLatin1(dormitory), QString::fromLatin1(room));
        auto cursor = conn().select(q.sql, q.params);
        while (cursor->next())
            out << cursor->value(0).toString() + QLatin1Char('@') + cursor->value(2).toDateTime().date().toString(Qt::ISODate)
                       + QLatin1Char('/') + cursor->value(9).toString();
        return out;
    };
    // Moved in and out: listed twice, with the room's occupants.
    EXPECT_EQ(rows("D1", "101"), QStringList({"E1@2024-01-01/0", "E1@2024-02-01/0"}));
    EXPECT_EQ(rows("d2", "101"), QStringList({"E2@2024-01-01/1"}));
    EXPECT_TRUE(rows("D1", "102").isEmpty());
    EXPECT_TRUE(rows("D2", "102").isEmpty());
}

VE_INSTANTIATE_DB_TEST(HousingRules);
