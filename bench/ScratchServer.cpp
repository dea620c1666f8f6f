/*
 * Reads the test server's settings into a PgServer and makes databases on it that live as long as
 * their ScratchDatabase. testPgServer gives the server or nothing, and the caller passes it on
 * with a name of its own choice.
 */
#include "ScratchServer.h"

#include "corekit/base/Connection.h"

namespace bench {

QByteArray PgServer::conninfo(const QString &database) const
{
    return QStringLiteral("host=%1 port=%2 user=%3 password=%4 dbname=%5")
        .arg(host, port, user, password, database)
        .toUtf8();
}

PgServer parsePgSettings(const QString &settings)
{
    // Keys not given keep the defaults of PgServer, unknown keys are passed over, and of a
    // repeated key the last one counts.
    PgServer s;
    for (const QString &kv : settings.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString key = kv.section(QLatin1Char('='), 0, 0), value = kv.section(QLatin1Char('='), 1);
        if (key == QLatin1String("host"))
            s.host = value;
        else if (key == QLatin1String("port"))
            s.port = value;
        else if (key == QLatin1String("user"))
            s.user = value;
        else if (key == QLatin1String("password"))
            s.password = value;
    }
    return s;
}

std::optional<PgServer> testPgServer()
{
    const QString settings = qEnvironmentVariable("VEERP_TEST_PG");
    if (settings.isEmpty())
        return std::nullopt;
    return parsePgSettings(settings);
}

// Keeps its own copy of the server, since the destructor has to log in again. If creation throws,
// the destructor does not run and nothing is dropped.
ScratchDatabase::ScratchDatabase(const PgServer &server, const QString &name) : m_server(server), m_name(name)
{
    ck::Connection admin;
    admin.open(ck::DbKind::Server, m_server.hostPort(), QStringLiteral("postgres"), m_server.user, m_server.password);
    admin.execBatch(QStringLiteral("create database ") + m_name);
}

ScratchDatabase::~ScratchDatabase()
{
    try {
        // Works from the postgres database, because PostgreSQL refuses to drop the one a session
        // is connected to.
        ck::Connection admin;
        admin.open(ck::DbKind::Server, m_server.hostPort(), QStringLiteral("postgres"), m_server.user,
                   m_server.password);
        admin.execBatch(QStringLiteral("drop database ") + m_name + QStringLiteral(" with (force)"));
    } catch (const ck::DbError &) {
        // A scratch database left behind is no reason to fail the run.
    }
}

void ScratchDatabase::open(ck::Connection &db) const
{
    db.open(ck::DbKind::Server, m_server.hostPort(), m_name, m_server.user, m_server.password);
    // Comes after the open, as it needs the connection to the new database.
    db.installSqlFunctions();
}

} // namespace bench
