// One running VeERP per user and home folder: the first instance listens on
// a local socket named after the application title, the user and the home
// folder; a second start in the same home folder tells it to come to the
// front and ends. Another home folder runs an instance of its own.
#pragma once

#include <QtCore/QObject>
#include <QtCore/QString>

class QLocalServer;

namespace ck {

class InstanceGuard : public QObject
{
    Q_OBJECT
public:
    InstanceGuard(const QString &title, const QString &homeFolder, QObject *parent = nullptr);
    ~InstanceGuard() override;

    // True when this process is the first instance (it now listens); false
    // when another one runs (it was asked to come to the front).
    bool claim();
    QString serverName() const { return m_name; }

    // The socket name of a title and home folder for the current user.
    static QString serverNameFor(const QString &title, const QString &homeFolder);

Q_SIGNALS:
    // A second start asked this instance to show itself.
    void raiseRequested();

private:
    QString m_name;
    QLocalServer *m_server = nullptr;
};

} // namespace ck
