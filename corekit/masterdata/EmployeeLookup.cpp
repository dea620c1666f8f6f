/*
 * Looks an employee up in HRM150 by number or id and supplies the query for pickers. Both lookups
 * turn their row into an EmployeeRef through refOf, which reads by position, so their selects must
 * keep the order id, number, name.
 */
#include "corekit/masterdata/EmployeeLookup.h"

#include "corekit/base/Connection.h"

namespace ck {

namespace {

std::optional<EmployeeRef> refOf(const QVariantList &row)
{
    // An empty row means that nothing matched.
    if (row.isEmpty())
        return std::nullopt;
    return EmployeeRef{row.at(0).toLongLong(), row.at(1).toString(), row.at(2).toString()};
}

} // namespace

std::optional<EmployeeRef> employeeByNumber(Connection &db, const QString &number)
{
    const QString wanted = number.trimmed();
    if (wanted.isEmpty())
        return std::nullopt;
    return refOf(db.row(QStringLiteral("select H150_001,H150_002,H150_003 from HRM150 where H150_002=?"), {wanted}));
}

std::optional<EmployeeRef> employeeById(Connection &db, qint64 id)
{
    return refOf(db.row(QStringLiteral("select H150_001,H150_002,H150_003 from HRM150 where H150_001=?"), {id}));
}

QString employeePickerSql()
{
    return QStringLiteral("select H150_001,H150_002,H150_003 from HRM150 order by H150_002");
}

} // namespace ck
