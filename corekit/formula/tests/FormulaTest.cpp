// The formula engine: what formulas give, where they fail to compile, what
// stops an evaluation, and what a program tells the run to load. The cases
// compile as the payroll item NET (order 3) of a small catalogue.
#include "corekit/formula/Formula.h"
#include "corekit/formula/FormulaTexts.h"

#include <QtCore/QLocale>

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <ostream>
#include <vector>

// Readable QStrings in failure messages.
void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

using namespace ck::formula;
namespace t = ck::formula::texts;

namespace {

// Builds the catalogue shared by the tests. The last number of an item is its order: MEAL, BASIC
// and BONUS come before NET, and TAX after it. MEAL has id 5 but stands first, so a mix-up of id
// and list position shows.
Catalogue payroll()
{
    Catalogue c;
    c.module = Module::Payroll;
    c.items = {{5, QStringLiteral("MEAL"), 0}, {1, QStringLiteral("BASIC"), 1}, {2, QStringLiteral("BONUS"), 2},
               {3, QStringLiteral("NET"), 3},  {4, QStringLiteral("TAX"), 4}};
    c.attendanceItems = {{1, QStringLiteral("WORK"), 1}, {2, QStringLiteral("ABSENT"), 2}};
    const auto fn = [](const char *name, QStringList params, const char *body) {
        return Function{QString::fromLatin1(name), params, QString::fromLatin1(body)};
    };
    // Broken does not compile, yet formulas that never call it do, so a body's errors surface
    // through a call. Spin never ends, and Depth(n) nests n + 1 calls, which lets the tests reach
    // the limits exactly.
    c.functions = {
        fn("Double", {"x"}, "x * 2"),
        fn("Fact", {"n"}, "IIf(n <= 1, 1, n * Fact(n - 1))"),
        fn("Depth", {"n"}, "IIf(n <= 0, 0, 1 + Depth(n - 1))"),
        fn("Bonus", {"rate", "amount"}, "if amount > 1000 then Result := amount * rate else Result := 0"),
        fn("BasicPlus", {"x"}, "[BASIC] + x"),
        fn("Spin", {}, "while True do Result := 1"),
        fn("Broken", {"x"}, "x +"),
    };
    return c;
}

// The values an employee's evaluation sees.
void fill(Context &ctx, const Catalogue &c)
{
    ctx.clearValues();
    ctx.args.days = 30;
    ctx.args.hours = 8;
    ctx.args.year = 2024;
    ctx.args.period = 3;
    ctx.args.empId = 42;
    ctx.args.startDate = QDate(2024, 3, 1);
    ctx.args.endDate = QDate(2024, 3, 31);
    // Values are stored by position in the catalogue's list, not by id. MEAL gets none and must
    // read as 0.
    ctx.setItem(c.indexOfCode("BASIC"), 5000);
    ctx.setItem(c.indexOfCode("BONUS"), 800.5);
    ctx.setItem(c.indexOfCode("TAX"), 999);   // computed later: the formula must still read 0
    // Differs from the item value 800.5, so reading the wrong store changes the result; BASIC's
    // base of 4800 against 5000 does the same.
    ctx.setTransaction(c.indexOfCode("BONUS"), 300);
    ctx.setBase(c.indexOfCode("BASIC"), 4800);
    // What Base without an argument reads when the formula belongs to NET: Base('BASIC') + Base is
    // 4800 + 100.
    ctx.setBase(c.indexOfCode("NET"), 100);
    ctx.setCwa(c.attendanceIndexOfCode("WORK"), 21.5);
}

struct Outcome
{
    Compilation compilation;
    Evaluation evaluation;
};

// Compiles the text as item id 3 and evaluates it only if that succeeded. After a compile error
// the evaluation keeps its initial state, so callers check compilation.ok() first.
Outcome run(const QString &text, const Catalogue &c = payroll())
{
    Outcome r;
    r.compilation = compile(text, c, 3, QStringLiteral("NET"));
    if (r.compilation.ok()) {
        Context ctx(c);
        fill(ctx, c);
        r.evaluation = evaluate(r.compilation.program, ctx);
    }
    return r;
}

// Puts id, arguments and place on one line, for the output of a failed check.
std::string describe(const Diagnostic &d)
{
    const QString where = QStringLiteral(" at %1:%2 in '%3'").arg(d.line).arg(d.column).arg(d.function);
    return QString(d.textId + QLatin1Char(' ') + d.args.join(QLatin1Char('|')) + where).toStdString();
}

struct ValueCase
{
    const char *text;
    double value;
};

// Each formula compiles and gives exactly its value (never -0).
void expectValues(const std::vector<ValueCase> &cases)
{
    for (const ValueCase &c : cases) {
        SCOPED_TRACE(c.text);
        const Outcome r = run(QString::fromUtf8(c.text));
        // A failed ASSERT leaves this helper, so the remaining cases of the table are not run.
        ASSERT_TRUE(r.compilation.ok()) << describe(r.compilation.error);
        ASSERT_TRUE(r.evaluation.ok) << describe(r.evaluation.error);
        // Compares exactly, without a tolerance, so rounding results must be the very double that
        // the expected literal gives.
        EXPECT_EQ(r.evaluation.value, c.value);
        // Needed because -0 == 0 holds, so the comparison above cannot see the sign. Round(-0.4)
        // and -7 mod 7 are cases where it could appear.
        EXPECT_FALSE(std::signbit(r.evaluation.value) && r.evaluation.value == 0) << "-0";
    }
}

} // namespace

// Covers the language by results, with values chosen so that a wrong rule gives another number.
// "True or False and False" is 1 because "and" goes first; from left to right it would be 0. "-7
// div 2" is -3, as div cuts towards zero.
TEST(Formula, ValuesOfFormulas)
{
    // Result starts at 0, which is why empty texts and untaken branches give 0. In the loop with
    // prev, round 1 only sets prev to 1, round 2 makes Result 0 + 1, and round 3 makes it 1 + 2 =
    // 3. IIf works out just the chosen branch, or its 1 / 0 cases would fail. Depth(31) nests 32
    // calls, the most that pass.
    expectValues({
        // precedence and the integer operators
        {"1 + 2 * 3", 7},
        {"(1 + 2) * 3", 9},
        {"-2 * 3 + 10", 4},
        {"2 * -3", -6},
        {"- [BASIC] + 1", -4999},
        {"10 - 4 - 3", 3},
        {"12 / 4 / 3", 1},
        {"2 + 7 div 2 * 3", 11},
        {"7 div 2", 3},
        {"-7 div 2", -3},
        {"7 mod 3", 1},
        {"-7 mod 2", -1},
        {"7.5 mod 2", 1.5},
        {"not False and False", 0},
        {"True or False and False", 1},
        {"1.5 * 2 + 1e3", 1003},
        // comparisons, texts, dates
        {"[BASIC] >= 5000", 1},
        {"'abc' < 'abd'", 1},
        {"'a' + 'b' = 'ab'", 1},
        {"'it''s' = 'it' + '''s'", 1},
        {"EndDate - StartDate + 1", 31},
        {"StartDate + 30 = EndDate", 1},
        // the run's arguments and what the employee has
        {"Days * Hours", 240},
        {"Year * 100 + Period", 202403},
        {"EmpID + ItemID", 45},
        {"ItemCode = 'NET'", 1},
        {"[BASIC] + [bonus]", 5800.5},
        {"Item('BASIC') + Item( 'MEAL' )", 5000},
        {"[MEAL]", 0},
        {"Trans('BONUS')", 300},
        {"Base('BASIC') + Base", 4900},
        {"Cwa('WORK')", 21.5},
        {"{ basic } [BASIC] // the basic pay\n + 1", 5001},
        // built-in functions
        {"Trunc(-2.7)", -2},
        {"Abs(-3)", 3},
        {"Min(3, 1, 2)", 1},
        {"Max([BASIC], [BONUS], 0)", 5000},
        {"IIf([BASIC] > 100, 1, 1 / 0)", 1},
        {"IIf(False, 1 / 0, 2)", 2},
        // statements assigning Result
        {"Result := 5", 5},
        {"x := [BASIC] * 0.1; Result := x + 1", 501},
        {"if [BASIC] > 4000 then Result := 1 else Result := 2", 1},
        {"if [BASIC] > 6000 then Result := 1 else if [BASIC] > 4000 then Result := 2 else Result := 3", 2},
        {"if [BASIC] > 0 then else Result := 1", 0},
        {"if False then Result := 1", 0},
        {"s := 0; i := 1; while i <= 10 do begin s := s + i; i := i + 1 end; Result := s", 55},
        {"s := 0; for i := 1 to 4 do s := s + i; Result := s", 10},
        {"n := 0; for i := 3 downto 1 do n := n * 10 + i; Result := n", 321},
        {"for i := 5 to 1 do Result := 99", 0},
        {"for i := 1 to 3 do begin if i > 1 then Result := Result + prev; prev := i end", 3},
        {"RESULT := 2; result := Result * 3;", 6},
        {"BEGIN Result := 1 END", 1},
        {"begin end", 0},
        {"", 0},
        {"  { nothing } ", 0},
        // what a result turns into
        {"Result := True", 1},
        {"1 > 2", 0},
        {"Result := '  12.5 '", 12.5},
        {"Result := ''", 0},
        {"-7 mod 7", 0},
        // user functions
        {"Double([BASIC])", 10000},
        {"Double(Double(2))", 8},
        {"Fact(5)", 120},
        {"Bonus(0.1, [BASIC])", 500},
        {"BasicPlus(1)", 5001},
        {"Depth(31)", 31},
        {"[TAX] + 1", 1},
    });
}

// Rounding works on the shortest decimal that reads back as the same double, not on the binary
// value. 2.675 is held slightly below the half, so rounding the binary value would give 2.67; the
// decimal 2.675 is a true half and goes to 2.68. Negative numbers mirror this, away from zero.
TEST(Formula, RoundsHalfAwayFromZeroOnTheShortestDecimal)
{
    // Negative digits round to the left of the point: with -2, 1250 is 12.5 hundreds and becomes
    // 1300, while 1234.5 becomes 1200. A digit count of 2.9 is cut to 2.
    expectValues({
        {"Round(2.675, 2)", 2.68},   // held as 2.67499999...
        {"Round(-2.675, 2)", -2.68},
        {"Round(1.005, 2)", 1.01},
        {"Round(1.15, 1)", 1.2},
        {"Round(0.045, 2)", 0.05},
        {"Round(2.5)", 3},
        {"Round(-2.5)", -3},
        {"Round(0.4)", 0},
        {"Round(-0.4)", 0},
        {"Round(9.995, 2)", 10},
        {"Round(-9.995, 2)", -10},
        {"Round(1234.5, -2)", 1200},
        {"Round(1250, -2)", 1300},
        {"Round(1.2345, 10)", 1.2345},
        {"Round(123456789012.345, 2)", 123456789012.35},
        {"Round(1e-20, 2)", 0},
        {"Round(0.5e-2, 2)", 0.01},
        {"Round(2.675, 2.9)", 2.68},   // whole digits only
        {"Round([BONUS])", 801},
    });
}

TEST(Formula, CompileErrorsWithTheirPlace)
{
    struct Case
    {
        const char *text;
        QString textId;
        int line;
        int column;   // 0: not checked
        // Stays empty for errors in the formula's own text; a name means that line and column
        // count within that function's body.
        const char *function = "";
    };
    // Codes and names match in any case, so Item('net') is a self-reference within NET. "3." shows
    // that a point needs a digit after it, and "[BASIC" that an unclosed bracket is reported at
    // its opening.
    const Case cases[] = {
        {"1 +", t::kValueExpectedAtEnd, 1, 4},
        {"1 2", t::kEndExpected, 1, 3},
        {"1 # 2", t::kBadChar, 1, 3},
        {"12abc", t::kBadNumber, 1, 1},
        {"3.", t::kBadNumber, 1, 1},
        {"'abc", t::kOpenText, 1, 1},
        {"1 { open", t::kOpenComment, 1, 3},
        {"[]", t::kEmptyCode, 1, 1},
        {"[BASIC", t::kEmptyCode, 1, 1},
        {"[NOPE]", t::kUnknownItem, 1, 1},
        {"Foo + 1", t::kUnknownName, 1, 1},
        {"Foo(1)", t::kUnknownName, 1, 1},
        {"Result := Foo + 1", t::kUnknownName, 1, 11},
        {"x := 1;\n\nResult := x +\n    Nope", t::kUnknownName, 4, 5},
        {"Result", t::kUnknownName, 1, 1},
        {"[NET] + 1", t::kSelfReference, 1, 1},
        {"Item('net')", t::kSelfReference, 1, 6},
        {"Trans(BASIC)", t::kQuotedCode, 1, 7},
        {"Trans('NOPE')", t::kUnknownItem, 1, 7},
        {"Cwa('NOPE')", t::kUnknownItem, 1, 5},
        {"1 +\n  (2 * 'a')", t::kNeedNumber, 2, 6},
        {"'a' + 1", t::kAddKinds, 1, 5},
        {"StartDate - 'x'", t::kSubtractKinds, 1, 11},
        {"'a' < 1", t::kCompareKinds, 1, 5},
        {"not 1", t::kNeedBool, 1, 1},
        {"if [BASIC] then Result := 1", t::kNeedBool, 1, 4},
        {"1 < 2 < 3", t::kChainedCompare, 1, 7},
        {"[BASIC] > 1 and [BONUS] < 2", t::kChainedCompare, 1, 13},
        {"if True then Result := 1; else Result := 2", t::kSemicolonElse, 1, 27},
        {"Result := 1 Result := 2", t::kExpected, 1, 13},
        {"begin Result := 1", t::kExpectedAtEnd, 1, 18},
        {"begin ) end", t::kStatementExpected, 1, 7},
        {"Days := 3", t::kCannotAssign, 1, 1},
        {"Double := 3", t::kCannotAssign, 1, 1},
        {"for i := 1 to 3 do i := 2", t::kLoopVariable, 1, 20},
        {"for 1 := 1 to 3 do Result := 1", t::kLoopNameExpected, 1, 5},
        {"Round", t::kNeedsArguments, 1, 1},
        {"Round(1, 2, 3)", t::kArgRange, 1, 1},
        {"Min(1)", t::kArgAtLeast, 1, 1},
        {"Abs(1, 2)", t::kArgCount, 1, 1},
        {"IIf(True, 1)", t::kArgCount, 1, 1},
        {"Double(1, 2)", t::kArgCount, 1, 1},
        {"Broken(1)", t::kValueExpectedAtEnd, 1, 4, "Broken"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const Outcome r = run(QString::fromLatin1(c.text));
        // Ends the whole test at the first text that compiles, since there would be no error to
        // inspect.
        ASSERT_FALSE(r.compilation.ok());
        const Diagnostic &d = r.compilation.error;
        EXPECT_EQ(d.textId, c.textId) << describe(d);
        EXPECT_EQ(d.line, c.line) << describe(d);
        if (c.column) {
            EXPECT_EQ(d.column, c.column) << describe(d);
        }
        // Compared for each row, so a formula's own error must not name a function.
        EXPECT_EQ(d.function, QString::fromLatin1(c.function));
    }
    // Nesting that would exhaust the stack is refused.
    const QString deep = QStringLiteral("Result := ") + QString(150, QLatin1Char('(')) + QStringLiteral("1")
        + QString(150, QLatin1Char(')'));
    // The parentheses are balanced, 150 on each side, so depth is the only thing wrong with this
    // text.
    EXPECT_EQ(run(deep).compilation.error.textId, t::kTooDeep);
}

// These formulas compile, because their faults depend on values. The kind of x is not checked
// while compiling, so "x := 'a'; Result := x * 2" fails only when the * is reached, at column 23.
TEST(Formula, EvaluationErrorsNameItemEmployeeAndPlace)
{
    struct Case
    {
        const char *text;
        QString textId;
        // 0 together with column 0 where the final value is at fault rather than one spot in the
        // text.
        int line;
        int column;
        const char *function = "";
    };
    // Depth(32) needs 33 nested calls, one too many, and fails at the inner call in column 20 of
    // Depth's body. Fact('a') fails inside Fact too, where n <= 1 compares a text with a number.
    const Case cases[] = {
        {"[BASIC] / (Days - 30)", t::kDivisionByZero, 1, 9},
        {"10 mod [MEAL]", t::kDivisionByZero, 1, 4},
        {"10 div [MEAL]", t::kDivisionByZero, 1, 4},
        {"Result := 'abc'", t::kTextResult, 0, 0},
        {"Result := StartDate", t::kDateResult, 0, 0},
        {"x := 1e308; Result := x * 10", t::kNotFinite, 0, 0},
        {"x := 'a'; Result := x * 2", t::kNeedNumber, 1, 23},
        {"x := 1; if x then Result := 1", t::kNeedBool, 1, 12},
        {"x := 1; Result := (x > 0) and x", t::kNeedBool, 1, 31},
        {"x := 'a'; Result := x + 1", t::kAddKinds, 1, 23},
        {"x := 0.5; Result := StartDate + x", t::kWholeDays, 1, 31},
        {"while True do Result := 1", t::kStepLimit, 1, 1},
        {"Spin()", t::kStepLimit, 1, 1, "Spin"},
        {"Depth(32)", t::kCallDepth, 1, 20, "Depth"},
        {"Fact('a')", t::kCompareKinds, 1, 7, "Fact"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const Outcome r = run(QString::fromLatin1(c.text));
        ASSERT_TRUE(r.compilation.ok()) << describe(r.compilation.error);
        ASSERT_FALSE(r.evaluation.ok);
        const Diagnostic &d = r.evaluation.error;
        EXPECT_EQ(d.textId, c.textId) << describe(d);
        EXPECT_EQ(d.line, c.line) << describe(d);
        EXPECT_EQ(d.column, c.column) << describe(d);
        EXPECT_EQ(d.function, QString::fromLatin1(c.function));
        EXPECT_EQ(d.item, QStringLiteral("NET"));
        // fill() sets no employee text, so the error falls back on empId, written as a number.
        EXPECT_EQ(d.employee, QStringLiteral("42"));
    }
}

// Each round of the loop costs one step, so 50 rounds pass with a limit of 50 and fail with 49.
// This fixes the boundary: reaching the limit is allowed, exceeding it is not.
TEST(Formula, LimitsCanBeSetAndNameTheEmployee)
{
    const Catalogue c = payroll();
    const Compilation loop = compile(QStringLiteral("for i := 1 to 50 do Result := i"), c, 3, QStringLiteral("NET"));
    ASSERT_TRUE(loop.ok());
    // Left without values, as the formula reads none.
    Context ctx(c);
    // Given a text, errors name the employee by it instead of by empId.
    ctx.args.employee = QStringLiteral("E042 Zhang");
    ctx.stepLimit = 50;
    EXPECT_TRUE(evaluate(loop.program, ctx).ok);
    ctx.stepLimit = 49;
    const Evaluation e = evaluate(loop.program, ctx);
    ASSERT_FALSE(e.ok);
    EXPECT_EQ(e.error.textId, t::kStepLimit);
    EXPECT_EQ(e.error.args, QStringList{QStringLiteral("49")});
    EXPECT_EQ(e.error.employee, QStringLiteral("E042 Zhang"));

    // Exponential recursion within the depth limit still ends on steps.
    Catalogue fib = c;
    // Fib(30) nests just 30 calls, below the call limit, but would make about 2.7 million calls in
    // all, so the step limit has to stop it.
    fib.functions.append(Function{QStringLiteral("Fib"), {QStringLiteral("n")},
                                  QStringLiteral("IIf(n < 2, n, Fib(n - 1) + Fib(n - 2))")});
    const Compilation slow = compile(QStringLiteral("Fib(30)"), fib, 3, QStringLiteral("NET"));
    ASSERT_TRUE(slow.ok());
    // Built on the extended catalogue, the same one the program was compiled with.
    Context fibCtx(fib);
    EXPECT_EQ(evaluate(slow.program, fibCtx).error.textId, t::kStepLimit);
}

// The lists tell a run what to load before evaluating, so a missing entry would make a formula
// silently read 0.
TEST(Formula, ProgramListsWhatItReadsAndWarnsOfLaterItems)
{
    const Outcome r = run(QStringLiteral(
        "[BASIC] + Trans('BONUS') + Base + Cwa('WORK') + BasicPlus(1) +\n [TAX] + [BASIC] + Item('TAX')"));
    ASSERT_TRUE(r.compilation.ok());
    const Program &p = r.compilation.program;
    // Writes each reference as code:id:index. The index is the position in the catalogue's list,
    // hence WORK:1:0 with id 1 at position 0.
    const auto codes = [](const QList<Ref> &refs) {
        QStringList out;
        for (const Ref &ref : refs)
            out << QStringLiteral("%1:%2:%3").arg(ref.code).arg(ref.id).arg(ref.index);
        return out;
    };
    // BASIC is read twice here and once more inside BasicPlus, yet listed once.
    EXPECT_EQ(codes(p.items()), QStringList{"BASIC:1:1"});   // TAX comes later: read as 0, not loaded
    EXPECT_EQ(codes(p.transactions()), QStringList{"BONUS:2:2"});
    // Base without an argument is listed under the formula's own item.
    EXPECT_EQ(codes(p.base()), QStringList{"NET:3:3"});
    EXPECT_EQ(codes(p.cwa()), QStringList{"WORK:1:0"});
    // TAX is read twice but warned of once. The ASSERT also guards first(), which must not be
    // called on an empty list.
    ASSERT_EQ(r.compilation.warnings.size(), 1);
    const Diagnostic &w = r.compilation.warnings.first();
    EXPECT_EQ(w.textId, t::kLaterItem);
    EXPECT_EQ(w.args, QStringList{"TAX"});
    EXPECT_EQ(w.line, 2);
    // The second line begins with a blank, so [TAX] starts at column 2; the warning points at the
    // first use.
    EXPECT_EQ(w.column, 2);
    // The terms stand in the order of the formula, with 0 for both reads of TAX; the sum is
    // 15422.5.
    EXPECT_EQ(r.evaluation.value, 5000 + 300 + 100 + 21.5 + 5001 + 0 + 5000 + 0);

    // A statement formula that never sets Result is allowed, with a warning.
    const Outcome noResult = run(QStringLiteral("x := 1"));
    ASSERT_TRUE(noResult.compilation.ok());
    ASSERT_EQ(noResult.compilation.warnings.size(), 1);
    EXPECT_EQ(noResult.compilation.warnings.first().textId, t::kNoResult);
}

// Shows that the module decides which names exist, and how a formula is compiled for an item that
// has no id yet.
TEST(Formula, ModulesAndItemsNotYetStored)
{
    Catalogue attendance = payroll();
    attendance.module = Module::Attendance;
    attendance.attendanceItems.clear();
    // BASIC is still in the catalogue, so Base('BASIC') fails on the name Base and not on the
    // code.
    for (const char *text : {"Cwa('WORK')", "Base", "Base('BASIC')"}) {
        SCOPED_TRACE(text);
        const Compilation c = compile(QString::fromLatin1(text), attendance, 3, QStringLiteral("NET"));
        ASSERT_FALSE(c.ok());
        EXPECT_EQ(c.error.textId, t::kUnknownName);
    }
    // A new item (id 0) comes after every stored one and may read them all;
    // its own new code is still a self-reference.
    const Catalogue c = payroll();
    // As item 3 this text would read TAX as 0 with a warning; with id 0 it reads the stored value
    // and gives no warning.
    const Compilation fresh = compile(QStringLiteral("[TAX] + Base"), c, 0, QStringLiteral("NEW"));
    ASSERT_TRUE(fresh.ok());
    EXPECT_TRUE(fresh.warnings.isEmpty());
    Context ctx(c);
    fill(ctx, c);
    // TAX gives its 999 and Base adds 0, because a new item has no base value.
    EXPECT_EQ(evaluate(fresh.program, ctx).value, 999);
    // The code passed to compile() is compared in any case, so [new] is recognised as NEW although
    // the catalogue does not hold it.
    EXPECT_EQ(compile(QStringLiteral("[new]"), c, 0, QStringLiteral("NEW")).error.textId, t::kSelfReference);
}

// One context may serve many evaluations, provided clearValues() runs between employees.
TEST(Formula, ContextServesEmployeeAfterEmployee)
{
    const Catalogue c = payroll();
    const Compilation net = compile(QStringLiteral("[BASIC] - [MEAL] * 2"), c, 3, QStringLiteral("NET"));
    ASSERT_TRUE(net.ok());
    Context ctx(c);
    ctx.setItem(c.indexOfCode("BASIC"), 100);
    ctx.setItem(c.indexOfCode("MEAL"), 10);
    // 100 - 10 * 2 = 80.
    EXPECT_EQ(evaluate(net.program, ctx).value, 80);
    // Without this call the old meal of 10 would remain and the next result would be 180 instead
    // of 200.
    ctx.clearValues();   // the next employee has no meal
    ctx.setItem(c.indexOfCode("BASIC"), 200);
    EXPECT_EQ(evaluate(net.program, ctx).value, 200);
}

// compileFunction() checks a function that is not in the catalogue, as before saving it. The name
// must be an identifier and not a built-in one; parameters must differ from each other in any case
// and from names such as Days.
TEST(Formula, FunctionsCheckedOnTheirOwn)
{
    const Catalogue c = payroll();
    struct Case
    {
        Function function;
        QString textId;   // empty: compiles
    };
    // Share must stay first, because cases[0] is evaluated after the loop. Again calls itself
    // without being in the catalogue, so the function under test has to be known to its own body.
    const Case cases[] = {
        {{"Share", {"part", "whole"}, "IIf(whole = 0, 0, part / whole * 100)"}, QString()},
        {{"Again", {"n"}, "IIf(n <= 0, 0, Again(n - 1))"}, QString()},   // itself, before it is stored
        {{"Round", {"x"}, "x"}, t::kBadFunctionName},
        {{"My Fn", {}, "1"}, t::kBadFunctionName},
        {{"Pay", {"Days"}, "1"}, t::kBadParameter},
        {{"Pay", {"a", "A"}, "a"}, t::kBadParameter},
        {{"Pay", {"a"}, "[NOPE] + a"}, t::kUnknownItem},
        {{"Pay", {"a"}, "b"}, t::kUnknownName},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.function.name.toStdString() + ": " + k.function.body.toStdString());
        const Compilation r = compileFunction(k.function, c);
        EXPECT_EQ(r.ok(), k.textId.isEmpty());
        // Checked for the good rows too: their expected id is empty, so a successful compile must
        // leave the error without one.
        EXPECT_EQ(r.error.textId, k.textId) << describe(r.error);
    }
    const Compilation share = compileFunction(cases[0].function, c);
    Context ctx(c);
    // With whole empty, whole = 0 holds, so IIf takes its 0 and the division is never worked out.
    EXPECT_EQ(evaluate(share.program, ctx).value, 0);   // parameters empty
}

// German writes a decimal comma, so a reader that followed the locale could stop at the point and
// take 1.5 as 1. The three checks cover a number in the formula, a text turned into a number, and
// rounding.
TEST(Formula, NumbersIgnoreTheLocale)
{
    // Takes the current default before it is replaced, so that it can be put back at the end.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const char *oldC = std::setlocale(LC_NUMERIC, nullptr);
    // Copied at once, because a later setlocale() call may overwrite the string it returned.
    const std::string saved = oldC ? oldC : "C";
    // Returns null and changes nothing where this locale is missing; then only Qt's default locale
    // is put to the test.
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");   // where installed
    // EXPECT rather than ASSERT, so that a failure still reaches the lines that restore both
    // locales.
    EXPECT_EQ(run(QStringLiteral("1.5 * 2")).evaluation.value, 3);
    EXPECT_EQ(run(QStringLiteral("Result := '2.5'")).evaluation.value, 2.5);
    EXPECT_EQ(run(QStringLiteral("Round(2.675, 2)")).evaluation.value, 2.68);
    std::setlocale(LC_NUMERIC, saved.c_str());
    QLocale::setDefault(before);
}

// message() picks the frame by what the diagnostic holds: function, line, item and employee. The
// cases cover a formula's own error, one inside a function, and evaluation errors with and without
// a line.
TEST(Formula, MessagesPutThePlaceFirst)
{
    const QHash<QString, QString> lookup{
        {t::kAtLine, "Line %1, column %2: %3"},
        {t::kAtFunctionLine, "Function %1, line %2, column %3: %4"},
        {t::kAtItemLine, "Item %1, employee %2, line %3, column %4: %5"},
        {t::kAtItem, "Item %1, employee %2: %3"},
        {t::kUnknownName, "Unknown name: %1."},
        {t::kDivisionByZero, "Division by zero."},
        {t::kTextResult, "The result '%1' is a text."},
    };
    // An id without a text stands for itself, which is why the Broken case expects CKF00001031 in
    // its message.
    const TextLookup text = [&](const QString &id) { return lookup.value(id, id); };
    EXPECT_EQ(message(run(QStringLiteral("Result := Foo")).compilation.error, text),
              QStringLiteral("Line 1, column 11: Unknown name: Foo."));
    EXPECT_EQ(message(run(QStringLiteral("Broken(1)")).compilation.error, text),
              QStringLiteral("Function Broken, line 1, column 4: CKF00001031"));
    // MEAL has no value and reads as 0, so the division fails at the / in column 3.
    EXPECT_EQ(message(run(QStringLiteral("1 / [MEAL]")).evaluation.error, text),
              QStringLiteral("Item NET, employee 42, line 1, column 3: Division by zero."));
    // The user's text is itself "%1" and must come out unchanged; filling the placeholders one
    // after another could replace it with the item's code.
    EXPECT_EQ(message(run(QStringLiteral("Result := '%1'")).evaluation.error, text),
              QStringLiteral("Item NET, employee 42: The result '%1' is a text."));
}
