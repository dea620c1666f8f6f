/*
 * Checks, stores and generates the daily schedules in CWA120, one row per employee and day with up
 * to three in and out times. Times travel as six texts in column order; parseClockTime() turns
 * them into minutes for comparison and normalScheduleTimes() into padded text for storage. Saving
 * and generating both run checkScheduleTimes() before storedTimes(), which itself refuses nothing.
 * Both write inside a transaction, so a schedule is replaced completely or not at all.
 */
#include "corekit/masterdata/Schedules.h"

#include "corekit/base/Connection.h"
#include "corekit/masterdata/HrRules.h"

#include <QtCore/QRegularExpression>

namespace ck {

namespace {

const QString kNoTime = QStringLiteral("CWA12003001");
const QString kHalfPair = QStringLiteral("CWA12003002");
const QString kOutNotAfterIn = QStringLiteral("CWA12003003");
const QString kPairsOverlap = QStringLiteral("CWA12003004");
const QString kNoTimes = QStringLiteral("CWA12003005");
const QString kNoDay = QStringLiteral("CWA12003006");
const QString kDayTaken = QStringLiteral("CWA12003007");
const QString kScheduleEndsFirst = QStringLiteral("CWA12003008");
const QString kNoWeekday = QStringLiteral("CWA12003009");
const QString kNoEmployee = QStringLiteral("CWA12003010");
const QString kNoDays = QStringLiteral("CWA12003011");
const QString kEmployeeUnknown = QStringLiteral("UMS10000042");
const QString kRangeReversed = QStringLiteral("UMS10000076");
const QString kMidnight = QStringLiteral("CWA12003012");

// Pads a short list with empty texts and drops anything past the sixth, so callers can use indexes
// 0 to 5 without checking the size.
QStringList sixTimes(const QStringList &times)
{
    QStringList out;
    for (int i = 0; i < 6; ++i)
        out.append(i < times.size() ? times.at(i).trimmed() : QString());
    return out;
}

// "00:00" to "00:00" is how a shift that is not worked has long been
// written; the clock-day evaluation reads it so too.
bool isNoShift(const std::optional<int> &in, const std::optional<int> &out)
{
    // An empty optional is not equal to 0, so a blank or unreadable time is not mistaken for
    // midnight.
    return in == 0 && out == 0;
}

// An empty time is stored as null, not as an empty text.
QVariantList storedTimes(const QStringList &times)
{
    QVariantList out;
    for (const QString &t : normalScheduleTimes(times))
        out.append(t.isEmpty() ? QVariant() : QVariant(t));
    return out;
}

// Takes eight values: employee, day and the six times. C120_002 is written as 0.
const QString kInsert = QStringLiteral("insert into CWA120 (C120_001,C120_002,C120_003,C120_004,C120_005,C120_006,"
                                       "C120_007,C120_008,C120_009) values (?,0,?,?,?,?,?,?,?)");

} // namespace

// Even positions hold in times and odd ones out times; checkScheduleTimes() picks the column of a
// problem by that index.
const QStringList &scheduleTimeColumns()
{
    static const QStringList columns{QStringLiteral("C120_004"), QStringLiteral("C120_005"), QStringLiteral("C120_006"),
                                     QStringLiteral("C120_007"), QStringLiteral("C120_008"), QStringLiteral("C120_009")};
    return columns;
}

// Gives minutes since midnight: "8:05" becomes 8 * 60 + 5 = 485. The hour may have one digit but
// the minutes need two, so "8:5" is refused, as is "24:00".
std::optional<int> parseClockTime(const QString &text)
{
    static const QRegularExpression clock(QStringLiteral("^(\\d{1,2}):(\\d{2})$"));
    const QRegularExpressionMatch m = clock.match(text.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    const int hours = m.captured(1).toInt();
    const int minutes = m.captured(2).toInt();
    if (hours > 23 || minutes > 59)
        return std::nullopt;
    return hours * 60 + minutes;
}

// Three outcomes: blank gives an empty text, a readable time gives the padded form ("8:05" becomes
// "08:05"), and unreadable text gives no value.
std::optional<QString> normalClockTime(const QString &text)
{
    if (text.trimmed().isEmpty())
        return QString();
    const std::optional<int> minutes = parseClockTime(text);
    if (!minutes)
        return std::nullopt;
    return QStringLiteral("%1:%2").arg(*minutes / 60, 2, 10, QLatin1Char('0')).arg(*minutes % 60, 2, 10, QLatin1Char('0'));
}

QStringList normalScheduleTimes(const QStringList &given)
{
    QStringList times = sixTimes(given);
    for (int pair = 0; pair < 3; ++pair) {
        const int in = pair * 2, out = in + 1;
        // Tested before padding, so "0:00" to "00:00" is cleared and stored as no times.
        if (isNoShift(parseClockTime(times.at(in)), parseClockTime(times.at(out)))) {
            times[in].clear();
            times[out].clear();
        }
        // Unreadable text is kept as given, which lets this run on unchecked input without losing
        // what was typed.
        for (int i : {in, out})
            times[i] = normalClockTime(times.at(i)).value_or(times.at(i));
    }
    return times;
}

QList<FieldProblem> checkScheduleTimes(const QStringList &given)
{
    QList<FieldProblem> problems;
    const QStringList times = sixTimes(given);
    const QStringList &columns = scheduleTimeColumns();
    bool any = false;
    // End of the last worked pair. Blank pairs leave it alone, so the third pair is still compared
    // with the first when the second is empty.
    std::optional<int> previousOut;
    for (int pair = 0; pair < 3; ++pair) {
        const int in = pair * 2, out = in + 1;
        const std::optional<int> inTime = parseClockTime(times.at(in));
        const std::optional<int> outTime = parseClockTime(times.at(out));
        bool readable = true;
        for (int i : {in, out}) {
            if (!times.at(i).isEmpty() && !parseClockTime(times.at(i))) {
                problems.append({columns.at(i), kNoTime});
                readable = false;
            }
        }
        // Unreadable text has been reported already; going on would report the same pair as half
        // filled too.
        if (!readable)
            continue;
        if ((times.at(in).isEmpty() && times.at(out).isEmpty()) || isNoShift(inTime, outTime))
            continue;
        any = true;
        if (!inTime || !outTime) {
            // The problem goes to the side that is missing.
            problems.append({columns.at(inTime ? out : in), kHalfPair});
            continue;
        }
        // The evaluations read 00:00 as no time (or the day's end), never as
        // the start of a shift that is worked.
        if (*inTime == 0 || *outTime == 0) {
            problems.append({columns.at(*inTime == 0 ? in : out), kMidnight});
            continue;
        }
        // A pair must end on the same day: 22:00 to 06:00 is refused, since 360 is not above 1320.
        // A pair may begin at the minute the previous one ended, but 11:30 after an end at 12:00
        // overlaps (690 < 720).
        if (*outTime <= *inTime)
            problems.append({columns.at(out), kOutNotAfterIn});
        else if (previousOut && *inTime < *previousOut)
            problems.append({columns.at(in), kPairsOverlap});
        previousOut = *outTime;
    }
    // Reported only when nothing else is wrong, because unreadable times do not set the flag and
    // would otherwise add this message as well.
    if (!any && problems.isEmpty())
        problems.append({columns.first(), kNoTimes});
    return problems;
}

QList<FieldProblem> checkSchedule(Connection &db, const Schedule &s, const std::optional<ScheduleKey> &original)
{
    QList<FieldProblem> problems;
    if (s.employee <= 0 || !db.exists(QStringLiteral("select 1 from HRM150 where H150_001=?"), {s.employee}))
        problems.append({QStringLiteral("C120_001"), kEmployeeUnknown});
    if (!s.day.isValid()) {
        problems.append({QStringLiteral("C120_003"), kNoDay});
    } else if (problems.isEmpty()) {
        // The row being changed would find itself, so the day is looked up only for a new row or a
        // changed employee or day.
        const bool keyChanged = !original || original->employee != s.employee || original->day != s.day;
        if (keyChanged
            && db.exists(QStringLiteral("select 1 from CWA120 where C120_001=? and C120_003=?"), {s.employee, s.day}))
            problems.append({QStringLiteral("C120_003"), kDayTaken});
    }
    problems += checkScheduleTimes(s.times);
    return problems;
}

QList<FieldProblem> saveSchedule(Connection &db, const Schedule &s, const std::optional<ScheduleKey> &original)
{
    Transaction t(db);
    const QList<FieldProblem> problems = checkSchedule(db, s, original);
    if (!problems.isEmpty())
        return problems;
    if (original) {
        // A count other than 1 means the original row is no longer there; the exception leaves
        // before the commit.
        if (db.exec(QStringLiteral("update CWA120 set C120_001=?,C120_003=?,C120_004=?,C120_005=?,C120_006=?,"
                                   "C120_007=?,C120_008=?,C120_009=? where C120_001=? and C120_003=?"),
                    QVariantList{s.employee, s.day} + storedTimes(s.times)
                        + QVariantList{original->employee, original->day})
            != 1)
            throw DbError::fromTextId(QStringLiteral("CKD00001003"));
    } else {
        db.exec(kInsert, QVariantList{s.employee, s.day} + storedTimes(s.times));
    }
    t.commit();
    return problems;
}

bool deleteSchedule(Connection &db, const ScheduleKey &key)
{
    return db.exec(QStringLiteral("delete from CWA120 where C120_001=? and C120_003=?"), {key.employee, key.day}) == 1;
}

// Both ends are included, and weekdays count from 1 for Monday to 7 for Sunday. Monday 6 to Sunday
// 12 January 2025 with weekdays 1 and 3 gives the 6th and the 8th. A reversed range gives no days.
QList<QDate> generationDays(const QDate &first, const QDate &last, const QList<int> &weekdays)
{
    QList<QDate> days;
    if (!first.isValid() || !last.isValid())
        return days;
    for (QDate d = first; d <= last; d = d.addDays(1))
        if (weekdays.contains(d.dayOfWeek()))
            days.append(d);
    return days;
}

GenerationResult generateSchedules(Connection &db, const ScheduleGeneration &in)
{
    GenerationResult result;
    const QString from = in.fromEmployee.trimmed();
    const QString to = in.toEmployee.trimmed();
    // Employee numbers are compared as text, so "9" to "10" counts as reversed.
    if (!from.isEmpty() && !to.isEmpty() && from > to)
        result.problems.append({QStringLiteral("FromEmployee"), kRangeReversed});
    if (!in.first.isValid())
        result.problems.append({QStringLiteral("FirstDay"), kNoDay});
    if (!in.last.isValid())
        result.problems.append({QStringLiteral("LastDay"), kNoDay});
    if (in.first.isValid() && in.last.isValid() && in.last < in.first)
        result.problems.append({QStringLiteral("LastDay"), kScheduleEndsFirst});
    if (in.weekdays.isEmpty())
        result.problems.append({QStringLiteral("Weekdays"), kNoWeekday});
    result.problems += checkScheduleTimes(in.times);
    if (!result.ok())
        return result;
    const QList<QDate> days = generationDays(in.first, in.last, in.weekdays);
    // The range can be valid and still hold none of the chosen weekdays, such as Monday to Friday
    // with only Saturday chosen.
    if (days.isEmpty()) {
        result.problems.append({QStringLiteral("Weekdays"), kNoDays});
        return result;
    }

    Transaction t(db);
    // The null test is needed because a comparison with null is never true in SQL; without it,
    // employees without a state would be skipped.
    QString sql = QStringLiteral("select H150_001 from HRM150 where (H150_012 is null or H150_012<>?)");
    QVariantList params{kEmployeeLeft};
    if (!from.isEmpty()) {
        sql += QStringLiteral(" and H150_002>=?");
        params.append(from);
    }
    if (!to.isEmpty()) {
        sql += QStringLiteral(" and H150_002<=?");
        params.append(to);
    }
    // Department 0 means no restriction.
    if (in.department != 0) {
        sql += QStringLiteral(" and H150_005=?");
        params.append(in.department);
    }
    const QVariantList employees = db.column(sql + QStringLiteral(" order by H150_002"), params);
    if (employees.isEmpty()) {
        result.problems.append({QStringLiteral("FromEmployee"), kNoEmployee});
        return result;
    }
    const QVariantList times = storedTimes(in.times);
    for (const QVariant &employee : employees) {
        for (const QDate &day : days) {
            // Deleting first makes generation replace a schedule already stored for that employee
            // and day, and lets it be repeated without duplicates.
            db.exec(QStringLiteral("delete from CWA120 where C120_001=? and C120_003=?"), {employee, day});
            db.exec(kInsert, QVariantList{employee, day} + times);
            ++result.rows;
        }
    }
    t.commit();
    // Set after the commit, for the summary: 3 employees over 5 days give 15 rows.
    result.employees = int(employees.size());
    result.days = int(days.size());
    return result;
}

} // namespace ck
