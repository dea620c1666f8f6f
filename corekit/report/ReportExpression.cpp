/*
 * Turns report texts into expression trees and computes their values. splitText cuts a text into
 * literal runs and brackets, and passes what stands inside a closed bracket to parseExpression,
 * which runs a recursive-descent Parser over it once. The resulting tree holds no row data:
 * evaluate walks it and asks the caller's ExprContext for names, fields and aggregates, so one
 * tree can be evaluated many times. A parse failure travels up as nullptr, while the arithmetic in
 * evaluate counts what is no number as zero.
 */
#include "corekit/report/ReportExpression.h"

#include "corekit/base/Money.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>

namespace ck::report {

namespace {

// Each precedence level has its method, loosest first: additive calls multiplicative, which calls
// unary, which calls primary, and primary returns to additive for brackets and arguments. A
// nullptr from an operand means failure and has to be passed up. An object serves one parse,
// because m_pos is never set back.
class Parser
{
public:
    explicit Parser(const QString &text) : m_s(text) {}

    std::shared_ptr<Expr> parse(QString *error)
    {
        // The whole text must be used up. For "a b" the name a parses, but m_pos stops at 2 of 3,
        // so the result is dropped and the error names position 2.
        auto e = additive();
        skipSpace();
        if (!e || m_pos != m_s.size()) {
            // Several failures, such as a missing closing bracket, return nullptr without setting
            // m_error; they are reported by the position reached.
            if (error)
                *error = m_error.isEmpty() ? QStringLiteral("unexpected text at %1").arg(m_pos) : m_error;
            return nullptr;
        }
        return e;
    }

private:
    void skipSpace()
    {
        while (m_pos < m_s.size() && m_s[m_pos].isSpace())
            ++m_pos;
    }
    // Leading spaces are consumed even when the character does not match. Callers can therefore
    // try one token after another at the same place.
    bool eat(QChar c)
    {
        skipSpace();
        if (m_pos < m_s.size() && m_s[m_pos] == c) {
            ++m_pos;
            return true;
        }
        return false;
    }
    static std::shared_ptr<Expr> binary(Expr::Op op, std::shared_ptr<Expr> a, std::shared_ptr<Expr> b)
    {
        auto e = std::make_shared<Expr>();
        e->op = op;
        e->args = {std::move(a), std::move(b)};
        return e;
    }

    std::shared_ptr<Expr> additive()
    {
        auto left = multiplicative();
        // Folding into left makes operators of equal rank group from the left: 10 - 4 - 3 becomes
        // (10 - 4) - 3 = 3. A missing right operand turns left into nullptr, which ends the loop
        // and reports failure.
        while (left) {
            if (eat(QLatin1Char('+')))
                left = binaryOrNull(Expr::Op::Add, left, multiplicative());
            else if (eat(QLatin1Char('-')))
                left = binaryOrNull(Expr::Op::Sub, left, multiplicative());
            else
                break;
        }
        return left;
    }
    std::shared_ptr<Expr> multiplicative()
    {
        auto left = unary();
        while (left) {
            if (eat(QLatin1Char('*')))
                left = binaryOrNull(Expr::Op::Mul, left, unary());
            else if (eat(QLatin1Char('/')))
                left = binaryOrNull(Expr::Op::Div, left, unary());
            else
                break;
        }
        return left;
    }
    static std::shared_ptr<Expr> binaryOrNull(Expr::Op op, std::shared_ptr<Expr> a, std::shared_ptr<Expr> b)
    {
        return b ? binary(op, std::move(a), std::move(b)) : nullptr;
    }
    std::shared_ptr<Expr> unary()
    {
        // The sign binds tighter than * and /, so -2 * 3 is read as (-2) * 3. The call to itself
        // also accepts repeated signs.
        if (eat(QLatin1Char('-'))) {
            auto inner = unary();
            if (!inner)
                return nullptr;
            auto e = std::make_shared<Expr>();
            e->op = Expr::Op::Neg;
            e->args = {inner};
            return e;
        }
        return primary();
    }

    // The returned text alone cannot show whether the closing quote was found, so callers must
    // check m_closed straight afterwards. 'it''s' gives it's.
    QString quoted(QChar quote)
    {
        // m_pos is on the opening quote; a doubled quote stands for itself.
        QString out;
        ++m_pos;
        while (m_pos < m_s.size()) {
            if (m_s[m_pos] == quote) {
                if (m_pos + 1 < m_s.size() && m_s[m_pos + 1] == quote) {
                    out += quote;
                    m_pos += 2;
                    continue;
                }
                ++m_pos;
                m_closed = true;
                return out;
            }
            out += m_s[m_pos++];
        }
        m_closed = false;
        return out;
    }

    std::shared_ptr<Expr> primary()
    {
        skipSpace();
        if (m_pos >= m_s.size()) {
            m_error = QStringLiteral("expression ends too early");
            return nullptr;
        }
        const QChar c = m_s[m_pos];
        auto e = std::make_shared<Expr>();
        if (c == QLatin1Char('(')) {
            ++m_pos;
            auto inner = additive();
            if (!inner || !eat(QLatin1Char(')')))
                return nullptr;
            return inner;
        }
        if (c == QLatin1Char('[')) {
            // ["FTotal"] inside an expression: a nested name.
            ++m_pos;
            auto inner = additive();
            if (!inner || !eat(QLatin1Char(']')))
                return nullptr;
            return inner;
        }
        if (c == QLatin1Char('\'')) {
            e->op = Expr::Op::Const;
            e->constant = quoted(c);
            return m_closed ? e : nullptr;
        }
        if (c == QLatin1Char('"')) {
            e->op = Expr::Op::FieldName;
            e->name = quoted(c);
            return m_closed ? e : nullptr;
        }
        if (c.isDigit() || c == QLatin1Char('.')) {
            const int start = m_pos;
            while (m_pos < m_s.size() && (m_s[m_pos].isDigit() || m_s[m_pos] == QLatin1Char('.')))
                ++m_pos;
            bool ok = false;
            const double v = m_s.mid(start, m_pos - start).toDouble(&ok);
            if (!ok)
                return nullptr;
            e->op = Expr::Op::Const;
            e->constant = v;
            return e;
        }
        if (c.isLetter() || c == QLatin1Char('_') || c == QLatin1Char('#')) {
            const int start = m_pos;
            while (m_pos < m_s.size()
                   && (m_s[m_pos].isLetterOrNumber() || m_s[m_pos] == QLatin1Char('_')
                       || m_s[m_pos] == QLatin1Char('#')))
                ++m_pos;
            QString name = m_s.mid(start, m_pos - start);
            // Qualified field: Master."FTotal", Detail1.FName
            if (m_pos < m_s.size() && m_s[m_pos] == QLatin1Char('.')) {
                // The qualifier is read but not stored: Master."FTotal" yields the same node as
                // "FTotal". The dot must touch the name, as no spaces are skipped before it.
                ++m_pos;
                if (m_pos < m_s.size() && m_s[m_pos] == QLatin1Char('"')) {
                    e->name = quoted(QLatin1Char('"'));
                    if (!m_closed)
                        return nullptr;
                } else {
                    const int s2 = m_pos;
                    while (m_pos < m_s.size()
                           && (m_s[m_pos].isLetterOrNumber() || m_s[m_pos] == QLatin1Char('_')))
                        ++m_pos;
                    e->name = m_s.mid(s2, m_pos - s2);
                    if (e->name.isEmpty())
                        return nullptr;
                }
                e->op = Expr::Op::FieldName;
                return e;
            }
            // Only a following bracket makes a name a call, and spaces before it are allowed. The
            // function name is stored in upper case because isAggregateFunction compares exactly,
            // so sum(x) works like SUM(x).
            if (eat(QLatin1Char('('))) {
                e->op = Expr::Op::Call;
                e->name = name.toUpper();
                if (!eat(QLatin1Char(')'))) {
                    for (;;) {
                        auto arg = additive();
                        if (!arg)
                            return nullptr;
                        e->args.push_back(arg);
                        if (eat(QLatin1Char(')')))
                            break;
                        if (!eat(QLatin1Char(',')))
                            return nullptr;
                    }
                }
                return e;
            }
            e->op = Expr::Op::Name;
            e->name = name;
            return e;
        }
        m_error = QStringLiteral("unexpected '%1'").arg(c);
        return nullptr;
    }

    // A reference, not a copy: the text must outlive the parser. parseExpression ensures this by
    // keeping its Parser local.
    const QString &m_s;
    int m_pos = 0;
    bool m_closed = false;
    QString m_error;
};

bool isText(const QVariant &v)
{
    return v.typeId() == QMetaType::QString;
}

QString plain(const QVariant &v)
{
    if (!v.isValid())
        return QString();
    // Fifteen significant digits hide binary rounding when a number is joined to a text: 0.1 + 0.2
    // shows as 0.3.
    if (v.typeId() == QMetaType::Double)
        return QString::number(v.toDouble(), 'g', 15);
    return v.toString();
}

} // namespace

// ok separates a real 0 from the 0 returned for a missing or unreadable number. Addition in
// evaluate relies on that difference to choose between joining and adding.
double toNumber(const QVariant &value, bool *ok)
{
    bool good = false;
    double d = 0;
    if (value.isValid()) {
        if (value.typeId() == QMetaType::Bool) {
            d = value.toBool() ? 1 : 0;
            good = true;
        } else {
            d = value.toDouble(&good);
            if (!good)
                d = value.toString().trimmed().toDouble(&good);
        }
    }
    if (ok)
        *ok = good;
    return good ? d : 0;
}

bool isAggregateFunction(const QString &upperName)
{
    return upperName == QLatin1String("SUM") || upperName == QLatin1String("AVG")
        || upperName == QLatin1String("COUNT") || upperName == QLatin1String("MIN")
        || upperName == QLatin1String("MAX");
}

ExprPtr parseExpression(const QString &text, QString *error)
{
    Parser parser(text);
    return parser.parse(error);
}

// Works bottom-up through the tree. The amount flag survives negation, and addition or subtraction
// of two amounts; other arithmetic goes through double and returns a plain number.
Value evaluate(const Expr &expr, ExprContext &context)
{
    switch (expr.op) {
    case Expr::Op::Const:
        return {expr.constant, {}};
    case Expr::Op::Name:
        return context.resolve(expr.name, false);
    case Expr::Op::FieldName:
        return context.resolve(expr.name, true);
    case Expr::Op::Neg: {
        const Value v = evaluate(*expr.args[0], context);
        if (v.amount)
            return {(-Money::fromValue(v.value)).toValue(), v.format, true};
        return {-toNumber(v.value), v.format};
    }
    case Expr::Op::Add:
    case Expr::Op::Sub:
    case Expr::Op::Mul:
    case Expr::Op::Div: {
        const Value a = evaluate(*expr.args[0], context);
        const Value b = evaluate(*expr.args[1], context);
        bool okA = false, okB = false;
        const double x = toNumber(a.value, &okA);
        const double y = toNumber(b.value, &okB);
        // The left operand's format wins, and the right one's is used only when the left has none.
        // In 2 * "FTotal" the constant has no format, so the field's is kept.
        const QString format = a.format.isEmpty() ? b.format : a.format;
        if (expr.op == Expr::Op::Add) {
            // Texts join; numbers (and NULLs beside numbers) add.
            const bool textA = isText(a.value) && !okA;
            const bool textB = isText(b.value) && !okB;
            // Two texts are joined even when both look like numbers: '2' + '3' gives 23. A numeric
            // text beside a number is added, so '2' + 3 gives 5, while 'No ' + 5 gives No 5.
            if (textA || textB || (isText(a.value) && isText(b.value)))
                return {QVariant(plain(a.value) + plain(b.value)), {}};
            // Both sides must be amounts for the exact path. An amount plus a plain number falls
            // through to the double sum below and loses the flag.
            if (a.amount && b.amount)
                return {(Money::fromValue(a.value) + Money::fromValue(b.value)).toValue(), format, true};
            return {x + y, format};
        }
        if (expr.op == Expr::Op::Sub) {
            if (a.amount && b.amount)
                return {(Money::fromValue(a.value) - Money::fromValue(b.value)).toValue(), format, true};
            return {x - y, format};
        }
        if (expr.op == Expr::Op::Mul)
            return {x * y, format};
        return {y == 0 ? 0.0 : x / y, format};   // a report must not stop on a zero total
    }
    case Expr::Op::Call:
        // The argument is handed over as an unevaluated tree, since the context has to compute it
        // over many rows. Arguments after the first are ignored, and a function that is no
        // aggregate gives an empty value.
        if (isAggregateFunction(expr.name))
            return context.aggregate(expr.name, expr.args.empty() ? nullptr : expr.args[0].get());
        return {QVariant(), {}};
    }
    return {};
}

// "Total: [x] pcs" gives three parts: the literal "Total: ", the expression x and the literal "
// pcs". Empty literals are not added, so an empty text gives an empty list.
QList<TextPart> splitText(const QString &text)
{
    QList<TextPart> parts;
    QString literal;
    int i = 0;
    while (i < text.size()) {
        if (text[i] != QLatin1Char('[')) {
            literal += text[i++];
            continue;
        }
        // Find the matching bracket, skipping quoted parts.
        int depth = 0;
        int j = i;
        QChar quote;
        // Brackets inside quotes do not count, so a field name may contain them. Nested ones raise
        // depth: in [["FTotal"] * 2] the first closing bracket lowers it from 2 to 1 and only the
        // last one ends the scan.
        for (; j < text.size(); ++j) {
            const QChar c = text[j];
            if (!quote.isNull()) {
                if (c == quote)
                    quote = QChar();
                continue;
            }
            if (c == QLatin1Char('"') || c == QLatin1Char('\''))
                quote = c;
            else if (c == QLatin1Char('['))
                ++depth;
            else if (c == QLatin1Char(']') && --depth == 0)
                break;
        }
        // Without a matching bracket the whole rest of the text becomes literal, including later
        // brackets that would parse on their own.
        if (j >= text.size()) {
            literal += text.mid(i);
            break;
        }
        const QString inner = text.mid(i + 1, j - i - 1);
        ExprPtr expr = parseExpression(inner);
        if (!expr) {
            // The brackets are kept and the text goes into the running literal, so it merges with
            // its neighbours into one part.
            literal += text.mid(i, j - i + 1);
        } else {
            if (!literal.isEmpty())
                parts.append({literal, nullptr});
            literal.clear();
            parts.append({QString(), expr});
        }
        i = j + 1;
    }
    if (!literal.isEmpty())
        parts.append({literal, nullptr});
    return parts;
}

} // namespace ck::report
