/*
 * Keeps the user informed during long work through a wait window shared by the whole process,
 * which scope objects show on construction and hide on destruction. The work runs on the window's
 * own thread, so the window repaints and reacts only when the worker calls step(), and Cancel
 * merely sets a flag for the worker to poll. A lighter variant shows no window: it sets a busy
 * cursor and hangs a counting guard on a form, which postpones the form's deletion until its last
 * wait ends.
 */
#include "corekit/ui/WaitForm.h"

#include "corekit/base/TextStore.h"

#include <QtCore/QEvent>
#include <QtCore/QPointer>
#include <QtGui/QGuiApplication>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace ck {

namespace {

// Steps of the bar of a cancellable wait (a file's bytes do not fit an int).
constexpr int kBarSteps = 1000;

} // namespace

TWaitForm::TWaitForm(QWidget *parent)
    : QWidget(parent, Qt::Dialog | Qt::FramelessWindowHint), m_label(new QLabel(this)), m_bar(new QProgressBar(this)),
      m_cancel(new QPushButton(this))
{
    setObjectName(QStringLiteral("WaitForm"));
    setWindowModality(Qt::ApplicationModal);
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(24, 18, 24, 18);
    l->addWidget(m_label);
    l->addWidget(m_bar);
    l->addWidget(m_cancel, 0, Qt::AlignCenter);
    m_label->setAlignment(Qt::AlignCenter);
    m_bar->hide();
    m_cancel->setObjectName(QStringLiteral("btnCancel"));
    m_cancel->hide();
    connect(m_cancel, &QPushButton::clicked, this, [this] { m_cancelled = true; });
    setMinimumWidth(320);
}

void TWaitForm::start(const QString &textId, int maximum, bool cancellable)
{
    setMessage(Commfun::GetDBString(textId, 1));
    m_cancelled = false;
    m_cancel->setText(Commfun::GetDBString(QStringLiteral("CKU10004003"), 1));
    m_cancel->setVisible(cancellable);
    m_bar->setVisible(maximum > 0);
    m_bar->setRange(0, maximum);
    m_bar->setValue(0);
    // Sized before it is moved, since centring uses the final size: over a window centred at (500,
    // 400), a 320 by 100 form has its own centre at (159, 49) and goes to (341, 351).
    adjustSize();
    if (QWidget *w = QApplication::activeWindow(); w && w != this)
        move(w->geometry().center() - rect().center());
    show();
    raise();
    // Paints at once, but leaves clicks and keys queued so that they cannot start other work in
    // the middle.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TWaitForm::setMessage(const QString &text)
{
    m_label->setText(text);
    // Frameless, but screen readers and the task bar name it.
    setWindowTitle(text);
}

QString TWaitForm::message() const
{
    return m_label->text();
}

void TWaitForm::step(int value)
{
    if (m_bar->isVisible())
        m_bar->setValue(value);
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TWaitForm::setProgress(int value)
{
    m_bar->setValue(value);
}

void TWaitForm::finish()
{
    hide();
    m_cancel->hide();
}

void TWaitForm::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && m_cancel->isVisible())
        m_cancelled = true;
    else
        QWidget::keyPressEvent(event);
}

TWaitForm *WaitForm()
{
    // Should the form be deleted, the QPointer turns null and the next call makes a new one.
    static QPointer<TWaitForm> form;
    if (!form)
        form = new TWaitForm();
    return form;
}

WaitScope::WaitScope(const QString &textId, int maximum)
{
    WaitForm()->start(textId, maximum);
}

WaitScope::~WaitScope()
{
    WaitForm()->finish();
}

void WaitScope::step(int value)
{
    WaitForm()->step(value);
}

CancellableWait::CancellableWait(const QString &textId, qint64 maximum) : m_maximum(std::max<qint64>(maximum, 0))
{
    m_clock.start();
    QGuiApplication::setOverrideCursor(QCursor(Qt::BusyCursor));
    WaitForm()->start(textId, m_maximum > 0 ? kBarSteps : 0, true);
}

CancellableWait::~CancellableWait()
{
    WaitForm()->finish();
    QGuiApplication::restoreOverrideCursor();
}

bool CancellableWait::step(qint64 value)
{
    TWaitForm *form = WaitForm();
    const qint64 now = m_clock.elapsed();
    if (m_maximum > 0 && (m_shownAt < 0 || now - m_shownAt >= 100)) {
        // Multiplied before dividing, as integers would otherwise give 0 until the end:
        // 1,250,000,000 of 5,000,000,000 gives step 250. A value above the maximum stops at 1000.
        form->setProgress(int(std::min(value, m_maximum) * kBarSteps / m_maximum));
        m_shownAt = now;
    }
    // Input too: the wait form is modal, so only its Cancel button gets it.
    QApplication::processEvents();
    return !form->cancelled();
}

// Counts the waits of a form and holds back its deletion meanwhile.
class BusyWait::Guard : public QObject
{
public:
    explicit Guard(QWidget *form) : QObject(form), m_form(form)
    {
        setObjectName(QStringLiteral("ck_busy_wait"));
        form->installEventFilter(this);
    }
    static Guard *of(const QWidget *form)
    {
        return form ? form->findChild<Guard *>(QStringLiteral("ck_busy_wait"), Qt::FindDirectChildrenOnly) : nullptr;
    }
    int waits = 0;

    void leave()
    {
        // With two waits, the first to end only lowers the count; the last one asks for the held
        // deletion again, which now passes the filter because waits is 0.
        if (--waits > 0 || !m_deleteHeld)
            return;
        m_deleteHeld = false;
        m_form->deleteLater();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // deleteLater() arrives as a DeferredDelete event, and swallowing it keeps the form alive.
        // A plain delete sends no such event and is not held.
        if (watched == m_form && event->type() == QEvent::DeferredDelete && waits > 0) {
            m_deleteHeld = true;
            return true;
        }
        return false;
    }

private:
    QWidget *m_form;
    bool m_deleteHeld = false;
};

BusyWait::BusyWait(QWidget *form) : m_guard(Guard::of(form))
{
    if (form && !m_guard)
        m_guard = new Guard(form);
    if (m_guard)
        ++m_guard->waits;
    // Without a GUI application there is no cursor to set; m_cursor remembers this, so the
    // destructor restores only what was pushed here.
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        QGuiApplication::setOverrideCursor(QCursor(Qt::BusyCursor));
        m_cursor = true;
    }
}

BusyWait::~BusyWait()
{
    if (m_cursor && QCoreApplication::instance())
        QGuiApplication::restoreOverrideCursor();
    if (m_guard)
        m_guard->leave();
}

bool BusyWait::isWaiting(const QWidget *form)
{
    // The guard stays on the form after its first wait, so its presence alone proves nothing; the
    // count decides.
    const Guard *g = Guard::of(form);
    return g && g->waits > 0;
}

} // namespace ck
