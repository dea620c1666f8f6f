/*
 * Answers staff questions from the database and builds the SQL for them: code lookups, the
 * employees within a user's departments, ranges of employee numbers, and deletion. Code boxes
 * describe their table with a CodeSource, which codePickerQuery, findByCode and findById all turn
 * into queries, so that picker and lookups offer the same rows. Conditions travel as SqlFragment,
 * text with its parameters, and both must be joined in the same order. Deletion goes through the
 * reference list first and removes rows only when no entry matches.
 */
#include "corekit/masterdata/HrRules.h"

#include "corekit/base/Connection.h"
#include "corekit/core/Session.h"
#include "corekit/data/Rights.h"

#include <QtCore/QSet>

namespace ck {

namespace {

// A text column in plain character order on both engines: PostgreSQL would
// otherwise order by the database's locale.
QString textOrder(const Dialect &dialect, const QString &column)
{
    return dialect.kind() == DbKind::Server ? column + QStringLiteral(" collate \"C\"") : column;
}

// A condition that is true for every row stands in for a missing one, so callers can write "where"
// or "and" before it without a test.
SqlFragment whereOf(const CodeSource &s)
{
    return s.condition.sql.isEmpty() ? SqlFragment{QStringLiteral("1=1"), {}} : s.condition;
}

std::optional<CodeMatch> matchOf(const QVariantList &row)
{
    // Also covers the empty row of a lookup without a match.
    if (row.size() < 3)
        return std::nullopt;
    return CodeMatch{row.at(0).toLongLong(), row.at(1).toString().trimmed(), row.at(2).toString()};
}

} // namespace

// --- departments -------------------------------------------------------------

QList<Department> listedDepartments(Connection &db)
{
    QList<Department> out;
    auto cur = db.select(QStringLiteral("select H100_001,H100_002 from HRM100 where H100_004=? order by H100_002"),
                         {1});
    while (cur->next())
        out.append({cur->value(0).toLongLong(), cur->value(1).toString()});
    return out;
}

bool isListedDepartment(Connection &db, qint64 department)
{
    return db.exists(QStringLiteral("select 1 from HRM100 where H100_001=? and H100_004=?"), {department, 1});
}

// --- master records chosen by code -------------------------------------------

CodeSource employeeCodes(EmployeeChoice choice)
{
    CodeSource s{QStringLiteral("HRM150"), QStringLiteral("H150_001"), QStringLiteral("H150_002"),
                 QStringLiteral("H150_003"), {}};
    // In SQL a null state compared with <> is not true, so the null test is what keeps employees
    // without a state. The parentheses hold the "or" together when scopedEmployeeCodes adds its "
    // and ". Employed needs no such test: a null state is not equal to 1 and drops out.
    if (choice == EmployeeChoice::NotLeft)
        s.condition = {QStringLiteral("(H150_012 is null or H150_012<>?)"), {kEmployeeLeft}};
    else if (choice == EmployeeChoice::Employed)
        s.condition = {QStringLiteral("H150_012=?"), {kEmployeeEmployed}};
    return s;
}

CodeSource scopedEmployeeCodes(EmployeeChoice choice)
{
    CodeSource s = employeeCodes(choice);
    const SqlFragment scope = departmentScope(QStringLiteral("H150_005"));
    // Placeholders are filled by position, so the parameters are joined in the order of the text:
    // for NotLeft the 2 comes first, then those of the scope.
    s.condition = s.condition.sql.isEmpty()
                      ? scope
                      : SqlFragment{s.condition.sql + QStringLiteral(" and ") + scope.sql,
                                    s.condition.params + scope.params};
    return s;
}

CodeSource postCodes()
{
    return {QStringLiteral("HRM120"), QStringLiteral("H120_001"), QStringLiteral("H120_002"),
            QStringLiteral("H120_003"), {}};
}

CodeSource stateCodes()
{
    return {QStringLiteral("HRM130"), QStringLiteral("H130_001"), QStringLiteral("H130_002"),
            QStringLiteral("H130_003"), {}};
}

SqlFragment codePickerQuery(const CodeSource &s)
{
    const SqlFragment where = whereOf(s);
    // One arg call fills in all five strings, so a "%1" inside the condition would not be replaced
    // again. Rows with equal codes are ordered by id, which keeps the list's order fixed.
    return {QStringLiteral("select %1,%2,%3 from %4 where %5 order by %2,%1")
                .arg(s.idColumn, s.codeColumn, s.nameColumn, s.table, where.sql),
            where.params};
}

std::optional<CodeMatch> findByCode(Connection &db, const CodeSource &s, const QString &code)
{
    const QString wanted = code.trimmed();
    if (wanted.isEmpty())
        return std::nullopt;
    // Case is compared here, not by the engines: their lower() differ
    // outside ASCII. The length narrows the rows read to a few.
    const SqlFragment where = whereOf(s);
    // The length comes first among the parameters because its placeholder stands before the
    // condition. A typed " a01 " becomes "a01", the query reads the offered codes of length 3 by
    // id, and "A01" matches in the loop below.
    auto cur = db.select(QStringLiteral("select %1,%2,%3 from %4 where length(trim(%2))=? and %5 order by %1")
                             .arg(s.idColumn, s.codeColumn, s.nameColumn, s.table, where.sql),
                         QVariantList{wanted.size()} + where.params);
    while (cur->next()) {
        if (cur->value(1).toString().trimmed().compare(wanted, Qt::CaseInsensitive) == 0)
            return CodeMatch{cur->value(0).toLongLong(), cur->value(1).toString().trimmed(),
                             cur->value(2).toString()};
    }
    return std::nullopt;
}

std::optional<CodeMatch> findById(Connection &db, const CodeSource &s, qint64 id)
{
    // The source's condition applies to ids too: with NotLeft, the id of an employee who has left
    // finds nothing.
    const SqlFragment where = whereOf(s);
    return matchOf(db.row(QStringLiteral("select %1,%2,%3 from %4 where %1=? and %5")
                              .arg(s.idColumn, s.codeColumn, s.nameColumn, s.table, where.sql),
                          QVariantList{id} + where.params));
}

// --- employees a user may see ----------------------------------------------------

SqlFragment scopedEmployeeQuery(const SqlFragment &where)
{
    SqlFragment q{QStringLiteral("select * from HRM150 A inner join HRM100 B on A.H150_005=B.H100_001 "
                                 "inner join HRM120 C on A.H150_008=C.H120_001 "
                                 "inner join HRM130 D on A.H150_012=D.H130_001 where "),
                  {}};
    q.append(departmentScope(QStringLiteral("A.H150_005")), QString());
    // The parentheses keep an "or" in the caller's condition from reaching past the department
    // scope before it.
    if (!where.sql.isEmpty())
        q.append({QStringLiteral("and (") + where.sql + QLatin1Char(')'), where.params});
    q.append({QStringLiteral("order by A.H150_002"), {}});
    return q;
}

QList<qint64> visibleDepartments(Connection &db)
{
    // Unlike listedDepartments, this does not test H100_004, so a super user also gets the
    // departments that are not listed.
    if (session().ASuper) {
        QList<qint64> out;
        for (const QVariant &v : db.column(QStringLiteral("select H100_001 from HRM100 order by H100_001")))
            out << v.toLongLong();
        return out;
    }
    return scopeIds(db, kScopeDepartment);
}

// --- ranges of employee numbers ----------------------------------------------------

std::optional<FieldProblem> checkEmployeeRange(const EmployeeRange &range)
{
    const QString from = range.from.trimmed();
    const QString to = range.to.trimmed();
    // The comparison is by character, not by numeric value: "E2" to "E10" is refused because "2"
    // sorts after "1". A range with an open end has nothing to compare and passes.
    if (!from.isEmpty() && !to.isEmpty() && from.compare(to, Qt::CaseSensitive) > 0)
        return FieldProblem{QStringLiteral("From"), QStringLiteral("UMS10000076")};
    return std::nullopt;
}

EmployeeRange resolveEmployeeRange(Connection &db, const EmployeeRange &range)
{
    EmployeeRange out{range.from.trimmed(), range.to.trimmed()};
    const QString column = textOrder(db.dialect(), QStringLiteral("H150_002"));
    // The column is ordered as in employeeRangeCondition, so the lowest number found is also the
    // lowest for that condition. Without employees min gives null, and the bound stays empty, that
    // is, open.
    if (out.from.isEmpty())
        out.from = db.value(QStringLiteral("select min(%1) from HRM150").arg(column)).toString();
    if (out.to.isEmpty())
        out.to = db.value(QStringLiteral("select max(%1) from HRM150").arg(column)).toString();
    return out;
}

SqlFragment employeeRangeCondition(const Dialect &dialect, const QString &column, const EmployeeRange &range)
{
    const QString ordered = textOrder(dialect, column);
    SqlFragment out;
    // Each given bound adds one comparison with its parameter, both ends included. With from "A1"
    // and a blank to, the result is a single >= with "A1".
    if (!range.from.trimmed().isEmpty())
        out.append({ordered + QStringLiteral(">=?"), {range.from.trimmed()}}, QStringLiteral(" and "));
    if (!range.to.trimmed().isEmpty())
        out.append({ordered + QStringLiteral("<=?"), {range.to.trimmed()}}, QStringLiteral(" and "));
    // With both ends open the caller still gets a condition it can place after "where" or "and".
    if (out.sql.isEmpty())
        out.sql = QStringLiteral("1=1");
    return out;
}

// Does in memory what employeeRangeCondition does in SQL, with both ends included; the two have to
// change together.
bool inEmployeeRange(const QString &number, const EmployeeRange &range)
{
    const QString n = number.trimmed();
    const QString from = range.from.trimmed();
    const QString to = range.to.trimmed();
    return (from.isEmpty() || n.compare(from, Qt::CaseSensitive) >= 0)
        && (to.isEmpty() || n.compare(to, Qt::CaseSensitive) <= 0);
}

// --- deleting an employee ------------------------------------------------------------

const QList<EmployeeReference> &employeeReferences()
{
    // The order matters, as checkEmployeeDelete reports the first match. A column left out here
    // would not stop a deletion, and its rows would go on naming an employee who no longer exists.
    // CSH500 has two entries because two of its columns can name an employee, one of them under a
    // condition.
    static const QList<EmployeeReference> refs{
        {QStringLiteral("TAS500"), QStringLiteral("T500_023")},
        {QStringLiteral("TAS510"), QStringLiteral("T510_024")},
        {QStringLiteral("TAS520"), QStringLiteral("T520_003"), QString(), true},
        {QStringLiteral("TAS531"), QStringLiteral("T531_003")},
        {QStringLiteral("SER500"), QStringLiteral("S500_010")},
        {QStringLiteral("SER510"), QStringLiteral("S510_004")},
        {QStringLiteral("SER522"), QStringLiteral("S522_004")},
        {QStringLiteral("ORD500A"), QStringLiteral("O500A_005")},
        {QStringLiteral("ORD510A"), QStringLiteral("O510A_005")},
        {QStringLiteral("PUR500A"), QStringLiteral("P500A_007")},
        {QStringLiteral("PUR510A"), QStringLiteral("P510A_005")},
        {QStringLiteral("CSH500"), QStringLiteral("C500_013")},
        {QStringLiteral("CSH500"), QStringLiteral("C500_005"), QStringLiteral("C500_015=1")},
        {QStringLiteral("CSH550"), QStringLiteral("C550_006")},
        {QStringLiteral("HRM500"), QStringLiteral("H500_001")},
        {QStringLiteral("HRM510"), QStringLiteral("H510_001")},
        {QStringLiteral("CWA120"), QStringLiteral("C120_001")},
        {QStringLiteral("CWA130"), QStringLiteral("C130_002")},
        {QStringLiteral("CWA500"), QStringLiteral("C500_004")},
        {QStringLiteral("CWA550A"), QStringLiteral("C550A_003")},
        {QStringLiteral("CWA550B"), QStringLiteral("C550B_002")},
        {QStringLiteral("PAY500"), QStringLiteral("P500_004")},
        {QStringLiteral("PAY510A"), QStringLiteral("P510A_002")},
        {QStringLiteral("PAY550"), QStringLiteral("P550_003")},
        {QStringLiteral("RAB150"), QStringLiteral("R150_001")},
        {QStringLiteral("RAB500"), QStringLiteral("R500_001")},
    };
    return refs;
}

const QStringList &employeeDetailTables()
{
    // deleteEmployee derives the column from the name by dropping its first three characters, so a
    // table added here must follow the same naming.
    static const QStringList tables{QStringLiteral("HRM151"), QStringLiteral("HRM152"), QStringLiteral("HRM153"),
                                    QStringLiteral("HRM154"), QStringLiteral("HRM155"), QStringLiteral("HRM156"),
                                    QStringLiteral("HRM157"), QStringLiteral("HRM158"), QStringLiteral("HRM159")};
    return tables;
}

std::optional<FieldProblem> checkEmployeeDelete(Connection &db, qint64 employee)
{
    // Remembers absent tables, so that a table with several entries, such as CSH500, is not looked
    // for again once found missing.
    QSet<QString> missing;
    for (const EmployeeReference &r : employeeReferences()) {
        if (missing.contains(r.table))
            continue;
        if (!db.tableExists(r.table)) {
            missing.insert(r.table);
            continue;
        }
        // An id list holds several employees in one text, so equality would miss them; the dialect
        // supplies a condition for that case.
        SqlFragment cond = r.idList ? db.dialect().idListCondition(r.column, employee)
                                    : SqlFragment{r.column + QStringLiteral("=?"), {employee}};
        if (!r.extra.isEmpty())
            cond.append({r.extra, {}}, QStringLiteral(" and "));
        // One row is enough to refuse. The field names the place, for instance "TAS500.T500_023".
        if (db.exists(QStringLiteral("select 1 from ") + r.table + QStringLiteral(" where ") + cond.sql, cond.params))
            return FieldProblem{r.table + QLatin1Char('.') + r.column, QStringLiteral("CKU10003003")};
    }
    return std::nullopt;
}

std::optional<FieldProblem> deleteEmployee(Connection &db, qint64 employee)
{
    // Opened before the check, so that check and deletes belong to one transaction. The refusal
    // returns without reaching the commit.
    Transaction t(db);
    if (auto problem = checkEmployeeDelete(db, employee))
        return problem;
    for (const QString &table : employeeDetailTables()) {
        // "HRM151" -> "H151_001"
        const QString column = QLatin1Char('H') + table.mid(3) + QStringLiteral("_001");
        // The number of deleted rows is ignored, since an employee need not have rows in each
        // detail table.
        db.exec(QStringLiteral("delete from ") + table + QStringLiteral(" where ") + column + QStringLiteral("=?"),
                {employee});
    }
    // Here the count does matter: zero means that the employee does not exist, perhaps deleted by
    // someone else meanwhile. The throw skips the commit.
    if (db.exec(QStringLiteral("delete from HRM150 where H150_001=?"), {employee}) == 0)
        throw DbError::fromTextId(QStringLiteral("CKD00001003"));
    t.commit();
    return std::nullopt;
}

} // namespace ck
