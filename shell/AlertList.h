// The alert messages of the logged-in user (SYS910), shared by the control
// panel and every workbench: refreshed on a timer at the session's alert
// interval ("SYS0011"), unread rows (read flag 1) shown bold, marked read
// (flag 2) on request.
#pragma once

#include "corekit/data/Query.h"

#include <QtCore/QObject>
#include <QtCore/QTimer>

namespace ck {

class Connection;

class AlertList : public QObject
{
    Q_OBJECT
public:
    explicit AlertList(QObject *parent = nullptr);

    // The list of the running program (on the data module's ADOC).
    static AlertList &instance();

    // Opens the list of `userId` on `db` and refreshes it every
    // `intervalSeconds`.
    void start(Connection *db, int userId, int intervalSeconds);
    void stop();
    void pauseTimer();
    void resumeTimer();
    bool timerActive() const { return m_timer.isActive(); }
    int intervalMs() const { return m_timer.interval(); }

    // Reads the rows again; the current row is kept when it still exists.
    void refresh();
    // Sets the read flag of the current row to 2 and writes it; nothing when
    // the list is closed or empty.
    void markCurrentRead();
    // Whether a row is unread (flag 1).
    bool isUnread(int row) const;

    Query &dataSet() { return m_query; }

private:
    Query m_query;
    QTimer m_timer;
    int m_userId = 0;
};

} // namespace ck
