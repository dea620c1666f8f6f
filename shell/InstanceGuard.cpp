/*
 * Makes sure a second start finds the first one through a local socket. claim tries to connect
 * before it listens: an answer means another instance runs, and silence makes this process the
 * listener. From then on each "raise" message that arrives is passed on as raiseRequested, which
 * needs a running event loop.
 */
#include "shell/InstanceGuard.h"

#include "corekit/base/HomeFolder.h"

#include <QtCore/QCryptographicHash>
#include <QtNetwork/QLocalServer>
#include <QtNetwork/QLocalSocket>

#include <unistd.h>

namespace ck {

namespace {
constexpr char kRaise[] = "raise\n";
}

InstanceGuard::InstanceGuard(const QString &title, const QString &homeFolder, QObject *parent)
    : QObject(parent)
    , m_name(serverNameFor(title, homeFolder))
{
}

InstanceGuard::~InstanceGuard() = default;

// Eight hex digits of the hash keep the title short and free of characters a socket name cannot
// hold. User id 1000 gives "VeERP-1000-", the digits, a dash and the folder key.
QString InstanceGuard::serverNameFor(const QString &title, const QString &homeFolder)
{
    const QByteArray hash = QCryptographicHash::hash(title.toUtf8(), QCryptographicHash::Sha1).toHex().left(8);
    return QStringLiteral("VeERP-%1-%2-%3")
        .arg(QString::number(getuid()), QString::fromLatin1(hash), homeFolderKey(homeFolder));
}

bool InstanceGuard::claim()
{
    QLocalSocket probe;
    probe.connectToServer(m_name);
    // The waits block for up to half a second each, so no event loop is needed yet.
    if (probe.waitForConnected(500)) {
        probe.write(kRaise);
        probe.waitForBytesWritten(500);
        probe.disconnectFromServer();
        return false;
    }
    // Nobody answers: a socket file left by a crash is stale.
    QLocalServer::removeServer(m_name);
    m_server = new QLocalServer(this);
    // Has to be set before listen, as it governs the access rights the socket is created with.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_name))
        return true;   // cannot guard; run anyway rather than refuse to start
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        // One signal may stand for several waiting connections, so the queue is emptied.
        while (QLocalSocket *s = m_server->nextPendingConnection()) {
            connect(s, &QLocalSocket::readyRead, this, [this, s] {
                if (s->readAll().startsWith("raise"))
                    Q_EMIT raiseRequested();
                s->disconnectFromServer();
            });
            connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
        }
    });
    return true;
}

} // namespace ck
