// Module packages: shared libraries named <deliverable>.vep in the program
// folder (VeTAS.vep, QrTAS.vep). Loading one runs its form units' registrars;
// unloading removes the classes it registered.
//
// Every package declares itself once, in one of its source files:
//
//     VE_PACKAGE("VeTAS");
//
// A library without that marker is not a package and is never kept loaded.
#pragma once

#include <QtCore/QString>
#include <QtCore/QList>
#include <QtCore/QStringList>

#define VE_PACKAGE(name) \
    extern "C" Q_DECL_EXPORT const char *vePackageName() { return name; }

namespace ck {

enum class PackageError {
    None,
    NotFound,      // no such file
    NotLoadable,   // the file is no shared library, or its dependencies are missing
    NotAPackage,   // a shared library without the package marker
    Damaged,       // the file, or a package file it needs, is cut short or broken
};

struct LoadedPackage
{
    int handle = 0;        // the loader's id, > 0
    QString name;          // what the package's marker returns
    QString filePath;      // absolute path of the file
};

// Loads and unloads packages. All calls come from the user-interface thread.
class PackageLoader
{
public:
    // Folder of the running executable unless set (tests point it elsewhere).
    static QString programFolder();
    // An empty folder returns to the executable's folder.
    static void setProgramFolder(const QString &folder);

    // Loads `fileName` (a bare name is looked up in the program folder, an
    // absolute path is used as it is). Returns the handle, > 0; the handle of
    // the earlier load when that file is loaded already. On failure returns 0,
    // loads nothing and sets `error` and `detail` (the system's reason). The
    // file and the files it needs from its own folder are checked before the
    // dynamic linker sees them, so a damaged one is refused (Damaged), never
    // mapped.
    static int load(const QString &fileName, PackageError *error = nullptr, QString *detail = nullptr);
    // Unloads the package of `handle`: first frees every widget whose class
    // the package implements (a form in an MDI window with its window), then
    // removes the classes it registered and unloads the library.
    static bool unload(int handle);
    // Unloads every package, the last loaded first.
    static void unloadAll();

    static QList<LoadedPackage> loaded();
    // The text id describing `error`.
    static QString errorTextId(PackageError error);
};

} // namespace ck

namespace Commfun {

// Loads a package (see ck::PackageLoader::load) and records its handle in
// ck::session().APackageHandle as decimal text. On failure shows the reason
// through the message service and returns 0.
int LoadPack(const QString &fileName);
// Loads several packages the same way; the packages that fail are left
// unloaded and reported together in one message. Returns the files that
// failed.
QStringList LoadPacks(const QStringList &fileNames);
// Unloads the package of `handle` and removes it from APackageHandle.
// False when no package has that handle.
bool UnloadPack(int handle);
// Unloads every package of APackageHandle, the last loaded first.
void UnloadAllPacks();

} // namespace Commfun
