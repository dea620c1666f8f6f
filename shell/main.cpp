// VeERP: the main program.
#include "shell/AlertList.h"
#include "shell/ErpMain.h"
#include "shell/InstanceGuard.h"
#include "shell/StartUp.h"
#include "shell/Welcome.h"
#include "sysadmin/FirstAccountSet.h"
#include "sysadmin/Sys700_01.h"

#include "corekit/accountset/Catalogue.h"
#include "corekit/base/DbError.h"
#include "corekit/base/HomeFolder.h"
#include "corekit/base/QtTranslations.h"
#include "corekit/base/Registry.h"
#include "corekit/core/AppStatus.h"
#include "corekit/core/CrashHandler.h"
#include "corekit/core/EndSignals.h"
#include "corekit/core/Messages.h"
#include "corekit/core/Session.h"
#include "corekit/data/Sysdata.h"
#include "corekit/ui/Application.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QMessageBox>

#include <memory>

int main(int argc, char *argv[])
{
    ck::Application app(argc, argv);
    const QString title = ck::applicationTitle();
    QApplication::setApplicationName(QStringLiteral("VeERP"));
    QApplication::setApplicationDisplayName(title);

    QString homeError;
    const QString home = ck::enterHomeFolder(&homeError);
    if (home.isEmpty()) {
        QMessageBox::critical(nullptr, title, ck::unusableHomeText(homeError));
        return 1;
    }
    ck::Session &s = ck::session();
    s.ASystemPath = home + QLatin1Char('/');
    s.AVerPath = s.ASystemPath;
    ck::installCrashHandler(s.ASystemPath, QStringLiteral("VeERP"));
    // A plain `kill` or a closed terminal ends the program through its way
    // out: the session row goes, so the next login here is not refused.
    ck::quitOnEndSignals();

    ck::InstanceGuard guard(title, home);
    std::unique_ptr<ck::TSYSDM> dm;
    std::unique_ptr<TWelcomeForm> splash;
    std::unique_ptr<ck::WaitCursor> wait = std::make_unique<ck::WaitCursor>();

    // A second start in this home folder brings this one to the front: the
    // dialog in front (the login, a message) or else the main window.
    QObject::connect(&guard, &ck::InstanceGuard::raiseRequested, &app, [] {
        QWidget *front = QApplication::activeModalWidget();
        if (!front)
            front = TErpMainForm::instance();
        if (!front)
            return;
        // Out of the task bar as it was left, maximised or not.
        front->setWindowState(front->windowState() & ~Qt::WindowMinimized);
        front->show();
        front->raise();
        front->activateWindow();
    });

    ck::StartupSteps steps;
    steps.checkInstance = [&] { return guard.claim(); };
    steps.initLanguage = [&] {
        s.ALanguageID = ck::startupLanguageId();
        ck::installQtTranslations(s.ALanguageID);
    };
    steps.showSplash = [&] {
        if (!splash) {
            splash = std::make_unique<TWelcomeForm>();
            // It waits behind the main window; it never keeps the program alive.
            splash->setAttribute(Qt::WA_QuitOnClose, false);
        }
        splash->show();
        splash->repaint();
        QApplication::processEvents();
    };
    steps.closeSplash = [&] {
        if (splash)
            splash->hide();
    };
    steps.createDataModule = [&] {
        dm = std::make_unique<ck::TSYSDM>();
        ck::openLanguageTexts();
    };
    steps.connectCatalogue = [&] { return ck::connectCatalogue(dm->SYSADOC, s.ASystemPath); };
    steps.loadPackages = [&] {
        try {
            ck::loadInstalledPackages(dm->SYSADOC);
        } catch (const ck::DbError &e) {
            Commfun::ShowError(e);
        }
    };
    steps.offerFirstAccountSet = [&] {
        wait.reset();
        try {
            ck::offerFirstAccountSet(dm->SYSADOC);
        } catch (const ck::DbError &e) {
            Commfun::ShowError(e);
        }
    };
    steps.runLogin = [&] {
        wait.reset();
        TSys700_01Form login;
        return login.exec() == QDialog::Accepted;
    };
    steps.versionFolderDiffers = [&] { return s.AVerPath != s.ASystemPath; };
    steps.reloadLanguage = [] { ck::openLanguageTexts(); };
    steps.runMainWindow = [&] {
        ck::AlertList::instance().start(&dm->ADOC, s.AUserID, s.AAlertInterval);
        auto *main = new TErpMainForm;
        main->setAttribute(Qt::WA_DeleteOnClose, false);
        main->showInPlace();
        if (splash)
            splash->lower();
        QApplication::setQuitOnLastWindowClosed(true);
        const int code = QApplication::exec();
        // Every way out removes the session row (close path, cancelled
        // change of operator, modules changed).
        ck::endSessionRow();
        delete main;
        return code;
    };
    steps.closeConnections = [&] {
        dm->LangsADOC.close();
        dm->SYSADOC.close();
        dm->ADOC.close();
    };
    steps.showError = [](const ck::DbError &e) { Commfun::ShowError(e); };

    const int code = ck::runStartup(steps);
    splash.reset();
    dm.reset();
    return code;
}
