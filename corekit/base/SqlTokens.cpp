/*
 * Splits SQL into tokens in one pass over its UTF-8 bytes, then walks those tokens to find the
 * column a '?' fills. The TargetParser constructor tokenizes the text and numbers the
 * placeholders, and parse() picks the INSERT or UPDATE path by the first word. Both paths cut the
 * statement into items with itemEnd() and hand them to value(), which records a column only for a
 * lone '?'. This is no full SQL parser: what it does not recognise leaves the column empty.
 */
#include "corekit/base/SqlTokens.h"

#include <cctype>
#include <cstring>

namespace ck::sql {

namespace {

// Bytes from 0x80 up belong to multi-byte UTF-8 characters, so an unquoted name such as 名称 stays
// one word.
bool isWordStart(uchar c)
{
    return std::isalpha(c) || c == '_' || c >= 0x80;
}

bool isWordChar(uchar c)
{
    return std::isalnum(c) || c == '_' || c == '$' || c >= 0x80;
}

// strchr() also finds the terminating zero of its string, so a zero byte must be ruled out first.
// '?' is not in the set, which keeps it a token of its own in "a=?".
bool isOperatorChar(char c)
{
    return c != 0 && std::strchr("+-*/<>=~!@#%^&|`:", c) != nullptr;
}

} // namespace

std::vector<Token> tokenize(const QByteArray &in)
{
    std::vector<Token> out;
    out.reserve(size_t(in.size() / 4 + 4));
    const qsizetype n = in.size();
    // Reads past the end give a zero byte, so the tests below may look one or two bytes ahead
    // without a length check.
    auto at = [&](qsizetype i) -> char { return i < n ? in[i] : '\0'; };
    auto startsComment = [&](qsizetype i) {
        return (at(i) == '-' && at(i + 1) == '-') || (at(i) == '/' && at(i + 1) == '*');
    };
    qsizetype i = 0;
    while (i < n) {
        const char c = in[i];
        const qsizetype start = i;
        if (std::isspace(uchar(c))) {
            ++i;
        } else if (c == '-' && at(i + 1) == '-') {
            while (i < n && in[i] != '\n')
                ++i;
        } else if (c == '/' && at(i + 1) == '*') {
            // Block comments nest on PostgreSQL.
            int depth = 0;
            while (i < n) {
                if (in[i] == '/' && at(i + 1) == '*') {
                    ++depth;
                    i += 2;
                } else if (in[i] == '*' && at(i + 1) == '/') {
                    i += 2;
                    if (--depth == 0)
                        break;
                } else {
                    ++i;
                }
            }
        } else if (c == '\'') {
            // E'...' strings take backslash escapes.
            const bool escapes = i > 0 && (in[i - 1] == 'E' || in[i - 1] == 'e')
                && (i < 2 || !(std::isalnum(uchar(in[i - 2])) || in[i - 2] == '_'));
            for (++i; i < n; ++i) {
                if (escapes && in[i] == '\\') {
                    ++i;
                } else if (in[i] == '\'') {
                    if (at(i + 1) == '\'') {
                        ++i;
                    } else {
                        ++i;
                        break;
                    }
                }
            }
            // A backslash as the last byte of an unclosed E'...' steps i to n + 1, so the end is
            // clamped to the text.
            out.push_back({Token::Literal, start, std::min(i, n)});
        } else if (c == '"') {
            for (++i; i < n && in[i] != '"'; ++i) {
            }
            i = std::min(i + 1, n);
            out.push_back({Token::Name, start, i});
        } else if (c == '$' && !(i > 0 && (std::isalnum(uchar(in[i - 1])) || in[i - 1] == '_'))) {
            // $tag$ ... $tag$; a '$' followed by digits is a parameter
            qsizetype j = i + 1;
            while (j < n && (std::isalpha(uchar(in[j])) || in[j] == '_' || (j > i + 1 && std::isdigit(uchar(in[j])))))
                ++j;
            if (j < n && in[j] == '$') {
                // The tag includes both dollar signs, so only the same tag ends the body: in $a$ x
                // $$ y $a$ the inner $$ is text. Without a closing tag the literal takes the rest
                // of the text.
                const QByteArray tag = in.mid(i, j - i + 1);
                const qsizetype end = in.indexOf(tag, j + 1);
                i = end < 0 ? n : end + tag.size();
                out.push_back({Token::Literal, start, i});
            } else {
                ++i;
                out.push_back({Token::Other, start, i});
            }
        } else if (c == '?') {
            ++i;
            out.push_back({Token::Param, start, i});
        } else if (isWordStart(uchar(c))) {
            while (i < n && isWordChar(uchar(in[i])))
                ++i;
            out.push_back({Token::Word, start, i});
        } else if (std::isdigit(uchar(c)) || (c == '.' && std::isdigit(uchar(at(i + 1))))) {
            while (i < n && (std::isdigit(uchar(in[i])) || in[i] == '.'))
                ++i;
            // The exponent counts only when a digit follows it: 1.5e-3 is one literal, while 2em
            // gives the literal 2 and the word em.
            if ((at(i) == 'e' || at(i) == 'E')
                && (std::isdigit(uchar(at(i + 1)))
                    || ((at(i + 1) == '+' || at(i + 1) == '-') && std::isdigit(uchar(at(i + 2)))))) {
                i += 2;
                while (i < n && std::isdigit(uchar(in[i])))
                    ++i;
            }
            out.push_back({Token::Literal, start, i});
        } else if (isOperatorChar(c)) {
            while (i < n && isOperatorChar(in[i]) && !(i > start && startsComment(i)))
                ++i;
            // Operators are taken as whole runs so that the '=' in >= or <= does not pass for an
            // assignment.
            out.push_back({i - start == 1 && c == '=' ? Token::Equals : Token::Other, start, i});
        } else {
            ++i;
            const Token::Kind kind = c == '(' ? Token::Open
                : c == ')'                    ? Token::Close
                : c == ','                    ? Token::Comma
                : c == '.'                    ? Token::Dot
                : c == ';'                    ? Token::Semicolon
                                              : Token::Other;
            out.push_back({kind, start, i});
        }
    }
    return out;
}

namespace {

// Walks the token list by index. Looking beyond the last token is fine, as is() answers false
// there, but is() has no guard against negative indexes: the -1 from tableName() has to be tested
// before it is used.
class TargetParser
{
public:
    explicit TargetParser(const QString &sql) : m_text(sql.toUtf8()), m_tokens(tokenize(m_text))
    {
        int params = 0;
        m_ordinal.reserve(m_tokens.size());
        // Numbers the placeholders from 0 in text order and gives -1 to other tokens; value() uses
        // this to turn a token index into its slot in columns.
        for (const Token &t : m_tokens)
            m_ordinal.push_back(t.kind == Token::Param ? params++ : -1);
        m_out.columns = QStringList(params);
    }

    WriteTargets parse()
    {
        if (isWord(0, "insert") || isWord(0, "replace"))
            insertStatement();
        else if (isWord(0, "update"))
            updateStatement();
        if (m_out.table.isEmpty())
            m_out.columns = QStringList(m_out.columns.size());
        return m_out;
    }

private:
    qsizetype size() const { return qsizetype(m_tokens.size()); }

    bool is(qsizetype i, Token::Kind kind) const { return i < size() && m_tokens[size_t(i)].kind == kind; }

    QByteArray bytes(qsizetype i) const
    {
        const Token &t = m_tokens[size_t(i)];
        return m_text.mid(t.begin, t.end - t.begin);
    }

    bool isWord(qsizetype i, const char *word) const
    {
        return is(i, Token::Word) && qstricmp(bytes(i).constData(), word) == 0;
    }

    bool isName(qsizetype i) const { return is(i, Token::Word) || is(i, Token::Name); }

    QString name(qsizetype i) const
    {
        QByteArray b = bytes(i);
        if (is(i, Token::Name))
            b = b.mid(1, b.size() - 2);
        return QString::fromUtf8(b);
    }

    // A table name, schema-qualified or not; the index after it.
    qsizetype tableName(qsizetype i)
    {
        if (!isName(i))
            return -1;
        m_out.table = name(i);
        // Each further dotted part replaces the one before, so public.T gives T.
        while (is(i + 1, Token::Dot) && isName(i + 2)) {
            m_out.table = name(i + 2);
            i += 2;
        }
        return i + 1;
    }

    // Records `column` for the value in tokens [from, to) when it is one '?'.
    void value(qsizetype from, qsizetype to, const QString &column)
    {
        // `? + 1` spans three tokens and `?::int` has more after the '?', so neither counts as a
        // bare placeholder and their slots stay empty.
        if (to == from + 1 && is(from, Token::Param))
            m_out.columns[m_ordinal[size_t(from)]] = column;
    }

    // The end of the item starting at `i`: a comma or closing bracket at the
    // item's own depth, a stop word at depth 0 of the statement, or the end.
    qsizetype itemEnd(qsizetype i, std::initializer_list<const char *> stopWords) const
    {
        int depth = 0;
        for (; i < size(); ++i) {
            const Token::Kind k = m_tokens[size_t(i)].kind;
            // Brackets hide what is inside them: in `coalesce(?, 0), x` the item ends at the
            // second comma, and a "from" inside a subselect is no stop word.
            if (k == Token::Open) {
                ++depth;
            } else if (k == Token::Close) {
                if (depth == 0)
                    return i;
                --depth;
            } else if (depth == 0 && (k == Token::Comma || k == Token::Semicolon)) {
                return i;
            } else if (depth == 0 && k == Token::Word) {
                for (const char *w : stopWords)
                    if (isWord(i, w))
                        return i;
            }
        }
        return i;
    }

    void insertStatement()
    {
        qsizetype i = 1;
        if (isWord(i, "or"))
            i += 2;
        if (!isWord(i, "into"))
            return;
        i = tableName(i + 1);
        if (i < 0)
            return;
        if (isWord(i, "as"))
            i += 2;
        // Without a column list there are no names to give the values, so the table is cleared and
        // the statement gives an empty result.
        if (!is(i, Token::Open)) {
            m_out.table.clear();
            return;
        }
        QStringList columns;
        for (++i; isName(i); i += 2) {
            columns << name(i);
            if (!is(i + 1, Token::Comma)) {
                ++i;
                break;
            }
        }
        if (!is(i, Token::Close)) {
            m_out.table.clear();
            return;
        }
        ++i;
        if (isWord(i, "values")) {
            ++i;
            while (is(i, Token::Open)) {
                ++i;
                // c restarts for each row: in `values (?, 1), (?, 2)` both placeholders get the
                // first column. Values beyond the column list get an empty name.
                for (int c = 0;; ++c) {
                    const qsizetype end = itemEnd(i, {});
                    value(i, end, c < columns.size() ? columns.at(c) : QString());
                    i = end;
                    if (!is(i, Token::Comma))
                        break;
                    ++i;
                }
                if (!is(i, Token::Close))
                    return;
                ++i;
                if (!is(i, Token::Comma))
                    break;
                ++i;
            }
        } else if (isWord(i, "select")) {
            ++i;
            if (isWord(i, "distinct") || isWord(i, "all"))
                ++i;
            for (int c = 0;; ++c) {
                // These words end the last item of the select list; otherwise the '?' in `select ?
                // from U` would run on into the FROM clause and lose its column.
                const qsizetype end = itemEnd(i, {"from", "where", "union", "except", "intersect", "order",
                                                  "limit", "group", "having", "window", "returning", "on"});
                value(i, end, c < columns.size() ? columns.at(c) : QString());
                i = end;
                if (!is(i, Token::Comma))
                    break;
                ++i;
            }
        }
        // An upsert's DO UPDATE SET writes the same table.
        for (; i + 2 < size(); ++i) {
            if (isWord(i, "do") && isWord(i + 1, "update") && isWord(i + 2, "set")) {
                assignments(i + 3);
                break;
            }
        }
    }

    void updateStatement()
    {
        qsizetype i = 1;
        if (isWord(i, "or"))
            i += 2;
        if (isWord(i, "only"))
            ++i;
        i = tableName(i);
        if (i < 0)
            return;
        if (isWord(i, "as"))
            i += 2;
        else if (is(i, Token::Word) && !isWord(i, "set"))
            ++i;   // alias
        if (!isWord(i, "set")) {
            m_out.table.clear();
            return;
        }
        assignments(i + 1);
    }

    void assignments(qsizetype i)
    {
        // For `set a = ?, b = b + ? where k = ?` the first value is one token and gets a; `b + ?`
        // is three and gets nothing; "where" ends the loop, so the last '?' keeps its empty name.
        while (i < size()) {
            QString column;
            if (isName(i) && is(i + 1, Token::Equals)) {
                column = name(i);
                i += 2;
            }
            const qsizetype end = itemEnd(i, {"where", "from", "returning"});
            if (!column.isEmpty())
                value(i, end, column);
            i = end;
            if (!is(i, Token::Comma))
                break;
            ++i;
        }
    }

    // Must stay declared before m_tokens: members are initialised in this order, and the tokens
    // are cut from this text and hold offsets into it.
    QByteArray m_text;
    std::vector<Token> m_tokens;
    std::vector<int> m_ordinal;
    WriteTargets m_out;
};

} // namespace

WriteTargets writeTargets(const QString &sql)
{
    return TargetParser(sql).parse();
}

} // namespace ck::sql
