// The system catalogue and the creation and deletion of account sets, with
// the table definitions and default data in schema/, on both engines.
#include "corekit/accountset/tests/QtPrinters.h"
#include "corekit/accountset/AccountSetCreator.h"
#include "corekit/accountset/Catalogue.h"
#include "corekit/base/PasswordHash.h"
#include "corekit/base/Registry.h"
#include "corekit/base/Secrets.h"
#include "corekit/base/TextStore.h"
#include "corekit/testsupport/TestDb.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

using namespace ck;

namespace {

// Texts of the template's text ids, so the test does not depend on a
// language file.
QString testText(const QString &id, int kind)
{
    // The result shows which id and kind were asked for: id CKACUR00002 with kind 1 gives
    // CKACUR00002/1, the form the expectations below compare with.
    return QStringLiteral("%1/%2").arg(id).arg(kind);
}

// Gives a test its own configuration folder, home folder and open catalogue, for the engine that
// is the test parameter. Helpers build valid input and manage PostgreSQL databases directly.
class AccountSetTest : public ::testing::TestWithParam<DbKind>
{
protected:
    void SetUp() override
    {
        // A skip in SetUp() leaves the catalogue closed, but TearDown() still runs; hence its
        // isOpen() test.
        if (GetParam() == DbKind::Server && !test::postgresAvailable())
            GTEST_SKIP() << "VEERP_TEST_PG is not set";
        setConfigFolder(m_config.path());   // the key of encrypted passwords
        openCatalogue(m_catalogue, m_home.path());
    }

    void TearDown() override
    {
        // Whatever a test created goes again, databases included.
        if (m_catalogue.isOpen())
            for (const AccountSetEntry &e : listAccountSets(m_catalogue))
                DeleteAccountSet(m_catalogue, m_home.path(), e.number, true);
        // These databases have no row in the catalogue, either because a test made them directly
        // or because it deleted the row and kept the database, so the loop above cannot reach
        // them.
        for (const QString &name : m_extraDatabases)
            dropDatabase(name);
        // Resets what SetUp() set, because the temporary folder disappears together with the
        // fixture.
        setConfigFolder(QString());
    }

    bool isSqlite() const { return GetParam() == DbKind::Embedded; }

    // A database name no parallel test uses.
    QString uniqueName(const QString &suffix = QString())
    {
        // Process 4242 with counter 3 and suffix k gives d1t_4242_3k. The counter starts again for
        // each test, so names can recur within a process and depend on TearDown() having dropped
        // the earlier databases.
        return QStringLiteral("d1t_%1_%2%3").arg(::getpid()).arg(++m_counter).arg(suffix);
    }

    // Valid input for the engine under test. Tests change single fields of it, so a refusal can be
    // traced to that field.
    NewAccountSet input()
    {
        NewAccountSet in;
        in.name = QStringLiteral("测试帐套 %1").arg(++m_counter);
        in.company = QStringLiteral("维墨科技");
        in.date = QDate(2024, 3, 1);
        in.kind = GetParam();
        in.adminName = QStringLiteral("admin");
        // The space and the non-ASCII characters make the hash check work on more than plain
        // letters.
        in.adminPassword = QStringLiteral("s3cret 密码");
        in.currencyCode = QStringLiteral("CNY");
        in.currencyName = QStringLiteral("人民币");
        in.currencySymbol = QStringLiteral("¥");
        // On SQLite the database name stays empty and the creation picks the file, which the tests
        // then find as Data/VEERP_<number>.db.
        if (!isSqlite()) {
            const test::PostgresServer s = test::postgresServer();
            in.host = s.host;
            in.user = s.user;
            in.password = s.password;
            in.databaseName = uniqueName();
        }
        return in;
    }

    CreateOptions options()
    {
        CreateOptions o;
        o.text = testText;
        return o;
    }

    bool databaseExists(const QString &name)
    {
        // Connects to the maintenance database postgres, because the database in question may not
        // exist.
        const test::PostgresServer s = test::postgresServer();
        Connection c;
        c.open(DbKind::Server, s.host, QStringLiteral("postgres"), s.user, s.password);
        // PostgreSQL folds an unquoted name to lower case when it creates the database, so
        // pg_database has to be asked for the lower-case form.
        return c.exists(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = ?"), {name.toLower()});
    }

    void createDatabase(const QString &name)
    {
        const test::PostgresServer s = test::postgresServer();
        Connection c;
        c.open(DbKind::Server, s.host, QStringLiteral("postgres"), s.user, s.password);
        // A database name cannot be a bound parameter, so it is joined into the statement. Names
        // from uniqueName() consist of letters, digits and underscores and need no quoting.
        c.exec(QStringLiteral("CREATE DATABASE ") + name);
        // Noted after the statement succeeded, so TearDown() drops what was really created.
        m_extraDatabases << name;
    }

    void dropDatabase(const QString &name)
    {
        const test::PostgresServer s = test::postgresServer();
        Connection c;
        c.open(DbKind::Server, s.host, QStringLiteral("postgres"), s.user, s.password);
        // IF EXISTS covers a database the tested code has already removed, and FORCE ends sessions
        // still connected to it, which would otherwise block the drop.
        c.exec(QStringLiteral("DROP DATABASE IF EXISTS ") + name + QStringLiteral(" WITH (FORCE)"));
    }

    // Every file under the home folder's Data, hidden ones included.
    QStringList dataFiles() const
    {
        // Temporary files of a creation begin with a dot, so without Hidden a leftover would go
        // unnoticed. A missing Data folder gives an empty list.
        return QDir(QDir(m_home.path()).filePath(QStringLiteral("Data"))).entryList(QDir::Files | QDir::Hidden);
    }

    QTemporaryDir m_config;
    test::TempHome m_home;
    // Declared after m_home, so it is destroyed before the folder that holds its file.
    Connection m_catalogue;
    QStringList m_extraDatabases;
    // Shared by uniqueName() and input(), so set names and database names draw from one sequence.
    int m_counter = 0;
};

int count(Connection &db, const QString &sql, const QVariantList &params = {})
{
    // A missing or null value reads as 0.
    return db.value(sql, params).toInt();
}

} // namespace

// Follows one set from its creation to the catalogue row and then into its own database, where the
// rows are compared with the standard definitions and default data.
TEST_P(AccountSetTest, CreatesAListedAccountSetFromTheDefinitions)
{
    NewAccountSet in = input();
    in.currencyCode = QStringLiteral("USD");   // template rate 7.1: every rate is divided by it
    CreateOptions opts = options();
    QList<int> stages;
    // Progress may be reported several times within a stage, so a stage is noted when it differs
    // from the last one. The list 1 to 9 then proves that the stages ran in order and that none
    // was entered again.
    opts.progress = [&](CreateStage s, int, int, const QString &) {
        if (stages.isEmpty() || stages.last() != int(s))
            stages << int(s);
    };
    const CreatedAccountSet made = CreateAccountSet(m_catalogue, m_home.path(), in, opts);
    EXPECT_EQ(stages, (QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}));

    // The catalogue row, as the login reads it and as the list's view shows it.
    const std::optional<AccountSetEntry> e = findAccountSet(m_catalogue, made.number);
    // An assertion, because the lines below dereference e.
    ASSERT_TRUE(e.has_value());
    EXPECT_EQ(e->name, in.name);
    EXPECT_EQ(e->company, in.company);
    EXPECT_EQ(e->date, in.date);
    EXPECT_EQ(e->kind, in.kind);
    EXPECT_TRUE(e->version.isEmpty());
    if (isSqlite()) {
        // The path is stored relative to the home folder; accountSetFile() turns it into the full
        // one.
        EXPECT_EQ(e->path, QStringLiteral("Data/VEERP_%1.db").arg(made.number));
        const QFileInfo file(accountSetFile(*e, m_home.path()));
        ASSERT_TRUE(file.exists());
        // The mask picks the read and write bits of group and others. An empty result means the
        // file is open to its owner alone.
        EXPECT_EQ(file.permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther), QFile::Permissions());
        EXPECT_EQ(dataFiles(), QStringList{file.fileName()});   // no temporary left
    } else {
        // The name is recorded in lower case, the form in which PostgreSQL keeps it.
        EXPECT_EQ(e->path, in.databaseName.toLower());
        EXPECT_EQ(e->host, in.host);
        EXPECT_EQ(e->password, in.password);
        // Reads the raw column, since the entry above already holds the readable password.
        // Together they show that it is encrypted at rest and decrypted on reading.
        const QString stored = m_catalogue.value(QStringLiteral("SELECT FPass FROM VeDatabase WHERE FNo = ?"), {made.number}).toString();
        EXPECT_TRUE(Secrets::isEncrypted(stored)) << stored.toStdString();
    }
    EXPECT_EQ(m_catalogue.value(QStringLiteral("SELECT S000_002 FROM SYS000 WHERE S000_001 = ?"), {made.number}).toString(), in.name);

    Connection db;
    connectAccountSet(db, *e, m_home.path());
    const AccountSchema &schema = AccountSchema::standard();
    // A new set must already be at the current version, so an upgrade straight after the creation
    // finds nothing to change.
    EXPECT_EQ(SchemaBuilder::recordedVersion(db), schema.version());
    EXPECT_FALSE(upgradeAccountSet(db).changed);

    // The administrator: hashed password, active super user.
    const QVariantList admin = db.row(QStringLiteral("SELECT S500A_001, S500A_002, S500A_003, S500A_005, S500A_006 FROM SYS500A"));
    ASSERT_FALSE(admin.isEmpty());
    EXPECT_EQ(admin[0].toInt(), made.adminId);
    EXPECT_EQ(admin[1].toString(), in.adminName);
    // The column holds a hash, so it is verified against the password instead of compared with it.
    EXPECT_TRUE(PasswordHash::verify(admin[2].toString(), in.adminPassword));
    EXPECT_EQ(admin[3].toInt(), 1);
    EXPECT_EQ(admin[4].toInt(), 1);
    EXPECT_EQ(count(db, QStringLiteral("SELECT COUNT(*) FROM SYS500A")), 1);

    // One rights row per program, kind and order copied.
    const int programs = count(db, QStringLiteral("SELECT COUNT(*) FROM SYS500D"));
    // Without this the comparisons below would also hold for two empty tables.
    EXPECT_GT(programs, 0);
    EXPECT_EQ(count(db, QStringLiteral("SELECT COUNT(*) FROM SYS500B B JOIN SYS500D D ON D.S500D_011 = B.S500B_002"
                                       " WHERE B.S500B_001 = ? AND B.S500B_011 = D.S500D_010 AND B.S500B_004 = 1"),
                    {made.adminId}),
              programs);
    // The join above counts the matching rows; the plain count shows that there are no further
    // ones.
    EXPECT_EQ(count(db, QStringLiteral("SELECT COUNT(*) FROM SYS500B")), programs);

    // Every default row is there with its fixed id (by its key).
    for (const DefaultRows &d : schema.data()) {
        SCOPED_TRACE(d.table.toStdString());
        const SchemaTable &t = *schema.model().table(d.table);
        // The equal count rules out extra rows, and the loop below then looks for the rows one by
        // one.
        EXPECT_EQ(count(db, QStringLiteral("SELECT COUNT(*) FROM ") + t.name), int(d.rows.size()));
        const QStringList id = d.identity(t);
        for (const QVariantList &row : d.rows) {
            QStringList where;
            QVariantList params;
            for (const QString &c : id) {
                // A null needs IS NULL, because "= ?" with a null matches nothing in SQL. The
                // parameter is added for valid values alone, so the list stays in step with the
                // question marks.
                const QVariant v = row.at(d.columns.indexOf(c));
                where << (v.isValid() ? c + QStringLiteral(" = ?") : c + QStringLiteral(" IS NULL"));
                if (v.isValid())
                    params << v;
            }
            EXPECT_TRUE(db.exists(QStringLiteral("SELECT 1 FROM ") + t.name + QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND ")), params));
        }
        // A row added later draws an id past the fixed ones.
        if (const SchemaColumn *ai = t.autoIncColumn(); ai && d.columns.contains(ai->name) && t.name == QLatin1String("SYS500D")) {
            // Limited to SYS500D because the insert is written for its columns. It must come after
            // the row counts of that table, as the added row would make them one too high.
            const qint64 maxId = db.value(QStringLiteral("SELECT MAX(S500D_011) FROM SYS500D")).toLongLong();
            const qint64 next = db.insert(QStringLiteral("INSERT INTO SYS500D (S500D_001, S500D_010) VALUES ('ZZZ999', 'P')"), {},
                                          QStringLiteral("S500D_011"));
            EXPECT_GT(next, maxId);
        }
    }

    // Text-id columns hold the texts of their ids in the maker's language.
    EXPECT_EQ(db.value(QStringLiteral("SELECT H130_003 FROM HRM130 WHERE H130_001 = 2")).toString(), QStringLiteral("DEFHRM130_02/1"));
    // Expects a null here, not a text like "/1" made from a missing id.
    EXPECT_EQ(db.value(QStringLiteral("SELECT S110_004 FROM SER110 WHERE S110_001 = 2")), QVariant());

    // A scope row per object of the kinds the default data has.
    if (schema.dataOf(QStringLiteral("INV550"))) {
        // The administrator has as many WHT rows as INV550 has records.
        EXPECT_EQ(count(db, QStringLiteral("SELECT COUNT(*) FROM SYS500C WHERE S500C_001 = ? AND S500C_003 = 'WHT'"), {made.adminId}),
                  count(db, QStringLiteral("SELECT COUNT(*) FROM INV550")));
    }

    // Currencies: rebased on USD as numbers, names as texts of their ids.
    struct Rate { const char *code; double rate; int base; const char *name; } rates[] = {
        {"USD", 1.0, 1, "CKACUR00002/1"}, {"CNY", 0.140845, 0, "CKACUR00001/1"},
        {"EUR", 1.098592, 0, "CKACUR00003/1"}, {"JPY", 0.006761, 0, "CKACUR00004/1"},
    };
    // Rates are the template's divided by 7.1 and rounded to six places: CNY is 1 / 7.1 =
    // 0.14084507, stored as 0.140845. The tolerance of 1e-9 is tight enough to notice a missing
    // rounding.
    for (const Rate &r : rates) {
        SCOPED_TRACE(r.code);
        const QVariantList row = db.row(QStringLiteral("SELECT G100_005, G100_004, G100_003 FROM GLD100 WHERE G100_002 = ?"), {QLatin1String(r.code)});
        ASSERT_FALSE(row.isEmpty());
        EXPECT_NEAR(row[0].toDouble(), r.rate, 1e-9);
        EXPECT_EQ(row[1].toInt(), r.base);
        EXPECT_EQ(row[2].toString(), QLatin1String(r.name));
    }
    // The loop checks the flag on four currencies; this covers the whole table.
    EXPECT_EQ(count(db, QStringLiteral("SELECT COUNT(*) FROM GLD100 WHERE G100_004 = 1")), 1);
    // The catalogue's template remembers the base currency for next time.
    EXPECT_EQ(m_catalogue.value(QStringLiteral("SELECT G100_002 FROM GLD100 WHERE G100_004 = 1")).toString(), QStringLiteral("USD"));
}

// Makes the creation fail at one stage after the other and checks after each failure that
// catalogue, template and storage are as before.
TEST_P(AccountSetTest, FailureAtAnyStageLeavesNothingBehind)
{
    // The same input serves all rounds on purpose: a name or database left by one round would get
    // in the way of the next.
    NewAccountSet in = input();
    for (int stage = 1; stage <= kCreateStageCount; ++stage) {
        SCOPED_TRACE(stage);
        CreateOptions opts = options();
        opts.failAtStage = stage;
        try {
            CreateAccountSet(m_catalogue, m_home.path(), in, opts);
            // Records a failure without leaving the test, so the remaining stages are still tried.
            ADD_FAILURE() << "created";
        } catch (const AccountSetError &e) {
            // A failure in the database stage has a text id of its own; the other stages share
            // one.
            EXPECT_EQ(e.textId(), stage == int(CreateStage::Database) ? QStringLiteral("UMS10000024") : QStringLiteral("CKA00001003"));
            EXPECT_TRUE(e.detail().contains(QStringLiteral("injected"))) << e.what();
        }
        EXPECT_EQ(count(m_catalogue, QStringLiteral("SELECT COUNT(*) FROM VeDatabase")), 0);
        // The base currency of the template must still be CNY, which shows that a failed creation
        // did not move the flag.
        EXPECT_EQ(m_catalogue.value(QStringLiteral("SELECT G100_002 FROM GLD100 WHERE G100_004 = 1")).toString(), QStringLiteral("CNY"));
        // The file list includes hidden files, so a temporary left behind fails the test too.
        if (isSqlite())
            EXPECT_EQ(dataFiles(), QStringList());
        else
            EXPECT_FALSE(databaseExists(in.databaseName));
    }
    // Nothing blocks the same account set afterwards.
    EXPECT_NO_THROW(CreateAccountSet(m_catalogue, m_home.path(), in, options()));
}

TEST_P(AccountSetTest, ADatabaseLeftByAKilledCreationGoesAtTheNextOne)
{
    if (isSqlite())
        GTEST_SKIP() << "SQLite leftovers are temporary files, removed the same way";
    const test::PostgresServer s = test::postgresServer();
    Connection server;
    server.open(DbKind::Server, s.host, QStringLiteral("postgres"), s.user, s.password);
    // Takes the time from the server, so the ages below do not depend on the clock of the machine
    // running the test.
    const qint64 now = server.value(QStringLiteral("SELECT CAST(EXTRACT(EPOCH FROM now()) AS BIGINT)")).toLongLong();
    const auto mark = [&](const QString &name, qint64 madeAt) {
        // The mark is a comment on the database with the start time in epoch seconds. COMMENT
        // takes no bound parameters, so name and time are put into the text.
        server.exec(QStringLiteral("COMMENT ON DATABASE %1 IS 'veerp:creating:%2'").arg(name).arg(madeAt));
    };
    // Killed an hour ago; one being made right now; one someone works in.
    // (Creations of other tests on this server may clean up too: only what
    // any of them would do is checked.)
    const QString killed = uniqueName(QStringLiteral("k")), fresh = uniqueName(QStringLiteral("f")),
                  busy = uniqueName(QStringLiteral("b"));
    createDatabase(killed);
    // An hour old and without a connection: the one of the three that has to go.
    mark(killed, now - 3600);
    createDatabase(fresh);
    // As old as the creation itself, so it may belong to one still running and has to stay.
    mark(fresh, now);
    // Its user is in before the mark, or another test's creation could take
    // it in between.
    createDatabase(busy);
    Connection user;
    user.open(DbKind::Server, s.host, busy, s.user, s.password);
    // As old as the killed one; what protects it is the open connection of user, which therefore
    // stays open until the checks are done.
    mark(busy, now - 3600);

    const NewAccountSet in = input();
    // Creating a set is what triggers the clean-up, so no separate call is needed.
    const CreatedAccountSet created = CreateAccountSet(m_catalogue, m_home.path(), in, options());
    EXPECT_FALSE(databaseExists(killed));
    for (const QString &kept : {fresh, busy})
        EXPECT_TRUE(databaseExists(kept)) << kept.toStdString();
    // The new set itself carries no mark.
    EXPECT_FALSE(server.exists(QStringLiteral("SELECT 1 FROM pg_database d JOIN pg_shdescription c ON c.objoid = d.oid "
                                              "WHERE d.datname = ?"),
                               {created.path}));
    user.close();
}

TEST_P(AccountSetTest, RefusesBadInputBeforeWritingAnything)
{
    // An account set of the catalogue, for the name check.
    m_catalogue.exec(QStringLiteral("INSERT INTO VeDatabase (FName, FPath, FType) VALUES (?, ?, 0)"),
                     {QStringLiteral("Existing Books"), QStringLiteral("Data/x.db")});
    // This folder serves the accepted version at the end. It also makes "../Versions" lead to a
    // folder that exists, so that case is refused for its form and not for a missing folder.
    QDir(m_home.path()).mkpath(QStringLiteral("Versions/Special"));

    // A file or database of the chosen name exists.
    const QString taken = uniqueName(QStringLiteral("_taken"));
    if (isSqlite()) {
        QDir(m_home.path()).mkpath(QStringLiteral("Data"));
        // An empty file is enough, because its existence alone must block the name.
        QFile f(QDir(m_home.path()).filePath(QStringLiteral("Data/") + taken + QStringLiteral(".db")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    } else {
        createDatabase(taken);
    }

    // A case spoils one field of valid input and names the text id and the field the error must
    // carry. serverOnly marks cases that need a server, its login fields or its case-insensitive
    // database names.
    struct Case
    {
        const char *what;
        // A std::function and not a plain function pointer, because some cases capture the name in
        // taken, which outlives the table.
        std::function<void(NewAccountSet &)> change;
        const char *textId;
        const char *field;
        bool serverOnly;
    } cases[] = {
        {"empty name", [](NewAccountSet &n) { n.name = QStringLiteral("  "); }, "UMS10000016", "name", false},
        {"name used, other case", [](NewAccountSet &n) { n.name = QStringLiteral("existing books"); }, "UMS10000630", "name", false},
        {"name too long", [](NewAccountSet &n) { n.name = QString(51, QLatin1Char('x')); }, "CKA00001004", "name", false},
        {"no date", [](NewAccountSet &n) { n.date = QDate(); }, "UMS10000017", "date", false},
        {"no currency code", [](NewAccountSet &n) { n.currencyCode.clear(); }, "UMS10000019", "currencyCode", false},
        {"no currency name", [](NewAccountSet &n) { n.currencyName.clear(); }, "UMS10000020", "currencyName", false},
        {"no administrator", [](NewAccountSet &n) { n.adminName.clear(); }, "UMS10000021", "adminName", false},
        {"no password", [](NewAccountSet &n) { n.adminPassword.clear(); }, "UMS10000022", "adminPassword", false},
        {"name with digit first", [](NewAccountSet &n) { n.databaseName = QStringLiteral("1books"); }, "CKA00001001", "databaseName", false},
        {"name with dash", [](NewAccountSet &n) { n.databaseName = QStringLiteral("my-books"); }, "CKA00001001", "databaseName", false},
        {"name with quote", [](NewAccountSet &n) { n.databaseName = QStringLiteral("x';drop"); }, "CKA00001001", "databaseName", false},
        {"name with path", [](NewAccountSet &n) { n.databaseName = QStringLiteral("../books"); }, "CKA00001001", "databaseName", false},
        {"name too long", [](NewAccountSet &n) { n.databaseName = QString(49, QLatin1Char('a')); }, "CKA00001001", "databaseName", false},
        {"no version folder", [](NewAccountSet &n) { n.version = QStringLiteral("Missing"); }, "CKA00001002", "version", false},
        {"version outside", [](NewAccountSet &n) { n.version = QStringLiteral("../Versions"); }, "CKA00001002", "version", false},
        {"database exists", [&](NewAccountSet &n) { n.databaseName = taken; }, "UMS10000628", "databaseName", false},
        {"database exists, other case", [&](NewAccountSet &n) { n.databaseName = taken.toUpper(); }, "UMS10000628", "databaseName", true},
        {"no server", [](NewAccountSet &n) { n.host.clear(); }, "UMS10000125", "host", true},
        {"no server user", [](NewAccountSet &n) { n.user.clear(); }, "UMS10000126", "user", true},
        {"server unreachable", [](NewAccountSet &n) { n.host = QStringLiteral("127.0.0.1:1"); }, "UMS10000024", "host", true},
    };
    for (const Case &c : cases) {
        if (c.serverOnly && isSqlite())
            continue;
        SCOPED_TRACE(c.what);
        // Fresh input for each case, so the change of the previous one does not carry over.
        NewAccountSet in = input();
        c.change(in);
        try {
            CreateAccountSet(m_catalogue, m_home.path(), in, options());
            ADD_FAILURE() << "accepted";
        } catch (const AccountSetError &e) {
            EXPECT_EQ(e.textId(), QLatin1String(c.textId));
            // The field is named like the member of NewAccountSet that the case changed.
            EXPECT_EQ(e.field(), QLatin1String(c.field));
        }
    }
    // The single row is the one inserted at the start, so no refused case has written to the
    // catalogue.
    EXPECT_EQ(count(m_catalogue, QStringLiteral("SELECT COUNT(*) FROM VeDatabase")), 1);
    if (isSqlite()) {
        // The blocking file is still the sole one, so no case left a file or a temporary.
        EXPECT_EQ(dataFiles(), QStringList{taken + QStringLiteral(".db")});
    }

    // A version that exists is recorded relative to the home folder.
    NewAccountSet ok = input();
    ok.version = QStringLiteral("Special");
    const CreatedAccountSet made = CreateAccountSet(m_catalogue, m_home.path(), ok, options());
    // The bare name Special is stored with the Versions folder in front and a slash at the end.
    EXPECT_EQ(findAccountSet(m_catalogue, made.number)->version, QStringLiteral("Versions/Special/"));
}

TEST_P(AccountSetTest, DeletingRemovesTheRowAndTheDatabaseOnlyWhenAsked)
{
    const CreatedAccountSet kept = CreateAccountSet(m_catalogue, m_home.path(), input(), options());
    const CreatedAccountSet gone = CreateAccountSet(m_catalogue, m_home.path(), input(), options());
    // The entries are copied before the deletion, because the path is needed afterwards and the
    // row is gone by then.
    const AccountSetEntry keptEntry = *findAccountSet(m_catalogue, kept.number);
    const AccountSetEntry goneEntry = *findAccountSet(m_catalogue, gone.number);
    auto present = [&](const AccountSetEntry &e) {
        return isSqlite() ? QFileInfo::exists(accountSetFile(e, m_home.path())) : databaseExists(e.path);
    };

    // With false the row goes and the database stays.
    DeleteAccountSet(m_catalogue, m_home.path(), kept.number, false);
    EXPECT_FALSE(findAccountSet(m_catalogue, kept.number).has_value());
    EXPECT_TRUE(present(keptEntry));
    // The set is no longer listed, so TearDown() would not find it. The file is removed here, and
    // a server database is put on the list of extra ones.
    if (isSqlite())
        QFile::remove(accountSetFile(keptEntry, m_home.path()));
    else
        m_extraDatabases << keptEntry.path;

    DeleteAccountSet(m_catalogue, m_home.path(), gone.number, true);
    EXPECT_FALSE(findAccountSet(m_catalogue, gone.number).has_value());
    EXPECT_FALSE(present(goneEntry));

    try {
        // Number 999 is not in use, and the error must say so instead of the call passing
        // silently.
        DeleteAccountSet(m_catalogue, m_home.path(), 999, true);
        ADD_FAILURE() << "deleted a missing account set";
    } catch (const AccountSetError &e) {
        EXPECT_EQ(e.textId(), QStringLiteral("UMS10000002"));
    }
}

// Runs the tests of the fixture once per engine; the server half is skipped when no PostgreSQL is
// configured.
INSTANTIATE_TEST_SUITE_P(Engines, AccountSetTest, ::testing::Values(DbKind::Embedded, DbKind::Server), test::engineParamName);

// ---------------------------------------------------------------------------

TEST(Catalogue, IsCreatedWithItsListsAndTemplatesAndReopenedUnchanged)
{
    // Needs no engine parameter, since the catalogue is a SQLite file in the home folder.
    test::TempHome home;
    Connection cat;
    const UpgradeResult first = openCatalogue(cat, home.path());
    // The first opening creates the tables and so reports a change; the second one further down
    // must not.
    EXPECT_TRUE(first.changed);
    EXPECT_TRUE(QFileInfo::exists(home.file(QStringLiteral("VeSys.ves"))));
    EXPECT_EQ(SchemaBuilder::recordedVersion(cat), AccountSchema::standardCatalogue().version());

    // Modules, none installed; the SYSTEM list and its templates.
    EXPECT_GT(count(cat, QStringLiteral("SELECT COUNT(*) FROM VeSystem WHERE FIsSys = 1")), 0);
    EXPECT_EQ(count(cat, QStringLiteral("SELECT COUNT(*) FROM VeSystem WHERE FInstall = 1")), 0);
    EXPECT_TRUE(cat.exists(QStringLiteral("SELECT 1 FROM SYSTEM WHERE FTable = 'GLD100'")));
    EXPECT_EQ(cat.value(QStringLiteral("SELECT G100_002 FROM GLD100 WHERE G100_004 = 1")).toString(), QStringLiteral("CNY"));
    // A template has exactly the columns of the account-set table, in order.
    QStringList expected;
    // Both lists are lower-cased, so that spelling plays no part, and compared as sequences, so
    // that order does.
    for (const SchemaColumn &c : AccountSchema::standard().model().table(QStringLiteral("GLD100"))->columns)
        expected << c.name.toLower();
    QStringList got;
    for (const QString &c : cat.tableInfo(QStringLiteral("GLD100")).columns)
        got << c.toLower();
    EXPECT_EQ(got, expected);

    // SYS000 mirrors VeDatabase, and a delete on it deletes the row.
    cat.exec(QStringLiteral("INSERT INTO VeDatabase (FName, FCompany, FPath, FType, FHost) VALUES ('A', 'Co', 'Data/a.db', 0, '')"));
    const QVariantList row = cat.row(QStringLiteral("SELECT S000_001, S000_002, S000_003, S000_005, S000_006 FROM SYS000"));
    // An assertion, because the lines below index into the row.
    ASSERT_EQ(row.size(), 5);
    EXPECT_EQ(row[1].toString(), QStringLiteral("A"));
    EXPECT_EQ(row[3].toString(), QStringLiteral("Data/a.db"));
    // A password stored before encryption was used still reads.
    cat.exec(QStringLiteral("UPDATE VeDatabase SET FPass = 'plain pw'"));
    // value(0) yields a default entry for an empty list, so a missing row fails the comparison
    // instead of reading out of bounds.
    EXPECT_EQ(listAccountSets(cat).value(0).password, QStringLiteral("plain pw"));
    // The statement goes to SYS000, and the trigger on it carries the deletion over to VeDatabase,
    // where the next line looks.
    cat.exec(QStringLiteral("DELETE FROM SYS000 WHERE S000_001 = ?"), {row[0]});
    EXPECT_EQ(count(cat, QStringLiteral("SELECT COUNT(*) FROM VeDatabase")), 0);

    // A changed template row stays changed when the catalogue is reopened.
    cat.exec(QStringLiteral("UPDATE GLD100 SET G100_004 = CASE WHEN G100_002 = 'EUR' THEN 1 ELSE 0 END"));
    // Closed first, so that the second opening works from what the file holds.
    cat.close();
    const UpgradeResult second = openCatalogue(cat, home.path());
    EXPECT_FALSE(second.changed);
    EXPECT_EQ(cat.value(QStringLiteral("SELECT G100_002 FROM GLD100 WHERE G100_004 = 1")).toString(), QStringLiteral("EUR"));
    // The trigger must survive the reopening as well, or deletes on SYS000 would stop working.
    EXPECT_TRUE(cat.exists(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'trigger' AND tbl_name = 'SYS000'")));
}

// Uses CHF, which the template does not have, and also checks how leftover files affect the number
// and what is cleaned up.
TEST(Catalogue, NewBaseCurrencyIsAddedToTheSetAndTheTemplate)
{
    QTemporaryDir config;
    // Done by hand, as this test has no fixture; the last line resets it.
    setConfigFolder(config.path());
    test::TempHome home;
    Connection cat;
    openCatalogue(cat, home.path());
    NewAccountSet in;
    in.name = QStringLiteral("Books");
    in.date = QDate(2024, 1, 1);
    in.adminName = QStringLiteral("admin");
    in.adminPassword = QStringLiteral("pw");
    in.currencyCode = QStringLiteral("CHF");
    in.currencyName = QStringLiteral("Swiss franc");
    in.currencySymbol = QStringLiteral("Fr.");
    CreateOptions opts;
    opts.text = testText;
    // A file left where the default name points: the next number is taken.
    QDir(home.path()).mkpath(QStringLiteral("Data"));
    // Occupies the file name of number 1, so the creation has to move on to number 2.
    QFile left(home.file(QStringLiteral("Data/VEERP_1.db")));
    ASSERT_TRUE(left.open(QIODevice::WriteOnly));
    left.close();
    // Temporaries of a creation whose process died go; a living one's stay.
    const pid_t dead = ::fork();
    // The child leaves through _exit(), which skips the exit handlers and destructors it
    // inherited; those could remove the parent's temporary folders. The parent waits for it,
    // because an unreaped child would still count as an existing process.
    if (dead == 0)
        ::_exit(0);
    ::waitpid(dead, nullptr, 0);
    // The process id in the name tells whose temporary it is. This one belongs to the ended child,
    // the next one to the running test.
    const QString deadTemp = home.file(QStringLiteral("Data/.VEERP_7.db.%1.tmp").arg(dead));
    const QString liveTemp = home.file(QStringLiteral("Data/.VEERP_8.db.%1.tmp").arg(::getpid()));
    // The -wal file is the write-ahead log SQLite keeps beside a database, and it has to go
    // together with it.
    for (const QString &f : QStringList{deadTemp, deadTemp + QStringLiteral("-wal"), liveTemp}) {
        QFile t(f);
        ASSERT_TRUE(t.open(QIODevice::WriteOnly));
    }
    const CreatedAccountSet made = CreateAccountSet(cat, home.path(), in, opts);
    // Number 1 is skipped although the catalogue has no set yet, because the file alone blocks it.
    EXPECT_EQ(made.number, 2);
    EXPECT_EQ(made.path, QStringLiteral("Data/VEERP_2.db"));
    EXPECT_FALSE(QFileInfo::exists(deadTemp));
    EXPECT_FALSE(QFileInfo::exists(deadTemp + QStringLiteral("-wal")));
    // Its owner is alive, so the file could belong to a creation still running.
    EXPECT_TRUE(QFileInfo::exists(liveTemp));

    Connection db;
    connectAccountSet(db, *findAccountSet(cat, made.number), home.path());
    const QVariantList chf = db.row(QStringLiteral("SELECT G100_003, G100_004, G100_005, G100_006 FROM GLD100 WHERE G100_002 = 'CHF'"));
    ASSERT_FALSE(chf.isEmpty());
    EXPECT_EQ(chf[0].toString(), QStringLiteral("Swiss franc"));
    EXPECT_EQ(chf[1].toInt(), 1);
    // The new base currency gets rate 1. The template has no rate for CHF to divide by, so unlike
    // with USD as the base the other rates stay as they are.
    EXPECT_DOUBLE_EQ(chf[2].toDouble(), 1.0);
    EXPECT_EQ(chf[3].toString(), QStringLiteral("Fr."));
    // The template's currencies keep their rates (base rate 1) and lose the flag.
    EXPECT_DOUBLE_EQ(db.value(QStringLiteral("SELECT G100_005 FROM GLD100 WHERE G100_002 = 'USD'")).toDouble(), 7.1);
    // CNY must have lost the flag when CHF got it.
    EXPECT_EQ(count(db, QStringLiteral("SELECT COUNT(*) FROM GLD100 WHERE G100_004 = 1")), 1);
    EXPECT_EQ(cat.value(QStringLiteral("SELECT G100_002 FROM GLD100 WHERE G100_004 = 1")).toString(), QStringLiteral("CHF"));
    const QList<TemplateCurrency> list = catalogueCurrencies(cat, testText);
    // The added currency comes last, and its plain name is not a text id. The first entry shows
    // that the ids of the template do go through the text function.
    EXPECT_EQ(list.last().code, QStringLiteral("CHF"));
    EXPECT_EQ(list.first().name, QStringLiteral("CKACUR00001/1"));
    db.close();
    setConfigFolder(QString());
}

// Each text a new set's default rows take from the language file is there in
// every language and fits its column, so no language's set is cut short.
TEST(DefaultRows, TextsExistInEveryLanguageAndFitTheirColumns)
{
    const AccountSchema &schema = AccountSchema::standard();
    // The path starts at the folder of the test program, so the working directory does not matter.
    const QString file = QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/Languages.dat");
    int checked = 0;
    for (const int language : {int(LangSimplifiedChinese), int(LangTraditionalChinese), int(LangEnglish)}) {
        TextStore texts;
        ASSERT_TRUE(texts.load(file, language));
        // Makes sure the requested language is the one loaded; otherwise the same texts could be
        // checked three times.
        ASSERT_EQ(texts.languageId(), language);
        for (const DefaultRows &d : schema.data()) {
            for (const int i : d.textColumns) {
                // textColumns holds positions in the column list of the default rows, not in the
                // table, so the way to the definition goes through the name.
                const SchemaColumn &c = *schema.model().table(d.table)->column(d.columns.at(i));
                for (const QVariantList &row : d.rows) {
                    // A null means that the row takes no text for this column.
                    if (!row.at(i).isValid())
                        continue;
                    const QString id = row.at(i).toString();
                    SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(language).arg(d.table, id).toStdString());
                    EXPECT_TRUE(texts.contains(id));
                    // A memo has no length limit and its size is 0, so the comparison would fail
                    // for a text that fits.
                    if (c.type != ColumnType::Memo) {
                        EXPECT_LE(texts.text(id).size(), c.size);
                    }
                    ++checked;
                }
            }
        }
    }
    // More than 120 texts over the three languages, so the test cannot pass because its loops
    // found nothing to check.
    EXPECT_GT(checked, 3 * 40);
}

