// The personnel, attendance and payroll parameters (system parameters
// "PAY0001", "PAY0003" to "PAY0007", "CWA0001" to "CWA0007") as the
// parameter form holds them, read from and written to the account set's
// parameter table SYS000 as stored, without the defaults of the readers.
//
// Saving checks everything first; when nothing is refused it writes every
// key, switches the time-recorder programs (CWA510 import, CWA130 clock
// cards) and the type of attendance items 1 to 3 (late, early leave,
// absence) to follow the data source, all in one transaction.
#pragma once

#include "corekit/base/FieldProblem.h"
#include "corekit/masterdata/TimeRecorderLayout.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

namespace ck {
class Connection;
}

namespace hrm {

// The attendance number boxes in key order "CWA0001" to "CWA0006".
inline const QStringList kAttendanceKeys{QStringLiteral("CWA0001"), QStringLiteral("CWA0002"),
                                         QStringLiteral("CWA0003"), QStringLiteral("CWA0004"),
                                         QStringLiteral("CWA0005"), QStringLiteral("CWA0006")};

struct Parameters
{
    // Radio groups: the chosen option, -1 when none.
    int payDays = -1;            // "PAY0001": 0 the actual length, 1 fixed days
    int fixedDays = 1;           // the fixed days, 1 to 31
    int rounding = -1;           // "PAY0003": 0 each item, 1 net pay only, 2 none
    int roundingMethod = -1;     // "PAY0004": 0 half up, 1 custom
    int newStaffBonus = -1;      // "PAY0005": 0 pro rata, 1 none, 2 in full
    QString taxExemption;        // "PAY0007"
    QStringList attendance{QString(), QString(), QString(), QString(), QString(), QString()};
    bool timeRecorder = false;   // "CWA0007": false manual entry ("1"), true time recorder ("2...")
    ck::TimeRecorderBoxes layout;
    bool approval = false;       // "PAY0006"

    bool operator==(const Parameters &) const = default;
};

// The stored keys as the form shows them: an unset key leaves its group
// without a choice and its box empty ("PAY0007" shows "0").
Parameters readParameters(ck::Connection &db);

// Every problem: a number box ("PAY0007", "CWA0001" to "CWA0006", field
// the key) holding anything but a whole number ("HRMS0003001"), fixed days
// outside 1 to 31 ("HRMS0003002", field "PAY0001"), and with the time
// recorder the layout's problems (ck::encodeTimeRecorderLayout). `widths`
// receives the widths box as the layout check rewrites it.
QList<ck::FieldProblem> checkParameters(const Parameters &p, QString *widths = nullptr);

// Checks, then writes everything in one transaction; nothing is written
// when a check fails.
QList<ck::FieldProblem> saveParameters(ck::Connection &db, const Parameters &p, QString *widths = nullptr);

// The value of one key as stored, empty when unset.
QString storedParameter(ck::Connection &db, const QString &key);

} // namespace hrm
