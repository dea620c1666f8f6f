/*
 * Checks and writes one HRM150 row and builds the SQL of the employee list and its detail pages.
 * saveEmployee runs checkEmployee first and writes only when no problem came back, passing the
 * same `placement` flag on, so what is checked is what is stored. The query functions run nothing:
 * the list returns its text with the scope's parameters, while each detail text leaves one
 * placeholder for the employee id.
 */
#include "HrmEmployees.h"

#include "corekit/base/Connection.h"
#include "corekit/data/Rights.h"
#include "corekit/masterdata/HrRules.h"

namespace hrm {

namespace {

// Blank optional text is stored as NULL: "  " gives a null variant, " ab " gives "ab".
QVariant textOrNull(const QString &text)
{
    const QString t = text.trimmed();
    return t.isEmpty() ? QVariant() : QVariant(t);
}

QVariant dateOrNull(const QDate &date)
{
    return date.isValid() ? QVariant(date) : QVariant();
}

// An id of 0 stands for none and is stored as NULL, so no row ever refers to an id 0.
QVariant idOrNull(qint64 id)
{
    return id ? QVariant(id) : QVariant();
}

// Whether another employee has `number`, case ignored (compared here: the
// engines' lower() differ outside ASCII).
bool numberTaken(ck::Connection &db, const QString &number, std::optional<qint64> self)
{
    // The length test only narrows the rows; the real comparison follows below. `number` must
    // already be trimmed, as checkEmployee passes it: "a01" then meets a stored " A01 ", both of
    // length 3.
    auto cur = db.select(QStringLiteral("select H150_001,H150_002 from HRM150 where length(trim(H150_002))=?"),
                         {number.size()});
    while (cur->next()) {
        // The employee's own row is skipped, or saving without changing the number would clash
        // with itself. A new employee has no `self`, so every row counts.
        if ((!self || cur->value(0).toLongLong() != *self)
            && cur->value(1).toString().trimmed().compare(number, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

} // namespace

bool placementEditable(bool newEmployee, bool personnelInstalled)
{
    return newEmployee || !personnelInstalled;
}

// Collects all problems instead of stopping at the first. The order matters to a caller that shows
// just the first one, as refuseOnProblems does: number, name, then placement.
QList<ck::FieldProblem> checkEmployee(ck::Connection &db, const Employee &e, std::optional<qint64> id, bool placement)
{
    QList<ck::FieldProblem> problems;
    const QString number = e.number.trimmed();
    if (number.isEmpty())
        problems.append({QStringLiteral("H150_002"), QStringLiteral("HRM15003001")});
    else if (numberTaken(db, number, id))
        problems.append({QStringLiteral("H150_002"), QStringLiteral("HRM15003002")});
    if (e.name.trimmed().isEmpty())
        problems.append({QStringLiteral("H150_003"), QStringLiteral("HRM15003003")});
    if (placement) {
        // Stays 0 for a new employee, and a NULL department also reads as 0.
        const qint64 stored =
            id ? db.value(QStringLiteral("select H150_005 from HRM150 where H150_001=?"), {*id}).toLongLong() : 0;
        // Without the test for 0, an employee stored without a department would compare 0 with 0,
        // count as unchanged and pass with none chosen.
        const bool unchanged = id && e.department != 0 && e.department == stored;
        if (!unchanged && (e.department == 0 || !ck::isListedDepartment(db, e.department)))
            problems.append({QStringLiteral("H150_005"), QStringLiteral("HRM15003004")});
        if (e.state == 0)
            problems.append({QStringLiteral("H150_012"), QStringLiteral("HRM15003005")});
        if (e.post == 0)
            problems.append({QStringLiteral("H150_008"), QStringLiteral("HRM15003006")});
    }
    return problems;
}

EmployeeResult saveEmployee(ck::Connection &db, const Employee &e, std::optional<qint64> id, bool placement)
{
    EmployeeResult r;
    r.problems = checkEmployee(db, e, id, placement);
    if (!r.problems.isEmpty())
        return r;
    // The values stand in the order of `columns` below, fifteen of each. A column added to one
    // list needs its value at the same place in the other, and one more placeholder in the insert.
    const QVariantList values{e.number.trimmed(), e.name.trimmed(), textOrNull(e.englishName),
                              textOrNull(e.sex), textOrNull(e.nativePlace), textOrNull(e.idCard),
                              dateOrNull(e.joined), dateOrNull(e.born), textOrNull(e.fileNumber), textOrNull(e.address),
                              textOrNull(e.maritalStatus), textOrNull(e.phone), e.payroll ? 1 : 0,
                              textOrNull(e.education), textOrNull(e.remark)};
    const QString columns = QStringLiteral("H150_002,H150_003,H150_004,H150_007,H150_009,H150_010,H150_011,H150_013,"
                                           "H150_014,H150_015,H150_016,H150_017,H150_020,H150_022,H150_023");
    // The insert writes these three whatever `placement` says, so a new employee has to come with
    // `placement` true for them to be checked. The update writes them only with the flag.
    const QVariantList placed{e.department, idOrNull(e.post), e.state};
    ck::Transaction tx(db);
    if (!id) {
        r.id = db.insert(QStringLiteral("insert into HRM150 (") + columns
                             + QStringLiteral(",H150_005,H150_008,H150_012) values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
                         values + placed, QStringLiteral("H150_001"));
    } else {
        QString sets;
        for (const QString &c : columns.split(QLatin1Char(',')))
            sets += c + QStringLiteral("=?,");
        QVariantList params = values;
        if (placement) {
            sets += QStringLiteral("H150_005=?,H150_008=?,H150_012=?,");
            params += placed;
        }
        // Both ways of building the list end in a comma, which would break the SQL before "where".
        sets.chop(1);
        // No row changed means the employee is no longer there; the throw leaves before the
        // commit.
        if (db.exec(QStringLiteral("update HRM150 set ") + sets + QStringLiteral(" where H150_001=?"),
                    params + QVariantList{*id})
            == 0)
            throw ck::DbError::fromTextId(QStringLiteral("CKD00001003"));
        r.id = *id;
    }
    tx.commit();
    return r;
}

ck::SqlFragment employeeListQuery()
{
    const ck::SqlFragment scope = ck::departmentScope(QStringLiteral("A.H150_005"));
    return {QStringLiteral("select A.*,B.H100_002,C.H120_003,D.H130_003 from HRM150 A "
                           "left join HRM100 B on B.H100_001=A.H150_005 left join HRM120 C on C.H120_001=A.H150_008 "
                           "left join HRM130 D on D.H130_001=A.H150_012 where ")
                + scope.sql + QStringLiteral(" order by A.H150_002"),
            scope.params};
}

QString employeePermitsSql()
{
    // An employee whose H150_025 is NULL matches no permit, so the case falls to 0 on every row.
    return QStringLiteral("select B.*,case when A.H150_025=B.H152_002 then 1 else 0 end as FCurrent "
                          "from HRM152 B inner join HRM150 A on A.H150_001=B.H152_001 "
                          "where B.H152_001=? order by B.H152_003,B.H152_002");
}

QString employeeTransfersSql()
{
    // Two joins to each table need separate names: A marks the department and post before the
    // transfer, B those after it.
    return QStringLiteral("select A.*,D1.H100_002 as H100_002A,D2.H100_002 as H100_002B,P1.H120_003 as H120_003A,"
                          "P2.H120_003 as H120_003B from HRM500 A "
                          "left join HRM100 D1 on D1.H100_001=A.H500_004 left join HRM100 D2 on D2.H100_001=A.H500_005 "
                          "left join HRM120 P1 on P1.H120_001=A.H500_006 left join HRM120 P2 on P2.H120_001=A.H500_007 "
                          "where A.H500_001=? order by A.H500_002,A.H500_003");
}

QString employeeStateChangesSql()
{
    // Here the plain H130_003 names the state before the change and H130_003A the one after it,
    // unlike the transfers, where A is the old side.
    return QStringLiteral("select A.*,S1.H130_003,S2.H130_003 as H130_003A from HRM510 A "
                          "left join HRM130 S1 on S1.H130_001=A.H510_003 left join HRM130 S2 on S2.H130_001=A.H510_004 "
                          "where A.H510_001=? order by A.H510_002,A.H510_006");
}

} // namespace hrm
