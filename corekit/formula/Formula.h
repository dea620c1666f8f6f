// The formula language of attendance and payroll items: a formula is compiled
// once per item and run, then evaluated once per employee from values held in
// memory. Qt Core only; no database, file or process is reachable from a
// formula.
//
// A formula is one expression, or statements that assign Result:
//     ([BASIC] + [BONUS]) / Days * Cwa('WORK')
//     if Trans('OT') > 8 then Result := Trans('OT') * 1.5 else Result := 0
// Statements: name := value; if .. then .. [else ..]; begin .. end;
// while .. do ..; for name := a to|downto b do .. ; separated by ';'. A name
// assigned anywhere in the formula is a local variable (empty until assigned).
// Comments { .. } and // to the end of the line. Numbers take '.' whatever the
// locale; 'texts' double a quote inside ('it''s'); True, False. Operators, by
// Pascal precedence: not and unary minus; * / div mod and; + - or; then the
// comparisons = <> < <= > >=. and/or stop at the operand that decides. Names
// and keywords ignore case.
//
// Values are numbers (double), texts, booleans and dates. An empty value
// (an unassigned local) counts as 0 or '' beside a number or a text.
// div and mod truncate towards zero as in Pascal (-7 div 2 = -3,
// -7 mod 2 = -1); a date plus or minus whole days is a date, a date minus a
// date a number of days.
//
// What a formula reads:
//   Days Hours Year Period EmpID StartDate EndDate   the run's arguments
//   ItemID ItemCode                                 the item computed
//   [CODE], Item('CODE')   this employee's value of an item of the module in
//                          this period; 0 when not computed (yet)
//   Trans('CODE')          the period's transaction sum of an item
//   Cwa('CODE')            payroll: the attendance result of the period
//   Base('CODE'), Base     payroll: the amount of an item (bare: of this
//                          item) in the salary structure in force
//   Round(x[, n])          half away from zero on the shortest decimal form
//                          of x, so Round(2.675, 2) = 2.68; n < 0 rounds to
//                          tens, hundreds, ...
//   Trunc(x) Abs(x) Min(a, b, ..) Max(a, b, ..) IIf(c, a, b)
//                          IIf runs only the branch it chooses
//   the user functions     Name(a, b): their bodies are formulas of the same
//                          language whose parameters are locals
//
// Item results: empty -> 0, boolean -> 1 or 0, a text that reads as a number
// -> that number; any other text, a date, a division by zero and a value of the
// wrong kind are errors.
#pragma once

#include <QtCore/QDate>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace ck::formula {

enum class Module { Attendance, Payroll };

// Nested user-function calls allowed at once (recursion ends here).
inline constexpr int kMaxCallDepth = 32;
// Loop rounds and function calls one evaluation may take.
inline constexpr qint64 kDefaultStepLimit = 100000;

struct Item
{
    int id = 0;
    QString code;
    int order = 0;   // computation order; ties are taken in code order
};

// A user function: a name, its parameter names and a body in the formula
// language.
struct Function
{
    QString name;
    QStringList parameters;
    QString body;
};

// What a module knows when it compiles its formulas. An item's position in
// `items` is its index: contexts hold its values under that index.
struct Catalogue
{
    Module module = Module::Attendance;
    QList<Item> items;
    QList<Item> attendanceItems;   // payroll only: the items Cwa() names
    QList<Function> functions;

    // Position of an item by code (ignoring case; an exact match first) or
    // by id; -1 when none.
    int indexOfCode(const QString &code) const;
    int indexOfId(int id) const;
    int attendanceIndexOfCode(const QString &code) const;
};

// An error or warning of compiling, or an error of evaluating.
struct Diagnostic
{
    int line = 0;       // 1-based; 0 when the problem has no place in a text
    int column = 0;     // 1-based, in characters
    QString function;   // the user function whose body holds the place;
                        // empty: the compiled text itself
    QString textId;
    QStringList args;   // fill %1, %2, ... of the text
    // Set by evaluate() only: the item computed and the employee.
    QString item;
    QString employee;
};

// Looks up the text of a text id (Commfun::GetDBString in the program).
using TextLookup = std::function<QString(const QString &textId)>;

// The diagnostic as a sentence: its text with the arguments filled in, after
// the place ("Line 3, column 7: ...") and, for an evaluation error, the item
// and the employee.
QString message(const Diagnostic &diagnostic, const TextLookup &text);

// What a program reads, so that a run can load it before evaluating.
struct Ref
{
    int index = -1;   // position in Catalogue::items (attendanceItems for Cwa)
    int id = 0;
    QString code;
};

namespace detail {
struct ProgramData;
}

// A compiled formula. Immutable; one program may be evaluated from several
// threads at once, each with its own Context.
class Program
{
public:
    Program();
    ~Program();
    Program(const Program &);
    Program &operator=(const Program &);

    bool isNull() const { return !d; }
    // Items read by [CODE] or Item() (later-ordered ones are left out: they
    // read 0), transaction sums, attendance results and structure amounts.
    const QList<Ref> &items() const;
    const QList<Ref> &transactions() const;
    const QList<Ref> &cwa() const;
    const QList<Ref> &base() const;

private:
    friend struct Compiler;
    friend class Machine;
    explicit Program(std::shared_ptr<const detail::ProgramData> data);
    std::shared_ptr<const detail::ProgramData> d;
};

struct Compilation
{
    Program program;            // null when the text does not compile
    Diagnostic error;           // the first error
    QList<Diagnostic> warnings;

    bool ok() const { return !program.isNull(); }
};

// Compiles the formula of an item. `itemId` and `itemCode` name the item
// (id 0 for an item not stored yet, which comes after every stored item);
// they are what ItemID and ItemCode read. Errors: unknown names, item codes
// and functions, the item's own code, wrong argument counts, values of the
// wrong kind where the kind is known, syntax. Reading an item that comes
// later in the computation order is a warning and reads 0.
Compilation compile(const QString &text, const Catalogue &catalogue, int itemId, const QString &itemCode);

// Checks a user function on its own: its name, its parameter names and its
// body (item codes must exist; order is an item's concern).
Compilation compileFunction(const Function &function, const Catalogue &catalogue);

// Round(x, digits) of the language, for C++ that must agree with formulas:
// half away from zero on the shortest decimal form of x.
double roundDecimal(double x, int digits);

// The names a formula of `module` reads and its built-in functions, spelt as
// the language spells them (for the editor's lists).
QStringList names(Module module);
QStringList builtinFunctions(Module module);
// Keywords, names and built-in functions: none can name a user function,
// a parameter or a local.
bool isReservedName(const QString &name);

struct Arguments
{
    double days = 0;
    double hours = 0;
    int year = 0;
    int period = 0;
    int empId = 0;
    QDate startDate;
    QDate endDate;
    QString employee;   // how errors name the employee; EmpID when empty
};

// What one employee's evaluations can see: the run's arguments and the
// values of items, transactions, attendance results and structure amounts
// under their catalogue indexes. Made once per catalogue and run, reused for
// every employee; it also holds the evaluator's working memory, so it is not
// shared between threads.
class Context
{
public:
    explicit Context(const Catalogue &catalogue);
    ~Context();
    Context(const Context &) = delete;
    Context &operator=(const Context &) = delete;

    Arguments args;
    qint64 stepLimit = kDefaultStepLimit;

    // Every value back to 0 (before the next employee).
    void clearValues();

    void setItem(int index, double value) { m_items.at(size_t(index)) = value; }
    double item(int index) const { return m_items.at(size_t(index)); }
    void setTransaction(int index, double value) { m_transactions.at(size_t(index)) = value; }
    void setBase(int index, double value) { m_base.at(size_t(index)) = value; }
    void setCwa(int index, double value) { m_cwa.at(size_t(index)) = value; }

private:
    friend class Machine;
    struct Scratch;
    std::vector<double> m_items;
    std::vector<double> m_transactions;
    std::vector<double> m_base;
    std::vector<double> m_cwa;
    std::unique_ptr<Scratch> m_scratch;
};

struct Evaluation
{
    double value = 0;
    bool ok = true;
    Diagnostic error;   // when !ok: names the item and the employee
};

// Evaluates `program` for the employee whose values `context` holds. The
// context must come from the catalogue the program was compiled with.
Evaluation evaluate(const Program &program, Context &context);

} // namespace ck::formula
