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
// A table without an id names its rows by typed columns together instead
// (`.keyFields = {"O151_001", "O151_002"}`): each is required, the combination
// is unique, and while other rows use a row its key stays.
//
// Table, column and key names come from the declaration in code and are
// checked to be plain names; values are always bound.
#pragma once

#include "corekit/core/FormRegistry.h"
#include "corekit/ui/Bas200_01.h"

#include <QtCore/QVariantMap>

#include <optional>

namespace ck {

class Connection;

struct MasterField
{
    enum Kind { Text, Integer, Float, Date, Check, Lookup, Memo };

    QString field;
    QString textId;              // caption of the column and of the edit row
    Kind kind = Text;
    bool required = false;       // must not be empty ("CKU10003001")
    bool unique = false;         // no other row may hold the same value ("CKU10003002")
    int width = 0;               // grid column width (0: the grid decides)
    QString format;              // display format of numbers and dates
    bool inGrid = true;
    bool inEdit = true;
    int maxLength = 0;           // texts
    // Lookup: a fixed SELECT of two columns, the stored id and its caption.
    QString lookupSql;
    QVariant defaultValue;       // a new record starts with it
    QString notBefore;           // a date that may not come before this field's date ("UMS10000320")
};

// Rows of another table that use a master row; while one exists the master
// row cannot be deleted.
struct MasterReference
{
    QString table;
    QString column;
    QString textId;              // message; "CKU10003003" when empty
    QStringList columns;         // a key of several columns: the columns holding it, in key order
};

struct MasterTable
{
    QString className;           // "THrm120_01Form"
    QString programCode;         // "HRM120"
    QString table;               // "HRM120"
    QString keyField;            // auto-increment id ("H120_001")
    QStringList keyFields;       // instead of an id: typed fields naming the row together
    QString captionId;           // form caption; program code + "01001" when empty
    QString orderBy;             // "H120_002" or "H120_002,H120_003"
    QList<MasterField> fields;
    QList<MasterReference> references;
};

// Throws std::logic_error when a name of the declaration is not a plain
// name, a key is missing or given twice, a key field or a date bound is not
// a field, a reference does not fit the key or a lookup has no statement.
void validateMasterTable(const MasterTable &table);
// "select * from <table> order by <orderBy>".
QString masterSelectSql(const MasterTable &table);
// The id field, or the fields of a key of several columns.
QStringList masterKeyFields(const MasterTable &table);

// A row's key below is its id, or for a key of several columns a QVariantList
// of their values in key order; invalid for a new row.
//
// The checks of a save: required fields (trimmed texts; key fields always),
// dates before their bound, unique fields, then a key of several columns
// against the other rows, and that a used row keeps its key ("CKU10003006";
// the problem's field lists the key fields, comma-separated). `values` maps
// field names (any case) to the values to be written.
std::optional<FieldProblem> checkMasterRecord(Connection &connection, const MasterTable &table,
                                              const QVariantMap &values, const QVariant &key);
// The check of a delete: the first reference that uses `key`.
std::optional<FieldProblem> checkMasterDelete(Connection &connection, const MasterTable &table, const QVariant &key);

class TMasterDataForm : public TBas200_01Form
{
    Q_OBJECT

public:
    TMasterDataForm(const MasterTable &table, QWidget *parent = nullptr);

    const MasterTable &masterTable() const { return m_table; }

    void SetInterface() override;
    void SetEmptyInit() override;
    void TableBeforePost() override;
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
        static const ::ck::MasterTable &table()                                                    \
        {                                                                                          \
            _Pragma("GCC diagnostic push")                                                         \
            _Pragma("GCC diagnostic ignored \"-Wmissing-field-initializers\"")                     \
            static const ::ck::MasterTable t = __VA_ARGS__;                                        \
            _Pragma("GCC diagnostic pop")                                                          \
            return t;                                                                              \
        }                                                                                          \
    };                                                                                             \
    }                                                                                              \
    static const ::ck::MasterTableRegistrar<ve_masterTag_##Name> ve_masterRegistrar_##Name
