// The wait form shown while long work runs (the hourglass alone is
// ck::WaitCursor of corekit/core/AppStatus.h), and the busy mark of a form
// that waits for background work while the program stays usable.
#pragma once

#include "corekit/core/AppStatus.h"

#include <QtCore/QElapsedTimer>
#include <QtWidgets/QWidget>

class QLabel;
class QProgressBar;
class QPushButton;

namespace ck {

// A small window with a sentence and an optional progress bar. Shown before
// long work and closed after; step() keeps the window alive between records.
class TWaitForm : public QWidget
{
    Q_OBJECT

public:
    explicit TWaitForm(QWidget *parent = nullptr);

    // Shows the text of `textId` centred over the active window, with a
    // progress bar when `maximum` > 0 and a Cancel button when
    // `cancellable`, and paints at once.
    void start(const QString &textId, int maximum = 0, bool cancellable = false);
    void setMessage(const QString &text);
    QString message() const;
    // Progress `value` of the maximum given to start(); processes pending
    // events so the program stays responsive.
    void step(int value);
    // Moves the bar only.
    void setProgress(int value);
    void finish();
    // Whether Cancel (or Escape) was pressed since start().
    bool cancelled() const { return m_cancelled; }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QLabel *m_label;
    QProgressBar *m_bar;
    QPushButton *m_cancel;
    bool m_cancelled = false;
};

// The process's wait form (created on first use).
TWaitForm *WaitForm();

// Shows the wait form for a scope.
class WaitScope
{
public:
    explicit WaitScope(const QString &textId, int maximum = 0);
    ~WaitScope();
    WaitScope(const WaitScope &) = delete;
    WaitScope &operator=(const WaitScope &) = delete;
    void step(int value);

private:
    WaitCursor m_cursor;
};

// Shows the wait form with a progress bar and a Cancel button for a scope,
// for long work done in slices on the window's thread. The wait form is
// modal, so between slices only its Cancel button takes input; the cursor
// is the busy one (an arrow with an hourglass), since the program answers.
class CancellableWait
{
public:
    CancellableWait(const QString &textId, qint64 maximum);
    ~CancellableWait();
    CancellableWait(const CancellableWait &) = delete;
    CancellableWait &operator=(const CancellableWait &) = delete;

    // Runs the events waiting (input to the wait form included) and moves
    // the bar to `value` at most ten times a second; false once Cancel was
    // pressed.
    bool step(qint64 value);

private:
    qint64 m_maximum;
    qint64 m_shownAt = -1;   // ms of the clock when the bar last moved
    QElapsedTimer m_clock;
};

// For the scope of a wait in an event loop (a search fetched in the
// background): the busy cursor (an arrow with an hourglass: the program
// answers meanwhile), and `form` is not deleted while the wait is on the
// stack: a close that would delete it is held and done when the last wait
// of the form ends.
class BusyWait
{
public:
    explicit BusyWait(QWidget *form);
    ~BusyWait();
    BusyWait(const BusyWait &) = delete;
    BusyWait &operator=(const BusyWait &) = delete;

    // Whether a wait of `form` is on the stack.
    static bool isWaiting(const QWidget *form);

private:
    class Guard;
    Guard *m_guard;
    bool m_cursor = false;
};

} // namespace ck
