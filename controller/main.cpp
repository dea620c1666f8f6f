// VeTsc: the transaction services controller. It runs in the home folder
// (VEERP_HOME, else the current folder), beside the main program's files.
#include "controller/TscChannel.h"
#include "controller/TscData.h"
#include "controller/TscMain.h"
#include "controller/TscPass.h"
#include "controller/TscTexts.h"
#include "corekit/base/HomeFolder.h"
#include "corekit/base/QtTranslations.h"
#include "corekit/base/Registry.h"
#include "corekit/base/TextStore.h"
#include "corekit/core/CrashHandler.h"
#include "corekit/core/LastGuard.h"
#include "corekit/core/Messages.h"
#include "corekit/ui/MessagesWidget.h"

#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QSystemTrayIcon>

int main(int argc, char **argv)
{
    ck::PrepareEnginesForWorkers();
    ck::KeepPassMemory();
    // An action that fails unexpectedly is reported; the controller keeps running.
    ck::GuardedApplication<QApplication> app(argc, argv, [] {
        Commfun::ShowMsg(Commfun::GetDBString(QString::fromLatin1(ck::tsc::kActionFailed), 1)
                             .arg(ck::describeCurrentException()),
                         1);
    });
    QApplication::setApplicationName(QStringLiteral("VeTsc"));
    // Until the texts are loaded the boxes carry the program's name.
    ck::setDefaultMessageService(&ck::widgetMessageService());
    ck::setMessageBoxTitle(QApplication::applicationName());
    QApplication::setApplicationDisplayName(QStringLiteral("Velmora Transaction Services Control"));
    QApplication::setApplicationVersion(QStringLiteral(PROJECT_VERSION_TEXT));
    // The window hides into the tray; closing it must not end the program.
    QApplication::setQuitOnLastWindowClosed(false);

    QString homeError;
    const QString home = ck::enterHomeFolder(&homeError);
    if (home.isEmpty()) {
        QMessageBox::critical(nullptr, QApplication::applicationDisplayName(), ck::unusableHomeText(homeError));
        return 1;
    }
    ck::installCrashHandler(home, QStringLiteral("VeTsc"));

    ck::TscChannel channel(home);
    if (!channel.listen()) {
        // One controller per user and home folder: bring the running one to the front.
        ck::TscChannel::ask(channel.name(), "SHOW", 3000);
        return 0;
    }

    const int languageId = ck::startupLanguageId();
    ck::installQtTranslations(languageId);
    ck::TTSCDM data;
    QString error;
    if (!data.open(home, languageId, &error)) {
        Commfun::ShowMsg(error, 1);
        return 1;
    }

    ck::TTscMainForm form(data, &channel);
    // exit(), not quit(): quit() first asks every window to close, and the
    // main window refuses (its close is the question, already answered).
    QObject::connect(&form, &ck::TTscMainForm::finished, &app, [] { QCoreApplication::exit(0); },
                     Qt::QueuedConnection);
    // Without a tray the window is the only way to reach the controller.
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        form.show();
    // The first pass runs at once.
    QTimer::singleShot(0, &form, &ck::TTscMainForm::Timer1Timer);
    return app.exec();
}
