/*
 * Keeps a table of job runners by number and runs a chosen set of jobs, each together with its
 * SYS920 stamp in a transaction of its own. Registration and lookup share one mutex, which is
 * released before a runner starts, so a runner may itself use the registry.
 */
#include "corekit/data/MaintenanceJobs.h"

#include "corekit/base/Connection.h"
#include "corekit/base/DbError.h"
#include "corekit/base/TextStore.h"
#include "corekit/data/Commfun.h"

#include <QtCore/QMap>
#include <QtCore/QMutex>

#include <algorithm>

namespace ck {

namespace {

QMutex &jobMutex()
{
    static QMutex m;
    return m;
}

QMap<int, JobRunner> &jobs()
{
    // Built on first use, so a static registrar in another package can register during load
    // without depending on the order in which statics are set up.
    static QMap<int, JobRunner> map;
    return map;
}

} // namespace

void registerMaintenanceJob(int number, JobRunner runner)
{
    QMutexLocker lock(&jobMutex());
    jobs().insert(number, runner);
}

void unregisterMaintenanceJob(int number, JobRunner runner)
{
    QMutexLocker lock(&jobMutex());
    // Removed only while it is still the registered one: a package that unloads late must not take
    // away the runner that replaced its own.
    if (jobs().value(number) == runner)
        jobs().remove(number);
}

JobRunner maintenanceJob(int number)
{
    QMutexLocker lock(&jobMutex());
    return jobs().value(number);
}

void runMaintenanceJobs(Connection &db, QList<int> numbers, const QString &userName, const JobProgress &progress)
{
    std::sort(numbers.begin(), numbers.end());
    for (int number : std::as_const(numbers)) {
        const QString name =
            db.value(QStringLiteral("select S920_003 from SYS920 where S920_001=?"), {number}).toString();
        if (progress)
            progress(Commfun::GetDBString(QStringLiteral("SYS90001041"), 1) + name, 0, 0);
        // A job's work and its stamp go in together or not at all.
        Transaction t(db);
        const JobRunner runner = maintenanceJob(number);
        if (runner)
            runner(db, progress);
        else if (number == 1)
            throw DbError::fromTextId(QStringLiteral("SYS90001046"), {name});
        db.exec(QStringLiteral("update SYS920 set S920_002=0,S920_005=?,S920_006=? where S920_001=?"),
                {Commfun::GetServerDate(db), userName, number});
        t.commit();
    }
}

} // namespace ck
