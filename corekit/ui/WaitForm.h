// The wait form shown while long work runs (the hourglass alone is
// ck::WaitCursor of corekit/core/AppStatus.h).
#pragma once

#include "corekit/core/AppStatus.h"

#include <QtWidgets/QWidget>

class QLabel;
class QProgressBar;

namespace ck {

// A small window with a sentence and an optional progress bar. Shown before
// long work and closed after; step() keeps the window alive between records.
class TWaitForm : public QWidget
{
    Q_OBJECT

public:
    explicit TWaitForm(QWidget *parent = nullptr);

    // Shows the text of `textId` centred over the active window, with a
    // progress bar when `maximum` > 0, and paints at once.
    void start(const QString &textId, int maximum = 0);
    void setMessage(const QString &text);
    QString message() const;
    // Progress `value` of the maximum given to start(); processes pending
    // events so the program stays responsive.
    void step(int value);
    void finish();

private:
    QLabel *m_label;
    QProgressBar *m_bar;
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

} // namespace ck
