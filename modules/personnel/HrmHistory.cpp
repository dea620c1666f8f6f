/*
 * Keeps the history of post transfers (HRM500, keyed by employee and serial) and of state changes
 * (HRM510, keyed by its own id), and carries the newest entry over to the employee's row in
 * HRM150. Both saves take the same path: check, resolve the codes, read where the employee comes
 * from, write the history row, then update HRM150 if that row is the latest. The origin must be
 * read before HRM150 changes. The deletes remove just the history row and leave HRM150 as it
 * stands.
 */
#include "HrmHistory.h"

#include "corekit/base/Connection.h"
#include "corekit/data/Commfun.h"
#include "corekit/data/Rights.h"
#include "corekit/masterdata/HrRules.h"

namespace hrm {

namespace {

// Problems here carry these logical names, not column names; a form's map from field to control
// has to use the same words.
const QString kEmployee = QStringLiteral("Employee");
const QString kDate = QStringLiteral("Date");

// Gives at most one problem. `*found` is not touched for an empty code, so the caller passes it in
// empty.
QList<ck::FieldProblem> checkEmployeeCode(ck::Connection &db, const QString &code, ck::EmployeeChoice choice,
                                          std::optional<ck::CodeMatch> *found)
{
    if (code.trimmed().isEmpty())
        return {{kEmployee, QStringLiteral("UMS10000071")}};
    *found = ck::findByCode(db, ck::employeeCodes(choice), code);
    if (!*found)
        return {{kEmployee, QStringLiteral("UMS10000042")}};
    return {};
}

// The employee's row a saved history row is compared with: the latest by
// date, nulls last, then by `tieColumn` descending.
QVariant latestRow(ck::Connection &db, const QString &table, const QString &employeeColumn,
                   const QString &dateColumn, const QString &tieColumn, const QString &resultColumn,
                   qint64 employee)
{
    // "is null" sorts 0 before 1 and so puts dated rows first, whatever the engine does with
    // nulls. With serial 3 on 1 May, serial 1 on 5 May and serial 4 undated, serial 1 is the
    // latest. Table and column names cannot be bound and go in as text, so they must be constants
    // of the code.
    return db.value(QStringLiteral("select %1 from %2 where %3=? order by (%4 is null),%4 desc,%5 desc")
                        .arg(resultColumn, table, employeeColumn, dateColumn, tieColumn),
                    {employee});
}

} // namespace

// --- post transfers ------------------------------------------------------------

ck::SqlFragment transferListQuery()
{
    const ck::SqlFragment scope = ck::employeeScope(QStringLiteral("A.H500_001"));
    return {QStringLiteral(
        "select A.*,E.H150_002,E.H150_003,D1.H100_002 as H100_002A,D2.H100_002 as H100_002B,"
        "P1.H120_002 as H120_002A,P1.H120_003 as H120_003A,P2.H120_002 as H120_002B,P2.H120_003 as H120_003B "
        "from HRM500 A left join HRM150 E on E.H150_001=A.H500_001 "
        "left join HRM100 D1 on D1.H100_001=A.H500_004 left join HRM100 D2 on D2.H100_001=A.H500_005 "
        "left join HRM120 P1 on P1.H120_001=A.H500_006 left join HRM120 P2 on P2.H120_001=A.H500_007 "
        "where ") + scope.sql + QStringLiteral(" order by E.H150_002,A.H500_002,A.H500_003"),
            scope.params};
}

// Where the transfer starts from. An edited transfer keeps the origin it recorded, since HRM150
// may already hold its result: for a move from department 5 to 8, HRM150 says 8, and reading that
// would turn the row into 8 to 8.
Placement transferOrigin(ck::Connection &db, qint64 employee, const std::optional<TransferKey> &original)
{
    QVariantList row;
    if (original && original->employee == employee)
        row = db.row(QStringLiteral("select H500_004,H500_006 from HRM500 where H500_001=? and H500_003=?"),
                     {original->employee, original->serial});
    // Reached for a new transfer, for one moved to another employee, and when the recorded row is
    // gone.
    if (row.isEmpty())
        row = db.row(QStringLiteral("select H150_005,H150_008 from HRM150 where H150_001=?"), {employee});
    if (row.isEmpty())
        return {};
    // A NULL department or post reads as 0 here; saveTransfer turns the 0 back into NULL.
    return {row.at(0).toLongLong(), row.at(1).toLongLong()};
}

QList<ck::FieldProblem> checkTransfer(ck::Connection &db, const Transfer &t, const std::optional<TransferKey> &original)
{
    std::optional<ck::CodeMatch> employee;
    // Only employed staff can be transferred. saveTransfer must look the code up with the same
    // choice.
    QList<ck::FieldProblem> problems = checkEmployeeCode(db, t.employeeCode, ck::EmployeeChoice::Employed, &employee);
    if (!t.date.isValid())
        problems.append({kDate, QStringLiteral("HRM50003002")});
    const QString department = QStringLiteral("Department");
    // The child test is asked only about a department that exists. One with departments below it
    // is refused, so a transfer ends at the lowest level.
    if (t.newDepartment == 0 || !db.exists(QStringLiteral("select 1 from HRM100 where H100_001=?"), {t.newDepartment}))
        problems.append({department, QStringLiteral("UMS10000096")});
    else if (Commfun::HasChild(db, t.newDepartment, QStringLiteral("HRM100"), QStringLiteral("H100_003")))
        problems.append({department, QStringLiteral("HRM50003001")});
    const std::optional<ck::CodeMatch> post = ck::findByCode(db, ck::postCodes(), t.newPostCode);
    if (!post)
        problems.append({QStringLiteral("Post"), QStringLiteral("UMS10000086")});
    // Compared only once all parts are known, so a mistyped code does not bring a second message.
    // Both parts must be equal to be refused: from department 5, post 2 to department 5, post 3 is
    // a real transfer.
    if (employee && post && t.newDepartment != 0) {
        const Placement from = transferOrigin(db, employee->id, original);
        if (from.department == t.newDepartment && from.post == post->id)
            problems.append({QStringLiteral("Post"), QStringLiteral("UMS10000097")});
    }
    return problems;
}

TransferResult saveTransfer(ck::Connection &db, const Transfer &t, const std::optional<TransferKey> &original)
{
    TransferResult r;
    r.problems = checkTransfer(db, t, original);
    if (!r.problems.isEmpty())
        return r;
    // The results are used without a test because checkTransfer has just found both codes.
    const qint64 employee = ck::findByCode(db, ck::employeeCodes(ck::EmployeeChoice::Employed), t.employeeCode)->id;
    const qint64 post = ck::findByCode(db, ck::postCodes(), t.newPostCode)->id;

    ck::Transaction tx(db);
    const Placement from = transferOrigin(db, employee, original);
    int serial = 0;
    // The serial counts per employee. An edit for the same employee keeps it; otherwise it is the
    // highest plus one, so 1, 2, 4 gives 5, and an employee without transfers gets 1, as the NULL
    // maximum reads as 0.
    if (original && original->employee == employee)
        serial = original->serial;
    else
        serial = db.value(QStringLiteral("select max(H500_003) from HRM500 where H500_001=?"), {employee}).toInt() + 1;
    const QVariantList values{employee, t.date, serial, from.department ? QVariant(from.department) : QVariant(),
                              t.newDepartment, from.post ? QVariant(from.post) : QVariant(), post,
                              t.remark.trimmed()};
    if (original) {
        // The row is found by its original key, because the same statement may give it a new
        // employee and serial.
        if (db.exec(QStringLiteral("update HRM500 set H500_001=?,H500_002=?,H500_003=?,H500_004=?,H500_005=?,"
                                   "H500_006=?,H500_007=?,H500_008=? where H500_001=? and H500_003=?"),
                    values + QVariantList{original->employee, original->serial})
            == 0)
            throw ck::DbError::fromTextId(QStringLiteral("CKD00001003"));
    } else {
        db.exec(QStringLiteral("insert into HRM500 (H500_001,H500_002,H500_003,H500_004,H500_005,H500_006,H500_007,"
                               "H500_008) values (?,?,?,?,?,?,?,?)"),
                values);
    }
    r.key = {employee, serial};
    const QVariant latest = latestRow(db, QStringLiteral("HRM500"), QStringLiteral("H500_001"),
                                      QStringLiteral("H500_002"), QStringLiteral("H500_003"),
                                      QStringLiteral("H500_003"), employee);
    // A transfer entered late does not undo a newer one: dated 3 March while another is dated 10
    // May, it is stored but HRM150 stays. On equal dates the higher serial wins.
    if (latest.toInt() == serial) {
        db.exec(QStringLiteral("update HRM150 set H150_005=?,H150_008=? where H150_001=?"),
                {t.newDepartment, post, employee});
        r.employeeFollowed = true;
    }
    tx.commit();
    return r;
}

// Returns false when no row had this key.
bool deleteTransfer(ck::Connection &db, const TransferKey &key)
{
    ck::Transaction tx(db);
    const bool deleted = db.exec(QStringLiteral("delete from HRM500 where H500_001=? and H500_003=?"),
                                 {key.employee, key.serial})
        > 0;
    tx.commit();
    return deleted;
}

// --- state changes ---------------------------------------------------------------

ck::SqlFragment stateChangeListQuery()
{
    const ck::SqlFragment scope = ck::employeeScope(QStringLiteral("A.H510_001"));
    return {QStringLiteral(
        "select A.*,E.H150_002,E.H150_003,S1.H130_002,S1.H130_003,S2.H130_002 as H130_002A,"
        "S2.H130_003 as H130_003A from HRM510 A left join HRM150 E on E.H150_001=A.H510_001 "
        "left join HRM130 S1 on S1.H130_001=A.H510_003 left join HRM130 S2 on S2.H130_001=A.H510_004 "
        "where ") + scope.sql + QStringLiteral(" order by E.H150_002,A.H510_002,A.H510_006"),
            scope.params};
}

ck::SqlFragment stateChangeEmployeePicker(const QString &employed, const QString &left)
{
    const ck::SqlFragment scope = ck::departmentScope(QStringLiteral("A.H150_005"));
    // The inner join leaves out employees without a known state. The two state texts are cast
    // because a bare placeholder in a select list has no type of its own.
    return {QStringLiteral("select A.H150_001,A.H150_002,A.H150_003,A.H150_012,D.H130_003,"
                           "case when A.H150_012=1 then cast(? as varchar(50)) when A.H150_012=2 then cast(? as varchar(50)) "
                           "else '' end as FStateText "
                           "from HRM150 A inner join HRM130 D on D.H130_001=A.H150_012 where ")
                + scope.sql + QStringLiteral(" order by A.H150_002,A.H150_001"),
            QVariantList{employed, left} + scope.params};
}

// The state a change starts from, by the same rule as transferOrigin: an edited change keeps its
// recorded origin, as HRM150 may already show its result. 0 means no state is stored.
qint64 stateOrigin(ck::Connection &db, qint64 employee, std::optional<qint64> original)
{
    if (original) {
        const QVariantList row =
            db.row(QStringLiteral("select H510_001,H510_003 from HRM510 where H510_006=?"), {*original});
        // The id alone does not tell whose change it is, so the employee is compared. If the
        // change now belongs to someone else, that employee's current state is the origin.
        if (!row.isEmpty() && row.at(0).toLongLong() == employee)
            return row.at(1).toLongLong();
    }
    return db.value(QStringLiteral("select H150_012 from HRM150 where H150_001=?"), {employee}).toLongLong();
}

QList<ck::FieldProblem> checkStateChange(ck::Connection &db, const StateChange &c, std::optional<qint64> original)
{
    QList<ck::FieldProblem> problems;
    const QString state = QStringLiteral("State");
    // Both empty boxes are reported before any lookup. An unknown employee code with an empty
    // state thus lists the missing state first, and the code's own problem after it.
    const bool noEmployee = c.employeeCode.trimmed().isEmpty();
    if (noEmployee)
        problems.append({kEmployee, QStringLiteral("UMS10000071")});
    if (c.newStateCode.trimmed().isEmpty())
        problems.append({state, QStringLiteral("UMS10000098")});
    std::optional<ck::CodeMatch> employee;
    // Skipped for an empty code, or checkEmployeeCode would add the same problem again. All
    // employees are allowed here, so someone who has left can be given a new state.
    if (!noEmployee)
        problems += checkEmployeeCode(db, c.employeeCode, ck::EmployeeChoice::All, &employee);
    std::optional<ck::CodeMatch> newState;
    if (!c.newStateCode.trimmed().isEmpty()) {
        newState = ck::findByCode(db, ck::stateCodes(), c.newStateCode);
        if (!newState)
            problems.append({state, QStringLiteral("UMS10000043")});
    }
    if (!c.date.isValid())
        problems.append({kDate, QStringLiteral("HRM51003001")});
    // Needs both codes resolved. Changing state 1 to state 1 is refused; for an edited change the
    // test is against its recorded origin.
    if (employee && newState && stateOrigin(db, employee->id, original) == newState->id)
        problems.append({state, QStringLiteral("UMS10000099")});
    return problems;
}

StateChangeResult saveStateChange(ck::Connection &db, const StateChange &c, std::optional<qint64> original)
{
    StateChangeResult r;
    r.problems = checkStateChange(db, c, original);
    if (!r.problems.isEmpty())
        return r;
    // Safe to use unchecked only because checkStateChange found both codes with the same lookups.
    const qint64 employee = ck::findByCode(db, ck::employeeCodes(ck::EmployeeChoice::All), c.employeeCode)->id;
    const qint64 state = ck::findByCode(db, ck::stateCodes(), c.newStateCode)->id;

    ck::Transaction tx(db);
    // Read before the update of HRM150 below, which would otherwise make the new state its own
    // origin.
    const qint64 from = stateOrigin(db, employee, original);
    const QVariantList values{employee, c.date, from ? QVariant(from) : QVariant(), state, c.remark.trimmed()};
    if (original) {
        if (db.exec(QStringLiteral("update HRM510 set H510_001=?,H510_002=?,H510_003=?,H510_004=?,H510_005=? "
                                   "where H510_006=?"),
                    values + QVariantList{*original})
            == 0)
            throw ck::DbError::fromTextId(QStringLiteral("CKD00001003"));
        r.id = *original;
    } else {
        // The database hands out H510_006; the new id is needed below to tell whether this change
        // is the latest.
        r.id = db.insert(QStringLiteral("insert into HRM510 (H510_001,H510_002,H510_003,H510_004,H510_005) "
                                        "values (?,?,?,?,?)"),
                         values, QStringLiteral("H510_006"));
    }
    const QVariant latest = latestRow(db, QStringLiteral("HRM510"), QStringLiteral("H510_001"),
                                      QStringLiteral("H510_002"), QStringLiteral("H510_006"),
                                      QStringLiteral("H510_006"), employee);
    // Of two changes on the same date the one with the higher id counts as the latest.
    if (latest.toLongLong() == r.id) {
        // The steps from here on happen only for the latest change, so a leaving date entered
        // behind a newer change removes no schedules. The change's own day is included: leaving on
        // the 10th keeps the 9th and deletes from the 10th on. Without a CWA120 table the deletion
        // is skipped.
        db.exec(QStringLiteral("update HRM150 set H150_012=? where H150_001=?"), {state, employee});
        r.employeeFollowed = true;
        // A leaver is no longer expected at work from the change on.
        if (state == kStateLeft && db.tableExists(QStringLiteral("CWA120")))
            r.schedulesDeleted = db.exec(QStringLiteral("delete from CWA120 where C120_001=? and C120_003>=?"),
                                         {employee, c.date});
    }
    // History row, employee state and schedule deletion take effect together.
    tx.commit();
    return r;
}

bool deleteStateChange(ck::Connection &db, qint64 id)
{
    ck::Transaction tx(db);
    // False when the id matches no row; removed schedules are not brought back.
    const bool deleted = db.exec(QStringLiteral("delete from HRM510 where H510_006=?"), {id}) > 0;
    tx.commit();
    return deleted;
}

} // namespace hrm
