/*
 * Lets one controller per channel name listen on a local socket and take one-line commands from
 * other processes. listen() claims the name, ask() is the client's side, and onConnection()
 * answers the commands. SHOW is confirmed at once, whereas QUIT is only signalled and gets its
 * answer when confirmQuit() is called.
 */
#include "controller/TscChannel.h"

#include "corekit/base/HomeFolder.h"

#include <QtNetwork/QLocalServer>
#include <QtNetwork/QLocalSocket>


namespace ck {

TscChannel::TscChannel(const QString &homeFolder, QObject *parent)
    : QObject(parent)
    , m_name(controllerChannelName(homeFolder))
{
}

TscChannel::~TscChannel()
{
    if (m_server)
        m_server->close();
}

// Returns false both when another controller answers under the name and when listening itself
// fails. The access option has to be set before listen() to take effect.
bool TscChannel::listen()
{
    if (!m_server) {
        m_server = new QLocalServer(this);
        m_server->setSocketOptions(QLocalServer::UserAccessOption);
        connect(m_server, &QLocalServer::newConnection, this, &TscChannel::onConnection);
    }
    const QString &name = m_name;
    // Ask first: listening with access options replaces a socket file that a
    // running controller still serves.
    QLocalSocket probe;
    probe.connectToServer(name);
    if (probe.waitForConnected(1000))
        return false;
    // What is left is the file of a controller that died.
    QLocalServer::removeServer(name);
    return m_server->listen(name);
}

// Blocks without needing an event loop. The timeout applies to each wait for data, not to the
// whole call; for QUIT it must last until the other side calls confirmQuit().
bool TscChannel::ask(const QString &name, const QByteArray &command, int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(name);
    if (!socket.waitForConnected(qMin(timeoutMs, 2000)))
        return false;
    socket.write(command.trimmed() + '\n');
    socket.flush();
    QByteArray answer;
    while (!answer.contains('\n')) {
        if (!socket.waitForReadyRead(timeoutMs))
            break;
        answer += socket.readAll();
    }
    return answer.startsWith("OK");
}

void TscChannel::onConnection()
{
    // One signal may stand for several waiting connections, so the queue is emptied.
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            // A command may arrive in pieces; "QU" waits here until "IT" and the line end have
            // come.
            if (!socket->canReadLine())
                return;
            const QByteArray line = socket->readLine().trimmed().toUpper();
            if (line == "SHOW") {
                socket->write("OK\n");
                socket->flush();
                Q_EMIT showRequested();
            } else if (line == "QUIT") {
                m_quitClient = socket;
                Q_EMIT quitRequested();
            } else {
                socket->write("ERR\n");
                socket->flush();
            }
        });
    }
}

void TscChannel::confirmQuit()
{
    if (m_quitClient) {
        m_quitClient->write("OK\n");
        m_quitClient->flush();
        // The process may be about to end, so the answer is pushed out here, for up to a second,
        // before the server closes.
        m_quitClient->waitForBytesWritten(1000);
    }
    if (m_server)
        m_server->close();
}

} // namespace ck
