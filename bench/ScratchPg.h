// A scratch PostgreSQL database for the benchmarks that make their own data:
// the server VEERP_TEST_PG names ("host=.. port=.. user=.. password=..", as
// for the tests), a database created on construction and dropped (with
// force) on destruction.
#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>

namespace bench {

class ScratchPostgres
{
public:
    // `prefix` begins the database's name; the process id ends it. Nothing
    // is created when VEERP_TEST_PG is unset (available() is then false).
    explicit ScratchPostgres(const QString &prefix);
    ~ScratchPostgres();
    ScratchPostgres(const ScratchPostgres &) = delete;
    ScratchPostgres &operator=(const ScratchPostgres &) = delete;

    bool available() const { return !database.isEmpty(); }
    // "host:port" as ck::Connection::open takes it, and the login.
    QString server, user, password;
    QString database;
    // The libpq connection string of the database.
    QByteArray conninfo() const;

private:
    QString m_host, m_port;
};

} // namespace bench
