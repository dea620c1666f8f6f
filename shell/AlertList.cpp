/*
 * Keeps a query open on one user's alert rows and reads it again on a timer. start() binds the
 * query to a connection and user, loads it once and starts the timer, whose timeouts run
 * refresh(). isUnread() and markCurrentRead() work on the rows already loaded, so they do nothing
 * useful until start() has opened the query.
 */
#include "shell/AlertList.h"

#include "corekit/base/Connection.h"
#include "corekit/base/DbError.h"
#include "corekit/base/TextStore.h"

#include <QtCore/QDebug>

namespace ck {

AlertList::AlertList(QObject *parent)
    : QObject(parent)
{
    connect(&m_timer, &QTimer::timeout, this, &AlertList::refresh);
}

AlertList &AlertList::instance()
{
    static AlertList list;
    return list;
}

void AlertList::start(Connection *db, int userId, int intervalSeconds)
{
    m_userId = userId;
    m_query.close();
    m_query.setConnection(db);
    m_query.setSQL(QStringLiteral("select S910_001, S910_002, S910_003, S910_004, S910_005, S910_006 from SYS910"
                                  " where S910_005=? order by S910_002 desc"));
    m_query.setParams({userId});
    // No key in SYS910: a row is one definition's text for one recipient at one time.
    m_query.setUpdateTable(QStringLiteral("SYS910"),
                           {QStringLiteral("S910_001"), QStringLiteral("S910_002"), QStringLiteral("S910_003"),
                            QStringLiteral("S910_005")});
    const char *labels[][2] = {{"S910_002", "VEERP100055"}, {"S910_003", "VEERP100056"}, {"S910_004", "VEERP100057"}};
    for (const auto &l : labels) {
        FieldDef def;
        def.name = QLatin1String(l[0]);
        def.displayLabel = Commfun::GetDBString(QLatin1String(l[1]));
        m_query.declareField(def);
    }
    refresh();
    // Zero or a negative interval becomes one second (0 gives 1000 ms), because a zero QTimer
    // would fire on every pass of the event loop.
    m_timer.start(qMax(1, intervalSeconds) * 1000);
}

void AlertList::stop()
{
    m_timer.stop();
    m_query.close();
}

void AlertList::pauseTimer()
{
    m_timer.stop();
}

void AlertList::resumeTimer()
{
    // Without a connection there is nothing to poll, so the timer stays off. The bare start()
    // reuses the last interval.
    if (m_query.connection())
        m_timer.start();
}

void AlertList::refresh()
{
    Connection *db = m_query.connection();
    if (!db || !db->isOpen())
        return;
    try {
        if (m_query.isActive())
            m_query.requery();
        else
            m_query.open();
    } catch (const DbError &e) {
        // A timer slot must not throw into the event loop, so a failed read is logged and the next
        // timeout tries again.
        qWarning().noquote() << "alert list:" << e.message();
    }
}

void AlertList::markCurrentRead()
{
    if (!m_query.isActive() || m_query.isEmpty())
        return;
    m_query.edit();
    m_query.setValue(QStringLiteral("S910_006"), 2);
    try {
        m_query.post();
    } catch (...) {
        // Leaves edit mode before the caller sees the error, so the row does not stay half
        // changed.
        m_query.cancel();
        throw;
    }
}

bool AlertList::isUnread(int row) const
{
    if (!m_query.isActive() || row < 0 || row >= m_query.recordCount())
        return false;
    return m_query.value(row, QStringLiteral("S910_006")).toInt() == 1;
}

} // namespace ck
