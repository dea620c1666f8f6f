// The expressions inside the square brackets of report texts (see
// ReportTemplate.h for the language). Parsing never throws: a bracket that
// does not parse stays literal text.
#pragma once

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QVariant>

#include <memory>
#include <vector>

namespace ck::report {

// A value with the display format of the field it came from (if any).
// Amounts (from amount fields, FieldDef::amount) hold a ck::Money: their
// sums, differences and totals stay exact.
struct Value
{
    QVariant value;
    QString format;
    bool amount = false;
};

struct Expr
{
    enum class Op { Const, Name, FieldName, Neg, Add, Sub, Mul, Div, Call };
    Op op = Op::Const;
    QVariant constant;
    QString name;                       // Name, FieldName, Call (upper case)
    std::vector<std::shared_ptr<Expr>> args;
};
using ExprPtr = std::shared_ptr<const Expr>;

class ExprContext
{
public:
    virtual ~ExprContext() = default;
    // `field` true for a quoted or qualified name ("FTotal", Master."FTotal").
    virtual Value resolve(const QString &name, bool field) = 0;
    // An aggregate (SUM, AVG, COUNT, MIN, MAX) of `argument` (nullptr for
    // COUNT()) over the rows in scope.
    virtual Value aggregate(const QString &function, const Expr *argument) = 0;
};

// nullptr and *error set when `text` is no expression.
ExprPtr parseExpression(const QString &text, QString *error = nullptr);
Value evaluate(const Expr &expr, ExprContext &context);
bool isAggregateFunction(const QString &upperName);

// A text cut into literal parts and bracketed expressions.
struct TextPart
{
    QString literal;   // when expr is null
    ExprPtr expr;
};
QList<TextPart> splitText(const QString &text);

// A number from a value (NULL and texts that are no number give 0).
double toNumber(const QVariant &value, bool *ok = nullptr);

} // namespace ck::report
