// The program body's sequence, from the instance check to the end of the
// message loop, with each step a replaceable function so that tests can run
// the order and its failures without windows.
#pragma once

#include "corekit/base/DbError.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>
#include <optional>

namespace ck {

class Connection;

// "Quorant ERP System": the instance guard's and the application's title.
QString applicationTitle();

struct StartupSteps
{
    std::function<bool()> checkInstance;          // false: another instance runs and was raised
    std::function<void()> initLanguage;           // LanguageID from the registry, seeded from the locale
    std::function<void()> showSplash;
    std::function<void()> closeSplash;
    std::function<void()> createDataModule;       // data module and texts (SetLangs)
    std::function<std::optional<DbError>()> connectCatalogue;   // the failure, if any
    std::function<void()> loadPackages;           // the installed modules
    std::function<void()> offerFirstAccountSet;   // a fresh catalogue lists no account set
    std::function<bool()> runLogin;               // true: a user is logged in
    std::function<bool()> versionFolderDiffers;   // AVerPath != ASystemPath
    std::function<void()> reloadLanguage;         // SetLangs again
    std::function<int()> runMainWindow;           // main window and the message loop
    std::function<void()> closeConnections;       // language, catalogue, account set, in this order
    std::function<void(const DbError &)> showError;    // the catalogue's failure
};

// Runs the sequence; returns the exit code (0, or 1 when the catalogue
// cannot be connected).
int runStartup(const StartupSteps &steps);

// Opens the catalogue of the home folder (creating or upgrading it); the
// failure, if any.
std::optional<DbError> connectCatalogue(Connection &catalogue, const QString &homeFolder);

// Opens the language texts of the session's language from the first of
// AVerPath, ASystemPath and the program folder holding Languages.dat, and
// keeps LangsADOC of the data module open on the same file.
bool SetLangs(QString *error = nullptr);
// SetLangs; when it fails (no file, or a damaged one), says so in all three
// languages with the reason, so nobody meets bare text ids unexplained. The
// program goes on either way.
bool openLanguageTexts();

// Loads the package of every module the catalogue marks installed; the
// names of the files that failed (named together in one message; the
// program goes on without them).
QStringList loadInstalledPackages(Connection &catalogue);

} // namespace ck
