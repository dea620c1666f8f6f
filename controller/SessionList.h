// Sessions of every account set: the purge of idle session rows and the
// list the main window shows.
#pragma once

#include "corekit/base/Connection.h"

#include <QtCore/QAbstractTableModel>
#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QString>

#include <functional>

namespace ck {

struct SessionRow
{
    qint64 userId = 0;
    QString userName;
    QDateTime login;
    QDateTime last;
    QString ip;
    QString computer;
    int state = 0;        // 0 active, 1 inactive
};

// Deletes the session rows not refreshed for `onlineSeconds` or more at the
// database time `serverNow` (exact to the second), and rows that were never
// refreshed. Returns the rows deleted.
int PurgeSessions(Connection &db, const QDateTime &serverNow, int onlineSeconds);

// The sessions of the account set with their user's login name; a session
// whose user has no SYS500A row is not listed.
QList<SessionRow> ReadSessions(Connection &db);

// Deletes the session rows of one user.
int LogoutUser(Connection &db, qint64 userId);

// The list of the main window: one entry per account set and user.
class SessionList : public QAbstractTableModel
{
public:
    enum Column { ColDatabase, ColUser, ColLogin, ColLast, ColIp, ColComputer, ColStatus, ColumnCount };
    enum Role { AccountSetRole = Qt::UserRole + 1, UserIdRole };

    // `text` gives the text of a text id (headers and state names).
    explicit SessionList(std::function<QString(const char *id)> text, QObject *parent = nullptr);

    // Replaces the entries of account set `number` by `rows`: entries of
    // users still there are updated, new users appended, users gone removed.
    void merge(int number, const QString &name, const QList<SessionRow> &rows);
    // Drops every entry of account sets not in `numbers` (no longer listed).
    void keepOnly(const QList<int> &numbers);
    void removeEntry(int number, qint64 userId);

    struct Entry
    {
        int number = 0;
        QString database;
        SessionRow session;
    };
    const QList<Entry> &entries() const { return m_entries; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    std::function<QString(const char *)> m_text;
    QList<Entry> m_entries;
};

} // namespace ck
