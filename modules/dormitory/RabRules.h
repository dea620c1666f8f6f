// The rules of the dormitory module apart from any window: finding
// dormitories, rooms and employees by code, and saving and deleting
// dormitories, rooms, utility records and meal records with every check.
// The housing rules are in HousingRules.h.
//
// A save takes what the boxes of a form hold (texts for numbers, so the
// rules judge them), checks everything and returns every problem found,
// writing nothing then; otherwise it writes the row and returns its id. A
// problem names the field of the list the form binds the box to, so the
// form can put the focus there. Codes are trimmed and compared ignoring case.
// Database failures throw ck::DbError; saving a row that another user has
// deleted meanwhile throws the data layer's "CKD00001003".
#pragma once

#include "RabAmount.h"

#include "corekit/base/Dialect.h"

#include <QtCore/QDate>
#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

namespace ck {
class Connection;
}

namespace rab {

struct Problem
{
    QString field;    // the list field whose box is to be fixed; empty for the row as a whole
    QString textId;   // the message

    bool operator==(const Problem &) const = default;
};
using Problems = QList<Problem>;

struct SaveResult
{
    Problems problems;
    qint64 id = 0;    // the row written
    bool ok() const { return problems.isEmpty(); }
};

// --- lookups -----------------------------------------------------------------

struct DormitoryRef
{
    qint64 id = 0;
    QString code;          // as stored
    QString description;
};

struct RoomRef
{
    qint64 id = 0;
    qint64 dormitory = 0;
    QString code;          // as stored
    QString specification;
    int capacity = 0;
};

struct EmployeeRef
{
    qint64 id = 0;
    QString code;          // employee number, as stored
    QString name;
};

// nullopt for an empty code or when nothing matches. Of two codes that
// differ only in case (kept from before they were checked) the older row wins.
std::optional<DormitoryRef> dormitoryByCode(ck::Connection &db, const QString &code);
// A room of `dormitory` only.
std::optional<RoomRef> roomByCode(ck::Connection &db, qint64 dormitory, const QString &code);
std::optional<EmployeeRef> employeeByCode(ck::Connection &db, const QString &code);

// What the pickers list: every dormitory (R100_001, R100_002, R100_003) and
// every employee of the user's departments ("DEP" scope; H150_001,
// H150_002, H150_003) by code; the rooms
// (R110_001, R110_002, R110_003, R110_004) of the dormitory bound to the
// one placeholder.
QString dormitoryPickerSql();
QString roomPickerSql();
ck::SqlFragment employeePickerQuery();

// --- dormitories and rooms ---------------------------------------------------------

struct Dormitory
{
    qint64 id = 0;         // 0: a new dormitory
    QString code;
    QString description;
    QString address;
    QString rooms;         // number of rooms, as typed; kept as typed, never counted
    QString phone;
    QString remark;
};

// Code, description and number of rooms are required; the code may not be
// another dormitory's, whatever the case.
SaveResult saveDormitory(ck::Connection &db, const Dormitory &dormitory);
// Refused ("CKU10003003") while rooms, utility or housing rows name it;
// a dormitory no longer there (deleted by another user): "CKD00001003".
Problems deleteDormitory(ck::Connection &db, qint64 id);

struct Room
{
    qint64 id = 0;         // 0: a new room
    qint64 dormitory = 0;  // the dormitory the room is saved under
    QString code;
    QString specification;
    QString area;
    QString capacity;
    QString cost;          // room cost
    QString costPerHead;
    QString remark;
};

// Code, specification, area and capacity are required; the code may not be
// another room's of the same dormitory, whatever the case. The room always
// belongs to `room.dormitory`. Its occupants are the housing rows' (a new
// room has none) and are never written here.
SaveResult saveRoom(ck::Connection &db, const Room &room);
// Refused ("CKU10003003") while housing or utility rows name it; a room no
// longer there: "CKD00001003".
Problems deleteRoom(ck::Connection &db, qint64 id);

// --- water, electricity and meals ------------------------------------------------------

inline constexpr int kWater = 0;
inline constexpr int kElectricity = 1;

struct Utility
{
    qint64 id = 0;
    int kind = -1;         // kWater, kElectricity; -1 none chosen
    QString dormitoryCode;
    QString roomCode;      // a room of that dormitory
    QDate start;
    QDate end;
    QString consumption;
    QString unitPrice;
    QString cost;
    QString remark;
};

// cost := consumption x unit price to the cent, when both are numbers.
std::optional<Amount> utilityCost(const QString &consumption, const QString &unitPrice);
// A kind ("UMS10000102") and a cost ("UMS10000103") are required; a
// dormitory or room code given must exist ("UMS10000100", "UMS10000101").
SaveResult saveUtility(ck::Connection &db, const Utility &utility);
// A row no longer there (deleted by another user): "CKD00001003".
Problems deleteUtility(ck::Connection &db, qint64 id);

// Meal kinds as stored.
inline constexpr int kBreakfast = 1;
inline constexpr int kNightMeal = 4;

struct Meal
{
    qint64 id = 0;
    QString employeeCode;
    int kind = 0;          // kBreakfast .. kNightMeal; 0 none chosen: a saved row keeps its kind
    QString count;         // number of meals, a whole number
    QDate start;
    QDate end;
    QString unitPrice;
    QString amount;
    QString remark;
};

// amount := the whole number of meals x unit price, when both are numbers.
std::optional<Amount> mealAmount(const QString &count, const QString &unitPrice);
// The amount is required ("UMS10000104"); an employee code given must exist
// ("UMS10000042").
SaveResult saveMeal(ck::Connection &db, const Meal &meal);
// A row no longer there (deleted by another user): "CKD00001003".
Problems deleteMeal(ck::Connection &db, qint64 id);
// The meal list: every RAB150 column with the employee's number and name
// (H150_002, H150_003), of the employees of the user's departments and the
// rows naming no employee, by start date and id.
ck::SqlFragment mealListQuery();

} // namespace rab

