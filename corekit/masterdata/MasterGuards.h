// Rules some master tables need beyond the shared master-data form: trees
// whose parent may not be the row itself or one of its descendants, rows with
// fixed ids that stay, and references held in bracketed id lists ("[12][15]").
//
//     VE_REGISTER_GUARDED_MASTER(THrm130_01Form, (ck::MasterGuards{.fixedIds = {1, 2}}),
//                                ck::MasterTable{...});
//
// The guards stand in parentheses: their braces may hold commas.
#pragma once

#include "corekit/ui/MasterDataForm.h"

namespace ck {

struct MasterGuards
{
    QString parentField;                // tree: the column naming the parent row (0 at the top)
    QList<qint64> fixedIds;             // rows that are never deleted ("CKM10000002")
    QList<MasterReference> idLists;     // columns holding bracketed id lists that use the row
};

// A save of `key` (invalid for a new row) with parent `parent`: refused with
// "CKM10000001" on the parent field when the parent is the row itself or lies
// below it.
std::optional<FieldProblem> checkMasterParent(Connection &connection, const MasterTable &table,
                                              const MasterGuards &guards, const QVariant &key,
                                              const QVariant &parent);
// A delete of `key`: the fixed ids, then the id-list references, then the
// plain references of the table.
std::optional<FieldProblem> checkGuardedDelete(Connection &connection, const MasterTable &table,
                                               const MasterGuards &guards, const QVariant &key);

class TGuardedMasterForm : public TMasterDataForm
{
    Q_OBJECT

public:
    TGuardedMasterForm(const MasterTable &table, const MasterGuards &guards, QWidget *parent = nullptr);

    void TableBeforePost() override;
    void DeleteEvent() override;

private:
    MasterGuards m_guards;
};

template<class Tag>
class GuardedMasterRegistrar
{
public:
    GuardedMasterRegistrar()
    {
        validateMasterTable(Tag::table());
        m_token = FormRegistry::instance().add(Tag::table().className, &GuardedMasterRegistrar::create, this);
    }
    ~GuardedMasterRegistrar() { FormRegistry::instance().remove(m_token); }
    GuardedMasterRegistrar(const GuardedMasterRegistrar &) = delete;
    GuardedMasterRegistrar &operator=(const GuardedMasterRegistrar &) = delete;

private:
    static QWidget *create(QWidget *parent) { return new TGuardedMasterForm(Tag::table(), Tag::guards(), parent); }
    quint64 m_token = 0;
};

} // namespace ck

#define VE_REGISTER_GUARDED_MASTER(Name, Guards, ...)                                              \
    namespace {                                                                                    \
    struct ve_guardedTag_##Name                                                                    \
    {                                                                                              \
        static const ::ck::MasterTable &table()                                                    \
        {                                                                                          \
            _Pragma("GCC diagnostic push")                                                         \
            _Pragma("GCC diagnostic ignored \"-Wmissing-field-initializers\"")                     \
            static const ::ck::MasterTable t = __VA_ARGS__;                                        \
            _Pragma("GCC diagnostic pop")                                                          \
            return t;                                                                              \
        }                                                                                          \
        static const ::ck::MasterGuards &guards()                                                  \
        {                                                                                          \
            _Pragma("GCC diagnostic push")                                                         \
            _Pragma("GCC diagnostic ignored \"-Wmissing-field-initializers\"")                     \
            static const ::ck::MasterGuards g = Guards;                                            \
            _Pragma("GCC diagnostic pop")                                                          \
            return g;                                                                              \
        }                                                                                          \
    };                                                                                             \
    }                                                                                              \
    static const ::ck::GuardedMasterRegistrar<ve_guardedTag_##Name> ve_guardedRegistrar_##Name
