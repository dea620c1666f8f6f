// Hourglass, run-time report and the application hint that the main window
// shows in its status bar.
#pragma once

#include <QtCore/QObject>
#include <QtCore/QString>

namespace ck {

// Milliseconds on a monotonic clock (the "tick count"); callers store it in
// ck::session().AStartTime before creating a form.
qint64 tickCount();

// Hourglass cursor for its lifetime; nests.
class WaitCursor
{
public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;

private:
    bool m_set = false;
};

// The application hint: a short text for the main window's status panel.
// Forms and CoreKit post texts; the main window listens to hintChanged.
class AppHint : public QObject
{
    Q_OBJECT
public:
    static AppHint &instance();
    void show(const QString &text);
    QString text() const { return m_text; }

Q_SIGNALS:
    void hintChanged(const QString &text);

private:
    AppHint() = default;
    QString m_text;
};

// Tells open windows that the session's display formats changed (the
// parameter form stored a new date format), so the status bar and the grids
// show their dates again.
class SessionFormats : public QObject
{
    Q_OBJECT
public:
    static SessionFormats &instance();
    void announce() { Q_EMIT changed(); }

Q_SIGNALS:
    void changed();

private:
    SessionFormats() = default;
};

// The run-time report text for `milliseconds`: the marker text "VEERP100058"
// followed by the seconds with two decimals.
QString runTimeText(qint64 milliseconds);

} // namespace ck

namespace Commfun {

// Reports the time since ck::session().AStartTime as the application hint
// (text: ck::runTimeText) and sets ARunTime to the whole seconds, at least 1,
// so the main window keeps the report until another hint arrives.
void ShowRunTime();

} // namespace Commfun
