// Typed services that packages offer each other and the programs, so nobody
// links another package or resolves its symbols by name.
//
// A service is an interface (an abstract class) whose header the caller
// includes; the interface names itself with a static kServiceName. The
// package that implements it registers one object at file scope, as form
// units register their classes:
//
//     static tas::TaskRulesService impl;
//     static const ck::ServiceRegistrar<tas::TaskService> reg(impl);
//
// The registration lives as long as the package is loaded; ck::service<I>()
// gives the object or nullptr when no loaded package offers it. A later
// registration of the same interface hides an earlier one until it is
// removed (tests put a stand-in over the real service this way).
#pragma once

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QMutex>
#include <QtCore/QString>

namespace ck {

class ServiceRegistry
{
public:
    // The one registry of the process; lives until the process ends.
    static ServiceRegistry &instance();

    // Registers `service` under `name`; `owner`, an object inside the
    // registering library, tells the package loader whose it is. Returns the
    // token for remove().
    quint64 add(const char *name, void *service, const void *owner = nullptr);
    void remove(quint64 token);
    // The latest registration of `name`; nullptr when there is none.
    void *find(const char *name) const;

    // Bookkeeping of the package loader, as FormRegistry's: a library that
    // stays in memory after it is unloaded keeps its registrations aside
    // until it is loaded again.
    int retire(const QString &library);
    int revive(const QString &library);
    void forget(const QString &library);

private:
    struct Entry
    {
        QString name;
        void *service = nullptr;
        quint64 token = 0;
        QString library;
    };

    ServiceRegistry() = default;

    mutable QMutex m_mutex;
    QList<Entry> m_entries;   // in the order of registration
    QHash<QString, QList<Entry>> m_retired;
    quint64 m_nextToken = 1;
};

// The service of interface I that a loaded package offers; nullptr when none.
template<class I>
I *service()
{
    return static_cast<I *>(ServiceRegistry::instance().find(I::kServiceName));
}

// Registers `impl` as the service of interface I for the registrar's lifetime.
template<class I>
class ServiceRegistrar
{
public:
    explicit ServiceRegistrar(I &impl) : m_token(ServiceRegistry::instance().add(I::kServiceName, &impl, this)) {}
    ~ServiceRegistrar() { ServiceRegistry::instance().remove(m_token); }
    ServiceRegistrar(const ServiceRegistrar &) = delete;
    ServiceRegistrar &operator=(const ServiceRegistrar &) = delete;

private:
    quint64 m_token;
};

} // namespace ck
