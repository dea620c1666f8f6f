// The operation log SYS300: who did what, when, in which program.
//
// These actions write it (each with the program code its row names):
//   log-in, log-out                          SYS700
//   account set created (SYS000), deleted    SYS100
//   user created, changed, deleted;
//   rights changed                           SYS500
//   password changed                         SYS600
//   backup, restore                          SYS400, SYS410
//   modules installed or removed             SYS800
//   system parameters saved, jobs run        SYS900
//   numbering rule changed                   SYS900
//   alert definition saved, deleted          SYS910
//   log cleared                              SYS300
// The text S300_005 is the action's caption in the current language followed
// by a detail (a file, a user name), cut to the column's 50 characters.
#pragma once

#include <QtCore/QDateTime>
#include <QtCore/QString>

namespace ck {

class Connection;

enum class LogAction {
    LogIn,
    LogOut,
    AccountSetCreated,
    AccountSetDeleted,
    UserCreated,
    UserChanged,
    UserDeleted,
    RightsChanged,
    Backup,
    Restore,
    ModulesChanged,
    ParametersSaved,
    JobsRun,
    NumberingChanged,
    AlertSaved,
    AlertDeleted,
    LogCleared,
    PasswordChanged,
};

// The program code of the row an action writes ("SYS400").
QString logProgramCode(LogAction action);
// The text id of the action's caption.
QString logTextId(LogAction action);
// S300_005 for `action` with `detail`: "caption: detail", at most 50 characters.
QString logText(LogAction action, const QString &detail = QString());

// Clears the whole log and leaves one row recording that `userId` cleared
// it; one transaction. Throws DbError.
void clearOperationLog(Connection &db, int userId);

} // namespace ck

namespace Commfun {

// Writes one row: user `userId`, the program key of `programCode` (S500D_011
// of its SYS500D row; a code without a row writes nothing and returns false),
// the server's current time and `text` (cut to 50 characters).
// Throws ck::DbError when the write fails.
bool WriteOperationLog(ck::Connection &db, int userId, const QString &programCode, const QString &text);

} // namespace Commfun

namespace ck {

// Writes `action` for `userId` on `db`; see Commfun::WriteOperationLog.
bool WriteOperationLog(Connection &db, int userId, LogAction action, const QString &detail = QString());
// The logged-in user (ck::session().AUserID) on the account set (ADOC).
bool WriteOperationLog(LogAction action, const QString &detail = QString());

} // namespace ck
