// Preloaded (LD_PRELOAD) into the real VeERP or VeTsc by the tests that start
// and end them: it plays the user, so the programs need no hook of their
// own. It logs in with what the login dialog remembers, waits for the main
// window, asks it to exit and answers Yes to every question; any other
// dialog is cancelled. A message shown while the login dialog is open (a
// refused login) cancels the login after it, so the program ends. With
// VEERP_PROBE_STAY set it leaves the main window open, for a test that ends
// the program itself. Each step is written to stderr for the test's log.
#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtWidgets/QAbstractButton>
#include <QtGui/QAction>
#include <QtWidgets/QDialog>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>

#include <cstdio>

namespace {

void say(const QString &text)
{
    std::fprintf(stderr, "exit probe: %s\n", text.toLocal8Bit().constData());
    std::fflush(stderr);
}

class ExitProbe : public QObject
{
public:
    using QObject::QObject;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Show || !watched->isWidgetType())
            return false;
        auto *widget = static_cast<QWidget *>(watched);
        if (!widget->isWindow())
            return false;
        QPointer<QWidget> w(widget);
        const auto later = [w](int ms, auto step) {
            QTimer::singleShot(ms, QCoreApplication::instance(), [w, step] {
                if (w)
                    step(w.data());
            });
        };
        const QString name = QString::fromLatin1(widget->metaObject()->className());
        if (name == QLatin1String("TWelcomeForm"))
            return false;
        if (auto *box = qobject_cast<QMessageBox *>(widget)) {
            say(QStringLiteral("question or message: ") + box->text());
            later(50, [this](QWidget *x) {
                auto *b = static_cast<QMessageBox *>(x);
                QAbstractButton *answer = b->button(QMessageBox::Yes);
                if (!answer)
                    answer = b->button(QMessageBox::Ok);
                if (answer)
                    answer->click();
                else
                    b->reject();
                if (m_login) {
                    say(QStringLiteral("login cancelled"));
                    QMetaObject::invokeMethod(m_login.data(), &QDialog::reject, Qt::QueuedConnection);
                }
            });
        } else if (name == QLatin1String("TSys700_01Form")) {
            say(QStringLiteral("login"));
            m_login = static_cast<QDialog *>(widget);
            later(50, [](QWidget *x) {
                for (QPushButton *button : x->findChildren<QPushButton *>()) {
                    if (button->isDefault())
                        button->click();
                }
            });
        } else if (qobject_cast<QMainWindow *>(widget) && !m_exitAsked) {
            m_exitAsked = true;
            say(QStringLiteral("main window ") + name);
            if (qEnvironmentVariableIsSet("VEERP_PROBE_STAY"))
                return false;
            // Exit as the user does: the exit action where the window has
            // one, else the window's close button.
            later(1500, [](QWidget *x) {
                say(QStringLiteral("exit"));
                if (auto *exit = x->findChild<QAction *>(QStringLiteral("ActExit")))
                    exit->trigger();
                else
                    x->close();
            });
        } else if (qobject_cast<QDialog *>(widget)) {
            say(QStringLiteral("dialog cancelled: ") + name);
            later(50, [](QWidget *x) { static_cast<QDialog *>(x)->reject(); });
        }
        return false;
    }

private:
    bool m_exitAsked = false;
    QPointer<QDialog> m_login;   // while the login dialog lives
};

void installProbe()
{
    // The application owns it: the sanitizer build counts what is left.
    QCoreApplication::instance()->installEventFilter(new ExitProbe(QCoreApplication::instance()));
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(installProbe)
