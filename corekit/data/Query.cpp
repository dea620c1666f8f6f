/*
 * Reads a select into the data set's rows, at once with open() or in the background with
 * startFetch(), and writes changed records back to one update table. In a background fetch the
 * worker queues fields, row segments, their order and an end or failure in a FetchState, and
 * takeFetched() empties that queue in the query's thread. d->fetch names the fetch in flight;
 * whatever belongs to another one is dropped. The fields are matched to the table's columns at the
 * first write after an open, so the result must contain the key columns.
 */
#include "corekit/data/Query.h"

#include "corekit/base/Connection.h"
#include "corekit/base/DecimalColumns.h"
#include "corekit/base/DbError.h"
#include "corekit/base/Dialect.h"
#include "corekit/base/Money.h"
#include "corekit/data/ReadWorker.h"
#include "corekit/data/RowReader.h"

#include <QtCore/QPointer>
#include <QtCore/QScopeGuard>

#include <deque>
#include <mutex>
#include <variant>
#include <vector>

namespace ck {

namespace {

// Rows read at a time in place; a background fetch starts smaller so the
// first rows show at once, and hands over at least every kHandOver.
constexpr qsizetype kSegmentRows = 16384;
constexpr qsizetype kFirstRows = 256;
// The query's thread uses half of this, 30 ms, as its limit for taking batches in one go.
constexpr auto kHandOver = std::chrono::milliseconds(60);

// What a background fetch and the query share: the worker queues what it
// read, the query takes it in its own thread.
struct FetchState
{
    // Comes before any Rows: taking it opens the data set that the rows are appended to.
    struct Fields
    {
        QList<FieldDef> defs;
    };
    struct Rows
    {
        std::unique_ptr<RowSegment> rows;
    };
    // The rows in the order asked for: indexes of the rows as they came;
    // none when they came in that order.
    struct Order
    {
        // Place k holds the read index of the record that belongs there: rows read as C, A, B and
        // wanted as A, B, C give 1, 2, 0.
        std::vector<qint32> rows;
        // Nothing has to be moved, yet the message is still sent, so that End does not sort the
        // records a second time.
        bool asRead = false;
    };
    struct End
    {
    };
    struct Failed
    {
        DbError error;
    };
    using Message = std::variant<Fields, Rows, Order, End, Failed>;

    // Set in the query's thread and polled by the worker between and during reads without taking
    // the lock, hence atomic.
    std::atomic<bool> stop{false};
    // Guards queue and wakePosted together. Changed apart, a message could be queued while no
    // wake-up is on its way, and it would lie there until the next one.
    std::mutex lock;
    std::deque<Message> queue;
    bool wakePosted = false;
    // In the query's thread only:
    bool finished = false;
    // True only when the whole result arrived; a cancelled or failed fetch is finished but not
    // complete.
    bool complete = false;
    // Held until waitForFetch() throws it, which also clears it.
    std::optional<DbError> error;
};

} // namespace

struct Query::Private
{
    Connection *connection = nullptr;
    QString sql;
    QVariantList params;
    QList<FieldDef> declared;
    QString orderBy;

    // While empty, writeRecord() and writeDelete() return at once and changes stay in the data
    // set.
    QString table;
    // When none are given, map() puts the table's primary key here, and keyFields() and requery()
    // use it from then on.
    QStringList declaredKeys;
    QString declaredAutoIncrement;

    // What the update table offers the current fields; worked out on the
    // first write after each open.
    bool mapped = false;
    QString autoColumn;
    // -1 when the table has no such column or the result does not contain it; an insert then reads
    // no new number back.
    int autoField = -1;
    std::vector<int> keyFields;
    std::vector<int> writable;
    QStringList columnOfField;    // the table's spelling, empty when not a column
    std::vector<int> placesOfField;   // decimals of the column (-1: kept as it is)

    // Works out what the update table offers the fields, once after each open.
    void map(Query &q);
    // The value written for field `f`: a decimal column's value rounded as
    // the connection rounds it, so the row shows what the table holds.
    QVariant written(int f, const QVariant &value) const;

    std::unique_ptr<ReadWorker> worker;
    // Null when no fetch runs. Queued wake-ups compare their own state with this pointer to find
    // out whether they still matter.
    std::shared_ptr<FetchState> fetch;   // the fetch in flight
    // Stays after the fetch has ended, so that waitForFetch() can still report how it went.
    std::shared_ptr<FetchState> last;    // the fetch started last
    // Tells closing() that takeFetched() itself closes the data set, to reopen it with the new
    // fields or after a failure, which must not cancel the fetch.
    bool taking = false;                 // takeFetched() runs
    // The records the fetch in flight brought: runs of (first, count).
    std::vector<std::pair<Bookmark, qsizetype>> fetched;
    bool ordered = false;                // its Order came
};

namespace {

FieldType typeOfValue(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::LongLong:
        return FieldType::Integer;
    case QMetaType::Double:
        return FieldType::Float;
    case QMetaType::QByteArray:
        return FieldType::Blob;
    case QMetaType::QString:
        // An expression over a date-time column (max(), coalesce(), ...)
        // has no declared type on SQLite, only its stored text.
        return Dialect::isDateTimeText(v.toString()) ? FieldType::DateTime : FieldType::String;
    default:
        return FieldType::Unknown;
    }
}

bool sameValue(const QVariant &a, const QVariant &b)
{
    // Null equals only null, so clearing a field counts as a change, and so does filling an empty
    // one.
    const bool na = !a.isValid() || a.isNull(), nb = !b.isValid() || b.isNull();
    if (na || nb)
        return na == nb;
    if (a.typeId() == b.typeId())
        return a == b;
    // A date-time read from the database is kept as its stored text.
    if (a.typeId() == QMetaType::QDateTime || b.typeId() == QMetaType::QDateTime) {
        // Both sides are brought to one text form, a stored text by parsing it first, so that a
        // different spelling of the same moment is no change.
        auto text = [](const QVariant &v) {
            return v.typeId() == QMetaType::QDateTime ? Dialect::dateTimeText(v.toDateTime())
                                                      : Dialect::dateTimeText(Dialect::parseDateTime(v.toString()));
        };
        return text(a) == text(b);
    }
    // Other values of different types count as different: an integer 5 against a floating 5.0 is
    // written again, which costs an update but loses nothing.
    return false;
}

} // namespace

// The fields of a result: the cursor's columns with the attributes declared
// for them, then the declared calculated fields. An untyped column (an
// expression on SQLite) takes the type of its value in the first row, on
// which the cursor stands when `any`.
QList<FieldDef> resultFields(const Cursor &cursor, const QList<FieldDef> &declared, bool any)
{
    const int columns = cursor.columnCount();
    QList<FieldDef> defs;
    defs.reserve(columns + declared.size());
    for (int i = 0; i < columns; ++i) {
        FieldDef def;
        def.name = cursor.columnNames().at(i);
        def.type = cursor.columnType(i);
        def.amount = cursor.columnIsAmount(i);
        defs << def;
    }
    auto declaredFor = [&](const QString &name) -> const FieldDef * {
        for (const FieldDef &f : declared)
            if (f.name.compare(name, Qt::CaseInsensitive) == 0)
                return &f;
        return nullptr;
    };
    for (FieldDef &def : defs) {
        if (const FieldDef *decl = declaredFor(def.name)) {
            def.displayLabel = decl->displayLabel;
            def.displayFormat = decl->displayFormat;
            def.visible = decl->visible;
            def.readOnly = decl->readOnly;
            def.required = decl->required;
            def.size = decl->size;
            // Either side can make the field an amount; a declaration cannot take the mark away
            // from a column that has it.
            def.amount = def.amount || decl->amount;
            // A type the cursor knows wins. The declared type only fills a gap, and the first
            // row's value is asked last.
            if (def.type == FieldType::Unknown)
                def.type = decl->type;
        }
    }
    // Calculated fields go behind the columns, so that field i and cursor column i stay the same
    // for every i below `columns`. One that the select already returns under that name is not
    // added again.
    for (const FieldDef &decl : declared) {
        if (!decl.calculated)
            continue;
        bool present = false;
        for (const FieldDef &def : std::as_const(defs))
            present = present || def.name.compare(decl.name, Qt::CaseInsensitive) == 0;
        if (!present)
            defs << decl;
    }
    // Stops at `columns`, as the cursor has no value for calculated fields. In an empty result an
    // untyped, undeclared column stays Unknown.
    if (any) {
        for (int i = 0; i < columns; ++i)
            if (defs[i].type == FieldType::Unknown)
                defs[i].type = typeOfValue(cursor.storedValue(i));
    }
    return defs;
}

Query::Query(Connection *connection, QObject *parent) : DataSet(parent), d(std::make_unique<Private>())
{
    d->connection = connection;
}

Query::~Query()
{
    // The flag goes up first, so that a running read ends at its next check and the thread does
    // not have to work through the rest of the result.
    if (d->fetch)
        d->fetch->stop = true;
    // Ends the worker's thread before the query goes: it posts to us.
    d->worker.reset();
}

void Query::setConnection(Connection *connection)
{
    d->connection = connection;
}

Connection *Query::connection() const
{
    return d->connection;
}

void Query::setSQL(const QString &sql)
{
    d->sql = sql;
}

QString Query::sql() const
{
    return d->sql;
}

void Query::setOrderBy(const QString &fields)
{
    d->orderBy = fields;
}

QString Query::orderBy() const
{
    return d->orderBy;
}

void Query::setParams(const QVariantList &params)
{
    d->params = params;
}

void Query::addParam(const QVariant &value)
{
    d->params << value;
}

QVariantList Query::params() const
{
    return d->params;
}

void Query::clearParams()
{
    d->params.clear();
}

void Query::open(const QString &sql, const QVariantList &params)
{
    // Kept, so a later open() or requery() runs the same statement again.
    d->sql = sql;
    d->params = params;
    open();
}

void Query::open()
{
    if (!d->connection)
        throw DbError::fromTextId(QStringLiteral("CKD00001002"), {QString()}, d->sql, d->params);
    cancelFetch();
    close();
    // The new result may have other fields, and the indexes worked out for the old one would then
    // point at wrong columns.
    d->mapped = false;

    auto cursor = d->connection->select(d->sql, d->params);
    // The cursor moves to the first row before the fields are built, since that row may decide
    // their types. `any` is passed on to the reader, which thus knows that a row is already
    // waiting.
    const bool any = cursor->next();
    const QList<FieldDef> defs = resultFields(*cursor, d->declared, any);

    disableControls();
    // Also runs when something below throws, so the controls do not stay disabled.
    auto enable = qScopeGuard([this] { enableControls(); });
    setResultFields(defs);
    openEmpty();
    if (cursor->sizeHint() > 0)
        reserve(cursor->sizeHint());
    try {
        RowReader reader(*cursor, defs, any);
        while (std::unique_ptr<RowSegment> rows = reader.read(kSegmentRows))
            appendRows(std::move(rows));
        if (!d->orderBy.isEmpty())
            orderRecords(sortKeysOf(d->orderBy));
    } catch (...) {
        // A failure halfway leaves the data set closed, not open with part of the rows.
        close();
        throw;
    }
    first();
}

void Query::startFetch()
{
    if (!d->connection)
        throw DbError::fromTextId(QStringLiteral("CKD00001002"), {QString()}, d->sql, d->params);
    cancelFetch();
    // Another connection would see neither the uncommitted rows of an open transaction nor a
    // :memory: database, which belongs to the connection that made it. In both cases the rows are
    // read here and now.
    const bool inPlace = d->connection->transactionDepth() > 0
        || (d->connection->kind() == DbKind::Embedded && d->connection->databaseName() == QLatin1String(":memory:"));
    auto state = std::make_shared<FetchState>();
    d->last = state;
    if (inPlace) {
        // The error is kept, not thrown, so that a caller learns of it through fetchFinished() and
        // waitForFetch() just as from a background fetch.
        try {
            open();
        } catch (const DbError &e) {
            state->error = e;
        }
        // Set before the signals, so a slot that calls waitForFetch() finds the fetch finished.
        state->finished = true;
        state->complete = !state->error;
        Q_EMIT fetchProgress(recordCount());
        Q_EMIT fetchFinished(state->complete);
        return;
    }
    // Closed before d->fetch is set: closing() cancels the fetch in flight, which would otherwise
    // be the new one.
    close();
    d->mapped = false;
    d->fetch = state;
    if (!d->worker)
        d->worker = std::make_unique<ReadWorker>();

    // Queued for the query's thread; a wake-up is posted only when the
    // queue was empty, so a slow screen takes several batches at once.
    const auto send = [this, state](FetchState::Message message) {
        std::lock_guard<std::mutex> guard(state->lock);
        state->queue.push_back(std::move(message));
        if (state->wakePosted)
            return;
        state->wakePosted = true;
        QMetaObject::invokeMethod(
            this,
            [this, state] {
                // The wake-up may arrive after the fetch was cancelled or replaced; it then does
                // nothing.
                if (state == d->fetch)
                    takeFetched();
            },
            Qt::QueuedConnection);
    };
    // The worker gets copies, because this thread may change the statement, parameters or
    // declarations while the fetch runs.
    const QString sql = d->sql;
    const QVariantList params = d->params;
    const QList<FieldDef> declared = d->declared;
    const QList<SortKey> order = sortKeysOf(d->orderBy);
    d->fetched.clear();
    d->ordered = false;
    d->worker->post(
        *d->connection,
        [state, send, sql, params, declared, order](Connection &connection) {
            try {
                if (state->stop)
                    return;
                std::unique_ptr<Cursor> cursor = connection.selectStreaming(sql, params);
                const bool any = cursor->next();
                const QList<FieldDef> defs = resultFields(*cursor, declared, any);
                send(FetchState::Fields{defs});
                RowReader reader(*cursor, defs, any);
                RowOrder sorter(defs, order);
                qsizetype limit = kFirstRows;
                while (!state->stop) {
                    // Returns at the row limit, at the deadline or on stop, whichever comes first,
                    // so slow rows are handed over in small batches.
                    std::unique_ptr<RowSegment> rows =
                        reader.read(limit, RowReader::Clock::now() + kHandOver, &state->stop);
                    if (!rows)
                        break;
                    // The sorter has to see the rows before the next line moves them into the
                    // message.
                    sorter.take(*rows);
                    send(FetchState::Rows{std::move(rows)});
                    // Batches grow from 256 to 1024, 4096 and then 16384 rows, where they stay.
                    limit = std::min(limit * 4, kSegmentRows);
                }
                // When the sorter cannot work with the sort fields no Order is sent, and
                // takeFetched() sorts at End.
                if (!state->stop && sorter.isValid())
                    send(sorter.inOrder() ? FetchState::Order{{}, true}
                                          : FetchState::Order{sorter.order(state->stop)});
                if (!state->stop)
                    send(FetchState::End{});
            } catch (const DbError &e) {
                // Interrupting a cancelled statement can itself end in an error; after stop nobody
                // waits for it.
                if (!state->stop)
                    send(FetchState::Failed{e});
            }
        },
        [state, send](const std::exception_ptr &error) {
            try {
                // Rethrown only to get the type back: a DbError is passed on as it is, another
                // standard exception becomes a DbError with its text.
                std::rethrow_exception(error);
            } catch (const DbError &e) {
                send(FetchState::Failed{e});
            } catch (const std::exception &e) {
                send(FetchState::Failed{DbError(QString::fromLocal8Bit(e.what()))});
            }
        });
}

void Query::takeFetched()
{
    // A copy of its own keeps the state alive when a slot or hook resets d->fetch on the way.
    const std::shared_ptr<FetchState> state = d->fetch;
    std::deque<FetchState::Message> messages;
    {
        std::lock_guard<std::mutex> guard(state->lock);
        // Swapping keeps the lock short. wakePosted is cleared under the same lock, so the next
        // message the worker sends posts a new wake-up.
        messages.swap(state->queue);
        state->wakePosted = false;
    }
    d->taking = true;
    auto done = qScopeGuard([this] { d->taking = false; });
    const auto finish = [&](bool complete) {
        // Fetch, state and `taking` are all settled before the signals, because a slot may close
        // the query or start the next fetch. The guard is dismissed so that it cannot clear the
        // flag later.
        d->fetch.reset();
        state->finished = true;
        state->complete = complete;
        done.dismiss();
        d->taking = false;
        // Only a screen that is still at the top is put on the first record; one the user has
        // moved stays where it is.
        if (complete && row() <= 0)
            first();
        Q_EMIT fetchProgress(recordCount());
        Q_EMIT fetchFinished(complete);
    };
    // A screen waiting for many batches takes them a few at a time, so the
    // event loop answers between them.
    const auto until = RowReader::Clock::now() + kHandOver / 2;
    while (!messages.empty()) {
        if (RowReader::Clock::now() >= until) {
            std::lock_guard<std::mutex> guard(state->lock);
            // Put back from the last to the first, in front of what the worker added meanwhile:
            // with C and D left and E newly queued, D and then C go to the front, giving C, D, E.
            while (!messages.empty()) {
                state->queue.push_front(std::move(messages.back()));
                messages.pop_back();
            }
            // The worker may have posted a wake-up since the swap; a second one would be
            // superfluous.
            if (!state->wakePosted) {
                state->wakePosted = true;
                QMetaObject::invokeMethod(
                    this,
                    [this, state] {
                        if (state == d->fetch)
                            takeFetched();
                    },
                    Qt::QueuedConnection);
            }
            break;
        }
        FetchState::Message m = std::move(messages.front());
        messages.pop_front();
        if (auto *fields = std::get_if<FetchState::Fields>(&m)) {
            // `taking` is set here, so this close leaves the fetch running.
            close();
            setResultFields(fields->defs);
            openEmpty();
        } else if (auto *rows = std::get_if<FetchState::Rows>(&m)) {
            if (!isActive() || rows->rows->width() != fieldCount()) {
                // The data set was opened anew meanwhile: these rows are not its.
                cancelFetch();
                return;
            }
            // Counted before the segment is moved away in the next line.
            const qsizetype n = rows->rows->size();
            d->fetched.emplace_back(appendRows(std::move(rows->rows)), n);
        } else if (auto *order = std::get_if<FetchState::Order>(&m); order && order->asRead) {
            d->ordered = true;
        } else if (order) {
            std::vector<Bookmark> records;
            records.reserve(order->rows.size());
            // Translates a read index into a bookmark. With runs (10, 3) and (20, 2) it holds 10,
            // 11, 12, 20, 21, so read index 3 is the record 20.
            std::vector<Bookmark> byIndex;
            for (const auto &[first, n] : d->fetched)
                for (qsizetype i = 0; i < n; ++i)
                    byIndex.push_back(first + i);
            for (qint32 i : order->rows)
                if (i >= 0 && size_t(i) < byIndex.size())
                    records.push_back(byIndex[size_t(i)]);
            // A screen at the top of the list stays there; one the user
            // moved keeps the record it is on.
            const bool atTop = row() <= 0;
            orderRecords(records);
            if (atTop)
                first();
            d->ordered = true;
        } else if (std::holds_alternative<FetchState::End>(m)) {
            // Ordered here when the worker could not (a field it did not know).
            if (!d->ordered && !d->orderBy.isEmpty()) {
                const bool atTop = row() <= 0;
                orderRecords(sortKeysOf(d->orderBy));
                if (atTop)
                    first();
            }
            finish(true);
            return;
        } else if (auto *failed = std::get_if<FetchState::Failed>(&m)) {
            // Stored before finish() signals, so that whoever waits finds the reason. The rows
            // that had arrived are dropped by the close.
            state->error = failed->error;
            close();
            finish(false);
            return;
        }
        // The messages left over belong to the earlier fetch and go with it.
        if (d->fetch != state)
            return;   // a hook started another fetch
    }
    Q_EMIT fetchProgress(recordCount());
}

void Query::requery()
{
    QVariantList keyValues;
    QStringList keyNames;
    const int oldRow = row();
    if (row() >= 0) {
        // Stops at the first key the result lacks. The list is then shorter than declaredKeys, and
        // the row number is used in place of a search by an incomplete key.
        for (const QString &k : std::as_const(d->declaredKeys)) {
            if (fieldIndex(k) < 0)
                break;
            keyNames << k;
            keyValues << value(k);
        }
    }
    open();
    if (!keyNames.isEmpty() && keyNames.size() == d->declaredKeys.size() && locate(keyNames, keyValues))
        return;
    // Reached without a full key or when the record is no longer found, for instance after it was
    // deleted.
    if (oldRow >= 0)
        setRow(oldRow);
}

bool Query::waitForFetch()
{
    const std::shared_ptr<FetchState> state = d->last;
    // Without any fetch there is nothing to wait for, which counts as success.
    if (!state)
        return true;
    // The event loop runs while waiting, and something in it may delete the query; `self` is then
    // null and no member may be touched.
    QPointer<Query> self(this);
    if (!waitInEventLoop(this, &Query::fetchFinished, [&state] { return state->finished; })) {
        if (self)
            cancelFetch();
        return false;
    }
    if (state->error) {
        // Copied before it is cleared. The error is thrown once; waiting again for the same fetch
        // returns false.
        const DbError error = *state->error;
        state->error.reset();
        throw error;
    }
    return state->complete;
}

void Query::cancelFetch()
{
    const std::shared_ptr<FetchState> state = d->fetch;
    if (!state)
        return;
    // The flag ends the read loop, while interrupt() reaches a statement that is still busy in the
    // database and polls no flag.
    state->stop = true;
    if (d->worker)
        d->worker->interrupt();
    // Let go before the signal, so wake-ups still queued no longer match. Rows already taken are
    // not removed here, and no error is set: waitForFetch() returns false.
    d->fetch.reset();
    state->finished = true;
    state->complete = false;
    Q_EMIT fetchFinished(false);
}

bool Query::isFetching() const
{
    return d->fetch != nullptr;
}

void Query::closing()
{
    if (!d->taking)
        cancelFetch();
}

int Query::execSQL()
{
    if (!d->connection)
        throw DbError::fromTextId(QStringLiteral("CKD00001002"), {QString()}, d->sql, d->params);
    return d->connection->exec(d->sql, d->params);
}

int Query::execSQL(const QString &sql, const QVariantList &params)
{
    // Replaces the stored statement as well, so an open() without arguments would afterwards run
    // this one.
    d->sql = sql;
    d->params = params;
    return execSQL();
}

void Query::declareField(const FieldDef &def)
{
    bool replaced = false;
    for (FieldDef &f : d->declared) {
        if (f.name.compare(def.name, Qt::CaseInsensitive) == 0) {
            f = def;
            replaced = true;
        }
    }
    if (!replaced)
        d->declared << def;
    // Applies at once to an open result column of that name.
    if (isActive() && hasField(def.name) && !def.calculated) {
        // Only these attributes change on an open result; type, size and amount take effect at the
        // next open.
        setDisplayLabel(def.name, def.displayLabel);
        setDisplayFormat(def.name, def.displayFormat);
        setFieldVisible(def.name, def.visible);
        setFieldReadOnly(def.name, def.readOnly);
        setFieldRequired(def.name, def.required);
    }
}

void Query::clearDeclaredFields()
{
    d->declared.clear();
}

void Query::setUpdateTable(const QString &table, const QStringList &keyFields, const QString &autoIncrement)
{
    // The name becomes part of the statement text, where it cannot be bound, so it has to be a
    // plain identifier. An empty name is allowed and turns writing off.
    if (!table.isEmpty() && !Dialect::isIdentifier(table))
        throw DbError::fromTextId(QStringLiteral("CKD00001008"), {table});
    d->table = table;
    d->declaredKeys = keyFields;
    d->declaredAutoIncrement = autoIncrement;
    d->mapped = false;
}

QString Query::updateTable() const
{
    return d->table;
}

QStringList Query::keyFields() const
{
    return d->declaredKeys;
}

namespace {

// Looks up `name` in `list` without regard to case; -1 when missing.
int indexIgnoringCase(const QStringList &list, const QString &name)
{
    for (int i = 0; i < list.size(); ++i)
        if (list.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

} // namespace

// Works out which fields are columns of the update table and which are keys.
static void mapToTable(Query &q, Connection &connection, const QString &table, QStringList &keys,
                       QString &autoColumn, int &autoField, std::vector<int> &keyFields,
                       std::vector<int> &writable, QStringList &columnOfField)
{
    const TableInfo info = connection.tableInfo(table);
    if (!info.exists)
        throw DbError::fromTextId(QStringLiteral("CKD00001011"), {table});
    if (keys.isEmpty())
        keys = info.primaryKey;
    // Without a key, an update or delete could not name a single row.
    if (keys.isEmpty())
        throw DbError::fromTextId(QStringLiteral("CKD00001016"), {table});
    if (autoColumn.isEmpty())
        autoColumn = info.autoIncrement;

    columnOfField.clear();
    writable.clear();
    keyFields.clear();
    for (int f = 0; f < q.fieldCount(); ++f) {
        const FieldDef &def = q.field(f);
        // A calculated field is never written, even when a column has the same name.
        const int column = def.calculated ? -1 : indexIgnoringCase(info.columns, def.name);
        // One entry for each field, empty ones included, so the list can be read by field index.
        columnOfField << (column >= 0 ? info.columns.at(column) : QString());
        if (column >= 0)
            writable.push_back(f);
    }
    for (const QString &k : std::as_const(keys)) {
        const int f = q.fieldIndex(k);
        // A key the select does not return leaves the where clause without a value, so writing is
        // refused before any statement runs.
        if (f < 0 || columnOfField.at(f).isEmpty())
            throw DbError::fromTextId(QStringLiteral("CKD00001016"), {table});
        keyFields.push_back(f);
    }
    autoField = autoColumn.isEmpty() ? -1 : q.fieldIndex(autoColumn);
    if (autoField >= 0 && columnOfField.at(autoField).isEmpty())
        autoField = -1;
}

void Query::Private::map(Query &q)
{
    if (mapped)
        return;
    // Worked on as a copy: when the mapping throws, the declared keys stay as given, `mapped`
    // stays false and the next write tries again.
    QStringList keys = declaredKeys;
    autoColumn = declaredAutoIncrement;
    mapToTable(q, *connection, table, keys, autoColumn, autoField, keyFields, writable, columnOfField);
    declaredKeys = keys;
    placesOfField.assign(size_t(columnOfField.size()), -1);
    for (int f : writable)
        placesOfField[size_t(f)] = DecimalColumns::find(table, columnOfField.at(f)).places;
    mapped = true;
}

QVariant Query::Private::written(int f, const QVariant &value) const
{
    const int places = placesOfField[size_t(f)];
    // Only floating values are rounded, with 2 places 12.346 becomes 12.35; nulls, integers and
    // texts pass unchanged.
    if (places < 0 || value.typeId() != QMetaType::Double)
        return value;
    return roundToPlaces(value.toDouble(), places);
}

void Query::writeRecord(Bookmark record, bool inserted, const QVariantList &original)
{
    if (d->table.isEmpty())
        return;
    if (!d->connection)
        throw DbError::fromTextId(QStringLiteral("CKD00001002"), {QString()});
    d->map(*this);

    // Rounded values go back into the row once the table holds them.
    std::vector<std::pair<int, QVariant>> rounded;
    auto writtenValue = [&](int f) {
        const QVariant &stored = storedValue(record, f);
        QVariant v = d->written(f, stored);
        // Noted only when rounding changed something, so untouched fields are not set again.
        if (!sameValue(v, stored))
            rounded.emplace_back(f, v);
        return v;
    };
    auto keepRounded = [&] {
        // Called after the statement has succeeded, so a failed write leaves the row as the user
        // typed it.
        for (const auto &[f, v] : rounded)
            setStoredValue(record, f, v);
    };

    if (inserted) {
        QStringList names, holders;
        QVariantList values;
        for (int f : d->writable) {
            const QVariant v = writtenValue(f);
            if (!v.isValid() || v.isNull())
                continue;     // the column's default applies
            names << d->columnOfField.at(f);
            holders << QStringLiteral("?");
            values << v;
        }
        QString sql = QStringLiteral("insert into ") + d->table;
        // With every value null no column is named, and an empty column list would not be valid
        // SQL.
        if (names.isEmpty())
            sql += QStringLiteral(" default values");
        else
            sql += QStringLiteral(" (") + names.join(QStringLiteral(", ")) + QStringLiteral(") values (")
                + holders.join(QStringLiteral(", ")) + QLatin1Char(')');
        // A number that is already filled in is written like any other value; only an empty one is
        // left to the database and read back into the row.
        const bool readBack = d->autoField >= 0 && storedValue(record, d->autoField).isNull();
        if (readBack)
            setStoredValue(record, d->autoField, d->connection->insert(sql, values, d->columnOfField.at(d->autoField)));
        else
            d->connection->exec(sql, values);
        keepRounded();
        return;
    }

    QStringList sets;
    QVariantList values;
    for (int f : d->writable) {
        const QVariant now = writtenValue(f);
        // The rounded value is compared: with 12.35 stored, a typed 12.346 becomes 12.35 and is no
        // change.
        if (f < original.size() && sameValue(now, original.at(f)))
            continue;
        sets << d->columnOfField.at(f) + QStringLiteral(" = ?");
        values << now;
    }
    if (sets.isEmpty()) {
        // Nothing is sent, but the row may still show the unrounded 12.346 and has to get the
        // table's 12.35.
        keepRounded();
        return;
    }
    QStringList where;
    for (int f : d->keyFields) {
        where << d->columnOfField.at(f) + QStringLiteral(" = ?");
        // The key as it was before the edit, since the table still holds that one when the user
        // changed it. Added after the new values, in the order of the question marks.
        values << (f < original.size() ? original.at(f) : storedValue(record, f));
    }
    const QString sql = QStringLiteral("update ") + d->table + QStringLiteral(" set ") + sets.join(QStringLiteral(", "))
        + QStringLiteral(" where ") + where.join(QStringLiteral(" and "));
    // No row matched: the record was deleted or its key changed meanwhile. Without the error the
    // edit would be lost unnoticed.
    if (d->connection->exec(sql, values) == 0)
        throw DbError::fromTextId(QStringLiteral("CKD00001003"), {}, sql, values);
    keepRounded();
}

void Query::writeDelete(Bookmark record)
{
    if (d->table.isEmpty())
        return;
    if (!d->connection)
        throw DbError::fromTextId(QStringLiteral("CKD00001002"), {QString()});
    d->map(*this);
    QStringList where;
    QVariantList values;
    for (int f : d->keyFields) {
        where << d->columnOfField.at(f) + QStringLiteral(" = ?");
        values << storedValue(record, f);
    }
    const QString sql = QStringLiteral("delete from ") + d->table + QStringLiteral(" where ")
        + where.join(QStringLiteral(" and "));
    // As with an update, a record that is already gone is reported and not taken for deleted.
    if (d->connection->exec(sql, values) == 0)
        throw DbError::fromTextId(QStringLiteral("CKD00001003"), {}, sql, values);
}

} // namespace ck
