/*
 * Checks, writes and reads back the four task documents, their defaults and the task states. A
 * document save first collects every problem it finds and returns them together; only without
 * problems does it open a transaction, write the row, bring dependent records up to date through
 * Tascomm and commit. Returning before the commit is how a save is given up halfway. One table of
 * column specifications drives both writing and reading, so a column absent from it is neither
 * saved nor loaded by the shared code. When a document moves to another parent, the parent it
 * leaves is updated as well, which is why its old parent is read before the row is written.
 */
#include "TaskEntryRules.h"

#include "TaskNumbering.h"
#include "TaskQueries.h"
#include "TaskRules.h"
#include "Tascomm.h"

#include "corekit/base/Connection.h"
#include "corekit/base/Dialect.h"
#include "corekit/base/NumberInput.h"
#include "corekit/data/Commfun.h"

#include <QtCore/QMap>

namespace tas {

namespace {

// One document table: its key, the columns its dialog edits, the stamp
// columns of a new and of a changed row, and the figures a new row starts
// at zero.
struct Spec
{
    // Goes into the SQL text unbound, like the column names below, so these must stay fixed
    // literals.
    const char *program;   // also the table
    const char *key;
    const char *state;     // a new row starts in plan; null when the table has no state
    QStringList columns;
    // Exactly two columns, the time and then the user, since writeRow() appends its two stamp
    // values in that order. The same holds for changedStamp.
    QStringList createdStamp;
    QStringList changedStamp;
    // Set on insert only. A later change does not touch them, so saving the dialog never resets
    // figures such as the actual work.
    QStringList zeros;
};

const Spec &spec(Document d)
{
    // Indexed by the number of the Document value, so the entries must keep the order of that
    // enum: project, task, work order, report.
    static const Spec specs[] = {
        {"TAS500", "T500_001", "T500_003",
         {"T500_002", "T500_004", "T500_005", "T500_006", "T500_007", "T500_008", "T500_010", "T500_011", "T500_015",
          "T500_016", "T500_017", "T500_023", "T500_024", "T500_025", "T500_018"},
         {"T500_019", "T500_020"},
         {"T500_021", "T500_022"},
         {"T500_012", "T500_013", "T500_014"}},
        {"TAS510", "T510_001", "T510_003",
         {"T510_002", "T510_004", "T510_005", "T510_006", "T510_007", "T510_008", "T510_009", "T510_011", "T510_012",
          "T510_016", "T510_017", "T510_018", "T510_024", "T510_025", "T510_026", "T510_019"},
         {"T510_020", "T510_021"},
         {"T510_022", "T510_023"},
         {"T510_013", "T510_014", "T510_015"}},
        {"TAS520", "T520_001", nullptr,
         {"T520_002", "T520_003", "T520_004", "T520_005", "T520_006", "T520_007", "T520_017", "T520_011", "T520_019"},
         {"T520_012", "T520_013"},
         {"T520_014", "T520_015"},
         {"T520_008"}},
        {"TAS530", "T530_001", nullptr,
         {"T530_002", "T530_003", "T530_004", "T530_005", "T530_006", "T530_007", "T530_008", "T530_009", "T530_010",
          "T530_015", "T530_016", "T530_017", "T530_018"},
         {"T530_011", "T530_012"},
         {"T530_013", "T530_014"},
         {}},
    };
    return specs[int(d)];
}

// Whether a value was given: not empty, not null, not the "none" entry -1.
bool given(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return false;
    const QString s = v.toString().trimmed();
    // Compared as text, so -1 is "none" whether it arrives as a number or a string. A 0 does count
    // as given, as it is a valid first choice in a box.
    return !s.isEmpty() && s != QLatin1String("-1");
}

QDate dateOf(const QVariant &v)
{
    return given(v) ? v.toDate() : QDate();
}

// The end of a range before its start, both given.
bool endsBeforeStart(const Values &v, const char *start, const char *end)
{
    const QDate s = dateOf(v.value(QLatin1String(start))), e = dateOf(v.value(QLatin1String(end)));
    // Equal dates pass: 5 May to 5 May is accepted, 5 May to 4 May is not. A missing or unreadable
    // date gives an invalid QDate and raises no problem here.
    return s.isValid() && e.isValid() && e < s;
}

void add(QList<Problem> &problems, const char *field, const char *textId)
{
    problems.append({QLatin1String(field), QLatin1String(textId)});
}

// The fields a document cannot be saved without, in the order of its dialog.
struct Required
{
    const char *column;
    const char *textId;
};

void checkRequired(const Values &v, std::initializer_list<Required> required, QList<Problem> &problems)
{
    // Goes on after the first gap, so the user sees all missing fields at once. A column absent
    // from the values counts as not given.
    for (const Required &r : required) {
        if (!given(v.value(QLatin1String(r.column))))
            add(problems, r.column, r.textId);
    }
}

// An empty or taken number typed for a new document of a table that is not
// numbered automatically.
void checkCode(ck::Connection &db, const Spec &s, const DocumentInput &in, const char *emptyId,
               const char *takenId, QList<Problem> &problems)
{
    const QString program = QLatin1String(s.program);
    // An existing document keeps its number, and an automatic number is drawn only in writeRow(),
    // so in both cases there is nothing typed to check.
    if (!in.key.isEmpty() || autoNumbering(db, program))
        return;
    // Trimmed just as writeRow() trims it, so the number tested is the number stored.
    const QString code = in.code.trimmed();
    if (code.isEmpty())
        add(problems, s.key, emptyId);
    else if (db.exists(QStringLiteral("select 1 from %1 where %2=?").arg(program, QLatin1String(s.key)), {code}))
        add(problems, s.key, takenId);
}

// Writes the document row: a new one under its next number (or the typed
// one), in plan where the table has states; a changed one by its key.
// Returns the number, or a problem when the row is gone.
std::optional<Problem> writeRow(ck::Connection &db, const Spec &s, const DocumentInput &in, QString &key)
{
    const QString program = QLatin1String(s.program);
    // The database's clock, so that stamps from different workstations can be compared.
    const QVariant now = Commfun::GetServerDate(db);
    const QString user = in.user.left(20);
    QStringList columns;
    QVariantList values;
    for (const QString &c : s.columns) {
        columns << c;
        // A column the caller did not supply is written as null, on a change as well. The input
        // must therefore carry every column of the specification, not only the changed ones.
        values << in.values.value(c);
    }
    if (in.key.isEmpty()) {
        // Callers reach this inside their transaction and after all checks, so a refused document
        // does not use up a number.
        key = autoNumbering(db, program) ? nextNumber(db, program, program, QLatin1String(s.key)) : in.code.trimmed();
        columns.prepend(QLatin1String(s.key));
        values.prepend(key);
        // The state is not among the edited columns, so changing a document through this function
        // leaves its state alone.
        if (s.state) {
            columns << QLatin1String(s.state);
            values << kStatePlan;
        }
        columns << s.createdStamp;
        values << now << user;
        for (const QString &z : s.zeros) {
            columns << z;
            values << 0;
        }
        // One mark per column, counted after the key, state, stamps and zeros were added. Columns
        // and values must grow in step up to this point.
        QStringList marks;
        for (qsizetype i = 0; i < columns.size(); ++i)
            marks << QStringLiteral("?");
        db.exec(QStringLiteral("insert into %1 (%2) values (%3)")
                    .arg(program, columns.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
                values);
        return std::nullopt;
    }
    key = in.key;
    columns << s.changedStamp;
    // The key comes last because it fills the mark of the where clause. Joining A and B with "=?,"
    // gives "A=?,B", and the template supplies the final "=?".
    values << now << user << key;
    const int n = db.exec(QStringLiteral("update %1 set %2=? where %3=?")
                              .arg(program, columns.join(QStringLiteral("=?,")), QLatin1String(s.key)),
                          values);
    // No row matched, so the document was deleted while it was open. The problem names no column,
    // which sends the focus to the dialog's fallback control.
    if (n != 1)
        return Problem{QString(), QStringLiteral("TAS00000001")};
    return std::nullopt;
}

SaveResult failed(const Problem &p)
{
    // The returned key is empty even if writeRow() had already assigned a number, so the caller
    // cannot take the document for saved.
    return {{p}, QString()};
}

QString param(ck::Connection &db, const char *key)
{
    return Commfun::GetSysParams(db, QLatin1String(key));
}

// A unit stored or, when none, the parameter's default unit.
QVariant unitOr(ck::Connection &db, const QVariant &unit)
{
    // Text in both cases, the form in which the unit box stores its code. Passing an invalid value
    // asks for the default.
    return given(unit) ? QVariant(unit.toString()) : QVariant(param(db, "TAS0001"));
}

} // namespace

// --- projects and tasks --------------------------------------------------------

SaveResult saveProject(ck::Connection &db, const DocumentInput &in)
{
    const Spec &s = spec(Document::Project);
    const Values &v = in.values;
    QList<Problem> problems;
    checkCode(db, s, in, "TAS50002010", "TAS50002011", problems);
    checkRequired(v,
                  {{"T500_002", "TAS50002012"},
                   {"T500_004", "TAS50002013"},
                   {"T500_006", "TAS51002014"},
                   {"T500_015", "TAS51002015"}},
                  problems);
    const QVariant category = v.value(QStringLiteral("T500_004"));
    // The category decides whether T500_016 is needed: only a T130_006 of 1 requires it. A
    // category with no row or a null flag reads as 0 and asks for nothing.
    if (given(category) && !given(v.value(QStringLiteral("T500_016")))
        && db.value(QStringLiteral("select T130_006 from TAS130 where T130_001=?"), {category}).toInt() == 1)
        add(problems, "T500_016", "TAS51002017");
    // An empty T500_007 would also convert to 0, so given() is asked first; only a real 0 makes
    // T500_008 required.
    if (given(v.value(QStringLiteral("T500_007"))) && v.value(QStringLiteral("T500_007")).toInt() == 0
        && !given(v.value(QStringLiteral("T500_008"))))
        add(problems, "T500_008", "TAS51002018");
    if (endsBeforeStart(v, "T500_024", "T500_025"))
        add(problems, "T500_025", "UMS10000320");
    if (!problems.isEmpty())
        return {problems, QString()};

    ck::Transaction t(db);
    SaveResult r;
    if (const auto gone = writeRow(db, s, in, r.key))
        return failed(*gone);
    // Runs after writeRow(), which sets r.key for a new project, and before the commit, so the row
    // and its figures take effect together.
    Tascomm::UpdateProjectInfo(db, r.key);
    t.commit();
    return r;
}

SaveResult saveTask(ck::Connection &db, const DocumentInput &in)
{
    const Spec &s = spec(Document::Task);
    const Values &v = in.values;
    QList<Problem> problems;
    checkCode(db, s, in, "TAS51002010", "TAS51002011", problems);
    checkRequired(v,
                  {{"T510_002", "TAS51002012"},
                   {"T510_004", "TAS51002013"},
                   {"T510_006", "TAS51002014"},
                   {"T510_016", "TAS51002015"},
                   {"T510_024", "TAS51002016"}},
                  problems);
    const QVariant category = v.value(QStringLiteral("T510_004"));
    // The same rule as for projects, read from the task categories: a T100_006 of 1 makes T510_017
    // required.
    if (given(category) && !given(v.value(QStringLiteral("T510_017")))
        && db.value(QStringLiteral("select T100_006 from TAS100 where T100_001=?"), {category}).toInt() == 1)
        add(problems, "T510_017", "TAS51002017");
    const QVariant sourceType = v.value(QStringLiteral("T510_008"));
    // With no type given, -1 falls outside all the cases below and no source number is asked for.
    const int source = given(sourceType) ? sourceType.toInt() : -1;
    const QString sourceNo = v.value(QStringLiteral("T510_009")).toString().trimmed();
    // Types 0 to 2 need a number. Type 2 must name an existing project and type 1 an existing
    // call; for type 0 any text will do, and type 3, the default of a task without a source, needs
    // none. The SER500 table is looked for first because an installation may lack it and the query
    // would then fail.
    if (source >= 0 && source <= 2 && sourceNo.isEmpty())
        add(problems, "T510_009", "TAS51002018");
    else if (source == 2 && !db.exists(QStringLiteral("select 1 from TAS500 where T500_001=?"), {sourceNo}))
        add(problems, "T510_009", "TAS51002019");
    else if (source == 1
             && (!db.tableExists(QStringLiteral("SER500"))
                 || !db.exists(QStringLiteral("select 1 from SER500 where S500_001=?"), {sourceNo})))
        add(problems, "T510_009", "TAS51002020");
    if (endsBeforeStart(v, "T510_025", "T510_026"))
        add(problems, "T510_026", "UMS10000320");
    if (!problems.isEmpty())
        return {problems, QString()};

    ck::Transaction t(db);
    // The project or call the task leaves keeps its figures right too.
    auto oldSource = [&](int type) {
        // The type in the condition makes the result empty when the task had another kind of
        // source, so a call number is never taken for a project number.
        return in.key.isEmpty() ? QString()
                                : db.value(QStringLiteral("select T510_009 from TAS510 where T510_001=? and T510_008=?"),
                                           {in.key, type})
                                      .toString();
    };
    // Both must be read before writeRow() overwrites T510_008 and T510_009; afterwards the old
    // source is lost.
    const QString oldProject = oldSource(2);
    const QString oldCall = oldSource(1);
    SaveResult r;
    if (const auto gone = writeRow(db, s, in, r.key))
        return failed(*gone);
    Tascomm::UpdateTasksInfo(db, r.key);
    // A task moved from project P1 to P2 gets P1 updated here, so that P1 stops counting it.
    if (!oldProject.isEmpty() && oldProject != sourceNo)
        Tascomm::UpdateProjectInfo(db, oldProject);
    // A call knows whether a task was raised from it.
    if (source == 1)
        Tascomm::UpdateCallInfo(db, sourceNo, 1);
    // Skipped when the task still belongs to the same call, which was just updated above. The type
    // is compared too, since a new source of another type may carry the same number.
    if (!oldCall.isEmpty() && (source != 1 || oldCall != sourceNo))
        Tascomm::UpdateCallInfo(db, oldCall, 1);
    t.commit();
    return r;
}

// --- work orders and reports -----------------------------------------------------

SaveResult saveWorkOrder(ck::Connection &db, const WorkOrderInput &input)
{
    const Spec &s = spec(Document::WorkOrder);
    // Copied because the executor list is rewritten and the names are added before the row is
    // written.
    WorkOrderInput in = input;
    Values &v = in.values;
    QList<Problem> problems;
    checkCode(db, s, in, "TAS52002010", "TAS52002011", problems);
    const QString task = v.value(QStringLiteral("T520_002")).toString();
    // The rework test below hangs on this one as an else, so an unknown task gives one problem on
    // T520_002 and not two.
    if (!given(task) || !db.exists(QStringLiteral("select 1 from TAS510 where T510_001=?"), {task}))
        add(problems, "T520_002", "TAS52002012");
    else if (!in.reworkTask.isEmpty()) {
        // Tested here so that a refusal appears along with the other problems. The command itself
        // runs later, inside the transaction.
        const auto state = taskState(db, in.reworkTask);
        const QString why = state ? refusal(Command::ReworkTask, *state) : QStringLiteral("TAS00000001");
        if (!why.isEmpty())
            problems.append({QStringLiteral("T520_002"), why});
    }
    // Judged by the parsed ids and not by the text, so a list with brackets but no id counts as
    // empty.
    const QList<qint64> executors = ck::Dialect::parseIdList(v.value(QStringLiteral("T520_003")).toString());
    if (executors.isEmpty())
        add(problems, "T520_003", "TAS52002013");
    checkRequired(v, {{"T520_006", "TAS52002014"}}, problems);
    if (endsBeforeStart(v, "T520_006", "T520_007"))
        add(problems, "T520_007", "UMS10000320");
    if (!problems.isEmpty())
        return {problems, QString()};

    // The executors' names go with their ids, for display.
    QStringList names;
    // The names follow the order of the employee numbers, not that of the id list. An id without
    // an employee row stays in T520_003 but adds no name.
    const auto cursor = db.select(QStringLiteral("select H150_001,H150_003 from HRM150 order by H150_002"));
    while (cursor->next()) {
        if (executors.contains(cursor->value(0).toLongLong()))
            names << cursor->value(1).toString();
    }
    v.insert(QStringLiteral("T520_003"), ck::Dialect::idList(executors));
    // Cut to 200 characters, which may shorten the last name. The ids in T520_003 remain the full
    // record of who is assigned.
    v.insert(QStringLiteral("T520_019"), names.join(QLatin1Char(',')).left(200));

    ck::Transaction t(db);
    // Read before writeRow() replaces T520_002, so that a task losing this order can be updated
    // below.
    const QString oldTask = in.key.isEmpty()
                                ? QString()
                                : db.value(QStringLiteral("select T520_002 from TAS520 where T520_001=?"), {in.key})
                                      .toString();
    SaveResult r;
    if (const auto gone = writeRow(db, s, in, r.key))
        return failed(*gone);
    if (!in.reworkTask.isEmpty()) {
        // The order and the task's way back stand or fall together.
        const Result back = reworkTask(db, in.reworkTask);
        // A refusal at this point leaves before the commit, so the work order just written is not
        // kept either.
        if (!back.ok())
            return failed({QStringLiteral("T520_002"), back.textId});
    }
    // Needs the row in its final form. If the order moved from one task to another, both are
    // updated: the new one here, the old one next.
    Tascomm::UpdateTasksInfo(db, task);
    if (!oldTask.isEmpty() && oldTask != task)
        Tascomm::UpdateTasksInfo(db, oldTask);
    t.commit();
    return r;
}

SaveResult saveReport(ck::Connection &db, const ReportInput &in)
{
    const Spec &s = spec(Document::Report);
    const Values &v = in.values;
    QList<Problem> problems;
    checkCode(db, s, in, "TAS53002010", "TAS53002011", problems);
    const QString work = v.value(QStringLiteral("T530_002")).toString();
    // One query answers two questions: no result means that the work order or its task does not
    // exist, otherwise it gives the state of the task.
    const QVariant state = given(work) ? db.value(QStringLiteral("select B.T510_003 from TAS520 A,TAS510 B "
                                                                 "where A.T520_002=B.T510_001 and A.T520_001=?"),
                                                  {work})
                                       : QVariant();
    if (!state.isValid())
        add(problems, "T530_002", "TAS53002012");
    else if (in.key.isEmpty()) {
        // Only a new report depends on the task's state. An existing one can still be corrected
        // after the task has moved on.
        const QString why = refusal(Command::NewReport, state.toInt());
        if (!why.isEmpty())
            problems.append({QStringLiteral("T530_002"), why});
    }
    checkRequired(v, {{"T530_005", "TAS53002013"}}, problems);
    if (endsBeforeStart(v, "T530_005", "T530_006"))
        add(problems, "T530_006", "UMS10000320");

    // Detail lines: the employee and item by their numbers.
    QList<std::tuple<qint64, QDate, double>> hours;
    QList<std::pair<qint64, double>> parts;
    if (in.withHours) {
        // Keyed by employee and day, so hours spread over several lines are added up before they
        // are held against the limit.
        QMap<std::pair<qint64, QDate>, ck::Money> dayTotals;
        for (int line = 0; line < in.hours.size(); ++line) {
            const HourLine &h = in.hours.at(line);
            // Blank lines are skipped, but `line` still counts them, so a problem points at the
            // row the user sees.
            if (h.employee.trimmed().isEmpty() && h.date.trimmed().isEmpty() && h.hours.trimmed().isEmpty())
                continue;
            const QVariant emp =
                db.value(QStringLiteral("select H150_001 from HRM150 where H150_002=?"), {h.employee.trimmed()});
            const QDate date = QDate::fromString(h.date.trimmed(), Qt::ISODate);
            // Hours of one day: two decimals, at most the day's 24.
            ck::NumberRule dayHours = ck::NumberRule::decimal(2);
            // The limit is converted to the units in which Money counts. It applies to a single
            // line here and to the sum of a day below.
            dayHours.maximum = ck::Money::fromUnits(24 * ck::Money::kUnitsPerWhole);
            const ck::NumberReading n = ck::readNumber(h.hours, dayHours);
            if (!emp.isValid() || !date.isValid() || !n.ok()) {
                // Said only when employee and date are right, because the problem is placed on the
                // first wrong cell: 0 employee, 1 date, 2 hours.
                const bool tooMany = emp.isValid() && date.isValid() && n.verdict == ck::NumberVerdict::TooLarge;
                problems.append({QStringLiteral("TAS531"),
                                 tooMany ? QStringLiteral("TAS53002016") : QStringLiteral("TAS53002014"), line,
                                 !emp.isValid() ? 0 : !date.isValid() ? 1 : 2});
                continue;
            }
            dayTotals[{emp.toLongLong(), date}] += n.value;
            // Lines of 16 and 9 hours each pass alone, but for the same employee and day they make
            // 25, so the second is refused; exactly 24 is allowed. The refused hours stay in the
            // sum, so further lines with hours for that day are refused as well.
            if (dayTotals[{emp.toLongLong(), date}] > dayHours.maximum.value()) {
                problems.append({QStringLiteral("TAS531"), QStringLiteral("TAS53002016"), line, 2});
                continue;
            }
            hours.append({emp.toLongLong(), date, n.value.toDouble()});
        }
    }
    if (in.withParts) {
        for (int line = 0; line < in.parts.size(); ++line) {
            const PartLine &p = in.parts.at(line);
            if (p.item.trimmed().isEmpty() && p.quantity.trimmed().isEmpty())
                continue;
            const QVariant item =
                db.value(QStringLiteral("select I150_001 from INV150 where I150_002=?"), {p.item.trimmed()});
            bool ok = false;
            const double qty = p.quantity.trimmed().toDouble(&ok);
            if (!item.isValid() || !ok || qty <= 0) {
                // The last figure is the cell to mark: 0 for an unknown item, 1 for a quantity
                // that is unreadable or not above zero.
                problems.append({QStringLiteral("TAS532"), QStringLiteral("TAS53002015"), line, !item.isValid() ? 0 : 1});
                continue;
            }
            parts.append({item.toLongLong(), qty});
        }
    }
    if (!problems.isEmpty())
        return {problems, QString()};

    ck::Transaction t(db);
    // Read before writeRow() replaces T530_002, to know which work order the report may be
    // leaving.
    const QString oldWork = in.key.isEmpty()
                                ? QString()
                                : db.value(QStringLiteral("select T530_002 from TAS530 where T530_001=?"), {in.key})
                                      .toString();
    SaveResult r;
    if (const auto gone = writeRow(db, s, in, r.key))
        return failed(*gone);
    if (in.withHours) {
        // The lines are replaced as a whole and numbered again from 1, so skipped blank lines
        // leave no gaps. With withHours set and no lines filled in, all stored hours are removed;
        // without it the stored lines stay as they are.
        db.exec(QStringLiteral("delete from TAS531 where T531_001=?"), {r.key});
        int line = 0;
        for (const auto &[emp, date, n] : std::as_const(hours))
            db.exec(QStringLiteral("insert into TAS531 (T531_001,T531_002,T531_003,T531_004,T531_005) "
                                   "values (?,?,?,?,?)"),
                    {r.key, ++line, emp, date.startOfDay(), n});
    }
    if (in.withParts) {
        // Replaced in the same way as the hours, and governed by its own flag.
        db.exec(QStringLiteral("delete from TAS532 where T532_001=?"), {r.key});
        int line = 0;
        for (const auto &[item, qty] : std::as_const(parts))
            db.exec(QStringLiteral("insert into TAS532 (T532_001,T532_002,T532_003,T532_004) values (?,?,?,?)"),
                    {r.key, ++line, item, qty});
    }
    // The follow-up state moves the task on; completion stays a command of its own.
    const QVariant followUp = v.value(QStringLiteral("T530_010"));
    if (given(followUp)) {
        // The task is reached through the work order. One already in state 3 is left there, while
        // the report itself is still saved.
        db.exec(QStringLiteral("update TAS510 set T510_003=? where T510_001=(select T520_002 from TAS520 "
                               "where T520_001=?) and T510_003<>3"),
                {followUp, work});
    }
    Tascomm::UpdateWorksInfo(db, work);
    // A report moved to another work order changes the figures of both, so the one it left is
    // updated too.
    if (!oldWork.isEmpty() && oldWork != work)
        Tascomm::UpdateWorksInfo(db, oldWork);
    t.commit();
    return r;
}

// --- reading -----------------------------------------------------------------------

std::optional<Values> readDocument(ck::Connection &db, Document document, const QString &key)
{
    const Spec &s = spec(document);
    // Key and state come first and are returned with the rest. writeRow() ignores them as values:
    // it takes the key from the input and does not write the state on a change.
    QStringList columns{QLatin1String(s.key)};
    if (s.state)
        columns << QLatin1String(s.state);
    columns << s.columns;
    const QVariantList row = db.row(QStringLiteral("select %1 from %2 where %3=?")
                                        .arg(columns.join(QLatin1Char(',')), QLatin1String(s.program),
                                             QLatin1String(s.key)),
                                    {key});
    if (row.isEmpty())
        return std::nullopt;
    Values v;
    for (qsizetype i = 0; i < columns.size(); ++i)
        v.insert(columns.at(i), row.value(i));
    return v;
}

QList<HourLine> reportHours(ck::Connection &db, const QString &reportNo)
{
    QList<HourLine> lines;
    // The left join keeps a line whose employee row is gone; it comes back with an empty number.
    // Date and hours are returned as the text saveReport() can read again: ISO format and a
    // decimal point.
    const auto c = db.select(QStringLiteral("select H.H150_002,D.T531_004,D.T531_005 from TAS531 D "
                                            "left join HRM150 H on D.T531_003=H.H150_001 where D.T531_001=? "
                                            "order by D.T531_002"),
                             {reportNo});
    while (c->next())
        lines.append({c->value(0).toString(), c->value(1).toDate().toString(Qt::ISODate),
                      QString::number(c->value(2).toDouble())});
    return lines;
}

QList<PartLine> reportParts(ck::Connection &db, const QString &reportNo)
{
    QList<PartLine> lines;
    // Joined like the hours, so a line whose item no longer exists still appears, with an empty
    // item number.
    const auto c = db.select(QStringLiteral("select I.I150_002,D.T532_004 from TAS532 D "
                                            "left join INV150 I on D.T532_003=I.I150_001 where D.T532_001=? "
                                            "order by D.T532_002"),
                             {reportNo});
    while (c->next())
        lines.append({c->value(0).toString(), QString::number(c->value(1).toDouble())});
    return lines;
}

Values newDocument(ck::Connection &db, Document document, const QString &source)
{
    // Taken from the database server and set to midnight, the same form in which the dialog's date
    // controls return a day.
    const QDateTime today = Commfun::GetServerDate(db).date().startOfDay();
    const int priority = param(db, "TAS0008").toInt();
    Values v;
    switch (document) {
    case Document::Project:
        // T500_007 starts at 1, so saveProject() does not ask for T500_008 until the user changes
        // it to 0.
        v = {{"T500_005", priority}, {"T500_006", today}, {"T500_007", 1}, {"T500_010", unitOr(db, QVariant())},
             {"T500_011", 0}, {"T500_024", today}, {"T500_025", today}};
        break;
    case Document::Task: {
        // A source given here is a project number, hence type 2. Without one the type is 3, which
        // saveTask() accepts with an empty source number.
        v = {{"T510_004", param(db, "TAS0017")},
             {"T510_005", priority},
             {"T510_006", today},
             {"T510_008", source.isEmpty() ? 3 : 2},
             {"T510_009", source},
             {"T510_011", unitOr(db, QVariant())},
             {"T510_012", 0},
             {"T510_025", today},
             {"T510_026", today}};
        // A task of a project starts with the project's customer and product.
        const QVariantList p =
            source.isEmpty() ? QVariantList()
                             : db.row(QStringLiteral("select T500_015,T500_016,T500_017,T500_023 from TAS500 "
                                                     "where T500_001=?"),
                                      {source});
        // For a project that is not found the general defaults stand, but its number stays in
        // T510_009 and saveTask() will refuse it.
        if (!p.isEmpty()) {
            v.insert(QStringLiteral("T510_016"), p.at(0));
            v.insert(QStringLiteral("T510_017"), p.at(1));
            v.insert(QStringLiteral("T510_018"), p.at(2));
            v.insert(QStringLiteral("T510_024"), p.at(3));
        }
        break;
    }
    case Document::WorkOrder: {
        // The work order takes the task's unit and planned dates to start with.
        const QVariantList t =
            source.isEmpty() ? QVariantList()
                             : db.row(QStringLiteral("select T510_011,T510_025,T510_026 from TAS510 where T510_001=?"),
                                      {source});
        // Each date falls back to today by itself: a task with a planned start but no end gives
        // its start and today. The empty test comes first because at() needs an existing element,
        // unlike value() used for the unit.
        const auto date = [&](int i) { return t.isEmpty() || !given(t.at(i)) ? QVariant(today) : t.at(i); };
        v = {{"T520_002", source.isEmpty() ? QVariant() : QVariant(source)},
             {"T520_004", unitOr(db, t.value(0))},
             {"T520_005", 0},
             {"T520_006", date(1)},
             {"T520_007", date(2)},
             {"T520_017", 1}};
        break;
    }
    case Document::Report: {
        // A report continues in the unit of its work order; unitOr() supplies the default when
        // there is no order or it has no unit.
        const QVariant unit =
            source.isEmpty() ? QVariant()
                             : db.value(QStringLiteral("select T520_004 from TAS520 where T520_001=?"), {source});
        v = {{"T530_002", source.isEmpty() ? QVariant() : QVariant(source)},
             {"T530_003", 0},
             {"T530_004", 0},
             {"T530_005", today},
             {"T530_006", today},
             {"T530_007", unitOr(db, unit)},
             {"T530_018", 0}};
        break;
    }
    }
    return v;
}

QList<std::pair<qint64, QString>> reportReasons(ck::Connection &db, const QVariant &workNo)
{
    QList<std::pair<qint64, QString>> reasons;
    if (!given(workNo))
        return reasons;
    // Reasons belong to a task category, so the query goes from the work order to its task and
    // from there to the reasons of the task's category.
    const auto c = db.select(QStringLiteral("select R.T110_001,R.T110_003 from TAS110 R,TAS520 A,TAS510 B "
                                            "where A.T520_001=? and A.T520_002=B.T510_001 "
                                            "and R.T110_002=B.T510_004 order by R.T110_003"),
                             {workNo});
    while (c->next())
        reasons.append({c->value(0).toLongLong(), c->value(1).toString()});
    return reasons;
}

// --- states ---------------------------------------------------------------------------

QVariantList stateRow(ck::Connection &db, const QString &code)
{
    // Looked up by the code, not by the id T120_001. The columns come as code, name, remark and
    // colour, the order in which saveState() writes them.
    return db.row(QStringLiteral("select T120_002,T120_003,T120_004,T120_005 from TAS120 where T120_002=?"), {code});
}

SaveResult saveState(ck::Connection &db, const StateInput &in)
{
    QList<Problem> problems;
    if (in.code.trimmed().isEmpty())
        add(problems, "T120_002", "UMS10000332");
    if (in.name.trimmed().isEmpty())
        add(problems, "T120_003", "UMS10000333");
    // Opened before the checks, unlike in the document saves, so the search for a duplicate code
    // and the write share one transaction.
    ck::Transaction t(db);
    // A code left unchanged is not searched for, since it would find its own row. A new state has
    // an empty oldCode, so any code typed for it is searched for.
    if (!in.code.trimmed().isEmpty() && in.code != in.oldCode
        && db.exists(QStringLiteral("select 1 from TAS120 where T120_002=?"), {in.code}))
        add(problems, "T120_002", "UMS10000334");
    if (!problems.isEmpty())
        return {problems, QString()};
    if (!in.oldCode.isEmpty()) {
        // Found by the old code because the code itself may be what changes. Any count other than
        // 1 means that the state is no longer there to update.
        if (db.exec(QStringLiteral("update TAS120 set T120_002=?,T120_003=?,T120_004=?,T120_005=? where T120_002=?"),
                    {in.code, in.name, in.remark, in.colour, in.oldCode})
            != 1)
            return failed({QString(), QStringLiteral("TAS00000001")});
    } else {
        db.insert(QStringLiteral("insert into TAS120 (T120_002,T120_003,T120_004,T120_005) values (?,?,?,?)"),
                  {in.code, in.name, in.remark, in.colour}, QStringLiteral("T120_001"));
    }
    t.commit();
    return {{}, in.code};
}

} // namespace tas
