/*
 * Runs the program from the instance check to the exit code as one fixed sequence of replaceable
 * steps, and holds functions for opening the catalogue, the language texts and the installed
 * packages. Failures of opening the catalogue or the texts come back as values, so the sequence
 * branches on results instead of exceptions. SetLangs reads its folders and language id from the
 * session, so these must be set before it is called.
 */
#include "shell/StartUp.h"

#include "corekit/base/Connection.h"
#include "corekit/base/DbError.h"
#include "corekit/base/TextStore.h"
#include "corekit/accountset/Catalogue.h"
#include "corekit/core/Messages.h"
#include "corekit/core/PackageLoader.h"
#include "corekit/core/Session.h"
#include "corekit/data/Sysdata.h"

#include <QtCore/QDebug>

namespace ck {

QString applicationTitle()
{
    return QStringLiteral("Quorant ERP System");
}

int runStartup(const StartupSteps &steps)
{
    // An unset check counts as passed; a failed one is a normal end, hence code 0.
    if (steps.checkInstance && !steps.checkInstance())
        return 0;
    if (steps.initLanguage)
        steps.initLanguage();
    if (steps.showSplash)
        steps.showSplash();
    if (steps.createDataModule)
        steps.createDataModule();
    const std::optional<DbError> catalogueError = steps.connectCatalogue ? steps.connectCatalogue() : std::nullopt;
    if (catalogueError) {
        if (steps.closeSplash)
            steps.closeSplash();
        if (steps.showError)
            steps.showError(*catalogueError);
        return 1;
    }
    if (steps.loadPackages)
        steps.loadPackages();
    if (steps.closeSplash)
        steps.closeSplash();
    if (steps.offerFirstAccountSet)
        steps.offerFirstAccountSet();
    // Unlike the other steps, an unset login counts as refused, so the main window cannot be
    // reached without one.
    const bool loggedIn = steps.runLogin && steps.runLogin();
    if (!loggedIn) {
        if (steps.closeConnections)
            steps.closeConnections();
        return 0;
    }
    if (steps.showSplash)
        steps.showSplash();
    if (steps.versionFolderDiffers && steps.versionFolderDiffers() && steps.reloadLanguage)
        steps.reloadLanguage();
    const int code = steps.runMainWindow ? steps.runMainWindow() : 0;
    if (steps.closeSplash)
        steps.closeSplash();
    return code;
}

std::optional<DbError> connectCatalogue(Connection &catalogue, const QString &homeFolder)
{
    try {
        // Closing first lets the same connection be used for a repeated attempt.
        catalogue.close();
        openCatalogue(catalogue, homeFolder);
    } catch (const DbError &e) {
        // Opening may fail halfway; a caller that receives an error gets the connection closed.
        catalogue.close();
        return e;
    } catch (const std::exception &e) {
        catalogue.close();
        return DbError(QString::fromUtf8(e.what()));
    }
    return std::nullopt;
}

bool SetLangs(QString *error)
{
    const Session &s = session();
    QStringList folders;
    if (!s.AVerPath.isEmpty())
        folders << s.AVerPath;
    // Equal paths are listed once, so the message below does not name one folder twice.
    if (!s.ASystemPath.isEmpty() && s.ASystemPath != s.AVerPath)
        folders << s.ASystemPath;
    const QString file = TextStore::findFile(folders);
    if (file.isEmpty()) {
        if (error)
            *error = QStringLiteral("%1 not found in %2 or the program folder")
                         .arg(TextStore::defaultFileName(), folders.join(QStringLiteral(", ")));
        return false;
    }
    if (!TextStore::instance().load(file, s.ALanguageID, error))
        return false;
    // Without a data module the loaded texts alone count as success.
    if (TSYSDM *dm = SYSDM()) {
        try {
            dm->LangsADOC.open(DbKind::Embedded, QString(), file, QString(), QString(), Connection::ReadOnly);
        } catch (const DbError &e) {
            if (error)
                *error = e.message();
            return false;
        }
    }
    return true;
}

bool openLanguageTexts()
{
    QString why;
    if (SetLangs(&why))
        return true;
    Commfun::ShowMsg(TextStore::unusableFileMessage(why), 1);
    return false;
}

QStringList loadInstalledPackages(Connection &catalogue)
{
    QStringList files;
    const QVariantList rows = catalogue.column(
        QStringLiteral("select FFile from VeSystem where FInstall<>0 order by FNo"));
    for (const QVariant &f : rows) {
        // Trimming comes before the duplicate test: "A" and "A " give one entry, at the place of
        // the lower FNo.
        const QString file = f.toString().trimmed();
        if (!file.isEmpty() && !files.contains(file))
            files << file;
    }
    // A package that fails stays unloaded and is named once; the others load.
    return Commfun::LoadPacks(files);
}

} // namespace ck
