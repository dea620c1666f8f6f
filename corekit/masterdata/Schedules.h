// Day schedules (CWA120): for an employee and a day, up to three pairs of
// in and out times "hh:mm" (C120_004 to C120_009). A pair is complete or
// empty, its out time lies after its in time and a later pair starts no
// earlier than the pair before it ends. An empty pair is a shift not
// worked and is stored empty (null); "00:00" to "00:00" is taken as an
// empty pair, and 00:00 is no time of a shift that is worked.
//
// Generating replaces the chosen days of a group of employees in one
// transaction; employees who have left (state 2) are skipped.
//
// Failures of the database throw ck::DbError.
#pragma once

#include "corekit/base/FieldProblem.h"

#include <QtCore/QDate>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

namespace ck {

class Connection;

// The six time columns, in order.
const QStringList &scheduleTimeColumns();

// "hh:mm" (also "h:mm") to minutes since midnight; nullopt when the text is
// no time of day.
std::optional<int> parseClockTime(const QString &text);
// The stored form "hh:mm" of a time; empty text stays empty; nullopt when
// the text is no time.
std::optional<QString> normalClockTime(const QString &text);

// The six times as stored: each "hh:mm", a pair "00:00" to "00:00" made
// empty; a text that is no time stays as it is.
QStringList normalScheduleTimes(const QStringList &times);

// The problems of six times (fields C120_004 .. C120_009): no time of day
// ("CWA12003001"), a pair with one time only ("CWA12003002"), out not after
// in ("CWA12003003"), a pair starting before the previous one ends
// ("CWA12003004"), no time at all ("CWA12003005"), 00:00 in a pair with
// another time ("CWA12003012").
QList<FieldProblem> checkScheduleTimes(const QStringList &times);

struct Schedule
{
    qint64 employee = 0;
    QDate day;
    QStringList times;   // six texts
};

struct ScheduleKey
{
    qint64 employee = 0;
    QDate day;
};

// Every problem of one schedule: no such employee ("UMS10000042"), no day
// ("CWA12003006"), the employee has one that day already ("CWA12003007"),
// and the times.
QList<FieldProblem> checkSchedule(Connection &db, const Schedule &schedule, const std::optional<ScheduleKey> &original);
// Checks and writes (times in their stored form) in one transaction.
QList<FieldProblem> saveSchedule(Connection &db, const Schedule &schedule, const std::optional<ScheduleKey> &original);
// False when the row was gone.
bool deleteSchedule(Connection &db, const ScheduleKey &key);

struct ScheduleGeneration
{
    qint64 department = 0;      // 0: every department (the department itself, not those below it)
    QString fromEmployee;       // employee numbers, compared as text; empty: from the first
    QString toEmployee;         // empty: to the last
    QDate first;
    QDate last;
    QList<int> weekdays;        // 1 Monday .. 7 Sunday
    QStringList times;          // six texts
};

struct GenerationResult
{
    QList<FieldProblem> problems;
    int employees = 0;
    int days = 0;
    int rows = 0;               // schedules written
    bool ok() const { return problems.isEmpty(); }
};

// The days of first..last whose weekday is chosen.
QList<QDate> generationDays(const QDate &first, const QDate &last, const QList<int> &weekdays);

// Checks (range of numbers "UMS10000076", a day missing "CWA12003006",
// last day before first "CWA12003008", no weekday "CWA12003009", the times,
// no employee selected "CWA12003010", no chosen day in the range
// "CWA12003011"), then for every selected employee replaces the schedules
// of the chosen days, in one transaction.
GenerationResult generateSchedules(Connection &db, const ScheduleGeneration &input);

} // namespace ck
