// Salary structures (PAY510A headers, PAY510B items): an employee's category
// and item amounts from an effective date on, saved one at a time or
// assigned in bulk from a category's template.
//
// A structure's items are edited as stored: the form loads the PAY510B rows
// and writes them back with the typed amounts; only a change of category
// takes the new category's template. Header and items are written in one
// transaction, so a failed save leaves the structure as it was.
//
// Failures of the database throw ck::DbError.
#pragma once

#include "corekit/base/Dialect.h"
#include "corekit/base/FieldProblem.h"
#include "corekit/base/Money.h"

#include <QtCore/QDate>
#include <QtCore/QList>
#include <QtCore/QString>

namespace ck {
class Connection;
}

namespace pay {

struct StructureItem
{
    qint64 item = 0;
    int kind = 0;        // P150_009: 0 addition, 1 deduction, 2 total
    QString code;
    QString name;
    ck::Money amount;
    bool selected = false;
};

// The form's employees (H150_001, H150_002, H150_003): those of the user's
// departments ("DEP" scope; all for a super user), by number. Their
// structures are the only ones the form shows.
ck::SqlFragment structureEmployeesQuery();

// The stored items of a structure, in computation order.
QList<StructureItem> structureItems(ck::Connection &db, qint64 structure);
// A category's template (PAY160B), in computation order: what a new
// structure, or one whose category changes, starts from.
QList<StructureItem> categoryTemplate(ck::Connection &db, qint64 category);

struct Structure
{
    qint64 id = 0;              // 0: a new structure
    qint64 employee = 0;
    qint64 category = 0;
    QDate date;                 // effective date
    // What the structure held when editing began (employee and date are only
    // checked for a duplicate when they change).
    qint64 startEmployee = 0;
    QDate startDate;
    QList<StructureItem> items;
};

struct StructureSave
{
    QList<ck::FieldProblem> problems;   // fields P510A_002, P510A_003, P510A_004
    qint64 id = 0;
    bool ok() const { return problems.isEmpty(); }
};

// Checks in order, stopping at the first: no employee ("UMS10000071"), no
// date ("UMS10000235"), no category ("UMS10000236"), the employee has a
// structure of that date already ("UMS10000239"). Then writes the header
// and replaces the items in one transaction.
StructureSave saveStructure(ck::Connection &db, const Structure &structure);
// Deletes a structure with its items in one transaction; false when gone.
bool deleteStructure(ck::Connection &db, qint64 id);

struct BulkAssignment
{
    qint64 department = 0;      // 0: every department
    qint64 post = 0;            // 0: every post
    qint64 category = 0;
    QString fromCode;           // empty: from the smallest code
    QString toCode;             // empty: to the largest code
    QDate date;                 // invalid: each employee's date joined
};

struct BulkResult
{
    QString textId;             // the refusal, empty when assigned
    int created = 0;
    int skipped = 0;            // a structure of that date existed, or no date joined
};

// Gives every employee in the code range (and department and post, when
// chosen; leavers included) a structure of the category dated `date`, its
// items copied from the category. Refused: from code after to code as typed
// ("UMS10000076"), no category ("UMS10000236"). An employee who has a
// structure of that date keeps it. One transaction: all or nothing.
BulkResult assignStructures(ck::Connection &db, const BulkAssignment &assignment);

// "H150_002 between ? and ?" for a code range, an empty bound left open.
ck::SqlFragment codeRangeCondition(const QString &fromCode, const QString &toCode);

} // namespace pay
