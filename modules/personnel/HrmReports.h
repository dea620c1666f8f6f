// The staff enquiries and the staff structure analysis.
//
// The enquiries list all columns of the employee, department, post and
// state (inner joins, so an employee without one of them is not listed), by
// employee number: all staff, the joiners and the leavers of a range of
// joining dates (both days included), and the employed staff born in a month
// between two days of it.
//
// The structure counts the employed staff (state 1) by sex, age band, native
// place, education or years of service. Age and years of service are
// calendar-year differences (this year minus the year of the date, so a
// person born last December is 1), computed here alike on both engines.
// Staff without a value for the dimension (empty texts included) are not
// counted.
#pragma once

#include "corekit/base/Dialect.h"
#include "corekit/base/FieldProblem.h"

#include <QtCore/QDate>
#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

namespace ck {
class Connection;
}

namespace hrm {

// --- enquiries ---------------------------------------------------------------

ck::SqlFragment staffQuery();
// Employees who joined from `first` to `last`.
ck::SqlFragment joinersQuery(const QDate &first, const QDate &last);
// Employees in state 2 who joined from `first` to `last` (the date joined,
// not a date of leaving).
ck::SqlFragment leaversQuery(const QDate &first, const QDate &last);

struct BirthdayQuery
{
    QList<ck::FieldProblem> problems;
    ck::SqlFragment query;
};
// The employed staff born in `month` on days `firstDay` to `lastDay`, the
// boxes as typed: a month that is no whole number from 1 to 12
// ("HRM25003001", field "Month"), a day that is none from 1 to 31
// ("HRM25003002", "FirstDay" or "LastDay"), the last day before the first
// ("UMS10000044", "LastDay"). The query is empty while there are problems.
BirthdayQuery birthdayQuery(const QString &month, const QString &firstDay, const QString &lastDay);

// --- structure -------------------------------------------------------------------

enum class Dimension { Sex, Age, NativePlace, Education, Service };

struct StructureRow
{
    QString label;     // R130_001
    int count = 0;     // R130_002
    double share = 0;  // R130_003: per cent of all counted staff

    bool operator==(const StructureRow &) const = default;
};

// Calendar-year difference.
int calendarYears(const QDate &date, const QDate &today);
// The age band (0 for 15 and under, 1 for 16-20, ... 12 for 71-75, 13 over
// 75); its caption is "HRM23001014" + band.
int ageBand(int age);
QString ageBandTextId(int band);

// The groups of `dimension` with their counts and shares: sex, native place
// and education one per value that occurs (by value); age the bands that
// hold staff (in band order); years of service one per number of years (by
// number), labelled with the number and the text of "HRM23001028".
QList<StructureRow> staffStructure(ck::Connection &db, Dimension dimension, const QDate &today);

} // namespace hrm
