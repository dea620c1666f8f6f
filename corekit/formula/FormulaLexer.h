// Inside the formula engine: the tokens of a formula text, read on demand so
// that errors come out in the order of the text.
#pragma once

#include "corekit/formula/FormulaCode.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <deque>

namespace ck::formula::detail {

// The first problem found in a text; thrown by the lexer and the compiler.
struct CompileFault
{
    Pos pos;
    QString textId;
    QStringList args;
    QString function;   // set as the fault leaves a user function's body
};

enum class Tok { End, Number, Text, Name, Code, Symbol };

struct Token
{
    Tok kind = Tok::End;
    QString text;     // the name, the text's value, the code, the symbol
    QString source;   // as written (for messages)
    double number = 0;
    Pos pos;

    bool isSymbol(const char *symbol) const { return kind == Tok::Symbol && text == QLatin1String(symbol); }
    // A name that is this keyword (any case).
    bool isWord(const char *word) const
    {
        return kind == Tok::Name && text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    }
};

bool isKeyword(const QString &name);
// Letters (any script), digits and _, not starting with a digit.
bool isIdentifier(const QString &name);

class Lexer
{
public:
    explicit Lexer(const QString &text) : m_text(text) {}

    // The token `ahead` places on (0 the next one), without taking it.
    const Token &peek(int ahead = 0);
    Token take();

private:
    Token read();
    void skipBlanks();
    [[noreturn]] void fail(Pos pos, const QString &textId, const QStringList &args = {});
    Pos here() const { return {m_line, int(m_at - m_lineStart) + 1}; }

    QString m_text;
    qsizetype m_at = 0;
    qsizetype m_lineStart = 0;
    int m_line = 1;
    std::deque<Token> m_ahead;
};

} // namespace ck::formula::detail
