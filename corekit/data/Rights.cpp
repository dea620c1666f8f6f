/*
 * Answers what a user may do, as Y/N strings for programs and as lookups or SQL conditions for
 * data scopes. Functions that read the session test ASuper before querying, except scopeIds() and
 * formProgram(), which do not look at it. The scope helpers run no statement: they return text
 * with its values, which the caller must bind in the order of the placeholders. All scope
 * conditions come from scopeCondition(), which the department and fund account helpers call with
 * their kind and employeeScope() nests in a subselect on HRM150.
 */
#include "corekit/data/Rights.h"

#include "corekit/base/Connection.h"
#include "corekit/core/Session.h"
#include "corekit/data/Sysdata.h"

namespace {

// The flags S500B_004 .. S500B_010 of the user's row for `program`.
QVariantList rightsRow(ck::Connection &connection, const QString &program)
{
    // Program codes are fixed-width text; trim so padded and unpadded
    // spellings meet on both engines.
    return connection.row(QStringLiteral("select B.S500B_004, B.S500B_005, B.S500B_006, B.S500B_007, "
                                         "B.S500B_008, B.S500B_009, B.S500B_010 "
                                         "from SYS500B B, SYS500D D "
                                         "where B.S500B_002 = D.S500D_011 and B.S500B_001 = ? "
                                         "and trim(D.S500D_001) = ?"),
                          {ck::session().AUserID, program.trimmed()});
}

// A column named by the code, perhaps qualified by a table alias
// ("A.H150_005"); anything else never reaches the statement.
void checkColumn(const QString &column)
{
    // Each part is checked by itself, so "A.H150_005" is tested as "A" and "H150_005". The check
    // matters because a column name cannot be a bound value and is joined into the SQL text.
    for (const QString &part : column.split(QLatin1Char('.')))
        if (!ck::Dialect::isIdentifier(part))
            throw ck::DbError::fromTextId(QStringLiteral("CKD00001008"), {column});
}

// "Y"/"N" for the flags at `positions` (0 = S500B_004).
QString rightsText(const QVariantList &row, std::initializer_list<int> positions)
{
    QString out;
    // A position past the end of the row gives N, so an empty row yields all N; a NULL flag
    // converts to 0 and is N too.
    for (int p : positions)
        out += p < row.size() && row.at(p).toLongLong() != 0 ? QLatin1Char('Y') : QLatin1Char('N');
    return out;
}

} // namespace

namespace Commfun {

QString GetRights(const QString &program, const QString &module)
{
    return GetRights(ck::accountSetConnection(), program, module);
}

QString GetRights(ck::Connection &connection, const QString &program, const QString &module)
{
    Q_UNUSED(module);
    if (ck::session().ASuper)
        return QStringLiteral("YYYYYY");
    // Position 4 is used twice because print and export share one flag. Flags 1,0,1,0,1,0,0 give
    // "YNYNYY" here and "NYNYNN" from GetFormRights().
    return rightsText(rightsRow(connection, program), {0, 1, 2, 3, 4, 4});
}

QString GetFormRights(const QString &program)
{
    return GetFormRights(ck::accountSetConnection(), program);
}

QString GetFormRights(ck::Connection &connection, const QString &program)
{
    if (ck::session().ASuper)
        return QStringLiteral("YYYYYY");
    // The positions start at 1, leaving out the open flag, so the first character means insert
    // here but open in GetRights(). The two strings cannot be exchanged.
    return rightsText(rightsRow(connection, program), {1, 2, 3, 4, 5, 6});
}

} // namespace Commfun

namespace ck {

QString formProgram(Connection &connection, const QString &className)
{
    static const QLatin1String kSuffix("_01Form");
    // The length must exceed 8, the "T" plus the 7 characters of the suffix, so that at least one
    // character is left for the code.
    if (className.size() <= 1 + kSuffix.size() || !className.startsWith(QLatin1Char('T'), Qt::CaseInsensitive)
        || !className.endsWith(kSuffix, Qt::CaseInsensitive))
        return QString();
    // "TCsh550_01Form" has 14 characters; 14 - 1 - 7 leaves the 6 from index 1, "Csh550", which
    // become "CSH550".
    const QString code = className.mid(1, className.size() - 1 - kSuffix.size()).toUpper();
    // Without the program list the select below would fail; the class then counts as a form of no
    // listed program.
    if (!connection.tableExists(QStringLiteral("SYS500D")))
        return QString();
    const bool listed = connection.exists(QStringLiteral("select 1 from SYS500D where trim(S500D_001) = ? "
                                                         "and S500D_010 in ('P', 'W')"),
                                          {code});
    return listed ? code : QString();
}

bool mayOpenForm(Connection &connection, const QString &className)
{
    if (session().ASuper)
        return true;
    const QString program = formProgram(connection, className);
    // The empty test comes first, so a form of no listed program opens without a rights lookup.
    // Otherwise the first character of GetRights(), the open flag, decides.
    return program.isEmpty() || Commfun::GetRights(connection, program).startsWith(QLatin1Char('Y'));
}

bool hasScope(const QString &kind, qint64 objectId)
{
    return hasScope(ck::accountSetConnection(), kind, objectId);
}

bool hasScope(Connection &connection, const QString &kind, qint64 objectId)
{
    if (session().ASuper)
        return true;
    return connection.exists(QStringLiteral("select 1 from SYS500C where S500C_001 = ? and S500C_002 = ? "
                                            "and S500C_003 = ? and S500C_004 = 1"),
                             {session().AUserID, objectId, kind});
}

QList<qint64> scopeIds(const QString &kind)
{
    return scopeIds(ck::accountSetConnection(), kind);
}

QList<qint64> scopeIds(Connection &connection, const QString &kind)
{
    // Only granted rows count, even for a super user, so an empty list does not by itself mean
    // that the user may see nothing.
    QList<qint64> out;
    const QVariantList ids = connection.column(QStringLiteral("select S500C_002 from SYS500C where S500C_001 = ? "
                                                              "and S500C_003 = ? and S500C_004 = 1 "
                                                              "order by S500C_002"),
                                               {session().AUserID, kind});
    out.reserve(ids.size());
    for (const QVariant &id : ids)
        out << id.toLongLong();
    return out;
}

SqlFragment scopeCondition(const QString &kind, const QString &column)
{
    return scopeCondition(kind, column, session().AUserID, session().ASuper);
}

SqlFragment scopeCondition(const QString &kind, const QString &column, int userId, bool super)
{
    // The column is checked before the super user shortcut, so a wrong name throws for every user
    // and not just for restricted ones.
    checkColumn(column);
    if (super)
        return {QStringLiteral("1=1"), {}};
    // The values follow the order of the placeholders, user and then kind. With no granted row the
    // subselect is empty and the condition lets no row through.
    return {column + QStringLiteral(" in (select S500C_002 from SYS500C where S500C_001 = ? "
                                    "and S500C_003 = ? and S500C_004 = 1)"),
            {userId, kind}};
}

SqlFragment departmentScope(const QString &departmentColumn)
{
    return departmentScope(departmentColumn, session().AUserID, session().ASuper);
}

SqlFragment departmentScope(const QString &departmentColumn, int userId, bool super)
{
    return scopeCondition(kScopeDepartment, departmentColumn, userId, super);
}

SqlFragment employeeScope(const QString &employeeColumn)
{
    return employeeScope(employeeColumn, session().AUserID, session().ASuper);
}

SqlFragment employeeScope(const QString &employeeColumn, int userId, bool super)
{
    // departmentScope() below only sees the fixed name H150_005, so the caller's column has to be
    // checked here.
    checkColumn(employeeColumn);
    // This shortcut is needed although departmentScope() has its own: the subselect on HRM150
    // would still drop rows that name no employee.
    if (super)
        return {QStringLiteral("1=1"), {}};
    const SqlFragment departments = departmentScope(QStringLiteral("H150_005"), userId, super);
    // The outer part adds no placeholder, so the inner values serve unchanged: for user 7 they are
    // 7 and "DEP".
    return {employeeColumn + QStringLiteral(" in (select H150_001 from HRM150 where ") + departments.sql
                + QLatin1Char(')'),
            departments.params};
}

SqlFragment fundAccountScope(const QString &accountColumn)
{
    return fundAccountScope(accountColumn, session().AUserID, session().ASuper);
}

SqlFragment fundAccountScope(const QString &accountColumn, int userId, bool super)
{
    return scopeCondition(kScopeFundAccount, accountColumn, userId, super);
}

} // namespace ck
