#include "corekit/core/PackageLoader.h"

#include "corekit/core/ElfCheck.h"
#include "corekit/base/TextStore.h"
#include "corekit/core/FormRegistry.h"
#include "corekit/core/Messages.h"
#include "corekit/core/Services.h"
#include "corekit/core/Session.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QLibrary>
#include <QtCore/QPointer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMdiSubWindow>

#include <memory>
#include <vector>

#ifdef Q_OS_UNIX
#include <dlfcn.h>
#endif

namespace ck {

namespace {

struct Record
{
    LoadedPackage info;
    std::unique_ptr<QLibrary> library;
    const void *base = nullptr;   // load address of the library
};

struct LoaderState
{
    std::vector<Record> loaded;   // in load order
    int nextHandle = 1;
    QString programFolder;
};

LoaderState &state()
{
    static LoaderState s;
    return s;
}

// Whether the dynamic linker holds `path` in memory right now.
bool isResident(const QString &path)
{
#ifdef Q_OS_UNIX
    void *h = dlopen(QFile::encodeName(path).constData(), RTLD_LAZY | RTLD_NOLOAD);
    if (!h)
        return false;
    dlclose(h);
    return true;
#else
    Q_UNUSED(path);
    return false;
#endif
}

// The file that defines `symbol`, so a library that merely links a package
// is not taken for that package.
QString fileDefining(const void *symbol, const void **base)
{
#ifdef Q_OS_UNIX
    Dl_info info{};
    if (dladdr(symbol, &info) == 0 || !info.dli_fname)
        return {};
    *base = info.dli_fbase;
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).canonicalFilePath();
#else
    Q_UNUSED(symbol);
    Q_UNUSED(base);
    return {};
#endif
}

// Whether the class of `object` is implemented in the library loaded at
// `base`: its virtual table lies in that library.
bool implementedIn(const QObject *object, const void *base)
{
#ifdef Q_OS_UNIX
    const void *vtable = *reinterpret_cast<const void *const *>(object);
    Dl_info info{};
    return dladdr(vtable, &info) != 0 && info.dli_fbase == base;
#else
    Q_UNUSED(object);
    Q_UNUSED(base);
    return false;
#endif
}

// Frees the widgets whose classes the library at `base` implements, so none
// is left pointing into unloaded code. A form inside an MDI window goes with
// its window.
void freeWidgetsOf(const void *base)
{
    if (!base || !qobject_cast<QApplication *>(QCoreApplication::instance()) || QCoreApplication::closingDown())
        return;
    QList<QPointer<QWidget>> doomed;
    const QWidgetList widgets = QApplication::allWidgets();
    for (QWidget *w : widgets) {
        if (!implementedIn(w, base))
            continue;
        bool insideAnother = false;
        for (QWidget *p = w->parentWidget(); p && !insideAnother; p = p->parentWidget())
            insideAnother = implementedIn(p, base);
        if (insideAnother)
            continue;
        if (auto *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget()))
            doomed.append(sub);
        else
            doomed.append(w);
    }
    for (const QPointer<QWidget> &w : std::as_const(doomed))
        delete w.data();
}

// Unloads `library` and keeps the form and service registries in step with
// what the dynamic linker really did.
void release(QLibrary &library, const QString &path, const void *base)
{
    freeWidgetsOf(base);
    FormRegistry &forms = FormRegistry::instance();
    ServiceRegistry &services = ServiceRegistry::instance();
    forms.retire(path);
    services.retire(path);
    library.unload();
    if (!isResident(path)) {
        forms.forget(path);
        services.forget(path);
    }
}

// Checks `path` and, through the names it needs, the files of its own folder
// that the dynamic linker would map with it (those already in memory are
// not mapped again). The problem found, empty when none.
QString checkFiles(const QString &path, QStringList &seen)
{
    if (seen.contains(path) || isResident(path))
        return {};
    seen.append(path);
    const ElfCheck check = checkSharedObject(path);
    if (!check.elf)
        return {};   // not a library at all: the linker reads and refuses it
    if (!check.ok)
        return check.problem;
    const QDir folder = QFileInfo(path).absoluteDir();
    for (const QString &name : check.needed) {
        const QFileInfo dependency(folder.filePath(name));
        if (!dependency.isFile())
            continue;
        const QString problem = checkFiles(dependency.canonicalFilePath(), seen);
        if (!problem.isEmpty())
            return problem;
    }
    return {};
}

void setError(PackageError *error, QString *detail, PackageError e, const QString &text)
{
    if (error)
        *error = e;
    if (detail)
        *detail = text;
}

} // namespace

QString PackageLoader::programFolder()
{
    const QString &f = state().programFolder;
    return f.isEmpty() ? QCoreApplication::applicationDirPath() : f;
}

void PackageLoader::setProgramFolder(const QString &folder)
{
    state().programFolder = folder;
}

int PackageLoader::load(const QString &fileName, PackageError *error, QString *detail)
{
    setError(error, detail, PackageError::None, QString());
    LoaderState &st = state();

    const QString trimmed = fileName.trimmed();
    QFileInfo fi(QDir::isAbsolutePath(trimmed) ? trimmed : QDir(programFolder()).filePath(trimmed));
    if (trimmed.isEmpty() || !fi.isFile()) {
        setError(error, detail, PackageError::NotFound, fi.absoluteFilePath());
        return 0;
    }
    const QString path = fi.canonicalFilePath();

    for (const Record &r : st.loaded) {
        if (r.info.filePath == path)
            return r.info.handle;
    }

    // A library the linker kept in memory after an earlier unload runs no
    // constructors now; its registrations come back from the registry.
    const bool wasResident = isResident(path);
    if (!wasResident) {
        // Left from an earlier life of the file.
        FormRegistry::instance().forget(path);
        ServiceRegistry::instance().forget(path);
    }

    QStringList seen;
    if (const QString problem = checkFiles(path, seen); !problem.isEmpty()) {
        setError(error, detail, PackageError::Damaged, problem);
        return 0;
    }

    auto library = std::make_unique<QLibrary>(path);
    if (!library->load()) {
        setError(error, detail, PackageError::NotLoadable, library->errorString());
        return 0;
    }

    using NameFn = const char *(*)();
    auto nameFn = reinterpret_cast<NameFn>(library->resolve("vePackageName"));
    const void *base = nullptr;
    if (!nameFn || fileDefining(reinterpret_cast<const void *>(nameFn), &base) != path) {
        setError(error, detail, PackageError::NotAPackage, path);
        release(*library, path, nullptr);
        return 0;
    }

    if (wasResident) {
        FormRegistry::instance().revive(path);
        ServiceRegistry::instance().revive(path);
    }

    Record r;
    r.info.handle = st.nextHandle++;
    r.info.name = QString::fromUtf8(nameFn());
    r.info.filePath = path;
    r.library = std::move(library);
    r.base = base;
    const int handle = r.info.handle;
    st.loaded.push_back(std::move(r));
    return handle;
}

bool PackageLoader::unload(int handle)
{
    LoaderState &st = state();
    for (auto it = st.loaded.begin(); it != st.loaded.end(); ++it) {
        if (it->info.handle == handle) {
            Record r = std::move(*it);
            st.loaded.erase(it);
            release(*r.library, r.info.filePath, r.base);
            return true;
        }
    }
    return false;
}

void PackageLoader::unloadAll()
{
    LoaderState &st = state();
    while (!st.loaded.empty())
        unload(st.loaded.back().info.handle);
}

QList<LoadedPackage> PackageLoader::loaded()
{
    QList<LoadedPackage> out;
    for (const Record &r : state().loaded)
        out.append(r.info);
    return out;
}

QString PackageLoader::errorTextId(PackageError error)
{
    switch (error) {
    case PackageError::None:
        return {};
    case PackageError::NotFound:
        return QStringLiteral("CKC10001001");
    case PackageError::NotLoadable:
        return QStringLiteral("CKC10001002");
    case PackageError::NotAPackage:
        return QStringLiteral("CKC10001003");
    case PackageError::Damaged:
        return QStringLiteral("CKC10001004");
    }
    return {};
}

} // namespace ck

namespace Commfun {

namespace {

int loadAndRecord(const QString &fileName, ck::PackageError *error, QString *detail)
{
    const int handle = ck::PackageLoader::load(fileName, error, detail);
    if (handle == 0)
        return 0;
    QStringList &handles = ck::session().APackageHandle;
    const QString text = QString::number(handle);
    if (!handles.contains(text))
        handles.append(text);
    return handle;
}

} // namespace

int LoadPack(const QString &fileName)
{
    ck::PackageError error = ck::PackageError::None;
    QString detail;
    const int handle = loadAndRecord(fileName, &error, &detail);
    if (handle == 0) {
        // The file name stays visible; the system's reason is folded away.
        ck::showAbout(ck::Message::Kind::Error, ck::PackageLoader::errorTextId(error), fileName, detail);
        return 0;
    }
    return handle;
}

QStringList LoadPacks(const QStringList &fileNames)
{
    QStringList failed;
    QStringList lines;
    QStringList details;
    for (const QString &fileName : fileNames) {
        ck::PackageError error = ck::PackageError::None;
        QString detail;
        if (loadAndRecord(fileName, &error, &detail) != 0)
            continue;
        failed.append(fileName);
        lines.append(fileName + QStringLiteral(": ") + Commfun::GetDBString(ck::PackageLoader::errorTextId(error), 1));
        details.append(detail);
    }
    if (!failed.isEmpty())
        ck::showAbout(ck::Message::Kind::Error, QStringLiteral("CKC10001005"), lines.join(QLatin1Char('\n')),
                      details.join(QLatin1Char('\n')));
    return failed;
}

bool UnloadPack(int handle)
{
    ck::session().APackageHandle.removeAll(QString::number(handle));
    return ck::PackageLoader::unload(handle);
}

void UnloadAllPacks()
{
    QStringList &handles = ck::session().APackageHandle;
    while (!handles.isEmpty()) {
        const int handle = handles.takeLast().toInt();
        ck::PackageLoader::unload(handle);
    }
}

} // namespace Commfun
