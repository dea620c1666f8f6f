/*
 * Makes a database on the server named in the environment and drops it again with the object. The
 * constructor reads the settings, creates the database and only then sets `database`, which
 * available() and the destructor go by.
 */
#include "ScratchPg.h"

#include "corekit/base/Connection.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QStringList>

namespace bench {

ScratchPostgres::ScratchPostgres(const QString &prefix)
{
    const QString settings = qEnvironmentVariable("VEERP_TEST_PG");
    if (settings.isEmpty())
        return;
    m_host = QStringLiteral("127.0.0.1");
    m_port = QStringLiteral("5432");
    for (const QString &kv : settings.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // Everything after the first equals sign is the value, so a password may contain one, but
        // no value may contain a space.
        const QString key = kv.section(QLatin1Char('='), 0, 0), value = kv.section(QLatin1Char('='), 1);
        if (key == QLatin1String("host"))
            m_host = value;
        else if (key == QLatin1String("port"))
            m_port = value;
        else if (key == QLatin1String("user"))
            user = value;
        else if (key == QLatin1String("password"))
            password = value;
    }
    server = m_host + QLatin1Char(':') + m_port;
    // The name goes into the SQL unquoted, where PostgreSQL folds it to lower case, while
    // conninfo() passes it as it is; the prefix has to be lower case.
    const QString name = prefix + QString::number(QCoreApplication::applicationPid());
    ck::Connection admin;
    admin.open(ck::DbKind::Server, server, QStringLiteral("postgres"), user, password);
    admin.execBatch(QStringLiteral("create database ") + name);
    database = name;
}

ScratchPostgres::~ScratchPostgres()
{
    if (!available())
        return;
    // An exception leaving a destructor would end the program.
    try {
        ck::Connection admin;
        admin.open(ck::DbKind::Server, server, QStringLiteral("postgres"), user, password);
        admin.execBatch(QStringLiteral("drop database ") + database + QStringLiteral(" with (force)"));
    } catch (const ck::DbError &) {
        // A scratch database left behind is named after its process.
    }
}

QByteArray ScratchPostgres::conninfo() const
{
    return QStringLiteral("host=%1 port=%2 user=%3 password=%4 dbname=%5")
        .arg(m_host, m_port, user, password, database)
        .toUtf8();
}

} // namespace bench
