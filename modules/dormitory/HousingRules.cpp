/*
 * Reads, checks and writes the rows of RAB500 and derives from them the occupant count stored in
 * RAB110. A save turns the typed codes into ids, locks the room, weighs the move-in or check-out
 * against the employee's other rows, then writes and recounts before it commits; a delete goes
 * straight to the write and the recount. One SQL condition serves both the count of a single room
 * and the full recount, so the capacity check and the stored figure follow the same rule. The two
 * query builders return SQL text with its parameters and run nothing themselves.
 */
#include "HousingRules.h"

#include "RabRulesPrivate.h"
#include "RabTexts.h"

#include "corekit/base/Connection.h"
#include "corekit/data/Rights.h"

#include <QtCore/QHash>

namespace rab {

using namespace texts;

namespace {

// Rows that are the latest of their employee: no row of the same employee
// is later by date, or by id on the same date.
const QString kLatestMoveIn = QStringLiteral(
    "coalesce(A.R500_005,0)=0 and not exists (select 1 from RAB500 B where B.R500_001=A.R500_001"
    " and (B.R500_002>A.R500_002 or (B.R500_002=A.R500_002 and B.R500_007>A.R500_007)))");

// rowFrom() reads these by position, so the order here and the indexes there must change together.
const QString kRowColumns = QStringLiteral("R500_007,R500_001,R500_002,R500_003,R500_004,R500_005");

HousingRow rowFrom(const QVariantList &r)
{
    // A NULL in R500_005 reads as 0 and so as a move-in, which agrees with the coalesce in
    // kLatestMoveIn.
    return HousingRow{r.at(0).toLongLong(), r.at(1).toLongLong(), r.at(2).toDateTime().date(),
                      r.at(3).toLongLong(),  r.at(4).toLongLong(), r.at(5).toInt() != 0};
}

std::optional<HousingRow> rowById(ck::Connection &db, qint64 id)
{
    const QVariantList r = db.row(QStringLiteral("select %1 from RAB500 where R500_007=?").arg(kRowColumns), {id});
    if (r.isEmpty())
        return std::nullopt;
    return rowFrom(r);
}

} // namespace

std::optional<HousingRow> latestRow(ck::Connection &db, qint64 employee, qint64 leaveOut)
{
    // The descending sort uses the same tie-break as kLatestMoveIn, date first and then id. The
    // row found may be a check-out, so callers have to look at checkOut before they take its room
    // as occupied.
    const QVariantList r = db.row(QStringLiteral("select %1 from RAB500 where R500_001=? and R500_007<>?"
                                                 " order by R500_002 desc,R500_007 desc limit 1")
                                      .arg(kRowColumns),
                                  {employee, leaveOut});
    if (r.isEmpty())
        return std::nullopt;
    return rowFrom(r);
}

int occupantsOf(ck::Connection &db, qint64 room)
{
    // The room is tested on the outer row alone, while the subquery looks at the employee's rows
    // in all rooms. Someone who moved into room 1 in March and room 2 in May is therefore counted
    // in room 2 and no longer in room 1.
    return db.value(QStringLiteral("select count(*) from RAB500 A where A.R500_004=? and ") + kLatestMoveIn, {room})
        .toInt();
}

SaveResult writeHousing(ck::Connection &db, const Housing &h)
{
    SaveResult result;
    Checker in;
    ck::Transaction t(db);
    std::optional<EmployeeRef> employee;
    if (h.employeeCode.trimmed().isEmpty())
        in.add(QStringLiteral("H150_002"), kEmployeeEmpty);
    else if (!(employee = employeeByCode(db, h.employeeCode)))
        in.add(QStringLiteral("H150_002"), kNoEmployee);
    if (!h.date.isValid())
        in.add(QStringLiteral("R500_002"), kRequired);
    std::optional<DormitoryRef> dormitory;
    if (h.dormitoryCode.trimmed().isEmpty())
        in.add(QStringLiteral("R100_002"), kDormitoryEmpty);
    else if (!(dormitory = dormitoryByCode(db, h.dormitoryCode)))
        in.add(QStringLiteral("R100_002"), kNoDormitory);
    std::optional<RoomRef> room;
    // With an unknown dormitory the room is not looked up: there is no id to search under, and the
    // dormitory has already been reported.
    if (h.roomCode.trimmed().isEmpty())
        in.add(QStringLiteral("R110_003"), kRoomEmpty);
    else if (dormitory && !(room = roomByCode(db, dormitory->id, h.roomCode)))
        in.add(QStringLiteral("R110_003"), kNoRoom);
    // Past this return employee, dormitory and room all hold a value, which the dereferences below
    // rely on.
    if (!in.problems.isEmpty()) {
        result.problems = in.problems;
        return result;
    }

    // Holds the room's row until the transaction ends: a second user saving
    // into the same room waits for this count.
    db.exec(QStringLiteral("update RAB110 set R110_007=R110_007 where R110_001=?"), {room->id});
    std::optional<HousingRow> stored;
    // Read after the room is locked. An id that finds no row ends the save with an exception,
    // whereas removeHousing() reports the same case as a problem.
    if (h.id != 0 && !(stored = rowById(db, h.id)))
        throw ck::DbError::fromTextId(QStringLiteral("CKD00001003"));
    // The remark is left out of the comparison, so it can still be edited when the room is full.
    // Turning a move-in into a check-out is a change and goes through the checks.
    const bool unchanged = stored && stored->employee == employee->id && stored->date == h.date
                           && stored->dormitory == dormitory->id && stored->room == room->id
                           && stored->checkOut == h.checkOut;
    if (!unchanged && !h.checkOut) {
        // The history as it stands now, with the stored version of an edited row still in it.
        const auto before = latestRow(db, employee->id);
        const bool countedBefore = before && !before->checkOut && before->room == room->id;
        const auto others = latestRow(db, employee->id, h.id);
        // Tells whether this row will be the employee's latest once written. If the latest other
        // row is id 7 on 1 May, a new row on 1 May counts as later, but an edited row with id 5 on
        // that date does not.
        const bool isLatest = !others || h.date > others->date
                              || (h.date == others->date && (h.id == 0 || h.id > others->id));
        // When this row is not the latest, the other row decides where the employee lives. A false
        // isLatest implies that others holds a row, so the dereference is valid.
        const bool countedAfter = isLatest || (!others->checkOut && others->room == room->id);
        // The count is taken before the write and, with countedBefore false, does not include this
        // employee. With a capacity of 4, three occupants let the move-in through and four refuse
        // it.
        if (countedAfter && !countedBefore && occupantsOf(db, room->id) >= room->capacity)
            in.add(QStringLiteral("R110_003"), kRoomFull);
    } else if (!unchanged) {
        // The row being edited is left out so that it is not compared with itself. An earlier row
        // on the same day is accepted: after a row of 10 May, a check-out on 10 May passes and one
        // on 9 May is refused at the date box.
        const auto last = latestRow(db, employee->id, h.id);
        if (!last || last->dormitory != dormitory->id || last->room != room->id)
            in.add(QStringLiteral("R110_003"), kCheckOutRefused);
        else if (last->date > h.date)
            in.add(QStringLiteral("R500_002"), kCheckOutRefused);
    }
    if (!in.problems.isEmpty()) {
        result.problems = in.problems;
        return result;
    }
    writeRow(db, "RAB500", "R500_007", h.id, {"R500_001", "R500_002", "R500_003", "R500_004", "R500_005", "R500_006"},
             {employee->id, dateValue(h.date), dormitory->id, room->id, h.checkOut ? 1 : 0, in.text(h.remark)}, result);
    // The recount reads RAB500, so it has to follow the write, and it must come before the commit
    // for row and count to be stored together.
    if (result.ok())
        recountOccupants(db);
    t.commit();
    return result;
}

Problems removeHousing(ck::Connection &db, qint64 id)
{
    ck::Transaction t(db);
    if (db.exec(QStringLiteral("delete from RAB500 where R500_007=?"), {id}) != 1)
        return {Problem{QString(), kChangedByOthers}};
    recountOccupants(db);
    t.commit();
    return {};
}

int recountOccupants(ck::Connection &db)
{
    ck::Transaction t(db);
    QHash<qint64, int> counts;
    {
        // Rooms without a latest move-in produce no group here; the lookup below gives them 0.
        auto cursor = db.select(QStringLiteral("select A.R500_004,count(*) from RAB500 A where ") + kLatestMoveIn
                                + QStringLiteral(" group by A.R500_004"));
        while (cursor->next())
            counts.insert(cursor->value(0).toLongLong(), cursor->value(1).toInt());
    }
    // Differences are collected first and written after the cursor has gone out of scope, so
    // RAB110 is not updated while it is still being read.
    QList<std::pair<qint64, int>> changed;
    {
        auto cursor = db.select(QStringLiteral("select R110_001,R110_007 from RAB110"));
        while (cursor->next()) {
            const qint64 room = cursor->value(0).toLongLong();
            const QVariant stored = cursor->value(1);
            const int count = counts.value(room, 0);
            // NULL needs its own test because toInt() turns it into 0, which would look equal to a
            // count of 0 and leave the NULL in place.
            if (!stored.isValid() || stored.isNull() || stored.toInt() != count)
                changed.append({room, count});
        }
    }
    for (const auto &[room, count] : std::as_const(changed))
        db.exec(QStringLiteral("update RAB110 set R110_007=? where R110_001=?"), {count, room});
    t.commit();
    return int(changed.size());
}

ck::SqlFragment housingQuery(const QString &dormitory, const QString &room)
{
    const ck::SqlFragment scope = ck::departmentScope(QStringLiteral("D.H150_005"));
    // The parameters must keep the order of the placeholders: dormitory, room, then those of the
    // scope, whose SQL comes last. The joins also require the room to belong to the row's
    // dormitory, so a row where the two disagree is not listed.
    return {QStringLiteral(
        "select D.H150_002,D.H150_003,A.R500_002,B.R100_002,B.R100_003,C.R110_003,C.R110_004,C.R110_005,"
        "C.R110_006,C.R110_007,A.R500_005 from RAB500 A,RAB100 B,RAB110 C,HRM150 D"
        " where A.R500_003=B.R100_001 and A.R500_004=C.R110_001 and C.R110_002=B.R100_001"
        " and A.R500_001=D.H150_001 and upper(B.R100_002)=upper(?) and upper(C.R110_003)=upper(?) and ")
                + scope.sql + QStringLiteral(" order by A.R500_002,A.R500_007"),
            QVariantList{dormitory, room} + scope.params};
}

ck::SqlFragment housingListQuery()
{
    // The left joins keep a housing row in the list with blank columns when its dormitory or room
    // is not found, where housingQuery() would drop it.
    const ck::SqlFragment scope = ck::employeeScope(QStringLiteral("A.R500_001"));
    return {QStringLiteral("select A.*,B.H150_002,B.H150_003,C.R100_002,C.R100_003,D.R110_003,D.R110_004"
                           " from RAB500 A left join HRM150 B on A.R500_001=B.H150_001"
                           " left join RAB100 C on A.R500_003=C.R100_001"
                           " left join RAB110 D on A.R500_004=D.R110_001 where ")
                + scope.sql + QStringLiteral(" order by A.R500_002,A.R500_007"),
            scope.params};
}

} // namespace rab
