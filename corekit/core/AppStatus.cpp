/*
 * Times an operation and publishes texts for the status display. A caller stores tickCount() in
 * the session's AStartTime; ShowRunTime later subtracts it, keeps whole seconds in ARunTime and
 * sends the formatted text through AppHint, which remembers it and signals its listeners.
 */
#include "corekit/core/AppStatus.h"

#include "corekit/base/TextStore.h"
#include "corekit/core/Session.h"

#include <QtCore/QElapsedTimer>
#include <QtGui/QCursor>
#include <QtGui/QGuiApplication>

namespace ck {

qint64 tickCount()
{
    // Milliseconds of the monotonic clock (since boot on Linux), like the
    // tick count of other systems: never 0 in practice.
    QElapsedTimer t;
    t.start();
    return t.msecsSinceReference();
}

WaitCursor::WaitCursor()
{
    // Without a QGuiApplication no cursor is overridden, and m_set stays false so that the
    // destructor restores nothing.
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        m_set = true;
    }
}

WaitCursor::~WaitCursor()
{
    if (m_set && QCoreApplication::instance())
        QGuiApplication::restoreOverrideCursor();
}

SessionFormats &SessionFormats::instance()
{
    static SessionFormats formats;
    return formats;
}

AppHint &AppHint::instance()
{
    // Allocated once and not deleted, so it outlasts static destructors.
    static AppHint *hint = new AppHint;
    return *hint;
}

void AppHint::show(const QString &text)
{
    m_text = text;
    Q_EMIT hintChanged(text);
}

QString runTimeText(qint64 milliseconds)
{
    const double seconds = double(qMax<qint64>(0, milliseconds)) / 1000.0;
    return Commfun::GetDBString(QStringLiteral("VEERP100058")) + QLatin1Char(' ')
        + QString::number(seconds, 'f', 2);
}

} // namespace ck

namespace Commfun {

void ShowRunTime()
{
    ck::Session &s = ck::session();
    const qint64 elapsed = s.AStartTime > 0 ? ck::tickCount() - s.AStartTime : 0;
    // Rounds up: 1000 ms gives 1, 1001 ms gives 2, and 0 is lifted to 1.
    s.ARunTime = int(qMax<qint64>(1, (elapsed + 999) / 1000));
    ck::AppHint::instance().show(ck::runTimeText(elapsed));
}

} // namespace Commfun
