// VeERP from its start to the login dialog, as a process: the login probe
// (preloaded) ends it when the dialog shows and says so; a start that ends
// any other way (a second instance, a message first) fails the benchmark.
// Under the offscreen platform and under X (an Xvfb server of its own). The
// baseline is a process that reads the same catalogue's account-set list
// through sqlite3 and ends.
#include "BenchCommon.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>

namespace bench {

namespace {

// An X server for the runs under X; empty display when none could start.
class Xvfb
{
public:
    Xvfb()
    {
        const QString program = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (program.isEmpty())
            return;
        // The server picks a free display and writes its number to us.
        m_server.start(program, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                                 QStringLiteral("0"), QStringLiteral("1280x1024x24"), QStringLiteral("-nolisten"),
                                 QStringLiteral("tcp")});
        if (!m_server.waitForStarted(5000))
            return;
        QByteArray out;
        while (!out.contains('\n') && m_server.waitForReadyRead(10000))
            out += m_server.readAllStandardOutput();
        const QString number = QString::fromLatin1(out).trimmed();
        if (!number.isEmpty())
            m_display = QLatin1Char(':') + number;
    }
    ~Xvfb()
    {
        if (m_server.state() != QProcess::NotRunning) {
            m_server.terminate();
            if (!m_server.waitForFinished(5000)) {
                m_server.kill();
                m_server.waitForFinished();
            }
        }
    }
    QString display() const { return m_display; }

private:
    QProcess m_server;
    QString m_display;
};

QProcessEnvironment environment(const QString &home, bool probe, const QString &display)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (display.isEmpty()) {
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    } else {
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("DISPLAY"), display);
    }
    // The program's home folder and settings stay inside the cache, never
    // the user's own.
    env.insert(QStringLiteral("VEERP_HOME"), home);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    if (probe)
        env.insert(QStringLiteral("LD_PRELOAD"), context().binDir + QStringLiteral("/libVeLoginProbe.so"));
    return env;
}

// Runs a program to its end; the error text when it failed. With the probe,
// only a start that showed the login dialog succeeds.
QString runProcess(const QString &program, const QString &home, bool probe, const QString &display)
{
    QProcess p;
    p.setProgram(program);
    p.setWorkingDirectory(home);
    p.setProcessEnvironment(environment(home, probe, display));
    p.start();
    if (!p.waitForFinished(30000)) {
        p.kill();
        p.waitForFinished();
        return QStringLiteral("%1 did not end within 30 s").arg(program);
    }
    const QString out = QString::fromLocal8Bit(p.readAllStandardOutput());
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return QStringLiteral("%1 ended with %2: %3")
            .arg(program)
            .arg(p.exitCode())
            .arg(QString::fromLocal8Bit(p.readAllStandardError()).left(300));
    if (probe && !out.contains(QLatin1String("login dialog shown")))
        return QStringLiteral("%1 ended without showing the login dialog").arg(program);
    return QString();
}

void BM_StartToLogin(benchmark::State &state, bool underX)
{
    const Context &c = context();
    const QString home = c.largeHome();
    if (!QFile::exists(home + QStringLiteral("/VeSys.ves")))
        return skip(state, "no generated home folder (run bench/run.sh)");
    std::unique_ptr<Xvfb> x;
    if (underX) {
        x = std::make_unique<Xvfb>();
        if (x->display().isEmpty())
            return skip(state, "no X server (Xvfb) could be started");
    }
    const QString display = x ? x->display() : QString();
    QDir().mkpath(home + QStringLiteral("/config"));
    const QString program = c.binDir + QStringLiteral("/VeERP");
    const QString baseline = c.binDir + QStringLiteral("/VeStartBaseline");
    // One start first, so both runs find the files in the page cache.
    QString error = runProcess(program, home, true, display);
    if (error.isEmpty())
        error = runProcess(baseline, home, false, display);
    if (!error.isEmpty())
        return skip(state, error.toStdString().c_str());
    timeAgainstBaseline(
        state,
        [&] {
            const QString e = runProcess(program, home, true, display);
            if (!e.isEmpty())
                error = e;
        },
        [&] { runProcess(baseline, home, false, display); });
    if (!error.isEmpty()) {
        state.SkipWithError(error.toStdString().c_str());
        addResult(QStringLiteral("VeERP start to the login dialog, %1").arg(underX ? QStringLiteral("X (Xvfb)") : QStringLiteral("offscreen")),
                  QStringLiteral("< 0.5 s"), error, QString(), false);
        return;
    }
    const double work = state.counters["work_ms"];
    addResult(QStringLiteral("VeERP start to the login dialog, %1").arg(underX ? QStringLiteral("X (Xvfb)") : QStringLiteral("offscreen")),
              QStringLiteral("< 0.5 s"), ms(work), times(state.counters["ratio"]), work < 500);
}

} // namespace

void registerProcessBenchmarks()
{
    registerGuarded("VeERPStartToLogin/offscreen", [](benchmark::State &s) { BM_StartToLogin(s, false); })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(10);
    registerGuarded("VeERPStartToLogin/xvfb", [](benchmark::State &s) { BM_StartToLogin(s, true); })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(10);
}

} // namespace bench
