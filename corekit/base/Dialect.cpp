/*
 * Writes the SQL pieces and value texts that the engines need and reads the stored forms back.
 * Methods that differ by engine branch on m_kind of one of the two constant objects from
 * forKind(); the others are static or give the same text for both. Date-times are written by
 * stampText() and read by parseDateTime(), which leaves the date part to parseDate(). LIKE
 * patterns come from likePattern(), while a case-sensitive match on SQLite builds a GLOB pattern
 * instead. Id lists are written and searched by the same idListToken(), so both agree on the
 * brackets.
 */
#include "corekit/base/Dialect.h"

namespace ck {

SqlFragment &SqlFragment::append(const SqlFragment &other, const QString &separator)
{
    if (!other.sql.isEmpty()) {
        if (!sql.isEmpty())
            sql += separator;
        sql += other.sql;
    }
    // The values are added even when the other text is empty. Texts and values must be appended in
    // the same order, since each '?' takes its value by position.
    params += other.params;
    return *this;
}

// Both objects are created on the first call and live until the process ends, so callers may keep
// the reference.
const Dialect &Dialect::forKind(DbKind kind)
{
    static const Dialect embedded(DbKind::Embedded);
    static const Dialect server(DbKind::Server);
    return kind == DbKind::Server ? server : embedded;
}

QString Dialect::dateLiteral(const QDate &date) const
{
    if (!date.isValid())
        return QStringLiteral("NULL");
    return dateTimeLiteral(date.startOfDay());
}

QString Dialect::dateTimeLiteral(const QDateTime &dateTime) const
{
    if (!dateTime.isValid())
        return QStringLiteral("NULL");
    const QString quoted = QLatin1Char('\'') + dateTimeText(dateTime) + QLatin1Char('\'');
    // A typed literal keeps its type where PostgreSQL cannot infer one
    // (select lists, unions, insert ... select).
    return m_kind == DbKind::Server ? QStringLiteral("timestamp ") + quoted : quoted;
}

// An empty list gives an empty text, and PostgreSQL rejects "in ()", so callers must deal with
// that case before splicing.
QString Dialect::integerList(const QList<qint64> &ids)
{
    QString out;
    for (qint64 id : ids) {
        if (!out.isEmpty())
            out += QLatin1Char(',');
        out += QString::number(id);
    }
    return out;
}

namespace {

// 'YYYY-MM-DD HH:MM:SS' written digit by digit: every bound date-time goes
// through here, and a formatting pattern costs many times as much. Years
// outside 0..9999 take the pattern.
QString stampText(const QDate &date, const QTime &time)
{
    const int year = date.year();
    // A fifth digit would not fit the fixed layout, and a negative year would give remainders
    // below zero and so characters that are not digits.
    if (year < 0 || year > 9999) {
        return date.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(' ')
            + time.toString(QStringLiteral("HH:mm:ss"));
    }
    char out[19];
    // Fills the field from its last digit backwards, which pads with zeros: put(5, 3, 2) writes
    // '3' at 6, then '0' at 5, giving "03".
    const auto put = [&out](int at, int value, int width) {
        for (int i = width - 1; i >= 0; --i, value /= 10)
            out[at + i] = char('0' + value % 10);
    };
    put(0, year, 4);
    out[4] = '-';
    put(5, date.month(), 2);
    out[7] = '-';
    put(8, date.day(), 2);
    out[10] = ' ';
    put(11, time.hour(), 2);
    out[13] = ':';
    put(14, time.minute(), 2);
    out[16] = ':';
    put(17, time.second(), 2);
    // The buffer has no terminating zero, so the length must be given.
    return QString::fromLatin1(out, 19);
}

} // namespace

// Takes the date and time as the value shows them, without converting between zones; milliseconds
// are dropped.
QString Dialect::dateTimeText(const QDateTime &dateTime)
{
    if (!dateTime.isValid())
        return QString();
    return stampText(dateTime.date(), dateTime.time());
}

QString Dialect::dateTimeText(const QDate &date)
{
    if (!date.isValid())
        return QString();
    return stampText(date, QTime(0, 0));
}

namespace {

// Reads `count` digits at `pos`; -1 when they are not all digits.
int digits(QStringView text, qsizetype pos, int count)
{
    // Tested before any character is read, so a short text gives -1 instead of an access past its
    // end.
    if (pos + count > text.size())
        return -1;
    int value = 0;
    for (int i = 0; i < count; ++i) {
        const char16_t c = text[pos + i].unicode();
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c - u'0');
    }
    return value;
}

bool isDateSeparator(QChar c)
{
    return c == QLatin1Char('-') || c == QLatin1Char('/');
}

} // namespace

QDate Dialect::parseDate(QStringView text)
{
    text = text.trimmed();
    // The length is tested first because positions 4 and 7 are read next. Characters after the
    // tenth are ignored, which lets parseDateTime() pass its whole text.
    if (text.size() < 10 || !isDateSeparator(text[4]) || !isDateSeparator(text[7]))
        return QDate();
    const int y = digits(text, 0, 4), m = digits(text, 5, 2), d = digits(text, 8, 2);
    if (y < 0 || m < 0 || d < 0)
        return QDate();
    // QDate itself rejects impossible days: 2024-02-30 has the right shape but gives an invalid
    // date.
    return QDate(y, m, d);
}

// Checks the shape only, without trimming or looking at ranges: "2024-99-99 99:99:99" passes.
bool Dialect::isDateTimeText(QStringView s)
{
    if (s.size() != 19)
        return false;
    for (int i = 0; i < 19; ++i) {
        const QChar c = s[i];
        const bool ok = (i == 4 || i == 7) ? c == QLatin1Char('-')
            : i == 10                    ? c == QLatin1Char(' ')
            : (i == 13 || i == 16)       ? c == QLatin1Char(':')
                                         : c.isDigit();
        if (!ok)
            return false;
    }
    return true;
}

// A value of another type goes through its text; a null gives an empty text and so an invalid
// date-time.
QDateTime Dialect::toDateTime(const QVariant &value)
{
    return value.typeId() == QMetaType::QDateTime ? value.toDateTime() : parseDateTime(value.toString());
}

QDateTime Dialect::parseDateTime(QStringView text)
{
    text = text.trimmed();
    const QDate date = parseDate(text);
    if (!date.isValid())
        return QDateTime();
    if (text.size() == 10)
        return QDateTime(date, QTime(0, 0));
    // Position 10 exists here: parseDate() needed at least ten characters, and exactly ten has
    // already returned. The next condition likewise tests the length before it reads position 13.
    const QChar sep = text[10];
    if ((sep != QLatin1Char(' ') && sep != QLatin1Char('T')) || text.size() < 16 || text[13] != QLatin1Char(':'))
        return QDateTime();
    const int h = digits(text, 11, 2), mi = digits(text, 14, 2);
    int s = 0;
    qsizetype pos = 16;
    // Seconds are optional. Without them pos stays at 16, so the suffix check below sees what
    // follows the minutes: "08:05" is accepted, while "08:05:3" fails on its second colon.
    if (text.size() >= 19 && text[16] == QLatin1Char(':')) {
        s = digits(text, 17, 2);
        pos = 19;
    }
    if (h < 0 || mi < 0 || s < 0)
        return QDateTime();
    // Fractions of a second and a zone suffix are dropped: stored
    // date-times are local wall-clock seconds.
    if (pos < text.size()) {
        // Only the first character of the suffix is examined. A zone such as +02:00 is dropped
        // without shifting the hour.
        const QChar c = text[pos];
        if (c != QLatin1Char('.') && c != QLatin1Char('+') && c != QLatin1Char('-') && c != QLatin1Char('Z')
            && c != QLatin1Char(' '))
            return QDateTime();
    }
    // digits() checks only that the characters are digits; QTime rejects values out of range, such
    // as hour 24.
    const QTime time(h, mi, s);
    if (!time.isValid())
        return QDateTime();
    return QDateTime(date, time);
}

// SQLite has no escape character unless the clause names one, so a pattern from escapeLike() would
// not match literally without it.
QString Dialect::likeEscape()
{
    return QStringLiteral(" ESCAPE '\\'");
}

QString Dialect::escapeLike(const QString &text)
{
    QString out;
    out.reserve(text.size() + 4);
    for (QChar c : text) {
        // The backslash is escaped as well, or one in the text would act on the character after
        // it: 50%_a becomes 50\%\_a.
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            out += QLatin1Char('\\');
        out += c;
    }
    return out;
}

QString Dialect::likePattern(const QString &text, LikeMatch match)
{
    // Escaping comes before the wildcards are added, so only those of the text lose their meaning:
    // "5%" with StartsWith gives "5\%%".
    const QString escaped = escapeLike(text);
    switch (match) {
    case LikeMatch::Contains:
        return QLatin1Char('%') + escaped + QLatin1Char('%');
    case LikeMatch::StartsWith:
        return escaped + QLatin1Char('%');
    case LikeMatch::EndsWith:
        return QLatin1Char('%') + escaped;
    case LikeMatch::Exact:
        break;
    }
    return escaped;
}

SqlFragment Dialect::like(const QString &column, const QString &text, LikeMatch match,
                          Qt::CaseSensitivity cs) const
{
    // SQLite's LIKE ignores ASCII case and PostgreSQL's does not; lower()
    // on both sides gives one answer on both engines.
    if (cs == Qt::CaseInsensitive)
        return {QStringLiteral("lower(") + column + QStringLiteral(") LIKE ?") + likeEscape(),
                {likePattern(text.toLower(), match)}};
    // Reached only for case-sensitive matches, since the branch above has returned.
    if (m_kind == DbKind::Embedded) {
        // SQLite's LIKE ignores ASCII case; GLOB does not. Its special
        // characters match literally inside brackets.
        QString pattern;
        pattern.reserve(text.size() + 4);
        for (QChar c : text) {
            // A ']' needs no brackets, as it is special only after an opening '['. For Contains,
            // a*b becomes *a[*]b*; the outer stars are added after this loop, so they stay
            // wildcards.
            if (c == QLatin1Char('*') || c == QLatin1Char('?') || c == QLatin1Char('['))
                pattern += QLatin1Char('[') + QString(c) + QLatin1Char(']');
            else
                pattern += c;
        }
        if (match == LikeMatch::Contains || match == LikeMatch::EndsWith)
            pattern.prepend(QLatin1Char('*'));
        if (match == LikeMatch::Contains || match == LikeMatch::StartsWith)
            pattern += QLatin1Char('*');
        return {column + QStringLiteral(" GLOB ?"), {pattern}};
    }
    return {column + QStringLiteral(" LIKE ?") + likeEscape(), {likePattern(text, match)}};
}

// The brackets keep ids apart: a search for [1] does not hit [12].
QString Dialect::idListToken(qint64 id)
{
    return QLatin1Char('[') + QString::number(id) + QLatin1Char(']');
}

QString Dialect::idList(const QList<qint64> &ids)
{
    QString out;
    for (qint64 id : ids)
        out += idListToken(id);
    return out;
}

// Ids come back in list order with duplicates kept. Text between brackets is skipped, as is an
// entry that is not a number: "[3],[x][5]" gives 3 and 5. An opening bracket without a closing one
// ends the reading.
QList<qint64> Dialect::parseIdList(QStringView list)
{
    QList<qint64> ids;
    qsizetype pos = 0;
    while ((pos = list.indexOf(QLatin1Char('['), pos)) >= 0) {
        const qsizetype end = list.indexOf(QLatin1Char(']'), pos + 1);
        if (end < 0)
            break;
        bool ok = false;
        const qint64 id = list.mid(pos + 1, end - pos - 1).trimmed().toLongLong(&ok);
        if (ok)
            ids << id;
        pos = end + 1;
    }
    return ids;
}

// Compares text, so the list must have the exact form that idListToken() writes, without blanks
// inside the brackets.
bool Dialect::idListContains(QStringView list, qint64 id)
{
    return list.contains(idListToken(id));
}

SqlFragment Dialect::idListCondition(const QString &column, qint64 id) const
{
    // '[' is literal on both engines; the pattern still goes through the
    // escape rules so that the clause is the same as every other LIKE.
    return {column + QStringLiteral(" LIKE ?") + likeEscape(),
            {likePattern(idListToken(id), LikeMatch::Contains)}};
}

QString Dialect::datePart(DatePart part, const QString &expression) const
{
    switch (part) {
    case DatePart::Year:
        return QStringLiteral("year(") + expression + QLatin1Char(')');
    case DatePart::Month:
        return QStringLiteral("month(") + expression + QLatin1Char(')');
    case DatePart::Day:
        break;
    }
    return QStringLiteral("day(") + expression + QLatin1Char(')');
}

QString Dialect::currentTime() const
{
    return QStringLiteral("getdate()");
}

// Checks ASCII characters and length only; a reserved word such as select passes.
bool Dialect::isIdentifier(QStringView name)
{
    if (name.isEmpty() || name.size() > 63)
        return false;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t c = name[i].unicode();
        const bool letter = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_';
        const bool digit = c >= u'0' && c <= u'9';
        if (!letter && !(digit && i > 0))
            return false;
    }
    return true;
}

// PostgreSQL folds unquoted names to lower case, so a name compared with its system tables must be
// folded too.
QString Dialect::storedName(const QString &identifier) const
{
    return m_kind == DbKind::Server ? identifier.toLower() : identifier;
}

QStringList Dialect::sqlFunctionStatements() const
{
    if (m_kind != DbKind::Server)
        return {};
    QStringList out;
    // Local wall-clock time in whole seconds, as SQLite's getdate() gives it.
    out << QStringLiteral(
        "create or replace function getdate() returns timestamp language sql stable "
        "as $$ select date_trunc('second', localtimestamp) $$");
    const struct { const char *name; const char *field; } parts[] = {
        {"year", "year"}, {"month", "month"}, {"day", "day"}};
    // PostgreSQL allows only immutable functions in index expressions. The timestamptz and text
    // forms depend on session settings (time zone, date style), so they are declared stable. Only
    // text needs a cast before extract.
    const struct { const char *type; const char *volatility; const char *cast; } args[] = {
        {"timestamp", "immutable", ""},
        {"timestamptz", "stable", ""},
        {"date", "immutable", ""},
        {"text", "stable", "::timestamp"},
    };
    for (const auto &p : parts) {
        for (const auto &a : args) {
            // All five arguments go in with one arg() call, and $1 is left for PostgreSQL as the
            // function's parameter. The year/text pair ends in "extract(year from
            // $1::timestamp)::integer". Being strict, the functions return null for a null
            // argument.
            out << QStringLiteral("create or replace function %1(%2) returns integer language sql %3 strict "
                                  "as $$ select extract(%4 from $1%5)::integer $$")
                       .arg(QLatin1String(p.name), QLatin1String(a.type), QLatin1String(a.volatility),
                            QLatin1String(p.field), QLatin1String(a.cast));
        }
    }
    return out;
}

} // namespace ck
