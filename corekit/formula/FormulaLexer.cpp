/*
 * Turns formula text into tokens. peek() and take() are served from the queue m_ahead, which
 * read() fills: it skips blanks and comments, then chooses the kind of token by its first
 * character. m_at, m_line and m_lineStart move together, and here() derives a token's line and
 * column from them, both counted from 1. A problem leaves as a thrown CompileFault. Keywords come
 * out as plain names, so callers tell them apart with isWord() or isKeyword().
 */
#include "corekit/formula/FormulaLexer.h"

#include "corekit/formula/FormulaTexts.h"

#include <charconv>

namespace ck::formula::detail {

namespace {

const char *const kKeywords[] = {"and", "begin", "div", "do", "downto", "else", "end", "false", "for", "if",
                                 "mod", "not", "or", "then", "to", "true", "while"};

bool startsName(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_');
}

// Accepts numbers of any script, so it is wider than isDigit(): such a character may continue a
// name without being able to start a number.
bool continuesName(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// ASCII digits alone, because the number goes through toLatin1() and from_chars().
bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

} // namespace

bool isKeyword(const QString &name)
{
    for (const char *k : kKeywords)
        if (name.compare(QLatin1String(k), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Keywords pass too: "end" is an identifier here, so a caller that must refuse it also asks
// isKeyword().
bool isIdentifier(const QString &name)
{
    if (name.isEmpty() || !startsName(name.front()))
        return false;
    for (QChar c : name)
        if (!continuesName(c))
            return false;
    return true;
}

// Looking past the end is harmless: at the end read() returns an End token without moving. The
// reference holds until take() removes that token, since appending to a deque leaves references
// intact.
const Token &Lexer::peek(int ahead)
{
    while (int(m_ahead.size()) <= ahead)
        m_ahead.push_back(read());
    return m_ahead[size_t(ahead)];
}

Token Lexer::take()
{
    peek();
    Token t = std::move(m_ahead.front());
    m_ahead.pop_front();
    return t;
}

void Lexer::fail(Pos pos, const QString &textId, const QStringList &args)
{
    throw CompileFault{pos, textId, args, QString()};
}

void Lexer::skipBlanks()
{
    const qsizetype n = m_text.size();
    while (m_at < n) {
        const QChar c = m_text.at(m_at);
        // Must come before the isSpace() test, which is also true for a newline and would leave
        // the line uncounted.
        if (c == QLatin1Char('\n')) {
            ++m_at;
            ++m_line;
            m_lineStart = m_at;
        } else if (c.isSpace()) {
            ++m_at;
        } else if (c == QLatin1Char('{')) {
            // Kept so that an unclosed comment is reported at its brace: "1 { open" fails at
            // column 3. Comments do not nest; the first } closes.
            const Pos open = here();
            while (m_at < n && m_text.at(m_at) != QLatin1Char('}')) {
                if (m_text.at(m_at) == QLatin1Char('\n')) {
                    ++m_line;
                    m_lineStart = m_at + 1;
                }
                ++m_at;
            }
            if (m_at >= n)
                fail(open, texts::kOpenComment);
            ++m_at;
        } else if (c == QLatin1Char('/') && m_at + 1 < n && m_text.at(m_at + 1) == QLatin1Char('/')) {
            // Stops at the newline, which the next round counts.
            while (m_at < n && m_text.at(m_at) != QLatin1Char('\n'))
                ++m_at;
        } else {
            return;
        }
    }
}

Token Lexer::read()
{
    skipBlanks();
    Token t;
    t.pos = here();
    const qsizetype n = m_text.size();
    if (m_at >= n)
        return t;
    const qsizetype start = m_at;
    const QChar c = m_text.at(m_at);
    // Past the end this gives a null character, which fails the tests below, so lookahead needs no
    // bounds checks.
    const auto at = [&](qsizetype i) { return i < n ? m_text.at(i) : QChar(); };

    if (isDigit(c)) {
        while (isDigit(at(m_at)))
            ++m_at;
        if (at(m_at) == QLatin1Char('.')) {
            ++m_at;
            if (!isDigit(at(m_at)))
                fail(t.pos, texts::kBadNumber, {m_text.mid(start, m_at - start)});
            while (isDigit(at(m_at)))
                ++m_at;
        }
        if (at(m_at) == QLatin1Char('e') || at(m_at) == QLatin1Char('E')) {
            qsizetype e = m_at + 1;
            if (at(e) == QLatin1Char('+') || at(e) == QLatin1Char('-'))
                ++e;
            // Without a digit the e stays unread, and the check below refuses "1e" as a whole.
            if (isDigit(at(e))) {
                m_at = e;
                while (isDigit(at(m_at)))
                    ++m_at;
            }
        }
        // Takes in the rest of the word, so that the message for "12abc" shows all of it.
        if (continuesName(at(m_at))) {
            while (continuesName(at(m_at)) || at(m_at) == QLatin1Char('.'))
                ++m_at;
            fail(t.pos, texts::kBadNumber, {m_text.mid(start, m_at - start)});
        }
        t.kind = Tok::Number;
        t.source = m_text.mid(start, m_at - start);
        const QByteArray digits = t.source.toLatin1();
        const auto r = std::from_chars(digits.constData(), digits.constData() + digits.size(), t.number);
        // Reached by well-formed numbers outside the range of a double, such as 1e999.
        if (r.ec != std::errc())
            fail(t.pos, texts::kBadNumber, {t.source});
        return t;
    }

    if (c == QLatin1Char('\'')) {
        ++m_at;
        for (;;) {
            if (m_at >= n || m_text.at(m_at) == QLatin1Char('\n'))
                fail(t.pos, texts::kOpenText);
            if (m_text.at(m_at) == QLatin1Char('\'')) {
                // A doubled quote stands for one: 'it''s' gives it's.
                if (at(m_at + 1) != QLatin1Char('\''))
                    break;
                ++m_at;
            }
            t.text += m_text.at(m_at);
            ++m_at;
        }
        ++m_at;
        t.kind = Tok::Text;
        t.source = m_text.mid(start, m_at - start);
        return t;
    }

    if (c == QLatin1Char('[')) {
        ++m_at;
        while (m_at < n && m_text.at(m_at) != QLatin1Char(']') && m_text.at(m_at) != QLatin1Char('\n'))
            ++m_at;
        if (at(m_at) != QLatin1Char(']'))
            fail(t.pos, texts::kEmptyCode);
        t.text = m_text.mid(start + 1, m_at - start - 1).trimmed();
        ++m_at;
        if (t.text.isEmpty())
            fail(t.pos, texts::kEmptyCode);
        t.kind = Tok::Code;
        t.source = m_text.mid(start, m_at - start);
        return t;
    }

    if (startsName(c)) {
        while (continuesName(at(m_at)))
            ++m_at;
        t.kind = Tok::Name;
        t.text = t.source = m_text.mid(start, m_at - start);
        return t;
    }

    // Tried before the single characters, or "<=" would come out as "<" and "=".
    for (const char *two : {":=", "<=", ">=", "<>"}) {
        if (c == QLatin1Char(two[0]) && at(m_at + 1) == QLatin1Char(two[1])) {
            m_at += 2;
            t.kind = Tok::Symbol;
            t.text = t.source = QString::fromLatin1(two);
            return t;
        }
    }
    if (QStringLiteral("+-*/=<>(),;").contains(c)) {
        ++m_at;
        t.kind = Tok::Symbol;
        t.text = t.source = QString(c);
        return t;
    }
    fail(t.pos, texts::kBadChar, {QString(c)});
}

} // namespace ck::formula::detail
