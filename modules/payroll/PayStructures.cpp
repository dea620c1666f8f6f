/*
 * Reads and writes salary structures: a header in PAY510A for an employee, category and start
 * date, with its item lines in PAY510B. A structure is saved or deleted singly, or created in bulk
 * by copying a category's template from PAY160B. Each of these changes header and lines in one
 * transaction, so a structure is never stored half written. An employee has at most one structure
 * per date, a rule checked by structureExists before a header is written.
 */
#include "PayStructures.h"

#include "corekit/base/Connection.h"
#include "corekit/data/Rights.h"

namespace pay {

namespace {

const QString kNoEmployee = QStringLiteral("UMS10000071");
const QString kNoDate = QStringLiteral("UMS10000235");
const QString kNoCategory = QStringLiteral("UMS10000236");
const QString kDateTaken = QStringLiteral("UMS10000239");
const QString kRangeReversed = QStringLiteral("UMS10000076");

// Reads columns by position, so both callers must select the same six in the same order: item,
// P150_009, code, name, amount and the selected flag. A null flag reads as not selected.
QList<StructureItem> readStructureItems(ck::Connection &db, const QString &sql, qint64 id)
{
    QList<StructureItem> out;
    const auto cursor = db.select(sql, {id});
    while (cursor->next())
        out.append({cursor->value(0).toLongLong(), cursor->value(1).toInt(), cursor->value(2).toString(),
                    cursor->value(3).toString(), ck::Money::fromValue(cursor->value(4)),
                    cursor->value(5).toInt() != 0});
    return out;
}

bool structureExists(ck::Connection &db, qint64 employee, const QDate &date)
{
    return db.exists(QStringLiteral("select 1 from PAY510A where P510A_002=? and P510A_004=?"), {employee, date});
}

} // namespace

// The scope holds the only placeholders in the statement, so its params can be returned unchanged.
ck::SqlFragment structureEmployeesQuery()
{
    const ck::SqlFragment scope = ck::departmentScope(QStringLiteral("H150_005"));
    return {QStringLiteral("select H150_001,H150_002,H150_003 from HRM150 where ") + scope.sql
                + QStringLiteral(" order by H150_002"),
            scope.params};
}

QList<StructureItem> structureItems(ck::Connection &db, qint64 structure)
{
    return readStructureItems(db,
                              QStringLiteral("select P510B_002,P150_009,P150_002,P150_003,P510B_003,P510B_004 "
                                             "from PAY510B inner join PAY150 on P150_001=P510B_002 "
                                             "where P510B_001=? order by P150_007,P150_002"),
                              structure);
}

// Returns the same shape and order as structureItems, so a category's template can stand in as the
// items of a new structure.
QList<StructureItem> categoryTemplate(ck::Connection &db, qint64 category)
{
    return readStructureItems(db,
                              QStringLiteral("select P160B_002,P150_009,P150_002,P150_003,P160B_003,P160B_004 "
                                             "from PAY160B inner join PAY150 on P150_001=P160B_002 "
                                             "where P160B_001=? order by P150_007,P150_002"),
                              category);
}

StructureSave saveStructure(ck::Connection &db, const Structure &s)
{
    StructureSave out;
    if (s.employee == 0)
        out.problems.append({QStringLiteral("P510A_002"), kNoEmployee});
    else if (!s.date.isValid())
        out.problems.append({QStringLiteral("P510A_004"), kNoDate});
    else if (s.category == 0)
        out.problems.append({QStringLiteral("P510A_003"), kNoCategory});
    if (!out.ok())
        return out;

    ck::Transaction t(db);
    // The date is checked only for a new structure or one whose employee or date differs from its
    // start values. An unchanged one would find its own row and be refused as taken, so changing
    // just the amounts could not be saved.
    const bool moved = s.id == 0 || s.employee != s.startEmployee || s.date != s.startDate;
    if (moved && structureExists(db, s.employee, s.date)) {
        out.problems.append({QStringLiteral("P510A_002"), kDateTaken});
        return out;
    }
    if (s.id == 0) {
        out.id = db.insert(QStringLiteral("insert into PAY510A (P510A_002,P510A_003,P510A_004) values (?,?,?)"),
                           {s.employee, s.category, s.date}, QStringLiteral("P510A_001"));
    } else {
        // Any count but 1 means the header is no longer there. Throwing here, before the lines are
        // touched, leaves the transaction uncommitted.
        if (db.exec(QStringLiteral("update PAY510A set P510A_002=?,P510A_003=?,P510A_004=? where P510A_001=?"),
                    {s.employee, s.category, s.date, s.id})
            != 1)
            throw ck::DbError::fromTextId(QStringLiteral("CKD00001003"));
        out.id = s.id;
        db.exec(QStringLiteral("delete from PAY510B where P510B_001=?"), {s.id});
    }
    // The old lines are gone by now, so s.items must be the complete list, not just the changed
    // ones. Items that are not selected are stored as well, with their flag.
    for (const StructureItem &i : s.items)
        db.exec(QStringLiteral("insert into PAY510B (P510B_001,P510B_002,P510B_003,P510B_004) values (?,?,?,?)"),
                {out.id, i.item, i.amount.toValue(), i.selected});
    t.commit();
    return out;
}

bool deleteStructure(ck::Connection &db, qint64 id)
{
    ck::Transaction t(db);
    db.exec(QStringLiteral("delete from PAY510B where P510B_001=?"), {id});
    // The lines go first because they refer to the header. If no header had this id, the function
    // returns without committing, so the delete above does not last.
    if (db.exec(QStringLiteral("delete from PAY510A where P510A_001=?"), {id}) != 1)
        return false;
    t.commit();
    return true;
}

ck::SqlFragment codeRangeCondition(const QString &fromCode, const QString &toCode)
{
    ck::SqlFragment out;
    QStringList parts;
    if (!fromCode.isEmpty()) {
        parts << QStringLiteral("H150_002>=?");
        out.params << fromCode;
    }
    if (!toCode.isEmpty()) {
        parts << QStringLiteral("H150_002<=?");
        out.params << toCode;
    }
    // The condition is never empty, so callers can append further ones with " and ". From "A10"
    // with no upper code gives "H150_002>=?" and one parameter; no codes at all give "1=1". The
    // params follow the order of the placeholders.
    out.sql = parts.isEmpty() ? QStringLiteral("1=1") : parts.join(QStringLiteral(" and "));
    return out;
}

BulkResult assignStructures(ck::Connection &db, const BulkAssignment &a)
{
    BulkResult out;
    const QString from = a.fromCode.trimmed();
    const QString to = a.toCode.trimmed();
    if (from > to) {
        out.textId = kRangeReversed;
        return out;
    }
    if (a.category == 0) {
        out.textId = kNoCategory;
        return out;
    }
    ck::SqlFragment where = codeRangeCondition(from, to);
    if (a.department != 0)
        where.append({QStringLiteral("H150_005=?"), {a.department}}, QStringLiteral(" and "));
    if (a.post != 0)
        where.append({QStringLiteral("H150_008=?"), {a.post}}, QStringLiteral(" and "));

    ck::Transaction t(db);
    struct Target
    {
        qint64 employee;
        QDate date;
    };
    // The employees are read to the end before the first insert. Without a valid date in the
    // request, each gets the date in their own H150_011; if that is null the date is invalid and
    // the employee is skipped below.
    QList<Target> targets;
    {
        const auto cursor = db.select(QStringLiteral("select H150_001,H150_011 from HRM150 where ") + where.sql
                                          + QStringLiteral(" order by H150_002"),
                                      where.params);
        while (cursor->next())
            targets.append({cursor->value(0).toLongLong(),
                            a.date.isValid() ? a.date : cursor->value(1).toDateTime().date()});
    }
    for (const Target &target : targets) {
        // Existing structures are left alone, so a repeated run adds only what is lacking: of 40
        // employees, 3 with a structure on the date, 37 are created and 3 skipped.
        if (!target.date.isValid() || structureExists(db, target.employee, target.date)) {
            ++out.skipped;
            continue;
        }
        const qint64 id = db.insert(QStringLiteral("insert into PAY510A (P510A_002,P510A_003,P510A_004) values (?,?,?)"),
                                    {target.employee, a.category, target.date}, QStringLiteral("P510A_001"));
        // The database copies the template lines itself. The cast gives the placeholder a type,
        // which a bare one in a select list lacks. A category without template lines yields a
        // header with no items.
        db.exec(QStringLiteral("insert into PAY510B (P510B_001,P510B_002,P510B_003,P510B_004) "
                               "select cast(? as integer),P160B_002,P160B_003,P160B_004 from PAY160B where P160B_001=?"),
                {id, a.category});
        ++out.created;
    }
    // All structures are committed together, so a failure at a late employee leaves none of the
    // earlier ones behind.
    t.commit();
    return out;
}

} // namespace pay
