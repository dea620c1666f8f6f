// Writes that meet another session's write at the same moment.
//
// Two sessions changing the same rows can lose to each other: PostgreSQL
// ends one of them with a deadlock (SQLSTATE 40P01) or a serialization
// failure (40001). Nothing of that transaction is kept, so running it once
// more is safe and nearly always succeeds. SQLite writers queue at BEGIN
// IMMEDIATE under the busy timeout and never get here (a snapshot that went
// stale, SQLITE_BUSY_SNAPSHOT, is the one exception and is treated alike).
//
// Rules that write call runWrite() around the function that opens and
// commits their ck::Transaction, so no user ever sees the engine's text.
#pragma once

#include "corekit/base/Connection.h"
#include "corekit/base/DbError.h"

#include <utility>

namespace ck {

// The text of the second lost conflict: another user changed the same data
// at the same moment, nothing was saved, try again.
inline constexpr char kWriteConflictText[] = "CKD00001061";

// True when `error` is a write lost to another session (see above).
bool isWriteConflict(const DbError &error);

// The error a second lost conflict becomes: the text of kWriteConflictText,
// with the statement, its values and the engine's code kept for the detail.
DbError writeConflictError(const DbError &cause);

// A short pause of random length before the second run: the winner of the
// conflict gets its commit done first (PostgreSQL row locks are not handed
// out in order, so at once the loser could take a row first and lose again).
void pauseBeforeRetry();

// Runs `write` (a function that begins and commits its own transaction on
// `db` and returns its result). When it loses a write conflict and `db` was
// outside a transaction, it runs once more; a second loss throws
// writeConflictError(). Inside a caller's transaction the conflict goes up
// unchanged: that transaction is lost as a whole, and its own runWrite()
// repeats it. Any other DbError goes up unchanged.
template<class Fn>
auto runWrite(Connection &db, Fn &&write) -> decltype(write())
{
    if (db.transactionDepth() > 0)
        return write();
    try {
        return write();
    } catch (const DbError &e) {
        if (!isWriteConflict(e))
            throw;
    }
    pauseBeforeRetry();
    try {
        return write();
    } catch (const DbError &e) {
        if (isWriteConflict(e))
            throw writeConflictError(e);
        throw;
    }
}

} // namespace ck
