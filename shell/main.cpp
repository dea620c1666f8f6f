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
#include "corekit/base/QtTranslations.h"
#include "corekit/base/Registry.h"
#include "corekit/core/AppStatus.h"
#include "corekit/core/CrashHandler.h"
#include "corekit/core/Messages.h"
#include "corekit/core/Session.h"
#include "corekit/data/Sysdata.h"

#include <QtCore/QDir>
#include <QtWidgets/QApplication>

#include <memory>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QString title = ck::applicationTitle();
    QApplication::setApplicationName(QStringLiteral("VeERP"));
    QApplication::setApplicationDisplayName(title);

    ck::Session &s = ck::session();
    s.ASystemPath = QDir::currentPath() + QLatin1Char('/');
    s.AVerPath = s.ASystemPath;
    ck::installCrashHandler(s.ASystemPath, QStringLiteral("VeERP"));

    ck::InstanceGuard guard(title);
    std::unique_ptr<ck::TSYSDM> dm;
    std::unique_ptr<TWelcomeForm> splash;
    std::unique_ptr<ck::WaitCursor> wait = std::make_unique<ck::WaitCursor>();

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
    steps.connectCatalogue = [&]() -> QString {
        try {
            dm->SYSADOC.close();
            ck::openCatalogue(dm->SYSADOC, s.ASystemPath);
        } catch (const ck::DbError &e) {
            return e.message();
        } catch (const std::exception &e) {
            return QString::fromUtf8(e.what());
        }
        return QString();
    };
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
        QObject::connect(&guard, &ck::InstanceGuard::raiseRequested, main, [main] {
            main->showMaximized();
            main->raise();
            main->activateWindow();
        });
        main->showMaximized();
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
    steps.showError = [](const QString &text) { Commfun::ShowMsg(text, 1); };

    const int code = ck::runStartup(steps);
    splash.reset();
    dm.reset();
    return code;
}
