// One running VeERP per user: the first instance listens on a local socket
// named after the application title and the user; a second start tells it
// to come to the front and ends.
#pragma once

#include <QtCore/QObject>
#include <QtCore/QString>

class QLocalServer;

namespace ck {

class InstanceGuard : public QObject
{
    Q_OBJECT
public:
    explicit InstanceGuard(const QString &title, QObject *parent = nullptr);
    ~InstanceGuard() override;

    // True when this process is the first instance (it now listens); false
    // when another one runs (it was asked to come to the front).
    bool claim();
    QString serverName() const { return m_name; }

    // The socket name of a title for the current user.
    static QString serverNameFor(const QString &title);

Q_SIGNALS:
    // A second start asked this instance to show itself.
    void raiseRequested();

private:
    QString m_name;
    QLocalServer *m_server = nullptr;
};

} // namespace ck
