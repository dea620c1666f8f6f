// The controller's pass: for every account set of the catalogue, in order,
// connect, take the database time, purge idle sessions, refresh the session
// list, generate alert occurrences and mail the due ones.
//
// An account set that cannot be reached, or whose work fails, is reported
// through the event callback (never a modal box) and the pass goes on with
// the next one. A problem is reported once when it appears and not again at
// every pass while it lasts; an account set that comes back is reported too.
//
// Connections stay open between passes (one per account set, reopened when
// its catalogue row changes or a statement failed), so a pass that finds
// nothing new costs a few statements per account set.
#pragma once

#include "controller/AlertMailer.h"
#include "controller/SessionList.h"
#include "controller/TscSettings.h"
#include "corekit/base/Connection.h"

#include <QtCore/QDateTime>
#include <QtCore/QHash>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>
#include <map>
#include <memory>

namespace ck {

// One account set as the catalogue's SYS000 lists it.
struct CatalogueEntry
{
    int number = 0;            // S000_001
    QString name;              // S000_002
    QString path;              // S000_005: SQLite file (relative to the home folder) or database name
    DbKind kind = DbKind::Embedded;
    QString host;
    QString user;
    QString password;          // decrypted

    bool sameTarget(const CatalogueEntry &other) const;
};

// Every account set of the catalogue, by number. Throws DbError.
QList<CatalogueEntry> ReadCatalogue(Connection &catalogue);
// Opens `db` on the account set; an SQLite file must exist (it is never
// created here). Throws DbError.
void ConnectAccountSet(Connection &db, const CatalogueEntry &entry, const QString &homeFolder);

// A message for the event list: a text id and its arguments.
struct TscEvent
{
    QDateTime at;
    QString textId;
    QStringList args;
};

struct PassResult
{
    bool ran = false;          // false: another pass was running
    int accountSets = 0;       // served
    int unreachable = 0;
    int purged = 0;
    int inserted = 0;
    int mails = 0;
};

class TscPass
{
public:
    struct Options
    {
        QString homeFolder;
        Connection *catalogue = nullptr;
        TscSettings settings;
        // Null: no mail is sent (no SMTP host).
        MailTransport *transport = nullptr;
        std::function<MailTexts(int language)> mailTexts;
        std::function<void(const TscEvent &)> report;
        // Called between account sets and mails so the window stays alive.
        std::function<void()> keepAlive;
        // Machine clock (S910_002); tests fix it.
        std::function<QDateTime()> clock;
    };

    TscPass(Options options, SessionList *sessions);
    ~TscPass();

    void setSettings(const TscSettings &settings) { m_options.settings = settings; }
    void setTransport(MailTransport *transport) { m_options.transport = transport; }

    // One pass; refused (ran false) while another runs.
    PassResult run();
    bool isRunning() const { return m_running; }
    // Ends a running pass before its next account set or mail.
    void cancel() { m_cancel = true; }

    // Logs a user of an account set out, on a connection of its own (the
    // pass's connections are left alone). Throws DbError.
    void logout(int number, qint64 userId);

    // Closes every account-set connection (before the program ends or when
    // the main program asks for the files).
    void closeConnections();

private:
    Connection &connectionFor(const CatalogueEntry &entry);
    void dropConnection(int number);
    void raise(const QString &key, const char *textId, const QStringList &args);
    void serve(const CatalogueEntry &entry, PassResult &result, bool &mailServerDown);

    Options m_options;
    SessionList *m_sessions;
    struct Pooled
    {
        CatalogueEntry entry;
        std::unique_ptr<Connection> connection;
    };
    std::map<int, Pooled> m_pool;
    QSet<QString> m_previous;      // problems reported in the last pass
    QSet<QString> m_current;
    QSet<int> m_unreachable;
    bool m_running = false;
    bool m_cancel = false;
};

} // namespace ck
