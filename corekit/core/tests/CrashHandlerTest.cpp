#include "corekit/testsupport/TestDb.h"

#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>

#include <csignal>

namespace {

// A helper program installs the handler and crashes; its report must be in
// the folder and the process must still end by the signal.
TEST(CrashHandler, WritesBacktraceAndEndsBySignal)
{
    struct Case
    {
        const char *how;
        int signal;
        const char *note;   // in the report
    };
    const Case cases[] = {
        {"segv", SIGSEGV, ""},
        {"abort", SIGABRT, ""},
        {"fpe", SIGFPE, ""},
        // An exception nobody caught ends by std::terminate, which says what it was.
        {"throw", SIGABRT, "terminate: uncaught std::runtime_error: nobody caught this"},
    };
    for (const auto &[how, signal, note] : cases) {
        SCOPED_TRACE(how);
        QTemporaryDir home;
        ASSERT_TRUE(home.isValid());
        QProcess probe;
        probe.start(QCoreApplication::applicationDirPath() + QStringLiteral("/corekit_crash_probe"),
                    {home.path(), QString::fromLatin1(how)});
        ASSERT_TRUE(probe.waitForFinished(ck::test::scaledMs(30000)));
        EXPECT_EQ(probe.exitStatus(), QProcess::CrashExit);
        EXPECT_EQ(probe.exitCode(), signal);

        const QStringList reports = QDir(home.path()).entryList({QStringLiteral("CrashProbe-crash-*.txt")}, QDir::Files);
        ASSERT_EQ(reports.size(), 1);
        // CrashProbe-crash-yyyyMMdd-hhmmss-<pid>.txt
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^CrashProbe-crash-\\d{8}-\\d{6}-\\d+\\.txt$"))
                        .match(reports[0]).hasMatch()) << qPrintable(reports[0]);
        QFile f(home.filePath(reports[0]));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(f.readAll());
        EXPECT_TRUE(text.startsWith(QStringLiteral("CrashProbe crashed: "))) << qPrintable(text);
        EXPECT_TRUE(text.contains(QString::number(signal)));
        EXPECT_TRUE(text.contains(QString::fromUtf8(note))) << qPrintable(text);
        // Frames of the probe itself are in the backtrace.
        const qsizetype trace = text.indexOf(QStringLiteral("backtrace:\n"));
        ASSERT_GE(trace, 0);
        EXPECT_TRUE(text.indexOf(QStringLiteral("corekit_crash_probe"), trace) > trace) << qPrintable(text);
    }
}

} // namespace
