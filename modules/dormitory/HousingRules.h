// The housing rules: when employees move into dormitory rooms and check out
// (RAB500), and how many employees live in each room (RAB110.R110_007).
//
// An employee's rows ordered by effective date make the housing history; of
// two rows on the same date the one with the greater id (R500_007) is the
// later. The employee's latest row tells where the employee lives now: a
// move-in houses the employee in its room, a check-out houses nowhere. The
// occupants of a room are the employees whose latest row is a move-in into
// that room.
//
// writeHousing() and removeHousing() recount the occupants in the
// transaction that writes the row, so the counts never lag behind the rows.
#pragma once

#include "RabRules.h"

#include <QtCore/QDate>
#include <QtCore/QString>

#include <optional>

namespace rab {

struct HousingRow
{
    qint64 id = 0;
    qint64 employee = 0;
    QDate date;
    qint64 dormitory = 0;
    qint64 room = 0;
    bool checkOut = false;
};

// The employee's latest row, leaving out the row `leaveOut` (0: none).
std::optional<HousingRow> latestRow(ck::Connection &db, qint64 employee, qint64 leaveOut = 0);
// The employees whose latest row is a move-in into `room`, counted from the
// housing rows (not from the stored count).
int occupantsOf(ck::Connection &db, qint64 room);

struct Housing
{
    qint64 id = 0;         // 0: a new row
    QString employeeCode;
    QDate date;            // effective date
    QString dormitoryCode;
    QString roomCode;      // a room of that dormitory
    bool checkOut = false;
    QString remark;
};

// The checks of a save, then the row. Problems, in the order a user meets
// the boxes (every one found):
//   employee code empty "UMS10000071" or unknown "UMS10000042";
//   no effective date "CKU10003001";
//   dormitory code empty "UMS10000105" or unknown "UMS10000100";
//   room code empty "UMS10000106" or no such room in the dormitory "UMS10000101";
// and once those are fine:
//   a move-in that would add the employee to a room whose other occupants
//   reach or exceed its capacity: "UMS10000107" (an employee already counted
//   in the room, or a row whose own change leaves the room as it was, is
//   not refused);
//   a check-out that does not follow the employee's latest row (the other
//   rows' latest must be a row of the same dormitory and room, dated on or
//   before the check-out): "UMS10000108".
// Editing a row without changing its employee, date, dormitory or room
// (its remark, say) is never refused by the housing checks. The room's row
// is locked while the checks run, so two users cannot both fill its last
// bed. A saved row's occupants are recounted (recountOccupants) in the
// same transaction.
SaveResult writeHousing(ck::Connection &db, const Housing &housing);
// Deletes one row and recounts the occupants, in one transaction; a row
// that is no longer there (deleted by another user): "CKD00001003",
// nothing written.
Problems removeHousing(ck::Connection &db, qint64 id);

// Sets every room's R110_007 to its occupants: one grouped statement reads
// the counts, and each room whose stored count differs (NULL included) is
// updated with its own statement; rooms without occupants get 0. Returns
// the number of rooms updated. Runs in one transaction.
int recountOccupants(ck::Connection &db);

// The housing query of one room: every housing row of the room with code
// ? (second placeholder) in the dormitory with code ? (first), codes
// compared ignoring case, oldest first, with the columns H150_002, H150_003,
// R500_002, R100_002, R100_003, R110_003, R110_004, R110_005, R110_006,
// R110_007 and R500_005 (a check-out row, which the list marks).
// Only the rows of employees of the user's departments ("DEP" scope).
ck::SqlFragment housingQuery(const QString &dormitory, const QString &room);
// The housing list: every RAB500 column with the employee's number and
// name (H150_002, H150_003), the dormitory's code and name and the room's,
// of the employees of the user's departments, by date and id.
ck::SqlFragment housingListQuery();

} // namespace rab
