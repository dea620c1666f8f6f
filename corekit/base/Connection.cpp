/*
 * Runs SQL on SQLite and PostgreSQL and turns the results of both into one set of typed values.
 * open() lets a Qt driver connect, borrows its native handle and sets up the session. SQLite
 * statements come from a cache through acquire() and go back through release(); PostgreSQL
 * statements with values go through pgSend(), pgWait() and pgTake(). Streaming and SQLite cursors
 * keep a pointer to the connection's private state, and close() finishes the SQLite ones before
 * the handle goes. Nested transactions share one depth counter, which is mapped to savepoints.
 */
#include "corekit/base/Connection.h"

#include "corekit/base/DecimalColumns.h"
#include "corekit/base/Dialect.h"
#include "corekit/base/Money.h"
#include "corekit/base/NumberInput.h"
#include "corekit/base/SqlTokens.h"

#include <QtCore/QAtomicInteger>
#include <QtCore/QDateTime>
#include <QtCore/QFileInfo>
#include <QtCore/QHash>
#include <QtCore/QSet>
#include <QtCore/QThread>
#include <QtSql/QSqlDriver>
#include <QtSql/QSqlError>

#include <libpq-fe.h>
#include <sqlite3.h>

#include <atomic>
#include <cctype>
#include <charconv>
#include <cstring>
#include <cmath>
#include <ctime>
#include <chrono>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <unistd.h>
#include <string>
#include <vector>

// Statements run on the engines' own handles, which the Qt drivers hand out:
// it binds real parameters on PostgreSQL (Qt's driver pastes formatted
// literals), keeps SQLite reads close to the raw C API, and lets one set of
// conversions give the same typed values on both engines.

namespace ck {

namespace {

// Numbers the connections created without a name. Qt finds its connections by name, so two of them
// must not share one.
QAtomicInteger<int> s_connectionCounter;
// Total over the connections of the process. Relaxed access is enough because no other data
// depends on its order.
std::atomic<quint64> s_statementsRun{0};

// The depth before begin() is appended, so the first nested level is ck_sp_1.
const char *kSavepointPrefix = "ck_sp_";

// ---------------------------------------------------------------------------
// values

QByteArray dateTimeBytes(const QVariant &v)
{
    // Both engines get date values as this text, so comparisons in SQL see one form. A plain time
    // has no date part and is written to whole seconds.
    if (v.typeId() == QMetaType::QDate)
        return Dialect::dateTimeText(v.toDate()).toLatin1();
    if (v.typeId() == QMetaType::QTime)
        return v.toTime().toString(QStringLiteral("HH:mm:ss")).toLatin1();
    return Dialect::dateTimeText(v.toDateTime()).toLatin1();
}

bool isIntegerType(int typeId)
{
    // Bool is left out: the callers test for it beforehand and write 1 or 0.
    switch (typeId) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

bool isNullValue(const QVariant &v)
{
    return !v.isValid() || v.isNull();
}

// The stored date-time text of a PostgreSQL timestamp with time zone, in
// local time ("2024-01-31 10:00:00.5+08" -> local wall clock).
QString localFromZoned(QLatin1StringView text)
{
    const QString s = QString(text);
    QDateTime dt = Dialect::parseDateTime(s);
    // Text that does not parse is handed back unchanged, so the caller's own parse decides what
    // becomes of it.
    if (!dt.isValid())
        return s;
    // The zone suffix starts at the last '+' or '-' after the time.
    const qsizetype zone = std::max(s.lastIndexOf(QLatin1Char('+')), s.lastIndexOf(QLatin1Char('-')));
    // The dashes of the date stand at positions 4 and 7, so a sign beyond 10 belongs to the zone.
    // Without this test the dash before the day would be read as an offset.
    if (zone > 10) {
        const QStringView z = QStringView(s).mid(zone + 1);
        const int sign = s.at(zone) == QLatin1Char('-') ? -1 : 1;
        // The server shortens offsets to what they need: "+08", "+05:30" or with seconds. For
        // "+05:30", z is "05:30", which gives 5 * 3600 + 30 * 60 = 19800 seconds.
        const int hours = z.left(2).toInt();
        int minutes = 0, seconds = 0;
        if (z.size() >= 5)
            minutes = z.mid(3, 2).toInt();
        if (z.size() >= 8)
            seconds = z.mid(6, 2).toInt();
        dt = QDateTime(dt.date(), dt.time(), Qt::OffsetFromUTC, sign * (hours * 3600 + minutes * 60 + seconds));
    }
    return Dialect::dateTimeText(dt.toLocalTime());
}

// True only when the whole text is the number: "12" passes, "12abc" and " 12" do not. Exactly n
// characters are read, so no terminating zero byte is needed.
template <typename T>
bool parseNumber(const char *p, int n, T &out)
{
    const auto r = std::from_chars(p, p + n, out);
    return r.ec == std::errc() && r.ptr == p + n;
}

// The fallback makes a copy because strtod() takes no length and reads up to a terminator.
double parseDouble(const char *p, int n)
{
    double v = 0;
    if (parseNumber(p, n, v))
        return v;
    // NaN and Infinity spelled the PostgreSQL way
    return std::strtod(QByteArray(p, n).constData(), nullptr);
}

// ---------------------------------------------------------------------------
// SQL text

// Whether only blanks, ';' and comments follow.
bool onlyTrailingNoise(const char *p)
{
    // Gets the tail that SQLite leaves after the first statement. After "select 1; -- done" only
    // noise follows; after "select 1; delete from t" the scan stops at the d, and acquire()
    // refuses the text.
    while (*p) {
        if (*p == ';' || *p == ' ' || *p == '\t' || *p == '\n' || *p == '\r') {
            ++p;
        } else if (p[0] == '-' && p[1] == '-') {
            while (*p && *p != '\n')
                ++p;
        } else if (p[0] == '/' && p[1] == '*') {
            const char *end = std::strstr(p + 2, "*/");
            // An unclosed block comment reaches to the end of the text, as SQLite reads it too.
            if (!end)
                return true;
            p = end + 2;
        } else {
            return false;
        }
    }
    return true;
}

// Rewrites '?' placeholders as $1, $2, ... outside literals, quoted names,
// comments and dollar-quoted bodies. Returns the number of placeholders.
int toPgPlaceholders(const QString &sql, QByteArray &out)
{
    // Text between placeholders is copied as it is: "a = ? and b = ?" becomes "a = $1 and b = $2",
    // with 2 returned. Token positions are byte offsets into this UTF-8 buffer, not into the
    // QString, so the two must not be mixed.
    const QByteArray in = sql.toUtf8();
    out.clear();
    out.reserve(in.size() + 16);
    int count = 0;
    qsizetype copied = 0;
    for (const sql::Token &t : sql::tokenize(in)) {
        if (t.kind != sql::Token::Param)
            continue;
        out.append(in.constData() + copied, t.begin - copied);
        out += '$';
        out += QByteArray::number(++count);
        copied = t.end;
    }
    out.append(in.constData() + copied, in.size() - copied);
    return count;
}

// Whether the statement starts with INSERT, UPDATE or REPLACE: only those
// store values into columns.
bool mayWriteColumns(const QString &sql)
{
    // Seven characters are enough for the longest word, REPLACE. The test spares other statements
    // the parsing in placesOfParams(); they get no rounding and no length check.
    qsizetype i = 0;
    while (i < sql.size() && sql.at(i).isSpace())
        ++i;
    const QStringView head = QStringView(sql).mid(i, 7);
    return head.startsWith(QLatin1String("insert"), Qt::CaseInsensitive)
        || head.startsWith(QLatin1String("update"), Qt::CaseInsensitive)
        || head.startsWith(QLatin1String("replace"), Qt::CaseInsensitive);
}

// What the table definitions say of the column a placeholder's value is
// written to.
struct ParamColumn
{
    int places = -1;          // decimals the value is rounded to; -1 as it is
    int integerDigits = -1;   // digits before the point the column keeps; -1 any
    int textLength = 0;       // characters a text column keeps; 0 any
    // Both names stay empty when the column has neither a rounding nor a length, and checkFits()
    // passes a value at once when the column name is empty.
    QString table;
    QString column;
};
using ParamColumns = std::vector<ParamColumn>;

// The columns each placeholder writes, from the table definitions; empty
// when no placeholder writes a column with a rounding or a limit.
ParamColumns placesOfParams(const QString &sql)
{
    // The index in the result is the position of the placeholder. A placeholder without a target
    // column keeps a default entry, so that the ones after it still line up.
    ParamColumns places;
    if (!mayWriteColumns(sql))
        return places;
    const sql::WriteTargets targets = sql::writeTargets(sql);
    if (targets.table.isEmpty())
        return places;
    bool any = false;
    places.assign(size_t(targets.columns.size()), ParamColumn());
    for (qsizetype i = 0; i < targets.columns.size(); ++i) {
        if (targets.columns.at(i).isEmpty())
            continue;
        const DecimalColumn c = DecimalColumns::find(targets.table, targets.columns.at(i));
        ParamColumn &p = places[size_t(i)];
        p.places = c.places;
        // The digit limit counts only together with a rounding; without decimals it is switched
        // off.
        p.integerDigits = c.places >= 0 ? c.integerDigits : -1;
        p.textLength = c.textLength;
        if (p.places >= 0 || p.textLength > 0) {
            p.table = targets.table;
            p.column = targets.columns.at(i);
            any = true;
        }
    }
    // An empty list means the same as a list of defaults, because columnOf() answers any index
    // beyond the end with its default entry.
    if (!any)
        places.clear();
    return places;
}

const ParamColumn &columnOf(const ParamColumns &places, int param)
{
    // Static, because a reference to it is returned and has to outlive the call.
    static const ParamColumn kNone;
    return size_t(param) < places.size() ? places[size_t(param)] : kNone;
}

int placesOf(const ParamColumns &places, int param)
{
    return columnOf(places, param).places;
}

// Characters as a user counts them: a pair of surrogates is one.
qsizetype characterCount(const QString &text)
{
    // A character outside the basic plane takes two QChars: the letter a and one emoji have size
    // 3, less one low surrogate, which makes 2.
    qsizetype n = text.size();
    for (const QChar c : text)
        if (c.isLowSurrogate())
            --n;
    return n;
}

QVariant roundedForColumn(const QVariant &v, int places);

// Refuses a value its column cannot hold as it is: a text longer than the
// column, a number with more digits before the point than it keeps. The
// engines would cut, fail in their own words or keep a different number.
void checkFits(const QVariant &value, const ParamColumn &c, const QString &sql, const QVariantList &params)
{
    // Runs before a value is bound or sent, so a refused one never reaches the engine. Values for
    // columns without a definition pass straight through, as do nulls.
    if (c.column.isEmpty() || !value.isValid() || value.isNull())
        return;
    if (c.textLength > 0 && value.typeId() == QMetaType::QString) {
        const qsizetype n = characterCount(value.toString());
        if (n > c.textLength)
            throw DbError::fromTextId(QStringLiteral("CKD00001027"),
                                      {columnCaption(c.table, c.column), QString::number(c.textLength),
                                       QString::number(n)},
                                      sql, params);
        return;
    }
    if (c.places < 0 || c.integerDigits < 0)
        return;
    // Rounded first, since rounding can add a digit: with 3 digits and 2 places, 999.996 becomes
    // 1000, which is not below 10^3 and is refused. Text that is no number leaves ok false and is
    // left to the engine.
    const QVariant rounded = roundedForColumn(value, c.places);
    bool ok = false;
    const double d = std::abs(rounded.toDouble(&ok));
    if (ok && d >= std::pow(10.0, c.integerDigits))
        throw DbError::fromTextId(QStringLiteral("CKD00001028"),
                                  {columnCaption(c.table, c.column), QString::number(c.integerDigits)}, sql,
                                  params);
}

// Money is not a built-in type, so it has no QMetaType constant to compare typeId() with.
bool isMoney(const QVariant &v)
{
    return v.metaType() == QMetaType::fromType<Money>();
}

// A value bound into a column of `places` decimals, rounded the one way
// both engines share; other values as they are.
QVariant roundedForColumn(const QVariant &v, int places)
{
    // Integers, dates, blobs and texts that are no numbers come back unchanged; a negative
    // `places` means that the column asks for no rounding.
    if (places < 0 || isNullValue(v))
        return v;
    const int type = v.typeId();
    if (type == QMetaType::Double || type == QMetaType::Float)
        return roundToPlaces(v.toDouble(), places);
    // A column with at least Money::kDecimals places takes the amount as Money, which pgSend() can
    // then write as its own text. Only a narrower column goes through a double.
    if (isMoney(v))
        return places >= Money::kDecimals ? v : QVariant(roundToPlaces(v.value<Money>().toDouble(), places));
    // A number that arrives as text is rounded as well, and leaves as a double: " 12.345 " is then
    // bound as a number, not as text.
    if (type == QMetaType::QString) {
        bool ok = false;
        const double d = v.toString().trimmed().toDouble(&ok);
        return ok ? QVariant(roundToPlaces(d, places)) : v;
    }
    return v;
}

// ---------------------------------------------------------------------------
// SQLite

FieldType sqliteDeclaredType(const char *decl)
{
    // The first match decides, so the order of the tests matters: a type that names both TEXT and
    // DATE counts as a date-time. An expression has no declared type and gives Unknown.
    if (!decl || !*decl)
        return FieldType::Unknown;
    const QByteArray t = QByteArray(decl).toUpper();
    if (t.contains("DATE") || t.contains("TIME"))
        return FieldType::DateTime;
    if (t.contains("INT") || t.contains("BOOL"))
        return FieldType::Integer;
    if (t.contains("CHAR") || t.contains("CLOB") || t.contains("TEXT"))
        return FieldType::String;
    if (t.contains("BLOB"))
        return FieldType::Blob;
    if (t.contains("REAL") || t.contains("FLOA") || t.contains("DOUB") || t.contains("NUM")
        || t.contains("DEC") || t.contains("MONEY"))
        return FieldType::Float;
    return FieldType::Unknown;
}

// `stored`: date-times stay in their text form (data sets convert when read).
QVariant sqliteValue(sqlite3_stmt *st, int i, FieldType declared, bool stored)
{
    // SQLite types each value and not the column, so the storage class of this row leads and the
    // declared type only says how to read it. The same column can take different branches from row
    // to row.
    switch (sqlite3_column_type(st, i)) {
    case SQLITE_NULL:
        return QVariant();
    case SQLITE_INTEGER: {
        const qint64 v = sqlite3_column_int64(st, i);
        // A NUMERIC column stores 5.0 as the integer 5. Giving a double here keeps the value type
        // of such a column the same in all rows.
        if (declared == FieldType::Float)
            return QVariant(double(v));
        return QVariant(qlonglong(v));
    }
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(st, i));
    case SQLITE_BLOB: {
        const int n = sqlite3_column_bytes(st, i);
        return QVariant(QByteArray(static_cast<const char *>(sqlite3_column_blob(st, i)), n));
    }
    default: {
        const char *p = reinterpret_cast<const char *>(sqlite3_column_text(st, i));
        // Asked after sqlite3_column_text(), which may convert the value and thereby change its
        // length in bytes.
        const int n = sqlite3_column_bytes(st, i);
        switch (declared) {
        case FieldType::DateTime: {
            QString s = QString::fromLatin1(p, n);
            if (stored)
                return QVariant(std::move(s));
            const QDateTime dt = Dialect::parseDateTime(s);
            return dt.isValid() ? QVariant(dt) : QVariant();
        }
        case FieldType::Integer: {
            // Text in an integer column that is not wholly a number gives an invalid QVariant,
            // which reads as NULL, and not 0. The Float case below does the same.
            qint64 v = 0;
            return parseNumber(p, n, v) ? QVariant(qlonglong(v)) : QVariant();
        }
        case FieldType::Float: {
            double v = 0;
            return parseNumber(p, n, v) ? QVariant(v) : QVariant();
        }
        case FieldType::Unknown: {
            // An expression over a date-time column (max(), coalesce(), ...)
            // has no declared type, only the stored text; PostgreSQL gives a
            // timestamp there, so read it as one.
            QString s = QString::fromUtf8(p, n);
            if (!stored && Dialect::isDateTimeText(s))
                return QVariant(Dialect::parseDateTime(s));
            return QVariant(std::move(s));
        }
        default:
            return QVariant(QString::fromUtf8(p, n));
        }
    }
    }
}

// now() and getdate(): local wall-clock time in the stored form.
void sqliteNow(sqlite3_context *ctx, int, sqlite3_value **)
{
    const time_t t = std::time(nullptr);
    struct tm tm;
    // The reentrant form fills our own struct, so connections working on several threads do not
    // share a buffer.
    localtime_r(&t, &tm);
    char buf[64];
    const int n = std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", tm.tm_year + 1900, tm.tm_mon + 1,
                                tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
    // SQLITE_TRANSIENT makes SQLite take a copy, since buf is gone when the function returns.
    sqlite3_result_text(ctx, buf, n, SQLITE_TRANSIENT);
}

// year(), month(), day() of a stored date-time text; NULL for anything else.
void sqliteDatePart(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    // The user data is no address but the number 0, 1 or 2 that registerSqliteFunctions() packed
    // into the pointer, in the order of its names array.
    const int part = int(reinterpret_cast<intptr_t>(sqlite3_user_data(ctx)));
    if (sqlite3_value_type(argv[0]) != SQLITE_TEXT) {
        sqlite3_result_null(ctx);
        return;
    }
    const char *p = reinterpret_cast<const char *>(sqlite3_value_text(argv[0]));
    const int n = sqlite3_value_bytes(argv[0]);
    // Ten characters hold the date, so the time is cut off before parsing: "2024-03-05 10:00:00"
    // gives 3 for month(). Shorter texts are passed whole.
    const QDate date = Dialect::parseDate(QString::fromLatin1(p, std::min(n, 10)));
    if (!date.isValid()) {
        sqlite3_result_null(ctx);
        return;
    }
    sqlite3_result_int(ctx, part == 0 ? date.year() : part == 1 ? date.month() : date.day());
}

// Functions belong to one SQLite handle, so each open() registers them anew. The date parts are
// marked deterministic because they depend on their argument alone; now() and getdate() must not
// be, or SQLite could reuse an earlier time.
void registerSqliteFunctions(sqlite3 *db)
{
    sqlite3_create_function_v2(db, "now", 0, SQLITE_UTF8 | SQLITE_INNOCUOUS, nullptr, sqliteNow, nullptr,
                               nullptr, nullptr);
    sqlite3_create_function_v2(db, "getdate", 0, SQLITE_UTF8 | SQLITE_INNOCUOUS, nullptr, sqliteNow,
                               nullptr, nullptr, nullptr);
    const char *names[] = {"year", "month", "day"};
    for (intptr_t i = 0; i < 3; ++i)
        sqlite3_create_function_v2(db, names[i], 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS,
                                   reinterpret_cast<void *>(i), sqliteDatePart, nullptr, nullptr, nullptr);
}

// ---------------------------------------------------------------------------
// PostgreSQL

enum PgOid : Oid {
    // Numbers of PostgreSQL's built-in types. They are fixed in its catalog, while libpq-fe.h has
    // no names for them.
    OidBool = 16, OidBytea = 17, OidChar = 18, OidName = 19, OidInt8 = 20, OidInt2 = 21, OidInt4 = 23,
    OidText = 25, OidOid = 26, OidFloat4 = 700, OidFloat8 = 701, OidBpchar = 1042, OidVarchar = 1043,
    OidDate = 1082, OidTime = 1083, OidTimestamp = 1114, OidTimestamptz = 1184, OidNumeric = 1700,
};

// Booleans count as integers to match SQLite, which has no type for them; pgValue() gives 1 or 0
// accordingly. Types not listed, plain times among them, are treated as the text the server sends.
FieldType pgType(Oid oid)
{
    switch (oid) {
    case OidBool:
    case OidInt8:
    case OidInt2:
    case OidInt4:
    case OidOid:
        return FieldType::Integer;
    case OidFloat4:
    case OidFloat8:
    case OidNumeric:
        return FieldType::Float;
    case OidDate:
    case OidTimestamp:
    case OidTimestamptz:
        return FieldType::DateTime;
    case OidBytea:
        return FieldType::Blob;
    default:
        return FieldType::String;
    }
}

// Values are parsed from text, because pgSend() asks for text results and PQexec() gives nothing
// else for ordinary statements. `stored` keeps date-times as text, as in sqliteValue().
QVariant pgValue(const PGresult *res, int row, int col, Oid oid, bool stored)
{
    if (PQgetisnull(res, row, col))
        return QVariant();
    const char *p = PQgetvalue(res, row, col);
    const int n = PQgetlength(res, row, col);
    switch (oid) {
    case OidBool:
        return QVariant(qlonglong(n > 0 && p[0] == 't' ? 1 : 0));
    case OidInt8:
    case OidInt2:
    case OidInt4:
    case OidOid: {
        qint64 v = 0;
        parseNumber(p, n, v);
        return QVariant(qlonglong(v));
    }
    case OidFloat4:
    case OidFloat8:
    case OidNumeric:
        return QVariant(parseDouble(p, n));
    case OidTimestamp:
    case OidDate:
    case OidTimestamptz: {
        // A zoned timestamp is moved to local time and a date gets midnight added, so all three
        // types end in one form: 2024-01-31 becomes "2024-01-31 00:00:00".
        QString text = oid == OidTimestamptz ? localFromZoned(QLatin1StringView(p, n))
            : oid == OidDate                 ? QString::fromLatin1(p, n) + QStringLiteral(" 00:00:00")
                                             : QString::fromLatin1(p, n);
        if (stored)
            return QVariant(std::move(text));
        const QDateTime dt = Dialect::parseDateTime(text);
        return dt.isValid() ? QVariant(dt) : QVariant();
    }
    case OidBytea:
        // The server's hex form: \x4142 gives the two bytes AB. fromRawData() wraps the digits
        // without a copy, which is enough because fromHex() builds a new array.
        if (n >= 2 && p[0] == '\\' && p[1] == 'x')
            return QVariant(QByteArray::fromHex(QByteArray::fromRawData(p + 2, n - 2)));
        return QVariant(QByteArray(p, n));
    case OidBpchar: {
        // Fixed-width text comes padded; SQLite keeps what was written.
        int len = n;
        while (len > 0 && p[len - 1] == ' ')
            --len;
        return QVariant(QString::fromUtf8(p, len));
    }
    default:
        return QVariant(QString::fromUtf8(p, n));
    }
}

// Texts repeat down a result column: names joined from master tables, codes,
// user names, dates. While one result is read into a data set, equal texts
// of a column share one string (Qt's implicit sharing), which saves both the
// memory of every copy and its decoding. A column whose texts turn out
// mostly distinct stops being looked up, so unique texts cost little.
class TextInterner
{
public:
    // `make` decodes the value and is called only when no equal text is known. It has to give the
    // same result for equal bytes, so one interner must serve one column and one way of reading.
    template <typename Make>
    QVariant get(const char *p, qsizetype n, Make make)
    {
        // Long texts go round the table and are not counted either, so they have no say in whether
        // the column is switched off.
        if (m_off || n > kLongest)
            return make();
        ++m_seen;
        // Runs of one value (a state, a day, a user) skip the lookup.
        if (m_last && n == qsizetype(m_lastBytes.size()) && std::memcmp(p, m_lastBytes.data(), size_t(n)) == 0)
            return *m_last;
        // The key wraps the caller's bytes for the lookup only. The insert further down makes a
        // real copy, because p points into engine memory that goes with the row or the result.
        const auto it = m_texts.constFind(QByteArray::fromRawData(p, n));
        if (it != m_texts.constEnd()) {
            m_lastBytes.assign(p, size_t(n));
            m_last = &*it;
            return *it;
        }
        QVariant v = make();
        ++m_misses;
        // Checked at 256, 512, 1024, ... lookups.
        if (m_seen >= kProbe && (m_seen & (m_seen - 1)) == 0 && m_misses * 2 > m_seen) {
            // Reached when more than half of the lookups missed: at 256 lookups, 129 misses give
            // 258 > 256, while 128 would not do. m_last points into the table, so it has to go
            // together with it.
            m_off = true;
            m_texts = {};
            m_last = nullptr;
            return v;
        }
        const auto at = m_texts.insert(QByteArray(p, n), v);
        m_lastBytes.assign(p, size_t(n));
        m_last = &*at;
        return v;
    }

private:
    static constexpr qsizetype kLongest = 512;
    static constexpr qint64 kProbe = 256;
    QHash<QByteArray, QVariant> m_texts;
    std::string m_lastBytes;
    const QVariant *m_last = nullptr;   // in m_texts; set again after every insert
    qint64 m_seen = 0;
    qint64 m_misses = 0;
    bool m_off = false;
};

// To be called before PQclear(res), since the fields belong to the result. `code` is filled from a
// result only; without one, the connection's message is all there is, and `code` stays as it was.
QString pgErrorText(PGconn *pg, const PGresult *res, QString *code)
{
    QString message;
    if (res) {
        message = QString::fromUtf8(PQresultErrorField(res, PG_DIAG_MESSAGE_PRIMARY));
        if (code)
            *code = QString::fromLatin1(PQresultErrorField(res, PG_DIAG_SQLSTATE));
        const char *detail = PQresultErrorField(res, PG_DIAG_MESSAGE_DETAIL);
        if (detail && *detail)
            message += QLatin1Char('\n') + QString::fromUtf8(detail);
    }
    if (message.isEmpty())
        message = QString::fromUtf8(PQerrorMessage(pg)).trimmed();
    return message;
}

} // namespace

// ---------------------------------------------------------------------------

Cursor::~Cursor() = default;

class SqliteCursor;

// State shared by the connection and its cursors. It belongs to the thread stored here, which
// check() enforces; interrupt() touches no more than the atomic flag and, under the lock, `sq`.
struct Connection::Private
{
    QString name;
    QThread *thread = nullptr;
    QSqlDatabase db;
    DbKind kind = DbKind::Embedded;
    QString host, database, user, password;
    int flags = 0;
    bool open = false;
    // 0 outside a transaction, 1 in the real one, and higher for each open savepoint.
    int depth = 0;
    // Both handles are borrowed from the Qt driver, which also closes them. They must not be
    // finalized here or used after `db` is closed. At most one is set, depending on `kind`.
    sqlite3 *sq = nullptr;
    PGconn *pg = nullptr;
    // Guards `sq` for interrupt() from another thread; set and cleared
    // under it by the owning thread.
    std::mutex handleLock;
    std::shared_ptr<StatementInterrupter> interrupter;
    quint64 statements = 0;
    bool settingUp = false;     // open()'s session settings are not counted
    // Set by interrupt() (any thread) until resetInterrupt(): the running
    // statement and any started meanwhile fail.
    std::atomic<bool> interruptRequested{false};
    bool readOnlyStatements = false;   // see setReadOnlyStatements()
    std::function<bool()> stepCheck;   // see setStepCheck()

    void count()
    {
        if (settingUp)
            return;
        ++statements;
        s_statementsRun.fetch_add(1, std::memory_order_relaxed);
    }

    // A prepared statement kept for its SQL text. While it is in use by a cursor or an exec(), a
    // second use of the same text gets a statement of its own, since a running one cannot be bound
    // again.
    struct Cached
    {
        sqlite3_stmt *stmt = nullptr;
        bool inUse = false;
        quint64 lastUse = 0;
        ParamColumns places;   // placesOfParams() of the statement
    };
    QHash<QString, Cached> cache;
    // Counts uses of the cache instead of reading a clock; the free entry with the smallest
    // lastUse is the first to be dropped.
    quint64 tick = 0;
    // The open SQLite cursors, so that clearCache() can make them let go of their statements. Each
    // takes itself out in finish().
    QSet<SqliteCursor *> cursors;
    // placesOfParams() of PostgreSQL statements that write decimal columns
    // (SQLite keeps them with its prepared statements).
    QHash<QString, ParamColumns> pgPlaces;

    void check() const;
    // The connection's last SQLite failure as an error (`engineText` in place
    // of the engine's message when given).
    DbError sqliteError(const QString &sql, const QVariantList &params, const QString &engineText = QString()) const;
    [[noreturn]] void throwSqlite(const QString &sql, const QVariantList &params) const;

    sqlite3_stmt *acquire(const QString &sql, const QVariantList &params, bool &cached);
    void release(sqlite3_stmt *stmt, bool cached);
    void clearCache();

    // Runs a PostgreSQL statement; throws unless it succeeded.
    PGresult *pgRun(const QString &sql, const QVariantList &params);
    // Sends a statement with its values (throws when it cannot); waits
    // until a result can be taken without blocking, cancelling on a pending
    // interrupt.
    void pgSend(const QString &sql, const QVariantList &params);
    void pgWait(bool cancel = false);
    // The result of the statement sent; throws unless it succeeded.
    PGresult *pgTake(const QString &sql, const QVariantList &params);
};

namespace {

// Result column `i` comes straight from an amount column of a table.
bool isAmountColumn(sqlite3_stmt *stmt, int i)
{
    // SQLite gives no table and no origin name for an expression such as a sum, so only a column
    // selected directly can count as an amount.
    const char *table = sqlite3_column_table_name(stmt, i);
    const char *column = sqlite3_column_origin_name(stmt, i);
    return table && column && DecimalColumns::find(QString::fromUtf8(table), QString::fromUtf8(column)).amount;
}

// NUMERIC(19,4), what the table definitions make of an amount.
constexpr int kAmountTypmod = ((19 << 16) | 4) + 4;

} // namespace

// A cursor over an SQLite statement.
class SqliteCursor : public Cursor
{
public:
    // The statement comes bound but not yet stepped, so names and types are known before the first
    // next(), even when no row follows. The cursor owns it from here on and gives it back in
    // finish().
    SqliteCursor(Connection::Private *d, sqlite3_stmt *stmt, bool cached, QString sql, QVariantList params)
        : m_d(d), m_stmt(stmt), m_cached(cached), m_sql(std::move(sql)), m_params(std::move(params))
    {
        const int n = sqlite3_column_count(stmt);
        m_names.reserve(n);
        m_types.reserve(n);
        for (int i = 0; i < n; ++i) {
            m_names << QString::fromUtf8(sqlite3_column_name(stmt, i));
            m_types << sqliteDeclaredType(sqlite3_column_decltype(stmt, i));
            m_amounts << (m_types.back() == FieldType::Float && isAmountColumn(stmt, i));
        }
        // Without this, closing the connection would leave the cursor with a statement that no
        // longer exists.
        m_d->cursors.insert(this);
    }
    ~SqliteCursor() override { finish(); }

    bool next() override
    {
        if (!m_stmt)
            return false;
        const int rc = sqlite3_step(m_stmt);
        if (rc == SQLITE_ROW)
            return true;
        // Given back at the end of the rows, not only in the destructor: that ends the read on the
        // database and frees the cached statement, even if the cursor object lives on. Later calls
        // then find m_stmt null and return false.
        if (rc == SQLITE_DONE) {
            finish();
            return false;
        }
        // Built before finish(), because the code and text are read from the handle, and further
        // calls on it may replace them.
        DbError error = m_d->sqliteError(m_sql, m_params);
        finish();
        throw error;
    }
    QVariant value(int column) const override
    {
        return m_stmt ? sqliteValue(m_stmt, column, m_types.at(column), false) : QVariant();
    }
    // Fills one QVariant per column, so `row` must have room for all of them, and next() must have
    // returned true.
    void readRow(QVariant *row) const override
    {
        const int n = int(m_types.size());
        if (m_texts.empty())
            m_texts.resize(size_t(n));
        for (int i = 0; i < n; ++i) {
            const FieldType type = m_types[i];
            // Stored texts of text and date-time columns; numbers written
            // as text still go through the conversion.
            if (sqlite3_column_type(m_stmt, i) == SQLITE_TEXT
                && (type == FieldType::String || type == FieldType::DateTime || type == FieldType::Unknown)) {
                const char *p = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, i));
                row[i] = m_texts[size_t(i)].get(p, sqlite3_column_bytes(m_stmt, i),
                                                [&] { return sqliteValue(m_stmt, i, type, true); });
            } else {
                row[i] = sqliteValue(m_stmt, i, type, true);
            }
        }
    }
    QVariant storedValue(int column) const override
    {
        return m_stmt ? sqliteValue(m_stmt, column, m_types.at(column), true) : QVariant();
    }
    // Gives a value without building a QVariant. Text points into SQLite's memory for the current
    // row and is gone after the next step or finish(), so the caller must copy what it keeps. NULL
    // leaves the value as constructed, and Other tells the caller to take the converting way.
    RawValue raw(int column) const override
    {
        RawValue r;
        if (!m_stmt)
            return r;
        const FieldType type = m_types[column];
        switch (sqlite3_column_type(m_stmt, column)) {
        case SQLITE_NULL:
            break;
        case SQLITE_INTEGER:
            if (type == FieldType::Float) {
                r.kind = RawValue::Float;
                r.real = double(sqlite3_column_int64(m_stmt, column));
            } else {
                r.kind = RawValue::Integer;
                r.integer = sqlite3_column_int64(m_stmt, column);
            }
            break;
        case SQLITE_FLOAT:
            r.kind = RawValue::Float;
            r.real = sqlite3_column_double(m_stmt, column);
            break;
        case SQLITE_TEXT:
            // Numbers written as text still go through the conversion.
            if (type == FieldType::Integer || type == FieldType::Float) {
                r.kind = RawValue::Other;
            } else {
                r.kind = RawValue::Text;
                r.text = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, column));
                r.size = sqlite3_column_bytes(m_stmt, column);
            }
            break;
        default:
            r.kind = RawValue::Other;
        }
        return r;
    }
    // The connection closes: let go of the statement.
    void finish()
    {
        // Called from next(), the destructor and clearCache(); only the first call gives the
        // statement back, and the rest do nothing.
        if (m_stmt) {
            m_d->release(m_stmt, m_cached);
            m_stmt = nullptr;
            m_d->cursors.remove(this);
        }
    }

private:
    Connection::Private *m_d;
    sqlite3_stmt *m_stmt;
    bool m_cached;
    QString m_sql;
    QVariantList m_params;
    mutable std::vector<TextInterner> m_texts;   // per column, for readRow()
};

// A cursor over a complete PostgreSQL result.
class PgCursor : public Cursor
{
public:
    // Takes over the result and clears it in the destructor. The row starts at -1, before the
    // first one, so next() has to be called before any value is read.
    explicit PgCursor(PGresult *res) : m_res(res), m_rows(PQntuples(res))
    {
        const int n = PQnfields(res);
        m_oids.reserve(n);
        for (int i = 0; i < n; ++i) {
            m_names << QString::fromUtf8(PQfname(res, i));
            m_oids.push_back(PQftype(res, i));
            m_types << pgType(m_oids.back());
            // The modifier packs precision and scale: (19 * 65536 + 4) + 4 = 1245192. Only a
            // column declared with exactly these matches; a calculated value such as a sum carries
            // -1.
            m_amounts << (m_oids.back() == OidNumeric && PQfmod(res, i) == kAmountTypmod);
        }
    }
    ~PgCursor() override { PQclear(m_res); }

    int sizeHint() const override { return m_rows; }

    bool next() override
    {
        // At the end the row is parked at m_rows, so value() gives an invalid QVariant and further
        // calls stay false. With 2 rows, m_row goes -1, 0, 1 and then 2.
        if (m_row + 1 >= m_rows) {
            m_row = m_rows;
            return false;
        }
        ++m_row;
        return true;
    }
    QVariant value(int column) const override
    {
        if (m_row < 0 || m_row >= m_rows)
            return QVariant();
        return pgValue(m_res, m_row, column, m_oids[column], false);
    }
    // Unlike value(), this does not test the row, so it may be called only after next() returned
    // true.
    void readRow(QVariant *row) const override
    {
        const int n = int(m_oids.size());
        if (m_texts.empty())
            m_texts.resize(size_t(n));
        for (int i = 0; i < n; ++i) {
            // NULL is kept from the interner because PQgetvalue() gives an empty text for it, and
            // it would then share an entry with real empty texts.
            if (isTextOid(m_oids[i]) && !PQgetisnull(m_res, m_row, i))
                row[i] = m_texts[size_t(i)].get(PQgetvalue(m_res, m_row, i), PQgetlength(m_res, m_row, i),
                                                [&] { return pgValue(m_res, m_row, i, m_oids[i], true); });
            else
                row[i] = pgValue(m_res, m_row, i, m_oids[i], true);
        }
    }

    QVariant storedValue(int column) const override
    {
        if (m_row < 0 || m_row >= m_rows)
            return QVariant();
        return pgValue(m_res, m_row, column, m_oids[size_t(column)], true);
    }
    // A timestamp without zone is passed on as the server's text. Dates and zoned timestamps are
    // Other, because they first need midnight added or a shift to local time. The text lives only
    // as long as the result.
    RawValue raw(int column) const override
    {
        RawValue r;
        if (m_row < 0 || m_row >= m_rows || PQgetisnull(m_res, m_row, column))
            return r;
        const char *p = PQgetvalue(m_res, m_row, column);
        const int n = PQgetlength(m_res, m_row, column);
        switch (m_oids[size_t(column)]) {
        case OidBool:
            r.kind = RawValue::Integer;
            r.integer = n > 0 && p[0] == 't' ? 1 : 0;
            break;
        case OidInt8:
        case OidInt2:
        case OidInt4:
        case OidOid:
            r.kind = RawValue::Integer;
            parseNumber(p, n, r.integer);
            break;
        case OidFloat4:
        case OidFloat8:
        case OidNumeric:
            r.kind = RawValue::Float;
            r.real = parseDouble(p, n);
            break;
        case OidDate:
        case OidTimestamptz:
        case OidBytea:
            r.kind = RawValue::Other;
            break;
        case OidBpchar: {
            int len = n;
            while (len > 0 && p[len - 1] == ' ')
                --len;
            r.kind = RawValue::Text;
            r.text = p;
            r.size = len;
            break;
        }
        default:
            r.kind = RawValue::Text;
            r.text = p;
            r.size = n;
        }
        return r;
    }

protected:
    // Values kept as text (date-times in their stored form).
    static bool isTextOid(Oid oid)
    {
        switch (oid) {
        case OidBool:
        case OidBytea:
        case OidInt8:
        case OidInt2:
        case OidInt4:
        case OidOid:
        case OidFloat4:
        case OidFloat8:
        case OidNumeric:
            return false;
        default:
            return true;
        }
    }

    PGresult *m_res;
    int m_rows;
    int m_row = -1;
    std::vector<Oid> m_oids;
    mutable std::vector<TextInterner> m_texts;   // per column, for readRow()
};

// A cursor over the rows of a PostgreSQL statement as the server sends
// them, one result a row (libpq's single-row mode). Until it is done the
// connection runs nothing else; going early, it has the statement
// cancelled and takes what is left.
class PgStreamCursor : public PgCursor
{
public:
    PgStreamCursor(Connection::Private *d, PGresult *first, QString sql, QVariantList params)
        : PgCursor(first), m_d(d), m_sql(std::move(sql)), m_params(std::move(params))
    {
        // The base class took the first result to learn the columns. Its row is hidden until the
        // first next(), so that reading before that gives nothing, as with the other cursors.
        m_rows = 0;
        // A first result that is not a single row means there are no rows at all; draining at once
        // frees the connection even before next() is called.
        m_pending = PQresultStatus(first) == PGRES_SINGLE_TUPLE;
        if (!m_pending)
            drain();
    }
    ~PgStreamCursor() override
    {
        // After close() the handle is null and there is nothing left to drain. Otherwise the rest
        // must be taken here, or the next statement on the connection would be refused.
        if (m_d->pg && !m_done)
            drain(true);
    }

    int sizeHint() const override { return -1; }

    bool next() override
    {
        if (m_pending) {
            m_pending = false;
            m_rows = 1;
            m_row = 0;
            return true;
        }
        if (m_done)
            return false;
        // Waits first, because PQgetResult() would block by itself without noticing an interrupt.
        m_d->pgWait();
        PGresult *res = PQgetResult(m_d->pg);
        const ExecStatusType status = res ? PQresultStatus(res) : PGRES_FATAL_ERROR;
        if (status == PGRES_SINGLE_TUPLE) {
            // The old row is cleared only when the new one is in hand, so m_res stays a valid
            // result for the base class and its destructor, also after the last row.
            PQclear(m_res);
            m_res = res;
            m_rows = 1;
            m_row = 0;
            return true;
        }
        m_rows = 0;
        m_row = -1;
        // libpq ends the rows of single-row mode with one result that holds no rows; an error in
        // the middle comes as a failed result instead and throws below.
        if (status == PGRES_TUPLES_OK) {
            PQclear(res);
            drain();
            return false;
        }
        // Text and code are copied out first, since the result goes next and drain() reads on from
        // the connection.
        QString code;
        const QString message = pgErrorText(m_d->pg, res, &code);
        PQclear(res);
        drain();
        throw DbError(message, m_sql, m_params, code);
    }

private:
    // Takes every result left, so the connection can run the next statement;
    // `cancel`: has the server stop sending first.
    void drain(bool cancel = false)
    {
        // libpq counts a statement as over only when PQgetResult() returns null, and refuses to
        // start another before that.
        for (;;) {
            m_d->pgWait(cancel);
            PGresult *res = PQgetResult(m_d->pg);
            if (!res)
                break;
            PQclear(res);
        }
        m_done = true;
    }

    Connection::Private *m_d;
    QString m_sql;
    QVariantList m_params;
    bool m_pending = false;
    bool m_done = false;
};

void StatementInterrupter::interrupt()
{
    // close() takes the same lock to null the handles, so a handle cannot disappear between the
    // test and the call. PQcancel() sends its request over a connection of its own and does not
    // disturb the thread that is waiting for the statement.
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_sqlite)
        sqlite3_interrupt(static_cast<sqlite3 *>(m_sqlite));
    if (m_pgCancel) {
        char error[256];
        PQcancel(static_cast<PGcancel *>(m_pgCancel), error, int(sizeof error));
    }
}

void Connection::Private::check() const
{
    // The thread is tested first, so a call from the wrong one does not go on to read state that
    // the owner may be changing.
    if (QThread::currentThread() != thread)
        throw DbError::fromTextId(QStringLiteral("CKD00001009"), {name});
    if (!open)
        throw DbError::fromTextId(QStringLiteral("CKD00001002"), {name});
}

namespace {

// SQLite failures a user can act on get a sentence naming the file and what
// to do; the rest keep the engine's words.
DbError sqliteFailure(int extendedCode, const QString &engineText, const QString &file, const QString &sql,
                      const QVariantList &params)
{
    const QString code = QString::number(extendedCode);
    QString textId;
    // The low byte of an extended code is the primary code: SQLITE_READONLY_DIRECTORY is 1544, and
    // 1544 & 0xff is 8, which is SQLITE_READONLY.
    switch (extendedCode & 0xff) {
    case SQLITE_BUSY:          // still locked by another connection after the busy timeout
        textId = QStringLiteral("CKD00001018");
        break;
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
        textId = QStringLiteral("CKD00001019");
        break;
    case SQLITE_CANTOPEN:      // the file, or its journal beside it, cannot be opened
        textId = QStringLiteral("CKD00001020");
        break;
    case SQLITE_READONLY:
        // A folder that cannot be written keeps the journal from being made.
        textId = extendedCode == SQLITE_READONLY_DIRECTORY ? QStringLiteral("CKD00001020") : QStringLiteral("CKD00001021");
        break;
    default:
        break;
    }
    // These sentences name a file, so without one, as with a database in memory, the engine's own
    // text is used.
    if (textId.isEmpty() || file.isEmpty() || file == QLatin1String(":memory:"))
        return DbError(engineText, sql, params, code);
    return DbError::aboutFile(textId, file, engineText, code, sql, params);
}

} // namespace

// Reads the last failure from the handle, so it has to be called before any other use of the
// handle, releasing the statement included.
DbError Connection::Private::sqliteError(const QString &sql, const QVariantList &params, const QString &engineText) const
{
    return sqliteFailure(sqlite3_extended_errcode(sq),
                         engineText.isEmpty() ? QString::fromUtf8(sqlite3_errmsg(sq)) : engineText, database, sql,
                         params);
}

void Connection::Private::throwSqlite(const QString &sql, const QVariantList &params) const
{
    throw sqliteError(sql, params);
}

namespace {

// `index` counts from 1, as SQLite numbers its parameters. The value is rounded first, which may
// change its type, so the tests below look at the rounded value.
void bindSqlite(sqlite3_stmt *stmt, int index, const QVariant &value, int places)
{
    const QVariant v = roundedForColumn(value, places);
    if (isNullValue(v)) {
        sqlite3_bind_null(stmt, index);
        return;
    }
    const int type = v.typeId();
    if (isMoney(v)) {
        sqlite3_bind_double(stmt, index, v.value<Money>().toDouble());
    } else if (type == QMetaType::Bool) {
        sqlite3_bind_int(stmt, index, v.toBool() ? 1 : 0);
    } else if (isIntegerType(type)) {
        sqlite3_bind_int64(stmt, index, v.toLongLong());
    } else if (type == QMetaType::Double || type == QMetaType::Float) {
        sqlite3_bind_double(stmt, index, v.toDouble());
    } else if (type == QMetaType::QByteArray) {
        const QByteArray b = v.toByteArray();
        // b ends with this block, so SQLite has to take its own copy; the texts below need the
        // same.
        sqlite3_bind_blob64(stmt, index, b.constData(), sqlite3_uint64(b.size()), SQLITE_TRANSIENT);
    } else if (type == QMetaType::QDate || type == QMetaType::QDateTime || type == QMetaType::QTime) {
        const QByteArray b = dateTimeBytes(v);
        sqlite3_bind_text64(stmt, index, b.constData(), sqlite3_uint64(b.size()), SQLITE_TRANSIENT, SQLITE_UTF8);
    } else {
        const QByteArray b = v.toString().toUtf8();
        sqlite3_bind_text64(stmt, index, b.constData(), sqlite3_uint64(b.size()), SQLITE_TRANSIENT, SQLITE_UTF8);
    }
}

} // namespace

// Gives a statement that is ready to step, with the values checked and bound. The caller must pass
// it to release() with the same `cached`, on failure as well. On a throw from here nothing is left
// to give back.
sqlite3_stmt *Connection::Private::acquire(const QString &sql, const QVariantList &params, bool &cached)
{
    // The flag stays set until resetInterrupt(), so an interrupt that fell between two statements
    // still stops the next one.
    if (interruptRequested)
        throw DbError::fromTextId(QStringLiteral("CKD00001025"), {}, sql, params);
    sqlite3_stmt *stmt = nullptr;
    cached = false;
    ParamColumns uncachedPlaces;
    const ParamColumns *places = &uncachedPlaces;
    auto it = cache.find(sql);
    // Only a free entry is taken. Marking it as used keeps it from being handed out twice and from
    // being dropped while it runs.
    if (it != cache.end() && !it->inUse) {
        stmt = it->stmt;
        it->inUse = true;
        it->lastUse = ++tick;
        cached = true;
        places = &it->places;
    } else {
        const QByteArray utf8 = sql.toUtf8();
        const char *tail = nullptr;
        if (sqlite3_prepare_v3(sq, utf8.constData(), int(utf8.size()), SQLITE_PREPARE_PERSISTENT, &stmt, &tail)
            != SQLITE_OK)
            throwSqlite(sql, params);
        // No statement and no error means that the text held nothing but blanks or comments.
        if (!stmt)
            throw DbError::fromTextId(QStringLiteral("CKD00001012"), {}, sql, params);
        if (tail && !onlyTrailingNoise(tail)) {
            sqlite3_finalize(stmt);
            throw DbError::fromTextId(QStringLiteral("CKD00001007"), {}, sql, params);
        }
        // When the text is in the cache but in use, the entry stays as it is and the new statement
        // remains uncached, to be finalized at release().
        if (it == cache.end()) {
            // At 64 entries a free one has to make room. If all of them are in use, none is
            // dropped, and the insert below is skipped too.
            if (cache.size() >= 64) {
                // Drop the least recently used free statement.
                auto oldest = cache.end();
                for (auto c = cache.begin(); c != cache.end(); ++c)
                    if (!c->inUse && (oldest == cache.end() || c->lastUse < oldest->lastUse))
                        oldest = c;
                if (oldest != cache.end()) {
                    sqlite3_finalize(oldest->stmt);
                    cache.erase(oldest);
                }
            }
            if (cache.size() < 64) {
                // `places` points into the entry, which holds because nothing more is inserted
                // into the cache before this function returns.
                places = &cache.insert(sql, Cached{stmt, true, ++tick, placesOfParams(sql)})->places;
                cached = true;
            }
        }
        if (!cached) {
            uncachedPlaces = placesOfParams(sql);
            places = &uncachedPlaces;
        }
    }
    // Asked only after preparing, since SQLite itself then says whether the statement would write.
    // This also catches statements cached before the mode was switched on.
    if (readOnlyStatements && !sqlite3_stmt_readonly(stmt)) {
        release(stmt, cached);
        throw DbError::fromTextId(QStringLiteral("CKD00001026"), {}, sql, params);
    }
    const int expected = sqlite3_bind_parameter_count(stmt);
    // SQLite would read a parameter without a value as NULL, so a wrong count is refused instead
    // of being run.
    if (expected != params.size()) {
        release(stmt, cached);
        throw DbError::fromTextId(QStringLiteral("CKD00001013"),
                                  {QString::number(expected), QString::number(params.size())}, sql, params);
    }
    // Checking and binding go value by value. When a later value is refused, release() also clears
    // what was bound before it.
    for (int i = 0; i < params.size(); ++i) {
        try {
            checkFits(params.at(i), columnOf(*places, i), sql, params);
        } catch (...) {
            release(stmt, cached);
            throw;
        }
        bindSqlite(stmt, i + 1, params.at(i), placesOf(*places, i));
    }
    return stmt;
}

void Connection::Private::release(sqlite3_stmt *stmt, bool cached)
{
    if (!cached) {
        sqlite3_finalize(stmt);
        return;
    }
    // Resetting ends the statement's hold on the database, and clearing keeps the cache from
    // holding on to long texts and blobs. Reset repeats the error of the last step, which the
    // caller has already reported, so its result is not used.
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    for (auto it = cache.begin(); it != cache.end(); ++it) {
        if (it->stmt == stmt) {
            it->inUse = false;
            return;
        }
    }
    // A statement marked as cached that the cache no longer lists is finalized here, so that it
    // does not leak.
    sqlite3_finalize(stmt);
}

void Connection::Private::clearCache()
{
    // Works on a copy, because finish() removes each cursor from the set. The cursors go first:
    // their statements return to the cache and are finalized with it below.
    const auto open = cursors;
    for (SqliteCursor *c : open)
        c->finish();
    for (const Cached &c : std::as_const(cache))
        sqlite3_finalize(c.stmt);
    cache.clear();
}

void Connection::Private::pgSend(const QString &sql, const QVariantList &params)
{
    // Nothing has been sent yet when this or one of the checks below throws, so the connection
    // stays ready for the next statement.
    if (interruptRequested)
        throw DbError::fromTextId(QStringLiteral("CKD00001025"), {}, sql, params);
    QByteArray text;
    const int count = toPgPlaceholders(sql, text);
    if (count != params.size())
        throw DbError::fromTextId(QStringLiteral("CKD00001013"),
                                  {QString::number(count), QString::number(params.size())}, sql, params);
    static const ParamColumns kAsTheyAre;
    const ParamColumns *placesOfWrite = &kAsTheyAre;
    if (!params.isEmpty() && mayWriteColumns(sql)) {
        auto known = pgPlaces.constFind(sql);
        if (known == pgPlaces.constEnd()) {
            // At 256 texts the whole map is emptied. This has to come before the insert, because
            // `placesOfWrite` then points into the map.
            if (pgPlaces.size() >= 256)
                pgPlaces.clear();
            known = pgPlaces.insert(sql, placesOfParams(sql));
        }
        placesOfWrite = &*known;
    }
    const ParamColumns &places = *placesOfWrite;
    // All values are checked before the first is converted, so a refusal sends nothing.
    for (int i = 0; i < params.size(); ++i)
        checkFits(params.at(i), columnOf(places, i), sql, params);
    // Owns the bytes that `values` points to. It gets its full size at once, so the arrays do not
    // move, and has to live until PQsendQueryParams() has taken the data.
    std::vector<QByteArray> storage(size_t(params.size()));
    std::vector<const char *> values(size_t(params.size()), nullptr);
    std::vector<int> lengths(size_t(params.size()), 0);
    std::vector<int> formats(size_t(params.size()), 0);
    // 0 leaves the type to the server, which derives it from the place of the parameter in the
    // statement. Only byte arrays name theirs.
    std::vector<Oid> types(size_t(params.size()), 0);
    for (int i = 0; i < params.size(); ++i) {
        const int decimals = placesOf(places, i);
        const QVariant v = roundedForColumn(params.at(i), decimals);
        // A null pointer in `values` is how libpq is told NULL, so the entry is left as it was
        // created.
        if (isNullValue(v))
            continue;
        const int type = v.typeId();
        QByteArray &b = storage[size_t(i)];
        if (decimals >= 0 && type == QMetaType::Double && std::isfinite(v.toDouble())) {
            // Exact decimal text of what SQLite stores.
            b = roundedDecimalText(v.toDouble(), decimals);
        } else if (isMoney(v)) {
            b = v.value<Money>().toString().toLatin1();
        } else if (type == QMetaType::Bool) {
            b = v.toBool() ? "1" : "0";
        } else if (isIntegerType(type)) {
            b = QByteArray::number(v.toLongLong());
        } else if (type == QMetaType::Double || type == QMetaType::Float) {
            // 17 significant digits are enough to read back the same double. NaN and the
            // infinities are spelled out in the words PostgreSQL accepts.
            const double d = v.toDouble();
            b = std::isnan(d) ? QByteArray("NaN")
                : std::isinf(d) ? QByteArray(d > 0 ? "Infinity" : "-Infinity")
                                : QByteArray::number(d, 'g', 17);
        } else if (type == QMetaType::QByteArray) {
            b = v.toByteArray();
            // Format 1 sends the bytes as they are, with no escaping; their length comes from
            // `lengths`, so zero bytes inside do no harm.
            formats[size_t(i)] = 1;
            types[size_t(i)] = OidBytea;
        } else if (type == QMetaType::QDate || type == QMetaType::QDateTime || type == QMetaType::QTime) {
            b = dateTimeBytes(v);
        } else {
            b = v.toString().toUtf8();
        }
        values[size_t(i)] = b.constData();
        lengths[size_t(i)] = int(b.size());
    }
    // The last argument asks for text results, on which pgValue() relies. The call only sends; the
    // answer has to be taken with PQgetResult() until it gives null.
    if (!PQsendQueryParams(pg, text.constData(), int(params.size()), types.data(), values.data(), lengths.data(),
                           formats.data(), 0)) {
        // There is no result yet, so the message comes from the connection and the code stays
        // empty.
        QString code;
        const QString message = pgErrorText(pg, nullptr, &code);
        throw DbError(message, sql, params, code);
    }
}

void Connection::Private::pgWait(bool cancel)
{
    // A pending interrupt asks the server to cancel, and asks again while
    // the statement runs (a cancel that reaches it between two statements
    // is lost).
    using Clock = std::chrono::steady_clock;
    Clock::time_point lastCancel;
    bool cancelled = false;
    // While this is false, PQgetResult() can be called without blocking.
    while (PQisBusy(pg)) {
        const bool stop = cancel || interruptRequested;
        // The first cancel goes out at once and further ones at least 50 ms apart, so the server
        // is not flooded while it winds the statement up.
        if (stop && (!cancelled || Clock::now() - lastCancel > std::chrono::milliseconds(50)) && interrupter) {
            interrupter->interrupt();
            lastCancel = Clock::now();
            cancelled = true;
        }
        // The timeout is what lets the loop notice an interrupt while the server is silent: within
        // 200 ms, and every 50 ms once it is stopping. Data from the server ends the wait at once.
        pollfd p{PQsocket(pg), POLLIN, 0};
        if (::poll(&p, 1, stop ? 50 : 200) < 0 && errno != EINTR)
            return;
        // Leaving here is enough on a lost connection: the following PQgetResult() reports the
        // failure, and this loop would not end.
        if (!PQconsumeInput(pg))
            return;
    }
}

PGresult *Connection::Private::pgRun(const QString &sql, const QVariantList &params)
{
    pgSend(sql, params);
    pgWait();
    return pgTake(sql, params);
}

PGresult *Connection::Private::pgTake(const QString &sql, const QVariantList &params)
{
    // One statement gives one result; an error result wins over any other.
    PGresult *res = nullptr;
    // Reads until null, because the connection takes no new statement before that. PQclear()
    // accepts the null of the first pass.
    while (PGresult *next = PQgetResult(pg)) {
        if (res && PQresultStatus(res) == PGRES_FATAL_ERROR) {
            PQclear(next);
            continue;
        }
        PQclear(res);
        res = next;
    }
    const ExecStatusType status = res ? PQresultStatus(res) : PGRES_FATAL_ERROR;
    // A missing result counts as a failure, as happens when the connection is lost. The caller
    // owns the result returned below and must clear it.
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK && status != PGRES_EMPTY_QUERY) {
        QString code;
        const QString message = pgErrorText(pg, res, &code);
        PQclear(res);
        throw DbError(message, sql, params, code);
    }
    return res;
}

// ---------------------------------------------------------------------------

Connection::Connection(const QString &name) : d(std::make_unique<Private>())
{
    // The counter returns its value from before the addition, so the first unnamed connection is
    // ck_connection_1.
    d->name = name.isEmpty() ? QStringLiteral("ck_connection_%1").arg(s_connectionCounter.fetchAndAddRelaxed(1) + 1)
                             : name;
    // The creating thread is the owner; open() and check() refuse calls from any other.
    d->thread = QThread::currentThread();
}

Connection::~Connection()
{
    close();
}

QString Connection::name() const
{
    return d->name;
}

void Connection::open(DbKind kind, const QString &host, const QString &database, const QString &user,
                      const QString &password, int flags)
{
    if (QThread::currentThread() != d->thread)
        throw DbError::fromTextId(QStringLiteral("CKD00001009"), {d->name});
    // Makes open() usable for changing the database as well: cursors, cached statements and an
    // open transaction of the former one end here.
    close();
    if (kind != DbKind::Embedded && kind != DbKind::Server)
        throw DbError::fromTextId(QStringLiteral("CKD00001006"), {QString::number(int(kind))});

    QSqlDatabase db;
    if (kind == DbKind::Embedded) {
        const bool memory = database == QLatin1String(":memory:");
        // Settled before SQLite sees the name, since it could otherwise create an empty database
        // for a mistyped path.
        if (!memory && !QFileInfo::exists(database)) {
            if (!(flags & CreateIfMissing))
                throw DbError::fromTextId(QStringLiteral("CKD00001001"), {database});
            // Account sets are readable by their owner only; SQLite gives
            // its journal files the mode of the database file.
            const int fd = ::open(QFile::encodeName(database).constData(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
            if (fd < 0)
                throw DbError::fromTextId(QStringLiteral("CKD00001014"),
                                          {database, QString::fromLocal8Bit(std::strerror(errno))});
            ::close(fd);
        }
        db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), d->name);
        db.setDatabaseName(database);
        db.setConnectOptions((flags & ReadOnly) ? QStringLiteral("QSQLITE_BUSY_TIMEOUT=15000;QSQLITE_OPEN_READONLY")
                                                : QStringLiteral("QSQLITE_BUSY_TIMEOUT=15000"));
    } else {
        db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), d->name);
        QString h = host;
        const qsizetype colon = h.lastIndexOf(QLatin1Char(':'));
        // "server:5433" is split into the host "server" and port 5433. Without a colon the
        // driver's default port applies.
        if (colon > 0) {
            bool ok = false;
            const int port = h.mid(colon + 1).toInt(&ok);
            if (ok)
                db.setPort(port);
            h = h.left(colon);
        }
        db.setHostName(h);
        db.setDatabaseName(database);
        db.setUserName(user);
        db.setPassword(password);
        db.setConnectOptions(QStringLiteral("connect_timeout=10"));
    }
    if (!db.open()) {
        const QSqlError error = db.lastError();
        QString message = error.databaseText().trimmed();
        if (message.isEmpty())
            message = error.driverText();
        // Qt wants no copy of the database object left when its connection is removed, so the
        // local one is dropped first.
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(d->name);
        bool numeric = false;
        const int code = error.nativeErrorCode().toInt(&numeric);
        if (kind == DbKind::Embedded && numeric)
            throw sqliteFailure(code, message, database, QString(), QVariantList());
        throw DbError(message, QString(), QVariantList(), error.nativeErrorCode());
    }

    const QVariant handle = db.driver()->handle();
    d->db = db;
    // d->db is now the one copy kept here, which lets close() remove the Qt connection later.
    db = QSqlDatabase();
    d->kind = kind;
    d->host = host;
    d->database = database;
    d->user = user;
    d->password = password;
    // CreateIfMissing is not kept, so opening again through target() cannot create a database
    // file.
    d->flags = flags & ReadOnly;
    d->depth = 0;
    // Set before the session setup, because execBatch() goes through check(), which demands an
    // open connection.
    d->open = true;
    d->settingUp = true;
    try {
        if (kind == DbKind::Embedded) {
            // The variant hides a plain pointer, and the cast below would take any pointer for an
            // SQLite handle, so the type name is compared first.
            if (qstrcmp(handle.typeName(), "sqlite3*") != 0)
                throw DbError::fromTextId(QStringLiteral("CKD00001015"));
            {
                std::lock_guard<std::mutex> lock(d->handleLock);
                d->sq = *static_cast<sqlite3 *const *>(handle.data());
            }
            d->interrupter = std::make_shared<StatementInterrupter>();
            d->interrupter->m_sqlite = d->sq;
            registerSqliteFunctions(d->sq);
            // A long step stops soon after interrupt(), even one that began
            // after the call.
            sqlite3_progress_handler(
                d->sq, 1000,
                [](void *p) {
                    // Runs on the thread that steps the statement, about once per 1000
                    // instructions of SQLite's virtual machine; 1 makes the step fail as
                    // interrupted. It reads stepCheck without a lock, as that is set on the same
                    // thread.
                    const auto *self = static_cast<Private *>(p);
                    return self->interruptRequested.load(std::memory_order_relaxed) || (self->stepCheck && self->stepCheck())
                        ? 1
                        : 0;
                },
                d.get());
            // A read-only connection may not change the journal mode, so it takes the file as it
            // finds it.
            if (!(flags & ReadOnly)) {
                // WAL lets the controller read while a user writes; NORMAL
                // sync is safe with WAL and much faster. A file that cannot
                // switch (another program holds it) keeps its mode.
                try {
                    execBatch(QStringLiteral("PRAGMA journal_mode=WAL"));
                } catch (const DbError &) {
                }
                execBatch(QStringLiteral("PRAGMA synchronous=NORMAL"));
            }
        } else {
            // PGconn is a typedef of struct pg_conn; Qt registers either name.
            if (qstrcmp(handle.typeName(), "PGconn*") != 0 && qstrcmp(handle.typeName(), "pg_conn*") != 0)
                throw DbError::fromTextId(QStringLiteral("CKD00001015"));
            d->pg = *static_cast<PGconn *const *>(handle.data());
            d->interrupter = std::make_shared<StatementInterrupter>();
            // Made now, so that interrupt() on another thread needs only this object and does not
            // touch the PGconn itself.
            d->interrupter->m_pgCancel = PQgetCancel(d->pg);
            // No JIT: compiling a plan takes the server up to a second before
            // the first row, and the estimates of a screen's statements (a
            // subselect per row) call for it where it never pays.
            execBatch(QStringLiteral("SET client_min_messages TO warning; SET DateStyle TO 'ISO, YMD'; "
                                     "SET standard_conforming_strings TO on; SET jit TO off"));
            if (flags & ReadOnly)
                execBatch(QStringLiteral("SET default_transaction_read_only TO on"));
        }
    } catch (...) {
        // The connection already counts as open here, so close() takes down whatever was set up,
        // and the first error goes on to the caller.
        d->settingUp = false;
        close();
        throw;
    }
    d->settingUp = false;
}

Connection::Target Connection::target() const
{
    return Target{d->kind, d->host, d->database, d->user, d->password, d->flags};
}

void Connection::open(const Target &target)
{
    open(target.kind, target.host, target.database, target.user, target.password, target.flags);
}

void Connection::openLike(const Connection &other)
{
    open(other.target());
}

void Connection::close()
{
    // open(), the destructor and a failed setup all come here, so a second close must do nothing.
    if (!d->db.isValid() && !d->open)
        return;
    // SQLite cannot fully close a handle with statements left on it, so cursors and cached
    // statements go while the handle still exists.
    d->clearCache();
    {
        std::lock_guard<std::mutex> lock(d->handleLock);
        // interrupt() holds the same lock while it uses the handle, so it has either finished with
        // it by now or will find null.
        d->sq = nullptr;
    }
    if (d->interrupter) {
        // Whoever still holds it must not reach the handle once it is gone.
        std::lock_guard<std::mutex> lock(d->interrupter->m_mutex);
        d->interrupter->m_sqlite = nullptr;
        // Does nothing on SQLite, where this pointer is null.
        PQfreeCancel(static_cast<PGcancel *>(d->interrupter->m_pgCancel));
        d->interrupter->m_pgCancel = nullptr;
    }
    d->interrupter.reset();
    // A PgStreamCursor that outlives the connection tests this pointer in its destructor before it
    // drains.
    d->pg = nullptr;
    d->open = false;
    d->depth = 0;
    if (d->db.isValid()) {
        d->db.close();
        d->db = QSqlDatabase();
        QSqlDatabase::removeDatabase(d->name);
    }
}

bool Connection::isOpen() const
{
    return d->open;
}

void Connection::setReadOnlyStatements(bool on)
{
    d->check();
    // Only SQLite uses the flag. While it is on, acquire() tests each statement and execBatch()
    // refuses all it is given, which includes begin(), so a transaction has to be opened before.
    d->readOnlyStatements = on && d->kind == DbKind::Embedded;
}

void Connection::setStepCheck(std::function<bool()> check)
{
    d->check();
    // An empty function takes the check away. It is called in the middle of a step, so it must not
    // use this connection itself.
    d->stepCheck = std::move(check);
}

void Connection::setBusyTimeout(int milliseconds)
{
    d->check();
    // On PostgreSQL `sq` is null and the call has no effect.
    if (d->sq)
        sqlite3_busy_timeout(d->sq, milliseconds);
}

DbKind Connection::kind() const
{
    return d->kind;
}

const Dialect &Connection::dialect() const
{
    return Dialect::forKind(d->kind);
}

QString Connection::host() const
{
    return d->host;
}

QString Connection::databaseName() const
{
    return d->database;
}

QString Connection::userName() const
{
    return d->user;
}

std::shared_ptr<StatementInterrupter> Connection::interrupter() const
{
    // Shared, so a copy held by another thread may outlive the connection. After close() its
    // handles are null, and interrupt() on it does nothing.
    return d->interrupter;
}

QSqlDatabase Connection::database() const
{
    return d->db;
}

int Connection::exec(const QString &sql, const QVariantList &params)
{
    d->check();
    d->count();
    if (d->kind == DbKind::Embedded) {
        bool cached = false;
        sqlite3_stmt *stmt = d->acquire(sql, params, cached);
        // The difference of the running totals includes rows changed by triggers and is 0 for a
        // statement that changes nothing, where sqlite3_changes() would still give the count of
        // the statement before.
        const qint64 before = sqlite3_total_changes64(d->sq);
        int rc;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        }
        if (rc != SQLITE_DONE) {
            // Taken before release(), which works on the same handle.
            DbError error = d->sqliteError(sql, params);
            d->release(stmt, cached);
            throw error;
        }
        const qint64 changed = sqlite3_total_changes64(d->sq) - before;
        d->release(stmt, cached);
        return int(changed);
    }
    PGresult *res = d->pgRun(sql, params);
    const char *tuples = PQcmdTuples(res);
    // The count comes as text such as "12", and is empty for commands without one, which gives 0.
    const int changed = tuples && *tuples ? std::atoi(tuples) : 0;
    PQclear(res);
    return changed;
}

void Connection::copyRows(const QString &table, const QStringList &columns, int rowCount,
                          const std::function<void(int row, QVariant *values)> &fill)
{
    // Opens no transaction of its own: on SQLite the rows before a failure stay unless the caller
    // has one open.
    d->check();
    const int width = int(columns.size());
    // One row buffer serves all rows, so `fill` has to set each column every time; a value it
    // leaves alone is carried over from the row before.
    std::vector<QVariant> values(static_cast<size_t>(width));
    if (d->kind == DbKind::Embedded) {
        QStringList marks;
        for (int i = 0; i < width; ++i)
            marks << QStringLiteral("?");
        const QString sql = QStringLiteral("insert into ") + table + QStringLiteral(" (") + columns.join(QLatin1Char(','))
            + QStringLiteral(") values (") + marks.join(QLatin1Char(',')) + QLatin1Char(')');
        if (rowCount <= 0)
            return;
        // One statement for every row, bound and stepped in place: looking it
        // up again per row costs as much as SQLite's insert itself.
        fill(0, values.data());
        d->count();
        bool cached = false;
        // acquire() binds row 0, so the loop below steps first and binds afterwards. With 3 rows
        // it steps three times and fills rows 1 and 2 in between.
        sqlite3_stmt *stmt = d->acquire(sql, QVariantList(values.begin(), values.end()), cached);
        const ParamColumns places = placesOfParams(sql);
        try {
            for (int r = 0;;) {
                // This insert gives no rows, so anything but DONE is a failure. The error is built
                // before the handler below releases the statement.
                if (sqlite3_step(stmt) != SQLITE_DONE)
                    throw d->sqliteError(sql, QVariantList(values.begin(), values.end()));
                if (++r == rowCount)
                    break;
                // SQLite refuses to bind values to a statement that has not been reset after a
                // step.
                sqlite3_reset(stmt);
                fill(r, values.data());
                d->count();
                for (int c = 0; c < width; ++c)
                    bindSqlite(stmt, c + 1, values[size_t(c)], placesOf(places, c));
            }
        } catch (...) {
            d->release(stmt, cached);
            throw;
        }
        d->release(stmt, cached);
        return;
    }
    d->count();
    const QString sql = QStringLiteral("copy ") + table + QStringLiteral(" (") + columns.join(QLatin1Char(','))
        + QStringLiteral(") from stdin");
    PGresult *start = PQexec(d->pg, sql.toUtf8().constData());
    if (PQresultStatus(start) != PGRES_COPY_IN) {
        QString code;
        const QString message = pgErrorText(d->pg, start, &code);
        PQclear(start);
        throw DbError(message, sql, {}, code);
    }
    PQclear(start);
    // Text format: tab between values, \N for NULL, backslash escapes.
    QByteArray buffer;
    const auto put = [&](bool last) {
        // Data goes out in pieces of just over 1 MiB (1 << 20 = 1048576 bytes) instead of one call
        // a row, and `last` sends the remainder. An empty buffer sends nothing.
        if (!buffer.isEmpty() && (last || buffer.size() > (1 << 20))) {
            PQputCopyData(d->pg, buffer.constData(), int(buffer.size()));
            buffer.clear();
        }
    };
    for (int r = 0; r < rowCount; ++r) {
        try {
            fill(r, values.data());
        } catch (...) {
            // Leave the copy state, so the connection serves the rollback.
            PQputCopyEnd(d->pg, "aborted");
            while (PGresult *res = PQgetResult(d->pg))
                PQclear(res);
            throw;
        }
        for (int c = 0; c < width; ++c) {
            if (c)
                buffer += '\t';
            const QVariant &v = values[size_t(c)];
            const int type = v.typeId();
            if (isNullValue(v)) {
                buffer += "\\N";
            } else if (isMoney(v)) {
                buffer += v.value<Money>().toString().toLatin1();
            } else if (type == QMetaType::Bool) {
                buffer += v.toBool() ? '1' : '0';
            } else if (isIntegerType(type)) {
                buffer += QByteArray::number(v.toLongLong());
            } else if (type == QMetaType::Double || type == QMetaType::Float) {
                buffer += QByteArray::number(v.toDouble(), 'g', 17);
            } else if (type == QMetaType::QDate) {
                buffer += v.toDate().startOfDay().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toLatin1();
            } else if (type == QMetaType::QDateTime) {
                buffer += v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toLatin1();
            } else {
                // Tabs and line ends inside a text would be read as the end of a value or a row.
                // Escaping the backslash also keeps a text that reads \N from arriving as NULL.
                const QByteArray text = v.toString().toUtf8();
                for (char ch : text) {
                    switch (ch) {
                    case '\\': buffer += "\\\\"; break;
                    case '\t': buffer += "\\t"; break;
                    case '\n': buffer += "\\n"; break;
                    case '\r': buffer += "\\r"; break;
                    default: buffer += ch;
                    }
                }
            }
        }
        buffer += '\n';
        put(false);
    }
    put(true);
    // The server reports faulty data only after the end of the copy, so pgTake() below is where a
    // bad row throws. COPY is one statement, so none of its rows are kept then.
    PQputCopyEnd(d->pg, nullptr);
    PQclear(d->pgTake(sql, {}));
}

void Connection::execBatch(const QString &sql)
{
    d->check();
    d->count();
    if (d->kind == DbKind::Embedded) {
        // The text may hold several statements, and acquire() does not see any of them, so the
        // batch is refused as a whole.
        if (d->readOnlyStatements)
            throw DbError::fromTextId(QStringLiteral("CKD00001026"), {}, sql);
        char *error = nullptr;
        // Without a callback, rows are dropped. The message has to be copied before it is freed,
        // as is done below.
        if (sqlite3_exec(d->sq, sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
            const QString message = error ? QString::fromUtf8(error) : QString();
            sqlite3_free(error);
            throw d->sqliteError(sql, QVariantList(), message);
        }
        return;
    }
    // PQexec() takes several statements separated by semicolons, which the call with parameters in
    // pgSend() does not, and returns the result of the last one run.
    PGresult *res = PQexec(d->pg, sql.toUtf8().constData());
    const ExecStatusType status = res ? PQresultStatus(res) : PGRES_FATAL_ERROR;
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK && status != PGRES_EMPTY_QUERY) {
        QString code;
        const QString message = pgErrorText(d->pg, res, &code);
        PQclear(res);
        throw DbError(message, sql, QVariantList(), code);
    }
    PQclear(res);
}

// On SQLite nothing has run when this returns, so errors of the running statement come from
// next(). On PostgreSQL the statement is complete and its whole result is in memory.
std::unique_ptr<Cursor> Connection::select(const QString &sql, const QVariantList &params)
{
    d->check();
    d->count();
    if (d->kind == DbKind::Embedded) {
        bool cached = false;
        sqlite3_stmt *stmt = d->acquire(sql, params, cached);
        return std::make_unique<SqliteCursor>(d.get(), stmt, cached, sql, params);
    }
    return std::make_unique<PgCursor>(d->pgRun(sql, params));
}

std::unique_ptr<Cursor> Connection::selectStreaming(const QString &sql, const QVariantList &params)
{
    d->check();
    // An SQLite cursor steps row by row in any case. select() counts the statement itself, so the
    // count below must come after this branch.
    if (d->kind == DbKind::Embedded)
        return select(sql, params);
    d->count();
    d->pgSend(sql, params);
    // Allowed only right after sending and before the first result is taken, so it cannot be moved
    // further up or down.
    if (!PQsetSingleRowMode(d->pg)) {
        // Not possible now: the whole result at once.
        d->pgWait();
        return std::make_unique<PgCursor>(d->pgTake(sql, params));
    }
    d->pgWait();
    PGresult *first = PQgetResult(d->pg);
    const ExecStatusType status = first ? PQresultStatus(first) : PGRES_FATAL_ERROR;
    if (status != PGRES_SINGLE_TUPLE && status != PGRES_TUPLES_OK) {
        QString code;
        const QString message = pgErrorText(d->pg, first, &code);
        PQclear(first);
        // What is left has to be taken before throwing, or the connection would refuse its next
        // statement.
        while (PGresult *rest = PQgetResult(d->pg))
            PQclear(rest);
        throw DbError(message, sql, params, code);
    }
    return std::make_unique<PgStreamCursor>(d.get(), first, sql, params);
}

QVariant Connection::value(const QString &sql, const QVariantList &params)
{
    auto cursor = select(sql, params);
    // A statement without result columns and a result without rows both give an invalid QVariant,
    // so the caller cannot tell them from a NULL value.
    if (cursor->columnCount() == 0 || !cursor->next())
        return QVariant();
    return cursor->value(0);
}

bool Connection::exists(const QString &sql, const QVariantList &params)
{
    auto cursor = select(sql, params);
    // Asks for one row only; on SQLite the rest is not computed, because the cursor gives the
    // statement back when it goes.
    return cursor->next();
}

QVariantList Connection::row(const QString &sql, const QVariantList &params)
{
    auto cursor = select(sql, params);
    QVariantList out;
    // An empty list means that there was no row; otherwise it has one entry per column, with NULL
    // as an invalid QVariant.
    if (!cursor->next())
        return out;
    out.reserve(cursor->columnCount());
    for (int i = 0; i < cursor->columnCount(); ++i)
        out << cursor->value(i);
    return out;
}

QVariantList Connection::column(const QString &sql, const QVariantList &params)
{
    auto cursor = select(sql, params);
    QVariantList out;
    if (cursor->columnCount() == 0)
        return out;
    while (cursor->next())
        out << cursor->value(0);
    return out;
}

qint64 Connection::insert(const QString &sql, const QVariantList &params, const QString &idColumn)
{
    // The name becomes part of the statement text, where no parameter can stand, so anything but a
    // plain identifier is refused.
    if (!Dialect::isIdentifier(idColumn))
        throw DbError::fromTextId(QStringLiteral("CKD00001008"), {idColumn}, sql, params);
    // RETURNING has to stand in the same statement, so closing semicolons go first: "insert into t
    // (a) values (?);" with the column id ends in "values (?) RETURNING id".
    QString text = sql.trimmed();
    while (text.endsWith(QLatin1Char(';')))
        text.chop(1);
    // Gives the id of the first row inserted, or 0 when none was, as value() is then invalid.
    return value(text + QStringLiteral(" RETURNING ") + idColumn, params).toLongLong();
}

void Connection::interrupt()
{
    // The flag goes first: if no statement is running, sqlite3_interrupt() has no effect, and the
    // flag still stops the next one.
    d->interruptRequested = true;
    // PostgreSQL: the thread that runs the statement asks the server.
    std::lock_guard<std::mutex> lock(d->handleLock);
    if (d->sq)
        sqlite3_interrupt(d->sq);
}

void Connection::resetInterrupt()
{
    d->interruptRequested = false;
}

quint64 Connection::statementCount() const
{
    return d->statements;
}

quint64 Connection::statementsRun()
{
    return s_statementsRun.load(std::memory_order_relaxed);
}

TableInfo Connection::tableInfo(const QString &table)
{
    TableInfo info;
    if (!Dialect::isIdentifier(table))
        throw DbError::fromTextId(QStringLiteral("CKD00001008"), {table});
    if (d->kind == DbKind::Embedded) {
        // Sorted by the position within the key, which may differ from the order of the columns:
        // with b as part 1 and a as part 2, the key reads b, a.
        QMap<int, QString> keys;
        QString lastKeyType;
        auto cursor = select(QStringLiteral("select name, pk, type from pragma_table_info(?) order by cid"), {table});
        while (cursor->next()) {
            info.exists = true;
            const QString name = cursor->value(0).toString();
            info.columns << name;
            // 0 for a column outside the primary key, else its position in the key, counted from
            // 1.
            const int pk = cursor->value(1).toInt();
            if (pk > 0) {
                keys.insert(pk, name);
                lastKeyType = cursor->value(2).toString();
            }
        }
        info.primaryKey = keys.values();
        // A single INTEGER key is the rowid: it numbers itself.
        if (info.primaryKey.size() == 1 && lastKeyType.compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0)
            info.autoIncrement = info.primaryKey.first();
        return info;
    }
    // PostgreSQL folds unquoted names to lower case, so that is how its catalog lists them. A
    // table that is not there gives no rows and leaves `exists` false.
    const QString rel = table.toLower();
    auto cursor = select(QStringLiteral(
                             "select a.attname, a.attidentity, coalesce(pg_get_expr(d.adbin, d.adrelid), '') "
                             "from pg_attribute a join pg_class c on c.oid = a.attrelid "
                             "left join pg_attrdef d on d.adrelid = a.attrelid and d.adnum = a.attnum "
                             "where c.relname = ? and c.relnamespace = "
                             "(select oid from pg_namespace where nspname = current_schema()) "
                             "and a.attnum > 0 and not a.attisdropped order by a.attnum"),
                         {rel});
    while (cursor->next()) {
        info.exists = true;
        const QString name = cursor->value(0).toString();
        info.columns << name;
        const QString identity = cursor->value(1).toString();
        // The first column that numbers itself is taken: an identity column, marked a (always) or
        // d (by default), or a serial one, whose default calls nextval().
        if (info.autoIncrement.isEmpty()
            && (identity == QLatin1String("a") || identity == QLatin1String("d")
                || cursor->value(2).toString().startsWith(QLatin1String("nextval("))))
            info.autoIncrement = name;
    }
    // Ordered by the place in the index and not by the column number, so a key of several columns
    // comes in its declared order, as on SQLite.
    const QVariantList keys = column(QStringLiteral(
                                         "select a.attname from pg_index i "
                                         "join pg_class c on c.oid = i.indrelid "
                                         "join pg_attribute a on a.attrelid = c.oid and a.attnum = any(i.indkey) "
                                         "where i.indisprimary and c.relname = ? and c.relnamespace = "
                                         "(select oid from pg_namespace where nspname = current_schema()) "
                                         "order by array_position(i.indkey::int2[], a.attnum)"),
                                     {rel});
    for (const QVariant &k : keys)
        info.primaryKey << k.toString();
    return info;
}

bool Connection::tableExists(const QString &table)
{
    return tableInfo(table).exists;
}

void Connection::begin()
{
    d->check();
    // BEGIN IMMEDIATE takes SQLite's write lock at once, with the busy timeout. A plain BEGIN that
    // reads first could fail later, when its first write finds another writer.
    if (d->depth == 0)
        execBatch(d->kind == DbKind::Embedded ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN"));
    else
        execBatch(QStringLiteral("SAVEPOINT ") + QLatin1String(kSavepointPrefix) + QString::number(d->depth));
    // Raised only after the engine agreed, so a begin() that fails leaves the count right.
    ++d->depth;
}

void Connection::commit()
{
    d->check();
    if (d->depth == 0)
        return;
    // The savepoint was named by the depth before its begin(): at depth 3 it is ck_sp_2. Only the
    // outermost commit makes anything permanent.
    if (d->depth == 1)
        execBatch(QStringLiteral("COMMIT"));
    else
        execBatch(QStringLiteral("RELEASE SAVEPOINT ") + QLatin1String(kSavepointPrefix)
                  + QString::number(d->depth - 1));
    // Lowered after success; when a commit fails, the depth still stands, and the caller can roll
    // back.
    --d->depth;
}

void Connection::rollback()
{
    // No check() here: a rollback without an open connection or transaction is no error, so
    // cleanup code can call it freely.
    if (!d->open || d->depth == 0)
        return;
    // Lowered before the engine is asked, so a loop that rolls back to a given depth ends even
    // when the statement fails.
    const int level = --d->depth;
    try {
        if (level == 0) {
            execBatch(QStringLiteral("ROLLBACK"));
        } else {
            const QString sp = QLatin1String(kSavepointPrefix) + QString::number(level);
            // ROLLBACK TO undoes the work but leaves the savepoint in place, so it has to be
            // released as well, or the engine would keep one level more than the counter.
            execBatch(QStringLiteral("ROLLBACK TO SAVEPOINT ") + sp + QStringLiteral("; RELEASE SAVEPOINT ") + sp);
        }
    } catch (const DbError &) {
        // A failed rollback leaves no usable transaction; start from the top.
        if (level > 0) {
            d->depth = 0;
            try {
                execBatch(QStringLiteral("ROLLBACK"));
            } catch (const DbError &) {
            }
        }
        throw;
    }
}

int Connection::transactionDepth() const
{
    return d->depth;
}

void Connection::installSqlFunctions()
{
    d->check();
    const QStringList statements = dialect().sqlFunctionStatements();
    if (statements.isEmpty())
        return;
    // All statements go in one transaction, so a failure halfway leaves the functions as they
    // were.
    Transaction t(*this);
    for (const QString &s : statements)
        exec(s);
    t.commit();
}

// ---------------------------------------------------------------------------

Transaction::Transaction(Connection &connection) : m_connection(connection)
{
    m_connection.begin();
    // The depth this scope stands at, 1 for an outermost one. commit() and rollback() use it to
    // find levels opened above it and not closed.
    m_depth = m_connection.transactionDepth();
    // When begin() throws, the object was never built and its destructor does not run, so there is
    // no level to undo.
    m_active = true;
}

Transaction::~Transaction()
{
    if (m_active) {
        try {
            rollback();
        } catch (...) {
            // Destructors must not throw; the engine ends the transaction
            // when the connection goes.
        }
    }
}

void Transaction::commit()
{
    if (!m_active)
        return;
    // Inner scopes left open would otherwise be committed with us.
    while (m_connection.transactionDepth() > m_depth)
        m_connection.rollback();
    // If this throws, m_active is still true and the destructor rolls back. On success it is
    // cleared, which makes the destructor do nothing.
    m_connection.commit();
    m_active = false;
}

void Transaction::rollback()
{
    if (!m_active)
        return;
    // Cleared first, so that the destructor does not try again after a rollback that threw.
    m_active = false;
    // Includes the scope's own level: for a scope at depth 2 with a forgotten level 3, both are
    // undone and depth 1 remains. A failed rollback may have set the depth to 0, and the loop then
    // ends as well.
    while (m_connection.isOpen() && m_connection.transactionDepth() >= m_depth)
        m_connection.rollback();
}

// ---------------------------------------------------------------------------

SqliteBulkCache::SqliteBulkCache(Connection &connection, int mebibytes) : m_connection(connection)
{
    if (m_connection.kind() != DbKind::Embedded)
        return;
    // Read before the change, as the destructor has to put it back. A bulk cache of 64 is set as
    // -65536, that is 64 * 1024 KiB.
    const QVariant before = m_connection.value(QStringLiteral("PRAGMA cache_size"));
    // A negative size is in KiB, a positive one in pages.
    m_connection.exec(QStringLiteral("PRAGMA cache_size=") + QString::number(-qint64(mebibytes) * 1024));
    // Stored only after the change went through; on PostgreSQL it stays invalid, which tells the
    // destructor that there is nothing to restore.
    m_before = before;
}

SqliteBulkCache::~SqliteBulkCache()
{
    if (!m_before.isValid())
        return;
    try {
        // Written back with its own sign, so a size in pages stays one in pages and a size in KiB
        // stays in KiB.
        m_connection.exec(QStringLiteral("PRAGMA cache_size=") + QString::number(m_before.toLongLong()));
    } catch (...) {
        // Destructors must not throw; the size stays larger until the
        // connection goes.
    }
}

} // namespace ck
