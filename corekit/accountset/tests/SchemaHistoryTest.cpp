// An account set built from any earlier table definitions of this repository
// and upgraded at login ends up with the tables, columns and indexes of a new
// one, on both engines. The earlier definitions are every version of schema/
// on the first-parent history of the checked-out commit.
#include "corekit/accountset/tests/QtPrinters.h"
#include "corekit/accountset/AccountSchema.h"
#include "corekit/accountset/SchemaBuilder.h"
#include "corekit/testsupport/TestDb.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QMap>
#include <QtCore/QProcess>
#include <QtCore/QStringList>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <iostream>
#include <optional>
#include <stdexcept>

using namespace ck;

namespace {

// Standard output of git in the source tree; nullopt when git fails.
std::optional<QByteArray> schemaHistoryGit(const QStringList &args)
{
    QProcess git;
    // The -C option runs git in the source root, so the relative schema/ paths resolve the same
    // way whatever directory the test starts in.
    git.start(QStringLiteral("git"), QStringList{QStringLiteral("-C"), QStringLiteral(VE_SOURCE_ROOT)} + args);
    // The wait is limited to 60 seconds and is also false when git cannot be started. The exit
    // code means something only after a normal exit, so that is checked first.
    if (!git.waitForFinished(60000) || git.exitStatus() != QProcess::NormalExit || git.exitCode() != 0)
        return std::nullopt;
    return git.readAllStandardOutput();
}

struct HistoricSchema
{
    // Full hash; it names the scratch folder and marks the failures of this version in the test
    // output.
    QString commit;
    AccountSchema schema;
};

// Every distinct schema of the history, newest first; the checked-out one
// included (the test leaves out what equals the current definitions).
std::vector<HistoricSchema> historicSchemas(QTemporaryDir &scratch, QString *why)
{
    const QStringList folders{QStringLiteral("schema/tables"), QStringLiteral("schema/data")};
    // The paths after "--" limit the log to commits that touched either folder, so commits that
    // left the definitions alone cost nothing.
    const auto log = schemaHistoryGit(QStringList{QStringLiteral("log"), QStringLiteral("--first-parent"), QStringLiteral("--format=%H"),
                                           QStringLiteral("HEAD"), QStringLiteral("--")}
                               + folders);
    if (!log) {
        *why = QStringLiteral("no git history at %1").arg(QStringLiteral(VE_SOURCE_ROOT));
        return {};
    }
    std::vector<HistoricSchema> out;
    for (const QByteArray &line : log->split('\n')) {
        const QString commit = QString::fromLatin1(line.trimmed());
        // The output ends in a newline, so the split leaves an empty last piece.
        if (commit.isEmpty())
            continue;
        // One folder per commit, so a definition file that exists only in another version cannot
        // slip into this one.
        const QString folder = scratch.filePath(commit);
        // The trailing slashes make ls-tree list what is inside the folders instead of the folder
        // entries themselves.
        const auto files = schemaHistoryGit(QStringList{QStringLiteral("ls-tree"), QStringLiteral("--name-only"), commit,
                                                 QStringLiteral("schema/tables/"), QStringLiteral("schema/data/")});
        if (!files) {
            // A shallow clone ends here.
            *why = QStringLiteral("history ends before %1").arg(commit);
            break;
        }
        for (const QByteArray &f : files->split('\n')) {
            const QString path = QString::fromUtf8(f.trimmed());
            if (path.isEmpty())
                continue;
            // The file was just listed in this commit, so a failure here is an error and not the
            // end of the history. Throwing keeps a partly written version from being tested.
            const auto text = schemaHistoryGit(QStringList{QStringLiteral("show"), commit + QLatin1Char(':') + path});
            if (!text)
                throw std::runtime_error(QStringLiteral("cannot read %1:%2").arg(commit, path).toStdString());
            // Drops the leading "schema/": schema/tables/x becomes tables/x below the commit's
            // folder.
            const QString target = folder + QLatin1Char('/') + path.mid(QStringLiteral("schema/").size());
            QDir().mkpath(QFileInfo(target).path());
            QFile file(target);
            // A short write counts as a failure too. The file is closed at the end of each pass,
            // so its content is on disk before the folder is loaded.
            if (!file.open(QIODevice::WriteOnly) || file.write(*text) != text->size())
                throw std::runtime_error(QStringLiteral("cannot write %1").arg(target).toStdString());
        }
        out.push_back({commit, AccountSchema::load(folder)});
    }
    return out;
}

// Tables (with their layout on SQLite), columns (type, default, key) and
// indexes as the engine's catalogue tells them, one entry each. Whether a column is NOT NULL is left out: a
// notnull column added to a table with rows cannot be (see addColumn).
QMap<QString, QString> databaseStructure(Connection &db)
{
    // Keys are "TABLE", "TABLE.COLUMN" and "index NAME" in upper case, so a difference in the
    // letter case of names does not count.
    QMap<QString, QString> out;
    if (db.kind() == DbKind::Embedded) {
        for (const QVariant &t : db.column(QStringLiteral(
                 "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'"))) {
            const QString table = t.toString().toUpper();
            const bool withoutRowId = db.value(QStringLiteral("SELECT wr FROM pragma_table_list(?)"), {t}).toInt() != 0;
            out.insert(table, withoutRowId ? QStringLiteral("table without rowid") : QStringLiteral("table"));
            // pk is 0 outside the primary key and otherwise the column's place in it, counted from
            // 1, so the order of a compound key is compared as well. An integer column without
            // default that comes first in the key gives "INTEGER||1".
            auto c = db.select(QStringLiteral("SELECT name, type, coalesce(dflt_value, ''), pk FROM pragma_table_info(?)"), {t});
            while (c->next())
                out.insert(table + QLatin1Char('.') + c->value(0).toString().toUpper(),
                           QStringList{c->value(1).toString().toUpper(), c->value(2).toString(), c->value(3).toString()}
                               .join(QLatin1Char('|')));
        }
        // Indexes that SQLite makes itself for UNIQUE and PRIMARY KEY constraints have no sql and
        // are left out. The others are compared by their statement text, so even different spacing
        // shows up as a difference.
        auto ix = db.select(QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL"));
        while (ix->next())
            out.insert(QStringLiteral("index ") + ix->value(0).toString().toUpper(), ix->value(1).toString());
        return out;
    }
    for (const QVariant &t : db.column(QStringLiteral("SELECT table_name FROM information_schema.tables"
                                                      " WHERE table_schema = current_schema() AND table_type = 'BASE TABLE'")))
        out.insert(t.toString().toUpper(), QStringLiteral("table"));
    // The join with tables keeps the columns of views out, and -1 stands for a length, precision
    // or scale that the type does not have. The last field is 1 for a column of the primary key,
    // without its place in the key.
    auto c = db.select(QStringLiteral(
        "SELECT c.table_name, c.column_name, c.data_type, coalesce(c.character_maximum_length, -1),"
        " coalesce(c.numeric_precision, -1), coalesce(c.numeric_scale, -1), coalesce(c.column_default, ''), c.is_identity,"
        " CASE WHEN k.column_name IS NULL THEN 0 ELSE 1 END"
        " FROM information_schema.columns c JOIN information_schema.tables t"
        "   ON t.table_schema = c.table_schema AND t.table_name = c.table_name AND t.table_type = 'BASE TABLE'"
        " LEFT JOIN (SELECT u.table_name, u.column_name FROM information_schema.table_constraints tc"
        "   JOIN information_schema.key_column_usage u ON u.constraint_name = tc.constraint_name"
        "     AND u.table_schema = tc.table_schema"
        "   WHERE tc.constraint_type = 'PRIMARY KEY' AND tc.table_schema = current_schema()) k"
        "   ON k.table_name = c.table_name AND k.column_name = c.column_name"
        " WHERE c.table_schema = current_schema()"));
    while (c->next()) {
        QStringList v;
        // Fields 0 and 1 form the key; 2 to 8 form the value. A 40-character varchar without
        // default, identity or key gives "character varying|40|-1|-1||NO|0".
        for (int i = 2; i <= 8; ++i)
            v << c->value(i).toString();
        out.insert(c->value(0).toString().toUpper() + QLatin1Char('.') + c->value(1).toString().toUpper(), v.join(QLatin1Char('|')));
    }
    // Unlike the SQLite branch, this includes the indexes behind primary key and unique
    // constraints. PostgreSQL builds indexdef from its catalogue, so the spacing of the original
    // statement plays no part.
    auto ix = db.select(QStringLiteral("SELECT indexname, indexdef FROM pg_indexes WHERE schemaname = current_schema()"));
    while (ix->next())
        out.insert(QStringLiteral("index ") + ix->value(0).toString().toUpper(), ix->value(1).toString());
    return out;
}

// What one structure has that the other lacks or has otherwise.
QStringList structureDifferences(const QMap<QString, QString> &fresh, const QMap<QString, QString> &upgraded)
{
    QStringList out;
    // This pass finds missing and differing entries; the second one looks only for extra keys, so
    // a differing entry is reported once.
    for (auto it = fresh.cbegin(); it != fresh.cend(); ++it) {
        const auto u = upgraded.constFind(it.key());
        if (u == upgraded.cend())
            out << QStringLiteral("missing %1 (%2)").arg(it.key(), it.value());
        else if (u.value() != it.value())
            out << QStringLiteral("%1: new %2, upgraded %3").arg(it.key(), it.value(), u.value());
    }
    for (auto it = upgraded.cbegin(); it != upgraded.cend(); ++it)
        if (!fresh.contains(it.key()))
            out << QStringLiteral("extra %1 (%2)").arg(it.key(), it.value());
    return out;
}

class SchemaHistoryTest : public test::DbTest {};

} // namespace

TEST_P(SchemaHistoryTest, EveryEarlierVersionUpgradesToWhatANewAccountSetHas)
{
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    QString why;
    const std::vector<HistoricSchema> history = historicSchemas(scratch, &why);
    // Without any version to test, as in a source tree without git history, the test is skipped
    // and does not fail.
    if (history.empty())
        GTEST_SKIP() << why.toStdString();
    if (!why.isEmpty())
        std::cout << "Only the versions the clone holds: " << why.toStdString() << '\n';

    const AccountSchema &current = AccountSchema::standard();
    {
        Transaction t(conn());
        SchemaBuilder::createTables(conn(), current.model());
        SchemaBuilder::loadDefaultRows(conn(), current.model(), current.data(), false);
        SchemaBuilder::CreateSysVersion(conn(), current.version());
        t.commit();
    }
    // Taken once from the fixture's database, which is not touched again, and compared with every
    // upgraded one.
    const QMap<QString, QString> fresh = databaseStructure(conn());

    int upgraded = 0;
    for (const HistoricSchema &old : history) {
        // Versions are compared, not commits: any commit whose definitions carry the current
        // version is left out, since the checks below expect the upgrade to change something.
        if (old.schema.version() == current.version())
            continue;
        SCOPED_TRACE(old.commit.toStdString());
        // A new database of the same engine for each version, so nothing is carried over from the
        // one before.
        test::TestDb db(kind());
        {
            // Only the definitions are old; today's SchemaBuilder writes them. The block ends the
            // transaction before the upgrade starts on the same connection.
            Transaction t(db.conn());
            SchemaBuilder::createTables(db.conn(), old.schema.model());
            SchemaBuilder::loadDefaultRows(db.conn(), old.schema.model(), old.schema.data(), false);
            SchemaBuilder::CreateSysVersion(db.conn(), old.schema.version());
            t.commit();
        }
        const UpgradeResult r = upgradeAccountSet(db.conn());
        // EXPECT instead of ASSERT lets the loop go on, so one run reports every version that
        // fails.
        EXPECT_TRUE(r.changed);
        EXPECT_EQ(SchemaBuilder::recordedVersion(db.conn()), current.version());
        // Comparing with an empty list, instead of testing for emptiness, makes a failure print
        // the differences themselves.
        EXPECT_EQ(structureDifferences(fresh, databaseStructure(db.conn())), QStringList());
        ++upgraded;
    }
    std::cout << upgraded << " earlier schema versions upgraded\n";
}

VE_INSTANTIATE_DB_TEST(SchemaHistoryTest);
