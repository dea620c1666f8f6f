/*
 * Keeps service pointers under one mutex in two places: the live list that find() searches and the
 * lists retire() sets aside for each library. A registrar's lifetime drives add() and remove().
 * The package loader calls retire() before unloading, then forget() if the library left memory;
 * otherwise revive() restores the entries at the next load.
 */
#include "corekit/core/Services.h"

#include "corekit/core/FormRegistry.h"

#include <QtCore/QMutexLocker>

#include <cstring>

namespace ck {

ServiceRegistry &ServiceRegistry::instance()
{
    // Never destroyed, as the form registry: registrars of packages still
    // loaded at exit run after CoreKit's own statics may be gone.
    static ServiceRegistry *registry = new ServiceRegistry;
    return *registry;
}

quint64 ServiceRegistry::add(const char *name, void *service, const void *owner)
{
    Entry e;
    e.name = QString::fromLatin1(name);
    e.service = service;
    e.library = libraryOf(owner);
    QMutexLocker lock(&m_mutex);
    e.token = m_nextToken++;
    m_entries.append(e);
    return e.token;
}

void ServiceRegistry::remove(quint64 token)
{
    QMutexLocker lock(&m_mutex);
    // A token whose entry is already set aside matches nothing here; forget() drops that entry.
    m_entries.removeIf([token](const Entry &e) { return e.token == token; });
}

void *ServiceRegistry::find(const char *name) const
{
    const QLatin1StringView wanted(name, qsizetype(std::strlen(name)));
    QMutexLocker lock(&m_mutex);
    for (auto it = m_entries.crbegin(); it != m_entries.crend(); ++it) {
        if (it->name == wanted)
            return it->service;
    }
    return nullptr;
}

int ServiceRegistry::retire(const QString &library)
{
    QMutexLocker lock(&m_mutex);
    QList<Entry> &aside = m_retired[library];
    const qsizetype before = aside.size();
    m_entries.removeIf([&](const Entry &e) {
        if (e.library != library)
            return false;
        aside.append(e);
        return true;
    });
    // Counts only the entries moved by this call, as the list may hold earlier ones.
    return int(aside.size() - before);
}

int ServiceRegistry::revive(const QString &library)
{
    QMutexLocker lock(&m_mutex);
    const QList<Entry> aside = m_retired.take(library);
    // Tokens stay unchanged, so remove() still works; at the end of the list, revived entries hide
    // older ones of the same name.
    m_entries.append(aside);
    return int(aside.size());
}

void ServiceRegistry::forget(const QString &library)
{
    QMutexLocker lock(&m_mutex);
    m_retired.remove(library);
}

} // namespace ck
