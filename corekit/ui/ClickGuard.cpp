/*
 * Keeps the leftover events of the click that opened a window from reaching that window. One
 * application-wide filter, installed at startup, records when and where the last button event
 * happened. guardOpeningClick reads that record and, if it is recent or a button is still down,
 * attaches a second application filter to the new window. That filter judges presses by time and
 * distance, and releases by whether their press was let through.
 */
#include "corekit/ui/ClickGuard.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QPointer>
#include <QtGui/QCursor>
#include <QtGui/QMouseEvent>
#include <QtGui/QStyleHints>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include <cmath>

namespace ck {

namespace {

bool isButtonEvent(const QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
        return true;
    default:
        return false;
    }
}

QElapsedTimer &clock()
{
    static QElapsedTimer timer = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return timer;
}

// The last mouse button event of the application: when and where.
struct LastClick
{
    // Minus one means that no button event was seen yet. Zero is a real time, because the clock
    // starts on its first use and the first click may be what starts it.
    qint64 at = -1;
    QPointF global;
};

LastClick &lastClick()
{
    static LastClick last;
    return last;
}

class ClickTracker : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (isButtonEvent(event)) {
            lastClick() = {clock().elapsed(), static_cast<const QMouseEvent *>(event)->globalPosition()};
        }
        return false;
    }
};

void installTracker()
{
    // Becomes null when the application deletes its tracker, so repeated calls install nothing
    // twice, while a later application object gets a new one.
    static QPointer<ClickTracker> tracker;
    if (tracker || !QCoreApplication::instance())
        return;
    tracker = new ClickTracker(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(tracker);
}

// From the start, so the click that opens the first window is known.
Q_COREAPP_STARTUP_FUNCTION(installTracker)

int doubleClickInterval()
{
    return QGuiApplication::styleHints()->mouseDoubleClickInterval();
}

class ClickGuard : public QObject
{
public:
    // As a child of the window the guard is deleted with it, and its event filter ends at the same
    // time.
    ClickGuard(QWidget *window, const QPointF &spot) : QObject(window), m_window(window)
    {
        setObjectName(kName);
        restart(spot);
        QCoreApplication::instance()->installEventFilter(this);
    }

    // A window shown again guards against the click that shows it now.
    void restart(const QPointF &spot)
    {
        m_spot = spot;
        m_opened = clock().elapsed();
        m_pressed = false;
    }

    static constexpr const char *kName = "ck_ClickGuard";

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // An application filter also sees objects that are not widgets, and the cast below is
        // valid for widgets only.
        if (!isButtonEvent(event) || !watched->isWidgetType())
            return false;
        const auto *widget = static_cast<QWidget *>(watched);
        if (!m_window || widget->window() != m_window)
            return false;
        const auto *mouse = static_cast<const QMouseEvent *>(event);
        if (event->type() == QEvent::MouseButtonRelease)
            return !m_pressed;   // the release of a press made elsewhere: the opening click's
        const double reach = QGuiApplication::styleHints()->mouseDoubleClickDistance();
        const QPointF moved = mouse->globalPosition() - m_spot;
        const bool early = clock().elapsed() - m_opened <= doubleClickInterval();
        // With an interval of 400 ms and a reach of 5, a press after 150 ms at 3 pixels is
        // dropped. At 8 pixels, or after 500 ms, it passes, and so does its release.
        m_pressed = !(early && std::abs(moved.x()) <= reach && std::abs(moved.y()) <= reach);
        return !m_pressed;   // dropped: the opening click's second press
    }

private:
    QPointer<QWidget> m_window;
    QPointF m_spot;
    qint64 m_opened = 0;
    bool m_pressed = false;   // the window took the last press: its release is its own
};

} // namespace

void guardOpeningClick(QWidget *window)
{
    installTracker();
    if (!window || !qobject_cast<QApplication *>(QCoreApplication::instance()))
        return;
    const LastClick last = lastClick();
    // A button held longer than the interval still has its release to come, so holding alone is
    // reason enough to guard.
    const bool held = QGuiApplication::mouseButtons() != Qt::NoButton;
    const bool recent = last.at >= 0 && clock().elapsed() - last.at <= doubleClickInterval();
    if (!held && !recent)
        return;
    QWidget *top = window->window();
    const QPointF spot = last.at >= 0 ? last.global : QPointF(QCursor::pos());
    // Searched as a plain QObject by name, so the cast relies on no other direct child of the
    // window using this name.
    if (auto *guard = top->findChild<QObject *>(QLatin1String(ClickGuard::kName), Qt::FindDirectChildrenOnly))
        static_cast<ClickGuard *>(guard)->restart(spot);
    else
        new ClickGuard(top, spot);
}

} // namespace ck
