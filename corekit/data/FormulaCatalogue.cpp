/*
 * Reads and writes the user functions of SYS990 and assembles the catalogue that formulas are
 * compiled against. Rows pass through readFunctions() and functionOf() into StoredFunction, and
 * loadFormulaCatalogue() adds the functions serving a module to its items. checkFunction()
 * compiles a body against that same catalogue, and saveFunction() runs this check inside its own
 * transaction before writing. Names are trimmed and compared without regard to case throughout the
 * checks.
 */
#include "corekit/data/FormulaCatalogue.h"

#include "corekit/base/Connection.h"
#include "corekit/formula/FormulaTexts.h"

#include <QtCore/QRegularExpression>

namespace ck {

namespace {

// These name the field in a FieldProblem; the SQL texts spell the columns out themselves.
const QString kName = QStringLiteral("S990_003");
const QString kParameters = QStringLiteral("S990_006");
const QString kBody = QStringLiteral("S990_005");

// Messages of a function's checks.
const QString kFormulaNameEmpty = QStringLiteral("UMS10000225");
const QString kNameInvalid = QStringLiteral("CKF00005001");
const QString kNameTaken = QStringLiteral("CKF00005002");
const QString kParameterInvalid = QStringLiteral("CKF00005003");
const QString kBodyInvalid = QStringLiteral("CKF00005004");

// Positions follow kFunctionColumns. The name is trimmed so padding in the column does not reach
// comparisons; caption and body are kept as stored.
StoredFunction functionOf(const QVariantList &row)
{
    StoredFunction f;
    f.id = row.at(0).toLongLong();
    f.kind = row.at(1).toInt();
    f.name = row.at(2).toString().trimmed();
    f.caption = row.at(3).toString();
    f.body = row.at(4).toString();
    f.parameters = parseParameterNames(row.at(5).toString());
    return f;
}

// Changing the columns or their order here means changing functionOf() and the count of 6 in
// readFunctions() too.
const QString kFunctionColumns = QStringLiteral("select S990_001,S990_002,S990_003,S990_004,S990_005,S990_006 from SYS990");

// `where` is appended directly to the select, so it must begin with a space; it may carry the
// order by as well.
QList<StoredFunction> readFunctions(Connection &db, const QString &where, const QVariantList &params)
{
    QList<StoredFunction> out;
    const auto cursor = db.select(kFunctionColumns + where, params);
    QVariantList row;
    while (cursor->next()) {
        // One list is reused for all rows, so it has to be emptied or functionOf() would keep
        // reading the first row.
        row.clear();
        for (int c = 0; c < 6; ++c)
            row.append(cursor->value(c));
        out.append(functionOf(row));
    }
    return out;
}

// The query must return three columns in the order of the first members of formula::Item; the
// second, the code, is trimmed.
QList<formula::Item> readItems(Connection &db, const QString &sql)
{
    QList<formula::Item> items;
    const auto cursor = db.select(sql);
    while (cursor->next())
        items.append({cursor->value(0).toInt(), cursor->value(1).toString().trimmed(), cursor->value(2).toInt()});
    return items;
}

bool isName(const QString &text)
{
    // Letters of any script count. "_x1" is a name; "1x" and "a b" are not.
    static const QRegularExpression name(QStringLiteral("^[\\p{L}_][\\p{L}\\p{N}_]*$"));
    return name.match(text).hasMatch();
}

} // namespace

std::optional<formula::Module> formulaModule(const QString &moduleCode)
{
    const QString code = moduleCode.trimmed();
    if (code.compare(QLatin1String("CWA"), Qt::CaseInsensitive) == 0)
        return formula::Module::Attendance;
    if (code.compare(QLatin1String("PAY"), Qt::CaseInsensitive) == 0)
        return formula::Module::Payroll;
    return std::nullopt;
}

// A kind outside the three constants serves neither module.
bool functionServes(int kind, formula::Module module)
{
    if (kind == kFunctionBoth)
        return true;
    return module == formula::Module::Attendance ? kind == kFunctionAttendance : kind == kFunctionPayroll;
}

// "a, ,b" gives {"a", "b"}. Duplicates are kept, and checkFunction() reports them.
QStringList parseParameterNames(const QString &stored)
{
    QStringList out;
    for (const QString &part : stored.split(QLatin1Char(','))) {
        const QString name = part.trimmed();
        if (!name.isEmpty())
            out.append(name);
    }
    return out;
}

// The text parses back to the same trimmed names as long as none contains a comma, which the name
// check in checkFunction() rules out before a save.
QString formatParameterNames(const QStringList &names)
{
    QStringList trimmed;
    for (const QString &n : names)
        if (!n.trimmed().isEmpty())
            trimmed.append(n.trimmed());
    return trimmed.join(QStringLiteral(", "));
}

QList<StoredFunction> loadFunctions(Connection &db, formula::Module module)
{
    const int own = module == formula::Module::Attendance ? kFunctionAttendance : kFunctionPayroll;
    // The order by name comes from the database, so its collation decides the sequence.
    return readFunctions(db, QStringLiteral(" where S990_002=? or S990_002=? order by S990_003"), {own, kFunctionBoth});
}

std::optional<StoredFunction> findFunction(Connection &db, const QString &name)
{
    // Upper-casing is left to the database on both sides, as in the duplicate test of
    // checkFunctionName().
    const QList<StoredFunction> found =
        readFunctions(db, QStringLiteral(" where upper(S990_003)=upper(?)"), {name.trimmed()});
    if (found.isEmpty())
        return std::nullopt;
    return found.first();
}

formula::Catalogue loadFormulaCatalogue(Connection &db, formula::Module module)
{
    formula::Catalogue catalogue;
    catalogue.module = module;
    // Used for either module: as the main items for attendance, and as the separate
    // attendanceItems for payroll. The first order column is the computation order, with the code
    // settling ties.
    const QString attendance = QStringLiteral("select C150_001,C150_002,C150_007 from CWA150 order by C150_007,C150_002");
    if (module == formula::Module::Attendance) {
        catalogue.items = readItems(db, attendance);
    } else {
        catalogue.items = readItems(db, QStringLiteral("select P150_001,P150_002,P150_007 from PAY150 "
                                                       "order by P150_007,P150_002"));
        catalogue.attendanceItems = readItems(db, attendance);
    }
    for (const StoredFunction &f : loadFunctions(db, module))
        catalogue.functions.append(f.function());
    return catalogue;
}

// Tests run from cheap to costly and stop at the first problem, so the database is asked only
// about a well-formed, unreserved name.
std::optional<FieldProblem> checkFunctionName(Connection &db, const QString &text, qint64 ownId)
{
    const QString name = text.trimmed();
    if (name.isEmpty())
        return FieldProblem{kName, kFormulaNameEmpty};
    if (!isName(name) || formula::isReservedName(name))
        return FieldProblem{kName, kNameInvalid};
    // Leaving out the row's own id lets a function keep its name or change only its case. A new
    // function passes 0.
    if (db.value(QStringLiteral("select S990_001 from SYS990 where upper(S990_003)=upper(?) and S990_001<>?"),
                 {name, ownId})
            .isValid())
        return FieldProblem{kName, kNameTaken};
    return std::nullopt;
}

FunctionCheck checkFunction(Connection &db, const StoredFunction &function)
{
    FunctionCheck check;
    const QString name = function.name.trimmed();
    if (const auto problem = checkFunctionName(db, name, function.id))
        check.problems.append(*problem);
    QStringList seen;
    // Stops at the first bad parameter, so the list yields one problem at most. {"a", "A"} fails
    // as a duplicate, and a parameter may not share the function's name either.
    for (const QString &p : function.parameters) {
        if (!isName(p) || formula::isReservedName(p) || seen.contains(p, Qt::CaseInsensitive)
            || p.compare(name, Qt::CaseInsensitive) == 0) {
            check.problems.append({kParameters, kParameterInvalid});
            break;
        }
        seen.append(p);
    }
    // The body is compiled only once name and parameters are valid, so a body error is not
    // reported beside theirs.
    if (!check.problems.isEmpty())
        return check;
    // A function must compile in every module it serves.
    for (formula::Module module : {formula::Module::Attendance, formula::Module::Payroll}) {
        if (!functionServes(function.kind, module))
            continue;
        formula::Catalogue catalogue = loadFormulaCatalogue(db, module);
        // The catalogue may hold the stored version of this function; it is taken out so the new
        // body is not compiled beside an older one of the same name.
        catalogue.functions.removeIf(
            [&](const formula::Function &f) { return f.name.compare(name, Qt::CaseInsensitive) == 0; });
        const formula::Compilation c = formula::compileFunction(function.function(), catalogue);
        if (!c.ok()) {
            check.problems.append({kBody, kBodyInvalid});
            check.formulaError = c.error;
            // One formula error is reported, that of the first failing module, with attendance
            // tried before payroll.
            break;
        }
    }
    return check;
}

FunctionCheck saveFunction(Connection &db, StoredFunction &function)
{
    // Opened before the check so that the duplicate test and the write belong to one transaction.
    Transaction t(db);
    FunctionCheck check = checkFunction(db, function);
    if (!check.ok())
        return check;
    // Same order as the column lists of both statements below; the update adds the id last for its
    // where clause.
    const QVariantList values{function.kind, function.name.trimmed(), function.caption.trimmed(), function.body,
                              formatParameterNames(function.parameters)};
    if (function.id == 0) {
        function.id = db.insert(QStringLiteral("insert into SYS990 (S990_002,S990_003,S990_004,S990_005,S990_006) "
                                               "values (?,?,?,?,?)"),
                                values, QStringLiteral("S990_001"));
    } else {
        // An update that hits no row means the function was deleted meanwhile. This is thrown
        // rather than returned as a problem, since no field could be corrected to cure it.
        if (db.exec(QStringLiteral("update SYS990 set S990_002=?,S990_003=?,S990_004=?,S990_005=?,S990_006=? "
                                   "where S990_001=?"),
                    values + QVariantList{function.id})
            != 1)
            throw DbError::fromTextId(QStringLiteral("CKD00001003"));
    }
    t.commit();
    return check;
}

bool deleteFunction(Connection &db, qint64 id)
{
    return db.exec(QStringLiteral("delete from SYS990 where S990_001=?"), {id}) == 1;
}

} // namespace ck
