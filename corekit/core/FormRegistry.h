// Form classes registered by name, so workbenches and the control panel can
// open a form of a package they do not link ("TTas510_01Form").
//
// A form unit registers its class once, at file scope:
//
//     VE_REGISTER_FORM(TTas510_01Form);
//
// which creates a static ck::FormRegistrar. Its constructor runs when the
// package is loaded and registers the class; when the package is unloaded the
// loader removes every class the package registered (the registrar's
// destructor does the same when the library leaves memory). Names
// are looked up ignoring case; registering a name again replaces the earlier
// registration.
#pragma once

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QMutex>
#include <QtCore/QString>
#include <QtCore/QStringList>

class QWidget;

namespace ck {

// A plain function, not a std::function: a registration may outlive the code
// of an unloaded package for a moment, and destroying a std::function would
// call into that code.
using FormFactory = QWidget *(*)(QWidget *parent);

// Dynamic properties through which a form talks to CreateFormInPackage.
// A form sets QueryAgain to true when its caller should query its data again
// (a QDialog without the property asks for it by being accepted).
inline constexpr char kQueryAgainProperty[] = "veQueryAgain";
// A form with MdiChild true lives as a window of the main window's MDI area:
// it is shown there and CreateFormInPackage returns at once with 0.
inline constexpr char kMdiChildProperty[] = "veMdiChild";
// The code of a workbench ("TASW00"), for IsWorkBench. Without it the first
// six characters of the object name are the code ("TasW00_01Form").
inline constexpr char kWorkbenchCodeProperty[] = "veWorkbenchCode";

class FormRegistry
{
public:
    // The one registry of the process; lives until the process ends.
    static FormRegistry &instance();

    // Registers (or replaces) `className`. `owner`, an object inside the
    // registering library (the registrar passes itself), tells the package
    // loader which library the class belongs to. Returns a token for
    // remove(token).
    quint64 add(const QString &className, FormFactory factory, const void *owner = nullptr);
    // Removes the registration of `className`; false when there is none.
    bool remove(const QString &className);
    // Removes the registration made under `token`, if it is still in place.
    void remove(quint64 token);

    bool contains(const QString &className) const;
    // The name as it was registered (its case), empty when not registered.
    QString registeredName(const QString &className) const;
    QStringList names() const;

    // Creates the form registered under `className` (any case) with `parent`,
    // once the open check (setOpenCheck) lets the user open it; nullptr when
    // the name is not registered, the check refuses it (`refused` is then
    // set true: the check has told the user why) or the factory gives
    // nothing.
    QWidget *create(const QString &className, QWidget *parent, bool *refused = nullptr) const;
    // As create(), without the open check: for a caller that asked it first,
    // and for the forms of the session itself (login, account sets, own
    // password), which no program right guards.
    QWidget *createUnchecked(const QString &className, QWidget *parent) const;

    // Asked by create() before a form is made: false refuses `className`
    // and has told the user why. CoreKit's user interface installs the check
    // of program rights (ck::checkFormRight); without one every form opens.
    using OpenCheck = bool (*)(const QString &className);
    void setOpenCheck(OpenCheck check);

    // Bookkeeping of the package loader. A library that stays in memory after
    // it is unloaded (the dynamic linker may keep it) runs no constructors
    // when it is loaded again, so its registrations are set aside and put
    // back. `library` is the canonical path of the file.
    int retire(const QString &library);   // registrations of `library` set aside
    int revive(const QString &library);   // put back what retire() set aside
    void forget(const QString &library);  // drop what retire() set aside

private:
    struct Entry
    {
        QString name;
        FormFactory factory = nullptr;
        quint64 token = 0;
        QString library;   // canonical path of the registering library, empty for the program
    };

    FormRegistry() = default;

    mutable QMutex m_mutex;
    OpenCheck m_openCheck = nullptr;
    QHash<QString, Entry> m_entries;   // key: name in lower case
    QHash<QString, QList<Entry>> m_retired;   // key: library
    quint64 m_nextToken = 1;
};

// The canonical path of the shared library holding `address`; empty for the
// program itself or when unknown. Registries note it so the package loader
// can set a library's registrations aside.
QString libraryOf(const void *address);

// Registers T under `className` for the registrar's lifetime.
template<class T>
class FormRegistrar
{
public:
    explicit FormRegistrar(const char *className)
        : m_token(FormRegistry::instance().add(QString::fromLatin1(className),
                                                &FormRegistrar::create,
                                                this))
    {
    }
    ~FormRegistrar() { FormRegistry::instance().remove(m_token); }
    FormRegistrar(const FormRegistrar &) = delete;
    FormRegistrar &operator=(const FormRegistrar &) = delete;

private:
    static QWidget *create(QWidget *parent) { return new T(parent); }
    quint64 m_token;
};

} // namespace ck

#define VE_REGISTER_FORM(Class) \
    static const ::ck::FormRegistrar<Class> ve_formRegistrar_##Class(#Class)
// For a class inside a namespace: VE_REGISTER_FORM_AS(ck::TBas300_01Form, TBas300_01Form)
#define VE_REGISTER_FORM_AS(Type, Name) \
    static const ::ck::FormRegistrar<Type> ve_formRegistrar_##Name(#Name)
