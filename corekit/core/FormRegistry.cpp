/*
 * Maps form names, in lower case, to factory functions and creates forms from them. Registrations
 * arrive through add() and leave by name, by token or, for a whole library, by being set aside.
 * One mutex guards the tables and the open check, but foreign code, the check and the factories,
 * runs with it released because it may call back into the registry.
 */
#include "corekit/core/FormRegistry.h"

#include <QtCore/QFileInfo>
#include <QtCore/QMutexLocker>

#ifdef Q_OS_UNIX
#include <dlfcn.h>
#endif

namespace ck {

FormRegistry &FormRegistry::instance()
{
    // Never destroyed: registrars of packages still loaded at exit run their
    // destructors after CoreKit's own statics may be gone.
    static FormRegistry *registry = new FormRegistry;
    return *registry;
}

QString libraryOf(const void *address)
{
#ifdef Q_OS_UNIX
    if (!address)
        return {};
    Dl_info info{};
    if (dladdr(address, &info) == 0 || !info.dli_fname || !*info.dli_fname)
        return {};
    // The canonical form resolves symbolic links, so one file gives one key whichever path it was
    // loaded by; it is empty when the file does not exist.
    const QString path = QFileInfo(QString::fromLocal8Bit(info.dli_fname)).canonicalFilePath();
    return path;
#else
    Q_UNUSED(address);
    return {};
#endif
}

quint64 FormRegistry::add(const QString &className, FormFactory factory, const void *owner)
{
    const QString library = libraryOf(owner);
    QMutexLocker lock(&m_mutex);
    Entry e;
    e.name = className;
    e.factory = factory;
    e.token = m_nextToken++;
    e.library = library;
    const quint64 token = e.token;
    // A name registered again replaces the old entry and its token. If token 1 was replaced by
    // token 2, a late remove(1) finds nothing and leaves the newer form in place.
    m_entries.insert(className.toLower(), std::move(e));
    return token;
}

bool FormRegistry::remove(const QString &className)
{
    QMutexLocker lock(&m_mutex);
    return m_entries.remove(className.toLower()) > 0;
}

void FormRegistry::remove(quint64 token)
{
    QMutexLocker lock(&m_mutex);
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
        if (it->token == token) {
            m_entries.erase(it);
            return;
        }
    }
}

bool FormRegistry::contains(const QString &className) const
{
    QMutexLocker lock(&m_mutex);
    return m_entries.contains(className.toLower());
}

QString FormRegistry::registeredName(const QString &className) const
{
    QMutexLocker lock(&m_mutex);
    auto it = m_entries.constFind(className.toLower());
    return it == m_entries.cend() ? QString() : it->name;
}

QStringList FormRegistry::names() const
{
    QMutexLocker lock(&m_mutex);
    QStringList out;
    out.reserve(m_entries.size());
    for (const Entry &e : m_entries)
        out << e.name;
    out.sort(Qt::CaseInsensitive);
    return out;
}

QWidget *FormRegistry::create(const QString &className, QWidget *parent, bool *refused) const
{
    // Cleared first, so a caller can tell an unknown name from a refusal, as both return nullptr.
    if (refused)
        *refused = false;
    OpenCheck check = nullptr;
    {
        QMutexLocker lock(&m_mutex);
        if (!m_entries.contains(className.toLower()))
            return nullptr;
        check = m_openCheck;
    }
    // Outside the lock: the check reads the database and may show a message.
    if (check && !check(className)) {
        if (refused)
            *refused = true;
        return nullptr;
    }
    // Looks the name up again, since the registration may have gone while the check ran unlocked.
    return createUnchecked(className, parent);
}

QWidget *FormRegistry::createUnchecked(const QString &className, QWidget *parent) const
{
    FormFactory factory = nullptr;
    {
        QMutexLocker lock(&m_mutex);
        auto it = m_entries.constFind(className.toLower());
        if (it == m_entries.cend())
            return nullptr;
        factory = it->factory;
    }
    // Outside the lock: a form's constructor may register or look up forms.
    return factory ? factory(parent) : nullptr;
}

void FormRegistry::setOpenCheck(OpenCheck check)
{
    QMutexLocker lock(&m_mutex);
    m_openCheck = check;
}

int FormRegistry::retire(const QString &library)
{
    QMutexLocker lock(&m_mutex);
    // Appends to what an earlier retire() left. remove() does not search this list, so entries set
    // aside stay until revive() or forget().
    QList<Entry> &aside = m_retired[library];
    int n = 0;
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        if (it->library == library) {
            aside.append(std::move(*it));
            // erase() already yields the next entry; advancing again would skip one.
            it = m_entries.erase(it);
            ++n;
        } else {
            ++it;
        }
    }
    return n;
}

int FormRegistry::revive(const QString &library)
{
    QMutexLocker lock(&m_mutex);
    // take() empties the list, so a second revive() returns 0. Entries keep their tokens, so their
    // registrars can still remove them, and they replace a registration made under the same name
    // meanwhile.
    const QList<Entry> aside = m_retired.take(library);
    for (const Entry &e : aside)
        m_entries.insert(e.name.toLower(), e);
    return int(aside.size());
}

void FormRegistry::forget(const QString &library)
{
    QMutexLocker lock(&m_mutex);
    m_retired.remove(library);
}

} // namespace ck
