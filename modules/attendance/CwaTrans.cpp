/*
 * Checks, writes, lists and approves the attendance transactions in CWA500. They come in singly
 * through saveTrans, as a batch over employees and days, or as a grid of cells through
 * saveQuickEntry. Preview and save of a batch both go through runBatch, so they share the same
 * checks and the same daily values. The flag C500_010 ties the parts together: new rows start at
 * 0, approveTrans sets or clears it, and a row where it is set can be neither changed nor deleted
 * singly. Refusals travel back as text ids for the caller to show.
 */
#include "CwaTrans.h"

#include "CwaRun.h"

#include "corekit/base/Connection.h"
#include "corekit/core/PeriodTransService.h"
#include "corekit/data/Commfun.h"
#include "corekit/data/Rights.h"
#include "corekit/masterdata/Schedules.h"

#include <QtCore/QHash>
#include <QtCore/QSet>

#include <array>
#include <cmath>

namespace cwa {

namespace {

// Both serve as refusals: kApproved for a row whose flag is set, kGone for a row that is no longer
// found.
const QString kApproved = QStringLiteral("UMS10000248");
const QString kGone = QStringLiteral("CKD00001003");

const ck::CodeSource &itemCodes()
{
    // Table, id, code and name column, in that order. The static is built on the first call, and
    // the reference stays valid after it.
    static const ck::CodeSource source{QStringLiteral("CWA150"), QStringLiteral("C150_001"), QStringLiteral("C150_002"),
                                       QStringLiteral("C150_003"), {}};
    return source;
}

const ck::CodeSource &reasonCodes()
{
    static const ck::CodeSource source{QStringLiteral("CWA160"), QStringLiteral("C160_001"), QStringLiteral("C160_002"),
                                       QStringLiteral("C160_003"), {}};
    return source;
}

// A date column may arrive as a date-time. Both forms come out as a plain day, which
// batchSchedules needs for keys that equal the days batchDays looks up.
QDate transDateOf(const QVariant &v)
{
    return v.typeId() == QMetaType::QDateTime ? v.toDateTime().date() : v.toDate();
}

// Minutes of a schedule time; "00:00", empty or no time is 0, not scheduled.
int transTimeMinutes(const QString &text)
{
    return ck::parseClockTime(text).value_or(0);
}

// Minutes since midnight as two-digit hours and minutes: 485 is 8 hours and 5 minutes, "08:05".
// The padding matters because saveQuickEntry compares stored times as text with '00:00'.
QString clockText(int minutes)
{
    return QStringLiteral("%1:%2").arg(minutes / 60, 2, 10, QLatin1Char('0')).arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

struct ItemInfo
{
    QString name;
    int unit = 0;
};

// Reads the items once per run, so that writing many rows needs no query for each. An id that is
// not in the hash yields an empty name and unit 0.
QHash<qint64, ItemInfo> itemInfos(ck::Connection &db)
{
    QHash<qint64, ItemInfo> items;
    const auto cursor = db.select(QStringLiteral("select C150_001,C150_003,C150_005 from CWA150"));
    while (cursor->next())
        items.insert(cursor->value(0).toLongLong(), {cursor->value(1).toString(), cursor->value(2).toInt()});
    return items;
}

// The employees batch entry and approval choose: in the number range and,
// when given, the department; every state.
ck::SqlFragment chosenEmployees(ck::Connection &db, const ck::EmployeeRange &range, qint64 department)
{
    ck::SqlFragment where = ck::employeeRangeCondition(db.dialect(), QStringLiteral("H150_002"), range);
    // Department 0 stands for no restriction. The condition and its parameter are added together,
    // so callers can put the SQL behind their own conditions as long as they add the parameters in
    // the same place.
    if (department != 0)
        where.append({QStringLiteral("H150_005=?"), {department}}, QStringLiteral(" and "));
    return where;
}

// The working hours that make up a day, from the system parameter CWA0006. Empty text, "7.5", 0 or
// a negative number gives no value, as only a whole number above 0 can be divided by.
std::optional<int> hoursPerDay(ck::Connection &db)
{
    bool ok = false;
    const int hours = Commfun::GetSysParams(db, QStringLiteral("CWA0006")).trimmed().toInt(&ok);
    if (!ok || hours <= 0)
        return std::nullopt;
    return hours;
}

} // namespace

// The same six ids in the same order as kUnitIds in CwaRunForms.cpp and unitIds in CwaScreens.cpp;
// a change to one belongs in all three.
const QStringList &unitTextIds()
{
    static const QStringList ids{QStringLiteral("COM00004009"), QStringLiteral("COM00004010"),
                                 QStringLiteral("COM00004011"), QStringLiteral("COM00004012"),
                                 QStringLiteral("COM00004031"), QStringLiteral("COM00004032")};
    return ids;
}

// Turns minutes into the unit: 90 minutes are 1.5 hours, and 240 minutes are 0.5 days at 8 hours
// per day. Any unit other than hour and day gets the minutes back unchanged.
double minutesInUnit(double minutes, int unit, int hoursPerDay)
{
    switch (unit) {
    case UnitHour:
        return minutes / 60.0;
    case UnitDay:
        // Without hours per day the result is 0 rather than a division by zero. checkBatch refuses
        // that case beforehand, since runBatch would skip each day as empty.
        return hoursPerDay > 0 ? minutes / 60.0 / hoursPerDay : 0.0;
    default:
        return minutes;
    }
}

double convertUnit(double value, int fromUnit, int toUnit, int hoursPerDay)
{
    // Only minute, hour and day convert into each other; a value in any other unit comes back as
    // it was.
    if (fromUnit == toUnit || fromUnit < UnitMinute || fromUnit > UnitDay || toUnit < UnitMinute || toUnit > UnitDay)
        return value;
    // Days cannot be converted without the hours per day, so the value stays as it is. Minutes and
    // hours still convert.
    if (hoursPerDay <= 0 && (fromUnit == UnitDay || toUnit == UnitDay))
        return value;
    // The way goes through minutes: 1.5 days at 8 hours are 1.5 * 60 * 8 = 720 minutes, which
    // minutesInUnit turns into 12 hours.
    double minutes = value;
    if (fromUnit == UnitHour)
        minutes = value * 60.0;
    else if (fromUnit == UnitDay)
        minutes = value * 60.0 * hoursPerDay;
    return minutesInUnit(minutes, toUnit, hoursPerDay);
}

// --- scheduled minutes --------------------------------------------------------------

ScheduleMinutes scheduleMinutes(const QStringList &times, const QString &start, const QString &end)
{
    // Six slots, in and out by turns. Slots missing from a short list stay 0, which counts as not
    // scheduled; times beyond the sixth are ignored.
    std::array<int, 6> t{};
    for (int i = 0; i < 6 && i < times.size(); ++i)
        t[i] = transTimeMinutes(times.at(i));
    // Takes the first in and the last out that are set. With 08:00, 12:00, 13:00, 17:00 and two
    // empty times, firstIn is 480 and lastOut is t[3], 1020.
    const int firstIn = t[0] ? t[0] : t[2] ? t[2] : t[4];
    const int lastOut = t[5] ? t[5] : t[3] ? t[3] : t[1];
    // Nothing is scheduled: no minutes, and the typed times go back untouched, empty ones
    // included.
    if (firstIn == 0 && lastOut == 0)
        return {0, start, end};
    // A typed time wins over the schedule, even "00:00"; only an empty one falls back to the first
    // in or the last out.
    int from = start.trimmed().isEmpty() ? firstIn : transTimeMinutes(start);
    int to = end.trimmed().isEmpty() ? lastOut : transTimeMinutes(end);
    // The scheduled minutes between two times are the difference of two running sums, so breaks
    // inside the range need no handling here.
    const int w1 = scheduledUpTo(t, from);
    const int w2 = scheduledUpTo(t, to);
    // A start typed after the last out, such as 18:00 with an out at 17:00, puts `from` behind
    // `to`; the maximum keeps the minutes from going below 0.
    return {std::max(0, w2 - w1), clockText(from), clockText(to)};
}

// --- one transaction ------------------------------------------------------------------

QList<ck::FieldProblem> checkTrans(ck::Connection &db, const Trans &trans)
{
    // Problems are collected and not cut off at the first, so the user sees all wrong fields at
    // once. checkBatch, in contrast, stops at the first.
    QList<ck::FieldProblem> problems;
    if (trans.itemCode.trimmed().isEmpty())
        problems.append({kFieldItem, QStringLiteral("UMS10000073")});
    else if (!ck::findByCode(db, itemCodes(), trans.itemCode))
        problems.append({kFieldItem, QStringLiteral("UMS10000072")});
    if (!trans.reasonCode.trimmed().isEmpty() && !ck::findByCode(db, reasonCodes(), trans.reasonCode))
        problems.append({kFieldReason, QStringLiteral("UMS10000074")});
    if (trans.description.trimmed().isEmpty())
        problems.append({kFieldDescription, QStringLiteral("UMS10000250")});
    // Kept beyond its own check because the day can only be tested against the schedule once the
    // employee is known.
    std::optional<ck::CodeMatch> employee;
    if (trans.employeeNumber.trimmed().isEmpty())
        problems.append({kFieldEmployee, QStringLiteral("UMS10000071")});
    else if (!(employee = ck::findByCode(db, ck::employeeCodes(), trans.employeeNumber)))
        problems.append({kFieldEmployee, QStringLiteral("UMS10000042")});
    // An empty or unreadable time counts as 0 here. Start 17:00 with an empty end is therefore
    // refused (0 < 1020), while two empty times pass.
    if (transTimeMinutes(trans.end) < transTimeMinutes(trans.start))
        problems.append({kFieldStart, QStringLiteral("UMS10000070")});
    // The employee needs a schedule row on this day or later. With an unknown employee only the
    // day itself is tested, so one mistake does not raise two problems.
    if (!trans.day.isValid()
        || (employee
            && !db.exists(QStringLiteral("select 1 from CWA120 where C120_001=? and C120_003>=?"), {employee->id, trans.day})))
        problems.append({kFieldDay, QStringLiteral("UMS10000069")});
    bool number = false;
    const double value = trans.value.trimmed().toDouble(&number);
    // Zero is refused like text that is no number; negative values pass.
    if (!number || value == 0)
        problems.append({kFieldValue, QStringLiteral("UMS10000068")});
    return problems;
}

TransResult saveTrans(ck::Connection &db, const Trans &trans, std::optional<qint64> id)
{
    TransResult result;
    ck::Transaction t(db);
    if (id) {
        // Tested before the fields, so that an approved or deleted row is reported as such and not
        // by problems in its input.
        const QString locked = transLocked(db, *id);
        if (!locked.isEmpty()) {
            result.problems.append({kFieldItem, locked});
            return result;
        }
    }
    result.problems = checkTrans(db, trans);
    if (!result.ok())
        return result;
    // Item and employee are dereferenced without a test because checkTrans has just found both;
    // these lookups must stay behind it. The reason may be blank and stays optional.
    const ck::CodeMatch item = *ck::findByCode(db, itemCodes(), trans.itemCode);
    // The unit is the item's own and is stored with the row; the input has no say in it.
    const int unit = db.value(QStringLiteral("select C150_005 from CWA150 where C150_001=?"), {item.id}).toInt();
    const qint64 employee = ck::findByCode(db, ck::employeeCodes(), trans.employeeNumber)->id;
    const std::optional<ck::CodeMatch> reason = ck::findByCode(db, reasonCodes(), trans.reasonCode);
    // A time that cannot be read is stored as "00:00", the form by which saveQuickEntry recognises
    // rows without times.
    const QString start = ck::normalClockTime(trans.start).value_or(QStringLiteral("00:00"));
    const QString end = ck::normalClockTime(trans.end).value_or(QStringLiteral("00:00"));
    const double value = trans.value.trimmed().toDouble();
    // The order has to match the first eight columns of both statements below. The reason comes
    // ninth, which is why C500_002 stands out of sequence in them.
    QVariantList values{item.id, trans.description.trimmed(), employee, trans.day, start, end, value, unit};
    if (id) {
        QString sql = QStringLiteral("update CWA500 set C500_001=?,C500_003=?,C500_004=?,C500_005=?,C500_006=?,"
                                     "C500_007=?,C500_008=?,C500_009=?");
        // A found reason adds its column and its value together, keeping markers and values in
        // step; the row id must follow as the very last value.
        if (reason) {
            sql += QStringLiteral(",C500_002=?");
            values.append(reason->id);
        }
        // The flag again in the statement that writes: an approval in between wins.
        if (db.exec(sql + QStringLiteral(" where C500_011=? and C500_010=0"), values + QVariantList{*id}) != 1) {
            // No row was written, so the row was approved or deleted after the first test.
            // transLocked tells which; if it finds the row open again, the answer is kGone.
            result.problems.append({kFieldItem, transLocked(db, *id).isEmpty() ? kGone : transLocked(db, *id)});
            return result;
        }
        result.id = *id;
    } else {
        // Insert always names the reason column, so a missing reason needs an invalid variant to
        // fill its marker.
        values.append(reason ? QVariant(reason->id) : QVariant());
        result.id = db.insert(QStringLiteral("insert into CWA500 (C500_001,C500_003,C500_004,C500_005,C500_006,C500_007,"
                                             "C500_008,C500_009,C500_002,C500_010) values (?,?,?,?,?,?,?,?,?,0)"),
                              values, QStringLiteral("C500_011"));
    }
    // Reached only after a successful write; each refusal above returns before it.
    t.commit();
    return result;
}

// Empty means the row may be changed. An invalid variant is taken as a row that does not exist,
// any flag other than 0 as approved.
QString transLocked(ck::Connection &db, qint64 id)
{
    const QVariant approved = db.value(QStringLiteral("select C500_010 from CWA500 where C500_011=?"), {id});
    if (!approved.isValid())
        return kGone;
    return approved.toInt() != 0 ? kApproved : QString();
}

QString deleteTrans(ck::Connection &db, qint64 id)
{
    // Test and delete are one statement, so an approval cannot slip in between them. The reason
    // for a failure is looked up only afterwards.
    if (db.exec(QStringLiteral("delete from CWA500 where C500_011=? and C500_010=0"), {id}) == 1)
        return {};
    const QString locked = transLocked(db, id);
    // An empty answer means the row is open by now although nothing was deleted; the caller still
    // gets a refusal, never a false success.
    return locked.isEmpty() ? kGone : locked;
}

std::optional<Trans> loadTrans(ck::Connection &db, qint64 id, bool *approved)
{
    // Left joins keep the transaction even if its item, reason or employee has no match; the code
    // is then empty. The values below are read by position, so this column order is fixed.
    const QVariantList row = db.row(
        QStringLiteral("select C150_002,C160_002,C500_003,H150_002,C500_005,C500_006,C500_007,C500_008,C500_010 "
                       "from CWA500 left join CWA150 on C150_001=C500_001 left join CWA160 on C160_001=C500_002 "
                       "left join HRM150 on H150_001=C500_004 where C500_011=?"),
        {id});
    if (row.isEmpty())
        return std::nullopt;
    // `approved` may be null when the caller does not need the flag. It is left unset when the row
    // is missing.
    if (approved)
        *approved = row.at(8).toInt() != 0;
    // Fifteen significant digits let a decimal such as 0.1 read "0.1" again, without the tail of
    // its binary form.
    return Trans{row.at(0).toString(),          row.at(1).toString(), row.at(2).toString(),
                 row.at(3).toString(),          transDateOf(row.at(4)), row.at(5).toString(),
                 row.at(6).toString(),          QString::number(row.at(7).toDouble(), 'g', 15)};
}

ck::SqlFragment transListQuery(qint64 item, const QDate &first, const QDate &last)
{
    ck::SqlFragment q{QStringLiteral("select CWA500.*,C150_002,C150_003,C160_002,C160_003,H150_002,H150_003 from CWA500 "
                                     "left join CWA150 on C150_001=C500_001 left join CWA160 on C160_001=C500_002 "
                                     "left join HRM150 on H150_001=C500_004 where C500_005>=? and C500_005<=?"),
                      {first, last}};
    // Item 0 lists all items. SQL and value are added as one fragment, so the marker order holds.
    if (item != 0)
        q.append({QStringLiteral("and C500_001=?"), {item}});
    // Limits the list to the employees the user may see.
    q.append(ck::employeeScope(QStringLiteral("C500_004")), QStringLiteral(" and "));
    // Must come last, as no condition can follow it. The row id as final key gives rows of the
    // same day and employee a fixed order.
    q.append({QStringLiteral("order by C500_005,H150_002,C500_011"), {}});
    return q;
}

QString transReportCaption(const QString &variable)
{
    // Pairs a report's field name with the text id of its caption. A field added to the list query
    // needs an entry here to have its caption found.
    static const std::pair<const char *, const char *> captions[] = {
        {"C150_002", "CWA50001017"}, {"C150_003", "CWA50001018"}, {"C160_002", "CWA50001019"},
        {"C160_003", "CWA50001020"}, {"H150_002", "CWA50001008"}, {"H150_003", "CWA50001021"},
        {"C500_003", "CWA50001009"}, {"C500_005", "CWA50001010"}, {"C500_006", "CWA50001012"},
        {"C500_007", "CWA50001013"}, {"C500_008", "CWA50001014"}, {"C500_009", "CWA50001015"},
        {"C500_010", "CWA50001022"}};
    return ck::periodCaptionOf(captions, variable);
}

QList<TransItem> transItems(ck::Connection &db)
{
    QList<TransItem> items;
    // Items with C150_008 at 0 or C150_004 other than 0 are left out. The order is by code, not by
    // id.
    const auto cursor = db.select(QStringLiteral("select C150_001,C150_002,C150_003,C150_005 from CWA150 "
                                                 "where C150_008<>0 and C150_004=0 order by C150_002"));
    while (cursor->next())
        items.append({cursor->value(0).toLongLong(), cursor->value(1).toString(), cursor->value(2).toString(),
                      cursor->value(3).toInt()});
    return items;
}

// --- batch entry ---------------------------------------------------------------------

namespace {

struct BatchEmployee
{
    qint64 id = 0;
    QString number;
};

// Ordered by number because the preview computes with the first employee of this list, which makes
// that choice predictable.
QList<BatchEmployee> batchEmployees(ck::Connection &db, const BatchEntry &entry)
{
    const ck::SqlFragment where = chosenEmployees(db, entry.employees, entry.department);
    QList<BatchEmployee> out;
    const auto cursor =
        db.select(QStringLiteral("select H150_001,H150_002 from HRM150 where ") + where.sql + QStringLiteral(" order by H150_002"),
                  where.params);
    while (cursor->next())
        out.append({cursor->value(0).toLongLong(), cursor->value(1).toString()});
    return out;
}

// The schedule times of the chosen employees within the days, by employee and day.
QHash<QPair<qint64, QDate>, QStringList> batchSchedules(ck::Connection &db, const BatchEntry &entry)
{
    const ck::SqlFragment where = chosenEmployees(db, entry.employees, entry.department);
    QHash<QPair<qint64, QDate>, QStringList> out;
    // One query for the whole batch in place of one per employee and day. The two days are bound
    // before the employee conditions, as their markers come first.
    const auto cursor = db.select(
        QStringLiteral("select C120_001,C120_003,C120_004,C120_005,C120_006,C120_007,C120_008,C120_009 from CWA120 "
                       "inner join HRM150 on H150_001=C120_001 where C120_003>=? and C120_003<=? and ")
            + where.sql,
        QVariantList{entry.first, entry.last} + where.params);
    while (cursor->next()) {
        QStringList times;
        // Columns 2 to 7 are the six times in the order scheduleMinutes expects; 0 and 1 form the
        // key.
        for (int i = 2; i < 8; ++i)
            times.append(cursor->value(i).toString());
        // If an employee has two rows for one day, the one read later replaces the earlier.
        out.insert({cursor->value(0).toLongLong(), transDateOf(cursor->value(1))}, times);
    }
    return out;
}

struct BatchDay
{
    QDate day;
    double value = 0;
    QString start;
    QString end;
};

// The value of every day of one employee.
QList<BatchDay> batchDays(const BatchEntry &entry, qint64 employee, int unit, int hours,
                          const QHash<QPair<qint64, QDate>, QStringList> &schedules)
{
    QList<BatchDay> days;
    const QString typedStart = clockText(entry.startMinutes);
    const QString typedEnd = clockText(entry.endMinutes);
    // Both ends are included: the same first and last day gives one entry.
    for (QDate day = entry.first; day <= entry.last; day = day.addDays(1)) {
        if (entry.item != kScheduledWorkItem) {
            // Items other than the scheduled one get the typed value on each day, with or without
            // a schedule. checkBatch has made sure that it is a whole number.
            days.append({day, double(entry.value.trimmed().toLongLong()), typedStart, typedEnd});
            continue;
        }
        const auto schedule = schedules.constFind({employee, day});
        if (schedule == schedules.constEnd()) {
            // A day without a schedule stays in the list with value 0 and empty times; saving
            // skips it, and the preview passes over it when it looks for start and end.
            days.append({day, 0, {}, {}});
            continue;
        }
        // The typed times bound the range as a whole, not each day. From 09:00 on the 1st to 16:00
        // on the 3rd, the 1st runs from 09:00 to its last out, the 2nd is full, and the 3rd runs
        // from its first in to 16:00.
        const ScheduleMinutes m = scheduleMinutes(*schedule, day == entry.first ? typedStart : QString(),
                                                  day == entry.last ? typedEnd : QString());
        days.append({day, minutesInUnit(m.minutes, unit, hours), m.start, m.end});
    }
    return days;
}

} // namespace

QList<ck::FieldProblem> checkBatch(ck::Connection &db, const BatchEntry &entry)
{
    QList<ck::FieldProblem> problems;
    // Adds the one problem and returns the list, so that each check below can refuse in a single
    // statement. The checks run in order, and later ones rely on earlier ones.
    const auto refuse = [&problems](const char *field, const char *id) {
        problems.append({QString::fromLatin1(field), QString::fromLatin1(id)});
        return problems;
    };
    if (entry.item == 0 || !db.exists(QStringLiteral("select 1 from CWA150 where C150_001=?"), {entry.item}))
        return refuse(kBatchItem, "UMS10000073");
    if (const auto p = ck::checkEmployeeRange(entry.employees)) {
        problems.append({kBatchFrom, p->textId});
        return problems;
    }
    if (!entry.first.isValid() || !entry.last.isValid() || entry.first > entry.last)
        return refuse(kBatchFirst, "UMS10000044");
    // Both at 0 means that no times were entered; a range starting at 00:00 with a later end
    // passes.
    if (entry.startMinutes == 0 && entry.endMinutes == 0)
        return refuse(kBatchStart, "UMS10000075");
    if (entry.endMinutes < entry.startMinutes)
        return refuse(kBatchStart, "UMS10000070");
    if (entry.item != kScheduledWorkItem) {
        const QString value = entry.value.trimmed();
        bool number = false;
        const double v = value.toDouble(&number);
        if (value.isEmpty() || !number || v == 0)
            return refuse(kBatchValue, "UMS10000252");
        // Two steps for two messages: "abc" and "0" fail above with UMS10000252, while "1.5" is a
        // number but not a whole one and ends here. batchDays reads the value as an integer and
        // would make 0 of it.
        bool integer = false;
        value.toLongLong(&integer);
        if (!integer)
            return refuse(kBatchValue, "UMS10000251");
    }
    const ck::SqlFragment where = chosenEmployees(db, entry.employees, entry.department);
    // One schedule row of any chosen employee within the days is enough, and this holds for items
    // with a typed value too.
    if (!db.exists(QStringLiteral("select 1 from CWA120 inner join HRM150 on H150_001=C120_001 "
                                  "where C120_003>=? and C120_003<=? and ")
                       + where.sql,
                   QVariantList{entry.first, entry.last} + where.params))
        return refuse(kBatchFirst, "UMS10000069");
    // Only scheduled work counted in days needs the hours per day; typed values are stored without
    // conversion.
    if (entry.item == kScheduledWorkItem
        && db.value(QStringLiteral("select C150_005 from CWA150 where C150_001=?"), {entry.item}).toInt() == UnitDay
        && !hoursPerDay(db))
        return refuse(kBatchHours, "CWA50002013");
    return problems;
}

namespace {

BatchResult runBatch(ck::Connection &db, const BatchEntry &entry, bool write)
{
    BatchResult result;
    result.problems = checkBatch(db, entry);
    if (!result.ok())
        return result;
    const QHash<qint64, ItemInfo> items = itemInfos(db);
    const ItemInfo item = items.value(entry.item);
    // The fallback 0 is harmless: checkBatch has refused the one case in which the hours are used.
    const int hours = hoursPerDay(db).value_or(0);
    const QList<BatchEmployee> employees = batchEmployees(db, entry);
    const auto schedules = batchSchedules(db, entry);
    if (!write) {
        if (employees.isEmpty())
            return result;
        // The preview shows one employee, the lowest number chosen, so its total and row count are
        // not those of the whole batch.
        const QList<BatchDay> days = batchDays(entry, employees.first().id, item.unit, hours, schedules);
        for (const BatchDay &d : days) {
            result.total += d.value;
            // Counts just the days that a save would write, by the same test on 0 as in the loop
            // below.
            if (d.value != 0)
                ++result.rows;
        }
        // The range as the computation ended with it: the first scheduled
        // day's start, the last scheduled day's end.
        for (const BatchDay &d : days)
            if (!d.start.isEmpty()) {
                // The first day with a start counts, so days without a schedule at the edge of the
                // range do not blank the result; the end is searched from the back in the same
                // way.
                result.start = d.start;
                break;
            }
        for (auto d = days.crbegin(); d != days.crend(); ++d)
            if (!d->end.isEmpty()) {
                result.end = d->end;
                break;
            }
        return result;
    }
    // A single transaction spans all employees, with one commit after the last row.
    ck::Transaction t(db);
    for (const BatchEmployee &employee : employees) {
        for (const BatchDay &d : batchDays(entry, employee.id, item.unit, hours, schedules)) {
            // Days with no value get no row. In a week with five scheduled days, two are skipped
            // here for each employee.
            if (d.value == 0)
                continue;
            // Batch rows carry no reason, and the item's name stands in as the description that
            // checkTrans demands of single entries.
            db.exec(QStringLiteral("insert into CWA500 (C500_001,C500_002,C500_003,C500_004,C500_005,C500_006,C500_007,"
                                   "C500_008,C500_009,C500_010) values (?,?,?,?,?,?,?,?,?,0)"),
                    {entry.item, QVariant(), item.name, employee.id, d.day, d.start, d.end, d.value, item.unit});
            ++result.rows;
        }
    }
    t.commit();
    return result;
}

} // namespace

BatchResult saveBatch(ck::Connection &db, const BatchEntry &entry)
{
    return runBatch(db, entry, true);
}

BatchResult previewBatch(ck::Connection &db, const BatchEntry &entry)
{
    return runBatch(db, entry, false);
}

// --- quick entry ---------------------------------------------------------------------

QuickResult saveQuickEntry(ck::Connection &db, const QList<QuickCell> &cells)
{
    QuickResult result;
    ck::Transaction t(db);
    // Shared by the check and the delete, so both mean the same rows: item, employee and day with
    // both times at 00:00. Rows with real times for that day are left alone.
    const QString replaced = QStringLiteral(" from CWA500 where C500_001=? and C500_004=? and C500_005=? "
                                            "and C500_006='00:00' and C500_007='00:00'");
    // Every cell is checked before the first write.
    for (int i = 0; i < cells.size(); ++i) {
        const QuickCell &c = cells.at(i);
        // A cell at 0 is passed over in both loops: it neither blocks the save nor removes what is
        // stored.
        if (c.value != 0
            && db.exists(QStringLiteral("select 1") + replaced + QStringLiteral(" and C500_010<>0"), {c.item, c.employee, c.day})) {
            result.refusal = kApproved;
            // The index of the cell in `cells`, which lets the caller point at the one that was
            // refused.
            result.row = i;
            return result;
        }
    }
    const QHash<qint64, ItemInfo> items = itemInfos(db);
    for (const QuickCell &c : cells) {
        if (c.value == 0)
            continue;
        const ItemInfo item = items.value(c.item);
        // Deleting before inserting makes a repeated save replace the value instead of adding to
        // it. If two cells name the same item, employee and day, the later one remains, though
        // both are counted as written.
        db.exec(QStringLiteral("delete") + replaced, {c.item, c.employee, c.day});
        db.exec(QStringLiteral("insert into CWA500 (C500_001,C500_002,C500_003,C500_004,C500_005,C500_006,C500_007,"
                               "C500_008,C500_009,C500_010) values (?,?,?,?,?,'00:00','00:00',?,?,0)"),
                {c.item, QVariant(), item.name, c.employee, c.day, c.value, item.unit});
        ++result.written;
    }
    t.commit();
    return result;
}

QList<ck::CodeMatch> quickEntryEmployees(ck::Connection &db, qint64 department)
{
    const ck::SqlFragment scope = ck::departmentScope(QStringLiteral("H150_005"));
    // The user's department scope applies even when no department is chosen; a chosen one narrows
    // it further. Parameters follow the markers: state, scope, department.
    QString sql = QStringLiteral("select H150_001,H150_002,H150_003 from HRM150 where H150_012=? and ") + scope.sql;
    QVariantList params = QVariantList{ck::kEmployeeEmployed} + scope.params;
    if (department != 0) {
        sql += QStringLiteral(" and H150_005=?");
        params.append(department);
    }
    QList<ck::CodeMatch> out;
    const auto cursor = db.select(sql + QStringLiteral(" order by H150_002"), params);
    while (cursor->next())
        out.append({cursor->value(0).toLongLong(), cursor->value(1).toString(), cursor->value(2).toString()});
    return out;
}

// --- approval --------------------------------------------------------------------------

ApprovalResult approveTrans(ck::Connection &db, const Approval &approval)
{
    ApprovalResult result;
    // Range and days are checked before any SQL is built, since the statement below changes many
    // rows at once.
    if (const auto p = ck::checkEmployeeRange(approval.employees)) {
        result.problems.append({kBatchFrom, p->textId});
        return result;
    }
    if (!approval.first.isValid() || !approval.last.isValid() || approval.first > approval.last) {
        result.problems.append({kBatchFirst, QStringLiteral("UMS10000044")});
        return result;
    }
    const ck::SqlFragment where = chosenEmployees(db, approval.employees, approval.department);
    // The employee conditions name HRM150 columns, so they sit in a subselect. Its bracket is
    // closed before the item condition, which belongs to CWA500 itself.
    QString sql = QStringLiteral("update CWA500 set C500_010=? where C500_005>=? and C500_005<=? "
                                 "and C500_004 in (select H150_001 from HRM150 where ")
                  + where.sql + QStringLiteral(")");
    // The same statement approves with 1 and withdraws with 0. The values follow the markers:
    // flag, days, employee conditions and, if an item is given, the item last.
    QVariantList params = QVariantList{approval.approve ? 1 : 0, approval.first, approval.last} + where.params;
    if (approval.item != 0) {
        sql += QStringLiteral(" and C500_001=?");
        params.append(approval.item);
    }
    // Finding no matching row is not a problem here; the caller tells it from the count.
    result.rows = db.exec(sql, params);
    return result;
}

} // namespace cwa
