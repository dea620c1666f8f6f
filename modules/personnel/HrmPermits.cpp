/*
 * Builds the two permit queries and checks, saves and deletes permits in HRM152. A save runs every
 * check first, then writes the permit row and the employee's current permit number in one
 * transaction. The two lists read the result: one starts from the permits, the other follows the
 * current number from the employee.
 */
#include "HrmPermits.h"

#include "corekit/base/Connection.h"
#include "corekit/base/Money.h"
#include "corekit/data/Rights.h"
#include "corekit/masterdata/HrRules.h"

namespace hrm {

ck::SqlFragment permitListQuery()
{
    // The scope brings its own SQL and bound values, so both must be passed on together.
    const ck::SqlFragment scope = ck::employeeScope(QStringLiteral("B.H152_001"));
    return {QStringLiteral("select B.*,A.H150_002,A.H150_003 from HRM152 B left join HRM150 A on A.H150_001=B.H152_001 "
                           "where ")
                + scope.sql + QStringLiteral(" order by A.H150_002,B.H152_003,B.H152_002"),
            scope.params};
}

ck::SqlFragment currentPermitListQuery()
{
    // The join needs employee and number together, because a permit number is unique only within
    // one employee. An employee whose current number has no permit row, for example after
    // deletePermit, drops out of this list.
    const ck::SqlFragment scope = ck::departmentScope(QStringLiteral("A.H150_005"));
    return {QStringLiteral("select H150_002,H150_003,H150_004,H150_025,H152_003,H152_004,H152_005,H152_006 "
                           "from HRM150 A, HRM152 B\n"
                           "where A.H150_001=B.H152_001 and A.H150_025=B.H152_002 and\n"
                           "          A.H150_012=1 and ")
                + scope.sql + QStringLiteral("\norder by H150_002"),
            scope.params};
}

QList<ck::FieldProblem> checkPermit(ck::Connection &db, const Permit &p, const std::optional<PermitKey> &original)
{
    QList<ck::FieldProblem> problems;
    std::optional<ck::CodeMatch> employee;
    if (p.employeeCode.trimmed().isEmpty()) {
        problems.append({QStringLiteral("Employee"), QStringLiteral("UMS10000071")});
    } else {
        employee = ck::findByCode(db, ck::employeeCodes(ck::EmployeeChoice::NotLeft), p.employeeCode);
        if (!employee)
            problems.append({QStringLiteral("Employee"), QStringLiteral("UMS10000042")});
    }
    const QString number = p.number.trimmed();
    if (number.isEmpty())
        problems.append({QStringLiteral("Number"), QStringLiteral("UMS10000092")});
    if (!p.from.isValid())
        problems.append({QStringLiteral("From"), QStringLiteral("UMS10000093")});
    if (!p.to.isValid())
        problems.append({QStringLiteral("To"), QStringLiteral("UMS10000094")});
    // A permit may start and end on the same day; only an earlier end is refused. The dates are
    // compared only when both are valid, so a missing date is reported once.
    if (p.from.isValid() && p.to.isValid() && p.to < p.from)
        problems.append({QStringLiteral("To"), QStringLiteral("UMS10000044")});
    if (p.fee.trimmed().isEmpty()) {
        problems.append({QStringLiteral("Fee"), QStringLiteral("UMS10000095")});
    } else {
        const std::optional<ck::Money> fee = ck::Money::parse(p.fee);
        if (!fee || fee->isNegative())
            problems.append({QStringLiteral("Fee"), QStringLiteral("HRM15203002")});
    }
    if (employee && !number.isEmpty()) {
        const PermitKey key{employee->id, number};
        // An empty `original` differs from any key, so a new permit is always looked up. An edit
        // that keeps its employee and number skips the lookup, which would otherwise find the row
        // being edited.
        if (key != original
            && db.exists(QStringLiteral("select 1 from HRM152 where H152_001=? and H152_002=?"), {key.employee, number}))
            problems.append({QStringLiteral("Number"), QStringLiteral("HRM15203001")});
    }
    return problems;
}

PermitResult savePermit(ck::Connection &db, const Permit &p, const std::optional<PermitKey> &original)
{
    PermitResult r;
    r.problems = checkPermit(db, p, original);
    if (!r.problems.isEmpty())
        return r;
    const qint64 employee =
        ck::findByCode(db, ck::employeeCodes(ck::EmployeeChoice::NotLeft), p.employeeCode)->id;
    r.key = {employee, p.number.trimmed()};
    // The order matches the placeholders of both statements below. The update appends the old key
    // for its where clause, so a changed employee or number still finds the stored row.
    const QVariantList values{employee, r.key.number, p.from, p.to, ck::Money::parse(p.fee)->toValue(),
                              p.remark.trimmed()};

    ck::Transaction tx(db);
    if (original) {
        // An update that reports no row throws before the employee is touched and before the
        // commit.
        if (db.exec(QStringLiteral("update HRM152 set H152_001=?,H152_002=?,H152_003=?,H152_004=?,H152_005=?,"
                                   "H152_006=? where H152_001=? and H152_002=?"),
                    values + QVariantList{original->employee, original->number})
            == 0)
            throw ck::DbError::fromTextId(QStringLiteral("CKD00001003"));
    } else {
        db.exec(QStringLiteral("insert into HRM152 (H152_001,H152_002,H152_003,H152_004,H152_005,H152_006) "
                               "values (?,?,?,?,?,?)"),
                values);
    }
    // This runs after an insert and after an edit alike, so correcting an old permit also makes it
    // the current one.
    db.exec(QStringLiteral("update HRM150 set H150_025=? where H150_001=?"), {r.key.number, employee});
    tx.commit();
    return r;
}

bool deletePermit(ck::Connection &db, const PermitKey &key)
{
    ck::Transaction tx(db);
    // The row count becomes the result: false means no permit had this key.
    const bool deleted =
        db.exec(QStringLiteral("delete from HRM152 where H152_001=? and H152_002=?"), {key.employee, key.number}) > 0;
    tx.commit();
    return deleted;
}

} // namespace hrm
