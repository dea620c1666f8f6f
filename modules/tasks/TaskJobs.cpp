// Maintenance job 1 of SYS920: rebuilds the derived figures of every work
// order, task and project from their current rows (actual work, completion,
// counts, actual starts, the plan/execute state). The completion dates of
// tasks and projects are recorded by the user's completion and have no rows
// to be rebuilt from: they stay. The task package registers the job, so the
// parameter form runs it without linking the package.
#include "corekit/base/Connection.h"
#include "corekit/data/MaintenanceJobs.h"
#include "modules/tasks/Tascomm.h"

#include <memory>

namespace {

// Each loop reads its keys first: the routines write while it walks.
QList<QVariantList> keysAndNames(ck::Connection &db, const QString &sql)
{
    QList<QVariantList> rows;
    std::unique_ptr<ck::Cursor> cursor = db.select(sql);
    while (cursor->next())
        rows.append({cursor->value(0), cursor->value(1)});
    return rows;
}

void recomputeTaskFigures(ck::Connection &db, const ck::JobProgress &progress)
{
    // All or nothing: a failure part-way leaves every figure as it was.
    ck::Transaction t(db);
    struct Step
    {
        const char *sql;
        void (*update)(ck::Connection &, const QString &);
    };
    const Step steps[] = {
        {"select T520_001,T520_002 from TAS520 order by T520_001", &Tascomm::UpdateWorksInfo},
        {"select T510_001,T510_002 from TAS510 order by T510_001", &Tascomm::UpdateTasksInfo},
        {"select T500_001,T500_002 from TAS500 order by T500_001", &Tascomm::UpdateProjectInfo},
    };
    for (const Step &step : steps) {
        const QList<QVariantList> rows = keysAndNames(db, QString::fromLatin1(step.sql));
        for (int i = 0; i < rows.size(); ++i) {
            const QString key = rows[i][0].toString();
            if (progress)
                progress(key + QStringLiteral("  ") + rows[i][1].toString(), i, int(rows.size()));
            step.update(db, key);
        }
        if (progress)
            progress(QString(), int(rows.size()), int(rows.size()));
    }
    t.commit();
}

const ck::MaintenanceJobRegistrar taskFigures(1, &recomputeTaskFigures);

} // namespace
