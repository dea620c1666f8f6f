// VeGenData: creates or fills an account set with generated data.
//
//   VeGenData --home DIR --scale full|double|small|alerts|alerts-double --create NAME [--kind 0|1]
//             [--pg HOST[:PORT] --pg-user USER --pg-password PASS] [--database NAME]
//             [--count N] [--until YYYY-MM-DD] [--tasks N] [--years N]
//   VeGenData --home DIR --scale small --number N
//   VeGenData --home DIR --forget NAME
//
// --create makes a new account set (N of them, "NAME 01".."NAME N", with
// --count) in the catalogue of the home folder and fills it; --number fills
// an existing one; --forget takes a set off the catalogue, leaving its
// database. --attendance-employees N [--attendance-month YYYY-MM] fills a
// month of the attendance run's data instead.
#include "GenAttendance.h"
#include "GenCash.h"
#include "GenPay.h"
#include "GenData.h"

#include "corekit/accountset/AccountSetCreator.h"
#include "corekit/base/DbError.h"
#include "corekit/base/Registry.h"
#include "corekit/base/TextStore.h"

#include <QtCore/QCommandLineParser>
#include <QtCore/QCoreApplication>
#include <QtCore/QDir>

#include <cstdio>

namespace {

// Flushes after each line so that progress shows during a long fill even when stdout is a pipe or
// a file, which the C library would otherwise buffer.
void say(const QString &line)
{
    std::fprintf(stdout, "%s\n", line.toLocal8Bit().constData());
    std::fflush(stdout);
}

// Returns the exit code 1 so that main can end with "return fail(...)". The message goes to stderr
// and stays out of the progress lines on stdout.
int fail(const QString &line)
{
    std::fprintf(stderr, "VeGenData: %s\n", line.toLocal8Bit().constData());
    return 1;
}

} // namespace

// Runs in three stages: check the options all modes share, collect the account sets to work on,
// then run one kind of fill over them. The first failure ends the run with 1, and sets created or
// filled before it are not undone here.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser cl;
    cl.addHelpOption();
    cl.addOptions({{"home", "Home folder holding VeSys.ves.", "dir"},
                   {"scale", "full, double, small, alerts or alerts-double.", "scale", "small"},
                   {"create", "Create a new account set of this name.", "name"},
                   {"count", "With --create: this many sets, named NAME 01, NAME 02, ...", "n", "1"},
                   {"number", "Fill the existing account set of this number.", "n"},
                   {"forget", "Remove the account set of this name from the catalogue (its database stays).", "name"},
                   {"kind", "0 SQLite, 1 PostgreSQL.", "kind", "0"},
                   {"pg", "PostgreSQL host[:port].", "host"},
                   {"pg-user", "PostgreSQL login.", "user"},
                   {"pg-password", "PostgreSQL password.", "password"},
                   {"database", "Database name of the new set.", "name"},
                   {"until", "Last declared date (default today).", "date"},
                   {"tasks", "Override the scale's number of tasks (work orders and reports follow).", "n"},
                   {"years", "Override the scale's number of years.", "n"},
                   {"cash-entries", "Only add a fund account with this many cash entries over a year (the cash "
                                    "book benchmark's data) instead of the tasks.", "n"},
                   {"cash-year", "With --cash-entries: the year of the entries (default this year).", "year"},
                   {"attendance-employees", "Only add this many employees with a month of schedules, clock punches "
                                            "and transactions (the attendance run's data) instead of the tasks.", "n"},
                   {"attendance-month", "With --attendance-employees: the month, YYYY-MM (default this month).",
                    "month"},
                   {"payroll-employees", "Only add this many employees with salary structures of 50 items, "
                                         "transactions and the period 2025/6 (the payroll run benchmark's data).", "n"}});
    // process() ends the program itself on --help, an unknown option or a missing value, so the
    // code below sees only well-formed options.
    cl.process(app);
    // A new set's default rows come in the language the program would start
    // in, as when a user makes the set there.
    ck::TextStore::instance().load(ck::TextStore::findFile({}), ck::startupLanguageId());

    // Without --home the current directory serves as home. Either way the path is made absolute
    // before it reaches the catalogue and the fills.
    const QString home = QDir(cl.value("home").isEmpty() ? QDir::currentPath() : cl.value("home")).absolutePath();
    // Resolved before the mode is known, so an unknown --scale stops even a --forget or a cash,
    // attendance or payroll fill, which do not use the scale.
    std::optional<bench::Scale> scale = bench::scaleByName(cl.value("scale"));
    if (!scale)
        return fail(QStringLiteral("unknown scale %1").arg(cl.value("scale")));
    if (cl.isSet("tasks")) {
        const int tasks = cl.value("tasks").toInt();
        // toInt() gives 0 for text that is not a number, so this check catches that as well.
        if (tasks <= 0)
            return fail(QStringLiteral("--tasks wants a positive number"));
        // Keeps the ratio of work orders and reports to tasks. With the defaults of Scale, --tasks
        // 200000 gives 1,500,000 * 200,000 / 1,000,000 = 300,000 work orders. The product exceeds
        // an int, hence the qint64, and both divisions need the old task count, so scale->tasks
        // must be replaced last. The other counts stay as the scale has them.
        scale->workOrders = int(qint64(scale->workOrders) * tasks / scale->tasks);
        scale->reports = int(qint64(scale->reports) * tasks / scale->tasks);
        scale->tasks = tasks;
    }
    if (cl.isSet("years")) {
        scale->years = cl.value("years").toInt();
        if (scale->years < 0)
            return fail(QStringLiteral("--years wants 0 or more"));
    }
    // An invalid date means "today" to fillAccountSet, so a mistyped --until has to be told apart
    // from an absent one here, or it would silently fill up to today.
    const QDate until = cl.isSet("until") ? QDate::fromString(cl.value("until"), Qt::ISODate) : QDate();
    if (cl.isSet("until") && !until.isValid())
        return fail(QStringLiteral("--until wants YYYY-MM-DD"));

    try {
        // Handled first and returns, so --create or --number given beside --forget has no effect.
        if (cl.isSet("forget")) {
            ck::Connection catalogue;
            ck::openCatalogue(catalogue, home);
            // Removes each entry whose name matches exactly, case included. Finding none is not an
            // error: the exit code is still 0.
            for (const ck::AccountSetEntry &e : ck::listAccountSets(catalogue))
                if (e.name == cl.value("forget"))
                    ck::DeleteAccountSet(catalogue, home, e.number, false);
            return 0;
        }
        // Filled by --create or --number, with --create winning when both are given. The fills
        // below treat new and existing sets alike.
        QList<ck::AccountSetEntry> targets;
        if (cl.isSet("create")) {
            // Zero, a negative number or text that is not a number counts as one set.
            const int count = qMax(1, cl.value("count").toInt());
            // Anything but exactly "1" selects SQLite.
            const ck::DbKind kind = cl.value("kind") == QLatin1String("1") ? ck::DbKind::Server : ck::DbKind::Embedded;
            for (int k = 1; k <= count; ++k) {
                // A single set keeps the bare name. With --count 3, "Demo" becomes "Demo 01",
                // "Demo 02" and "Demo 03"; from 100 on the number simply grows wider.
                const QString name = count == 1 ? cl.value("create")
                                                : QStringLiteral("%1 %2").arg(cl.value("create")).arg(k, 2, 10, QLatin1Char('0'));
                QString database = cl.value("database");
                // Several sets cannot share one given database name, so each gets its number,
                // unpadded: "bench_1", "bench_2". An empty name is passed on as it is.
                if (!database.isEmpty() && count > 1)
                    database += QStringLiteral("_%1").arg(k);
                // All sets are created before the first one is filled.
                targets.append(bench::createAccountSet(home, name, kind, cl.value("pg"), cl.value("pg-user"),
                                                       cl.value("pg-password"), database));
                say(QStringLiteral("created %1 (number %2, %3)").arg(name).arg(targets.last().number).arg(targets.last().path));
            }
        } else if (cl.isSet("number")) {
            ck::Connection catalogue;
            ck::openCatalogue(catalogue, home);
            const std::optional<ck::AccountSetEntry> entry = ck::findAccountSet(catalogue, cl.value("number").toInt());
            if (!entry)
                return fail(QStringLiteral("no account set %1 in %2").arg(cl.value("number"), home));
            targets.append(*entry);
        } else {
            return fail(QStringLiteral("give --create NAME or --number N"));
        }
        // The special fills are tried in the order cash, attendance, payroll, and each returns.
        // Only the first one given runs, and the task fill at the end is reached only when none
        // is.
        if (cl.isSet("cash-entries")) {
            const int entries = cl.value("cash-entries").toInt();
            const int year = cl.isSet("cash-year") ? cl.value("cash-year").toInt() : QDate::currentDate().year();
            // The lower bound on the year also rejects a --cash-year that is not a number, since
            // that reads as 0.
            if (entries <= 0 || year < 1900)
                return fail(QStringLiteral("--cash-entries wants a positive number, --cash-year a year"));
            for (const ck::AccountSetEntry &entry : targets) {
                ck::Connection db;
                ck::connectAccountSet(db, entry, home);
                const qint64 account = bench::fillCashBook(db, entries, QDate(year, 1, 1));
                say(QStringLiteral("filled %1: fund account %2 with %3 cash entries").arg(entry.name).arg(account).arg(entries));
            }
            return 0;
        }
        if (cl.isSet("attendance-employees")) {
            const int employees = cl.value("attendance-employees").toInt();
            // Adding "-01" turns 2025-06 into the full date 2025-06-01, so QDate does the checking
            // and a month such as 2025-13 comes out invalid. Only the year and month are passed
            // on.
            const QDate month = cl.isSet("attendance-month")
                                    ? QDate::fromString(cl.value("attendance-month") + QStringLiteral("-01"), Qt::ISODate)
                                    : QDate(QDate::currentDate().year(), QDate::currentDate().month(), 1);
            if (employees <= 0 || !month.isValid())
                return fail(QStringLiteral("--attendance-employees wants a positive number, --attendance-month YYYY-MM"));
            for (const ck::AccountSetEntry &entry : targets) {
                ck::Connection db;
                ck::connectAccountSet(db, entry, home);
                const bench::AttendanceFill f = bench::fillAttendancePeriod(db, employees, month.year(), month.month());
                say(QStringLiteral("filled %1: %2 employees, %3 punches, %4 rows").arg(entry.name).arg(f.employees).arg(f.punches).arg(f.rows));
            }
            return 0;
        }
        if (cl.isSet("payroll-employees")) {
            const int employees = cl.value("payroll-employees").toInt();
            if (employees <= 0)
                return fail(QStringLiteral("--payroll-employees wants a positive number"));
            for (const ck::AccountSetEntry &entry : targets) {
                ck::Connection db;
                ck::connectAccountSet(db, entry, home);
                // The item count is fixed at 50. The message below prints the counts and the
                // period from the returned record, which holds what was really used.
                const bench::PayrollFill fill = bench::fillPayroll(db, employees, 50);
                say(QStringLiteral("filled %1: %2 employees x %3 salary items, period %4/%5")
                        .arg(entry.name).arg(fill.employees).arg(fill.items).arg(fill.year).arg(fill.number));
            }
            return 0;
        }
        for (const ck::AccountSetEntry &entry : targets) {
            // Takes the catalogue entry rather than an open connection, unlike the fills above.
            // The callback puts the set's name before each line, so the output of several sets can
            // be told apart.
            const bench::FillReport r = bench::fillAccountSet(entry, home, *scale, until, [&](const QString &line) {
                say(QStringLiteral("  %1: %2").arg(entry.name, line));
            });
            say(QStringLiteral("filled %1: %2 rows in %3 s").arg(entry.name).arg(r.rows).arg(r.seconds, 0, 'f', 1));
        }
    } catch (const ck::AccountSetError &e) {
        // Prints the error's text id with its field and detail as they are, without looking up a
        // translated text.
        return fail(QStringLiteral("%1 %2 %3").arg(e.textId(), e.field(), e.detail()));
    } catch (const ck::DbError &e) {
        return fail(e.message());
    } catch (const std::exception &e) {
        // Also reports the std::runtime_error that fillAccountSet throws for a set that already
        // holds generated tasks.
        return fail(QString::fromUtf8(e.what()));
    }
    return 0;
}
