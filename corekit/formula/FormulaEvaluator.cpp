// The evaluator: a stack machine over the compiled units. It reads only the
// context; every loop round and call counts against the step limit, and
// calls nest at most kMaxCallDepth deep, so a formula always ends.
#include "corekit/formula/Formula.h"
#include "corekit/formula/FormulaCode.h"
#include "corekit/formula/FormulaTexts.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <stdexcept>

namespace ck::formula {

using namespace detail;

// The slots the machine runs on, frames and operands together. They live in the context, so a
// later run reuses the memory. Two evaluations running at once on one context would overwrite each
// other's slots.
struct Context::Scratch
{
    std::vector<Value> values;
};

// Items, transactions and base values share one index, the item's place in the catalogue; m_cwa is
// indexed by attendance item. Machine::evaluate compares these sizes with the counts in the
// program before it runs.
Context::Context(const Catalogue &catalogue)
    : m_items(size_t(catalogue.items.size()), 0.0),
      m_transactions(size_t(catalogue.items.size()), 0.0),
      m_base(size_t(catalogue.items.size()), 0.0),
      m_cwa(size_t(catalogue.attendanceItems.size()), 0.0),
      m_scratch(std::make_unique<Scratch>())
{
}

// Defaulted here, where Scratch is a complete type: the owning pointer cannot delete a type that
// is only declared.
Context::~Context() = default;

// Sets the four value vectors to zero but keeps their sizes, which the compiled indexes rely on.
// The arguments and the step limit stay as they are.
void Context::clearValues()
{
    for (std::vector<double> *v : {&m_items, &m_transactions, &m_base, &m_cwa})
        std::fill(v->begin(), v->end(), 0.0);
}

// Rounds on the shortest decimal text that reads back as x: 2.675 is held as
// 2.67499999..., but it was written 2.675, so it rounds to 2.68 as a person
// expects.
double roundDecimal(double x, int digits)
{
    // Also catches -0.0, so that a zero comes back without a sign.
    if (x == 0)
        return 0.0;
    if (!std::isfinite(x))
        return x;
    // Away from a tie x and its shortest form round alike, and the scaled
    // whole number divided by an exact power of ten is the nearest double to
    // the decimal result: no text needed.
    static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                         1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    if (digits >= -22 && digits <= 22) {
        const double scale = kPowers[digits < 0 ? -digits : digits];
        const double y = digits >= 0 ? std::fabs(x) * scale : std::fabs(x) / scale;
        // Below 1e15 a double still has room for a fraction, so floor and the subtraction tell how
        // far y is from a tie.
        if (y < 1e15) {
            const double whole = std::floor(y);
            const double fraction = y - whole;
            // The margin grows with y to cover the error of the scaling. For 2.675 and 2 digits, y
            // is about 267.5 and the margin about 2.7e-10, so the text decides. From y = 5e11 on
            // the margin is at least 0.5 and the text always decides.
            if (std::fabs(fraction - 0.5) > std::max(y, 1.0) * 1e-12) {
                const double k = fraction > 0.5 ? whole + 1 : whole;
                const double out = digits >= 0 ? k / scale : k * scale;
                // A result of zero loses its sign: -0.2 rounded to 0 digits gives 0, not -0.
                return out == 0 ? 0.0 : std::copysign(out, x);
            }
        }
    }
    // "2.675e+00": the significant digits and the power of ten of the first.
    char buf[40];
    const auto written = std::to_chars(buf, buf + sizeof buf, std::fabs(x), std::chars_format::scientific);
    char mantissa[24];
    int length = 0;
    const char *p = buf;
    // Drops the point, so "2.675e+00" leaves the digits 2675 and a length of 4. The shortest form
    // has at most 17 digits, so 24 places are enough.
    for (; p < written.ptr && *p != 'e'; ++p)
        if (*p != '.')
            mantissa[length++] = *p;
    ++p;
    const bool negative = *p == '-';
    // from_chars takes no leading plus, so the sign is read by hand and put back below.
    if (*p == '-' || *p == '+')
        ++p;
    int exponent = 0;
    std::from_chars(p, written.ptr, exponent);
    if (negative)
        exponent = -exponent;

    // For 2.675 and 2 digits: 0 + 1 + 2 = 3, so 267 is kept and the 5 after it decides.
    const long long keep = exponent + 1LL + digits;   // significant digits kept
    // There is no digit to cut off, so x is already its own rounding.
    if (keep >= length)
        return x;
    // The first digit lies at least two places below the last one kept, so x is less than a tenth
    // of that unit and rounds to zero.
    if (keep < 0)
        return 0.0;
    // Read before a '0' may be written over the first digit below. With keep at 0, as for 0.5 and
    // 0 digits, the first digit itself decides.
    const bool up = mantissa[keep] >= '5';
    int n = int(keep);
    // Nothing is kept, but the carry needs a digit to land on: 0.5 at 0 digits starts from "0" and
    // becomes "1", read back as 1e0.
    if (n == 0)
        mantissa[n++] = '0';
    if (up) {
        int i = n - 1;
        while (i >= 0 && mantissa[i] == '9')
            mantissa[i--] = '0';
        if (i >= 0) {
            ++mantissa[i];
        } else {
            // All kept digits were nines. 9.995 at 2 digits keeps 999, which turns to 000 and then
            // 1000; with the power -2 that reads 10.
            std::memmove(mantissa + 1, mantissa, size_t(n));
            mantissa[0] = '1';
            ++n;
        }
    }
    // The kept digits as a whole number times a power of ten, read back as
    // the nearest double.
    char text[48];
    std::memcpy(text, mantissa, size_t(n));
    text[n] = 'e';
    const auto end = std::to_chars(text + n + 1, text + sizeof text, exponent + 1 - keep);
    double out = 0;
    std::from_chars(text, end.ptr, out);
    return out == 0 ? 0.0 : std::copysign(out, x);
}

namespace {

// Thrown from within the run and caught in Machine::evaluate, which turns it into the error of the
// Evaluation. It unwinds all nested calls at once.
struct Fault
{
    int unit;   // -1: the result, not an instruction
    int pc;
    QString textId;
    QStringList args;
};

// Tells whether v can be used as a number and turns an Empty into 0 in place, so num may be read
// directly after a true. Bool, Text and Date are refused and not converted.
inline bool numeric(Value &v)
{
    if (v.kind == Kind::Number)
        return true;
    if (v.kind == Kind::Empty) {
        v.kind = Kind::Number;
        v.num = 0;
        return true;
    }
    return false;
}

// An empty operand takes the kind of the other: '' beside a text, else 0.
inline void fillEmpty(Value &v, const Value &other)
{
    if (v.kind != Kind::Empty)
        return;
    if (other.kind == Kind::Text) {
        v.kind = Kind::Text;
        v.text.clear();
    } else {
        v.kind = Kind::Number;
        v.num = 0;
    }
}

// sp points at the next free slot, so the top operand is sp[-1]. A text left in the slot stays
// there; kind decides what is read.
inline void pushNumber(Value *&sp, double value)
{
    sp->kind = Kind::Number;
    sp->num = value;
    ++sp;
}

// Copies the text only for a Text, which spares numbers the string work. The target may keep an
// old text, so check kind before reading text.
inline void copyValue(Value &to, const Value &from)
{
    to.kind = from.kind;
    to.num = from.num;
    if (from.kind == Kind::Text)
        to.text = from.text;
}

inline void moveValue(Value &to, Value &from)
{
    to.kind = from.kind;
    to.num = from.num;
    if (from.kind == Kind::Text)
        to.text = std::move(from.text);
}

// The name of an operation as the formula's writer knows it, for error messages. Operations whose
// messages carry no symbol, such as Add, give an empty string.
const char *symbolOf(Op op)
{
    switch (op) {
    case Op::Neg:
    case Op::Sub:
        return "-";
    case Op::Mul:
        return "*";
    case Op::Div:
        return "/";
    case Op::IntDiv:
        return "div";
    case Op::Mod:
        return "mod";
    case Op::Eq:
        return "=";
    case Op::Ne:
        return "<>";
    case Op::Lt:
        return "<";
    case Op::Le:
        return "<=";
    case Op::Gt:
        return ">";
    case Op::Ge:
        return ">=";
    case Op::Round:
        return "Round";
    case Op::Trunc:
        return "Trunc";
    case Op::Abs:
        return "Abs";
    case Op::Min:
        return "Min";
    case Op::Max:
        return "Max";
    default:
        return "";
    }
}

} // namespace

class Machine
{
public:
    static Evaluation evaluate(const Program &program, Context &context);

private:
    Machine(const ProgramData &program, Context &context) : p(program), ctx(context) {}

    double run()
    {
        std::vector<Value> &values = ctx.m_scratch->values;
        // One frame for each depth from 0 to kMaxCallDepth. call() does not check sp against the
        // end, so frameSize must cover the locals and operands of the largest unit. Growing
        // happens only here, before the run, because frame and sp point into the vector.
        const size_t need = size_t(kMaxCallDepth + 1) * size_t(p.frameSize) + 1;
        if (values.size() < need)
            values.resize(need);
        // A function checked on its own runs with its parameters empty.
        for (int i = 1; i <= p.units[0].params; ++i)
            values[size_t(i)].kind = Kind::Empty;
        steps = ctx.stepLimit;
        Value out;
        call(0, values.data(), 0, out);
        return result(out);
    }

    [[noreturn]] static void fault(int unit, int pc, const QString &textId, const QStringList &args = {})
    {
        throw Fault{unit, pc, textId, args};
    }

    // Turns the final value into the one number a formula yields: Empty and blank text give 0, a
    // Bool 1 or 0, and text is parsed. Faults here carry unit -1, as no instruction is to blame.
    double result(const Value &v) const
    {
        double x = 0;
        switch (v.kind) {
        case Kind::Empty:
            return 0;
        case Kind::Bool:
            return v.num != 0 ? 1 : 0;
        case Kind::Number:
            x = v.num;
            break;
        case Kind::Text: {
            const QString t = v.text.trimmed();
            if (t.isEmpty())
                return 0;
            bool ok = false;
            x = t.toDouble(&ok);
            if (!ok || !std::isfinite(x))
                fault(-1, 0, texts::kTextResult, {v.text.left(40)});
            break;
        }
        case Kind::Date:
            fault(-1, 0, texts::kDateResult);
        }
        // Arithmetic does not check for overflow on the way; an infinity or NaN that reaches the
        // result is stopped here.
        if (!std::isfinite(x))
            fault(-1, 0, texts::kNotFinite);
        return x == 0 ? 0.0 : x;
    }

    // Leaves the sum in a. The loop handles two numbers itself, so the number branch here serves
    // operands that were Empty. Texts are joined, and a Date takes whole days on either side; two
    // Dates or a Bool are a fault.
    void add(Value &a, Value &b, int unit, int pc)
    {
        fillEmpty(a, b);
        // The second call sees a already filled: two Empties both become 0, while an Empty beside
        // a Text becomes ''.
        fillEmpty(b, a);
        if (a.kind == Kind::Number && b.kind == Kind::Number) {
            a.num += b.num;
        } else if (a.kind == Kind::Text && b.kind == Kind::Text) {
            a.text += b.text;
        } else if (a.kind == Kind::Date && b.kind == Kind::Number) {
            wholeDays(b.num, unit, pc);
            a.num += b.num;
        } else if (a.kind == Kind::Number && b.kind == Kind::Date) {
            wholeDays(a.num, unit, pc);
            a.kind = Kind::Date;
            a.num += b.num;
        } else {
            fault(unit, pc, texts::kAddKinds);
        }
    }

    // A Date less whole days stays a Date, and a Date less a Date is the number of days between
    // them. A Number less a Date is a fault, and so is an Empty less a Date, since the Empty
    // becomes 0.
    void subtract(Value &a, Value &b, int unit, int pc)
    {
        fillEmpty(a, b);
        fillEmpty(b, a);
        if (a.kind == Kind::Number && b.kind == Kind::Number) {
            a.num -= b.num;
        } else if (a.kind == Kind::Date && b.kind == Kind::Number) {
            wholeDays(b.num, unit, pc);
            a.num -= b.num;
        } else if (a.kind == Kind::Date && b.kind == Kind::Date) {
            a.kind = Kind::Number;
            a.num -= b.num;
        } else {
            fault(unit, pc, texts::kSubtractKinds);
        }
    }

    // Keeps a Date on a whole day number: 7 and -7 pass, 7.5 is a fault.
    static void wholeDays(double days, int unit, int pc)
    {
        if (days != std::trunc(days))
            fault(unit, pc, texts::kWholeDays);
    }

    // -1, 0 or 1.
    static int compare(Op op, Value &a, Value &b, int unit, int pc)
    {
        fillEmpty(a, b);
        fillEmpty(b, a);
        if (a.kind != b.kind)
            fault(unit, pc, texts::kCompareKinds, {QString::fromLatin1(symbolOf(op))});
        if (a.kind == Kind::Text) {
            const int c = a.text.compare(b.text);
            return c < 0 ? -1 : (c > 0 ? 1 : 0);
        }
        return a.num < b.num ? -1 : (a.num > b.num ? 1 : 0);
    }

    void call(int unit, Value *frame, int depth, Value &out);

    const ProgramData &p;
    Context &ctx;
    qint64 steps = 0;
};

// Runs one unit. The frame holds the result in slot 0, the parameters from slot 1, then the other
// locals, with the operands right above them. The caller fills the parameters; the value popped by
// Return goes to out.
void Machine::call(int unitIndex, Value *frame, int depth, Value &out)
{
    const Unit &u = p.units[size_t(unitIndex)];
    frame[0].kind = Kind::Empty;
    // The slots may still hold values of an earlier call, so locals are emptied; the parameters
    // are skipped, as they are already set.
    for (int i = u.params + 1; i < u.locals; ++i)
        frame[i].kind = Kind::Empty;
    Value *sp = frame + u.locals;
    const Instr *code = u.code.data();
    int pc = 0;
    const auto needNumbers = [&](Value &a, Value &b, Op op) {
        // pc has already moved past the instruction, so pc - 1 is the one to blame and the index
        // of its source position.
        if (!numeric(a) || !numeric(b))
            fault(unitIndex, pc - 1, texts::kNeedNumber, {QString::fromLatin1(symbolOf(op))});
    };
    const auto needBool = [&](const Value &v, Word word) {
        if (v.kind != Kind::Bool)
            fault(unitIndex, pc - 1, texts::kNeedBool, {QString::fromLatin1(wordText(word))});
    };

    // Left only by Return or a fault. Jumps do not touch the step count; a loop is bounded by the
    // Step in its code.
    for (;;) {
        const Instr &in = code[pc++];
        switch (in.op) {
        case Op::PushNum:
            pushNumber(sp, in.n);
            break;
        case Op::PushText:
            sp->kind = Kind::Text;
            sp->text = u.texts[size_t(in.a)];
            ++sp;
            break;
        case Op::PushBool:
            sp->kind = Kind::Bool;
            sp->num = in.a;
            ++sp;
            break;
        case Op::PushArg: {
            const Arguments &args = ctx.args;
            sp->kind = Kind::Number;
            switch (in.a) {
            case ArgDays:
                sp->num = args.days;
                break;
            case ArgHours:
                sp->num = args.hours;
                break;
            case ArgYear:
                sp->num = args.year;
                break;
            case ArgPeriod:
                sp->num = args.period;
                break;
            case ArgEmpId:
                sp->num = args.empId;
                break;
            default: {
                const QDate &d = in.a == ArgStartDate ? args.startDate : args.endDate;
                // A Date holds its Julian day number, which makes date arithmetic plain addition.
                // An invalid date goes in as Empty; its num does not matter, as numeric() and
                // fillEmpty() set it to 0 before it is used.
                sp->kind = d.isValid() ? Kind::Date : Kind::Empty;
                sp->num = double(d.toJulianDay());
                break;
            }
            }
            ++sp;
            break;
        }
        case Op::PushItem:
            pushNumber(sp, ctx.m_items[size_t(in.a)]);
            break;
        case Op::PushTrans:
            pushNumber(sp, ctx.m_transactions[size_t(in.a)]);
            break;
        case Op::PushCwa:
            pushNumber(sp, ctx.m_cwa[size_t(in.a)]);
            break;
        case Op::PushBase:
            // A negative index stands for no item and reads as 0.
            pushNumber(sp, in.a >= 0 ? ctx.m_base[size_t(in.a)] : 0.0);
            break;
        case Op::Load:
            // Copied, because the variable must keep its value; Store can move, because its
            // operand is popped.
            copyValue(*sp, frame[in.a]);
            ++sp;
            break;
        case Op::Store:
            --sp;
            moveValue(frame[in.a], *sp);
            break;
        case Op::Neg:
            if (!numeric(sp[-1]))
                fault(unitIndex, pc - 1, texts::kNeedNumber, {QStringLiteral("-")});
            sp[-1].num = -sp[-1].num;
            break;
        case Op::Not:
            needBool(sp[-1], Word::Not);
            sp[-1].num = sp[-1].num != 0 ? 0 : 1;
            break;
        case Op::Add:
            // Two numbers are added here without a call; add() sorts out all other pairs. The same
            // holds for Sub and subtract().
            if (sp[-2].kind == Kind::Number && sp[-1].kind == Kind::Number)
                sp[-2].num += sp[-1].num;
            else
                add(sp[-2], sp[-1], unitIndex, pc - 1);
            --sp;
            break;
        case Op::Sub:
            if (sp[-2].kind == Kind::Number && sp[-1].kind == Kind::Number)
                sp[-2].num -= sp[-1].num;
            else
                subtract(sp[-2], sp[-1], unitIndex, pc - 1);
            --sp;
            break;
        case Op::Mul:
            needNumbers(sp[-2], sp[-1], in.op);
            sp[-2].num *= sp[-1].num;
            --sp;
            break;
        case Op::Div:
        case Op::IntDiv:
        case Op::Mod: {
            needNumbers(sp[-2], sp[-1], in.op);
            const double a = sp[-2].num, b = sp[-1].num;
            // Tested after needNumbers, so an Empty divisor, by now 0, is caught as well.
            if (b == 0)
                fault(unitIndex, pc - 1, texts::kDivisionByZero);
            if (in.op == Op::Div)
                sp[-2].num = a / b;
            else if (in.op == Op::Mod)
                sp[-2].num = std::fmod(a, b);
            else   // exact for whole numbers: a less its remainder is a multiple of b
                sp[-2].num = (a - std::fmod(a, b)) / b;
            --sp;
            break;
        }
        case Op::Eq:
        case Op::Ne:
        case Op::Lt:
        case Op::Le:
        case Op::Gt:
        case Op::Ge: {
            Value &a = sp[-2];
            Value &b = sp[-1];
            int c;
            if (a.kind == Kind::Number && b.kind == Kind::Number)
                c = a.num < b.num ? -1 : (a.num > b.num ? 1 : 0);
            else
                c = compare(in.op, a, b, unitIndex, pc - 1);
            bool r = false;
            switch (in.op) {
            case Op::Eq:
                r = c == 0;
                break;
            case Op::Ne:
                r = c != 0;
                break;
            case Op::Lt:
                r = c < 0;
                break;
            case Op::Le:
                r = c <= 0;
                break;
            case Op::Gt:
                r = c > 0;
                break;
            default:
                r = c >= 0;
                break;
            }
            a.kind = Kind::Bool;
            a.num = r ? 1 : 0;
            --sp;
            break;
        }
        case Op::Jump:
            pc = in.a;
            break;
        case Op::JumpIfFalse:
            --sp;
            // An Empty condition is a fault, not false. The word in the instruction names the
            // keyword shown in the message.
            needBool(*sp, in.word);
            if (sp->num == 0)
                pc = in.a;
            break;
        case Op::AndJump:
        case Op::OrJump:
            needBool(sp[-1], in.word);
            // For "and", a false left side jumps with the false still on the stack; a true one is
            // popped, and the right side takes its slot. For "or" it is the other way round.
            if ((sp[-1].num != 0) == (in.op == Op::OrJump))
                pc = in.a;   // decided: the value stays
            else
                --sp;
            break;
        case Op::CheckBool:
            needBool(sp[-1], in.word);
            break;
        case Op::CheckNumber:
            // Besides checking, this turns an Empty on top of the stack into 0 for the
            // instructions that follow.
            if (!numeric(sp[-1]))
                fault(unitIndex, pc - 1, texts::kNeedNumber, {QString::fromLatin1(wordText(in.word))});
            break;
        case Op::Call: {
            const Unit &callee = p.units[size_t(in.a)];
            // The first unit runs at depth 0, so depths up to kMaxCallDepth are allowed, which
            // matches the frames reserved in run().
            if (depth + 1 > kMaxCallDepth)
                fault(unitIndex, pc - 1, texts::kCallDepth, {QString::number(kMaxCallDepth)});
            // Calls and Steps draw on one count for the whole run. With a limit of 100, the
            // hundredth passes and the next one faults.
            if (--steps < 0)
                fault(unitIndex, pc - 1, texts::kStepLimit, {QString::number(ctx.stepLimit)});
            Value *args = sp - callee.params;
            // The callee's frame starts at the first free slot. With two arguments in slots 10 and
            // 11, sp is 12, the parameters go to 13 and 14, and the result lands in 10 with sp at
            // 11. Without parameters the result becomes a new top value.
            Value *calleeFrame = sp;
            for (int i = 0; i < callee.params; ++i)
                moveValue(calleeFrame[1 + i], args[i]);
            Value result;
            call(in.a, calleeFrame, depth + 1, result);
            moveValue(args[0], result);
            sp = args + 1;
            break;
        }
        case Op::Round: {
            // in.a is the number of operands, 1 or 2, so this is the value to round either way;
            // the digits, if given, lie above it.
            Value &x = sp[-in.a];
            if (!numeric(x) || (in.a == 2 && !numeric(sp[-1])))
                fault(unitIndex, pc - 1, texts::kNeedNumber, {QStringLiteral("Round")});
            const double digits = in.a == 2 ? std::trunc(sp[-1].num) : 0.0;
            // The clamp lets a huge count fit an int without changing the outcome: at 400 digits
            // every double is returned as it is, at -400 every one becomes 0.
            x.num = roundDecimal(x.num, int(std::clamp(digits, -400.0, 400.0)));
            sp -= in.a - 1;
            break;
        }
        case Op::Trunc:
        case Op::Abs:
            if (!numeric(sp[-1]))
                fault(unitIndex, pc - 1, texts::kNeedNumber, {QString::fromLatin1(symbolOf(in.op))});
            sp[-1].num = in.op == Op::Trunc ? std::trunc(sp[-1].num) : std::fabs(sp[-1].num);
            break;
        case Op::Min:
        case Op::Max: {
            // Needs at least one operand, as the first one seeds the result. An Empty counts as 0,
            // so the Min of 5 and an Empty is 0.
            Value *first = sp - in.a;
            for (Value *v = first; v < sp; ++v)
                if (!numeric(*v))
                    fault(unitIndex, pc - 1, texts::kNeedNumber, {QString::fromLatin1(symbolOf(in.op))});
            double m = first->num;
            for (Value *v = first + 1; v < sp; ++v)
                m = in.op == Op::Min ? std::min(m, v->num) : std::max(m, v->num);
            first->num = m;
            sp = first + 1;
            break;
        }
        case Op::Step:
            if (--steps < 0)
                fault(unitIndex, pc - 1, texts::kStepLimit, {QString::number(ctx.stepLimit)});
            break;
        case Op::Return:
            --sp;
            moveValue(out, *sp);
            return;
        }
    }
}

// Errors in the formula come back inside the Evaluation; a null program or a context that is too
// small throws std::invalid_argument instead.
Evaluation evaluate(const Program &program, Context &context)
{
    return Machine::evaluate(program, context);
}

Evaluation Machine::evaluate(const Program &program, Context &context)
{
    if (program.isNull())
        throw std::invalid_argument("formula::evaluate: a null program");
    const ProgramData &p = *program.d;
    // Compares sizes only, so that compiled indexes stay within the vectors. Transactions and base
    // values were sized like the items, so the one check covers them too.
    if (context.m_items.size() < size_t(p.itemCount) || context.m_cwa.size() < size_t(p.cwaCount))
        throw std::invalid_argument("formula::evaluate: the context comes from another catalogue");
    Evaluation e;
    try {
        // The value is set only when the run completes; a fault leaves it as constructed.
        e.value = Machine(p, context).run();
    } catch (const Fault &f) {
        e.ok = false;
        e.error.textId = f.textId;
        e.error.args = f.args;
        // pos runs parallel to the code, so the pc of the instruction finds its line and column. A
        // fault of the result has no place in the source, but still gets the item and employee
        // below.
        if (f.unit >= 0) {
            const Unit &u = p.units[size_t(f.unit)];
            e.error.line = u.pos[size_t(f.pc)].line;
            e.error.column = u.pos[size_t(f.pc)].column;
            e.error.function = u.function;
        }
        e.error.item = p.itemCode;
        // Falls back to the numeric id, so the error names someone even when the employee text is
        // empty.
        e.error.employee = context.args.employee.isEmpty() ? QString::number(context.args.empId)
                                                           : context.args.employee;
    }
    return e;
}

} // namespace ck::formula
