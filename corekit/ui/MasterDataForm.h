// The one configurable master-data form: a list with an edit page over one
// master table (departments, posts, currencies, ...). A master table is
// declared once and registered under the class name the workbenches open:
//
//     VE_REGISTER_MASTER_TABLE(THrm120_01Form, ck::MasterTable{
//         .className = "THrm120_01Form", .programCode = "HRM120", .table = "HRM120",
//         .keyField = "H120_001", .captionId = "HRM12001001", .orderBy = "H120_002",
//         .fields = {{.field = "H120_002", .textId = "HRM12001002", .required = true, .unique = true},
//                    {.field = "H120_003", .textId = "HRM12001003", .required = true}},
//         .references = {{.table = "HRM150", .column = "H150_006", .textId = "UMS10000085"}}});
//
// The declaration and the checks of saves and deletes are in
// corekit/masterdata/MasterTable.h.
#pragma once

#include "corekit/core/FormRegistry.h"
#include "corekit/masterdata/MasterTable.h"
#include "corekit/ui/Bas200_01.h"

namespace ck {

class TMasterDataForm : public TBas200_01Form
{
    Q_OBJECT

public:
    TMasterDataForm(const MasterTable &table, QWidget *parent = nullptr);

    const MasterTable &masterTable() const { return m_table; }

    void SetInterface() override;
    void SetEmptyInit() override;
    void TableBeforePost() override;
    void TableAfterPost() override;
    void DeleteEvent() override;
    void RefreshEvent() override;

protected:
    // The key of the current row before the pending edit (see checkMasterRecord).
    QVariant currentKey() const;

private:
    void loadLookups();
    void showProblem(const FieldProblem &problem);
    MasterTable m_table;
    QHash<QString, QHash<QString, QString>> m_lookups;   // field (lower case) -> id text -> caption
};

// Registers the master form of Tag::table() under its class name (the
// declaration is validated first). Use VE_REGISTER_MASTER_TABLE.
template<class Tag>
class MasterTableRegistrar
{
public:
    MasterTableRegistrar()
    {
        validateMasterTable(Tag::table());
        m_token = FormRegistry::instance().add(Tag::table().className, &MasterTableRegistrar::create, this);
    }
    ~MasterTableRegistrar() { FormRegistry::instance().remove(m_token); }
    MasterTableRegistrar(const MasterTableRegistrar &) = delete;
    MasterTableRegistrar &operator=(const MasterTableRegistrar &) = delete;

private:
    static QWidget *create(QWidget *parent) { return new TMasterDataForm(Tag::table(), parent); }
    quint64 m_token = 0;
};

} // namespace ck

#define VE_REGISTER_MASTER_TABLE(Name, ...)                                                        \
    namespace {                                                                                    \
    struct ve_masterTag_##Name                                                                     \
    {                                                                                              \
        VE_MASTER_DECLARATION(::ck::MasterTable, table, __VA_ARGS__)                               \
    };                                                                                             \
    }                                                                                              \
    static const ::ck::MasterTableRegistrar<ve_masterTag_##Name> ve_masterRegistrar_##Name
