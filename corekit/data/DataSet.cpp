/*
 * Keeps a table in memory and tells views about its changes. Cells are stored by record number,
 * while vectors of record numbers give the order of rows and, under a filter, the subset shown;
 * sorting and filtering rearrange those numbers and never move cells. An edit starts with
 * append(), insert() or edit(), writes straight into the cells through setValue(), and ends in
 * post() or cancel(), which moving and reordering methods trigger as needed. Filter texts are
 * parsed into a tree that is evaluated once per record.
 */
#include "corekit/data/DataSet.h"

#include "corekit/base/DbError.h"
#include "corekit/base/Dialect.h"

#include <QtCore/QHash>
#include <QtCore/QRegularExpression>

#include <QtCore/QCoreApplication>
#include <QtCore/QThread>
#include <QtCore/QTimer>

#include "corekit/data/RowSegment.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <cmath>
#include <iterator>
#include <stdexcept>

namespace ck {

// ---------------------------------------------------------------------------
// values

QVariant convertToFieldType(const QVariant &value, FieldType type)
{
    // NULL stays NULL for each type. Below, a value that cannot be converted also becomes NULL
    // instead of raising an error.
    if (!value.isValid() || value.isNull())
        return QVariant();
    const int id = value.typeId();
    switch (type) {
    case FieldType::Unknown:
        return value;
    case FieldType::String:
        if (id == QMetaType::QString)
            return value;
        if (id == QMetaType::QDateTime)
            return Dialect::dateTimeText(value.toDateTime());
        if (id == QMetaType::QDate)
            return value.toDate().toString(Qt::ISODate);
        // Fifteen digits hide binary rounding noise: 0.1 + 0.2 becomes "0.3" and not
        // "0.30000000000000004".
        if (id == QMetaType::Double)
            return QString::number(value.toDouble(), 'g', 15);
        return value.toString();
    case FieldType::Integer: {
        if (id == QMetaType::LongLong)
            return value;
        // llround() rounds halves away from zero, so 2.5 gives 3 and -2.5 gives -3. Infinity and
        // NaN have no integer form and become NULL.
        if (id == QMetaType::Double || id == QMetaType::Float) {
            const double d = value.toDouble();
            return std::isfinite(d) ? QVariant(qlonglong(std::llround(d))) : QVariant();
        }
        if (id == QMetaType::QString) {
            const QString s = value.toString().trimmed();
            bool ok = false;
            // Whole numbers are read directly, because a detour through double would lose digits
            // above 2^53. Text such as "3.7" fails here and is rounded to 4 below.
            const qlonglong v = s.toLongLong(&ok);
            if (ok)
                return v;
            const double d = s.toDouble(&ok);
            return ok && std::isfinite(d) ? QVariant(qlonglong(std::llround(d))) : QVariant();
        }
        bool ok = false;
        const qlonglong v = value.toLongLong(&ok);
        return ok ? QVariant(v) : QVariant();
    }
    case FieldType::Float: {
        if (id == QMetaType::Double)
            return value;
        bool ok = false;
        // Text is trimmed first, so " 1.5 " reads as 1.5.
        const double d = id == QMetaType::QString ? value.toString().trimmed().toDouble(&ok) : value.toDouble(&ok);
        return ok ? QVariant(d) : QVariant();
    }
    case FieldType::Boolean: {
        if (id == QMetaType::Bool)
            return value;
        if (id == QMetaType::QString) {
            const QString s = value.toString().trimmed().toUpper();
            if (s == QLatin1String("Y") || s == QLatin1String("T") || s == QLatin1String("TRUE") || s == QLatin1String("1"))
                return true;
            if (s == QLatin1String("N") || s == QLatin1String("F") || s == QLatin1String("FALSE") || s == QLatin1String("0"))
                return false;
            // Text outside the two lists, such as "yes", becomes NULL rather than false.
            return QVariant();
        }
        bool ok = false;
        const double d = value.toDouble(&ok);
        return ok ? QVariant(d != 0) : QVariant();
    }
    case FieldType::Date: {
        if (id == QMetaType::QDate)
            return value;
        if (id == QMetaType::QDateTime)
            return value.toDateTime().date();
        const QDate d = Dialect::parseDate(value.toString());
        return d.isValid() ? QVariant(d) : QVariant();
    }
    case FieldType::DateTime: {
        if (id == QMetaType::QDateTime)
            return value;
        // A plain date stands for the start of its day in local time.
        if (id == QMetaType::QDate)
            return value.toDate().startOfDay();
        const QDateTime dt = Dialect::parseDateTime(value.toString());
        return dt.isValid() ? QVariant(dt) : QVariant();
    }
    case FieldType::Blob:
        if (id == QMetaType::QByteArray)
            return value;
        // Text is stored as its UTF-8 bytes; types other than text and bytes become NULL.
        if (id == QMetaType::QString)
            return value.toString().toUtf8();
        return QVariant();
    }
    return value;
}

namespace {

// Date-time fields may hold their stored text (as the engines deliver it);
// they are read as QDateTime.
inline QVariant readValue(const QVariant &stored, FieldType type)
{
    if (type == FieldType::DateTime && stored.typeId() == QMetaType::QString) {
        const QDateTime dt = Dialect::parseDateTime(stored.toString());
        // Text that cannot be parsed reads as NULL, although the cell still holds it.
        return dt.isValid() ? QVariant(dt) : QVariant();
    }
    return stored;
}

inline bool nullValue(const QVariant &v)
{
    return !v.isValid() || v.isNull();
}

// Orders two stored values of one field; NULL first.
int compareStored(const QVariant &a, const QVariant &b, FieldType type, Qt::CaseSensitivity cs)
{
    const bool na = nullValue(a), nb = nullValue(b);
    // Two NULLs count as equal, so a sort goes on to its next key for them.
    if (na || nb)
        return na == nb ? 0 : (na ? -1 : 1);
    switch (type) {
    case FieldType::String:
        return QString::compare(a.toString(), b.toString(), cs);
    case FieldType::Integer:
        // Two 64-bit integers are compared as such; as doubles, neighbours above 2^53 could appear
        // equal.
        if (a.typeId() == QMetaType::LongLong && b.typeId() == QMetaType::LongLong)
            return threeWay(a.toLongLong(), b.toLongLong());
        return threeWay(a.toDouble(), b.toDouble());
    case FieldType::Float:
        return threeWay(a.toDouble(), b.toDouble());
    case FieldType::Boolean:
        return threeWay(int(a.toBool()), int(b.toBool()));
    case FieldType::Date:
        return threeWay(a.toDate(), b.toDate());
    case FieldType::DateTime:
        // The stored text form sorts like the time it stands for.
        if (a.typeId() == QMetaType::QString && b.typeId() == QMetaType::QString)
            return QString::compare(a.toString(), b.toString());
        // With at least one side held as a date-time, both are brought to QDateTime before
        // comparing.
        return threeWay(readValue(a, type).toDateTime(), readValue(b, type).toDateTime());
    case FieldType::Blob:
        return threeWay(a.toByteArray(), b.toByteArray());
    case FieldType::Unknown:
        break;
    }
    // Fields without a known type use Qt's own comparison. Values that it cannot order, such as
    // two of unrelated types, fall through to a comparison of their texts.
    const QPartialOrdering order = QVariant::compare(a, b);
    if (order == QPartialOrdering::Less)
        return -1;
    if (order == QPartialOrdering::Greater)
        return 1;
    if (order == QPartialOrdering::Equivalent)
        return 0;
    return QString::compare(a.toString(), b.toString(), cs);
}

// Gives the memory of large data sets that are gone back to the system once
// the program is idle. glibc keeps freed blocks in its heap, so after a large
// search a closed form would keep the program as large as its largest
// result; trimming at once would make the next search fault in its memory
// again, so it waits until no data set has changed its size for a while.
void releaseHeapWhenIdle(qint64 records)
{
#if defined(__GLIBC__)
    constexpr qint64 kLarge = 20000;
    constexpr int kIdleMs = 3000;
    // Small data sets are not worth a trim. The timer lives in the application's thread, so
    // destruction elsewhere, or without an application object, does nothing.
    if (records < kLarge || !QCoreApplication::instance()
        || QThread::currentThread() != QCoreApplication::instance()->thread())
        return;
    // One timer serves all data sets. Starting it again restarts the wait, so large sets destroyed
    // at 0 s and 2 s lead to one trim at about 5 s.
    static QTimer *timer = nullptr;
    if (!timer) {
        timer = new QTimer(QCoreApplication::instance());
        timer->setSingleShot(true);
        timer->setInterval(kIdleMs);
        QObject::connect(timer, &QTimer::timeout, [] { malloc_trim(0); });
    }
    timer->start();
#else
    Q_UNUSED(records);
#endif
}

} // namespace

// Gives other code the same ordering that searches and filters use here.
int compareStoredValues(const QVariant &a, const QVariant &b, FieldType type, Qt::CaseSensitivity cs)
{
    return compareStored(a, b, type, cs);
}

namespace {

// Raises std::logic_error for wrong calls by the program, such as an unknown field; problems with
// data or filter text are reported as DbError instead.
[[noreturn]] void misuse(const char *what, const QString &name = QString())
{
    throw std::logic_error(std::string("DataSet: ") + what + (name.isEmpty() ? "" : ": " + name.toStdString()));
}

} // namespace

// ---------------------------------------------------------------------------
// filter expressions

namespace {

// The kind decides which members count: And and Or use both branches, Not only the left one,
// Compare uses op, field and literal, Like uses field and the expression, and the NULL tests only
// field. The field is an index resolved while parsing, so a tree fits only the field list it was
// parsed against.
struct FilterNode
{
    enum Kind { And, Or, Not, Compare, IsNull, IsNotNull, Like } kind = Compare;
    QString op;
    int field = -1;
    QVariant literal;
    QRegularExpression like;
    std::unique_ptr<FilterNode> left, right;
};

// Recursive descent with one method per level of precedence, all moving the same m_pos forward. OR
// binds loosest, then AND, then NOT, so "A = 1 OR B = 2 AND C = 3" is read as A = 1 OR (B = 2 AND
// C = 3).
class FilterParser
{
public:
    FilterParser(const DataSet &ds, const QString &text) : m_ds(ds), m_text(text) {}

    std::unique_ptr<FilterNode> parse()
    {
        auto node = parseOr();
        skipBlanks();
        // Text left after a complete expression is an error, so "A = 1 B" is refused instead of
        // being cut short.
        if (m_pos < m_text.size())
            fail();
        return node;
    }

private:
    [[noreturn]] void fail() { throw DbError::fromTextId(QStringLiteral("CKD00001010"), {m_text}); }

    void skipBlanks()
    {
        while (m_pos < m_text.size() && m_text[m_pos].isSpace())
            ++m_pos;
    }

    // A keyword at the position (whole word, any case); consumed when found.
    bool keyword(const char *word)
    {
        skipBlanks();
        const QLatin1StringView w(word);
        if (m_text.mid(m_pos, w.size()).compare(w, Qt::CaseInsensitive) != 0)
            return false;
        // The character after the word must not continue a name; otherwise a field called ORDERS
        // would be read as OR.
        const qsizetype end = m_pos + w.size();
        if (end < m_text.size() && (m_text[end].isLetterOrNumber() || m_text[end] == QLatin1Char('_')))
            return false;
        m_pos = end;
        return true;
    }

    bool symbol(QChar c)
    {
        skipBlanks();
        if (m_pos < m_text.size() && m_text[m_pos] == c) {
            ++m_pos;
            return true;
        }
        return false;
    }

    std::unique_ptr<FilterNode> parseOr()
    {
        auto left = parseAnd();
        // Each further OR takes the tree so far as its left branch, which makes chains group from
        // the left. parseAnd() does the same one level down.
        while (keyword("OR")) {
            auto node = std::make_unique<FilterNode>();
            node->kind = FilterNode::Or;
            node->left = std::move(left);
            node->right = parseAnd();
            left = std::move(node);
        }
        return left;
    }

    std::unique_ptr<FilterNode> parseAnd()
    {
        auto left = parseNot();
        while (keyword("AND")) {
            auto node = std::make_unique<FilterNode>();
            node->kind = FilterNode::And;
            node->left = std::move(left);
            node->right = parseNot();
            left = std::move(node);
        }
        return left;
    }

    std::unique_ptr<FilterNode> parseNot()
    {
        // NOT applies to the next comparison or bracket only: "NOT A = 1 AND B = 2" means (NOT A =
        // 1) AND B = 2. The recursion allows several NOTs in a row.
        if (keyword("NOT")) {
            auto node = std::make_unique<FilterNode>();
            node->kind = FilterNode::Not;
            node->left = parseNot();
            return node;
        }
        if (symbol(QLatin1Char('('))) {
            auto node = parseOr();
            if (!symbol(QLatin1Char(')')))
                fail();
            return node;
        }
        return parseComparison();
    }

    QString identifier()
    {
        skipBlanks();
        // Brackets allow names with blanks or other characters that would end a plain name. The
        // name runs to the next "]", without its outer blanks.
        if (symbol(QLatin1Char('['))) {
            const qsizetype end = m_text.indexOf(QLatin1Char(']'), m_pos);
            if (end < 0)
                fail();
            const QString name = m_text.mid(m_pos, end - m_pos).trimmed();
            m_pos = end + 1;
            return name;
        }
        const qsizetype start = m_pos;
        while (m_pos < m_text.size() && (m_text[m_pos].isLetterOrNumber() || m_text[m_pos] == QLatin1Char('_')))
            ++m_pos;
        if (start == m_pos)
            fail();
        return m_text.mid(start, m_pos - start);
    }

    QVariant literal()
    {
        skipBlanks();
        if (m_pos >= m_text.size())
            fail();
        if (m_text[m_pos] == QLatin1Char('\'')) {
            QString out;
            for (++m_pos; m_pos < m_text.size(); ++m_pos) {
                if (m_text[m_pos] == QLatin1Char('\'')) {
                    // A doubled quote stands for one quote inside the text: 'it''s' reads as it's.
                    // A single one ends the literal, and running out of text before it is an
                    // error.
                    if (m_pos + 1 < m_text.size() && m_text[m_pos + 1] == QLatin1Char('\'')) {
                        out += QLatin1Char('\'');
                        ++m_pos;
                    } else {
                        ++m_pos;
                        return out;
                    }
                } else {
                    out += m_text[m_pos];
                }
            }
            fail();
        }
        // Gives an invalid variant, which makes the comparison that holds it false for every row;
        // IS NULL is the way to find NULL.
        if (keyword("NULL"))
            return QVariant();
        const qsizetype start = m_pos;
        if (m_text[m_pos] == QLatin1Char('-') || m_text[m_pos] == QLatin1Char('+'))
            ++m_pos;
        while (m_pos < m_text.size() && (m_text[m_pos].isDigit() || m_text[m_pos] == QLatin1Char('.')))
            ++m_pos;
        bool ok = false;
        const QString number = m_text.mid(start, m_pos - start);
        const double d = number.toDouble(&ok);
        if (!ok)
            fail();
        // A number without a point stays an integer when it fits into 64 bits; a longer one is
        // kept as double.
        if (!number.contains(QLatin1Char('.'))) {
            const qlonglong i = number.toLongLong(&ok);
            if (ok)
                return i;
        }
        return d;
    }

    std::unique_ptr<FilterNode> parseComparison()
    {
        auto node = std::make_unique<FilterNode>();
        const QString name = identifier();
        // Resolving the name here reports an unknown field once, before a row is tested, and saves
        // the look-up per row.
        node->field = m_ds.fieldIndex(name);
        if (node->field < 0)
            fail();
        if (keyword("IS")) {
            const bool negated = keyword("NOT");
            if (!keyword("NULL"))
                fail();
            node->kind = negated ? FilterNode::IsNotNull : FilterNode::IsNull;
            return node;
        }
        if (keyword("LIKE")) {
            node->kind = FilterNode::Like;
            const QVariant pattern = literal();
            QString rx;
            // Translates the pattern character by character and escapes the rest, so a dot in it
            // stays a dot. Being anchored at both ends, 'AB%' matches "ABC" but not "XAB".
            for (QChar c : pattern.toString()) {
                if (c == QLatin1Char('%'))
                    rx += QStringLiteral(".*");
                else if (c == QLatin1Char('_'))
                    rx += QLatin1Char('.');
                else
                    rx += QRegularExpression::escape(QString(c));
            }
            node->like = QRegularExpression(QRegularExpression::anchoredPattern(rx),
                                            QRegularExpression::CaseInsensitiveOption
                                                | QRegularExpression::DotMatchesEverythingOption);
            return node;
        }
        skipBlanks();
        // Two-character operators stand first; otherwise "<=" would match "<" and leave "=" to be
        // read as a literal.
        static const char *ops[] = {"<>", "!=", "<=", ">=", "=", "<", ">"};
        for (const char *op : ops) {
            const QLatin1StringView o(op);
            if (m_text.mid(m_pos, o.size()) == o) {
                m_pos += o.size();
                node->op = o == QLatin1String("!=") ? QStringLiteral("<>") : QString(o);
                node->kind = FilterNode::Compare;
                const FieldType type = m_ds.field(node->field).type;
                const QVariant lit = literal();
                // Converting the literal once lets the rows be compared in the type of the field:
                // '12' against an integer field becomes 12. A literal that does not convert
                // becomes NULL, and the comparison is then false for each row.
                node->literal = type == FieldType::Unknown ? lit : convertToFieldType(lit, type);
                // Date-times are compared as text, so the literal takes the form that evaluate()
                // gives the cell.
                if (type == FieldType::DateTime && node->literal.isValid())
                    node->literal = Dialect::dateTimeText(node->literal.toDateTime());
                return node;
            }
        }
        fail();
    }

    const DataSet &m_ds;
    QString m_text;
    qsizetype m_pos = 0;
};

// Two-valued logic, unlike SQL: a comparison with NULL is false, so NOT around it is true. For a
// row where A is NULL, "A = 1" fails while "NOT A = 1" passes.
bool evaluate(const FilterNode &n, const RecordRef &r)
{
    switch (n.kind) {
    case FilterNode::And:
        return evaluate(*n.left, r) && evaluate(*n.right, r);
    case FilterNode::Or:
        return evaluate(*n.left, r) || evaluate(*n.right, r);
    case FilterNode::Not:
        return !evaluate(*n.left, r);
    case FilterNode::IsNull:
        return r.isNull(n.field);
    case FilterNode::IsNotNull:
        return !r.isNull(n.field);
    case FilterNode::Like: {
        const QVariant v = r.value(n.field);
        // NULL matches no pattern, not even '%'.
        return !nullValue(v) && n.like.match(v.toString()).hasMatch();
    }
    case FilterNode::Compare:
        break;
    }
    const FieldType type = r.dataSet().field(n.field).type;
    QVariant v = r.value(n.field);
    if (nullValue(v) || nullValue(n.literal))
        return false;
    // value() has delivered a QDateTime, so it is written back as text to meet the literal; the
    // comparison below then treats both as strings.
    if (type == FieldType::DateTime)
        v = Dialect::dateTimeText(v.toDateTime());
    // Texts compare without regard to case, as filter expressions always did.
    const int c = compareStored(v, n.literal, type == FieldType::DateTime ? FieldType::String : type,
                                Qt::CaseInsensitive);
    if (n.op == QLatin1String("="))
        return c == 0;
    if (n.op == QLatin1String("<>"))
        return c != 0;
    if (n.op == QLatin1String("<"))
        return c < 0;
    if (n.op == QLatin1String("<="))
        return c <= 0;
    if (n.op == QLatin1String(">"))
        return c > 0;
    // Only ">=" is left, as the parser produces no other operator.
    return c >= 0;
}

} // namespace

// ---------------------------------------------------------------------------

// The records, in segments of consecutive records (see RowSegment): a
// reader hands over a whole segment, rows appended one by one go into the
// last one until it is full. Records are found by their number through the
// segments' first records, the segment of the last look-up first.
class CellStore
{
public:
    static constexpr qsizetype kSegment = 16384;   // rows appended one by one, per segment

    // Drops every record; `fields` give the columns from now on.
    void reset(const QList<FieldDef> &fields)
    {
        // clear() alone would keep the capacity, so the vectors are shrunk to give up the memory
        // of a large result.
        m_segments.clear();
        m_segments.shrink_to_fit();
        m_starts.clear();
        m_starts.shrink_to_fit();
        m_fields = fields;
        m_records = 0;
        m_last = 0;
    }

    qint64 records() const { return m_records; }

    QVariant get(qint64 record, int field) const
    {
        const auto [s, r] = find(record);
        return s->value(r, field);
    }
    bool isNull(qint64 record, int field) const
    {
        const auto [s, r] = find(record);
        return s->isNull(r, field);
    }
    void set(qint64 record, int field, const QVariant &value)
    {
        const auto [s, r] = find(record);
        s->setValue(r, field, value);
    }
    void clear(qint64 record)
    {
        // The record keeps its number and its place, so the numbers of later records stay valid.
        const auto [s, r] = find(record);
        s->clearRow(r);
    }

    // Orders two records by one field; NULL first.
    int compare(qint64 a, qint64 b, int field, FieldType type, Qt::CaseSensitivity cs) const
    {
        const auto [sa, ra] = find(a);
        const auto [sb, rb] = find(b);
        int result = 0;
        // The segments are asked first to compare their cells in place. Only when they decline are
        // both values built as variants and compared by type.
        if (sa->compareNative(ra, field, *sb, rb, cs, result))
            return result;
        return compareStored(sa->value(ra, field), sb->value(rb, field), type, cs);
    }

    // A new record of NULL cells.
    void addEmpty()
    {
        // The last segment may also be one that was handed over whole; single rows go into it as
        // long as it holds fewer than kSegment rows.
        if (m_segments.empty() || m_segments.back()->size() >= kSegment) {
            m_segments.push_back(std::make_unique<RowSegment>(m_fields));
            m_starts.push_back(m_records);
        }
        m_segments.back()->addRow();
        ++m_records;
    }

    // Takes the records of a filled segment.
    void addSegment(std::unique_ptr<RowSegment> segment)
    {
        // Skipping empty segments keeps m_starts strictly ascending, so a start belongs to one
        // segment only.
        if (segment->size() == 0)
            return;
        m_starts.push_back(m_records);
        m_records += segment->size();
        m_segments.push_back(std::move(segment));
    }

private:
    std::pair<RowSegment *, qsizetype> find(qint64 record) const
    {
        size_t s = m_last;
        // Neighbouring look-ups mostly stay in one segment, so the last one is tried first.
        // Otherwise the segment before the first larger start holds the record: with starts 0,
        // 16384 and 20000, record 17000 lies in the second segment at row 616. The number must
        // exist, as it is not checked here.
        if (s >= m_segments.size() || record < m_starts[s] || record >= m_starts[s] + m_segments[s]->size()) {
            s = size_t(std::upper_bound(m_starts.begin(), m_starts.end(), record) - m_starts.begin()) - 1;
            m_last = s;
        }
        return {m_segments[s].get(), qsizetype(record - m_starts[s])};
    }

    std::vector<std::unique_ptr<RowSegment>> m_segments;
    std::vector<qint64> m_starts;      // each segment's first record
    QList<FieldDef> m_fields;
    qint64 m_records = 0;
    // Written by const look-ups as well, so reading a store from two threads at once is not
    // possible without a lock.
    mutable size_t m_last = 0;
};

// Two numberings must be kept apart. A record number indexes values and alive, serves as the
// bookmark and stays fixed while the set is filled; a row is a position in shown() and shifts with
// every sort, filter, insert or removal. recordAt() leads from row to record.
struct DataSet::Private
{
    QList<FieldDef> fields;
    QHash<QString, int> byName;        // as spelt; most lookups hit here
    QHash<QString, int> byLowerName;
    // Names looked up lately, found again by where their characters live:
    // calc hooks and filters ask for the same literal names once a row, often
    // in another case than the engine gave (PostgreSQL folds to lower case).
    // Each entry shares the name, so its characters cannot be freed and
    // reused for another name while it is remembered.
    struct Recent
    {
        QString name;
        int index = -1;
    };
    mutable Recent recent[8];
    mutable unsigned recentNext = 0;
    int nf = 0;

    bool active = false;
    DataSetState state = DataSetState::Inactive;

    CellStore values;
    std::vector<char> alive;           // per record
    std::vector<qint64> order;         // live records in data-set order
    std::vector<qint64> view;          // shown records while filtered
    bool filtered = false;

    int current = -1;
    bool eof = false;
    bool bof = false;

    // The record being edited or inserted, -1 otherwise. It is held apart from current because
    // cells are written by record number.
    qint64 editRecord = -1;
    QVariantList backup;               // values before an edit
    // Set by setValue() when a value really differs; post() uses it to skip the write of an
    // unchanged edit.
    bool modified = false;

    Filter filter;
    QString filterText;
    QList<SortKey> sortKeys;

    int disabled = 0;
    // True between the aboutToReset sent for the first silent change and the resetDone that
    // enableControls() sends for it.
    bool dirty = false;                // changed while notifications were off

    Hook onNewRecord, beforePost, beforeDelete;
    CalcHook onCalc;

    // The rows as users see them. Row numbers count in this vector, so without a filter it is the
    // full order and under one only the passing records.
    std::vector<qint64> &shown() { return filtered ? view : order; }
    const std::vector<qint64> &shown() const { return filtered ? view : order; }
    int count() const { return int(shown().size()); }
    qint64 recordAt(int row) const { return shown()[size_t(row)]; }
    QVariant at(qint64 record, int field) const { return values.get(record, field); }

    void rebuildIndex()
    {
        byName.clear();
        byLowerName.clear();
        // Remembered indexes refer to the old field list and would lead to wrong columns.
        std::fill(std::begin(recent), std::end(recent), Recent());
        // From the end, so the first of equal names wins.
        for (int i = fields.size() - 1; i >= 0; --i) {
            byName.insert(fields.at(i).name, i);
            byLowerName.insert(fields.at(i).name.toLower(), i);
        }
        nf = int(fields.size());
        // Stored cells are laid out by field, so a new field list starts with an empty store.
        values.reset(fields);
    }

    qint64 newRecord()
    {
        // The new number is the old length of alive, which must equal the record count of values;
        // code that adds to one has to add to the other.
        const qint64 record = qint64(alive.size());
        values.addEmpty();
        alive.push_back(1);
        return record;
    }

    void dropRecord(qint64 record)
    {
        // The number is not given out again, so a bookmark of the dropped record is recognised as
        // invalid. Only close() and emptyDataSet() start the numbering afresh.
        alive[size_t(record)] = 0;
        values.clear(record);
    }
};

// ---------------------------------------------------------------------------
// RecordRef

QVariant RecordRef::value(int field) const
{
    const auto &d = *m_ds->d;
    if (field < 0 || field >= d.nf)
        misuse("no field", QString::number(field));
    return readValue(d.at(m_record, field), d.fields.at(field).type);
}

QVariant RecordRef::value(const QString &field) const
{
    const int index = m_ds->fieldIndex(field);
    if (index < 0)
        misuse("no field", field);
    return value(index);
}

bool RecordRef::isNull(int field) const
{
    // Asks the store directly without building a value. The index is not checked here, so it must
    // be a valid one.
    return m_ds->d->values.isNull(m_record, field);
}

void CalcRecord::setValue(int field, const QVariant &value)
{
    auto &d = *m_writable->d;
    if (field < 0 || field >= d.nf)
        misuse("no field", QString::number(field));
    // A calculation may write calculated fields only, which keeps it from changing data behind an
    // edit.
    if (!d.fields.at(field).calculated)
        misuse("not a calculated field", d.fields.at(field).name);
    // Writes without marking the row modified and without a signal; whoever runs the hook
    // announces the change.
    d.values.set(bookmark(), field, convertToFieldType(value, d.fields.at(field).type));
}

void CalcRecord::setValue(const QString &field, const QVariant &value)
{
    const int index = m_writable->fieldIndex(field);
    if (index < 0)
        misuse("no field", field);
    setValue(index, value);
}

// ---------------------------------------------------------------------------

DataSet::DataSet(QObject *parent) : QObject(parent), d(std::make_unique<Private>())
{
}

DataSet::~DataSet()
{
    // Read before the reset, which frees the vector; the trim is asked for afterwards, when the
    // memory has been released.
    const qint64 records = qint64(d->alive.size());
    d.reset();
    releaseHeapWhenIdle(records);
}

// --- notifications -----------------------------------------------------------
// Each change announces itself before the data changes and confirms after,
// as item models require. While controls are disabled the first change
// announces a reset instead, and enableControls() confirms it.

#define CK_QUIET (d->disabled > 0)

namespace {
struct Notify
{
    static void dirty(DataSet *ds, bool &flag)
    {
        // Further changes while silent stay quiet, so one aboutToReset is answered by exactly one
        // resetDone.
        if (!flag) {
            flag = true;
            Q_EMIT ds->aboutToReset();
        }
    }
};
} // namespace

void DataSet::clearFields()
{
    if (d->active)
        misuse("fields change while open");
    d->fields.clear();
    d->rebuildIndex();
}

int DataSet::addField(const FieldDef &def)
{
    // Open rows are stored by field position, so the field list is fixed until close().
    if (d->active)
        misuse("fields change while open");
    if (def.name.isEmpty())
        misuse("field without a name");
    d->fields << def;
    // Rebuilt after every added field; the new one is last, hence the index nf - 1.
    d->rebuildIndex();
    return d->nf - 1;
}

int DataSet::addField(const QString &name, FieldType type, int size, const QString &displayLabel)
{
    FieldDef def;
    def.name = name;
    def.type = type;
    def.size = size;
    def.displayLabel = displayLabel;
    return addField(def);
}

void DataSet::setFields(const QList<FieldDef> &defs)
{
    if (d->active)
        misuse("fields change while open");
    d->fields = defs;
    d->rebuildIndex();
}

void DataSet::setResultFields(const QList<FieldDef> &defs)
{
    QList<FieldDef> merged = defs;
    for (FieldDef &def : merged) {
        // Looks in the old list, as d->fields is replaced only after the loop. Fields that are new
        // in the result keep the definition that came with it.
        const int old = fieldIndex(def.name);
        if (old < 0)
            continue;
        const FieldDef &o = d->fields.at(old);
        // A label or format set earlier wins unless it is empty, while the three flags below are
        // taken over in either case. Type and size always come from the new result.
        def.displayLabel = o.displayLabel.isEmpty() ? def.displayLabel : o.displayLabel;
        def.displayFormat = o.displayFormat.isEmpty() ? def.displayFormat : o.displayFormat;
        def.visible = o.visible;
        def.readOnly = o.readOnly;
        def.required = o.required;
    }
    d->fields = merged;
    // This empties the cell store as well, so the call belongs before the rows are loaded.
    d->rebuildIndex();
}

int DataSet::fieldCount() const
{
    return d->nf;
}

const FieldDef &DataSet::field(int index) const
{
    if (index < 0 || index >= d->nf)
        misuse("no field", QString::number(index));
    return d->fields.at(index);
}

const FieldDef &DataSet::field(const QString &name) const
{
    const int index = fieldIndex(name);
    if (index < 0)
        misuse("no field", name);
    return d->fields.at(index);
}

const QList<FieldDef> &DataSet::fields() const
{
    return d->fields;
}

QStringList DataSet::fieldNames() const
{
    QStringList out;
    for (const FieldDef &f : d->fields)
        out << f.name;
    return out;
}

int DataSet::fieldIndex(const QString &name) const
{
    // Calc hooks and filters ask once a row: a name asked lately is found
    // without hashing, then the name as defined, then without regard to case.
    const QChar *chars = name.constData();
    // Comparing the address and length of the characters needs no hashing. An equal text at
    // another address just misses here and is found by the maps below.
    for (const Private::Recent &r : d->recent)
        if (r.name.constData() == chars && r.name.size() == name.size())
            return r.index;
    const auto it = d->byName.constFind(name);
    // The spelling as defined is tried first, so of two fields differing only in case each can
    // still be reached by its exact name.
    const int index = it != d->byName.constEnd() ? *it : d->byLowerName.value(name.toLower(), -1);
    // A ring of eight entries: the ninth remembered name replaces the first. Names that were not
    // found are not remembered.
    if (index >= 0 && !name.isEmpty())
        d->recent[d->recentNext++ % std::size(d->recent)] = {name, index};
    return index;
}

namespace {
// Changes one attribute in place and reports the field, which is allowed while open because cells
// are not affected. The function must leave the name alone, as the name maps are not rebuilt.
template <typename Fn>
void changeField(DataSet *ds, QList<FieldDef> &fields, const QString &name, Fn fn)
{
    const int index = ds->fieldIndex(name);
    if (index < 0)
        misuse("no field", name);
    fn(fields[index]);
    Q_EMIT ds->fieldChanged(index);
}
} // namespace

void DataSet::setDisplayLabel(const QString &field, const QString &label)
{
    changeField(this, d->fields, field, [&](FieldDef &f) { f.displayLabel = label; });
}

void DataSet::setDisplayFormat(const QString &field, const QString &format)
{
    changeField(this, d->fields, field, [&](FieldDef &f) { f.displayFormat = format; });
}

void DataSet::setFieldVisible(const QString &field, bool visible)
{
    changeField(this, d->fields, field, [&](FieldDef &f) { f.visible = visible; });
}

void DataSet::setFieldReadOnly(const QString &field, bool readOnly)
{
    changeField(this, d->fields, field, [&](FieldDef &f) { f.readOnly = readOnly; });
}

void DataSet::setFieldRequired(const QString &field, bool required)
{
    changeField(this, d->fields, field, [&](FieldDef &f) { f.required = required; });
}

// --- life ----------------------------------------------------------------------

void DataSet::openEmpty()
{
    // Reopening starts by closing, which drops the old records and an edit in progress.
    if (d->active)
        close();
    if (CK_QUIET)
        Notify::dirty(this, d->dirty);
    else
        Q_EMIT aboutToReset();
    d->active = true;
    d->state = DataSetState::Browse;
    d->current = -1;
    // An empty set is at its start and its end at once, so loops over it end before the first
    // step.
    d->eof = d->bof = true;
    if (!CK_QUIET) {
        Q_EMIT resetDone();
        Q_EMIT stateChanged(d->state);
        Q_EMIT currentRowChanged(-1);
    }
}

void DataSet::createDataSet()
{
    openEmpty();
}

void DataSet::open()
{
    createDataSet();
}

void DataSet::close()
{
    // Called before the test below, so it runs for a data set that is already closed too.
    closing();
    if (!d->active)
        return;
    if (CK_QUIET)
        Notify::dirty(this, d->dirty);
    else
        Q_EMIT aboutToReset();
    // An edit in progress is thrown away here without post(), cancel() or their hooks. Fields,
    // filter, sort keys and hooks outlive closing and apply again after the next open.
    d->active = false;
    d->state = DataSetState::Inactive;
    d->values.reset(d->fields);
    d->alive.clear();
    d->alive.shrink_to_fit();
    d->order.clear();
    d->order.shrink_to_fit();
    d->view.clear();
    d->current = -1;
    d->eof = d->bof = true;
    d->editRecord = -1;
    d->backup.clear();
    d->modified = false;
    if (!CK_QUIET) {
        Q_EMIT resetDone();
        Q_EMIT stateChanged(d->state);
        Q_EMIT currentRowChanged(-1);
    }
}

bool DataSet::isActive() const
{
    return d->active;
}

DataSetState DataSet::state() const
{
    return d->state;
}

bool DataSet::isEditing() const
{
    return d->state == DataSetState::Edit || d->state == DataSetState::Insert;
}

void DataSet::emptyDataSet()
{
    if (!d->active)
        return;
    // The set stays open, so an edit must be ended before its record disappears. Record numbers
    // restart at 0 afterwards; bookmarks taken earlier must not be used any more.
    if (isEditing())
        cancel();
    if (CK_QUIET)
        Notify::dirty(this, d->dirty);
    else
        Q_EMIT aboutToReset();
    d->values.reset(d->fields);
    d->alive.clear();
    d->order.clear();
    d->view.clear();
    d->current = -1;
    d->eof = d->bof = true;
    if (!CK_QUIET) {
        Q_EMIT resetDone();
        Q_EMIT currentRowChanged(-1);
    }
}

// --- navigation ---------------------------------------------------------------

int DataSet::recordCount() const
{
    return d->active ? d->count() : 0;
}

int DataSet::row() const
{
    return d->active ? d->current : -1;
}

void DataSet::setRow(int row)
{
    if (!d->active)
        return;
    // Leaving a row posts it. If that throws, the cursor has not moved and the edit is still open.
    if (isEditing())
        post();
    // Counted after the post, which can take a row out of a filtered view.
    const int n = d->count();
    // Out-of-range rows are clamped instead of refused: with 5 rows, 9 leads to row 4 and -3 to
    // row 0.
    const int target = n == 0 ? -1 : std::clamp(row, 0, n - 1);
    // Both flags are false as soon as there are rows, so the methods that arrive at an end set
    // their flag after calling setRow().
    d->eof = n == 0;
    d->bof = n == 0;
    if (target != d->current) {
        d->current = target;
        if (!CK_QUIET)
            Q_EMIT currentRowChanged(target);
    }
}

void DataSet::first()
{
    setRow(0);
    d->bof = true;
}

void DataSet::last()
{
    setRow(d->count() - 1);
    d->eof = true;
}

void DataSet::next()
{
    if (!d->active)
        return;
    // The cursor stays on the last row and only the flag changes. With 3 rows, a loop on eof()
    // visits rows 0, 1 and 2, and the third next() ends it.
    if (d->current >= d->count() - 1) {
        if (isEditing())
            post();
        d->eof = true;
        return;
    }
    setRow(d->current + 1);
}

void DataSet::prior()
{
    if (!d->active)
        return;
    // The mirror of next(): on the first row the cursor stays, an open edit is posted, and bof is
    // set.
    if (d->current <= 0) {
        if (isEditing())
            post();
        d->bof = true;
        return;
    }
    setRow(d->current - 1);
}

void DataSet::moveBy(int distance)
{
    // A jump past the end stops on the last row and sets the flag: with 10 rows, 5 steps from row
    // 7 lead to row 9 with eof set. Landing exactly on the last row does not set it.
    if (distance > 0 && d->current + distance > d->count() - 1) {
        setRow(d->count() - 1);
        d->eof = true;
    } else if (distance < 0 && d->current + distance < 0) {
        setRow(0);
        d->bof = true;
    } else {
        setRow(d->current + distance);
    }
}

bool DataSet::eof() const
{
    // True for a closed or empty set as well, so a loop needs no test of its own for these cases.
    return !d->active || d->count() == 0 || d->eof;
}

bool DataSet::bof() const
{
    return !d->active || d->count() == 0 || d->bof;
}

// --- values --------------------------------------------------------------------

QVariant DataSet::value(int field) const
{
    // Without a current row the answer is NULL, and the field index is not checked in that case.
    if (!d->active || d->current < 0)
        return QVariant();
    return value(d->current, field);
}

QVariant DataSet::value(const QString &field) const
{
    const int index = fieldIndex(field);
    if (index < 0)
        misuse("no field", field);
    return value(index);
}

QVariant DataSet::value(int row, int field) const
{
    // A wrong field is a mistake in the program and throws even on a closed set, whereas a row out
    // of range simply reads as NULL.
    if (field < 0 || field >= d->nf)
        misuse("no field", QString::number(field));
    if (!d->active || row < 0 || row >= d->count())
        return QVariant();
    return readValue(d->at(d->recordAt(row), field), d->fields.at(field).type);
}

QVariant DataSet::value(int row, const QString &field) const
{
    const int index = fieldIndex(field);
    if (index < 0)
        misuse("no field", field);
    return value(row, index);
}

void DataSet::setValue(int field, const QVariant &value)
{
    if (!isEditing())
        misuse("setValue outside edit or insert");
    if (field < 0 || field >= d->nf)
        misuse("no field", QString::number(field));
    const FieldType type = d->fields.at(field).type;
    QVariant converted = convertToFieldType(value, type);
    // The cell may hold the text form of a date-time, so it is read in its field's type before the
    // comparison.
    const QVariant current = readValue(d->at(d->editRecord, field), type);
    // An equal value does not mark the row as modified, so assigning the same data again causes no
    // write in post(). Validity and type are compared too, so going from NULL to an empty text
    // counts as a change.
    if (current.isValid() == converted.isValid() && current.typeId() == converted.typeId() && current == converted)
        return;
    // Goes straight into the store, so readers see the new value before it is posted; cancel()
    // brings back the old one from the backup.
    d->values.set(d->editRecord, field, converted);
    d->modified = true;
    if (!CK_QUIET)
        Q_EMIT rowChanged(d->current);
}

void DataSet::setValue(const QString &field, const QVariant &value)
{
    const int index = fieldIndex(field);
    if (index < 0)
        misuse("no field", field);
    setValue(index, value);
}

QVariantList DataSet::rowValues(int row) const
{
    QVariantList out;
    out.reserve(d->nf);
    for (int f = 0; f < d->nf; ++f)
        out << value(row, f);
    return out;
}

QVariant DataSet::storedValue(Bookmark record, int field) const
{
    // Takes a record number, not a row, and returns the cell as stored, so a date-time may come as
    // text. Neither argument is checked here.
    return d->at(record, field);
}

void DataSet::setStoredValue(Bookmark record, int field, const QVariant &value)
{
    // Converts the value but needs no edit state, marks nothing as modified and sends no signal.
    d->values.set(record, field, convertToFieldType(value, d->fields.at(field).type));
}

// --- editing ---------------------------------------------------------------------

void DataSet::append()
{
    if (!d->active)
        misuse("append on a closed data set");
    if (isEditing())
        post();
    const int row = d->count();
    if (CK_QUIET)
        Notify::dirty(this, d->dirty);
    else
        Q_EMIT rowsAboutToBeInserted(row, row);
    const qint64 record = d->newRecord();
    // The new record goes into the view without asking the filter, so it can be filled in; post()
    // applies the filter later.
    d->order.push_back(record);
    if (d->filtered)
        d->view.push_back(record);
    startInsert(row, record);
}

// Common end of append() and insert(), called when the record is already in its place. The state
// is Insert before the signals and the hook run, so onNewRecord can set default values through
// setValue().
void DataSet::startInsert(int row, qint64 record)
{
    d->current = row;
    d->eof = d->bof = false;
    d->editRecord = record;
    // A new row has no earlier values, as oldValue() and cancel() expect.
    d->backup.clear();
    d->modified = false;
    d->state = DataSetState::Insert;
    if (!CK_QUIET) {
        Q_EMIT rowsInserted(row, row);
        Q_EMIT currentRowChanged(row);
        Q_EMIT stateChanged(d->state);
    }
    if (d->onNewRecord)
        d->onNewRecord(*this);
}

void DataSet::insert()
{
    if (!d->active)
        misuse("insert on a closed data set");
    if (isEditing())
        post();
    // Without rows there is no position to insert at, so the row is appended.
    if (d->count() == 0) {
        append();
        return;
    }
    const int row = std::max(d->current, 0);
    const qint64 before = d->recordAt(row);
    if (CK_QUIET)
        Notify::dirty(this, d->dirty);
    else
        Q_EMIT rowsAboutToBeInserted(row, row);
    const qint64 record = d->newRecord();
    if (d->filtered) {
        d->view.insert(d->view.begin() + row, record);
        // The row number counts in the view only. In the full order the place is found through the
        // record that is to follow, so the new row precedes it in both.
        auto pos = std::find(d->order.begin(), d->order.end(), before);
        d->order.insert(pos, record);
    } else {
        d->order.insert(d->order.begin() + row, record);
    }
    startInsert(row, record);
}

void DataSet::edit()
{
    if (!d->active)
        misuse("edit on a closed data set");
    if (isEditing())
        return;
    // Editing an empty set starts a new row; the state is then Insert and not Edit.
    if (d->count() == 0) {
        append();
        return;
    }
    if (d->current < 0)
        d->current = 0;
    const qint64 record = d->recordAt(d->current);
    d->editRecord = record;
    // Keeps the cells as stored, including date-times in text form, so cancel() puts back exactly
    // what was there.
    d->backup.clear();
    d->backup.reserve(d->nf);
    for (int f = 0; f < d->nf; ++f)
        d->backup << d->at(record, f);
    d->modified = false;
    d->state = DataSetState::Edit;
    if (!CK_QUIET)
        Q_EMIT stateChanged(d->state);
}

bool DataSet::isModified() const
{
    return isEditing() && d->modified;
}

QVariant DataSet::oldValue(const QString &field) const
{
    const int index = fieldIndex(field);
    if (index < 0)
        misuse("no field", field);
    // A new row has no old values. During an edit the backup answers, and outside of both the
    // current value is also the old one.
    if (d->state == DataSetState::Insert)
        return QVariant();
    if (d->state == DataSetState::Edit && index < d->backup.size())
        return d->backup.at(index);
    return value(index);
}

void DataSet::post()
{
    if (!isEditing())
        return;
    // Runs while the row is still in edit, so the hook can fill in or correct values before the
    // checks below see them. A hook that throws stops the post and leaves the edit open.
    if (d->beforePost)
        d->beforePost(*this);
    const qint64 record = d->editRecord;
    for (int f = 0; f < d->nf; ++f) {
        const FieldDef &def = d->fields.at(f);
        if (!def.required)
            continue;
        const QVariant v = d->at(record, f);
        // An empty text counts as missing, not just NULL. The message uses the field's label,
        // since it is meant for the user.
        if (nullValue(v) || (v.typeId() == QMetaType::QString && v.toString().isEmpty()))
            throw DbError::fromTextId(QStringLiteral("CKD00001004"), {def.label()});
    }
    const bool inserted = d->state == DataSetState::Insert;
    // A new row is written even when no value was set, an edited one only after a real change.
    if (inserted || d->modified)
        writeRecord(record, inserted, d->backup);

    // The edit ends only after the write, so when that throws, the state, the backup and the
    // entered values are kept and the user can try again or cancel.
    d->state = DataSetState::Browse;
    d->editRecord = -1;
    d->backup.clear();
    d->modified = false;
    // Before the filter test, because the filter may read calculated fields.
    if (d->onCalc) {
        CalcRecord calc(*this, record);
        d->onCalc(calc);
    }
    const int row = d->current;
    if (d->filtered && d->filter && !d->filter(RecordRef(*this, record))) {
        // The row no longer passes the filter: it leaves the view.
        if (CK_QUIET)
            Notify::dirty(this, d->dirty);
        else
            Q_EMIT rowsAboutToBeRemoved(row, row);
        // Only the view loses the row. It remains in the order and shows again when the filter is
        // removed.
        d->view.erase(d->view.begin() + row);
        // The following row moves up under the cursor. After removing the last row the cursor goes
        // back by one, and to -1 when none is left.
        if (d->current >= d->count())
            d->current = d->count() - 1;
        if (!CK_QUIET) {
            Q_EMIT rowsRemoved(row, row);
            Q_EMIT currentRowChanged(d->current);
        }
    } else if (!CK_QUIET) {
        Q_EMIT rowChanged(row);
    }
    if (!CK_QUIET)
        Q_EMIT stateChanged(d->state);
}

void DataSet::cancel()
{
    if (!isEditing())
        return;
    const qint64 record = d->editRecord;
    const int row = d->current;
    if (d->state == DataSetState::Insert) {
        // Browse before anyone hears of the removal: a view that moves the
        // current row meanwhile must not post the row being dropped.
        d->state = DataSetState::Browse;
        d->editRecord = -1;
        if (CK_QUIET)
            Notify::dirty(this, d->dirty);
        else
            Q_EMIT rowsAboutToBeRemoved(row, row);
        // The row number fits the shown rows. Under a filter the full order has other positions,
        // so there the record is searched for.
        d->shown().erase(d->shown().begin() + row);
        if (d->filtered)
            d->order.erase(std::find(d->order.begin(), d->order.end(), record));
        d->dropRecord(record);
        if (d->current >= d->count())
            d->current = d->count() - 1;
        if (!CK_QUIET) {
            Q_EMIT rowsRemoved(row, row);
            Q_EMIT currentRowChanged(d->current);
        }
    } else {
        // Puts back each cell of the row, including calculated ones, without converting.
        for (int f = 0; f < d->nf && f < d->backup.size(); ++f)
            d->values.set(record, f, d->backup.at(f));
        d->state = DataSetState::Browse;
        d->editRecord = -1;
        if (!CK_QUIET)
            Q_EMIT rowChanged(row);
    }
    d->backup.clear();
    d->modified = false;
    if (!CK_QUIET)
        Q_EMIT stateChanged(d->state);
}

void DataSet::removeLocal()
{
    if (!d->active || d->count() == 0 || d->current < 0)
        return;
    if (isEditing())
        cancel();
    // Cancelling an insert can have removed the only row.
    if (d->count() == 0)
        return;
    const int row = d->current;
    // Taken before the erase, after which the same row number would name another record.
    const qint64 record = d->recordAt(row);
    if (CK_QUIET)
        Notify::dirty(this, d->dirty);
    else
        Q_EMIT rowsAboutToBeRemoved(row, row);
    d->shown().erase(d->shown().begin() + row);
    if (d->filtered)
        d->order.erase(std::find(d->order.begin(), d->order.end(), record));
    d->dropRecord(record);
    // The cursor keeps its number and so stands on the next row; at the end it steps back by one.
    if (d->current >= d->count())
        d->current = d->count() - 1;
    if (!CK_QUIET) {
        Q_EMIT rowsRemoved(row, row);
        Q_EMIT currentRowChanged(d->current);
    }
}

void DataSet::remove()
{
    if (!d->active || d->count() == 0 || d->current < 0)
        return;
    // A new row has not been written yet, so dropping it is enough; neither the hook nor
    // writeDelete() runs.
    if (d->state == DataSetState::Insert) {
        cancel();
        return;
    }
    if (d->state == DataSetState::Edit)
        cancel();
    // A hook that throws prevents the deletion, as nothing has been removed so far.
    if (d->beforeDelete)
        d->beforeDelete(*this);
    // Comes before the local removal, so the row stays visible if the deletion fails.
    writeDelete(d->recordAt(d->current));
    removeLocal();
}

void DataSet::appendRecord(const QVariantList &values)
{
    // Takes the normal way of an insert with all hooks, checks and signals. Values are assigned by
    // field position; surplus ones are ignored and missing ones are left as the new row has them.
    append();
    for (int f = 0; f < d->nf && f < values.size(); ++f)
        setValue(f, values.at(f));
    post();
}

// Does nothing here, so posted rows stay in memory only. post() passes the record, whether it is
// new, and the values from before the edit.
void DataSet::writeRecord(Bookmark, bool, const QVariantList &)
{
}

// Does nothing here either; remove() calls it with the record while its cells can still be read.
void DataSet::writeDelete(Bookmark)
{
}

// --- fast filling -------------------------------------------------------------------

void DataSet::reserve(qint64 records)
{
    // The number counts on top of the records already present. Only the bookkeeping vectors are
    // enlarged, not the cells.
    const size_t total = size_t(qint64(d->alive.size()) + records);
    d->alive.reserve(total);
    d->order.reserve(total);
}

// The array must hold one value per field, in field order. Values go in without conversion, and
// neither the calculation, the required test nor the hooks run for the new row.
void DataSet::appendRaw(QVariant *values)
{
    if (!d->active)
        misuse("appendRaw on a closed data set");
    if (isEditing())
        post();
    const qint64 record = qint64(d->alive.size());
    const int row = d->count();
    auto announce = [&] {
        if (CK_QUIET)
            Notify::dirty(this, d->dirty);
        else
            Q_EMIT rowsAboutToBeInserted(row, row);
    };
    // Without a filter the new row is certain to show and can be announced now. With one, the
    // record has to be stored first so that the filter can read it, and it is announced only if it
    // passes.
    if (!d->filtered)
        announce();
    d->values.addEmpty();
    for (int f = 0; f < d->nf; ++f)
        d->values.set(record, f, values[f]);
    d->alive.push_back(1);
    d->order.push_back(record);
    if (d->filtered) {
        if (!d->filter(RecordRef(*this, record)))
            return;
        announce();
        d->view.push_back(record);
    }
    // The first row to arrive becomes the current one; later rows leave the cursor where it is.
    const bool wasEmpty = d->current < 0;
    if (wasEmpty) {
        d->current = 0;
        d->eof = d->bof = false;
    }
    if (!CK_QUIET) {
        Q_EMIT rowsInserted(row, row);
        if (wasEmpty)
            Q_EMIT currentRowChanged(0);
    }
}

Bookmark DataSet::appendRows(std::unique_ptr<RowSegment> rows)
{
    if (!d->active)
        misuse("appendRows on a closed data set");
    // Cells are addressed by field position, so rows of another width would not fit the field
    // list.
    if (rows->width() != d->nf)
        misuse("appendRows: the rows have another width");
    // The new records are numbered without gaps from here, so the result and the row count
    // identify them all. An empty segment returns the number the next record would get.
    const qint64 firstRecord = qint64(d->alive.size());
    // Has to be read before the segment is moved into the store.
    const qsizetype n = rows->size();
    if (n == 0)
        return firstRecord;
    d->values.addSegment(std::move(rows));
    d->alive.resize(d->alive.size() + size_t(n), 1);
    // Calculated fields first: a filter may read them.
    if (d->onCalc) {
        for (qint64 r = firstRecord; r < firstRecord + n; ++r) {
            CalcRecord calc(*this, r);
            d->onCalc(calc);
        }
    }
    // Under a filter all records join the order at once, which no view can see, and the passing
    // ones are held back until the insertion has been announced.
    std::vector<qint64> passing;
    if (d->filtered) {
        for (qint64 r = firstRecord; r < firstRecord + n; ++r) {
            d->order.push_back(r);
            if (d->filter(RecordRef(*this, r)))
                passing.push_back(r);
        }
    }
    const int row = d->count();
    const int added = d->filtered ? int(passing.size()) : int(n);
    // Nothing visible has changed when no record passes, so no signal is sent.
    if (added == 0)
        return firstRecord;
    if (CK_QUIET)
        Notify::dirty(this, d->dirty);
    else
        Q_EMIT rowsAboutToBeInserted(row, row + added - 1);
    if (d->filtered) {
        d->view.insert(d->view.end(), passing.begin(), passing.end());
    } else {
        for (qint64 r = firstRecord; r < firstRecord + n; ++r)
            d->order.push_back(r);
    }
    const bool wasEmpty = d->current < 0;
    if (wasEmpty) {
        d->current = 0;
        d->eof = d->bof = false;
    }
    if (!CK_QUIET) {
        Q_EMIT rowsInserted(row, row + added - 1);
        if (wasEmpty)
            Q_EMIT currentRowChanged(0);
    }
    return firstRecord;
}

// --- search ---------------------------------------------------------------------------

int DataSet::findRow(const QStringList &fields, const QVariantList &values, LocateOptions options) const
{
    // Fields and values belong together in pairs; lists of different length find nothing.
    if (!d->active || fields.size() != values.size())
        return -1;
    std::vector<int> idx;
    std::vector<QVariant> wanted;
    for (int i = 0; i < fields.size(); ++i) {
        const int f = fieldIndex(fields.at(i));
        if (f < 0)
            misuse("no field", fields.at(i));
        idx.push_back(f);
        const FieldType type = d->fields.at(f).type;
        // Each wanted value is converted once before the scan, so "12" finds the integer 12.
        // Date-times are turned into text as well, to be compared with stored text without parsing
        // every row.
        QVariant w = type == FieldType::Unknown ? values.at(i) : convertToFieldType(values.at(i), type);
        if (type == FieldType::DateTime && w.isValid())
            w = Dialect::dateTimeText(w.toDateTime());
        wanted.push_back(std::move(w));
    }
    const Qt::CaseSensitivity cs = options.testFlag(CaseInsensitive) ? Qt::CaseInsensitive : Qt::CaseSensitive;
    const bool partial = options.testFlag(PartialKey);
    const auto &rows = d->shown();
    // A plain scan through the shown rows that returns the first match, so rows hidden by a filter
    // are not found.
    for (int r = 0; r < int(rows.size()); ++r) {
        const qint64 record = rows[size_t(r)];
        bool match = true;
        for (size_t i = 0; i < idx.size() && match; ++i) {
            const int f = idx[i];
            const FieldType type = d->fields.at(f).type;
            QVariant v = d->at(record, f);
            // A wanted NULL matches NULL cells only, unlike in a filter expression, where
            // comparing with NULL is always false.
            if (nullValue(wanted[i])) {
                match = nullValue(v);
                continue;
            }
            if (nullValue(v)) {
                match = false;
                continue;
            }
            if (type == FieldType::DateTime) {
                if (v.typeId() != QMetaType::QString)
                    v = Dialect::dateTimeText(v.toDateTime());
                match = v.toString() == wanted[i].toString();
            } else if (type == FieldType::String || type == FieldType::Unknown) {
                const QString s = v.toString(), w = wanted[i].toString();
                // PartialKey means that the cell begins with the wanted text: "AB" finds "ABC".
                // Other field types always need the full value.
                match = partial ? s.startsWith(w, cs) : s.compare(w, cs) == 0;
            } else {
                match = compareStored(v, wanted[i], type, cs) == 0;
            }
        }
        if (match)
            return r;
    }
    return -1;
}

bool DataSet::locate(const QStringList &fields, const QVariantList &values, LocateOptions options)
{
    const int r = findRow(fields, values, options);
    if (r < 0)
        return false;
    // Posts an open edit before moving; a search without a hit leaves both the edit and the cursor
    // alone.
    setRow(r);
    d->eof = d->bof = false;
    return true;
}

bool DataSet::locate(const QString &field, const QVariant &value, LocateOptions options)
{
    return locate(QStringList{field}, QVariantList{value}, options);
}

QVariant DataSet::lookup(const QStringList &fields, const QVariantList &values, const QString &resultField) const
{
    // Reads from the row found without moving the cursor or ending an edit.
    const int r = findRow(fields, values);
    return r < 0 ? QVariant() : value(r, resultField);
}

// --- filter and sort ---------------------------------------------------------------------

void DataSet::setFilter(Filter filter)
{
    if (isEditing())
        post();
    // A record number outlives the rebuilding of the view, whereas a row number does not. It is
    // taken after the post, which may have changed the current row.
    const Bookmark keep = bookmark();
    if (CK_QUIET)
        Notify::dirty(this, d->dirty);
    else
        Q_EMIT aboutToReset();
    d->filter = std::move(filter);
    // A filter given as a function has no text; setFilterText() stores its expression after this
    // call for that reason.
    d->filterText.clear();
    d->filtered = bool(d->filter);
    d->view.clear();
    if (d->filtered) {
        d->view.reserve(d->order.size());
        for (qint64 record : d->order)
            if (d->filter(RecordRef(*this, record)))
                d->view.push_back(record);
    }
    // The cursor follows its record. When the filter hides that record, the first row becomes
    // current, or -1 when none is left.
    int row = rowOfBookmark(keep);
    if (row < 0)
        row = d->count() > 0 ? 0 : -1;
    d->current = row;
    d->eof = d->bof = d->count() == 0;
    if (!CK_QUIET) {
        Q_EMIT resetDone();
        Q_EMIT currentRowChanged(row);
    }
}

void DataSet::setFilterText(const QString &expression)
{
    if (expression.trimmed().isEmpty()) {
        clearFilter();
        return;
    }
    // Parsed before anything changes, so a faulty expression throws and the old filter stays in
    // force. The shared pointer lets copies of the function below use one tree.
    std::shared_ptr<FilterNode> root = FilterParser(*this, expression).parse();
    setFilter([root](const RecordRef &r) { return evaluate(*root, r); });
    d->filterText = expression;
}

QString DataSet::filterText() const
{
    return d->filterText;
}

void DataSet::clearFilter()
{
    // Without an active filter the rows remain the same, so no reset is announced.
    if (!d->filtered) {
        d->filter = nullptr;
        d->filterText.clear();
        return;
    }
    setFilter(nullptr);
}

bool DataSet::isFiltered() const
{
    return d->filtered;
}

void DataSet::setSort(const QList<SortKey> &keys)
{
    // The flag makes these keys the ones sort() reports; orderRecords() sorts in the same way but
    // leaves the reported keys untouched.
    sortRecords(keys, true);
}

void DataSet::orderRecords(const QList<SortKey> &keys)
{
    sortRecords(keys, false);
}

void DataSet::sortRecords(const QList<SortKey> &keys, bool keep)
{
    std::vector<int> idx;
    // Names are resolved first, so an unknown one throws before an edit is posted or a reset is
    // announced.
    for (const SortKey &k : keys) {
        const int f = fieldIndex(k.field);
        if (f < 0)
            misuse("no field", k.field);
        idx.push_back(f);
    }
    if (isEditing())
        post();
    const Bookmark mark = bookmark();
    if (CK_QUIET)
        Notify::dirty(this, d->dirty);
    else
        Q_EMIT aboutToReset();
    if (keep)
        d->sortKeys = keys;
    auto less = [&](qint64 a, qint64 b) {
        for (size_t i = 0; i < idx.size(); ++i) {
            const int f = idx[i];
            const int c = d->values.compare(a, b, f, d->fields.at(f).type, keys.at(int(i)).cs);
            // The first key that differs decides. A descending key reverses the whole result, so
            // NULLs then come last.
            if (c != 0)
                return keys.at(int(i)).descending ? c > 0 : c < 0;
        }
        return a < b;   // the order rows were added in
    };
    std::stable_sort(d->order.begin(), d->order.end(), less);
    // Sorted by the same rule as the order, so the shown rows keep the relative positions they
    // have there.
    if (d->filtered)
        std::stable_sort(d->view.begin(), d->view.end(), less);
    int row = rowOfBookmark(mark);
    if (row < 0)
        row = d->count() > 0 ? 0 : -1;
    d->current = row;
    if (!CK_QUIET) {
        Q_EMIT resetDone();
        Q_EMIT currentRowChanged(row);
    }
}

void DataSet::orderRecords(const std::vector<qint64> &records)
{
    if (isEditing())
        post();
    const Bookmark mark = bookmark();
    if (CK_QUIET)
        Notify::dirty(this, d->dirty);
    else
        Q_EMIT aboutToReset();
    std::vector<char> placed(d->alive.size(), 0);
    std::vector<qint64> order;
    order.reserve(d->order.size());
    for (qint64 r : records) {
        // Numbers that are out of range, dropped or listed twice are skipped, so each live record
        // ends up in the order just once.
        if (r >= 0 && r < qint64(d->alive.size()) && d->alive[size_t(r)] && !placed[size_t(r)]) {
            placed[size_t(r)] = 1;
            order.push_back(r);
        }
    }
    // Records that were not listed follow in their previous order: with 0, 1, 2, 3, 4 and the list
    // 3, 1, 3 the result is 3, 1, 0, 2, 4.
    for (qint64 r : d->order)
        if (!placed[size_t(r)])
            order.push_back(r);
    if (d->filtered) {
        // Marks the shown records and collects them again in the new order. This saves running the
        // filter and keeps the set of visible rows as it was.
        std::vector<char> shown(d->alive.size(), 0);
        for (qint64 r : d->view)
            shown[size_t(r)] = 1;
        d->view.clear();
        for (qint64 r : order)
            if (shown[size_t(r)])
                d->view.push_back(r);
    }
    d->order = std::move(order);
    int row = rowOfBookmark(mark);
    if (row < 0)
        row = d->count() > 0 ? 0 : -1;
    d->current = row;
    if (!CK_QUIET) {
        Q_EMIT resetDone();
        Q_EMIT currentRowChanged(row);
    }
}

void DataSet::setSort(const QString &spec)
{
    setSort(sortKeysOf(spec));
}

// Reads keys separated by commas, each a field name with an optional direction: "A desc, B" sorts
// A descending and B ascending. A second word other than DESC, in whatever case, means ascending,
// and the names are checked only when sorting.
QList<SortKey> sortKeysOf(const QString &spec)
{
    QList<SortKey> keys;
    const QStringList parts = spec.split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const QString &part : parts) {
        const QStringList words = part.simplified().split(QLatin1Char(' '));
        SortKey key;
        key.field = words.value(0);
        if (words.size() > 1)
            key.descending = words.at(1).compare(QLatin1String("DESC"), Qt::CaseInsensitive) == 0;
        keys << key;
    }
    return keys;
}

QList<SortKey> DataSet::sort() const
{
    return d->sortKeys;
}

// --- bookmarks -------------------------------------------------------------------------------

Bookmark DataSet::bookmark() const
{
    // Returns -1 when there is no current row, a value that bookmarkValid() rejects.
    if (!d->active || d->current < 0 || d->current >= d->count())
        return -1;
    return d->recordAt(d->current);
}

bool DataSet::gotoBookmark(Bookmark bookmark)
{
    const int row = rowOfBookmark(bookmark);
    if (row < 0)
        return false;
    setRow(row);
    d->eof = d->bof = false;
    return true;
}

bool DataSet::bookmarkValid(Bookmark bookmark) const
{
    // The number must be in use and its record must not have been dropped. A record hidden by a
    // filter is still valid, though rowOfBookmark() finds no row for it.
    return d->active && bookmark >= 0 && bookmark < qint64(d->alive.size()) && d->alive[size_t(bookmark)];
}

int DataSet::rowOfBookmark(Bookmark bookmark) const
{
    if (!bookmarkValid(bookmark))
        return -1;
    const auto &rows = d->shown();
    // The current row is the usual answer.
    if (d->current >= 0 && d->current < int(rows.size()) && rows[size_t(d->current)] == bookmark)
        return d->current;
    const auto it = std::find(rows.begin(), rows.end(), bookmark);
    return it == rows.end() ? -1 : int(it - rows.begin());
}

Bookmark DataSet::bookmarkOfRow(int row) const
{
    if (!d->active || row < 0 || row >= d->count())
        return -1;
    return d->recordAt(row);
}

// --- notifications -----------------------------------------------------------------------------

void DataSet::disableControls()
{
    // Counted, so nested calls work; each one needs its enableControls().
    ++d->disabled;
}

void DataSet::enableControls()
{
    if (d->disabled == 0)
        return;
    // Only the outermost call ends the silence.
    if (--d->disabled > 0)
        return;
    if (d->dirty) {
        // Cleared before the signals, so that a receiver which disables controls and changes data
        // again starts a new announcement.
        d->dirty = false;
        Q_EMIT resetDone();
        Q_EMIT stateChanged(d->state);
    }
    // Sent even without a change of data, because setRow() moves the cursor silently while
    // controls are disabled.
    Q_EMIT currentRowChanged(row());
}

bool DataSet::controlsDisabled() const
{
    return d->disabled > 0;
}

// --- hooks ---------------------------------------------------------------------------------------

void DataSet::setOnNewRecord(Hook hook)
{
    d->onNewRecord = std::move(hook);
}

void DataSet::setBeforePost(Hook hook)
{
    d->beforePost = std::move(hook);
}

void DataSet::setBeforeDelete(Hook hook)
{
    d->beforeDelete = std::move(hook);
}

void DataSet::setOnCalcFields(CalcHook hook)
{
    d->onCalc = std::move(hook);
    // Rows already loaded get their calculated values at once; later ones receive theirs in post()
    // or appendRows().
    if (d->active && d->onCalc)
        recalculate();
}

void DataSet::recalculate()
{
    if (!d->active || !d->onCalc)
        return;
    // Every row may change; a reset is the cheap way to say so.
    if (CK_QUIET)
        Notify::dirty(this, d->dirty);
    else
        Q_EMIT aboutToReset();
    // Goes through the full order, so hidden rows are up to date when the filter is removed. The
    // filter itself is not applied again, even if it reads a calculated field.
    for (qint64 record : d->order) {
        CalcRecord calc(*this, record);
        d->onCalc(calc);
    }
    if (!CK_QUIET) {
        Q_EMIT resetDone();
        Q_EMIT currentRowChanged(d->current);
    }
}

} // namespace ck
