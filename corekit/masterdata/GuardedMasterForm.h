// The shared master-data form with the guards of corekit/masterdata/
// MasterGuards.h, registered under the class name the workbenches open:
//
//     VE_REGISTER_GUARDED_MASTER(THrm130_01Form, (ck::MasterGuards{.fixedIds = {1, 2}}),
//                                ck::MasterTable{...});
//
// The guards stand in parentheses: their braces may hold commas.
#pragma once

#include "corekit/masterdata/MasterGuards.h"
#include "corekit/ui/MasterDataForm.h"

namespace ck {

// A master-data form that runs its guards in addition to the base's steps, not in place of them.
class TGuardedMasterForm : public TMasterDataForm
{
    Q_OBJECT

public:
    TGuardedMasterForm(const MasterTable &table, const MasterGuards &guards, QWidget *parent = nullptr);

    void TableBeforePost() override;
    void DeleteEvent() override;

private:
    // Held by value, so the form does not depend on how long the caller's guards live.
    MasterGuards m_guards;
};

// Registers one guarded form for as long as the object lives. Tag supplies the declaration through
// static table() and guards() functions.
template<class Tag>
class GuardedMasterRegistrar
{
public:
    GuardedMasterRegistrar()
    {
        validateMasterTable(Tag::table());
        // Comes after validateMasterTable, so a declaration that makes it throw is never
        // registered.
        m_token = FormRegistry::instance().add(Tag::table().className, &GuardedMasterRegistrar::create, this);
    }
    ~GuardedMasterRegistrar() { FormRegistry::instance().remove(m_token); }
    // A copy would hold the same token and remove the registration a second time.
    GuardedMasterRegistrar(const GuardedMasterRegistrar &) = delete;
    GuardedMasterRegistrar &operator=(const GuardedMasterRegistrar &) = delete;

private:
    static QWidget *create(QWidget *parent) { return new TGuardedMasterForm(Tag::table(), Tag::guards(), parent); }
    quint64 m_token = 0;
};

} // namespace ck

// The table comes last because its initializer holds commas, which __VA_ARGS__ takes up again. The
// tag sits in an unnamed namespace, so it stays local to its source file. The registrar is a
// static object, hence the form is registered during static initialization; the semicolon comes
// from the place of use.
#define VE_REGISTER_GUARDED_MASTER(Name, Guards, ...)                                              \
    namespace {                                                                                    \
    struct ve_guardedTag_##Name                                                                    \
    {                                                                                              \
        VE_MASTER_DECLARATION(::ck::MasterTable, table, __VA_ARGS__)                               \
        VE_MASTER_DECLARATION(::ck::MasterGuards, guards, Guards)                                  \
    };                                                                                             \
    }                                                                                              \
    static const ::ck::GuardedMasterRegistrar<ve_guardedTag_##Name> ve_guardedRegistrar_##Name
