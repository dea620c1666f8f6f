// VeERP from its start to the login dialog, as a process: the login probe
// (preloaded) ends it when the dialog shows. The baseline is a process that
// reads the same catalogue's account-set list through sqlite3 and ends.
#include "BenchCommon.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>

namespace bench {

namespace {

QProcessEnvironment environment(const QString &home, bool probe)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // The program's settings stay inside the cache, never the user's own.
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    if (probe)
        env.insert(QStringLiteral("LD_PRELOAD"), context().binDir + QStringLiteral("/libVeLoginProbe.so"));
    return env;
}

// Runs a program to its end; the error text when it failed.
QString runProcess(const QString &program, const QString &home, bool probe)
{
    QProcess p;
    p.setProgram(program);
    p.setWorkingDirectory(home);
    p.setProcessEnvironment(environment(home, probe));
    p.start();
    if (!p.waitForFinished(30000)) {
        p.kill();
        p.waitForFinished();
        return QStringLiteral("%1 did not end within 30 s").arg(program);
    }
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return QStringLiteral("%1 ended with %2: %3")
            .arg(program)
            .arg(p.exitCode())
            .arg(QString::fromLocal8Bit(p.readAllStandardError()).left(300));
    return QString();
}

void BM_StartToLogin(benchmark::State &state)
{
    const Context &c = context();
    const QString home = c.largeHome();
    if (!QFile::exists(home + QStringLiteral("/VeSys.ves"))) {
        state.SkipWithError("no generated home folder (run bench/run.sh)");
        for (auto _ : state) {
        }
        return;
    }
    QDir().mkpath(home + QStringLiteral("/config"));
    const QString program = c.binDir + QStringLiteral("/VeERP");
    const QString baseline = c.binDir + QStringLiteral("/VeStartBaseline");
    // One start first, so both runs find the files in the page cache.
    QString error = runProcess(program, home, true);
    if (error.isEmpty())
        error = runProcess(baseline, home, false);
    if (!error.isEmpty()) {
        state.SkipWithError(error.toStdString().c_str());
        for (auto _ : state) {
        }
        return;
    }
    timeAgainstBaseline(
        state,
        [&] {
            const QString e = runProcess(program, home, true);
            if (!e.isEmpty())
                error = e;
        },
        [&] { runProcess(baseline, home, false); });
    if (!error.isEmpty())
        state.SkipWithError(error.toStdString().c_str());
}

} // namespace

void registerProcessBenchmarks()
{
    registerGuarded("VeERPStartToLogin", BM_StartToLogin)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(10);
}

} // namespace bench
