/*
 * Checks, saves, deletes and reorders formula items in whichever table a FormulaItemTable
 * describes. Statements are put together from its table name and numbered columns, which pass
 * through plainName(), while values are bound. Saving refuses system items, checks the fields,
 * compiles the formula and then writes; deleting checks for uses first. Every writing function
 * works in a transaction and commits as its last step, so an early return or an exception keeps
 * nothing.
 */
#include "corekit/data/FormulaItems.h"

#include "corekit/base/Connection.h"
#include "corekit/base/DbError.h"

#include <QtCore/QRegularExpression>

namespace ck {

namespace {

// Text ids of the messages. kGone is thrown by saveFormulaItem() but returned by
// deleteFormulaItem().
const QString kCodeEmpty = QStringLiteral("UMS10000219");
const QString kItemNameEmpty = QStringLiteral("UMS10000220");
const QString kNoUnit = QStringLiteral("UMS10000221");
const QString kNoType = QStringLiteral("UMS10000222");
const QString kCodeTaken = QStringLiteral("UMS10000223");
const QString kSystemChange = QStringLiteral("UMS10000214");
const QString kSystemDelete = QStringLiteral("UMS10000065");
const QString kInUse = QStringLiteral("CKU10003003");
const QString kGone = QStringLiteral("CKD00001003");
const QString kCodeTooLong = QStringLiteral("CKF00005005");
const QString kNameTooLong = QStringLiteral("CKF00005006");
const QString kFormulaInvalid = QStringLiteral("CKF00005004");

// Names of the description come from code; a name that is not plain would
// reach the SQL as it is.
const QString &plainName(const QString &name)
{
    // "PAY150" passes; "PAY 150" or an empty name throws with the name as the argument.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z][A-Za-z0-9_]*$"));
    if (!plain.match(name).hasMatch())
        throw DbError::fromTextId(QStringLiteral("CKD00001008"), {name});
    return name;
}

// `ownId` keeps an item from colliding with itself; a new item passes 0.
bool codeTaken(Connection &db, const FormulaItemTable &t, const QString &code, qint64 ownId)
{
    return db.exists(QStringLiteral("select 1 from ") + plainName(t.table) + QStringLiteral(" where ") + t.column(2)
                         + QStringLiteral("=? and ") + t.column(1) + QStringLiteral("<>?"),
                     {code, ownId});
}

} // namespace

QString FormulaItemTable::column(int number) const
{
    // Pads the number to three digits: prefix "P150" and number 2 give "P150_002". Throws when the
    // prefix is not a plain name.
    return plainName(prefix) + QStringLiteral("_") + QStringLiteral("%1").arg(number, 3, 10, QLatin1Char('0'));
}

bool isSystemItem(const FormulaItemTable &table, qint64 id)
{
    // Both ends belong to the range: with 1 to 20, item 20 is a system item and 21 is not. A first
    // id of 0 or less means the table has none.
    return table.firstSystemId > 0 && id >= table.firstSystemId && id <= table.lastSystemId;
}

// Collects one problem at most for each field, so a form can mark them all at once. It does not
// look at the formula, which saveFormulaItem() compiles.
QList<FieldProblem> checkFormulaItem(Connection &db, const FormulaItemTable &t, const FormulaItemInput &input)
{
    QList<FieldProblem> problems;
    const QString code = input.code.trimmed();
    const QString name = input.name.trimmed();
    // Each test presumes the ones before it passed. The database is asked only when the code
    // differs from the one editing began with.
    if (code.isEmpty())
        problems.append({t.column(2), kCodeEmpty});
    else if (code.size() > t.codeLength)
        problems.append({t.column(2), kCodeTooLong});
    else if (code != input.startCode.trimmed() && codeTaken(db, t, code, input.id))
        problems.append({t.column(2), kCodeTaken});
    if (name.isEmpty())
        problems.append({t.column(3), kItemNameEmpty});
    else if (name.size() > t.nameLength)
        problems.append({t.column(3), kNameTooLong});
    // Units count from 0: a unitCount of 3 admits 0, 1 and 2.
    if (input.unit < 0 || input.unit >= t.unitCount)
        problems.append({t.column(5), kNoUnit});
    if (input.type != kItemFromTransactions && input.type != kItemByFormula)
        problems.append({t.column(4), kNoType});
    return problems;
}

FormulaItemSave saveFormulaItem(Connection &db, const FormulaItemTable &t, const FormulaItemInput &input)
{
    FormulaItemSave out;
    Transaction transaction(db);
    // Comes before the field checks, so a system item gets this one problem whatever was entered.
    if (input.id != 0 && isSystemItem(t, input.id)) {
        out.problems.append({t.column(2), kSystemChange});
        return out;
    }
    out.problems = checkFormulaItem(db, t, input);
    // The start code spares an unchanged code the test; another user may
    // have taken it meanwhile all the same.
    if (out.problems.isEmpty() && input.code.trimmed() == input.startCode.trimmed()
        && codeTaken(db, t, input.code.trimmed(), input.id))
        out.problems.append({t.column(2), kCodeTaken});
    // The formula counts only for this type. For the other one it is neither compiled nor written,
    // so an update leaves the stored formula as it was.
    const bool byFormula = input.type == kItemByFormula;
    if (out.problems.isEmpty() && byFormula) {
        // Loading the catalogue takes several queries, so it waits until the plain fields are in
        // order.
        const formula::Catalogue catalogue = loadFormulaCatalogue(db, t.module);
        const formula::Compilation c = formula::compile(input.formula, catalogue, int(input.id), input.code.trimmed());
        if (!c.ok()) {
            out.problems.append({t.column(6), kFormulaInvalid});
            out.formulaError = c.error;
        }
    }
    if (!out.problems.isEmpty())
        return out;

    // Columns and values are matched by position, so every optional column below must add to both
    // lists.
    QStringList columns{t.column(2), t.column(3), t.column(4), t.column(5), t.column(8)};
    QVariantList values{input.code.trimmed(), input.name.trimmed(), input.type, input.unit, input.active};
    if (byFormula) {
        columns << t.column(6);
        values << input.formula;
    }
    if (t.hasKind) {
        columns << t.column(9);
        values << input.kind;
    }
    const QString table = plainName(t.table);
    if (input.id != 0) {
        // The separator supplies "=?" for all columns but the last, and the text after it supplies
        // that one: {"a", "b"} becomes "a=?,b=?". The id follows as the last value.
        if (db.exec(QStringLiteral("update ") + table + QStringLiteral(" set ") + columns.join(QStringLiteral("=?,"))
                        + QStringLiteral("=? where ") + t.column(1) + QStringLiteral("=?"),
                    values + QVariantList{input.id})
            != 1)
            throw DbError::fromTextId(kGone);
        out.id = input.id;
    } else {
        // A new item goes to the end of the computation order: a highest position of 7 gives 8,
        // and an empty table gives 1. An update leaves the position alone.
        const qint64 order =
            db.value(QStringLiteral("select coalesce(max(") + t.column(7) + QStringLiteral("),0)+1 from ") + table)
                .toLongLong();
        columns << t.column(7);
        values << order;
        QStringList marks;
        for (qsizetype i = 0; i < columns.size(); ++i)
            marks << QStringLiteral("?");
        // Column 1 is the id; insert() is told its name so that it can return the new value.
        out.id = db.insert(QStringLiteral("insert into ") + table + QStringLiteral(" (") + columns.join(QLatin1Char(','))
                               + QStringLiteral(") values (") + marks.join(QLatin1Char(',')) + QStringLiteral(")"),
                           values, t.column(1));
        // Each statement gets the new id as its only value, so it must have exactly one
        // placeholder. A failure here also undoes the insert.
        for (const QString &sql : t.afterInsert)
            db.exec(sql, {out.id});
    }
    transaction.commit();
    return out;
}

// Returns an empty string on success, otherwise the text id of the reason.
QString deleteFormulaItem(Connection &db, const FormulaItemTable &t, qint64 id)
{
    if (isSystemItem(t, id))
        return kSystemDelete;
    Transaction transaction(db);
    // All uses are tested before the beforeDelete statements run, so an item still in use is
    // refused with its dependent rows untouched.
    for (const TableColumn &use : t.uses) {
        if (db.exists(QStringLiteral("select 1 from ") + plainName(use.table) + QStringLiteral(" where ")
                          + plainName(use.column) + QStringLiteral("=?"),
                      {id}))
            return kInUse;
    }
    for (const QString &sql : t.beforeDelete)
        db.exec(sql, {id});
    if (db.exec(QStringLiteral("delete from ") + plainName(t.table) + QStringLiteral(" where ") + t.column(1)
                    + QStringLiteral("=?"),
                {id})
        != 1)
        return kGone;
    transaction.commit();
    return QString();
}

QList<ItemOrderEntry> itemOrder(Connection &db, const FormulaItemTable &t)
{
    QList<ItemOrderEntry> out;
    // Ordered by position, then by code for items sharing one.
    const auto cursor = db.select(QStringLiteral("select ") + t.column(1) + QLatin1Char(',') + t.column(2)
                                  + QLatin1Char(',') + t.column(3) + QStringLiteral(" from ") + plainName(t.table)
                                  + QStringLiteral(" order by ") + t.column(7) + QLatin1Char(',') + t.column(2));
    while (cursor->next())
        out.append({cursor->value(0).toLongLong(), cursor->value(1).toString(), cursor->value(2).toString()});
    return out;
}

QString orderEntryText(const ItemOrderEntry &entry)
{
    // Code "A1 " with name "Base" gives "[A1]     Base".
    return QStringLiteral("[") + entry.code.trimmed() + QStringLiteral("]     ") + entry.name;
}

// Gives the listed items the first positions and lets the remaining ones follow in their present
// order.
void renumberFormulaItems(Connection &db, const FormulaItemTable &t, const QList<qint64> &ids)
{
    Transaction transaction(db);
    QList<qint64> order;
    QList<qint64> rest;
    // `order` only records which of the given ids still exist; the sequence is taken from `ids`
    // below.
    for (const ItemOrderEntry &e : itemOrder(db, t))
        (ids.contains(e.id) ? order : rest).append(e.id);
    // Ids that are gone are skipped; the given order wins for the others.
    QList<qint64> wanted;
    // With 1, 2, 3, 4 stored and {3, 9, 1, 3} given, this keeps 3 and 1: 9 does not exist and the
    // second 3 is a repeat. Adding the rest makes 3, 1, 2, 4.
    for (qint64 id : ids)
        if (order.contains(id) && !wanted.contains(id))
            wanted.append(id);
    wanted += rest;
    const QString sql = QStringLiteral("update ") + plainName(t.table) + QStringLiteral(" set ") + t.column(7)
                        + QStringLiteral("=? where ") + t.column(1) + QStringLiteral("=?");
    // Every item is rewritten, which leaves positions 1 to n without gaps or ties.
    for (qsizetype i = 0; i < wanted.size(); ++i)
        db.exec(sql, {qint64(i + 1), wanted.at(i)});
    transaction.commit();
}

} // namespace ck
