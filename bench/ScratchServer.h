// The PostgreSQL server of the tests ("host=... port=... user=...
// password=..." as VEERP_TEST_PG gives it) and throw-away databases on it,
// for the benchmarks that make their own data.
#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <optional>

namespace ck {
class Connection;
}

namespace bench {

struct PgServer
{
    QString host = QStringLiteral("127.0.0.1");
    QString port = QStringLiteral("5432");
    QString user;
    QString password;

    QString hostPort() const { return host + QLatin1Char(':') + port; }
    // libpq's connection string for `database`.
    QByteArray conninfo(const QString &database) const;
};

PgServer parsePgSettings(const QString &settings);
// The server VEERP_TEST_PG names; none when it is unset.
std::optional<PgServer> testPgServer();

// A database created on construction and dropped (with force) on
// destruction.
class ScratchDatabase
{
public:
    ScratchDatabase(const PgServer &server, const QString &name);
    ~ScratchDatabase();
    ScratchDatabase(const ScratchDatabase &) = delete;
    ScratchDatabase &operator=(const ScratchDatabase &) = delete;

    const QString &name() const { return m_name; }
    // Opens `db` on it with the SQL functions installed.
    void open(ck::Connection &db) const;

private:
    PgServer m_server;
    QString m_name;
};

} // namespace bench
