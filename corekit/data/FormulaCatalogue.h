// What the formulas of a module can name, read from the account set: the
// module's items in computation order (payroll also the attendance items that
// Cwa() names) and the user functions of SYS990. The run, the formula editor
// and the item wizards compile against it.
//
// SYS990 rows: S990_002 kind (0 attendance, 1 both modules, 2 payroll),
// S990_003 the name formulas call (unique, case ignored), S990_004 caption,
// S990_005 body, S990_006 parameter names separated by commas.
//
// Failures of the database throw ck::DbError.
#pragma once

#include "corekit/formula/Formula.h"
#include "corekit/base/FieldProblem.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

namespace ck {

class Connection;

// Kinds of SYS990 rows.
inline constexpr int kFunctionAttendance = 0;
inline constexpr int kFunctionBoth = 1;
inline constexpr int kFunctionPayroll = 2;

// "CWA" and "PAY" (any case); nullopt for any other code.
std::optional<formula::Module> formulaModule(const QString &moduleCode);
// Whether a function of `kind` serves `module`.
bool functionServes(int kind, formula::Module module);

struct StoredFunction
{
    qint64 id = 0;        // 0: not stored yet
    int kind = kFunctionAttendance;
    QString name;
    QString caption;
    QString body;
    QStringList parameters;

    formula::Function function() const { return {name, parameters, body}; }
};

// "a, b" <-> {"a", "b"}; blanks and empty entries are dropped.
QStringList parseParameterNames(const QString &stored);
QString formatParameterNames(const QStringList &names);

// The functions serving `module`, by name.
QList<StoredFunction> loadFunctions(Connection &db, formula::Module module);
// The function of that name (case ignored), of any kind.
std::optional<StoredFunction> findFunction(Connection &db, const QString &name);

// Items of the module in computation order (ties by code), the attendance
// items for payroll, and the functions serving the module.
formula::Catalogue loadFormulaCatalogue(Connection &db, formula::Module module);

// --- writing functions ---------------------------------------------------------

// The result of checking or saving a function. A body that does not compile
// gives `formulaError` (its place and message) and the problem "S990_005".
struct FunctionCheck
{
    QList<FieldProblem> problems;      // fields S990_003, S990_006, S990_005
    std::optional<formula::Diagnostic> formulaError;
    bool ok() const { return problems.isEmpty(); }
};

// The check of a function's name: empty ("UMS10000225"), not a valid name or
// a keyword, built-in name or function ("CKF00005001"), the name of another
// row (`ownId`), case ignored ("CKF00005002").
std::optional<FieldProblem> checkFunctionName(Connection &db, const QString &name, qint64 ownId);
// Every problem of `function`: its name (a valid name that is no keyword,
// built-in name or function, not used by another row), its parameter names
// and its body, compiled against the other functions serving its kind.
FunctionCheck checkFunction(Connection &db, const StoredFunction &function);
// Checks, then inserts (id 0) or updates the row of `function.id`, in one
// transaction. On success `function.id` holds the row's id.
FunctionCheck saveFunction(Connection &db, StoredFunction &function);
// Deletes the row; false when it was gone already.
bool deleteFunction(Connection &db, qint64 id);

} // namespace ck
