// The controller is single-instance for each home folder of a user, and the
// main program of that home folder asks it to quit (CloseVeTSC) over a local
// socket:
//   name     controllerChannelName(home) (corekit/base/HomeFolder.h)
//   request  one line, "QUIT\n" or "SHOW\n"
//   answer   "OK\n"; for QUIT it is sent once every account-set connection
//            is closed, just before the controller ends.
// A second start sends SHOW (the running controller comes to the front) and
// ends.
#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>

class QLocalServer;
class QLocalSocket;

namespace ck {

class TscChannel : public QObject
{
    Q_OBJECT
public:
    // The channel of the controller of `homeFolder`.
    explicit TscChannel(const QString &homeFolder, QObject *parent = nullptr);
    ~TscChannel() override;

    QString name() const { return m_name; }

    // Takes the channel; false when another controller holds it. A channel
    // left behind by a controller that died is taken over.
    bool listen();

    // Sends `command` to the controller listening on `name` and waits for
    // its answer; false when none runs or it did not answer within `timeoutMs`.
    static bool ask(const QString &name, const QByteArray &command, int timeoutMs = 10000);

    // Answers the pending QUIT request (after the connections are closed).
    void confirmQuit();

Q_SIGNALS:
    void showRequested();
    void quitRequested();

private:
    void onConnection();

    QString m_name;
    QLocalServer *m_server = nullptr;
    QPointer<QLocalSocket> m_quitClient;
};

} // namespace ck
