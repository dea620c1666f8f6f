// The compiler: one pass of recursive descent over the text, emitting stack
// machine code with every name resolved. Kinds of values are followed where
// they are known (a literal, an item, an argument), so most kind errors stop
// the formula at compile time; locals and function results are checked when
// evaluated.
#include "corekit/formula/Formula.h"
#include "corekit/formula/FormulaCode.h"
#include "corekit/formula/FormulaLexer.h"
#include "corekit/formula/FormulaTexts.h"

#include <QtCore/QHash>
#include <QtCore/QSet>

#include <algorithm>

namespace ck::formula {

using namespace detail;

namespace {

// Any stands for a value whose kind shows only at evaluation, such as a local or a function
// result. The compile-time checks let it pass and leave the decision to the evaluator.
enum class Type { Any, Number, Text, Bool, Date };

// Deeper than any formula a person writes; keeps the parser's recursion far
// from the end of the stack.
constexpr int kMaxNesting = 64;
// User functions compiled one inside another's call.
constexpr int kMaxFunctionChain = 32;

struct NameInfo
{
    const char *name;
    Arg arg;
    Type type;
};

// name(), names() and isReservedName() all read this table, so an entry added here becomes
// readable, listed and reserved together.
const NameInfo kArgNames[] = {
    {"Days", ArgDays, Type::Number},       {"Hours", ArgHours, Type::Number},
    {"Year", ArgYear, Type::Number},       {"Period", ArgPeriod, Type::Number},
    {"EmpID", ArgEmpId, Type::Number},     {"StartDate", ArgStartDate, Type::Date},
    {"EndDate", ArgEndDate, Type::Date},
};

enum class Builtin { None, Item, Trans, Cwa, Base, Round, Trunc, Abs, Min, Max, IIf };

struct BuiltinInfo
{
    const char *name;
    Builtin builtin;
    bool payrollOnly;
};

const BuiltinInfo kBuiltins[] = {
    {"Item", Builtin::Item, false},   {"Trans", Builtin::Trans, false}, {"Cwa", Builtin::Cwa, true},
    {"Base", Builtin::Base, true},    {"Round", Builtin::Round, false}, {"Trunc", Builtin::Trunc, false},
    {"Abs", Builtin::Abs, false},     {"Min", Builtin::Min, false},     {"Max", Builtin::Max, false},
    {"IIf", Builtin::IIf, false},
};

// A payroll function asked for in an attendance formula gives null like an unknown name, and
// name() then goes on looking elsewhere.
const BuiltinInfo *findBuiltin(const QString &name, Module module)
{
    for (const BuiltinInfo &b : kBuiltins)
        if (name.compare(QLatin1String(b.name), Qt::CaseInsensitive) == 0)
            return (b.payrollOnly && module != Module::Payroll) ? nullptr : &b;
    return nullptr;
}

bool sameName(const QString &a, const char *b)
{
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

// Order decides first: 20 is later than 10. With equal orders code "B" is later than "A", compared
// with case. An item is not later than itself.
bool later(const Item &a, const Item &b)
{
    if (a.order != b.order)
        return a.order > b.order;
    return a.code.compare(b.code) > 0;
}

// Leaves the function name empty; compileUnit() fills it in while the fault passes through. The
// exception ends the whole compilation, so parser state need not be restored.
[[noreturn]] void fail(Pos pos, const QString &textId, const QStringList &args = {})
{
    throw CompileFault{pos, textId, args, QString()};
}

// Keeps one entry per index, so [A] + [A] lists A once.
void addRef(QList<Ref> &refs, int index, const Item &item)
{
    for (const Ref &r : refs)
        if (r.index == index)
            return;
    refs.append(Ref{index, item.id, item.code});
}

} // namespace

// What one compile() shares between the formula and the functions it calls.
struct Compiler
{
    const Catalogue &catalogue;
    // Stays -1 for an item with id 0, for an id the catalogue lacks and for a function checked on
    // its own. Nothing counts as later in the order then.
    int targetIndex = -1;
    int targetId = 0;
    QString targetCode;
    bool checkOrder = true;           // false for a function checked on its own
    const Function *self = nullptr;   // that function
    std::shared_ptr<ProgramData> program = std::make_shared<ProgramData>();
    // A function gets its unit at its first call and later calls reuse it, however many places
    // call it.
    QHash<QString, int> functionUnits;   // lower-case name -> unit
    QList<Diagnostic> warnings;
    // Shared by all units, so a later item read in the formula and again in a called function is
    // warned about once.
    QSet<int> warnedLater;
    int functionChain = 0;

    explicit Compiler(const Catalogue &c) : catalogue(c) {}

    // The definition being checked goes before the catalogue, which may hold another body under
    // the same name.
    const Function *findFunction(const QString &name) const
    {
        if (self && self->name.trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return self;
        for (const Function &f : catalogue.functions)
            if (f.name.trimmed().compare(name, Qt::CaseInsensitive) == 0)
                return &f;
        return nullptr;
    }

    int functionUnit(const Function &function);
    void compileUnit(int unit, const QString &text, const QString &function, const QStringList &params);
    Compilation finish();
};

namespace {

// Turns one text into one Unit. Each parsing method consumes its own tokens and leaves the next
// one for its caller; an expression leaves exactly one value on the stack, a statement none. A
// call to a function not yet compiled starts another parser while this one is halfway, and the two
// share only the Compiler.
class UnitParser
{
public:
    UnitParser(Compiler &compiler, const QString &text, const QString &function, const QStringList &params)
        : c(compiler), lex(text)
    {
        u.function = function;
        // Result takes slot 0 and the parameters follow in order: for (a, b), a is 1, b is 2 and
        // the next free slot is 3. This relies on compileUnit() having refused duplicates, which
        // would not enlarge the table.
        m_slots.insert(QStringLiteral("result"), 0);
        for (const QString &p : params)
            m_slots.insert(p.trimmed().toLower(), int(m_slots.size()));
        u.params = int(params.size());
        m_nextSlot = int(m_slots.size());
    }

    Unit parse();

private:
    // Counts the levels of statement(), expression() and factor() open at once. A pair of
    // parentheses costs two: in a bare expression 31 pairs around a number reach 2 * 31 + 2 = 64
    // and pass, a 32nd pair fails.
    struct Nest
    {
        UnitParser &p;
        Nest(UnitParser &parser, Pos pos) : p(parser)
        {
            if (++p.m_nesting > kMaxNesting)
                fail(pos, texts::kTooDeep);
        }
        ~Nest() { --p.m_nesting; }
    };

    // --- emitting ---
    int emit(Op op, Pos pos, int stackEffect, qint32 a = 0, double n = 0, Word word = Word::None)
    {
        // Code and positions grow together, so an instruction and its place in the text share an
        // index.
        u.code.push_back(Instr{op, word, a, n});
        u.pos.push_back(pos);
        // The depth follows the path that falls through. Where two paths meet, callers choose the
        // effects so that both arrive at the same depth; a wrong effect would make maxStack, and
        // with it the frame, the wrong size.
        m_depth += stackEffect;
        u.maxStack = std::max(u.maxStack, m_depth);
        return int(u.code.size()) - 1;
    }
    int here() const { return int(u.code.size()); }
    // Points an earlier jump at the next instruction to be emitted. One is sure to follow, because
    // parse() ends the unit with Return.
    void patch(int at) { u.code[size_t(at)].a = here(); }
    int text(const QString &t)
    {
        u.texts.push_back(t);
        return int(u.texts.size()) - 1;
    }

    // --- expecting ---
    [[noreturn]] void expected(const QString &what, const Token &found)
    {
        // At the end of the text there is no token to quote, so that case has its own message.
        if (found.kind == Tok::End)
            fail(found.pos, texts::kExpectedAtEnd, {what});
        fail(found.pos, texts::kExpected, {what, found.source});
    }
    void expectSymbol(const char *symbol)
    {
        if (!lex.peek().isSymbol(symbol))
            expected(QString::fromLatin1(symbol), lex.peek());
        lex.take();
    }
    void expectWord(const char *word)
    {
        if (!lex.peek().isWord(word))
            expected(QString::fromLatin1(word), lex.peek());
        lex.take();
    }
    static void needBool(Type t, Pos pos, Word word)
    {
        if (t != Type::Any && t != Type::Bool)
            fail(pos, texts::kNeedBool, {QString::fromLatin1(wordText(word))});
    }
    static void needNumber(Type t, Pos pos, const QString &what)
    {
        if (t != Type::Any && t != Type::Number)
            fail(pos, texts::kNeedNumber, {what});
    }

    // --- statements ---
    void statementList(bool top);
    void statement();
    void assignment();
    void ifStatement();
    void whileStatement();
    void forStatement();
    int assignTarget(const Token &name);
    int slotFor(const QString &lower);

    // --- expressions ---
    Type expression();
    Type simple();
    Type term();
    Type factor();
    Type name();
    Type builtinCall(const BuiltinInfo &b, const Token &name);
    Type userCall(const Function &f, const Token &name, bool parens);
    Type itemRef(const QString &code, Pos pos);
    QString quotedCode(const Token &name);
    void andOr(Type left, const Token &op, bool isAnd);

    Compiler &c;
    Lexer lex;
    Unit u;
    QHash<QString, int> m_slots;            // lower-case name -> slot
    struct Read
    {
        Pos pos;
        QString spelling;
    };
    // Holds the first read of each name, because the second read already finds a slot.
    // assignTarget() removes the entry, and what is left at the end was never assigned.
    QHash<QString, Read> m_unassigned;      // read, not (yet) seen assigned
    // Works as a stack: nested loops push their variable for the time of their body.
    QList<QString> m_loopVars;
    int m_nextSlot = 1;
    int m_depth = 0;
    int m_nesting = 0;
    bool m_statements = false;
    bool m_comparisonRight = false;   // parsing the right side of a comparison
    bool m_resultAssigned = false;
    int m_statementCount = 0;
};

Unit UnitParser::parse()
{
    const Token &first = lex.peek();
    // The first tokens decide between statements and one expression: "x := 1" is a statement, "x =
    // 1" an expression. Empty text counts as statements, so it compiles and yields the unassigned
    // Result.
    m_statements = first.kind == Tok::End || first.isWord("begin") || first.isWord("if") || first.isWord("while")
        || first.isWord("for") || (first.kind == Tok::Name && !isKeyword(first.text) && lex.peek(1).isSymbol(":="));
    if (m_statements) {
        statementList(true);
        // A name read but never assigned is no local: report its first read.
        const Read *firstUnknown = nullptr;
        // The hash has no useful order, so the earliest place is searched for by line and then
        // column.
        for (const Read &r : std::as_const(m_unassigned))
            if (!firstUnknown || r.pos.line < firstUnknown->pos.line
                || (r.pos.line == firstUnknown->pos.line && r.pos.column < firstUnknown->pos.column))
                firstUnknown = &r;
        if (firstUnknown)
            fail(firstUnknown->pos, texts::kUnknownName, {firstUnknown->spelling});
        // Text without any statement gives no warning.
        if (m_statementCount > 0 && !m_resultAssigned)
            c.warnings.append(Diagnostic{0, 0, u.function, texts::kNoResult, {}, {}, {}});
        // The statements leave the stack empty; this puts Result there for Return to pop.
        emit(Op::Load, Pos{}, 1, 0);
    } else {
        expression();
        if (lex.peek().kind != Tok::End)
            fail(lex.peek().pos, texts::kEndExpected, {lex.peek().source});
    }
    emit(Op::Return, Pos{}, -1);
    // Counts the unnamed slots of for limits too, which m_slots does not know.
    u.locals = m_nextSlot;
    // A member is not moved by a plain return, hence the explicit move. The parser is finished
    // after this.
    return std::move(u);
}

void UnitParser::statementList(bool top)
{
    statement();
    while (lex.peek().isSymbol(";")) {
        lex.take();
        // An if statement takes its else without a semicolon before it, so this common slip gets
        // its own message instead of a general one.
        if (lex.peek().isWord("else"))
            fail(lex.peek().pos, texts::kSemicolonElse);
        statement();
    }
    // Something left over at the top, as in "a := 1 b := 2", means the separator is missing.
    if (top && lex.peek().kind != Tok::End)
        expected(QStringLiteral(";"), lex.peek());
}

void UnitParser::statement()
{
    const Token &t = lex.peek();
    Nest nest(*this, t.pos);
    // The token stays for the caller. This is what allows "begin a := 1; end" and an empty branch.
    if (t.kind == Tok::End || t.isSymbol(";") || t.isWord("end") || t.isWord("else"))
        return;   // the empty statement
    ++m_statementCount;
    if (t.isWord("begin")) {
        lex.take();
        statementList(false);
        // Inside a block a stray token is reported as a missing semicolon; only at the end of the
        // text is "end" the thing expected.
        if (lex.peek().kind != Tok::End && !lex.peek().isWord("end"))
            expected(QStringLiteral(";"), lex.peek());
        expectWord("end");
    } else if (t.isWord("if")) {
        ifStatement();
    } else if (t.isWord("while")) {
        whileStatement();
    } else if (t.isWord("for")) {
        forStatement();
    } else if (t.kind == Tok::Name && !isKeyword(t.text)) {
        assignment();
    } else {
        fail(t.pos, texts::kStatementExpected, {t.source});
    }
}

void UnitParser::assignment()
{
    const Token target = lex.take();
    if (!lex.peek().isSymbol(":="))
        expected(QStringLiteral(":="), lex.peek());
    lex.take();
    // The target becomes a local before the right side is parsed, so "x := x + 1" as the first use
    // of x compiles and reads x as empty, giving 1.
    const int slot = assignTarget(target);
    expression();
    emit(Op::Store, target.pos, -1, slot);
}

int UnitParser::slotFor(const QString &lower)
{
    const auto it = m_slots.constFind(lower);
    if (it != m_slots.constEnd())
        return it.value();
    m_slots.insert(lower, m_nextSlot);
    return m_nextSlot++;
}

// Returns the slot to store into and marks the name as assigned. The checks depend on their order:
// Result is accepted before isReservedName(), which would refuse it.
int UnitParser::assignTarget(const Token &name)
{
    const QString lower = name.text.toLower();
    if (m_loopVars.contains(lower))
        fail(name.pos, texts::kLoopVariable, {name.text});
    if (lower == QLatin1String("result")) {
        m_resultAssigned = true;
        return 0;
    }
    // A name that already has a slot may be assigned even if a function is called the same, so a
    // parameter can hide a function.
    if (isReservedName(name.text) || (!m_slots.contains(lower) && c.findFunction(name.text)))
        fail(name.pos, texts::kCannotAssign, {name.text});
    m_unassigned.remove(lower);
    return slotFor(lower);
}

void UnitParser::ifStatement()
{
    lex.take();
    const Pos cond = lex.peek().pos;
    needBool(expression(), cond, Word::If);
    expectWord("then");
    const int skip = emit(Op::JumpIfFalse, cond, -1, 0, 0, Word::If);
    statement();
    if (lex.peek().isWord("else")) {
        lex.take();
        // Emitted before patch(skip), so a false condition lands behind this jump. In "if True
        // then x := 1 else x := 2" the test at 1 goes to 5, where the else branch starts, and the
        // jump at 4 goes to 7, past both.
        const int over = emit(Op::Jump, cond, 0);
        patch(skip);
        statement();
        patch(over);
    } else {
        patch(skip);
    }
}

void UnitParser::whileStatement()
{
    const Token kw = lex.take();
    // The jump back goes to the start of the condition, which is evaluated again for each round.
    const int top = here();
    const Pos cond = lex.peek().pos;
    needBool(expression(), cond, Word::While);
    expectWord("do");
    const int exit = emit(Op::JumpIfFalse, cond, -1, 0, 0, Word::While);
    // Stands behind the exit test, so rounds that run are counted and the final failing test is
    // not.
    emit(Op::Step, kw.pos, 0);
    statement();
    emit(Op::Jump, kw.pos, 0, top);
    patch(exit);
}

void UnitParser::forStatement()
{
    const Token kw = lex.take();
    const Token var = lex.peek();
    if (var.kind != Tok::Name || isKeyword(var.text) || !lex.peek(1).isSymbol(":="))
        fail(var.pos, texts::kLoopNameExpected);
    lex.take();
    lex.take();
    // Also refuses the variable of an enclosing loop, so nested loops cannot share one.
    const int slot = assignTarget(var);
    const QString forWord = QString::fromLatin1(wordText(Word::For));

    Pos at = lex.peek().pos;
    Type t = expression();
    needNumber(t, at, forWord);
    // A start value of unknown kind is checked before it is stored; an empty local becomes 0 here.
    if (t == Type::Any)
        emit(Op::CheckNumber, at, 0, 0, 0, Word::For);
    emit(Op::Store, var.pos, -1, slot);

    const bool down = lex.peek().isWord("downto");
    if (!down && !lex.peek().isWord("to"))
        expected(QStringLiteral("to"), lex.peek());
    lex.take();
    at = lex.peek().pos;
    t = expression();
    needNumber(t, at, forWord);
    if (t == Type::Any)
        emit(Op::CheckNumber, at, 0, 0, 0, Word::For);
    // The limit is computed once and kept in a slot without a name, so the body cannot change the
    // number of rounds through it. Each loop takes a fresh slot, which keeps nested limits apart.
    const int limit = m_nextSlot++;
    emit(Op::Store, at, -1, limit);
    expectWord("do");

    // Test, body, step, back to the test. "for i := 1 to 3" runs with 1, 2 and 3, then 4 <= 3
    // fails and i stays 4 after the loop. With "3 to 1" the first test fails and the body does not
    // run.
    const int top = here();
    emit(Op::Load, kw.pos, 1, slot);
    emit(Op::Load, kw.pos, 1, limit);
    emit(down ? Op::Ge : Op::Le, kw.pos, -1);
    const int exit = emit(Op::JumpIfFalse, kw.pos, -1, 0, 0, Word::For);
    emit(Op::Step, kw.pos, 0);
    // Assignment to the variable is barred for the body alone; the bounds are parsed before and
    // the name is free again afterwards.
    m_loopVars.append(var.text.toLower());
    statement();
    m_loopVars.removeLast();
    emit(Op::Load, kw.pos, 1, slot);
    emit(Op::PushNum, kw.pos, 1, 0, 1);
    emit(down ? Op::Sub : Op::Add, kw.pos, -1);
    emit(Op::Store, kw.pos, -1, slot);
    emit(Op::Jump, kw.pos, 0, top);
    patch(exit);
}

bool isComparison(const Token &t)
{
    for (const char *s : {"=", "<>", "<", "<=", ">", ">="})
        if (t.isSymbol(s))
            return true;
    return false;
}

Type UnitParser::expression()
{
    Nest nest(*this, lex.peek().pos);
    // The flag is saved because expressions nest: in "a > (b and c)" the parentheses start afresh,
    // so the "and" inside is not taken for a chained comparison.
    const bool outer = m_comparisonRight;
    m_comparisonRight = false;
    const Type left = simple();
    m_comparisonRight = outer;
    if (!isComparison(lex.peek()))
        return left;
    const Token op = lex.take();
    m_comparisonRight = true;
    const Type right = simple();
    m_comparisonRight = outer;
    // Two known kinds must be equal. If either is unknown, the comparison is left to the
    // evaluator.
    if (left != Type::Any && right != Type::Any && left != right)
        fail(op.pos, texts::kCompareKinds, {op.text});
    Op code = Op::Eq;
    if (op.text == QLatin1String("<>"))
        code = Op::Ne;
    else if (op.text == QLatin1String("<"))
        code = Op::Lt;
    else if (op.text == QLatin1String("<="))
        code = Op::Le;
    else if (op.text == QLatin1String(">"))
        code = Op::Gt;
    else if (op.text == QLatin1String(">="))
        code = Op::Ge;
    emit(code, op.pos, -1);
    // A comparison takes two operands, so "1 < 2 < 3" stops at the second sign.
    if (isComparison(lex.peek()))
        fail(lex.peek().pos, texts::kChainedCompare);
    return Type::Bool;
}

void UnitParser::andOr(Type left, const Token &op, bool isAnd)
{
    const Word word = isAnd ? Word::And : Word::Or;
    // "[A] > 1 and [B] < 2" reads as [A] > (1 and [B]) < 2 in Pascal: say
    // what to write instead.
    if (m_comparisonRight && left != Type::Any && left != Type::Bool)
        fail(op.pos, texts::kChainedCompare);
    needBool(left, op.pos, word);
    // The right operand runs only when the left one does not decide.
    const int skip = emit(isAnd ? Op::AndJump : Op::OrJump, op.pos, -1, 0, 0, word);
    const Pos at = lex.peek().pos;
    // The right operand is one level tighter than the operator: "a or b and c" groups as a or (b
    // and c).
    const Type right = isAnd ? factor() : term();
    needBool(right, at, word);
    // The jump checks the left operand, but the right one stays on the stack as the result and
    // needs its own check when its kind is unknown.
    if (right == Type::Any)
        emit(Op::CheckBool, at, 0, 0, 0, word);
    // Behind the check, so a left operand that decides skips it. Both paths arrive here with one
    // boolean on the stack.
    patch(skip);
}

Type UnitParser::simple()
{
    // The loop groups from the left: 10 - 3 - 2 is (10 - 3) - 2 = 5.
    Type t = term();
    for (;;) {
        const Token &next = lex.peek();
        if (next.isWord("or")) {
            const Token op = lex.take();
            andOr(t, op, false);
            t = Type::Bool;
        } else if (next.isSymbol("+") || next.isSymbol("-")) {
            const Token op = lex.take();
            const bool plus = op.text == QLatin1String("+");
            const Type r = term();
            const bool known = t != Type::Any && r != Type::Any;
            Type result = Type::Any;
            // A boolean is refused even beside a value of unknown kind. The other combinations are
            // judged only when both kinds are known; otherwise the result stays Any and the
            // evaluator decides.
            bool bad = t == Type::Bool || r == Type::Bool;
            if (plus) {
                // Allowed are number with number, text with text, and a date with a number in
                // either order. Two dates cannot be added.
                bad = bad || (known && !(t == r && t != Type::Date) && !(t == Type::Date && r == Type::Number)
                              && !(t == Type::Number && r == Type::Date));
                if (!bad && known)
                    result = t == Type::Text ? Type::Text : (t == r ? Type::Number : Type::Date);
            } else {
                // "EndDate - StartDate + 1" passes as date minus date, a number, and then number
                // plus number. A number minus a date is refused.
                bad = bad || t == Type::Text || r == Type::Text || (known && t == Type::Number && r == Type::Date);
                if (!bad && known)
                    result = t == r ? Type::Number : Type::Date;
            }
            if (bad)
                fail(op.pos, plus ? texts::kAddKinds : texts::kSubtractKinds);
            emit(plus ? Op::Add : Op::Sub, op.pos, -1);
            t = result;
        } else {
            return t;
        }
    }
}

Type UnitParser::term()
{
    Type t = factor();
    for (;;) {
        const Token &next = lex.peek();
        if (next.isWord("and")) {
            const Token op = lex.take();
            andOr(t, op, true);
            t = Type::Bool;
            continue;
        }
        Op code;
        if (next.isSymbol("*"))
            code = Op::Mul;
        else if (next.isSymbol("/"))
            code = Op::Div;
        else if (next.isWord("div"))
            code = Op::IntDiv;
        else if (next.isWord("mod"))
            code = Op::Mod;
        else
            return t;
        const Token op = lex.take();
        const QString symbol = op.text.toLower();
        // Both operands are checked against the operator's place. Operands of unknown kind pass,
        // and the result still counts as a number, since these operations yield nothing else.
        needNumber(t, op.pos, symbol);
        needNumber(factor(), op.pos, symbol);
        emit(code, op.pos, -1);
        t = Type::Number;
    }
}

Type UnitParser::factor()
{
    const Token &t = lex.peek();
    Nest nest(*this, t.pos);
    switch (t.kind) {
    case Tok::End:
        fail(t.pos, texts::kValueExpectedAtEnd);
    case Tok::Number:
        // The place and value are read before take() moves the lexer on.
        emit(Op::PushNum, t.pos, 1, 0, t.number);
        lex.take();
        return Type::Number;
    case Tok::Text:
        emit(Op::PushText, t.pos, 1, text(t.text));
        lex.take();
        return Type::Text;
    case Tok::Code: {
        const Token code = lex.take();
        return itemRef(code.text, code.pos);
    }
    case Tok::Symbol:
        if (t.isSymbol("(")) {
            lex.take();
            // Parentheses emit nothing themselves; the kind of the inner expression is passed
            // through.
            const Type inner = expression();
            expectSymbol(")");
            return inner;
        }
        if (t.isSymbol("-") || t.isSymbol("+")) {
            const Token op = lex.take();
            const bool minus = op.text == QLatin1String("-");
            // A sign before a literal is folded into it, so "-2" is one PushNum. In "--2" the
            // inner factor gives -2 and the outer sign adds a Neg, which makes 2.
            if (lex.peek().kind == Tok::Number) {
                const Token number = lex.take();
                emit(Op::PushNum, op.pos, 1, 0, minus ? -number.number : number.number);
                return Type::Number;
            }
            const Type inner = factor();
            needNumber(inner, op.pos, op.text);
            // Unary plus has no operation that would look at the value, so a value of unknown kind
            // gets an explicit check; a known number needs nothing.
            if (minus)
                emit(Op::Neg, op.pos, 0);
            else if (inner == Type::Any)
                emit(Op::CheckNumber, op.pos, 0, 0, 0, Word::Plus);
            return Type::Number;
        }
        fail(t.pos, texts::kValueExpected, {t.source});
    case Tok::Name:
        if (t.isWord("not")) {
            const Token op = lex.take();
            // "not" takes one factor: "not a = b" means (not a) = b.
            needBool(factor(), op.pos, Word::Not);
            emit(Op::Not, op.pos, 0);
            return Type::Bool;
        }
        if (t.isWord("true") || t.isWord("false")) {
            emit(Op::PushBool, t.pos, 1, t.isWord("true") ? 1 : 0);
            lex.take();
            return Type::Bool;
        }
        if (isKeyword(t.text))
            fail(t.pos, texts::kValueExpected, {t.source});
        return name();
    }
    fail(t.pos, texts::kValueExpected, {t.source});
}

// Resolves a name in a fixed order: the run's arguments and item names, built-ins, locals and
// parameters, user functions, and last a local that may be assigned further on. Moving a step
// changes which meaning wins when names coincide.
Type UnitParser::name()
{
    const Token t = lex.take();
    const QString lower = t.text.toLower();
    const bool parens = lex.peek().isSymbol("(");

    if (!parens) {
        for (const NameInfo &n : kArgNames) {
            if (sameName(t.text, n.name)) {
                emit(Op::PushArg, t.pos, 1, n.arg);
                return n.type;
            }
        }
        // The id is compiled in as a constant, also inside the functions the formula calls. A
        // program therefore belongs to the item it was compiled for.
        if (lower == QLatin1String("itemid")) {
            emit(Op::PushNum, t.pos, 1, 0, c.targetId);
            return Type::Number;
        }
        if (lower == QLatin1String("itemcode")) {
            emit(Op::PushText, t.pos, 1, text(c.targetCode));
            return Type::Text;
        }
        if (lower == QLatin1String("base") && c.catalogue.module == Module::Payroll) {
            // An item without a catalogue position has no amount to load: no reference is added
            // and the instruction carries -1.
            if (c.targetIndex >= 0)
                addRef(c.program->base, c.targetIndex, c.catalogue.items.at(c.targetIndex));
            emit(Op::PushBase, t.pos, 1, c.targetIndex);
            return Type::Number;
        }
    }
    if (const BuiltinInfo *b = findBuiltin(t.text, c.catalogue.module)) {
        if (!parens)
            fail(t.pos, texts::kNeedsArguments, {QString::fromLatin1(b->name)});
        return builtinCall(*b, t);
    }
    if (!parens) {
        const auto slot = m_slots.constFind(lower);
        // In a plain expression Result is not readable and falls through to the unknown name
        // error, unless a function has that name.
        if (slot != m_slots.constEnd() && (m_statements || slot.value() != 0)) {
            emit(Op::Load, t.pos, 1, slot.value());
            return Type::Any;
        }
    }
    // A function without parameters may be called without parentheses, as userCall() then counts
    // zero arguments.
    if (const Function *f = c.findFunction(t.text))
        return userCall(*f, t, parens);
    // A single expression has no assignments that could still create the local, so the name is
    // refused at once. In statements "x := y; y := 1" compiles, with y empty at its first read.
    if (parens || !m_statements)
        fail(t.pos, texts::kUnknownName, {t.text});
    // A local that an assignment further on creates, or an unknown name:
    // parse() tells them apart at the end.
    m_unassigned.insert(lower, Read{t.pos, t.text});
    emit(Op::Load, t.pos, 1, slotFor(lower));
    return Type::Any;
}

QString UnitParser::quotedCode(const Token &name)
{
    const QString spelling = QString::fromLatin1(findBuiltin(name.text, c.catalogue.module)->name);
    expectSymbol("(");
    // The code must be one literal followed by the closing parenthesis; Item('A' + 'B') is
    // refused. That way the index is known now and the list of references is complete before
    // anything is evaluated.
    if (lex.peek().kind != Tok::Text || !lex.peek(1).isSymbol(")"))
        fail(lex.peek().pos, texts::kQuotedCode, {spelling});
    const QString code = lex.take().text.trimmed();
    lex.take();
    return code;
}

Type UnitParser::itemRef(const QString &code, Pos pos)
{
    const int index = c.catalogue.indexOfCode(code);
    // Tested before the unknown item error, because a new item is not in the catalogue yet: its
    // own code should be reported as a self reference. The index test catches the stored item
    // under its catalogue code.
    if (c.checkOrder
        && ((!c.targetCode.isEmpty() && code.compare(c.targetCode.trimmed(), Qt::CaseInsensitive) == 0)
            || (index >= 0 && index == c.targetIndex)))
        fail(pos, texts::kSelfReference, {code});
    if (index < 0)
        fail(pos, texts::kUnknownItem, {code});
    const Item &item = c.catalogue.items.at(index);
    // An item of order 10 that reads one of order 20 gets the constant 0 and a warning. No
    // reference is added, so the later item is not listed as something to load.
    if (c.checkOrder && c.targetIndex >= 0 && later(item, c.catalogue.items.at(c.targetIndex))) {
        if (!c.warnedLater.contains(index)) {
            c.warnedLater.insert(index);
            c.warnings.append(Diagnostic{pos.line, pos.column, u.function, texts::kLaterItem, {item.code}, {}, {}});
        }
        emit(Op::PushNum, pos, 1, 0, 0);
        return Type::Number;
    }
    addRef(c.program->items, index, item);
    emit(Op::PushItem, pos, 1, index);
    return Type::Number;
}

Type UnitParser::builtinCall(const BuiltinInfo &b, const Token &name)
{
    const QString spelling = QString::fromLatin1(b.name);
    switch (b.builtin) {
    case Builtin::Item: {
        // Token 0 is the parenthesis and token 1 the code. The place is taken before quotedCode()
        // consumes both, so that an error points at the code.
        const Pos at = lex.peek(1).pos;
        return itemRef(quotedCode(name), at);
    }
    case Builtin::Trans:
    case Builtin::Base: {
        const Pos at = lex.peek(1).pos;
        const QString code = quotedCode(name);
        const int index = c.catalogue.indexOfCode(code);
        if (index < 0)
            fail(at, texts::kUnknownItem, {code});
        const bool trans = b.builtin == Builtin::Trans;
        // Transaction sums and structure amounts have no order or self check: an item may read its
        // own.
        addRef(trans ? c.program->transactions : c.program->base, index, c.catalogue.items.at(index));
        emit(trans ? Op::PushTrans : Op::PushBase, name.pos, 1, index);
        return Type::Number;
    }
    case Builtin::Cwa: {
        const Pos at = lex.peek(1).pos;
        const QString code = quotedCode(name);
        // These indexes count positions in attendanceItems and must not be mixed with those of
        // items.
        const int index = c.catalogue.attendanceIndexOfCode(code);
        if (index < 0)
            fail(at, texts::kUnknownItem, {code});
        addRef(c.program->cwa, index, c.catalogue.attendanceItems.at(index));
        emit(Op::PushCwa, name.pos, 1, index);
        return Type::Number;
    }
    case Builtin::IIf: {
        lex.take();
        const QStringList count{spelling, QStringLiteral("3")};
        const Pos cond = lex.peek().pos;
        needBool(expression(), cond, Word::IIf);
        if (!lex.peek().isSymbol(","))
            fail(name.pos, texts::kArgCount, count);
        lex.take();
        // Only the chosen branch runs.
        const int toElse = emit(Op::JumpIfFalse, cond, -1, 0, 0, Word::IIf);
        const Type a = expression();
        if (!lex.peek().isSymbol(","))
            fail(name.pos, texts::kArgCount, count);
        lex.take();
        // The effect of -1 takes the first branch's value off the count, since only one branch
        // runs. From depth 0 the first branch goes to 1, this jump back to 0, and the second
        // branch to 1 again, so one value remains.
        const int toEnd = emit(Op::Jump, cond, -1);
        patch(toElse);
        const Type e = expression();
        if (!lex.peek().isSymbol(")"))
            fail(name.pos, texts::kArgCount, count);
        lex.take();
        patch(toEnd);
        // Branches of different kinds are allowed; the kind is then known only once the condition
        // has been evaluated.
        return a == e ? a : Type::Any;
    }
    default:
        break;
    }

    // From here on the built-ins take numbers alone, so their arguments share one loop and the
    // count is checked afterwards.
    lex.take();
    int count = 0;
    if (!lex.peek().isSymbol(")")) {
        for (;;) {
            const Pos at = lex.peek().pos;
            needNumber(expression(), at, spelling);
            ++count;
            if (!lex.peek().isSymbol(","))
                break;
            lex.take();
        }
    }
    expectSymbol(")");
    switch (b.builtin) {
    case Builtin::Round:
        if (count < 1 || count > 2)
            fail(name.pos, texts::kArgRange, {spelling, QStringLiteral("1"), QStringLiteral("2")});
        // The count arguments are replaced by one result: Round(x, 2) changes the depth by 1 - 2 =
        // -1, Round(x) by 0. The operand tells the evaluator how many to take.
        emit(Op::Round, name.pos, 1 - count, count);
        break;
    case Builtin::Trunc:
    case Builtin::Abs:
        if (count != 1)
            fail(name.pos, texts::kArgCount, {spelling, QStringLiteral("1")});
        emit(b.builtin == Builtin::Trunc ? Op::Trunc : Op::Abs, name.pos, 0);
        break;
    default:   // Min, Max
        if (count < 2)
            fail(name.pos, texts::kArgAtLeast, {spelling, QStringLiteral("2")});
        emit(b.builtin == Builtin::Min ? Op::Min : Op::Max, name.pos, 1 - count, count);
        break;
    }
    return Type::Number;
}

Type UnitParser::userCall(const Function &f, const Token &name, bool parens)
{
    int count = 0;
    if (parens) {
        lex.take();
        if (!lex.peek().isSymbol(")")) {
            for (;;) {
                // Arguments are pushed from left to right and their kinds are not checked, because
                // parameters have no declared kind.
                expression();
                ++count;
                if (!lex.peek().isSymbol(","))
                    break;
                lex.take();
            }
        }
        expectSymbol(")");
    }
    if (count != f.parameters.size())
        fail(name.pos, texts::kArgCount, {f.name.trimmed(), QString::number(f.parameters.size())});
    // Compiles the body if this is the first call, so an error inside a function appears when a
    // formula that uses it is compiled.
    const int unit = c.functionUnit(f);
    // A call without arguments adds one value; with three it removes three and adds one, an effect
    // of -2.
    emit(Op::Call, name.pos, 1 - count, unit);
    return Type::Any;
}

} // namespace

void Compiler::compileUnit(int unit, const QString &text, const QString &function, const QStringList &params)
{
    QSet<QString> seen;
    for (const QString &p : params) {
        const QString name = p.trimmed();
        // Names are compared in lower case, so "a" and "A" are duplicates. UnitParser numbers its
        // slots on the strength of this check.
        if (!isIdentifier(name) || isReservedName(name) || sameName(name, "result") || seen.contains(name.toLower()))
            throw CompileFault{Pos{}, texts::kBadParameter, {name}, function};
        seen.insert(name.toLower());
    }
    try {
        UnitParser parser(*this, text, function, params);
        // The right side of an assignment is evaluated first since C++17, so the element is looked
        // up after parse() returns. That matters, because functions compiled meanwhile may have
        // grown the vector and moved its units.
        program->units[size_t(unit)] = parser.parse();
    } catch (CompileFault &fault) {
        // The innermost function that has a name sets it. The outer levels find it filled in and
        // pass the fault on unchanged.
        if (fault.function.isEmpty())
            fault.function = function;
        throw;
    }
}

int Compiler::functionUnit(const Function &function)
{
    const QString name = function.name.trimmed();
    const auto known = functionUnits.constFind(name.toLower());
    if (known != functionUnits.constEnd())
        return known.value();
    // Counts the functions whose bodies are open at this moment: A calling B calling C makes 3.
    // Functions already known return above and add nothing.
    if (++functionChain > kMaxFunctionChain)
        throw CompileFault{Pos{}, texts::kTooDeep, {}, name};
    // The place is reserved before the body is compiled, since functions called in it append units
    // of their own.
    const int unit = int(program->units.size());
    program->units.emplace_back();
    functionUnits.insert(name.toLower(), unit);   // before the body: it may call itself
    compileUnit(unit, function.body, name, function.parameters);
    --functionChain;
    return unit;
}

Compilation Compiler::finish()
{
    Compilation out;
    out.warnings = warnings;
    // One size that fits any of the units: 3 locals with a stack of 2 need 5 places.
    for (const Unit &unit : program->units)
        program->frameSize = std::max(program->frameSize, unit.locals + unit.maxStack);
    program->itemCount = int(catalogue.items.size());
    program->cwaCount = int(catalogue.attendanceItems.size());
    // From here the data is held as constant; the Compiler must not be used to add to it.
    out.program = Program(program);
    return out;
}

namespace {

// The program stays null, which is how ok() tells failure. Warnings found before the fault are
// kept.
Compilation failed(const CompileFault &fault, const QList<Diagnostic> &warnings)
{
    Compilation out;
    out.error = Diagnostic{fault.pos.line, fault.pos.column, fault.function, fault.textId, fault.args, {}, {}};
    out.warnings = warnings;
    return out;
}

} // namespace

Compilation compile(const QString &text, const Catalogue &catalogue, int itemId, const QString &itemCode)
{
    Compiler c(catalogue);
    c.targetId = itemId;
    c.targetCode = itemCode.trimmed();
    // Id 0 is not looked up, so a catalogue entry still carrying the default id cannot be taken
    // for the new item.
    c.targetIndex = itemId != 0 ? catalogue.indexOfId(itemId) : -1;
    c.program->itemCode = c.targetCode;
    // The formula must have unit 0 before parsing starts, because functionUnit() numbers new units
    // from the size of the list.
    c.program->units.emplace_back();
    try {
        c.compileUnit(0, text, QString(), {});
    } catch (const CompileFault &fault) {
        return failed(fault, c.warnings);
    }
    return c.finish();
}

Compilation compileFunction(const Function &function, const Catalogue &catalogue)
{
    const QString name = function.name.trimmed();
    Compiler c(catalogue);
    c.checkOrder = false;
    c.program->itemCode = name;
    c.program->units.emplace_back();
    try {
        // Result is named here for clarity of the rule, although isReservedName() covers it as
        // well.
        if (!isIdentifier(name) || isReservedName(name) || sameName(name, "result"))
            throw CompileFault{Pos{}, texts::kBadFunctionName, {name}, QString()};
        // Calls of the function inside its body reach this definition, not
        // the one the catalogue may still hold.
        c.self = &function;
        // Maps the name to unit 0, so a recursive call becomes a call of unit 0 instead of
        // compiling the body a second time.
        c.functionUnits.insert(name.toLower(), 0);
        // The function name is passed empty, so places in this body are reported as places in the
        // compiled text itself.
        c.compileUnit(0, function.body, QString(), function.parameters);
    } catch (const CompileFault &fault) {
        return failed(fault, c.warnings);
    }
    return c.finish();
}

QStringList names(Module module)
{
    QStringList out;
    for (const NameInfo &n : kArgNames)
        out << QString::fromLatin1(n.name);
    out << QStringLiteral("ItemID") << QStringLiteral("ItemCode");
    if (module == Module::Payroll)
        out << QStringLiteral("Base");
    return out;
}

// Follows the order of kBuiltins. Base appears here for its call form and in names() for its bare
// form.
QStringList builtinFunctions(Module module)
{
    QStringList out;
    for (const BuiltinInfo &b : kBuiltins)
        if (!b.payrollOnly || module == Module::Payroll)
            out << QString::fromLatin1(b.name);
    return out;
}

// Ignores the module: Cwa and Base are reserved for attendance formulas too, although
// findBuiltin() does not offer them there.
bool isReservedName(const QString &name)
{
    if (isKeyword(name) || sameName(name, "result") || sameName(name, "itemid") || sameName(name, "itemcode"))
        return true;
    for (const NameInfo &n : kArgNames)
        if (sameName(name, n.name))
            return true;
    for (const BuiltinInfo &b : kBuiltins)
        if (sameName(name, b.name))
            return true;
    return false;
}

} // namespace ck::formula
