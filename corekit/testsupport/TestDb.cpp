#include "corekit/testsupport/TestDb.h"

#include "corekit/accountset/AccountSchema.h"
#include "corekit/accountset/SchemaBuilder.h"

#include "corekit/base/Dialect.h"
#include "corekit/core/Session.h"
#include "corekit/data/Sysdata.h"

#include <QtCore/QAtomicInteger>
#include <QtCore/QDir>
#include <QtCore/QRandomGenerator>

#include <unistd.h>

namespace ck::test {

namespace {

QAtomicInteger<int> s_databaseCounter;

struct PgSettings
{
    QString host, user, password;
};

PgSettings parsePg(const QString &settings)
{
    PgSettings out;
    QString port;
    for (const QString &part : settings.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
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
    if (!port.isEmpty())
        out.host += QLatin1Char(':') + port;
    return out;
}

// Runs one statement on the server's maintenance database.
void onServer(const PgSettings &pg, const QString &sql)
{
    Connection admin;
    admin.open(DbKind::Server, pg.host, QStringLiteral("postgres"), pg.user, pg.password);
    admin.execBatch(sql);
}

} // namespace

QString postgresSettings()
{
    return qEnvironmentVariable("VEERP_TEST_PG").trimmed();
}

bool postgresAvailable()
{
    return !postgresSettings().isEmpty();
}

QString engineName(DbKind kind)
{
    return kind == DbKind::Server ? QStringLiteral("PostgreSQL") : QStringLiteral("SQLite");
}

void createStandardAccountSet(Connection &db)
{
    const AccountSchema &schema = AccountSchema::standard();
    Transaction t(db);
    SchemaBuilder::createTables(db, schema.model());
    SchemaBuilder::loadDefaultRows(db, schema.model(), schema.data(), false);
    t.commit();
}

std::string engineParamName(const ::testing::TestParamInfo<DbKind> &info)
{
    return engineName(info.param).toStdString();
}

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
    const PgSettings pg = parsePg(postgresSettings());
    m_host = pg.host;
    m_user = pg.user;
    m_password = pg.password;
    // Only digits go into the name, so it can be spliced.
    m_database = QStringLiteral("veerp_t_%1_%2_%3")
                     .arg(::getpid())
                     .arg(s_databaseCounter.fetchAndAddRelaxed(1) + 1)
                     .arg(QRandomGenerator::global()->bounded(1000000));
    onServer(pg, QStringLiteral("CREATE DATABASE ") + m_database + QStringLiteral(" ENCODING 'UTF8' TEMPLATE template0"));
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
    m_conn->close();
    if (m_kind == DbKind::Server) {
        try {
            onServer(parsePg(postgresSettings()),
                     QStringLiteral("DROP DATABASE IF EXISTS ") + m_database + QStringLiteral(" WITH (FORCE)"));
        } catch (const DbError &e) {
            ADD_FAILURE() << "could not drop test database " << m_database.toStdString() << ": " << e.what();
        }
    }
}

void TestDb::openAnother(Connection &other) const
{
    other.open(m_kind, m_host, m_database, m_user, m_password);
}

DbTest::DbTest() = default;
DbTest::~DbTest() = default;

void DbTest::SetUp()
{
    if (GetParam() == DbKind::Server && !postgresAvailable())
        GTEST_SKIP() << "VEERP_TEST_PG is not set";
    session() = Session();
    session().AUserID = 1;
    session().AUserName = QStringLiteral("admin");
    session().ASuper = true;
    session().ADatabase = int(GetParam());
    ASSERT_EQ(SYSDM(), nullptr) << "a data module exists already";
    m_sysdm = std::make_unique<TSYSDM>();
    try {
        m_db = std::make_unique<TestDb>(GetParam(), &m_sysdm->ADOC);
    } catch (const DbError &e) {
        FAIL() << "test database: " << e.what();
    }
    session().AFileName = m_db->database();
}

void DbTest::TearDown()
{
    m_db.reset();
    m_sysdm.reset();
    session() = Session();
}

Connection &DbTest::conn()
{
    return m_sysdm->ADOC;
}

TempHome::TempHome()
{
    m_previousCwd = QDir::currentPath();
    m_previousSystemPath = session().ASystemPath;
    QDir::setCurrent(m_dir.path());
    session().ASystemPath = path();
}

TempHome::~TempHome()
{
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

} // namespace ck::test
