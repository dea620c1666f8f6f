/*
 * Checks the rules beneath the administration dialogs by calling their functions directly: backup
 * and restore, the module list, alert definitions, system parameters and maintenance jobs. Tests
 * with a database change rows on an open connection, call a rule and read the tables back; text
 * and number rules are plain tests without one. Refusals thrown as DbError are turned into ids by
 * errorId and compared as strings. In the restore tests the backup has to come before the changes,
 * since the restored rows are told apart from the live ones by them. Two tests break a PostgreSQL
 * restore on purpose, one with a second thread and one with a killed child process.
 */
#include "corekit/base/AlertCondition.h"
#include "corekit/base/TextStore.h"
#include "corekit/core/Session.h"
#include "corekit/data/Commfun.h"
#include "corekit/data/MaintenanceJobs.h"
#include "corekit/testsupport/TestDb.h"
#include "sysadmin/AlertRules.h"
#include "sysadmin/BackupRules.h"
#include "sysadmin/ModuleRules.h"
#include "sysadmin/SysParamRules.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDeadlineTimer>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <thread>

using namespace ck;

namespace {

// Turns a thrown DbError into a string that can be compared. Empty means nothing was thrown. An
// error without a text id gets the prefix "engine: ", so a raw database error cannot pass for an
// expected id and is readable in the failure. Other exceptions are not caught.
QString errorId(const std::function<void()> &f)
{
    try {
        f();
    } catch (const DbError &e) {
        return e.textId().isEmpty() ? QStringLiteral("engine: ") + e.message() : e.textId();
    }
    return QString();
}

// Works on the connection it is given, so a test can also count in the server's catalogue through
// a second connection. Null becomes 0.
int count(Connection &db, const QString &sql, const QVariantList &params = {})
{
    return db.value(sql, params).toInt();
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Backup and restore

class BackupTest : public test::AccountSetTest
{
};

// The changes after the backup are an added row, a removed row and an altered parameter, so a
// restore that merged instead of replacing would be noticed.
TEST_P(BackupTest, BackupRestoresTheSameDataAndTheSessionGoesOn)
{
    conn().exec(QStringLiteral("insert into SYS500A (S500A_002) values ('anna')"));
    Commfun::SetSysParams(QStringLiteral("SYS0011"), QStringLiteral("90"));
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("set.dat"));
    backupAccountSet(conn(), file);
    EXPECT_TRUE(QFileInfo(file).isFile());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("set.dat")});   // no part left

    // Changes after the backup are undone by the restore.
    conn().exec(QStringLiteral("delete from SYS500A"));
    conn().exec(QStringLiteral("insert into SYS500A (S500A_002) values ('bert')"));
    // The parameter goes from 90 to 5 and must read 90 again afterwards, so an old value kept in
    // memory by Commfun would fail the test.
    Commfun::SetSysParams(QStringLiteral("SYS0011"), QStringLiteral("5"));
    restoreAccountSet(conn(), file);

    // The caller's own Connection object has to stay usable, because the session keeps working
    // with it after the restore.
    EXPECT_TRUE(conn().isOpen());
    EXPECT_EQ(conn().column(QStringLiteral("select S500A_002 from SYS500A")), QVariantList{QStringLiteral("anna")});
    EXPECT_EQ(Commfun::GetSysParams(QStringLiteral("SYS0011")), QStringLiteral("90"));
    // The session writes on as before (identity and SQL functions survived).
    conn().exec(QStringLiteral("insert into SYS500A (S500A_002) values ('carl')"));
    EXPECT_TRUE(Commfun::GetServerDate().isValid());
    EXPECT_EQ(count(conn(), QStringLiteral("select count(*) from SYS500A")), 2);
}

// Each bad file must end in the same error id and leave the connection open, since the next round
// of the loop uses it again.
TEST_P(BackupTest, DamagedOrWrongFilesLeaveTheAccountSetAsItWas)
{
    conn().exec(QStringLiteral("insert into SYS500A (S500A_002) values ('anna')"));
    QTemporaryDir dir;
    const QString whole = dir.filePath(QStringLiteral("whole.dat"));
    backupAccountSet(conn(), whole);
    // Added after the backup, so the live set has 2 users and the backup 1. A restore that had
    // gone through would show up as 1.
    conn().exec(QStringLiteral("insert into SYS500A (S500A_002) values ('bert')"));

    QFile in(whole);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QByteArray bytes = in.readAll();
    // Returns the full path. The file is closed when the lambda ends, so its content is on disk
    // before a restore reads it.
    const auto write = [&](const QString &name, const QByteArray &content) {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        return f.fileName();
    };
    QByteArray scrambled = bytes;
    // Alters each seventh byte from the middle on. The beginning and the length stay right, so the
    // damage cannot be found from the header or the size alone. An XOR with a value other than
    // zero changes the byte in any case.
    for (int i = int(bytes.size() / 2); i < bytes.size(); i += 7)
        scrambled[i] = char(scrambled[i] ^ 0x5a);
    const QString files[] = {
        write(QStringLiteral("cut.dat"), bytes.left(bytes.size() / 2)),
        write(QStringLiteral("scrambled.dat"), scrambled),
        write(QStringLiteral("text.dat"), "not a backup at all"),
        dir.filePath(QStringLiteral("missing.dat")),
    };
    for (const QString &f : files) {
        SCOPED_TRACE(f.toStdString());
        EXPECT_EQ(errorId([&] { restoreAccountSet(conn(), f); }), QStringLiteral("SYS41001010"));
        EXPECT_TRUE(conn().isOpen());
        EXPECT_EQ(count(conn(), QStringLiteral("select count(*) from SYS500A")), 2);
    }
}

TEST_P(BackupTest, MissingFolderIsRefusedAndNothingIsWritten)
{
    QTemporaryDir dir;
    // Neither the folder nor its parent exists. The backup must refuse instead of creating them,
    // which the empty directory listing below confirms.
    EXPECT_EQ(errorId([&] { backupAccountSet(conn(), dir.filePath(QStringLiteral("no/such/x.dat"))); }),
              QStringLiteral("SYS40001008"));
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
}

// The two renames of a PostgreSQL restore commit together: when the
// restore's connection is lost between them (as when the program is killed
// there), the account set keeps its name and its data.
TEST_P(BackupTest, RestoreCutOffDuringTheSwapKeepsTheAccountSet)
{
    // Cutting the connection between two renames makes sense just for the server, where the copy
    // is a database of its own.
    if (isSqlite())
        GTEST_SKIP() << "SQLite restores with one step of its backup API";
    conn().exec(QStringLiteral("insert into SYS500A (S500A_002) values ('anna')"));
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("set.dat"));
    backupAccountSet(conn(), file);
    conn().exec(QStringLiteral("insert into SYS500A (S500A_002) values ('bert')"));
    // PostgreSQL folds unquoted names to lower case, so the name is compared in the form the
    // catalogue holds.
    const QString live = conn().databaseName().toLower();

    // A second session holds the catalogue row of the restored copy, so the
    // rename that gives it the live name waits; then that connection is cut.
    std::atomic<bool> cut{false};
    QString fresh;
    // Runs beside the restore, which blocks the calling thread until it has succeeded or failed.
    // Both connections go to the database postgres, because a session on the copy itself would get
    // in the way of its rename.
    std::thread watcher([&] {
        // Two connections are needed: one sits in an open transaction and keeps the lock, while
        // the other goes on polling outside it.
        Connection holder, looker;
        holder.open(DbKind::Server, db().host(), QStringLiteral("postgres"), db().user(), db().password());
        looker.open(DbKind::Server, db().host(), QStringLiteral("postgres"), db().user(), db().password());
        // One time limit serves both loops. If the expected moment never comes, the watcher ends
        // and the test fails instead of hanging.
        QDeadlineTimer deadline(test::scaledMs(60000));
        while (fresh.isEmpty() && !deadline.hasExpired()) {
            // In LIKE an underscore matches any character, so those of the name are escaped. A
            // live name a_1 gives the pattern a!_1!_rs%, which finds a_1_rs5 but not ab1_rs5.
            fresh = looker.value(QStringLiteral("select datname from pg_database where datname like ? escape '!'"),
                                 {QString(QString(live).replace(QLatin1Char('_'), QStringLiteral("!_")) + QStringLiteral("!_rs%"))})
                        .toString();
            QThread::msleep(5);
        }
        if (fresh.isEmpty())
            return;
        holder.begin();
        // Setting the limit to -1, meaning none, is harmless, but the uncommitted change locks the
        // copy's row in pg_database. A rename has to update the same row and waits. The name is
        // joined into the text because identifiers cannot be bound as parameters.
        holder.exec(QStringLiteral("alter database ") + fresh + QStringLiteral(" connection limit -1"));
        while (!cut && !deadline.hasExpired()) {
            // Finds the session that is stuck on the rename. The looker's own statement contains
            // the same words but begins with select, so the pattern does not match it.
            const QVariant pid = looker.value(QStringLiteral(
                "select pid from pg_stat_activity where wait_event_type='Lock' and query ilike 'alter database %rename%'"));
            if (pid.isValid())
                cut = looker.value(QStringLiteral("select pg_terminate_backend(?)"), {pid}).toBool();
            else
                QThread::msleep(5);
        }
        // Gives the lock back without having changed anything.
        holder.rollback();
    });
    const QString error = errorId([&] { restoreAccountSet(conn(), file); });
    // The join comes before fresh and cut are judged. It is also required by std::thread, whose
    // destructor ends the program while the thread is still joinable.
    watcher.join();
    // Without this the checks below could pass for a restore that was never interrupted.
    ASSERT_TRUE(cut) << "the swap was never caught between its renames";

    // Differs from SYS41001010, the id for an unusable file: here the file was good and the
    // exchange failed.
    EXPECT_EQ(error, QStringLiteral("SYS41001011"));
    ASSERT_TRUE(conn().isOpen());
    EXPECT_EQ(conn().databaseName().toLower(), live);
    // Both anna and bert are there, so this is the live set and not the restored copy, which has
    // just anna.
    EXPECT_EQ(count(conn(), QStringLiteral("select count(*) from SYS500A")), 2);
    Connection admin;
    admin.open(DbKind::Server, db().host(), QStringLiteral("postgres"), db().user(), db().password());
    // The first rename takes the live name off the account set. No database may be left under such
    // a set-aside name, so that rename was rolled back together with the second.
    EXPECT_EQ(count(admin, QStringLiteral("select count(*) from pg_database where datname like ?"),
                    {QString(live + QStringLiteral("%ol%"))}),
              0);
    // The interrupted restore left its copy behind, and the test removes it. The force option ends
    // sessions still connected to it.
    admin.exec(QStringLiteral("drop database if exists ") + fresh + QStringLiteral(" with (force)"));
}

// A restore killed while pg_restore loads the copy leaves the copy behind;
// the next restore of the account set drops it, and a marked copy of
// another account set stays.
TEST_P(BackupTest, NextRestoreDropsWhatAKilledRestoreLeft)
{
    if (isSqlite())
        GTEST_SKIP() << "SQLite restores with one step of its backup API";
    conn().exec(QStringLiteral("insert into SYS500A (S500A_002) values ('anna')"));
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("set.dat"));
    backupAccountSet(conn(), file);
    conn().exec(QStringLiteral("insert into SYS500A (S500A_002) values ('bert')"));
    const QString live = conn().databaseName().toLower();
    // Matches names that continue after the live name with an underscore, so the live database
    // itself is not counted. The underscores are escaped because LIKE would take them as
    // wildcards.
    const QString pattern = QString(live).replace(QLatin1Char('_'), QStringLiteral("!_")) + QStringLiteral("!_%");
    Connection admin;
    admin.open(DbKind::Server, db().host(), QStringLiteral("postgres"), db().user(), db().password());
    const auto workDatabases = [&] {
        return count(admin, QStringLiteral("select count(*) from pg_database where datname like ? escape '!'"),
                     {pattern});
    };
    // Another account set's leftover is not this restore's to drop.
    const QString foreign = QStringLiteral("veerp_other_%1_rs1").arg(QCoreApplication::applicationPid());
    admin.exec(QStringLiteral("create database ") + foreign);
    // Carries a restore mark like a genuine leftover, so its name is the one thing that tells the
    // next restore to leave it alone.
    admin.exec(QStringLiteral("comment on database %1 is 'veerp:restoring:'").arg(foreign));

    // pg_restore that kills the program which started it.
    QFile fake(dir.filePath(QStringLiteral("pg_restore")));
    ASSERT_TRUE(fake.open(QIODevice::WriteOnly));
    fake.write("#!/bin/sh\nkill -9 $PPID\nexit 1\n");
    // Closed before it is used: the text must be on disk, and Linux refuses to execute a file that
    // is still open for writing.
    fake.close();
    fake.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // Taken before the child process starts. The child opens a connection of its own from it,
    // since a connection shared by two processes would mix up their traffic.
    const Connection::Target target = conn().target();
    // The statement runs in a child process, so the kill does not hit the test itself and the
    // changed PATH ends with the child. The script's parent is that child, which dies while the
    // copy is being loaded. Should the restore return after all, _Exit(0) makes it a normal end
    // and the expected SIGKILL is missing.
    EXPECT_EXIT(
        {
            qputenv("PATH", dir.path().toUtf8() + ':' + qgetenv("PATH"));
            Connection mine;
            mine.open(target);
            restoreAccountSet(mine, file);
            std::_Exit(0);
        },
        ::testing::KilledBySignal(SIGKILL), "");
    // Proves that the killed restore did leave its copy, otherwise the 0 after the next restore
    // would mean nothing.
    EXPECT_EQ(workDatabases(), 1);

    // Runs in the test process with its unchanged PATH, so the real pg_restore is found. It must
    // drop the leftover as well as its own work databases.
    restoreAccountSet(conn(), file);
    EXPECT_EQ(workDatabases(), 0);
    EXPECT_EQ(conn().column(QStringLiteral("select S500A_002 from SYS500A")), QVariantList{QStringLiteral("anna")});
    EXPECT_EQ(count(admin, QStringLiteral("select count(*) from pg_database where datname=?"), {foreign}), 1);
    admin.exec(QStringLiteral("drop database ") + foreign);
}

VE_INSTANTIATE_DB_TEST(BackupTest);

TEST(BackupNames, FolderAndFileNames)
{
    test::TempHome home;
    // An empty setting falls back to Data/ under the home folder. The others are trimmed, get
    // forward slashes and end in exactly one slash, so a file name can be appended directly.
    EXPECT_EQ(backupFolder(QString()), home.file(QStringLiteral("Data/")));
    EXPECT_EQ(backupFolder(QStringLiteral("  /srv/bak ")), QStringLiteral("/srv/bak/"));
    EXPECT_EQ(backupFolder(QStringLiteral("C:\\bak\\")), QStringLiteral("C:/bak/"));
    // Folder and extension are removed and the case is kept, so both forms of the session's
    // database name give a usable stem.
    EXPECT_EQ(backupStem(QStringLiteral("Data/VEERP_3.db")), QStringLiteral("VEERP_3"));
    EXPECT_EQ(backupStem(QStringLiteral("veerp_3")), QStringLiteral("veerp_3"));

    const QDateTime day(QDate(2025, 3, 9), QTime(14, 0));
    // With false the function builds the name for the given day, without folder or extension. With
    // true it looks for an existing backup and returns its full path, or an empty string when
    // there is none.
    EXPECT_EQ(GetBackupFile(home.path(), QStringLiteral("VEERP_3"), day, false), QStringLiteral("VEERP_3_20250309"));
    EXPECT_TRUE(GetBackupFile(home.path(), QStringLiteral("VEERP_3"), day, true).isEmpty());
    // Two of the four files are candidates. VEERP_3_x has no date, and VEERP_31 belongs to another
    // account set although its date is the latest, so 20250308 wins over 20250101.
    for (const char *name : {"VEERP_3_20250101.dat", "VEERP_3_20250308.dat", "VEERP_3_x.dat", "VEERP_31_20260101.dat"}) {
        QFile f(home.file(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    EXPECT_EQ(GetBackupFile(home.path(), QStringLiteral("VEERP_3"), day, true),
              home.file(QStringLiteral("VEERP_3_20250308.dat")));
}

// ---------------------------------------------------------------------------------------------
// Modules

class ModuleTest : public test::DbTest
{
};

// The boundary of a module is the point here: its category and the programs under it switch, while
// other modules, system programs and shared master data keep their state.
TEST_P(ModuleTest, SwitchesTheModulesProgramsOnly)
{
    test::createStandardAccountSet(conn());
    const auto active = [&](const char *code) {
        return count(conn(), QStringLiteral("select S500D_006 from SYS500D where S500D_001=?"), {QString::fromLatin1(code)});
    };
    // The result is the number of programs switched. Switching the module off again must give the
    // same number, so both directions reach the same rows.
    const int tasRows = setModulePrograms(conn(), QStringLiteral("TAS"), true);
    EXPECT_GT(tasRows, 3);
    EXPECT_EQ(active("TASC00"), 1);   // top category
    EXPECT_EQ(active("TASW00"), 1);   // workbench under it
    EXPECT_EQ(active("SERC00"), 0);   // another module
    EXPECT_EQ(active("SYS900"), 1);   // system programs untouched
    setModulePrograms(conn(), QStringLiteral("HRM"), false);
    EXPECT_EQ(active("HRM100"), 1);   // shared master data under the basic-data category stay on
    EXPECT_EQ(active("HRMC00"), 0);
    EXPECT_EQ(setModulePrograms(conn(), QStringLiteral("TAS"), false), tasRows);
    EXPECT_EQ(active("TASW00"), 0);
    // A code with LIKE wildcards matches nothing but itself.
    EXPECT_EQ(setModulePrograms(conn(), QStringLiteral("%"), true), 0);
}

TEST_P(ModuleTest, ModuleListIsWrittenWhole)
{
    conn().exec(QStringLiteral("create table VeSystem (FNo integer primary key %1, FCode varchar(10) not null, "
                               "FFile varchar(50) not null, FInstall smallint not null default 0, "
                               "FIsSys smallint not null default 0)")
                    .arg(isSqlite() ? QStringLiteral("autoincrement") : QStringLiteral("generated by default as identity")));
    // One module is off and one is on, so the changes below can tick the first and remove the
    // second.
    conn().exec(QStringLiteral("insert into VeSystem (FCode,FFile,FInstall,FIsSys) values ('TAS','VeTAS.vep',0,1),"
                               "('SER','VeSER.vep',1,1)"));
    QList<ModuleRow> rows = readModuleList(conn());
    ASSERT_EQ(rows.size(), 2);
    // The refusals come in different ways: the core library by its name, vetas.vep by its file
    // name regardless of case, and SerX.vep because its code SER is already taken.
    EXPECT_EQ(checkInstallFile(QStringLiteral("/opt/libCoreKit.so"), rows), InstallRefusal::CoreKit);
    EXPECT_EQ(checkInstallFile(QStringLiteral("vetas.vep"), rows), InstallRefusal::Duplicate);
    EXPECT_EQ(checkInstallFile(QStringLiteral("SerX.vep"), rows), InstallRefusal::Duplicate);
    EXPECT_EQ(checkInstallFile(QStringLiteral("VeSERx.vep"), rows), InstallRefusal::Duplicate);   // code SER
    EXPECT_EQ(checkInstallFile(QStringLiteral("VeInv.vep"), rows), InstallRefusal::None);
    // The code is three letters in upper case, taken from the file name after the folder and a
    // leading Ve are dropped: QrTAS.vep gives QRT, VeSERx.vep gives SER.
    EXPECT_EQ(moduleCodeOfFile(QStringLiteral("/opt/QrTAS.vep")), QStringLiteral("QRT"));
    rows[0].installed = true;
    rows.removeAt(1);
    // No is 0 for a module that is not stored yet. The write fills in the number in the caller's
    // list, which the next check relies on.
    rows.append({0, moduleCodeOfFile(QStringLiteral("PayRoll.vep")), QStringLiteral("PayRoll.vep"), true, false});
    // A single write has to carry an update, a removal and an insertion, since the list replaces
    // what the table held.
    writeModuleList(conn(), rows);
    EXPECT_GT(rows.last().no, 0);
    const QList<ModuleRow> back = readModuleList(conn());
    ASSERT_EQ(back.size(), 2);
    EXPECT_EQ(back.at(0).code, QStringLiteral("TAS"));
    EXPECT_TRUE(back.at(0).installed);
    EXPECT_EQ(back.at(1).code, QStringLiteral("PAY"));
    EXPECT_FALSE(back.at(1).isSystem);
}

VE_INSTANTIATE_DB_TEST(ModuleTest);

// ---------------------------------------------------------------------------------------------
// Alert definitions

TEST(AlertTokens, ConvertAndTranslate)
{
    // Each field pairs the stored column name with the caption the user sees. The conversion works
    // in both directions from this one list.
    const QList<AlertField> fields{{QStringLiteral("TAS510.T510_002"), QStringLiteral("任务.名称"), 2},
                                   {QStringLiteral("TAS510.T510_006"), QStringLiteral("任务.计划日期"), 3}};
    const struct {
        const char *shown;
        const char *stored;
    } cases[] = {
        {"[任务.名称]='A' and [任务.计划日期]<now()", "[TAS510.T510_002]='A' and [TAS510.T510_006]<now()"},
        {"[任务.名称] [任务.名称]", "[TAS510.T510_002] [TAS510.T510_002]"},
        {"[未知.列]=1", "[未知.列]=1"},     // not in the list: stays as typed
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.shown);
        // Converting there and back must give the original text. The last case has an unknown name
        // and stays the same in both directions.
        EXPECT_EQ(convertTokens(QString::fromUtf8(c.shown), fields, true), QString::fromUtf8(c.stored));
        EXPECT_EQ(convertTokens(QString::fromUtf8(c.stored), fields, false), QString::fromUtf8(c.shown));
    }
    // Brackets are removed around table.column tokens even when the table is unknown. The pattern
    // '[ab]%' is left alone, because its brackets belong to the text being compared.
    EXPECT_EQ(ck::translateAlertTokens(QStringLiteral("[TAS510.T510_002] like '[ab]%' and [X.Y]=1")),
              QStringLiteral("TAS510.T510_002 like '[ab]%' and X.Y=1"));
}

TEST(AlertSchedules, TextsAndTimes)
{
    {
        // The texts are loaded for this block alone, so the second block can load another language
        // without the two mixing.
        ck::test::RealTexts texts(ck::LangSimplifiedChinese);
        ASSERT_TRUE(texts.isLoaded());
        // An immediate alert has no time, so the 99 must not show up. For a daily one, 485 minutes
        // are 8 * 60 + 5, shown as 08:05.
        EXPECT_EQ(scheduleText(0, 99), QStringLiteral("即时"));
        EXPECT_EQ(scheduleText(1, 485), QStringLiteral("每天, 08:05"));
        EXPECT_EQ(scheduleText(2, 0), QStringLiteral("每周, 星期日"));
        // For monthly alerts 0 is the end of the month and 1 to 28 are days. That makes the 29
        // entries counted below and avoids days that February may lack.
        EXPECT_EQ(scheduleText(3, 0), QStringLiteral("每月, 月末"));
        EXPECT_EQ(scheduleText(3, 28), QStringLiteral("每月, 28日"));
    }
    {
        // An English session reads them in English.
        ck::test::RealTexts texts(ck::LangEnglish);
        EXPECT_EQ(scheduleText(0, 99), QStringLiteral("Immediately"));
        EXPECT_EQ(scheduleText(2, 6), QStringLiteral("Weekly, Saturday"));
        EXPECT_EQ(scheduleText(3, 7), QStringLiteral("Monthly, Day 07"));
        EXPECT_EQ(monthDayTexts().size(), 29);
    }
    // 23 * 60 + 59 gives 1439, the highest valid time. The value -1 reports a bad one: 24:00 is
    // out of range and 8:00 lacks the leading zero.
    EXPECT_EQ(stringToTime(QStringLiteral("23:59")), 1439);
    EXPECT_EQ(stringToTime(QStringLiteral("24:00")), -1);
    EXPECT_EQ(stringToTime(QStringLiteral("8:00")), -1);

    // E-mail and SMS depend on the alert flag: setting e-mail switches the alert on, and clearing
    // the alert switches both off, so no channel stays on for a user who gets no alert.
    AlertRecipient r;
    r.setEmail(true);
    EXPECT_TRUE(r.alert);
    r.setSms(true);
    r.setAlert(false);
    EXPECT_FALSE(r.email || r.sms);
}

class AlertTest : public test::AccountSetTest
{
};

TEST_P(AlertTest, ConditionCheckRunsOneReadOnlyStatement)
{
    conn().exec(QStringLiteral("insert into SYS500A (S500A_002) values ('anna')"));
    // A result that tests false means the condition is accepted. A refusal carries the message to
    // show.
    EXPECT_FALSE(checkAlertCondition(conn(), QStringLiteral("SYS500A"), QStringLiteral("[SYS500A.S500A_002]='anna'")));
    // The semicolons stand inside a quoted text and do not end the statement, so a plain search
    // for the character would refuse a valid condition.
    EXPECT_FALSE(checkAlertCondition(conn(), QStringLiteral("SYS500A, SYS500D"),
                                     QStringLiteral("[SYS500A.S500A_001]=1 and S500D_001 like 'A;%';")));

    // Three entries try to append a second statement, one of them behind a comment. The last is a
    // single statement that the database itself rejects.
    const char *refused[] = {
        "1=1; delete from SYS500A",
        "1=1 ; update SYS500A set S500A_002='x'",
        "S500A_001 in (select 1) /* */; delete from SYS500A",
        "no_such_column=1",
    };
    for (const char *c : refused) {
        SCOPED_TRACE(c);
        EXPECT_TRUE(checkAlertCondition(conn(), QStringLiteral("SYS500A"), QString::fromLatin1(c)));
    }
    // The table list becomes part of the statement too, so it must be checked just like the
    // condition.
    EXPECT_TRUE(checkAlertCondition(conn(), QStringLiteral("SYS500A;drop table SYS500D"), QStringLiteral("1=1")));
    // A condition that cannot finish is stopped at the controller's limit
    // (shortened here) and said so.
    ConditionLimits limits;
    // The recursive query has no end condition and would run forever. The limit of 1000 ms appears
    // in the message as 1, in seconds.
    limits.timeMs = 1000;
    EXPECT_EQ(checkAlertCondition(conn(), QStringLiteral("SYS500A"),
                                  QStringLiteral("(with recursive r(n) as (select 1 union all select n + 1 from r) "
                                                 "select count(*) from r) > 0"),
                                  limits),
              DbError::fromTextId(QString::fromLatin1(kConditionTimeUp), {QStringLiteral("1")}).message());
    // Nothing changed, and the connection writes again afterwards.
    EXPECT_EQ(conn().column(QStringLiteral("select S500A_002 from SYS500A")), QVariantList{QStringLiteral("anna")});
    // The check runs read-only. This insert would fail if that mode were still set on the
    // connection.
    conn().exec(QStringLiteral("insert into SYS500A (S500A_002) values ('bert')"));
    EXPECT_EQ(count(conn(), QStringLiteral("select count(*) from SYS500A")), 2);
}

TEST_P(AlertTest, FieldListSaveLoadAndDelete)
{
    conn().exec(QStringLiteral("insert into SYS500A (S500A_002) values ('anna'),('bert')"));
    // The captions come from the two functions passed in. The added "!" and the unchanged id make
    // it visible which function supplied which half of the field name.
    const QList<AlertField> fields = buildFieldList(
        conn(), {QStringLiteral("SYS500A")}, [](const QString &c) -> QString { return c + QStringLiteral("!"); },
        [](const QString &id) { return id; });
    ASSERT_FALSE(fields.isEmpty());
    EXPECT_EQ(fields.first().field, QStringLiteral("SYS500A.S500A_002"));   // the auto-increment id is left out
    // The column S500A_002 is looked up as SYS500A002, that is the table code followed by the
    // column number without the underscore.
    EXPECT_EQ(fields.first().fieldName, QStringLiteral("SYS500A!.SYS500A002"));
    EXPECT_EQ(fields.first().type, 2);

    // Id 0 gives an empty definition that still lists both users as recipients, so the caller can
    // set flags by position.
    AlertDefinition def = loadAlertDefinition(conn(), 0);
    ASSERT_EQ(def.recipients.size(), 2);
    EXPECT_EQ(def.recipients.at(0).language, 1);
    // The blanks are there on purpose: saving trims the name, as the stored value shows.
    def.name = QStringLiteral(" Overdue ");
    def.tables = QStringLiteral("SYS500A");
    def.condition = QStringLiteral("[SYS500A.S500A_005]=1");
    def.message = QStringLiteral("[SYS500A.S500A_002]");
    def.recipients[1].setEmail(true);
    def.recipients[1].type = 2;
    def.recipients[1].time = 3;
    // Saving a new definition writes the new id back into def, and the later load and delete
    // depend on it.
    saveAlertDefinition(conn(), def);
    ASSERT_GT(def.id, 0);
    EXPECT_EQ(conn().value(QStringLiteral("select S910A_002 from SYS910A")).toString(), QStringLiteral("Overdue"));
    // Two recipients are in the list but one has the alert flag, and just that one gets a row.
    EXPECT_EQ(count(conn(), QStringLiteral("select count(*) from SYS910B")), 1);

    AlertDefinition again = loadAlertDefinition(conn(), def.id);
    EXPECT_FALSE(again.recipients.at(0).alert);
    EXPECT_TRUE(again.recipients.at(1).alert && again.recipients.at(1).email);
    EXPECT_EQ(again.recipients.at(1).time, 3);
    // Moves the alert from user 2 to user 1. The second save has to update the definition and
    // remove the old recipient row, so one row is left in each table.
    again.recipients[1].setAlert(false);
    again.recipients[0].setAlert(true);
    saveAlertDefinition(conn(), again);
    EXPECT_EQ(count(conn(), QStringLiteral("select count(*) from SYS910A")), 1);
    EXPECT_EQ(conn().column(QStringLiteral("select S910B_002 from SYS910B")), QVariantList{qlonglong(1)});

    deleteAlertDefinition(conn(), def.id);
    EXPECT_EQ(count(conn(), QStringLiteral("select count(*) from SYS910A")) + count(conn(), QStringLiteral("select count(*) from SYS910B")), 0);
}

// The wizard's field lists name every column of every table it offers, in
// each language: no bare column id ("Tasks.TAS510003").
TEST_P(AlertTest, FieldListsNameEveryColumnInEveryLanguage)
{
    // Matches a column id that came back instead of a caption, such as TAS510003 or, with the
    // optional letter, SYS500A002.
    static const QRegularExpression bareId(QStringLiteral("^[A-Z]{3}[0-9]{3}[A-E]?[0-9]{3}$"));
    for (const int language : {2052, 1028, 1033}) {
        SCOPED_TRACE(language);
        test::RealTexts texts(language);
        ASSERT_TRUE(texts.isLoaded());
        QStringList codes;
        for (const auto &[code, caption] : TextStore::instance().textsOfType(4))
            codes << code;
        // A lower bound, so the test cannot pass just because no table texts were found. The bound
        // on the number of fields below serves the same purpose.
        ASSERT_GE(codes.size(), 80);
        const QList<AlertField> fields = buildFieldList(
            conn(), codes, [](const QString &code) { return TextStore::instance().text(code, 1, 4); },
            [](const QString &id) { return Commfun::GetDBString(id, 1); });
        QStringList bare;
        for (const AlertField &f : fields) {
            // Takes what follows the first dot, which is the column part. An empty one counts as
            // missing, the same as a bare id.
            const QString column = f.fieldName.section(QLatin1Char('.'), 1);
            if (column.isEmpty() || bareId.match(column).hasMatch())
                bare << f.field;
        }
        // The bad columns are collected first and reported together, so one run shows the full
        // list for a language.
        EXPECT_GT(fields.size(), 600);
        EXPECT_TRUE(bare.isEmpty()) << bare.join(QLatin1Char(' ')).toStdString();
    }
}

VE_INSTANTIATE_DB_TEST(AlertTest);

// ---------------------------------------------------------------------------------------------
// System parameters and jobs

class ParamTest : public test::AccountSetTest
{
};

TEST_P(ParamTest, DefaultsSaveAndReload)
{
    test::TempHome home;
    // SYS000 holds none of these keys yet, so the values checked here are the built-in defaults.
    SystemParameters p = loadSystemParameters(conn());
    EXPECT_EQ(p.qtyFormat, 2);
    EXPECT_EQ(p.negativeColor, 255);
    EXPECT_EQ(p.keyColor, 16711680);
    EXPECT_EQ(p.alertInterval, 60);
    EXPECT_TRUE(p.autoBackup && p.alertTip && p.checkUpdate);
    EXPECT_EQ(p.backupFolder, home.file(QStringLiteral("Data/")));

    // The default folder does not exist yet: refused, nothing stored.
    EXPECT_EQ(checkSystemParameters(p)->second, QStringLiteral("UMS10000253"));
    QDir().mkpath(home.file(QStringLiteral("Data")));
    p.alertInterval = 0;
    EXPECT_EQ(checkSystemParameters(p)->second, QStringLiteral("SYS90001042"));
    // One day in seconds is accepted as the interval, so the refusal that follows concerns the
    // port. "80a" is no number, while blanks around 8080 are tolerated.
    p.alertInterval = 86400;
    p.proxyPort = QStringLiteral("80a");
    EXPECT_EQ(checkSystemParameters(p)->first, QStringLiteral("edtPort"));
    p.proxyPort = QStringLiteral(" 8080 ");
    EXPECT_FALSE(checkSystemParameters(p));

    p.separator = 1;
    p.dateFormat = 8;
    p.keyBold = true;
    p.keyUnderline = true;
    p.autoBackup = false;
    saveSystemParameters(conn(), p);
    EXPECT_EQ(count(conn(), QStringLiteral("select count(*) from SYS000 where S000_001 like 'SYS00%'")), 18);
    // The key style is stored as one digit per attribute: bold and underline set with the middle
    // one unset give 101. In the session the same choice is 5, that is 1 for bold and 4 for
    // underline.
    EXPECT_EQ(Commfun::GetSysParams(QStringLiteral("SYS0009")), QStringLiteral("101"));
    EXPECT_EQ(Commfun::GetSysParams(QStringLiteral("SYS0014")), QStringLiteral("8080"));
    const SystemParameters back = loadSystemParameters(conn());
    // Compared through the stored texts, because p still holds the port with its blanks while the
    // loaded value is trimmed.
    EXPECT_EQ(parameterTexts(back), parameterTexts(p));
    EXPECT_EQ(dateFormatList(back.separator).at(back.dateFormat), QStringLiteral("dd/mm/yyyy"));

    // A separate Session keeps the global one unchanged. Its entry 8 differs from the text in the
    // format list on purpose, which shows that the short date is taken from the session's own
    // table by index.
    Session s;
    s.ADateFormat[8] = QStringLiteral("dd-MM-yyyy");
    applySavedParameters(back, 1033, s);
    EXPECT_EQ(s.AKeyStyle, 5);
    EXPECT_EQ(s.ALanguageID, 1033);
    EXPECT_EQ(s.AShortDate, QStringLiteral("dd-MM-yyyy"));
}

TEST(ParamSamples, NumberAndDateSamples)
{
    // The second argument picks how negatives are shown, 0 with a minus sign and 1 in parentheses.
    // The last one says whether the sample is negative at all.
    EXPECT_EQ(numberSample(QStringLiteral("#,##0.00"), 0, false), QStringLiteral("1,234.00"));
    EXPECT_EQ(numberSample(QStringLiteral("#,##0.00"), 0, true), QStringLiteral("-1,234.00"));
    // The optional digits leave no decimals and no separator, so 1234 stays bare. In the date
    // sample below, m and d likewise show 3 and 9 without leading zeros.
    EXPECT_EQ(numberSample(QStringLiteral("###0.####"), 1, true), QStringLiteral("(1234)"));
    EXPECT_EQ(dateSample(QStringLiteral("yy.m.d"), QDateTime(QDate(2025, 3, 9), QTime(8, 5, 1))),
              QStringLiteral("25.3.9 08:05:01"));
}

namespace {
// Counted outside the function because a job is registered as a plain function and cannot carry
// state of its own.
int g_jobRuns = 0;
// Stands in for the job of another package. It counts its runs and reports one line, so the test
// sees both the call and the progress passing through.
void countingJob(Connection &, const JobProgress &progress)
{
    ++g_jobRuns;
    progress(QStringLiteral("row"), 1, 1);
}
} // namespace

TEST_P(ParamTest, JobsRunAndAreStamped)
{
    conn().exec(QStringLiteral("insert into SYS920 (S920_001,S920_002,S920_003) values (2,1,'other')"));
    // Marks both jobs, the existing row 1 and the added row 2, so that the 0 found at the end was
    // written by the run.
    conn().exec(QStringLiteral("update SYS920 set S920_002=1"));
    QStringList lines;
    const JobProgress progress = [&](const QString &line, int, int) { lines.append(line); };

    // Job 1 without the task package: refused before its row is stamped.
    EXPECT_EQ(errorId([&] { runMaintenanceJobs(conn(), {2, 1}, QStringLiteral("admin"), progress); }),
              QStringLiteral("SYS90001046"));
    EXPECT_TRUE(Commfun::GetValue(QStringLiteral("select S920_006 from SYS920 where S920_001=1")).isNull());

    // Reset because the test runs once for each engine within the same process.
    g_jobRuns = 0;
    {
        // The job is registered for as long as this object lives. After the block it is gone
        // again, so later tests find the registry as it was.
        MaintenanceJobRegistrar job(1, &countingJob);
        runMaintenanceJobs(conn(), {2, 1}, QStringLiteral("admin"), progress);
    }
    EXPECT_EQ(g_jobRuns, 1);
    EXPECT_EQ(maintenanceJob(1), nullptr);
    // Both rows are stamped, with the mark cleared and the user and time set, although the counter
    // is 1: it counts just job 1, while job 2 needs no registration here.
    EXPECT_EQ(count(conn(), QStringLiteral("select count(*) from SYS920 where S920_002=0 and S920_006='admin' "
                                           "and S920_005 is not null")),
              2);
    EXPECT_TRUE(lines.contains(QStringLiteral("row")));
}

VE_INSTANTIATE_DB_TEST(ParamTest);
