// The rules of the payroll module apart from any window: how its salary
// items are kept (the shared formula-item rules over PAY150, with their rows
// in every category and structure) and the salary categories.
//
// Invariant: every category has one PAY160B row and every structure one
// PAY510B row for every item. A new item gets them (amount 0, not selected)
// in the transaction that inserts it; a new category gets a row for every
// item (amount 0, selected); a delete takes its rows along.
#pragma once

#include "corekit/base/FieldProblem.h"
#include "corekit/base/Money.h"
#include "corekit/data/FormulaItems.h"

#include <QtCore/QList>
#include <QtCore/QString>

namespace ck {
class Connection;
}

namespace pay {

// PAY150: salary transactions and payroll results name items.
const ck::FormulaItemTable &itemTable();

struct Category
{
    qint64 id = 0;          // 0: a new category
    QString startCode;      // the code when the dialog opened (update)
    QString code;
    QString name;
};

struct CategorySave
{
    QList<ck::FieldProblem> problems;   // fields P160A_002, P160A_003
    qint64 id = 0;
    bool ok() const { return problems.isEmpty(); }
};

// Every problem of a category to be saved: no code ("UMS10000226"), no name
// ("UMS10000227"), the code of another category when it differs from the
// start code ("UMS10000228"), a code or name too long ("PAY16003002").
QList<ck::FieldProblem> checkCategory(ck::Connection &db, const Category &category);
// Checks and writes in one transaction; a new category gets its item rows.
CategorySave saveCategory(ck::Connection &db, const Category &category);
// Deletes a category with its item rows in one transaction; the refusal's
// text id ("CKD00001003" when gone), empty when deleted.
QString deleteCategory(ck::Connection &db, qint64 id);

struct CategoryItem
{
    qint64 item = 0;
    QString code;
    QString name;
    ck::Money amount;
    bool selected = false;
};

// The items of a category in computation order.
QList<CategoryItem> categoryItems(ck::Connection &db, qint64 category);
// Stores the amount and the selection of one item of a category. Throws
// DbError ("CKD00001003") when the row is gone.
void setCategoryItem(ck::Connection &db, qint64 category, qint64 item, ck::Money amount, bool selected);

} // namespace pay
