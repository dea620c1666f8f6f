/*
 * Checks and stores salary categories and describes the salary item table to the shared
 * formula-item rules. saveCategory runs checkCategory again inside its own transaction before it
 * writes, so a caller may use checkCategory beforehand just to show problems. The SQL keeps one
 * PAY160B row per category and item: saveCategory and deleteCategory do so from the category's
 * side, the statements in itemTable from the item's, and setCategoryItem relies on the row being
 * there.
 */
#include "PayRules.h"

#include "corekit/base/Connection.h"

namespace pay {

namespace {

const QString kCodeEmpty = QStringLiteral("UMS10000226");
const QString kNameEmpty = QStringLiteral("UMS10000227");
const QString kCodeTaken = QStringLiteral("UMS10000228");
const QString kTooLong = QStringLiteral("PAY16003002");

constexpr int kCodeLength = 10;
constexpr int kNameLength = 50;

// `ownId` keeps a category from clashing with itself; a new one passes 0.
bool codeTaken(ck::Connection &db, const QString &code, qint64 ownId)
{
    return db.exists(QStringLiteral("select 1 from PAY160A where P160A_002=? and P160A_001<>?"), {code, ownId});
}

} // namespace

const ck::FormulaItemTable &itemTable()
{
    // Built on first use and kept for the program's life, so the returned reference stays valid.
    // Each insert statement yields one row per existing category or structure: with 4 categories,
    // a new item adds 4 rows to PAY160B.
    static const ck::FormulaItemTable table{
        .module = ck::formula::Module::Payroll,
        .table = QStringLiteral("PAY150"),
        .prefix = QStringLiteral("P150"),
        .codeLength = 6,
        .nameLength = 30,
        .unitCount = 7,
        .hasKind = true,
        .uses = {{QStringLiteral("PAY500"), QStringLiteral("P500_001")},
                 {QStringLiteral("PAY550"), QStringLiteral("P550_004")}},
        .afterInsert = {QStringLiteral("insert into PAY160B (P160B_001,P160B_002,P160B_003,P160B_004) "
                                       "select P160A_001,cast(? as integer),0,0 from PAY160A"),
                        QStringLiteral("insert into PAY510B (P510B_001,P510B_002,P510B_003,P510B_004) "
                                       "select P510A_001,cast(? as integer),0,0 from PAY510A")},
        .beforeDelete = {QStringLiteral("delete from PAY160B where P160B_002=?"),
                         QStringLiteral("delete from PAY510B where P510B_002=?")},
    };
    return table;
}

QList<ck::FieldProblem> checkCategory(ck::Connection &db, const Category &c)
{
    QList<ck::FieldProblem> problems;
    const QString code = c.code.trimmed();
    const QString name = c.name.trimmed();
    if (code.isEmpty())
        problems.append({QStringLiteral("P160A_002"), kCodeEmpty});
    else if (code.size() > kCodeLength)
        problems.append({QStringLiteral("P160A_002"), kTooLong});
    if (name.isEmpty())
        problems.append({QStringLiteral("P160A_003"), kNameEmpty});
    else if (name.size() > kNameLength)
        problems.append({QStringLiteral("P160A_003"), kTooLong});
    // An unchanged code is not looked up here, nor is one that has already failed as empty or too
    // long, so a code never gets two problems from this function.
    if (!code.isEmpty() && code.size() <= kCodeLength && code != c.startCode.trimmed() && codeTaken(db, code, c.id))
        problems.append({QStringLiteral("P160A_002"), kCodeTaken});
    return problems;
}

CategorySave saveCategory(ck::Connection &db, const Category &c)
{
    CategorySave out;
    ck::Transaction t(db);
    out.problems = checkCategory(db, c);
    // checkCategory skips an unchanged code, so it is looked up here: another category may have
    // taken the same code since the dialog opened.
    if (out.problems.isEmpty() && c.code.trimmed() == c.startCode.trimmed() && codeTaken(db, c.code.trimmed(), c.id))
        out.problems.append({QStringLiteral("P160A_002"), kCodeTaken});
    if (!out.problems.isEmpty())
        return out;
    if (c.id != 0) {
        // A count other than 1 means the category is gone, and the exception leaves before the
        // commit.
        if (db.exec(QStringLiteral("update PAY160A set P160A_002=?,P160A_003=? where P160A_001=?"),
                    {c.code.trimmed(), c.name.trimmed(), c.id})
            != 1)
            throw ck::DbError::fromTextId(QStringLiteral("CKD00001003"));
        out.id = c.id;
    } else {
        out.id = db.insert(QStringLiteral("insert into PAY160A (P160A_002,P160A_003) values (?,?)"),
                           {c.code.trimmed(), c.name.trimmed()}, QStringLiteral("P160A_001"));
        // Needs the new category's id, so it follows the insert. It adds one row per item in
        // PAY150, which makes the category complete from the start.
        db.exec(QStringLiteral("insert into PAY160B (P160B_001,P160B_002,P160B_003,P160B_004) "
                               "select cast(? as integer),P150_001,0,1 from PAY150"),
                {out.id});
    }
    t.commit();
    return out;
}

QString deleteCategory(ck::Connection &db, qint64 id)
{
    ck::Transaction t(db);
    // The item rows go first; if the category itself then proves to be gone, the return skips the
    // commit.
    db.exec(QStringLiteral("delete from PAY160B where P160B_001=?"), {id});
    if (db.exec(QStringLiteral("delete from PAY160A where P160A_001=?"), {id}) != 1)
        return QStringLiteral("CKD00001003");
    t.commit();
    return QString();
}

QList<CategoryItem> categoryItems(ck::Connection &db, qint64 category)
{
    QList<CategoryItem> out;
    const auto cursor = db.select(QStringLiteral("select P160B_002,P150_002,P150_003,P160B_003,P160B_004 "
                                                 "from PAY160B inner join PAY150 on P150_001=P160B_002 "
                                                 "where P160B_001=? order by P150_007,P150_002"),
                                  {category});
    while (cursor->next())
        out.append({cursor->value(0).toLongLong(), cursor->value(1).toString(), cursor->value(2).toString(),
                    ck::Money::fromValue(cursor->value(3)), cursor->value(4).toInt() != 0});
    return out;
}

void setCategoryItem(ck::Connection &db, qint64 category, qint64 item, ck::Money amount, bool selected)
{
    // Updates but never inserts: the row must exist from the time the category or the item was
    // created.
    if (db.exec(QStringLiteral("update PAY160B set P160B_003=?,P160B_004=? where P160B_001=? and P160B_002=?"),
                {amount.toValue(), selected, category, item})
        != 1)
        throw ck::DbError::fromTextId(QStringLiteral("CKD00001003"));
}

} // namespace pay
