#include "corekit/ui/WaitForm.h"

#include "corekit/base/TextStore.h"

#include <QtCore/QEvent>
#include <QtCore/QPointer>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QVBoxLayout>

namespace ck {

TWaitForm::TWaitForm(QWidget *parent)
    : QWidget(parent, Qt::Dialog | Qt::FramelessWindowHint), m_label(new QLabel(this)), m_bar(new QProgressBar(this))
{
    setObjectName(QStringLiteral("WaitForm"));
    setWindowModality(Qt::ApplicationModal);
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(24, 18, 24, 18);
    l->addWidget(m_label);
    l->addWidget(m_bar);
    m_label->setAlignment(Qt::AlignCenter);
    m_bar->hide();
    setMinimumWidth(320);
}

void TWaitForm::start(const QString &textId, int maximum)
{
    setMessage(Commfun::GetDBString(textId, 1));
    m_bar->setVisible(maximum > 0);
    m_bar->setRange(0, maximum);
    m_bar->setValue(0);
    adjustSize();
    if (QWidget *w = QApplication::activeWindow(); w && w != this)
        move(w->geometry().center() - rect().center());
    show();
    raise();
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

void TWaitForm::finish()
{
    hide();
}

TWaitForm *WaitForm()
{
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
        if (--waits > 0 || !m_deleteHeld)
            return;
        m_deleteHeld = false;
        m_form->deleteLater();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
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
    const Guard *g = Guard::of(form);
    return g && g->waits > 0;
}

} // namespace ck
