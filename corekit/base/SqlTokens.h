// The tokens of an SQL text, as far as the data layer needs them: the '?'
// placeholders outside literals, quoted names, comments and dollar-quoted
// bodies, and enough structure (words, brackets, commas) to see which column
// a placeholder of an INSERT or UPDATE writes.
#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <vector>

namespace ck::sql {

struct Token
{
    enum Kind {
        Word,      // identifier or keyword
        Name,      // "quoted name"
        Literal,   // 'text', E'text', $tag$ body $tag$, a number
        Param,     // ?
        Open,      // (
        Close,     // )
        Comma,
        Dot,
        Equals,
        Semicolon,
        Other,     // operators and the rest
    };
    Kind kind;
    qsizetype begin;   // byte offsets into the UTF-8 text
    qsizetype end;
};

// Tokens of `utf8`; blanks and comments leave none.
std::vector<Token> tokenize(const QByteArray &utf8);

// What the placeholders of an INSERT or UPDATE store into: for the i-th '?'
// the column it is the whole value of, else an empty string.
//   insert into T (a, b, c) values (?, ? + 1, ?)      a, "", c
//   insert into T (a, b) select ?, x from U           a, ""
//   update T set a = ?, b = b + ? where k = ?          a, "", ""
//   ... on conflict (k) do update set a = ?           a
// Other statements give an empty table.
struct WriteTargets
{
    QString table;
    QStringList columns;   // one per '?'
};
WriteTargets writeTargets(const QString &sql);

} // namespace ck::sql
