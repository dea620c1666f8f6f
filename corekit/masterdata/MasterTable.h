// A master table as the shared master-data form (corekit/ui/MasterDataForm.h)
// shows it, and the checks of its saves and deletes, which need no window.
// A table without an id names its rows by typed columns together instead
// (`.keyFields = {"O151_001", "O151_002"}`): each is required, the combination
// is unique, and while other rows use a row its key stays.
//
// Table, column and key names come from the declaration in code and are
// checked to be plain names; values are always bound.
#pragma once

#include "corekit/base/Dialect.h"
#include "corekit/base/FieldProblem.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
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
    // Lookup: a fixed SELECT of two columns, the stored id and its caption;
    // or, without one, the text ids of fixed choices stored as 0, 1, ...
    QString lookupSql;
    QStringList choiceTextIds;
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
    QString departmentField;     // when given, only rows of the user's departments ("DEP" scope) are listed
    QList<MasterField> fields;
    QList<MasterReference> references;
};

// Throws std::logic_error when a name of the declaration is not a plain
// name, a key is missing or given twice, a key field or a date bound is not
// a field, a reference does not fit the key or a lookup has no statement.
void validateMasterTable(const MasterTable &table);
// "select * from <table> where <scope> order by <orderBy>", the scope on
// departmentField (ck::departmentScope) when the table names one.
SqlFragment masterSelectQuery(const MasterTable &table);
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

} // namespace ck

// Inside a registration macro: a static function `fn` returning a `Type`
// made once from a designated initialiser, whose omitted members are meant.
#define VE_MASTER_DECLARATION(Type, fn, ...)                                                        \
    static const Type &fn()                                                                        \
    {                                                                                              \
        _Pragma("GCC diagnostic push")                                                             \
        _Pragma("GCC diagnostic ignored \"-Wmissing-field-initializers\"")                         \
        static const Type value = __VA_ARGS__;                                                     \
        _Pragma("GCC diagnostic pop")                                                              \
        return value;                                                                              \
    }
