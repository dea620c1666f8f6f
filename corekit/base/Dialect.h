// What differs between the two engines, in one place: literals, LIKE
// patterns, the bracketed id lists, date parts and the current time.
//
// Prefer the helpers that return a SqlFragment (SQL text with '?' holders
// plus the values to bind) to splicing literals. The literal helpers exist
// for the routines that must give literals (GetDateString, GetBoolean); they
// are built from typed values, never from text a user typed.
//
// Column and table names passed to these helpers must come from fixed lists
// in the code; isIdentifier() checks the shape.
#pragma once

#include "corekit/base/DbTypes.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QStringView>
#include <QtCore/QVariant>

namespace ck {

// SQL text with '?' placeholders and the values for them, in order.
struct SqlFragment
{
    QString sql;
    QVariantList params;

    // Appends `other` (text and values); `separator` goes between two
    // non-empty texts.
    SqlFragment &append(const SqlFragment &other, const QString &separator = QStringLiteral(" "));
};

enum class LikeMatch { Contains, StartsWith, EndsWith, Exact };
enum class DatePart { Year, Month, Day };

class Dialect
{
public:
    static const Dialect &forKind(DbKind kind);
    DbKind kind() const { return m_kind; }

    // --- literals -------------------------------------------------------
    // A complete date-time literal of the engine, midnight for a date:
    // SQLite '2024-01-31 00:00:00', PostgreSQL timestamp '2024-01-31 00:00:00'.
    // An invalid date gives NULL.
    QString dateLiteral(const QDate &date) const;
    QString dateTimeLiteral(const QDateTime &dateTime) const;
    // Booleans are small integers on both engines: "1" and "0".
    static QString booleanLiteral(bool flag) { return flag ? QStringLiteral("1") : QStringLiteral("0"); }
    // Integers joined with commas ("3,5,8"): safe to splice, as numbers.
    static QString integerList(const QList<qint64> &ids);

    // --- date-time text -------------------------------------------------
    // 'YYYY-MM-DD HH:MM:SS', the stored form of date-times (seconds only).
    static QString dateTimeText(const QDateTime &dateTime);
    static QString dateTimeText(const QDate &date);   // midnight
    // Reads 'YYYY-MM-DD', 'YYYY-MM-DD HH:MM[:SS[.fff]]' (or with 'T'),
    // ignoring a trailing zone; an invalid QDateTime when it is none of these.
    static QDateTime parseDateTime(QStringView text);
    // A date-time value as a column gives it: a QDateTime (PostgreSQL), or
    // its stored text (SQLite, which keeps no type).
    static QDateTime toDateTime(const QVariant &value);
    static QDate parseDate(QStringView text);
    // Exactly the stored form 'YYYY-MM-DD HH:MM:SS'.
    static bool isDateTimeText(QStringView text);

    // --- LIKE -------------------------------------------------------------
    // The escape clause every pattern of escapeLike() needs (" ESCAPE '\'").
    static QString likeEscape();
    // `text` with \ % _ escaped, so it matches literally. '[' is not special
    // on either engine and stays as it is.
    static QString escapeLike(const QString &text);
    // escapeLike(text) with the wildcards of `match` around it.
    static QString likePattern(const QString &text, LikeMatch match);
    // A condition that `column` matches `text` literally, with the value
    // bound: case-insensitive "lower(column) LIKE ? ESCAPE '\'" on both
    // engines; case-sensitive LIKE on PostgreSQL and GLOB on SQLite (whose
    // LIKE ignores case).
    SqlFragment like(const QString &column, const QString &text, LikeMatch match = LikeMatch::Contains,
                     Qt::CaseSensitivity cs = Qt::CaseSensitive) const;

    // --- bracketed id lists ("[12][15]") ----------------------------------
    static QString idListToken(qint64 id);                 // "[12]"
    static QString idList(const QList<qint64> &ids);       // "[12][15]"
    static QList<qint64> parseIdList(QStringView list);    // also reads "[3],[5]"
    static bool idListContains(QStringView list, qint64 id);
    // "column LIKE ? ESCAPE '\'" bound to "%[12]%": the list holds the id.
    SqlFragment idListCondition(const QString &column, qint64 id) const;

    // --- functions --------------------------------------------------------
    // "year(expr)", "month(expr)", "day(expr)": the same functions exist on
    // both engines (registered on SQLite, created in every PostgreSQL
    // account set), so one SQL text serves both.
    QString datePart(DatePart part, const QString &expression) const;
    // The current local date-time in SQL: "getdate()".
    QString currentTime() const;

    // --- names ------------------------------------------------------------
    // Letters, digits and '_', not starting with a digit, at most 63 long.
    static bool isIdentifier(QStringView name);
    // The identifier as the engine stores it: lower case on PostgreSQL.
    QString storedName(const QString &identifier) const;

    // --- SQL functions ------------------------------------------------------
    // Statements creating getdate(), year(), month(), day() (for timestamp,
    // timestamp with time zone, date and text arguments) in a PostgreSQL
    // database; empty for SQLite, where Connection registers them on every
    // connection. Running them again replaces the functions.
    QStringList sqlFunctionStatements() const;

private:
    explicit Dialect(DbKind kind) : m_kind(kind) {}
    DbKind m_kind;
};

} // namespace ck
