#include "corekit/base/WriteRetry.h"

#include "corekit/base/TextStore.h"

#include <QtCore/QRandomGenerator>

#include <chrono>
#include <thread>

namespace ck {

bool isWriteConflict(const DbError &error)
{
    // PostgreSQL deadlock_detected, serialization_failure; SQLite
    // SQLITE_BUSY_SNAPSHOT.
    const QString &code = error.code();
    return code == QLatin1String("40P01") || code == QLatin1String("40001") || code == QLatin1String("517");
}

void pauseBeforeRetry()
{
    // Short enough for a window's thread.
    std::this_thread::sleep_for(std::chrono::milliseconds(QRandomGenerator::global()->bounded(10, 60)));
}

DbError writeConflictError(const DbError &cause)
{
    // The statement, its values and the engine's code stay for the detail.
    return DbError(Commfun::GetDBString(QString::fromLatin1(kWriteConflictText), 1), cause.sql(), cause.values(),
                   cause.code());
}

} // namespace ck
