/*
 * Writes rows of the operation log SYS300. An action is turned into a program code and a caption
 * through kActions, and the action overloads end in Commfun::WriteOperationLog, which exchanges
 * the code for its key and inserts the row. A code without a SYS500D row gives false and no
 * exception, so a caller that must know whether the row was written has to look at the result.
 */
#include "corekit/data/OperationLog.h"

#include "corekit/base/Connection.h"
#include "corekit/base/TextStore.h"
#include "corekit/core/Session.h"
#include "corekit/data/Commfun.h"
#include "corekit/data/Sysdata.h"

namespace ck {

namespace {

constexpr int kLogTextLength = 50;

struct ActionInfo
{
    LogAction action;
    const char *program;
    const char *textId;
};

// Searched by action, so the order of the rows is free, except that info() falls back to the first
// one.
constexpr ActionInfo kActions[] = {
    {LogAction::LogIn, "SYS700", "OPL00000001"},
    {LogAction::LogOut, "SYS700", "OPL00000002"},
    {LogAction::AccountSetCreated, "SYS000", "OPL00000003"},
    {LogAction::AccountSetDeleted, "SYS100", "OPL00000004"},
    {LogAction::UserCreated, "SYS500", "OPL00000005"},
    {LogAction::UserChanged, "SYS500", "OPL00000006"},
    {LogAction::UserDeleted, "SYS500", "OPL00000007"},
    {LogAction::RightsChanged, "SYS500", "OPL00000008"},
    {LogAction::Backup, "SYS400", "OPL00000009"},
    {LogAction::Restore, "SYS410", "OPL00000010"},
    {LogAction::ModulesChanged, "SYS800", "OPL00000011"},
    {LogAction::ParametersSaved, "SYS900", "OPL00000012"},
    {LogAction::JobsRun, "SYS900", "OPL00000013"},
    {LogAction::NumberingChanged, "SYS900", "OPL00000014"},
    {LogAction::AlertSaved, "SYS910", "OPL00000015"},
    {LogAction::AlertDeleted, "SYS910", "OPL00000016"},
    {LogAction::LogCleared, "SYS300", "OPL00000017"},
    {LogAction::PasswordChanged, "SYS600", "OPL00000018"},
};

const ActionInfo &info(LogAction action)
{
    for (const ActionInfo &a : kActions) {
        if (a.action == action)
            return a;
    }
    return kActions[0];
}

} // namespace

QString logProgramCode(LogAction action)
{
    return QString::fromLatin1(info(action).program);
}

QString logTextId(LogAction action)
{
    return QString::fromLatin1(info(action).textId);
}

QString logText(LogAction action, const QString &detail)
{
    // A blank detail adds nothing, not even the colon. With a caption of 10 characters the
    // separator takes 2 more, and 38 are left for the detail.
    QString text = Commfun::GetDBString(logTextId(action), 1);
    if (!detail.trimmed().isEmpty())
        text += QStringLiteral(": ") + detail.trimmed();
    return text.left(kLogTextLength);
}

void clearOperationLog(Connection &db, int userId)
{
    Transaction tx(db);
    // The delete runs first; the other way round it would remove the row that records the
    // clearing.
    db.exec(QStringLiteral("delete from SYS300"));
    WriteOperationLog(db, userId, LogAction::LogCleared);
    tx.commit();
}

bool WriteOperationLog(Connection &db, int userId, LogAction action, const QString &detail)
{
    return Commfun::WriteOperationLog(db, userId, logProgramCode(action), logText(action, detail));
}

bool WriteOperationLog(LogAction action, const QString &detail)
{
    return WriteOperationLog(SYSDM()->ADOC, session().AUserID, action, detail);
}

} // namespace ck

namespace Commfun {

bool WriteOperationLog(ck::Connection &db, int userId, const QString &programCode, const QString &text)
{
    const QVariant key = db.value(QStringLiteral("select S500D_011 from SYS500D where S500D_001=?"), {programCode});
    if (!key.isValid())
        return false;
    // Cut here as well, because callers with a text of their own do not pass through logText().
    db.exec(QStringLiteral("insert into SYS300 (S300_001,S300_002,S300_004,S300_005) values (?,?,?,?)"),
            {userId, key, GetServerDate(db), text.left(50)});
    return true;
}

} // namespace Commfun
