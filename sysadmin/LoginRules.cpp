#include "sysadmin/LoginRules.h"

#include "corekit/accountset/Catalogue.h"
#include "corekit/accountset/SchemaBuilder.h"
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

std::optional<LoginProblem> openSession(Connection &db, int userId, bool lastExitUnclean,
                                        const SessionHost &host)
{
    const LoginProblem refused{QStringLiteral("cbUser"), QStringLiteral("UMS10000401")};
    if (lastExitUnclean)
        closeSession(db, userId);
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

void closeSession(Connection &db, int userId)
{
    db.exec(QStringLiteral("delete from SYS500E where S500E_001=?"), {userId});
}

bool refreshSession(Connection &db, int userId, const SessionHost &host)
{
    const int changed = db.exec(QStringLiteral("update SYS500E set S500E_003=? where S500E_001=?"),
                                {Commfun::GetServerDate(db), userId});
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

void SessionKeeper::tick()
{
    if (!m_db || !m_db->isOpen() || m_userId <= 0)
        return;
    try {
        refreshSession(*m_db, m_userId, m_host);
    } catch (const DbError &e) {
        qWarning().noquote() << "session refresh failed:" << e.message();
    }
}

SessionKeeper &SessionKeeper::instance()
{
    static SessionKeeper keeper;
    return keeper;
}

RememberedLogin readRememberedLogin()
{
    RememberedLogin r;
    r.companyName = Commfun::ReadReg(QStringLiteral("CompanyName"), QString()).toString();
    r.userName = Commfun::ReadReg(QStringLiteral("UserName"), QString()).toString();
    r.savePassword = Commfun::ReadReg(QStringLiteral("SavePassWord"), QString()).toString() == QLatin1String("1");
    if (r.savePassword)
        r.password = Secrets::decrypt(Commfun::ReadReg(QStringLiteral("PassWord"), QString()).toString());
    r.lastExitUnclean = Commfun::ReadReg(QStringLiteral("LoginOut"), QString()).toString() == QLatin1String("N");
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
    const bool unclean = readRememberedLogin().lastExitUnclean;
    if (auto refused = openSession(db, user.id, unclean, host))
        return refused;
    Session &s = session();
    s.AUserID = user.id;
    s.AUserName = user.name;
    s.ASuper = user.super;
    s.ACompanyName = companyName;
    readCurrency(db);
    writeRememberedLogin(companyName, user.name, password, savePassword);
    applyLoginSettings(db);
    WriteOperationLog(db, user.id, LogAction::LogIn, user.name);
    SessionKeeper::instance().start(&db, user.id, host);
    return std::nullopt;
}

void chooseAccountSet(Connection &db, const AccountSetEntry &entry, const QString &homeFolder)
{
    Session &s = session();
    s.AFileName = entry.path;
    s.ADatabase = int(entry.kind);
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
    upgradeAccountSet(db, dm && dm->SYSADOC.isOpen() ? &dm->SYSADOC : nullptr);
}

} // namespace ck
