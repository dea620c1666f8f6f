// A small fixture for the data scopes: two listed departments with one
// employee each ("IN" in the first, "OUT" in the second) and a user who is
// granted the first department only, so each program's rows can be read as
// that user and as a super user.
#pragma once

#include "corekit/base/Connection.h"
#include "corekit/data/Query.h"
#include "corekit/testsupport/TestDb.h"

#include <QtCore/QStringList>

namespace ck::test {

struct ScopedStaff
{
    qint64 inDepartment = 0, outDepartment = 0;
    qint64 in = 0, out = 0;     // the employees
    int user = 0;               // granted inDepartment, refused outDepartment
};

inline ScopedStaff addScopedStaff(Connection &db)
{
    ScopedStaff s;
    const auto department = [&db](const char *name) {
        return db.insert(QStringLiteral("insert into HRM100 (H100_002,H100_004) values (?,1)"),
                         {QString::fromLatin1(name)}, QStringLiteral("H100_001"));
    };
    s.inDepartment = department("Granted");
    s.outDepartment = department("Refused");
    const auto employee = [&db](const char *number, qint64 department) {
        return db.insert(QStringLiteral("insert into HRM150 (H150_002,H150_003,H150_005,H150_012,H150_011,H150_020) "
                                        "values (?,?,?,1,?,1)"),
                         {QString::fromLatin1(number), QStringLiteral("%1 name").arg(QLatin1String(number)),
                          department, QDate(2024, 1, 1).startOfDay()},
                         QStringLiteral("H150_001"));
    };
    s.in = employee("IN", s.inDepartment);
    s.out = employee("OUT", s.outDepartment);
    s.user = addUser(db, QStringLiteral("scoped"));
    db.exec(QStringLiteral("insert into SYS500C (S500C_001,S500C_002,S500C_003,S500C_004) "
                           "values (?,?,'DEP',1),(?,?,'DEP',0)"),
            {s.user, s.inDepartment, s.user, s.outDepartment});
    return s;
}

// The values of `field` in the rows of `query`, in their order.
inline QStringList fieldValues(Connection &db, const SqlFragment &query, const QString &field)
{
    Query rows(&db);
    rows.open(query.sql, query.params);
    QStringList out;
    for (const QString &v : columnValues(rows, field))
        out << v.trimmed();
    return out;
}

} // namespace ck::test
