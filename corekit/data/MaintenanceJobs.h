// The maintenance jobs of SYS920 and the code that does their work. A job
// is registered by the package that owns its data (the task package runs
// job 1, the task figure rebuild), so the parameter form runs it without
// linking that package.
#pragma once

#include <QtCore/QList>
#include <QtCore/QString>

#include <functional>

namespace ck {

class Connection;

// Progress of a job: a line of text (a record being worked on), the rows
// done so far and the rows of the current step.
using JobProgress = std::function<void(const QString &line, int done, int total)>;
using JobRunner = void (*)(Connection &db, const JobProgress &progress);

// Registers `runner` for job `number` (replacing an earlier one). A package
// registers at load through a static MaintenanceJobRegistrar, which
// unregisters when the package is unloaded.
void registerMaintenanceJob(int number, JobRunner runner);
void unregisterMaintenanceJob(int number, JobRunner runner);
JobRunner maintenanceJob(int number);

// Registers a job for the object's lifetime.
class MaintenanceJobRegistrar
{
public:
    MaintenanceJobRegistrar(int number, JobRunner runner)
        : m_number(number), m_runner(runner)
    {
        registerMaintenanceJob(number, runner);
    }
    ~MaintenanceJobRegistrar() { unregisterMaintenanceJob(m_number, m_runner); }
    MaintenanceJobRegistrar(const MaintenanceJobRegistrar &) = delete;
    MaintenanceJobRegistrar &operator=(const MaintenanceJobRegistrar &) = delete;

private:
    int m_number;
    JobRunner m_runner;
};

// Runs the jobs `numbers` (ascending job number) and stamps each row of
// SYS920: tick off, S920_005 the server time, S920_006 `userName`; each row
// is stamped once its job has run, in the job's transaction (a job that
// fails leaves its data and its row as they were; jobs done before stay). Job 1 needs its runner: without it the
// run stops with DbError "SYS90001046" before that row is stamped. Jobs
// without work of their own are only stamped. `progress` receives the
// line "SYS90001041" + data name before each job.
void runMaintenanceJobs(Connection &db, QList<int> numbers, const QString &userName, const JobProgress &progress);

} // namespace ck
