/*
 * Ends a running controller by a short dialogue over its local socket, then watches the socket
 * name until nobody accepts a connection there. An answer alone is not enough: only a failed probe
 * counts as closed. CloseVeTSC treats a controller that was not running as success too.
 */
#include "corekit/core/CloseVeTSC.h"

#include "corekit/base/HomeFolder.h"
#include "corekit/core/Session.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QThread>
#include <QtNetwork/QLocalSocket>


namespace ck {

QString tscServerName()
{
    return controllerChannelName(session().ASystemPath);
}

namespace {

bool listening(const QString &serverName)
{
    QLocalSocket probe;
    probe.connectToServer(serverName);
    const bool up = probe.waitForConnected(300);
    probe.abort();
    return up;
}

} // namespace

CloseTscResult closeController(const QString &serverName, int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(serverName);
    if (!socket.waitForConnected(500))
        return CloseTscResult::NotRunning;

    // One clock covers both the answer and the shutdown, so time spent waiting for the answer
    // shortens the polling.
    QElapsedTimer clock;
    clock.start();
    socket.write(kTscQuitRequest);
    socket.waitForBytesWritten(1000);
    QByteArray answer;
    // The answer may arrive in pieces; a newline, a disconnect or the deadline ends the reading.
    while (!answer.contains('\n') && socket.state() == QLocalSocket::ConnectedState
           && clock.elapsed() < timeoutMs) {
        if (socket.waitForReadyRead(100))
            answer += socket.readAll();
    }
    socket.abort();
    if (!answer.startsWith("OK"))
        return CloseTscResult::NoAnswer;
    // The controller may take a moment to close its connections.
    while (clock.elapsed() < timeoutMs) {
        if (!listening(serverName))
            return CloseTscResult::Closed;
        QThread::msleep(100);
    }
    return CloseTscResult::NoAnswer;
}

} // namespace ck

namespace Commfun {

bool CloseVeTSC()
{
    return ck::closeController(ck::tscServerName()) != ck::CloseTscResult::NoAnswer;
}

} // namespace Commfun
