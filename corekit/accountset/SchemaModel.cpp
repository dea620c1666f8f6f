/*
 * Turns .ddm text into table definitions and writes definitions back as normalised text. A folder
 * is read file by file, and the text of a file goes through parse(), which splits it line by line
 * into tokens and collects the tables in a local list. A table is checked and resolved once its
 * last line is read, and the model takes the tables of a text after the whole text has passed, so
 * a text that fails adds none of them. The model keeps its tables in a vector beside a hash from
 * upper-case name to position, and the two must grow together.
 */
#include "corekit/accountset/SchemaModel.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QRegularExpression>

#include <algorithm>

namespace ck {

namespace {

QString location(const QString &file, int line)
{
    return line > 0 ? file + QLatin1Char(':') + QString::number(line) : file;
}

// The quoted flag keeps a literal such as '(' or 'key' apart from the punctuation or keyword of
// the same spelling, so syntax checks must look at it as well as at the text.
struct Token
{
    QString text;
    bool quoted = false;   // 'text' literal, quotes removed, '' undone
};

// Splits one line into tokens and the trailing comment. Parentheses and
// commas are tokens of their own; a quoted literal is one token.
bool tokenize(const QString &line, std::vector<Token> &tokens, QString &comment, QString &error)
{
    // The caller passes the same buffers for line after line, so what the previous line left has
    // to go first.
    tokens.clear();
    comment.clear();
    const int n = int(line.size());
    int i = 0;
    while (i < n) {
        const QChar c = line.at(i);
        if (c.isSpace()) {
            ++i;
        } else if (c == QLatin1Char('#')) {
            // A # inside a quoted literal does not get here, because the quote branch consumes the
            // literal up to its closing quote.
            comment = line.mid(i + 1).trimmed();
            break;
        } else if (c == QLatin1Char('(') || c == QLatin1Char(')') || c == QLatin1Char(',')) {
            tokens.push_back({QString(c), false});
            ++i;
        } else if (c == QLatin1Char('\'')) {
            QString text;
            ++i;
            bool closed = false;
            while (i < n) {
                if (line.at(i) == QLatin1Char('\'')) {
                    // A doubled quote is one quote of the text: 'it''s' gives it's. The test must
                    // come before the closing one, or the literal would end at the first of the
                    // pair. The empty literal '' still closes properly, since its opening quote is
                    // already consumed.
                    if (i + 1 < n && line.at(i + 1) == QLatin1Char('\'')) {
                        text += QLatin1Char('\'');
                        i += 2;
                        continue;
                    }
                    closed = true;
                    ++i;
                    break;
                }
                text += line.at(i++);
            }
            // A literal cannot run over a line end, because the tokenizer sees one line at a time.
            if (!closed) {
                error = QStringLiteral("unterminated quoted text");
                return false;
            }
            tokens.push_back({text, true});
        } else {
            // A bare word ends at the characters the other branches handle, so string(20) becomes
            // the four tokens string, (, 20 and ). The first character is none of these, so the
            // word has at least one character and the outer loop advances.
            const int start = i;
            while (i < n && !line.at(i).isSpace() && line.at(i) != QLatin1Char('(')
                   && line.at(i) != QLatin1Char(')') && line.at(i) != QLatin1Char(',')
                   && line.at(i) != QLatin1Char('#') && line.at(i) != QLatin1Char('\''))
                ++i;
            tokens.push_back({line.mid(start, i - start), false});
        }
    }
    return true;
}

// An index past the end gives false, so callers can ask for an optional word without a bounds
// check of their own.
bool isWord(const std::vector<Token> &t, size_t i, const char *word)
{
    return i < t.size() && !t[i].quoted && t[i].text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

const QRegularExpression &numberPattern()
{
    // A decimal point needs digits on both sides, so 0.5 and -3 pass while .5, 5. and 1e3 do not.
    static const QRegularExpression re(QStringLiteral("^[+-]?[0-9]+(\\.[0-9]+)?$"));
    return re;
}

const QRegularExpression &dateTimePattern()
{
    // The time belongs to the layout: '2024-01-01' without it is refused.
    static const QRegularExpression re(QStringLiteral("^\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}$"));
    return re;
}

// Serves both directions: parse() looks up a type by its name, typeText() looks up the name by its
// type.
struct TypeName
{
    const char *name;
    ColumnType type;
    int params;   // 0 none, 1 (N), 2 (P,S)
};

// A new ColumnType needs a row here. Without one parse() does not know its name and typeText()
// returns an empty string, which would also end up in canonicalText().
const TypeName kTypes[] = {
    {"autoinc", ColumnType::AutoInc, 0}, {"int", ColumnType::Int, 0},
    {"smallint", ColumnType::SmallInt, 0}, {"bigint", ColumnType::BigInt, 0},
    {"float", ColumnType::Float, 0}, {"amount", ColumnType::Amount, 0},
    {"decimal", ColumnType::Decimal, 2}, {"string", ColumnType::String, 1},
    {"char", ColumnType::Char, 1}, {"memo", ColumnType::Memo, 0},
    {"bool", ColumnType::Bool, 0}, {"datetime", ColumnType::DateTime, 0},
    {"blob", ColumnType::Blob, 0},
};

// Parses a parenthesised list of identifiers starting at t[i] == "(".
// Returns the index after ")" or -1 with an error.
int parseNameList(const std::vector<Token> &t, size_t i, QStringList &names, QString &error)
{
    // Errors come back as text instead of being thrown, because the caller is the one that knows
    // the file and line.
    if (i >= t.size() || t[i].quoted || t[i].text != QLatin1String("(")) {
        error = QStringLiteral("expected '('");
        return -1;
    }
    ++i;
    for (;;) {
        // A name is required after the opening parenthesis and after a comma, so both () and (A,)
        // fail here.
        if (i >= t.size() || t[i].quoted || !SchemaModel::isIdentifier(t[i].text)) {
            error = QStringLiteral("expected a column name");
            return -1;
        }
        // Names differing in case only are the same column, so (Code, CODE) is refused.
        for (const QString &n : names) {
            if (n.compare(t[i].text, Qt::CaseInsensitive) == 0) {
                error = QStringLiteral("column %1 named twice").arg(t[i].text);
                return -1;
            }
        }
        names << t[i].text;
        ++i;
        if (i < t.size() && !t[i].quoted && t[i].text == QLatin1String(",")) {
            ++i;
            continue;
        }
        // For key (A, B) clustered the parenthesis has index 5 and the result is 6, where the
        // caller looks for the optional word.
        if (i < t.size() && !t[i].quoted && t[i].text == QLatin1String(")"))
            return int(i + 1);
        error = QStringLiteral("expected ',' or ')'");
        return -1;
    }
}

// A table whose lines are still being read, with the facts needed until its keys and indexes are
// resolved. Line numbers are kept because those errors come up after the line itself has been
// left.
struct PendingTable
{
    SchemaTable table;
    int keyLine = 0;                    // line of an explicit key (...) entry
    QStringList explicitKey;
    bool clustered = false;
    // Runs parallel to table.indexes: entry i is the line of index i, so both must be appended
    // together.
    std::vector<int> indexLines;
};

} // namespace

// The location goes into what() while m_message stays bare. toStdString() writes UTF-8, which is
// what text() decodes again.
SchemaError::SchemaError(const QString &file, int line, const QString &message)
    : std::runtime_error(QString(location(file, line) + QStringLiteral(": ") + message).toStdString())
    , m_file(file)
    , m_line(line)
    , m_message(message)
{
}

// For faults without a place in a file: file() is empty and line() is 0.
SchemaError::SchemaError(const QString &message)
    : std::runtime_error(message.toStdString())
    , m_message(message)
{
}

bool SchemaColumn::isIntegral() const
{
    switch (type) {
    case ColumnType::AutoInc: case ColumnType::Int: case ColumnType::SmallInt:
    case ColumnType::BigInt: case ColumnType::Bool:
        return true;
    default:
        return false;
    }
}

bool SchemaColumn::isReal() const
{
    return type == ColumnType::Float || type == ColumnType::Amount || type == ColumnType::Decimal;
}

int SchemaColumn::decimalPlaces() const
{
    // Float yields -1 although isReal() is true for it, so the result must be checked before it is
    // used as a number of digits.
    return type == ColumnType::Amount ? 4 : type == ColumnType::Decimal ? scale : -1;
}

bool SchemaColumn::isText() const
{
    // DateTime is not text here even though its default is written in quotes; parse() tests for it
    // separately.
    return type == ColumnType::String || type == ColumnType::Char || type == ColumnType::Memo;
}

QString SchemaColumn::typeText() const
{
    for (const TypeName &t : kTypes) {
        // Size and scale are added as the type's params ask: a Decimal of size 10 and scale 6
        // gives decimal(10,6), an Int gives plain int whatever its size field holds.
        if (t.type != type)
            continue;
        const QString name = QString::fromLatin1(t.name);
        if (t.params == 1)
            return name + QStringLiteral("(%1)").arg(size);
        if (t.params == 2)
            return name + QStringLiteral("(%1,%2)").arg(size).arg(scale);
        return name;
    }
    return QString();
}

const SchemaColumn *SchemaTable::column(const QString &name) const
{
    const int i = columnIndex(name);
    // The pointer goes into the columns vector and dangles once a column is added.
    return i < 0 ? nullptr : &columns[size_t(i)];
}

int SchemaTable::columnIndex(const QString &name) const
{
    for (size_t i = 0; i < columns.size(); ++i)
        if (columns[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

const SchemaColumn *SchemaTable::autoIncColumn() const
{
    // Returns the first match. A parsed table has at most one, because parse() refuses a second.
    for (const SchemaColumn &c : columns)
        if (c.type == ColumnType::AutoInc)
            return &c;
    return nullptr;
}

bool SchemaModel::isIdentifier(const QString &name)
{
    // One leading character and up to 62 more give the 63 that indexName() also keeps to.
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]{0,62}$"));
    return re.match(name).hasMatch();
}

QString SchemaModel::indexName(const QString &table, const QStringList &columns)
{
    QString name = QStringLiteral("IX_") + table + QLatin1Char('_') + columns.join(QLatin1Char('_'));
    // Upper-casing comes before the hash, so the spelling of the table and column names does not
    // change the result.
    name = name.toUpper();
    // 54 characters, an underscore and 8 hex digits make exactly 63. The hash covers the full
    // name, so two long names that share their first 54 characters still come out different.
    if (name.size() > 63) {
        const QByteArray hash = QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Sha1).toHex().left(8);
        name = name.left(54) + QLatin1Char('_') + QString::fromLatin1(hash).toUpper();
    }
    return name;
}

const SchemaTable *SchemaModel::table(const QString &name) const
{
    // The result points into m_tables, so a later addTable() can invalidate it.
    const auto it = m_byName.constFind(name.toUpper());
    return it == m_byName.constEnd() ? nullptr : &m_tables[size_t(*it)];
}

void SchemaModel::addTable(const SchemaTable &table)
{
    // The name is the one thing checked here; keys and indexes are taken as the caller filled them
    // in.
    if (const SchemaTable *old = this->table(table.name))
        throw SchemaError(table.file, table.line,
                          QStringLiteral("table %1 already defined at %2").arg(table.name, location(old->file, old->line)));
    // The size before push_back is the position the new table will get, so this line has to come
    // first: with three tables stored, the fourth is entered as 3.
    m_byName.insert(table.name.toUpper(), int(m_tables.size()));
    m_tables.push_back(table);
}

void SchemaModel::loadFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw SchemaError(path, 0, QStringLiteral("cannot be read: %1").arg(f.errorString()));
    parse(QString::fromUtf8(f.readAll()), path);
}

void SchemaModel::loadFolder(const QString &folder)
{
    const QDir dir(folder);
    // Sorting by name makes the table order, and the first error reported, the same on every run.
    // Tables of files read before a failing one stay in the model.
    const QStringList files = dir.entryList({QStringLiteral("*.ddm")}, QDir::Files, QDir::Name);
    for (const QString &f : files)
        loadFile(dir.filePath(f));
}

void SchemaModel::parse(const QString &text, const QString &fileName)
{
    // Tables wait here and not in m_tables, so an error further down leaves the model as it was.
    std::vector<PendingTable> pending;

    // Runs when the next table line or the end of the text is reached. It cannot run earlier,
    // since a key or index line may stand above the columns it names.
    auto finish = [&](PendingTable &p) {
        SchemaTable &t = p.table;
        if (t.columns.empty())
            throw SchemaError(fileName, t.line, QStringLiteral("table %1 has no columns").arg(t.name));
        QStringList flagged;
        const SchemaColumn *autoInc = nullptr;
        for (const SchemaColumn &c : t.columns) {
            if (c.key)
                flagged << c.name;
            if (c.type == ColumnType::AutoInc) {
                if (autoInc)
                    throw SchemaError(fileName, t.line, QStringLiteral("table %1 has two autoinc columns").arg(t.name));
                autoInc = &c;
            }
        }
        // Flags on columns and a key line are two ways to write the same thing, and mixing them
        // would leave the key order unclear.
        if (!p.explicitKey.isEmpty() && !flagged.isEmpty())
            throw SchemaError(fileName, p.keyLine, QStringLiteral("table %1 marks key columns and also has a key line; use one").arg(t.name));
        for (const QString &k : p.explicitKey)
            if (!t.column(k))
                throw SchemaError(fileName, p.keyLine, QStringLiteral("key column %1 is not a column of %2").arg(k, t.name));
        // Flagged columns form the key in column order, while a key line gives its own order: key
        // (B, A) stays B, A.
        t.primaryKey = p.explicitKey.isEmpty() ? flagged : p.explicitKey;
        t.clustered = p.clustered;
        // Clustered is set by a key line alone, so keyLine holds a real line number here.
        if (autoInc && p.clustered)
            throw SchemaError(fileName, p.keyLine,
                              QStringLiteral("table %1 is stored by its autoinc column %2; a clustered key needs a table without one")
                                  .arg(t.name, autoInc->name));
        // An autoinc column becomes the key by itself when none is given. With another key, as in
        // A autoinc and B int key, the key is B and the table is refused; the message then points
        // to the table line because there is no key line.
        if (autoInc) {
            if (t.primaryKey.isEmpty())
                t.primaryKey << autoInc->name;
            if (t.primaryKey.size() != 1 || t.primaryKey.first().compare(autoInc->name, Qt::CaseInsensitive) != 0)
                throw SchemaError(fileName, p.keyLine ? p.keyLine : t.line,
                                  QStringLiteral("autoinc column %1 must be the only key column of %2 (give other keys a unique index)")
                                      .arg(autoInc->name, t.name));
        }
        // Takes over the spelling of the column definition. The lookup cannot fail, because
        // flagged names come from the columns and the names of a key line were checked above.
        for (QString &k : t.primaryKey)
            k = t.column(k)->name;
        for (size_t i = 0; i < t.indexes.size(); ++i) {
            SchemaIndex &ix = t.indexes[i];
            for (QString &c : ix.columns) {
                const SchemaColumn *col = t.column(c);
                if (!col)
                    throw SchemaError(fileName, p.indexLines[i], QStringLiteral("index column %1 is not a column of %2").arg(c, t.name));
                c = col->name;
            }
            // The name is built after the columns are resolved, and the test below relies on it:
            // the same columns in the same order clash even if one index is unique, while (A, B)
            // and (B, A) are two indexes.
            ix.name = indexName(t.name, ix.columns);
            for (size_t j = 0; j < i; ++j)
                if (t.indexes[j].name.compare(ix.name, Qt::CaseInsensitive) == 0)
                    throw SchemaError(fileName, p.indexLines[i], QStringLiteral("index on (%1) given twice").arg(ix.columns.join(QStringLiteral(", "))));
        }
    };

    const QStringList lines = text.split(QLatin1Char('\n'));
    std::vector<Token> t;
    QString comment, error;
    for (int ln = 0; ln < lines.size(); ++ln) {
        const int lineNo = ln + 1;
        QString line = lines.at(ln);
        // Files with CRLF line ends keep the \r after the split at \n.
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (!tokenize(line, t, comment, error))
            throw SchemaError(fileName, lineNo, error);
        // Blank and comment-only lines end here, so a comment of its own line is not attached to
        // the table or column below it.
        if (t.empty())
            continue;
        // Does not return. The code below counts on that, for instance when it reads t[1] right
        // after the check of the size.
        auto fail = [&](const QString &msg) { throw SchemaError(fileName, lineNo, msg); };

        if (isWord(t, 0, "table")) {
            if (t.size() != 2 || t[1].quoted)
                fail(QStringLiteral("expected: table NAME"));
            if (!isIdentifier(t[1].text))
                fail(QStringLiteral("'%1' is not a valid table name").arg(t[1].text));
            if (const SchemaTable *old = table(t[1].text))
                fail(QStringLiteral("table %1 already defined at %2").arg(t[1].text, location(old->file, old->line)));
            // Tables of this same text are not in the model yet, so the lookup above cannot find
            // them.
            for (const PendingTable &p : pending)
                if (p.table.name.compare(t[1].text, Qt::CaseInsensitive) == 0)
                    fail(QStringLiteral("table %1 already defined at %2").arg(t[1].text, location(fileName, p.table.line)));
            // The previous table is complete now. The last one has no table line after it and is
            // finished behind the loop.
            if (!pending.empty())
                finish(pending.back());
            PendingTable p;
            p.table.name = t[1].text;
            p.table.comment = comment;
            p.table.file = fileName;
            p.table.line = lineNo;
            pending.push_back(std::move(p));
            continue;
        }
        if (pending.empty())
            fail(QStringLiteral("'%1' outside a table; a file starts with: table NAME").arg(t[0].text));
        // Fetched anew for each line, because push_back on pending may move the tables.
        PendingTable &cur = pending.back();

        // The parenthesis decides: key (A) is a key line, while key int defines a column named
        // key. The same holds for index below.
        if (isWord(t, 0, "key") && t.size() > 1 && t[1].text == QLatin1String("(") && !t[1].quoted) {
            if (cur.keyLine)
                fail(QStringLiteral("second key line for table %1").arg(cur.table.name));
            QStringList names;
            const int end = parseNameList(t, 1, names, error);
            if (end < 0)
                fail(error);
            size_t i = size_t(end);
            if (isWord(t, i, "clustered")) {
                cur.clustered = true;
                ++i;
            }
            if (i != t.size())
                fail(QStringLiteral("unexpected '%1' after the key columns").arg(t[i].text));
            cur.keyLine = lineNo;
            cur.explicitKey = names;
            continue;
        }
        if (isWord(t, 0, "index") && t.size() > 1 && t[1].text == QLatin1String("(") && !t[1].quoted) {
            SchemaIndex ix;
            const int end = parseNameList(t, 1, ix.columns, error);
            if (end < 0)
                fail(error);
            size_t i = size_t(end);
            if (isWord(t, i, "unique")) {
                ix.unique = true;
                ++i;
            }
            if (i != t.size())
                fail(QStringLiteral("unexpected '%1' after the index columns").arg(t[i].text));
            cur.table.indexes.push_back(ix);
            cur.indexLines.push_back(lineNo);
            continue;
        }

        // Column line: NAME TYPE [key] [notnull] [default LITERAL]
        SchemaColumn col;
        if (t[0].quoted || !isIdentifier(t[0].text))
            fail(QStringLiteral("'%1' is not a valid column name").arg(t[0].text));
        col.name = t[0].text;
        col.comment = comment;
        // The column is appended at the end of its line, so this compares with the earlier columns
        // alone.
        if (cur.table.column(col.name))
            fail(QStringLiteral("column %1 already defined in table %2").arg(col.name, cur.table.name));
        if (t.size() < 2 || t[1].quoted)
            fail(QStringLiteral("column %1 has no type").arg(col.name));
        const TypeName *type = nullptr;
        for (const TypeName &tn : kTypes)
            if (t[1].text.compare(QLatin1String(tn.name), Qt::CaseInsensitive) == 0)
                type = &tn;
        if (!type)
            fail(QStringLiteral("unknown type '%1' of column %2").arg(t[1].text, col.name));
        col.type = type->type;
        size_t i = 2;
        const bool hasParams = i < t.size() && !t[i].quoted && t[i].text == QLatin1String("(");
        if (type->params == 0 && hasParams)
            fail(QStringLiteral("type %1 takes no size").arg(QLatin1String(type->name)));
        if (type->params > 0) {
            if (!hasParams)
                fail(QStringLiteral("type %1 needs a size, as in %2").arg(QLatin1String(type->name),
                                                                          type->params == 1 ? QStringLiteral("string(20)") : QStringLiteral("decimal(10,2)")));
            ++i;
            // Reads the number at i and moves past it. A missing or quoted token leaves ok false
            // and fails like a word that is no number.
            auto number = [&](int &out) {
                bool ok = false;
                out = i < t.size() && !t[i].quoted ? t[i].text.toInt(&ok) : 0;
                if (!ok || out < 0)
                    fail(QStringLiteral("bad size of column %1").arg(col.name));
                ++i;
            };
            number(col.size);
            if (type->params == 2) {
                if (i >= t.size() || t[i].text != QLatin1String(","))
                    fail(QStringLiteral("decimal needs precision and scale, as in decimal(10,2)"));
                ++i;
                number(col.scale);
            }
            if (i >= t.size() || t[i].quoted || t[i].text != QLatin1String(")"))
                fail(QStringLiteral("expected ')' after the size of column %1").arg(col.name));
            ++i;
            // Decimal precision runs from 1 to 38 with a scale up to the precision, so
            // decimal(5,5) passes and decimal(5,6) does not. String and char lengths run from 1 to
            // 10485760.
            if (col.size < 1 || (col.type == ColumnType::Decimal && (col.size > 38 || col.scale > col.size))
                || (col.type != ColumnType::Decimal && col.size > 10485760))
                fail(QStringLiteral("size out of range for column %1").arg(col.name));
        }
        // The flags may come in any order.
        while (i < t.size()) {
            if (isWord(t, i, "key")) {
                col.key = true;
                ++i;
            } else if (isWord(t, i, "notnull")) {
                col.notNull = true;
                ++i;
            } else if (isWord(t, i, "default")) {
                ++i;
                if (i >= t.size())
                    fail(QStringLiteral("default of column %1 has no value").arg(col.name));
                const Token &v = t[i++];
                if (col.type == ColumnType::AutoInc || col.type == ColumnType::Blob)
                    fail(QStringLiteral("column %1 of type %2 cannot have a default").arg(col.name, col.typeText()));
                if (v.quoted) {
                    if (!col.isText() && col.type != ColumnType::DateTime)
                        fail(QStringLiteral("default of numeric column %1 must be a number").arg(col.name));
                    if (col.type == ColumnType::DateTime && !dateTimePattern().match(v.text).hasMatch())
                        fail(QStringLiteral("default of column %1 must be 'YYYY-MM-DD HH:MM:SS'").arg(col.name));
                    // Memo and DateTime have size 0 and must be left out, or even a short default
                    // would count as too long.
                    if (col.type != ColumnType::Memo && col.type != ColumnType::DateTime && v.text.size() > col.size)
                        fail(QStringLiteral("default of column %1 is longer than %2").arg(col.name).arg(col.size));
                    col.defaultValue = v.text;
                } else {
                    // The number test comes before the type test, so an unquoted word gets the
                    // message that names both accepted forms.
                    if (!numberPattern().match(v.text).hasMatch())
                        fail(QStringLiteral("default '%1' of column %2 is neither a number nor 'quoted text'").arg(v.text, col.name));
                    if (col.isText() || col.type == ColumnType::DateTime)
                        fail(QStringLiteral("default of text column %1 must be 'quoted text'").arg(col.name));
                    const bool fraction = v.text.contains(QLatin1Char('.'));
                    if (col.isIntegral() && fraction)
                        fail(QStringLiteral("default of integer column %1 must be a whole number").arg(col.name));
                    // The text itself is compared, so +1 or 00 is refused for a bool.
                    if (col.type == ColumnType::Bool && v.text != QLatin1String("0") && v.text != QLatin1String("1"))
                        fail(QStringLiteral("default of bool column %1 must be 0 or 1").arg(col.name));
                    // A real column stores a double even for a whole number: default 5 is 5.0 on a
                    // decimal and a qlonglong 5 on an int.
                    if (fraction || col.isReal())
                        col.defaultValue = v.text.toDouble();
                    else
                        col.defaultValue = v.text.toLongLong();
                }
            } else {
                fail(QStringLiteral("unexpected '%1' in column %2 (expected key, notnull or default)").arg(t[i].text, col.name));
            }
        }
        cur.table.columns.push_back(col);
    }
    if (!pending.empty())
        finish(pending.back());
    // Names were checked at their table lines, against the model and this text, so addTable()
    // finds no duplicate here.
    for (PendingTable &p : pending)
        addTable(p.table);
}

QByteArray SchemaModel::canonicalText() const
{
    std::vector<const SchemaTable *> sorted;
    for (const SchemaTable &t : m_tables)
        sorted.push_back(&t);
    // Sorting by upper-case name removes the influence of file and table order. Columns keep their
    // order, so moving a column does change the text.
    std::sort(sorted.begin(), sorted.end(), [](const SchemaTable *a, const SchemaTable *b) {
        return a->name.toUpper() < b->name.toUpper();
    });
    QString out;
    for (const SchemaTable *t : sorted) {
        out += QStringLiteral("table ") + t->name.toUpper() + QLatin1Char('\n');
        for (const SchemaColumn &c : t->columns) {
            out += QLatin1Char(' ') + c.name.toUpper() + QLatin1Char(' ') + c.typeText();
            if (c.notNull)
                out += QStringLiteral(" notnull");
            // An invalid value means no default. Numbers are written from their stored value, so
            // 2.50 and 2.5 on a decimal give the same text.
            if (c.defaultValue.isValid())
                out += QStringLiteral(" default ") + (c.defaultValue.typeId() == QMetaType::QString
                                                          ? QLatin1Char('\'') + c.defaultValue.toString() + QLatin1Char('\'')
                                                          : c.defaultValue.toString());
            out += QLatin1Char('\n');
        }
        // Written even for an empty key, as key (). A key flag on A and a line key (A) both lead
        // here and read the same.
        out += QStringLiteral(" key (") + t->primaryKey.join(QLatin1Char(',')).toUpper()
               + (t->clustered ? QStringLiteral(") clustered\n") : QStringLiteral(")\n"));
        QStringList ix;
        // The generated name already carries the table and the columns, so they are not listed
        // again. Sorting makes the order of the index lines irrelevant.
        for (const SchemaIndex &i : t->indexes)
            ix << i.name + (i.unique ? QStringLiteral(" unique") : QString());
        ix.sort();
        for (const QString &i : ix)
            out += QStringLiteral(" index ") + i + QLatin1Char('\n');
    }
    return out.toUtf8();
}

} // namespace ck
