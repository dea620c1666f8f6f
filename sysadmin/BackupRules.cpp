#include "sysadmin/BackupRules.h"

#include "corekit/base/Connection.h"
#include "corekit/base/DbError.h"
#include "corekit/core/Session.h"
#include "corekit/data/Commfun.h"
#include "corekit/data/Sysdata.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QRandomGenerator>
#include <QtCore/QRegularExpression>
#include <QtSql/QSqlDriver>

#include <sqlite3.h>

#include <cstdio>

namespace ck {

namespace {

[[noreturn]] void fail(const QString &textId, const QString &reason = QString())
{
    throw DbError::fromTextId(textId, {reason});
}

sqlite3 *sqliteHandle(Connection &db)
{
    const QVariant handle = db.database().driver()->handle();
    if (qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(handle.data());
}

QString sqliteMessage(sqlite3 *db, int rc)
{
    return db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
}

// Copies `from` into `to` in one step.
int copyDatabase(sqlite3 *to, sqlite3 *from)
{
    sqlite3_backup *backup = sqlite3_backup_init(to, "main", from, "main");
    if (!backup)
        return sqlite3_errcode(to);
    int rc = sqlite3_backup_step(backup, -1);
    const int finish = sqlite3_backup_finish(backup);
    if (rc == SQLITE_DONE)
        rc = finish;
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// A unique temporary name beside `path`.
QString partName(const QString &path)
{
    return path + QStringLiteral(".%1.part").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
}

void finishFile(const QString &part, const QString &path)
{
    QFile::setPermissions(part, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // rename() replaces an existing file in one step.
    if (std::rename(QFile::encodeName(part).constData(), QFile::encodeName(path).constData()) != 0) {
        QFile::remove(part);
        fail(QStringLiteral("SYS40001010"), QString::fromLocal8Bit(strerror(errno)));
    }
}

void backupSqlite(Connection &db, const QString &path)
{
    sqlite3 *source = sqliteHandle(db);
    if (!source)
        fail(QStringLiteral("SYS40001010"), QStringLiteral("no SQLite handle"));
    const QString part = partName(path);
    sqlite3 *target = nullptr;
    int rc = sqlite3_open_v2(QFile::encodeName(part).constData(), &target,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    QString reason;
    if (rc == SQLITE_OK) {
        rc = copyDatabase(target, source);
        if (rc != SQLITE_OK)
            reason = sqliteMessage(target, rc);
    } else {
        reason = sqliteMessage(target, rc);
    }
    // One self-contained file: no -wal beside it.
    if (rc == SQLITE_OK) {
        rc = sqlite3_exec(target, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK)
            reason = sqliteMessage(target, rc);
    }
    sqlite3_close(target);
    if (rc != SQLITE_OK) {
        QFile::remove(part);
        fail(QStringLiteral("SYS40001010"), reason);
    }
    finishFile(part, path);
}

// Host and port of a PostgreSQL connection ("host:port").
std::pair<QString, QString> hostPort(const Connection &db)
{
    const QString host = db.host();
    const int colon = host.lastIndexOf(QLatin1Char(':'));
    if (colon > 0)
        return {host.left(colon), host.mid(colon + 1)};
    return {host.isEmpty() ? QStringLiteral("127.0.0.1") : host, QStringLiteral("5432")};
}

struct PgLogin
{
    QString host, port, user, password, database;
};

PgLogin pgLogin(Connection &db)
{
    const auto [host, port] = hostPort(db);
    return {host, port, db.userName(), db.database().password(), db.databaseName()};
}

// Runs a PostgreSQL client program; the reason on failure.
bool runPgTool(const QString &program, const QStringList &args, const PgLogin &login, QString *reason)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Without a password of its own the tool looks up the password file and
    // the environment, as the session's connection did.
    if (!login.password.isEmpty())
        env.insert(QStringLiteral("PGPASSWORD"), login.password);
    process.setProcessEnvironment(env);
    process.start(program, QStringList{QStringLiteral("--host"), login.host, QStringLiteral("--port"), login.port,
                                       QStringLiteral("--username"), login.user, QStringLiteral("--no-password")}
                               + args);
    if (!process.waitForStarted(10000)) {
        *reason = program + QStringLiteral(": ") + process.errorString();
        return false;
    }
    process.waitForFinished(-1);
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        const QString err = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
        *reason = err.isEmpty() ? program + QStringLiteral(" ") + QString::number(process.exitCode()) : err;
        return false;
    }
    return true;
}

bool isDatabaseName(const QString &name)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]{0,50}$"));
    return re.match(name).hasMatch();
}

void backupPostgres(Connection &db, const QString &path)
{
    const PgLogin login = pgLogin(db);
    const QString part = partName(path);
    QString reason;
    if (!runPgTool(QStringLiteral("pg_dump"),
                   {QStringLiteral("--format=custom"), QStringLiteral("--file"), part, login.database}, login,
                   &reason)) {
        QFile::remove(part);
        fail(QStringLiteral("SYS40001010"), reason);
    }
    finishFile(part, path);
}

QByteArray fileStart(const QString &path, int size)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.read(size);
}

void restoreSqlite(Connection &db, const QString &path)
{
    if (!fileStart(path, 16).startsWith(QByteArrayLiteral("SQLite format 3")))
        fail(QStringLiteral("SYS41001010"), QFileInfo(path).fileName());
    sqlite3 *source = nullptr;
    int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &source, SQLITE_OPEN_READONLY, nullptr);
    QString problem;
    if (rc == SQLITE_OK) {
        // Whole and an account set: the check reads every page.
        sqlite3_stmt *st = nullptr;
        rc = sqlite3_prepare_v2(source, "PRAGMA quick_check", -1, &st, nullptr);
        if (rc == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW) {
            const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(st, 0));
            if (!text || qstrcmp(text, "ok") != 0)
                problem = QString::fromUtf8(text);
        } else {
            problem = sqliteMessage(source, rc);
        }
        sqlite3_finalize(st);
        if (problem.isEmpty()) {
            st = nullptr;
            rc = sqlite3_prepare_v2(source, "select 1 from sqlite_master where type='table' and lower(name)='sys500a'",
                                    -1, &st, nullptr);
            if (rc != SQLITE_OK || sqlite3_step(st) != SQLITE_ROW)
                problem = QFileInfo(path).fileName();
            sqlite3_finalize(st);
        }
    } else {
        problem = sqliteMessage(source, rc);
    }
    if (!problem.isEmpty()) {
        sqlite3_close(source);
        fail(QStringLiteral("SYS41001010"), problem);
    }
    sqlite3 *target = sqliteHandle(db);
    rc = target ? copyDatabase(target, source) : SQLITE_MISUSE;
    const QString reason = rc == SQLITE_OK ? QString() : sqliteMessage(target, rc);
    sqlite3_close(source);
    if (rc != SQLITE_OK)
        fail(QStringLiteral("SYS41001011"), reason);
}

// The mark of the databases a restore works on: the restored copy until it
// takes the live name, the old data once it has given it up. A restore
// ended from outside (killed, the machine off) leaves them marked.
const QString kRestoringMark = QStringLiteral("veerp:restoring:");

// Drops the marked work databases of earlier restores of `live` that nobody
// is connected to. The caller holds the restore lock of `live`, so none of
// them belongs to a restore still running; one that cannot be dropped stays
// for the next time.
void removeRestoreLeftovers(Connection &admin, const QString &live)
{
    const QRegularExpression ours(QStringLiteral("^%1_(rs|ol)[0-9]+$").arg(QRegularExpression::escape(live)));
    QStringList leftovers;
    const auto cursor = admin.select(QStringLiteral(
        "select d.datname from pg_database d "
        "join pg_shdescription s on s.objoid=d.oid and s.classoid='pg_database'::regclass "
        "where s.description like ? order by d.datname"), {QVariant(kRestoringMark + QLatin1Char('%'))});
    while (cursor->next()) {
        const QString name = cursor->value(0).toString();
        if (ours.match(name).hasMatch() && isDatabaseName(name))
            leftovers << name;
    }
    for (const QString &name : std::as_const(leftovers)) {
        if (admin.exists(QStringLiteral("select 1 from pg_stat_activity where datname=?"), {name}))
            continue;
        try {
            // A name pg_database lists that isDatabaseName() accepted.
            admin.exec(QStringLiteral("drop database if exists ") + name);
        } catch (const DbError &) {
        }
    }
}

void restorePostgres(Connection &db, const QString &path)
{
    if (!fileStart(path, 5).startsWith(QByteArrayLiteral("PGDMP")))
        fail(QStringLiteral("SYS41001010"), QFileInfo(path).fileName());
    const PgLogin login = pgLogin(db);
    if (!isDatabaseName(login.database))
        fail(QStringLiteral("SYS41001011"), login.database);
    const QString suffix = QString::number(QRandomGenerator::global()->bounded(100000000u));
    const QString fresh = (login.database + QStringLiteral("_rs") + suffix).toLower();
    const QString old = (login.database + QStringLiteral("_ol") + suffix).toLower();

    Connection admin;
    admin.open(DbKind::Server, db.host(), QStringLiteral("postgres"), login.user, login.password);
    // One restore of an account set at a time; the lock ends with this
    // connection, a killed process's too.
    admin.exec(QStringLiteral("select 1 from (select pg_advisory_lock(hashtext(?))) as l"),
               {QVariant(QStringLiteral("veerp restore ") + login.database.toLower())});
    removeRestoreLeftovers(admin, login.database.toLower());
    admin.exec(QStringLiteral("create database ") + fresh);
    admin.exec(QStringLiteral("comment on database %1 is '%2'").arg(fresh, kRestoringMark));
    QString reason;
    PgLogin into = login;
    into.database = fresh;
    if (!runPgTool(QStringLiteral("pg_restore"),
                   {QStringLiteral("--dbname"), fresh, QStringLiteral("--no-owner"), QStringLiteral("--no-privileges"),
                    QStringLiteral("--exit-on-error"), QStringLiteral("--single-transaction"), path},
                   into, &reason)) {
        admin.exec(QStringLiteral("drop database if exists ") + fresh + QStringLiteral(" with (force)"));
        // A file pg_restore cannot read whole is no backup; the account set is untouched.
        fail(QStringLiteral("SYS41001010"), reason);
    }

    // Swap: nobody may be connected to a database that is renamed. Both
    // renames commit together, so a process killed between them (or a lost
    // connection) leaves the live name on the old data, never on nothing.
    const QString hostAndPort = db.host();
    db.close();
    bool swapped = false;
    try {
        Transaction tx(admin);
        admin.exec(QStringLiteral("select pg_terminate_backend(pid) from pg_stat_activity "
                                  "where datname=? and pid<>pg_backend_pid()"),
                   {login.database.toLower()});
        admin.exec(QStringLiteral("alter database ") + login.database + QStringLiteral(" rename to ") + old);
        admin.exec(QStringLiteral("alter database ") + fresh + QStringLiteral(" rename to ") + login.database);
        // The marks move with the names: the live data is never a leftover.
        admin.exec(QStringLiteral("comment on database %1 is null").arg(login.database));
        admin.exec(QStringLiteral("comment on database %1 is '%2'").arg(old, kRestoringMark));
        tx.commit();
        swapped = true;
    } catch (const DbError &e) {
        reason = e.message();
    }
    if (swapped) {
        try {
            admin.exec(QStringLiteral("drop database if exists ") + old + QStringLiteral(" with (force)"));
        } catch (const DbError &) {
            // The old copy only costs room; the restore itself is done.
        }
    } else {
        try {
            admin.exec(QStringLiteral("drop database if exists ") + fresh + QStringLiteral(" with (force)"));
        } catch (const DbError &) {
        }
    }
    db.open(DbKind::Server, hostAndPort, login.database, login.user, login.password);
    if (!swapped)
        fail(QStringLiteral("SYS41001011"), reason);
}

} // namespace

QString backupFolder(const QString &param)
{
    QString folder = param.trimmed();
    folder.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (folder.isEmpty())
        folder = session().ASystemPath + QStringLiteral("Data/");
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

QString backupStem(const QString &accountSetPath)
{
    QString path = accountSetPath.trimmed();
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QString stem = QFileInfo(path).completeBaseName();
    return stem.isEmpty() ? QStringLiteral("VEERP") : stem;
}

QString GetBackupFile(const QString &folder, const QString &stem, const QDateTime &date, bool latest)
{
    if (!latest)
        return stem + QLatin1Char('_') + date.toString(QStringLiteral("yyyyMMdd"));
    QDir dir(folder);
    const QStringList names =
        dir.entryList({stem + QStringLiteral("_*.dat")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
    static const QRegularExpression dated(QStringLiteral("_\\d{8}\\.dat$"), QRegularExpression::CaseInsensitiveOption);
    for (auto it = names.crbegin(); it != names.crend(); ++it) {
        if (dated.match(*it).hasMatch() && it->size() == stem.size() + 13)
            return dir.filePath(*it);
    }
    return QString();
}

void backupAccountSet(Connection &db, const QString &path)
{
    const QFileInfo info(path);
    if (!info.absoluteDir().exists())
        throw DbError::fromTextId(QStringLiteral("SYS40001008"), {info.absolutePath()});
    if (db.kind() == DbKind::Embedded)
        backupSqlite(db, info.absoluteFilePath());
    else
        backupPostgres(db, info.absoluteFilePath());
}

void restoreAccountSet(Connection &db, const QString &path)
{
    if (!QFileInfo(path).isFile())
        fail(QStringLiteral("SYS41001010"), path);
    if (db.kind() == DbKind::Embedded)
        restoreSqlite(db, path);
    else
        restorePostgres(db, path);
}

} // namespace ck

namespace Commfun {

QString GetBackupFolder()
{
    return ck::backupFolder(GetSysParams(QStringLiteral("SYS0017")));
}

QString GetBackupFile(const QDateTime &date, bool latest)
{
    return ck::GetBackupFile(GetBackupFolder(), ck::backupStem(ck::session().AFileName), date, latest);
}

} // namespace Commfun
