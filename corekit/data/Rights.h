// Rights of the logged-in user (ck::session().AUserID) on programs, and data
// scopes. A super user (ck::session().ASuper) has every right and scope.
//
// Program rights are rows of SYS500B (S500B_001 user, S500B_002 program key)
// joined to the program list SYS500D (S500D_011 key, S500D_001 code); data
// scopes are rows of SYS500C (S500C_001 user, S500C_002 object id,
// S500C_003 kind, S500C_004 granted).
#pragma once

#include "corekit/base/Dialect.h"

#include <QtCore/QList>
#include <QtCore/QString>

namespace ck {
class Connection;
}

namespace Commfun {

// Six "Y"/"N" characters: 1 open and search (S500B_004), 2 insert (_005),
// 3 update (_006), 4 delete (_007), 5 print (_008), 6 export (_008).
// "NNNNNN" when the user has no row for the program. `module` is the
// caller's module code; program codes are unique, so it does not change
// the answer.
QString GetRights(const QString &program, const QString &module = QString());
QString GetRights(ck::Connection &connection, const QString &program, const QString &module = QString());

// The base form's rights characters: 1 insert (S500B_005), 2 update (_006),
// 3 delete (_007), 4 print and export (_008), 5 view cost (_009),
// 6 approve (_010).
QString GetFormRights(const QString &program);
QString GetFormRights(ck::Connection &connection, const QString &program);

} // namespace Commfun

namespace ck {

// The program of the program list that form class `className` opens: its
// class is "T" + code + "_01Form" (any case) and the code is a program or a
// workbench of SYS500D ("TCsh550_01Form" gives "CSH550"). Empty for every
// other class: an entry dialog or a picker follows the right of the form
// that opens it, and a form of no listed program needs none.
QString formProgram(Connection &connection, const QString &className);
// Whether the logged-in user may open form class `className`: a super user
// every form, anyone else a form of a listed program only with that
// program's open right (S500B_004). Throws DbError.
bool mayOpenForm(Connection &connection, const QString &className);

// Data-scope kinds.
inline const QString kScopeFundAccount = QStringLiteral("ACC");
inline const QString kScopeDepartment = QStringLiteral("DEP");
inline const QString kScopeWarehouse = QStringLiteral("WHS");      // warehouses negated, locations as they are
inline const QString kScopeOperationType = QStringLiteral("WHT");
inline const QString kScopeItemClass = QStringLiteral("ICS");
inline const QString kScopeCustomerClass = QStringLiteral("CUS");
inline const QString kScopeLedgerAccount = QStringLiteral("GLD");

// Whether the user may use object `objectId` of scope `kind`.
bool hasScope(const QString &kind, qint64 objectId);
bool hasScope(Connection &connection, const QString &kind, qint64 objectId);
// The object ids of `kind` granted to the user (ascending). For a super
// user, use scopeCondition(): every id is allowed.
QList<qint64> scopeIds(const QString &kind);
QList<qint64> scopeIds(Connection &connection, const QString &kind);
// A condition restricting `column` (a name from the code) to the granted
// ids of `kind`: "column in (select ... where ...=? ...)" with its values;
// "1=1" for a super user. The form's user (ck::session()) unless given.
SqlFragment scopeCondition(const QString &kind, const QString &column);
SqlFragment scopeCondition(const QString &kind, const QString &column, int userId, bool super);

// --- the scopes, one helper per kind --------------------------------------------
// Every list, query, drill-down, print and export that shows rows of a kind
// the scopes grant builds its condition here, so no program forgets one.
// Each returns a condition on a column named by the code (an alias may
// qualify it; anything else throws DbError "CKD00001008") with its values,
// "1=1" for a super user; without `userId` the form's user.

// Departments ("DEP"): rows whose `departmentColumn` is a granted department.
SqlFragment departmentScope(const QString &departmentColumn);
SqlFragment departmentScope(const QString &departmentColumn, int userId, bool super);
// An employee's rows: rows whose `employeeColumn` names an employee
// (H150_001) of a granted department. A row naming no employee is out.
SqlFragment employeeScope(const QString &employeeColumn);
SqlFragment employeeScope(const QString &employeeColumn, int userId, bool super);
// Fund accounts ("ACC"): rows whose `accountColumn` is a granted account.
SqlFragment fundAccountScope(const QString &accountColumn);
SqlFragment fundAccountScope(const QString &accountColumn, int userId, bool super);

} // namespace ck
