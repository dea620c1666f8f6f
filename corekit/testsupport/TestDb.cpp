/*
 * Gives each test a fresh database and a matching global session, and takes both away afterwards.
 * DbTest::SetUp builds a chain: the data module owns the connection, TestDb opens it on a new
 * SQLite file or PostgreSQL database, and LoggedInSession copies engine and database name into the
 * session. TearDown undoes the chain in reverse, because each link uses the one before it. The
 * remaining scope objects change process state such as the current folder, loaded texts or file
 * permissions in the constructor and put it back or reset it in the destructor.
 */
#include "corekit/testsupport/TestDb.h"

#include "corekit/accountset/AccountSchema.h"
#include "corekit/accountset/SchemaBuilder.h"

#include "corekit/base/Dialect.h"
#include "corekit/base/TextStore.h"
#include "corekit/core/Session.h"
#include "corekit/data/DataSet.h"
#include "corekit/data/Sysdata.h"

#include <QtCore/QAtomicInteger>
#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QRandomGenerator>

#include <QtCore/QFile>

#include <memory>

#include <unistd.h>
#ifdef __linux__
#include <linux/capability.h>
#include <sys/syscall.h>
#endif
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace ck::test {

namespace {

// Numbers the databases of this process: the first one of process 4242 is veerp_t_4242_1_ followed
// by a random number below 1000000.
QAtomicInteger<int> s_databaseCounter;

// Runs one statement on the server's maintenance database.
void onServer(const PostgresServer &pg, const QString &sql)
{
    // A separate connection to the postgres database is needed because PostgreSQL cannot drop the
    // database a session is connected to.
    Connection admin;
    admin.open(DbKind::Server, pg.host, QStringLiteral("postgres"), pg.user, pg.password);
    admin.execBatch(sql);
}

} // namespace

QString postgresSettings()
{
    return qEnvironmentVariable("VEERP_TEST_PG").trimmed();
}

// Splits the settings at spaces and each part at its first '=', so a value may contain '=' but no
// space. Parts without '=' and unknown keys are ignored.
PostgresServer postgresServer()
{
    PostgresServer out;
    QString port;
    for (const QString &part : postgresSettings().split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const qsizetype eq = part.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        const QString key = part.left(eq), value = part.mid(eq + 1);
        if (key == QLatin1String("host"))
            out.host = value;
        else if (key == QLatin1String("port"))
            port = value;
        else if (key == QLatin1String("user"))
            out.user = value;
        else if (key == QLatin1String("password"))
            out.password = value;
    }
    // Joined after the loop so that host and port may come in either order: "port=5433 host=db"
    // gives "db:5433".
    if (!port.isEmpty())
        out.host += QLatin1Char(':') + port;
    return out;
}

// Looks only at the setting; whether a server answers shows when TestDb connects.
bool postgresAvailable()
{
    return !postgresSettings().isEmpty();
}

bool measuresSpeed()
{
#if defined(__SANITIZE_ADDRESS__)
    return false;
#else
    return true;
#endif
}

UnwindLeaksIgnored::UnwindLeaksIgnored()
{
#if defined(__SANITIZE_ADDRESS__)
    // Disable and enable calls are counted per thread, so these objects may nest but must be
    // destroyed on the thread that made them.
    __lsan_disable();
#endif
}

UnwindLeaksIgnored::~UnwindLeaksIgnored()
{
#if defined(__SANITIZE_ADDRESS__)
    __lsan_enable();
#endif
}

int scaledMs(int ms)
{
    bool ok = false;
    const int factor = qEnvironmentVariableIntValue("VEERP_TEST_SLOWDOWN", &ok);
    // With a factor of 3, 200 ms becomes 600. An unset or non-numeric variable, or a factor below
    // 2, leaves the time as it is.
    return ok && factor > 1 ? ms * factor : ms;
}

QString engineName(DbKind kind)
{
    return kind == DbKind::Server ? QStringLiteral("PostgreSQL") : QStringLiteral("SQLite");
}

void createStandardAccountSet(Connection &db, const QStringList &tables)
{
    const AccountSchema &standard = AccountSchema::standard();
    // The pointers start at the full schema and its rows; a table list redirects them to the
    // filtered copies, which must live until the loading below is done.
    const SchemaModel *model = &standard.model();
    const std::vector<DefaultRows> *rows = &standard.data();
    SchemaModel some;
    std::vector<DefaultRows> someRows;
    if (!tables.isEmpty()) {
        for (const QString &t : tables)
            some.addTable(*standard.model().table(t));
        // Rows are matched to the list ignoring case, so the spelling of a table name does not
        // cost it its default rows.
        for (const DefaultRows &r : standard.data())
            if (tables.contains(r.table, Qt::CaseInsensitive))
                someRows.push_back(r);
        model = &some;
        rows = &someRows;
    }
    // The default rows as a simplified-Chinese user's new set has them; the
    // tests' own text store stays as it is.
    static const std::shared_ptr<TextStore> texts = [] {
        // Runs on the first call only; later calls in the process share the loaded store.
        auto store = std::make_shared<TextStore>();
        store->load(QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/Languages.dat"), LangSimplifiedChinese);
        return store;
    }();
    // Tables and rows share one transaction, and the commit is reached only when both steps have
    // succeeded.
    Transaction t(db);
    SchemaBuilder::createTables(db, *model);
    SchemaBuilder::loadDefaultRows(db, *model, *rows, false, {}, {},
                                   [](const QString &id) { return texts->text(id, 1); });
    t.commit();
}

// GoogleTest accepts only letters, digits and underscores in parameter names, which both engine
// names satisfy.
std::string engineParamName(const ::testing::TestParamInfo<DbKind> &info)
{
    return engineName(info.param).toStdString();
}

// A passed `target` stays the caller's and must outlive this object, since the destructor closes
// it.
TestDb::TestDb(DbKind kind, Connection *target) : m_kind(kind)
{
    if (!target) {
        m_own = std::make_unique<Connection>();
        target = m_own.get();
    }
    m_conn = target;
    if (kind == DbKind::Embedded) {
        m_dir = std::make_unique<QTemporaryDir>();
        m_database = m_dir->filePath(QStringLiteral("test.db"));
        m_conn->open(kind, QString(), m_database, QString(), QString(), Connection::CreateIfMissing);
        return;
    }
    if (!postgresAvailable())
        throw DbError(QStringLiteral("VEERP_TEST_PG is not set"));
    const PostgresServer pg = postgresServer();
    // Kept for openAnother, which connects again with the same values.
    m_host = pg.host;
    m_user = pg.user;
    m_password = pg.password;
    // Only digits go into the name, so it can be spliced.
    m_database = QStringLiteral("veerp_t_%1_%2_%3")
                     .arg(::getpid())
                     .arg(s_databaseCounter.fetchAndAddRelaxed(1) + 1)
                     .arg(QRandomGenerator::global()->bounded(1000000));
    // template0 allows UTF8 whatever encoding the server's default template has.
    onServer(pg, QStringLiteral("CREATE DATABASE ") + m_database + QStringLiteral(" ENCODING 'UTF8' TEMPLATE template0"));
    // A constructor that throws gets no destructor call, so the database just created has to be
    // dropped here before the error goes on.
    try {
        m_conn->open(kind, m_host, m_database, m_user, m_password);
        m_conn->installSqlFunctions();
    } catch (...) {
        m_conn->close();
        onServer(pg, QStringLiteral("DROP DATABASE IF EXISTS ") + m_database + QStringLiteral(" WITH (FORCE)"));
        throw;
    }
}

TestDb::~TestDb()
{
    // Closed first in both cases: the SQLite file goes with m_dir, which is destroyed after this
    // body, and the PostgreSQL database is dropped next.
    m_conn->close();
    if (m_kind == DbKind::Server) {
        try {
            onServer(postgresServer(),
                     QStringLiteral("DROP DATABASE IF EXISTS ") + m_database + QStringLiteral(" WITH (FORCE)"));
        } catch (const DbError &e) {
            // An exception leaving a destructor would end the process, so a failed drop is
            // reported as a test failure instead.
            ADD_FAILURE() << "could not drop test database " << m_database.toStdString() << ": " << e.what();
        }
    }
}

// For SQLite the host, user and password are empty and the database is the file path.
void TestDb::openAnother(Connection &other) const
{
    other.open(m_kind, m_host, m_database, m_user, m_password);
}

// Constructor and destructor are defined here because the header only forward-declares TSYSDM, and
// unique_ptr needs the complete type to delete it.
DbTest::DbTest() = default;
DbTest::~DbTest() = default;

LoggedInSession::LoggedInSession(const TestDb &db, const TestUser &user, const QString &company)
{
    Session &s = session();
    s.ACompanyName = company;
    s.ADatabase = int(db.kind());
    s.AFileName = db.database();
    logInAs(user);
}

// Resets just the fields this class sets, to the values of a new Session and not to those from
// before; other session fields stay.
LoggedInSession::~LoggedInSession()
{
    const Session empty;
    Session &s = session();
    s.AUserID = empty.AUserID;
    s.AUserName = empty.AUserName;
    s.ASuper = empty.ASuper;
    s.ACompanyName = empty.ACompanyName;
    s.ADatabase = empty.ADatabase;
    s.AFileName = empty.AFileName;
}

void LoggedInSession::logInAs(const TestUser &user)
{
    Session &s = session();
    s.AUserID = user.id;
    s.AUserName = user.name;
    s.ASuper = user.super;
}

// The last argument names the key column whose new value becomes the returned user id.
int addUser(Connection &accountSet, const QString &name, bool super)
{
    return int(accountSet.insert(QStringLiteral("insert into SYS500A (S500A_002,S500A_006) values (?,?)"),
                                 {name, super ? 1 : 0}, QStringLiteral("S500A_001")));
}

void DbTest::SetUp()
{
    if (GetParam() == DbKind::Server && !postgresAvailable())
        GTEST_SKIP() << "VEERP_TEST_PG is not set";
    // Starts from default session values, whatever an earlier test left behind.
    session() = Session();
    ASSERT_EQ(SYSDM(), nullptr) << "a data module exists already";
    // The module comes before the database because TestDb opens the module's ADOC.
    m_sysdm = std::make_unique<TSYSDM>();
    try {
        m_db = std::make_unique<TestDb>(GetParam(), &m_sysdm->ADOC);
    } catch (const DbError &e) {
        FAIL() << "test database: " << e.what();
    }
    m_login = std::make_unique<LoggedInSession>(*m_db);
}

// GoogleTest calls this after a skipped or failed SetUp too, when some pointers are still null;
// reset() accepts that. The database goes before the module because its destructor closes ADOC,
// which lives in the module.
void DbTest::TearDown()
{
    m_login.reset();
    m_db.reset();
    m_sysdm.reset();
    session() = Session();
}

// Without a SYS500A table the current user name is kept and only the id and the super flag change.
void DbTest::logInAs(int userId, bool super)
{
    // The user's name where the account set has its users.
    QString name = session().AUserName;
    if (conn().tableExists(QStringLiteral("SYS500A")))
        name = conn().value(QStringLiteral("select S500A_002 from SYS500A where S500A_001=?"), {userId}).toString();
    m_login->logInAs({userId, name, super});
}

void AccountSetTest::SetUp()
{
    DbTest::SetUp();
    // A skip or fatal failure only returns from the base SetUp, so it has to be checked here
    // before conn() is used.
    if (IsSkipped() || HasFatalFailure())
        return;
    createStandardAccountSet(conn());
}

Connection &DbTest::conn()
{
    return m_sysdm->ADOC;
}

// The old folder and path are saved before either is changed, as the destructor needs them.
TempHome::TempHome()
{
    m_previousCwd = QDir::currentPath();
    m_previousSystemPath = session().ASystemPath;
    QDir::setCurrent(m_dir.path());
    session().ASystemPath = path();
}

TempHome::~TempHome()
{
    // Leaves the folder before m_dir, destroyed after this body, removes it.
    QDir::setCurrent(m_previousCwd);
    session().ASystemPath = m_previousSystemPath;
}

QString TempHome::path() const
{
    return m_dir.path() + QLatin1Char('/');
}

QString TempHome::file(const QString &relative) const
{
    return path() + relative;
}

RealTexts::RealTexts(int languageId)
{
    // Built from the program's own folder, so a current directory changed by TempHome does not
    // matter.
    const QString file = QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/Languages.dat");
    m_loaded = TextStore::instance().load(file, languageId);
}

RealTexts::~RealTexts()
{
    TextStore::instance().clear();
}

ReadOnlyFolder::ReadOnlyFolder(const QString &folder) : m_folder(folder)
{
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup
                                      | QFile::ReadOther | QFile::ExeOther);
#ifdef __linux__
    if (::geteuid() == 0) {
        // Version 3 of this interface splits the capability sets over two 32-bit structs, hence
        // data[2]; pid 0 means the calling thread.
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        __user_cap_data_struct data[2] = {};
        if (::syscall(SYS_capget, &header, data) == 0) {
            m_effective[0] = data[0].effective;
            m_effective[1] = data[1].effective;
            // The three bits all lie in the first 32. Only the effective set is cleared: the
            // permitted set keeps them, which lets the destructor raise them again.
            data[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER));
            m_capabilitiesDropped = ::syscall(SYS_capset, &header, data) == 0;
        }
    }
#endif
}

ReadOnlyFolder::~ReadOnlyFolder()
{
#ifdef __linux__
    if (m_capabilitiesDropped) {
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        __user_cap_data_struct data[2] = {};
        ::syscall(SYS_capget, &header, data);
        // The capget before this filled in the permitted and inheritable sets, so writing back
        // changes the effective set alone.
        data[0].effective = m_effective[0];
        data[1].effective = m_effective[1];
        ::syscall(SYS_capset, &header, data);
    }
#endif
    // Sets full access for the owner alone, whatever mode the folder had before, so its contents
    // can be removed again.
    QFile::setPermissions(m_folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// One entry per record in record order: duplicates stay, and an empty data set gives an empty
// list.
QStringList columnValues(const DataSet &ds, const QString &field)
{
    QStringList values;
    for (int r = 0; r < ds.recordCount(); ++r)
        values.append(ds.value(r, field).toString());
    return values;
}

} // namespace ck::test
