/*
 * Tests closeController against a local socket server for its three outcomes: nobody listens, the
 * server answers, the server stays silent. FakeController runs that server on a thread of its own,
 * because closeController occupies the test's thread while it waits. Its constructor returns only
 * after the listen call, and its destructor stops and joins the thread.
 */
#include "corekit/core/CloseVeTSC.h"

#include <QtCore/QEventLoop>
#include <QtCore/QThread>
#include <QtCore/QUuid>
#include <QtNetwork/QLocalServer>
#include <QtNetwork/QLocalSocket>

#include <gtest/gtest.h>

#include <atomic>

using namespace ck;

namespace {

// A controller stand-in on its own thread: answers QUIT with OK and stops
// listening, or (answer false) reads the request and says nothing.
class FakeController
{
public:
    FakeController(const QString &name, bool answer)
    {
        m_thread = QThread::create([this, name, answer] {
            // Created inside the thread function, so the server and its sockets belong to the
            // thread whose event loop serves them.
            QLocalServer server;
            server.listen(name);
            m_listening = true;
            QEventLoop loop;
            QObject::connect(&server, &QLocalServer::newConnection, &server, [&] {
                QLocalSocket *s = server.nextPendingConnection();
                QObject::connect(s, &QLocalSocket::readyRead, s, [&, s] {
                    if (s->readLine().trimmed() == "QUIT" && answer) {
                        s->write("OK\n");
                        s->flush();
                        // Sends the answer out before the server stops listening.
                        s->waitForBytesWritten(1000);
                        server.close();
                    }
                });
            });
            // Short turns of the loop instead of exec(), so that m_stop is looked at again and
            // again even when no client comes.
            while (!m_stop)
                loop.processEvents(QEventLoop::AllEvents, 20);
        });
        m_thread->start();
        while (!m_listening)
            QThread::msleep(5);
    }
    ~FakeController()
    {
        // The order matters: the thread uses members of this object, and a QThread must not be
        // deleted while it runs.
        m_stop = true;
        m_thread->wait();
        delete m_thread;
    }

private:
    QThread *m_thread = nullptr;
    std::atomic<bool> m_listening{false};
    std::atomic<bool> m_stop{false};
};

QString uniqueName()
{
    // A new name for each call keeps one case from reaching the server of another case or of a
    // parallel run.
    return QStringLiteral("VeTscTest-") + QUuid::createUuid().toString(QUuid::Id128);
}

} // namespace

TEST(CloseVeTSC, AsksARunningControllerToQuit)
{
    EXPECT_EQ(closeController(uniqueName(), 1000), CloseTscResult::NotRunning);
    {
        const QString name = uniqueName();
        FakeController controller(name, true);
        EXPECT_EQ(closeController(name, 3000), CloseTscResult::Closed);
    }
    {
        const QString name = uniqueName();
        FakeController silent(name, false);
        EXPECT_EQ(closeController(name, 500), CloseTscResult::NoAnswer);
    }
}
