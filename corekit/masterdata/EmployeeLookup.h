// Employees as the attendance and payroll screens name them: by number.
#pragma once

#include <QtCore/QString>

#include <optional>

namespace ck {

class Connection;

struct EmployeeRef
{
    qint64 id = 0;
    QString number;   // H150_002
    QString name;     // H150_003
};

// The employee whose number is `number` (trimmed; exact match); none for an
// empty or unknown number.
std::optional<EmployeeRef> employeeByNumber(Connection &db, const QString &number);
std::optional<EmployeeRef> employeeById(Connection &db, qint64 id);

// "select H150_001,H150_002,H150_003 from HRM150 order by H150_002": what
// employee pickers list.
QString employeePickerSql();

} // namespace ck
