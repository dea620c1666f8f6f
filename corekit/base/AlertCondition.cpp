/*
 * Rewrites stored alert conditions into plain SQL and reads their rows within limits. Building a
 * ConditionReader starts its clock and enters a ReadOnlyScope before the statement runs. SQLite
 * then steps one statement under a step check, while PostgreSQL declares a server cursor inside
 * the scope's transaction and fetch() reads it batch by batch. Calls of next() test the cancel
 * flag, advance the current batch or statement and count rows when there is a bound.
 */
#include "corekit/base/AlertCondition.h"

#include "corekit/base/Dialect.h"

#include <QtCore/QRegularExpression>

namespace ck {

// Turns [ORDERS.TOTAL] > 5 into ORDERS.TOTAL > 5. A bracket that does not open a full token is
// copied like any other character.
QString translateAlertTokens(const QString &condition)
{
    // The caret ties the match to the bracket being looked at; without it, a token further on
    // would be found and the text before it lost.
    static const QRegularExpression token(QStringLiteral("^\\[([A-Za-z_][A-Za-z0-9_]*)\\.([A-Za-z_][A-Za-z0-9_]*)\\]"));
    QString out;
    out.reserve(condition.size());
    bool quoted = false;
    for (qsizetype i = 0; i < condition.size(); ++i) {
        const QChar c = condition.at(i);
        if (c == QLatin1Char('\'')) {
            quoted = !quoted;   // '' inside a literal toggles twice
        } else if (!quoted && c == QLatin1Char('[')) {
            const QRegularExpressionMatch m = token.match(QStringView(condition).mid(i));
            if (m.hasMatch()) {
                out += m.captured(1) + QLatin1Char('.') + m.captured(2);
                // The loop's own ++i takes the last step: [A.B] is 5 long, so i moves by 4 here
                // and by 1 there.
                i += m.capturedLength() - 1;
                continue;
            }
        }
        out += c;
    }
    return out;
}

bool isAlertTableList(const QString &tables)
{
    const QStringList parts = tables.split(QLatin1Char(','));
    for (const QString &part : parts) {
        if (!Dialect::isIdentifier(part.trimmed()))
            return false;
    }
    return true;
}

ReadOnlyScope::ReadOnlyScope(Connection &db)
    : m_db(db)
{
    if (db.kind() == DbKind::Embedded) {
        // Not PRAGMA query_only: switching it makes SQLite prepare every
        // statement of the connection again.
        db.setReadOnlyStatements(true);
    } else {
        // The order counts, since the SET applies to the current transaction. The destructor's
        // rollback also closes a cursor declared inside it.
        db.begin();
        db.exec(QStringLiteral("SET TRANSACTION READ ONLY"));
    }
}

ReadOnlyScope::~ReadOnlyScope()
{
    try {
        if (m_db.kind() == DbKind::Embedded)
            m_db.setReadOnlyStatements(false);
        else if (m_db.transactionDepth() > 0)
            m_db.rollback();
    } catch (const DbError &) {
        // The connection is gone; nothing is left to undo.
    }
}

namespace {

constexpr int kFetchRows = 500;

} // namespace

// The destructor body drops the cursor before the members go, so the scope ends with no statement
// of this reader still open.
struct ConditionReader::Private
{
    Private(Connection &c, const ConditionLimits &l) : db(c), limits(l), scope(c) { clock.start(); }
    // Also when the reader's constructor throws: no handler may outlive it.
    ~Private()
    {
        cursor.reset();
        if (checking)
            db.setStepCheck({});
    }

    Connection &db;
    ConditionLimits limits;
    QElapsedTimer clock;
    ReadOnlyScope scope;
    bool checking = false;                // SQLite: the step check is ours
    bool timeUp = false;                  // set by the SQLite progress handler
    std::unique_ptr<Cursor> cursor;       // SQLite: the statement; PostgreSQL: the current batch
    bool fetchedAll = false;              // PostgreSQL: the cursor gave its last batch
    QStringList names;
    qint64 rows = 0;

    bool cancelled() const { return limits.cancel && limits.cancel->load(); }
    bool timeSpent() const { return limits.timeMs > 0 && clock.hasExpired(limits.timeMs); }

    [[noreturn]] void throwTimeUp() const
    {
        // Rounded up to whole seconds: 1500 ms gives 2499 / 1000 = 2, and a limit below one second
        // shows as 1.
        throw DbError::fromTextId(QString::fromLatin1(kConditionTimeUp),
                                  {QString::number((limits.timeMs + 999) / 1000)});
    }

    // Runs one step on the engine, turning a stop by a limit into its text.
    template <typename F>
    auto guarded(F &&step) -> decltype(step())
    {
        try {
            return step();
        } catch (const DbError &e) {
            // Tested before the time, so a cancel that coincides with the end of the time is
            // reported as stopped.
            if (cancelled())
                throw DbError::fromTextId(QString::fromLatin1(kConditionStopped));
            if (timeUp || (db.kind() == DbKind::Server && e.code() == QLatin1String("57014")))
                throwTimeUp();
            throw;
        }
    }

    static int progress(void *self)
    {
        auto *p = static_cast<Private *>(self);
        if (p->cancelled())
            return 1;
        if (p->timeSpent()) {
            p->timeUp = true;
            return 1;
        }
        return 0;
    }

    void fetch()
    {
        if (timeSpent())
            throwTimeUp();
        if (limits.timeMs > 0) {
            // The server's timeout covers one statement, so a fetch gets what is left of the whole
            // read: 30000 less 12000 spent is 18000. The floor of 1 matters because 0 would switch
            // the timeout off.
            const qint64 left = qMax<qint64>(1, limits.timeMs - clock.elapsed());
            db.exec(QStringLiteral("select set_config('statement_timeout', ?, true)"), {QString::number(left)});
        }
        cursor = guarded([&] { return db.select(QStringLiteral("fetch forward %1 from ve_condition").arg(kFetchRows)); });
        // A short batch is the last one. Exactly 500 rows leave this open, and one more, possibly
        // empty, fetch settles it.
        if (cursor->sizeHint() < kFetchRows)
            fetchedAll = true;
    }
};

ConditionReader::ConditionReader(Connection &db, const QString &sql, const ConditionLimits &limits)
    : d(std::make_unique<Private>(db, limits))
{
    if (db.kind() == DbKind::Embedded) {
        // Through the connection: its own check (interrupt()) stays in force.
        Private *p = d.get();
        db.setStepCheck([p] { return Private::progress(p) != 0; });
        d->checking = true;
        d->cursor = d->guarded([&] { return db.select(sql); });
    } else {
        d->guarded([&] {
            return db.exec(QStringLiteral("declare ve_condition no scroll cursor for ") + sql);
        });
        d->fetch();
    }
    d->names = d->cursor->columnNames();
}

ConditionReader::~ConditionReader() = default;

const QStringList &ConditionReader::columnNames() const
{
    return d->names;
}

bool ConditionReader::next()
{
    if (d->cancelled())
        throw DbError::fromTextId(QString::fromLatin1(kConditionStopped));
    bool more = d->guarded([&] { return d->cursor->next(); });
    while (!more && d->db.kind() == DbKind::Server && !d->fetchedAll) {
        d->fetch();
        more = d->cursor->next();
    }
    if (!more)
        return false;
    // With maxRows 100 the hundredth row is still given; finding row 101 throws.
    if (d->limits.maxRows > 0 && ++d->rows > d->limits.maxRows)
        throw DbError::fromTextId(QString::fromLatin1(kConditionTooMany), {QString::number(d->limits.maxRows)});
    return true;
}

QVariant ConditionReader::value(int column) const
{
    return d->cursor->value(column);
}

} // namespace ck
