// The periods of attendance and payroll (CWA170): a year, a number within the
// year, a name and a first and last day. Periods never overlap; results name
// a period by year and number, so a period that holds results is neither
// deleted nor moved.
//
// The combos of the runs and workbenches list the years, then the periods of
// a year by name; Commfun::GetPeriodDate maps the two combo texts back to a
// period and Commfun::GetPeriod finds the period of a date range.
//
// Failures of the database throw ck::DbError.
#pragma once

#include "corekit/base/FieldProblem.h"

#include <QtCore/QDate>
#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

namespace ck {

class Connection;

struct Period
{
    int year = 0;
    int number = 0;
    QString name;
    QDate first;
    QDate last;

    bool operator==(const Period &) const = default;
};

struct PeriodKey
{
    int year = 0;
    int number = 0;
};

// Years that have periods, ascending.
QList<int> periodYears(Connection &db);
// The periods of `year` by number.
QList<Period> periodsOfYear(Connection &db, int year);
std::optional<Period> findPeriod(Connection &db, int year, int number);
// findPeriod for a run: called inside the run's transaction, it makes a
// second run of the same period wait until the first one ends (row lock on
// PostgreSQL; SQLite's write transaction serialises runs already).
std::optional<Period> lockPeriod(Connection &db, int year, int number);
// The period of the combo texts: the year's period whose name is
// `periodText`, else the one whose number it is.
std::optional<Period> periodByText(Connection &db, const QString &yearText, const QString &periodText);
// The period holding `day`.
std::optional<Period> periodOfDay(Connection &db, const QDate &day);
// The period of a date range: the one holding its first day, else the one
// holding its last day (a range across two periods belongs to the first).
std::optional<Period> periodOfRange(Connection &db, const QDate &first, const QDate &last);
// What the combos choose first: the period holding `today`, else the last
// one that began before it, else the first one.
std::optional<Period> defaultPeriod(Connection &db, const QDate &today);

// Whether results name the period: period results of attendance (CWA550A)
// or payroll (PAY550), or daily attendance results within its days (CWA550B).
bool periodHasResults(Connection &db, const Period &period);

// Every problem of a period to be saved (`original`: the key of the row
// being changed, none for a new one): year 1900..2999 ("CWA17003001"),
// number 1..99 ("CWA17003002"), name empty ("CWA17003003"), a day missing
// ("CWA17003004"), last day before the first ("CWA17003005"), year and
// number taken ("CWA17003006"), name taken within the year ("CWA17003007"),
// days overlapping another period ("CWA17003008").
QList<FieldProblem> checkPeriod(Connection &db, const Period &period, const std::optional<PeriodKey> &original);
// Checks and writes in one transaction. A period with results keeps its
// year, number and days ("CWA17003009"); its name may change.
QList<FieldProblem> savePeriod(Connection &db, const Period &period, const std::optional<PeriodKey> &original);
// The refusal's text id, empty when deleted: results ("CWA17003010"), gone
// ("CKD00001003").
QString deletePeriod(Connection &db, int year, int number);

// The twelve periods of a year. Start day 1: the calendar months. Start day
// 2 to 28: period n runs from that day of the month before month n to the
// day before it in month n (start day 26: 26 December to 25 January for
// period 1). `namePattern` names each: %1 the year, %2 the month of its last
// day with two digits.
QList<Period> yearPeriods(int year, int startDay, const QString &namePattern);
// Writes yearPeriods() in one transaction. Refused when the start day is
// not 1..28 ("CWA17003011"), the year is out of range ("CWA17003001"), the
// year has periods already ("CWA17003012") or a new period overlaps one of
// another year ("CWA17003008").
QList<FieldProblem> fillYear(Connection &db, int year, int startDay, const QString &namePattern);

} // namespace ck

namespace Commfun {

// The period of the year and period combos' texts on the account set:
// its first and last day and its number. False (and the outputs untouched)
// when there is no such period.
bool GetPeriodDate(const QString &yearText, const QString &periodText, QDate &first, QDate &last, int &number);
// The year and number of the period of a date range (see periodOfRange).
// False when no period holds either day.
bool GetPeriod(const QDate &first, const QDate &last, int &year, int &number);

} // namespace Commfun
