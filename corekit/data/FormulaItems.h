// The rules of formula items, shared by attendance (CWA150) and payroll
// (PAY150): the wizard's checks, saving an item with the rows that must come
// with it, deleting one that nothing uses, and the computation order.
//
// A module describes its item table once (FormulaItemTable); every column
// name is built from that description, values are always bound. Each write
// runs in one transaction and re-checks what it relies on inside it.
#pragma once

#include "corekit/data/FormulaCatalogue.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

namespace ck {

class Connection;

struct TableColumn
{
    QString table;
    QString column;
};

struct FormulaItemTable
{
    formula::Module module = formula::Module::Attendance;
    QString table;                    // "CWA150"
    QString prefix;                   // "C150": the columns are C150_001 .. C150_009
    int codeLength = 6;               // what the wizard accepts
    int nameLength = 30;
    int unitCount = 6;                // unit entries 0 .. unitCount-1
    bool hasKind = false;             // prefix_009: 0 addition, 1 deduction, 2 total
    qint64 firstSystemId = 0;         // ids firstSystemId .. lastSystemId are system items,
    qint64 lastSystemId = 0;          // neither changed nor deleted
    QList<TableColumn> uses;          // rows naming an item: while one exists it stays
    // Statements run inside the item's transaction with the item id as
    // their one parameter: after an insert (rows every item has) and before
    // a delete (those rows again).
    QStringList afterInsert;
    QStringList beforeDelete;

    QString column(int number) const;   // column(2) == "C150_002"
};

// Computation types.
inline constexpr int kItemFromTransactions = 0;
inline constexpr int kItemByFormula = 1;

// What the item wizard gathers. Units, types and kinds are entry indexes;
// -1 when nothing is chosen.
struct FormulaItemInput
{
    qint64 id = 0;          // 0: a new item
    QString startCode;      // the code when the wizard opened (update)
    QString code;
    QString name;
    int unit = 0;
    int type = kItemFromTransactions;
    int kind = 0;
    bool active = true;
    QString formula;        // written only when type is kItemByFormula
};

struct FormulaItemSave
{
    QList<FieldProblem> problems;       // fields are the item table's columns
    std::optional<formula::Diagnostic> formulaError;
    qint64 id = 0;                      // the saved item
    bool ok() const { return problems.isEmpty(); }
};

// Whether `id` is a system item of `table`.
bool isSystemItem(const FormulaItemTable &table, qint64 id);

// The checks of the wizard's input page, in its order, every one that
// fails: code empty ("UMS10000219") or too long, code taken by another item
// when it differs from the start code ("UMS10000223"), name empty
// ("UMS10000220") or too long, no unit ("UMS10000221"), no type
// ("UMS10000222").
QList<FieldProblem> checkFormulaItem(Connection &db, const FormulaItemTable &table, const FormulaItemInput &input);

// Checks again (and, for a formula item, compiles its formula), then writes
// in one transaction. A new item gets the largest order + 1 and the rows of
// `afterInsert`; an update leaves the order alone and keeps the stored
// formula when the item is no formula item. A system item is never changed
// ("UMS10000214").
FormulaItemSave saveFormulaItem(Connection &db, const FormulaItemTable &table, const FormulaItemInput &input);

// Deletes an item with the rows of `beforeDelete`, in one transaction. The
// text id of the refusal, empty when deleted: a system item
// ("UMS10000065"), an item that a row of `uses` names ("CKU10003003"), an
// item that is gone ("CKD00001003").
QString deleteFormulaItem(Connection &db, const FormulaItemTable &table, qint64 id);

struct ItemOrderEntry
{
    qint64 id = 0;
    QString code;
    QString name;
};

// Every item in computation order (ties by code).
QList<ItemOrderEntry> itemOrder(Connection &db, const FormulaItemTable &table);
// "[code]     name", as the order dialog lists an item.
QString orderEntryText(const ItemOrderEntry &entry);
// Numbers the items 1..n in one transaction: `ids` first, in that order,
// then items that are not in `ids` (added meanwhile) in their order.
void renumberFormulaItems(Connection &db, const FormulaItemTable &table, const QList<qint64> &ids);

} // namespace ck
