// Preloaded into VeERP by the start-up benchmark (LD_PRELOAD): ends the
// process with code 0 as soon as the login dialog is shown, so the program
// itself needs no hook. Any other dialog but the splash shown first ends it with code 3 and
// its class and title on stderr (under the offscreen platform nobody could
// answer it).
#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtWidgets/QDialog>
#include <QtWidgets/QMessageBox>

#include <cstdio>
#include <unistd.h>

namespace {

class LoginProbe : public QObject
{
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Show || !watched->isWidgetType())
            return false;
        if (watched->inherits("TSys700_01Form")) {
            std::fputs("login dialog shown\n", stdout);
            std::fflush(stdout);
            ::_exit(0);
        }
        // The splash is a dialog too; it is shown before the login.
        if (watched->inherits("TWelcomeForm"))
            return false;
        if (auto *dialog = qobject_cast<QDialog *>(watched)) {
            QString text = dialog->windowTitle();
            if (auto *box = qobject_cast<QMessageBox *>(dialog))
                text += QStringLiteral(": ") + box->text();
            std::fprintf(stderr, "%s shown before the login: %s\n", dialog->metaObject()->className(),
                         text.toLocal8Bit().constData());
            std::fflush(stderr);
            ::_exit(3);
        }
        return false;
    }
};

void installProbe()
{
    QCoreApplication::instance()->installEventFilter(new LoginProbe);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(installProbe)
