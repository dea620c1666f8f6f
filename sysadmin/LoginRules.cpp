/*
 * Decides whether a user may log in and keeps that user's session visible to other computers.
 * chooseAccountSet connects and upgrades the database, checkLogin turns name and password into a
 * LoginUser, and startSession claims a row in SYS500E, fills the shared Session and starts
 * SessionKeeper. The keeper's timer renews the row's time in S500E_003; a row not renewed within
 * the online limit counts as dead and is purged when its user next opens a session. Registry
 * values tell the next run who logged in and whether the session ended properly.
 */
#include "sysadmin/LoginRules.h"

#include "corekit/accountset/Catalogue.h"
#include "corekit/accountset/SchemaBuilder.h"
#include "corekit/base/DbError.h"
#include "corekit/base/PasswordHash.h"
#include "corekit/base/Registry.h"
#include "corekit/base/Secrets.h"
#include "corekit/core/Session.h"
#include "corekit/core/SessionSettings.h"
#include "corekit/data/Commfun.h"
#include "corekit/data/OperationLog.h"
#include "corekit/data/Sysdata.h"

#include <QtCore/QDate>
#include <QtCore/QDebug>
#include <QtNetwork/QHostAddress>
#include <QtNetwork/QHostInfo>
#include <QtNetwork/QNetworkInterface>

namespace ck {

QStringList activeUserNames(Connection &db)
{
    QStringList names;
    const QVariantList rows = db.column(QStringLiteral(
        "select S500A_002 from SYS500A where S500A_005<>0 order by S500A_001"));
    for (const QVariant &v : rows)
        names << v.toString();
    return names;
}

LoginCheck checkLogin(Connection &db, const QString &accountText, const QString &userName,
                      const QString &password)
{
    LoginCheck result;
    if (accountText.trimmed().isEmpty()) {
        result.problem = LoginProblem{QStringLiteral("cbAccount"), QStringLiteral("UMS10000038")};
        return result;
    }
    // A disabled user (S500A_005 is 0) finds no row and gets the same answer as an unknown one.
    // Should two active users share a name, the lowest S500A_001 comes first.
    const QVariantList row = db.row(QStringLiteral(
        "select S500A_001, S500A_002, S500A_003, S500A_006 from SYS500A "
        "where S500A_002=? and S500A_005<>0 order by S500A_001"), {userName});
    if (row.isEmpty()) {
        result.problem = LoginProblem{QStringLiteral("cbUser"), QStringLiteral("UMS10000039")};
        return result;
    }
    const QString stored = row.at(2).toString();
    if (!PasswordHash::verify(stored, password)) {
        result.problem = LoginProblem{QStringLiteral("edtPassword"), QStringLiteral("UMS10000040")};
        return result;
    }
    result.user.id = row.at(0).toInt();
    result.user.name = row.at(1).toString();
    result.user.super = row.at(3).toInt() != 0;
    // The plain password is at hand during a login, so an outdated hash can be renewed here. If
    // hashing gives an empty text, the old hash stays and the login still succeeds.
    if (PasswordHash::needsRehash(stored)) {
        const QString fresh = PasswordHash::hash(password);
        if (!fresh.isEmpty())
            db.exec(QStringLiteral("update SYS500A set S500A_003=? where S500A_001=?"), {fresh, result.user.id});
    }
    return result;
}

SessionHost localHost()
{
    SessionHost host;
    host.computerName = QHostInfo::localHostName().left(30);
    const QList<QHostAddress> addresses = QNetworkInterface::allAddresses();
    for (const QHostAddress &a : addresses) {
        if (a.protocol() == QAbstractSocket::IPv4Protocol && !a.isLoopback()) {
            host.ip = a.toString().left(20);
            break;
        }
    }
    if (host.ip.isEmpty())
        host.ip = QStringLiteral("127.0.0.1");
    return host;
}

namespace {

const QString kStampPattern = QStringLiteral("yyyy-MM-dd HH:mm:ss");

void insertSessionRow(Connection &db, int userId, const SessionHost &host)
{
    const QDateTime now = Commfun::GetServerDate(db);
    db.exec(QStringLiteral("insert into SYS500E (S500E_001, S500E_002, S500E_003, S500E_004, S500E_005, S500E_006) "
                           "values (?, ?, ?, ?, ?, 0)"),
            {userId, now, now, host.ip.left(20), host.computerName.left(30)});
}

bool hasSessionRow(Connection &db, int userId)
{
    return db.exists(QStringLiteral("select S500E_001 from SYS500E where S500E_001=?"), {userId});
}

} // namespace

// Clears away rows that no longer stand for a live session, then claims one for the user; nullopt
// means it was claimed. The purges must come before the check, or a dead row would lock the user
// out.
std::optional<LoginProblem> openSession(Connection &db, int userId, bool lastExitUnclean,
                                        const SessionHost &host, int onlineSeconds, const OwnSessionRow &lastRow)
{
    const LoginProblem refused{QStringLiteral("cbUser"), QStringLiteral("UMS10000401")};
    // With a limit of 90 seconds at 12:00:00 the cutoff is 11:58:30: a row renewed at that second
    // is removed, one from 11:58:31 stays. qMax keeps a zero or negative limit from moving the
    // cutoff to now or later, which would purge live rows.
    const QDateTime staleBefore = Commfun::GetServerDate(db).addSecs(-qMax(1, onlineSeconds));
    db.exec(QStringLiteral("delete from SYS500E where S500E_001=? and (S500E_003 is null or S500E_003<=?)"),
            {userId, staleBefore});
    if (lastExitUnclean) {
        // After a crash the row may still be fresh and outlive the purge above. Matching the
        // computer name spares a row the same user holds elsewhere.
        db.exec(QStringLiteral("delete from SYS500E where S500E_001=? and S500E_005=?"),
                {userId, host.computerName.left(30)});
        // The name of this computer may have changed since; the row the
        // last run wrote is known by its name and login time.
        if (lastRow.isValid())
            db.exec(QStringLiteral("delete from SYS500E where S500E_001=? and S500E_005=? and S500E_002=?"),
                    {userId, lastRow.computerName.left(30), lastRow.loginTime});
    }
    if (hasSessionRow(db, userId))
        return refused;
    try {
        insertSessionRow(db, userId, host);
    } catch (const DbError &) {
        // Another computer wrote its row between the check and the insert:
        // the key refuses the second one.
        if (hasSessionRow(db, userId))
            return refused;
        throw;
    }
    return std::nullopt;
}

// Reads the login time back from the row, because openSession compares the remembered value with
// S500E_002 after an unclean exit. Without a row for this computer the registry keeps its earlier
// values.
void rememberOwnSessionRow(Connection &db, int userId, const SessionHost &host)
{
    const QVariant loginTime = db.value(QStringLiteral("select S500E_002 from SYS500E where S500E_001=? and S500E_005=?"),
                                        {userId, host.computerName.left(30)});
    if (!loginTime.isValid() || loginTime.isNull())
        return;
    Commfun::WriteReg(QStringLiteral("LoginHost"), host.computerName.left(30));
    Commfun::WriteReg(QStringLiteral("LoginStamp"), loginTime.toDateTime().toString(kStampPattern));
}

void closeSession(Connection &db, int userId)
{
    db.exec(QStringLiteral("delete from SYS500E where S500E_001=?"), {userId});
}

void endSession(Connection &db, int userId, const QString &userName)
{
    Transaction t(db);
    WriteOperationLog(db, userId, LogAction::LogOut, userName);
    closeSession(db, userId);
    t.commit();
}

void endHeldSession(Connection &db)
{
    SessionKeeper &keeper = SessionKeeper::instance();
    // Read before stop, which sets the user id to 0. The keeper is stopped before the delete
    // because a later tick would find the row gone and insert it again.
    const int userId = keeper.isActive() ? keeper.userId() : 0;
    keeper.stop();
    if (userId <= 0 || !db.isOpen())
        return;
    try {
        // LoginOut turns to Y once the row is gone. If endSession throws, it stays N from the
        // login, and the next run's openSession removes this computer's row as a leftover.
        endSession(db, userId, session().AUserName);
        Commfun::WriteReg(QStringLiteral("LoginOut"), QStringLiteral("Y"));
    } catch (const DbError &e) {
        qWarning().noquote() << "session row not removed:" << e.message();
    }
}

QStringList otherLiveUsers(Connection &db, int userId, int onlineSeconds)
{
    // Same cutoff as in openSession, with > as the counterpart of its <=, so with the same limit
    // and moment a row is either live here or purgeable there.
    const QDateTime liveAfter = Commfun::GetServerDate(db).addSecs(-qMax(1, onlineSeconds));
    QStringList names;
    // The left join keeps rows whose user no longer exists in SYS500A; these are listed by number,
    // such as 7, in place of a name.
    const auto cursor = db.select(QStringLiteral("select E.S500E_001, A.S500A_002 from SYS500E E "
                                                 "left join SYS500A A on A.S500A_001=E.S500E_001 "
                                                 "where E.S500E_001<>? and E.S500E_003>? order by E.S500E_001"),
                                  {userId, liveAfter});
    while (cursor->next())
        names << (cursor->value(1).isNull() ? cursor->value(0).toString() : cursor->value(1).toString());
    return names;
}

// True means that the row was missing and has been written anew, with a new login time. If another
// computer holds the user's row, the update matches nothing and the key refuses the insert, which
// surfaces as a DbError.
bool refreshSession(Connection &db, int userId, const SessionHost &host)
{
    // Only this computer's row: a row another computer wrote after ours was
    // purged is that computer's session, not ours to keep alive.
    const int changed = db.exec(QStringLiteral("update SYS500E set S500E_003=? where S500E_001=? and S500E_005=?"),
                                {Commfun::GetServerDate(db), userId, host.computerName.left(30)});
    if (changed > 0)
        return false;
    insertSessionRow(db, userId, host);
    return true;
}

SessionKeeper::SessionKeeper(QObject *parent)
    : QObject(parent)
{
    connect(&m_timer, &QTimer::timeout, this, &SessionKeeper::tick);
}

// Before the cap at kDefaultIntervalMs, 90 seconds give 30000 ms, while 2 seconds give 666 and are
// raised to 1000.
int SessionKeeper::intervalFor(int onlineSeconds)
{
    // A third of the limit: two refreshes may fail before the row is purged.
    return qBound(1000, onlineSeconds * 1000 / 3, kDefaultIntervalMs);
}

// Keeps the pointer without owning the connection, so stop has to run before db is destroyed. A
// second call replaces user and host and restarts the timer.
void SessionKeeper::start(Connection *db, int userId, const SessionHost &host, int intervalMs)
{
    m_db = db;
    m_userId = userId;
    m_host = host;
    m_timer.start(intervalMs);
}

void SessionKeeper::stop()
{
    m_timer.stop();
    m_db = nullptr;
    m_userId = 0;
}

// Runs from the event loop, so no renewal happens while that is blocked. A closed connection skips
// the turn and a DbError is logged; either way the timer goes on and the next tick tries again.
void SessionKeeper::tick()
{
    if (!m_db || !m_db->isOpen() || m_userId <= 0)
        return;
    try {
        // Purged meanwhile and written again: a row of its own login time.
        if (refreshSession(*m_db, m_userId, m_host))
            rememberOwnSessionRow(*m_db, m_userId, m_host);
    } catch (const DbError &e) {
        qWarning().noquote() << "session refresh failed:" << e.message();
    }
}

SessionKeeper &SessionKeeper::instance()
{
    static SessionKeeper keeper;
    return keeper;
}

std::optional<LoginProblem> changePassword(Connection &db, int userId, const QString &oldPassword,
                                           const QString &newPassword, const QString &confirmation)
{
    const QVariantList row = db.row(QStringLiteral("select S500A_002, S500A_003 from SYS500A where S500A_001=?"), {userId});
    const QString stored = row.value(1).toString();
    if (row.isEmpty() || !PasswordHash::verify(stored, oldPassword))
        return LoginProblem{QStringLiteral("Edit2"), QStringLiteral("UMS10000036")};
    if (newPassword.trimmed().isEmpty())
        return LoginProblem{QStringLiteral("Edit3"), QStringLiteral("UMS10000022")};
    if (newPassword != confirmation)
        return LoginProblem{QStringLiteral("Edit4"), QStringLiteral("UMS10000023")};
    const QString hash = PasswordHash::hash(newPassword);
    if (hash.isEmpty())
        throw DbError(QStringLiteral("Password hashing failed"), QString(), {});
    // If the password was changed elsewhere since it was read, the update hits 0 rows and the
    // function leaves without a commit or a log entry.
    Transaction t(db);
    // Only the hash that was checked is replaced.
    if (db.exec(QStringLiteral("update SYS500A set S500A_003=? where S500A_001=? and S500A_003=?"),
                {hash, userId, stored})
        != 1)
        return LoginProblem{QStringLiteral("Edit2"), QStringLiteral("SYS60001008")};
    const QString userName = row.value(0).toString();
    WriteOperationLog(db, userId, LogAction::PasswordChanged, userName);
    t.commit();
    // The box stays as the user left it; the next login remembers the new one.
    if (Commfun::ReadReg(QStringLiteral("UserName"), QString()).toString() == userName)
        Commfun::WriteReg(QStringLiteral("PassWord"), QString());
    return std::nullopt;
}

RememberedLogin readRememberedLogin()
{
    // Missing values read as empty: on a computer with no earlier login the box is off, no
    // password is decrypted and the last exit does not count as unclean, since that takes exactly
    // N.
    RememberedLogin r;
    r.companyName = Commfun::ReadReg(QStringLiteral("CompanyName"), QString()).toString();
    r.userName = Commfun::ReadReg(QStringLiteral("UserName"), QString()).toString();
    r.savePassword = Commfun::ReadReg(QStringLiteral("SavePassWord"), QString()).toString() == QLatin1String("1");
    if (r.savePassword)
        r.password = Secrets::decrypt(Commfun::ReadReg(QStringLiteral("PassWord"), QString()).toString());
    r.lastExitUnclean = Commfun::ReadReg(QStringLiteral("LoginOut"), QString()).toString() == QLatin1String("N");
    r.lastRow.computerName = Commfun::ReadReg(QStringLiteral("LoginHost"), QString()).toString();
    r.lastRow.loginTime = QDateTime::fromString(Commfun::ReadReg(QStringLiteral("LoginStamp"), QString()).toString(),
                                                kStampPattern);
    return r;
}

void writeRememberedLogin(const QString &companyName, const QString &userName, const QString &password,
                          bool savePassword)
{
    Commfun::WriteReg(QStringLiteral("CompanyName"), companyName);
    Commfun::WriteReg(QStringLiteral("UserName"), userName);
    Commfun::WriteReg(QStringLiteral("LoginDateTime"), QDate::currentDate().toString(shortDatePattern()));
    Commfun::WriteReg(QStringLiteral("PassWord"), savePassword ? Secrets::encrypt(password) : QString());
    Commfun::WriteReg(QStringLiteral("SavePassWord"), savePassword ? QStringLiteral("1") : QStringLiteral("0"));
    // Stays N while the session runs; endHeldSession sets Y, so a crash leaves N behind.
    Commfun::WriteReg(QStringLiteral("LoginOut"), QStringLiteral("N"));
}

int applyLoginSettings(Connection &db)
{
    const SessionSettingsResult r = applySessionSettings(
        [&db](const QString &key) { return Commfun::GetSysParams(db, key); });
    session().AAlertInterval = r.alertIntervalSeconds;
    return r.alertIntervalSeconds;
}

namespace {

// The base currency of the account set (CoreKit's GetCurrency).
void readCurrency(Connection &db)
{
    Session &s = session();
    // Emptied first, so that an account set without GLD100 or a base currency does not keep the
    // values of the one before.
    s.ACurrID.clear();
    s.ACurrName.clear();
    if (!db.tableExists(QStringLiteral("GLD100")))
        return;
    const QVariantList row = db.row(QStringLiteral(
        "select G100_002, G100_003 from GLD100 where G100_004<>0 order by G100_001"));
    if (!row.isEmpty()) {
        s.ACurrID = row.at(0).toString();
        s.ACurrName = row.at(1).toString();
    }
}

} // namespace

std::optional<LoginProblem> startSession(Connection &db, const LoginUser &user, const QString &companyName,
                                         const QString &password, bool savePassword, const SessionHost &host)
{
    Session &s = session();
    SessionKeeper &keeper = SessionKeeper::instance();
    // The session this program holds (a login from the control panel).
    const int previous = keeper.isActive() ? keeper.userId() : 0;
    const QString previousName = s.AUserName;
    // "LoginOut" tells how the last run on this computer ended; once this
    // program has had a session it no longer speaks of a stale row.
    static bool hadSession = false;
    // Must be read before rememberOwnSessionRow and writeRememberedLogin overwrite these values
    // with the new login's.
    const RememberedLogin remembered = readRememberedLogin();
    const bool unclean = !hadSession && remembered.lastExitUnclean;
    const int online = sessionOnlineSeconds(s.ASystemPath);
    // Logging in again as the same user keeps the row, since openSession would take it for a live
    // session and refuse. On a change from user 3 to 5 the row of 5 is claimed first; if that is
    // refused, 3 stays logged in with the keeper running.
    if (previous != user.id) {
        if (auto refused = openSession(db, user.id, unclean, host, online, remembered.lastRow))
            return refused;
        if (previous > 0)
            endSession(db, previous, previousName);
        rememberOwnSessionRow(db, user.id, host);
    }
    // Set after a success, so a refused first try leaves the leftover handling to the next one.
    hadSession = true;
    s.AUserID = user.id;
    s.AUserName = user.name;
    s.ASuper = user.super;
    s.ACompanyName = companyName;
    readCurrency(db);
    writeRememberedLogin(companyName, user.name, password, savePassword);
    applyLoginSettings(db);
    WriteOperationLog(db, user.id, LogAction::LogIn, user.name);
    keeper.start(&db, user.id, host, SessionKeeper::intervalFor(online));
    return std::nullopt;
}

void chooseAccountSet(Connection &db, const AccountSetEntry &entry, const QString &homeFolder)
{
    Session &s = session();
    s.AFileName = entry.path;
    s.ADatabase = int(entry.kind);
    // An ASystemPath of "/app/" with version " 7 " gives "/app/7/"; a blank version gives "/app/".
    QString ver = s.ASystemPath;
    if (!entry.version.trimmed().isEmpty())
        ver += entry.version.trimmed();
    if (!ver.endsWith(QLatin1Char('/')))
        ver += QLatin1Char('/');
    s.AVerPath = ver;
    connectAccountSet(db, entry, homeFolder);
    // With the catalogue, programs that an upgrade adds to an installed
    // module are switched on as well.
    TSYSDM *dm = SYSDM();
    // Needs the connection made just above. A missing or closed catalogue is passed as nullptr.
    upgradeAccountSet(db, dm && dm->SYSADOC.isOpen() ? &dm->SYSADOC : nullptr);
}

} // namespace ck
