/*
 * Checks and stores dormitory, room, utility and meal rows, and finds the ids behind typed codes.
 * A save keeps a fixed order: a Checker turns the box texts into column values and gathers
 * problems, a transaction opens for the lookups that need the database, and writeRow() and
 * commit() follow only when the problem list is empty. An invalid QVariant stands both for an
 * empty box and for a text that failed, so the problem list, not the value, decides whether to
 * write. A row that has vanished is a returned problem for a delete but an exception for an
 * update.
 */
#include "RabRules.h"

#include "RabRulesPrivate.h"
#include "RabTexts.h"

#include "corekit/base/Connection.h"
#include "corekit/base/NumberInput.h"
#include "corekit/data/Rights.h"

#include <QtCore/QLocale>

namespace rab {

using namespace texts;

namespace {

// Picks the message for a reading that failed. Too many decimals shares the text of a number that
// is too large, and a verdict without a case of its own falls to the "not a number" text, which a
// new verdict would also get until it is given a case.
QString verdictText(ck::NumberVerdict verdict)
{
    switch (verdict) {
    case ck::NumberVerdict::Negative:
        return QString::fromLatin1(kNegative);
    case ck::NumberVerdict::NotWhole:
        return QString::fromLatin1(kNotWhole);
    case ck::NumberVerdict::TooLarge:
    case ck::NumberVerdict::TooManyDecimals:
        return QString::fromLatin1(kTooLarge);
    default:
        return QString::fromLatin1(kNotANumber);
    }
}

} // namespace

// --- reading what the boxes hold -----------------------------------------------------

QVariant Checker::text(const QString &value, const QString &field, bool required)
{
    // Blanks alone count as empty: "  " gives NULL, and a problem too if the box is required,
    // while " A1 " is stored as "A1".
    const QString t = value.trimmed();
    if (t.isEmpty()) {
        if (required)
            add(field, kRequired);
        return QVariant();
    }
    return t;
}

QVariant Checker::integer(const QString &value, const QString &field, bool required)
{
    const QString t = value.trimmed();
    if (t.isEmpty()) {
        if (required)
            add(field, kRequired);
        return QVariant();
    }
    const ck::NumberReading r = ck::readNumber(t, ck::NumberRule::integer());
    if (!r.ok()) {
        add(field, verdictText(r.verdict));
        return QVariant();
    }
    // The value is held in units, kUnitsPerWhole to one whole, so dividing brings a typed 12 back
    // as 12. The integer rule has already refused fractions, so the division cuts nothing off.
    return int(r.value.units() / ck::Money::kUnitsPerWhole);
}

QVariant Checker::number(const QString &value, const QString &field, bool required)
{
    const QString t = value.trimmed();
    if (t.isEmpty()) {
        if (required)
            add(field, kRequired);
        return QVariant();
    }
    // Areas and consumptions are never negative.
    const ck::NumberReading r = ck::readNumber(t, ck::NumberRule::decimal(4));
    if (!r.ok()) {
        add(field, verdictText(r.verdict));
        return QVariant();
    }
    // Leaves as a double, unlike price(), which hands over the Money value through toValue().
    return r.value.toDouble();
}

QVariant Checker::price(const QString &value, const QString &field)
{
    const QString t = value.trimmed();
    if (t.isEmpty())
        return QVariant();
    // A unit price keeps the four decimals of its column.
    const ck::NumberReading r = ck::readNumber(t, ck::NumberRule::decimal(4));
    if (!r.ok()) {
        add(field, verdictText(r.verdict));
        return QVariant();
    }
    return r.value.toValue();
}

// Goes through parseAmount() rather than ck::readNumber(), so amounts follow the cent rule and not
// the four-decimal rule of price(). Whether an empty box is a problem depends on the caller:
// saveRoom() passes no text id and gets NULL for an empty cost, while saveUtility() and saveMeal()
// pass one and so make the box required.
QVariant Checker::amount(const QString &value, const QString &field, const char *emptyTextId)
{
    const QString t = value.trimmed();
    if (t.isEmpty()) {
        if (emptyTextId)
            add(field, QString::fromLatin1(emptyTextId));
        return QVariant();
    }
    if (const auto a = parseAmount(t))
        return amountValue(*a);
    // parseAmount() gives no reason for a refusal, so the text is tested again to choose between
    // the two messages.
    add(field, isTooLarge(t) ? kTooLarge : kNotANumber);
    return QVariant();
}

QVariant dateValue(const QDate &date)
{
    return date.isValid() ? QVariant(date.startOfDay()) : QVariant();
}

// Builds the statement from the column list, so `columns` and `values` must have the same length
// and order: the placeholders are matched by position. Columns A and B of table T with key K give
// "insert into T (A,B) values (?,?)" for id 0, otherwise "update T set A=?,B=? where K=?". It
// neither opens nor commits a transaction; that is left to the caller.
void writeRow(ck::Connection &db, const char *table, const char *keyField, qint64 id, const QStringList &columns,
              const QVariantList &values, SaveResult &result)
{
    const QString t = QString::fromLatin1(table);
    const QString key = QString::fromLatin1(keyField);
    if (id == 0) {
        QStringList marks;
        for (qsizetype i = 0; i < columns.size(); ++i)
            marks << QStringLiteral("?");
        result.id = db.insert(QStringLiteral("insert into %1 (%2) values (%3)")
                                  .arg(t, columns.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
                              values, key);
        return;
    }
    QStringList sets;
    for (const QString &c : columns)
        sets << c + QStringLiteral("=?");
    QVariantList params = values;
    // The id goes last because the key's placeholder follows those of the set list.
    params << id;
    const QString sql = QStringLiteral("update %1 set %2 where %3=?").arg(t, sets.join(QLatin1Char(',')), key);
    // No row hit means the row is gone. Throwing here also keeps the caller from reaching its
    // commit().
    if (db.exec(sql, params) == 0)
        throw ck::DbError::fromTextId(QStringLiteral("CKD00001003"), {}, sql, params);
    result.id = id;
}

// --- lookups -------------------------------------------------------------------

std::optional<DormitoryRef> dormitoryByCode(ck::Connection &db, const QString &code)
{
    const QString c = code.trimmed();
    if (c.isEmpty())
        return std::nullopt;
    // Upper case on both sides makes the match ignore case, and the order by id makes it
    // repeatable: with "a1" under id 3 and "A1" under id 7, either spelling finds 3.
    const QVariantList r = db.row(QStringLiteral("select R100_001,R100_002,R100_003 from RAB100"
                                                 " where upper(R100_002)=upper(?) order by R100_001 limit 1"),
                                  {c});
    if (r.isEmpty())
        return std::nullopt;
    return DormitoryRef{r.at(0).toLongLong(), r.at(1).toString(), r.at(2).toString()};
}

std::optional<RoomRef> roomByCode(ck::Connection &db, qint64 dormitory, const QString &code)
{
    const QString c = code.trimmed();
    // Room codes are unique only within a dormitory, so without one there is nothing to search.
    // saveUtility() relies on this: an unset dormitory reaches here as 0 and comes back as no
    // match.
    if (c.isEmpty() || dormitory == 0)
        return std::nullopt;
    const QVariantList r = db.row(QStringLiteral("select R110_001,R110_002,R110_003,R110_004,R110_006 from RAB110"
                                                 " where R110_002=? and upper(R110_003)=upper(?)"
                                                 " order by R110_001 limit 1"),
                                  {dormitory, c});
    if (r.isEmpty())
        return std::nullopt;
    // The positions follow the select list above, so a column added or moved there must be moved
    // here too.
    return RoomRef{r.at(0).toLongLong(), r.at(1).toLongLong(), r.at(2).toString(), r.at(3).toString(),
                   r.at(4).toInt()};
}

std::optional<EmployeeRef> employeeByCode(ck::Connection &db, const QString &code)
{
    const QString c = code.trimmed();
    if (c.isEmpty())
        return std::nullopt;
    const QVariantList r = db.row(QStringLiteral("select H150_001,H150_002,H150_003 from HRM150"
                                                 " where upper(H150_002)=upper(?) order by H150_001 limit 1"),
                                  {c});
    if (r.isEmpty())
        return std::nullopt;
    return EmployeeRef{r.at(0).toLongLong(), r.at(1).toString(), r.at(2).toString()};
}

QString dormitoryPickerSql()
{
    return QStringLiteral("select R100_001,R100_002,R100_003 from RAB100 order by R100_002");
}

QString roomPickerSql()
{
    return QStringLiteral("select R110_001,R110_002,R110_003,R110_004 from RAB110 where R110_002=? order by R110_003");
}

ck::SqlFragment employeePickerQuery()
{
    // The scope brings its own placeholders, so its parameters must travel with the text; a
    // condition with a placeholder added before or after it has to put its value at the matching
    // place in the list.
    const ck::SqlFragment scope = ck::departmentScope(QStringLiteral("H150_005"));
    return {QStringLiteral("select H150_001,H150_002,H150_003 from HRM150 where ") + scope.sql
                + QStringLiteral(" order by H150_002"),
            scope.params};
}

// --- dormitories and rooms -------------------------------------------------------------

SaveResult saveDormitory(ck::Connection &db, const Dormitory &d)
{
    SaveResult result;
    Checker in;
    const QVariant code = in.text(d.code, QStringLiteral("R100_002"), true);
    const QVariant description = in.text(d.description, QStringLiteral("R100_003"), true);
    const QVariant rooms = in.integer(d.rooms, QStringLiteral("R100_005"), true);
    ck::Transaction t(db);
    // An empty code is already reported as required, so it is not looked up as well. Leaving out
    // the row's own id lets a dormitory be saved again under its unchanged code, or with only the
    // case changed.
    if (code.isValid()
        && db.exists(QStringLiteral("select 1 from RAB100 where upper(R100_002)=upper(?) and R100_001<>?"),
                     {code, d.id}))
        in.add(QStringLiteral("R100_002"), kCodeTaken);
    if (!in.problems.isEmpty()) {
        result.problems = in.problems;
        return result;
    }
    // The optional texts can be read this late because text() without `required` adds no problem;
    // a reader that can fail must run before the problem list is tested.
    writeRow(db, "RAB100", "R100_001", d.id,
             {"R100_002", "R100_003", "R100_004", "R100_005", "R100_006", "R100_007"},
             {code, description, in.text(d.address), rooms, in.text(d.phone), in.text(d.remark)}, result);
    t.commit();
    return result;
}

Problems deleteDormitory(ck::Connection &db, qint64 id)
{
    ck::Transaction t(db);
    // Rooms, utility rows and housing rows point at the dormitory by id. A new table that refers
    // to it needs its query here, or a delete would leave its rows pointing at nothing.
    for (const char *sql : {"select 1 from RAB110 where R110_002=?", "select 1 from RAB120 where R120_002=?",
                            "select 1 from RAB500 where R500_003=?"}) {
        if (db.exists(QString::fromLatin1(sql), {id}))
            return {Problem{QString(), kInUse}};
    }
    if (db.exec(QStringLiteral("delete from RAB100 where R100_001=?"), {id}) != 1)
        return {Problem{QString(), kChangedByOthers}};
    t.commit();
    return {};
}

SaveResult saveRoom(ck::Connection &db, const Room &room)
{
    SaveResult result;
    Checker in;
    const QVariant code = in.text(room.code, QStringLiteral("R110_003"), true);
    const QVariant specification = in.text(room.specification, QStringLiteral("R110_004"), true);
    const QVariant area = in.number(room.area, QStringLiteral("R110_005"), true);
    const QVariant capacity = in.integer(room.capacity, QStringLiteral("R110_006"), true);
    const QVariant cost = in.amount(room.cost, QStringLiteral("R110_008"));
    const QVariant perHead = in.amount(room.costPerHead, QStringLiteral("R110_009"));
    ck::Transaction t(db);
    // The dormitory is checked first because the code is compared within it. A missing one is a
    // problem of the row as a whole, with an empty field, so the form has no box to focus.
    if (!db.exists(QStringLiteral("select 1 from RAB100 where R100_001=?"), {room.dormitory}))
        in.add(QString(), kNoDormitory);
    else if (code.isValid()
             && db.exists(QStringLiteral("select 1 from RAB110 where R110_002=? and upper(R110_003)=upper(?)"
                                         " and R110_001<>?"),
                          {room.dormitory, code, room.id}))
        in.add(QStringLiteral("R110_003"), kCodeTaken);
    if (!in.problems.isEmpty()) {
        result.problems = in.problems;
        return result;
    }
    QStringList columns{"R110_002", "R110_003", "R110_004", "R110_005", "R110_006", "R110_008", "R110_009", "R110_010"};
    QVariantList values{room.dormitory, code, specification, area, capacity, cost, perHead, in.text(room.remark)};
    // R110_007 is written only for a new room, starting at 0. An update leaves the column out, so
    // editing a room does not reset the value it has gathered.
    if (room.id == 0) {
        columns << QStringLiteral("R110_007");
        values << 0;
    }
    writeRow(db, "RAB110", "R110_001", room.id, columns, values, result);
    t.commit();
    return result;
}

Problems deleteRoom(ck::Connection &db, qint64 id)
{
    ck::Transaction t(db);
    // The same guard as in deleteDormitory(), with the room's own columns: housing and utility
    // rows must be gone before the room can go.
    for (const char *sql : {"select 1 from RAB500 where R500_004=?", "select 1 from RAB120 where R120_003=?"}) {
        if (db.exists(QString::fromLatin1(sql), {id}))
            return {Problem{QString(), kInUse}};
    }
    if (db.exec(QStringLiteral("delete from RAB110 where R110_001=?"), {id}) != 1)
        return {Problem{QString(), kChangedByOthers}};
    t.commit();
    return {};
}

// --- water, electricity and meals ----------------------------------------------------------

std::optional<Amount> utilityCost(const QString &consumption, const QString &unitPrice)
{
    bool ok = false;
    // The C locale reads the decimal point the same way whatever the user's settings. An empty or
    // unreadable consumption clears `ok` and so gives no cost; "12.5" at "0.6" gives 7.50.
    const double quantity = QLocale::c().toDouble(consumption.trimmed(), &ok);
    const auto price = ck::Money::parse(unitPrice.trimmed());
    if (!ok || !price)
        return std::nullopt;
    return timesQuantity(*price, quantity);
}

SaveResult saveUtility(ck::Connection &db, const Utility &u)
{
    SaveResult result;
    Checker in;
    if (u.kind != kWater && u.kind != kElectricity)
        in.add(QStringLiteral("R120_001"), kNoKind);
    // The cost is stored as typed and is not compared with consumption x price, which may both be
    // empty. The order of the readers matters as well: the form shows the first problem, so a
    // missing kind comes before a missing cost, and that before a bad consumption.
    const QVariant cost = in.amount(u.cost, QStringLiteral("R120_008"), kNoCost);
    const QVariant consumption = in.number(u.consumption, QStringLiteral("R120_006"));
    const QVariant price = in.price(u.unitPrice, QStringLiteral("R120_007"));
    ck::Transaction t(db);
    QVariant dormitory;
    QVariant room;
    // The dormitory must be resolved before the room, whose lookup needs its id. An empty box is
    // no problem and leaves the column NULL.
    if (!u.dormitoryCode.trimmed().isEmpty()) {
        if (const auto d = dormitoryByCode(db, u.dormitoryCode))
            dormitory = d->id;
        else
            in.add(QStringLiteral("R100_002"), kNoDormitory);
    }
    if (!u.roomCode.trimmed().isEmpty()) {
        // A room code without a dormitory code searches under 0, finds nothing and is reported as
        // no such room. When the dormitory code was given but matched nothing, only that is
        // reported, since the room could not be judged.
        if (const auto r = roomByCode(db, dormitory.toLongLong(), u.roomCode))
            room = r->id;
        else if (dormitory.isValid() || u.dormitoryCode.trimmed().isEmpty())
            in.add(QStringLiteral("R110_003"), kNoRoom);
    }
    if (!in.problems.isEmpty()) {
        result.problems = in.problems;
        return result;
    }
    writeRow(db, "RAB120", "R120_010", u.id,
             {"R120_001", "R120_002", "R120_003", "R120_004", "R120_005", "R120_006", "R120_007", "R120_008",
              "R120_009"},
             {u.kind, dormitory, room, dateValue(u.start), dateValue(u.end), consumption, price, cost,
              in.text(u.remark)},
             result);
    t.commit();
    return result;
}

Problems deleteUtility(ck::Connection &db, qint64 id)
{
    // No other table is asked first, and the delete is a single statement, so there is no explicit
    // transaction. Any count but 1 is reported as changed by others.
    if (db.exec(QStringLiteral("delete from RAB120 where R120_010=?"), {id}) != 1)
        return {Problem{QString(), kChangedByOthers}};
    return {};
}

std::optional<Amount> mealAmount(const QString &count, const QString &unitPrice)
{
    bool ok = false;
    // Only whole counts are read: "22" at "8.50" gives 187.00, while "2.5" or an empty box gives
    // no amount.
    const qint64 n = count.trimmed().toLongLong(&ok);
    const auto price = ck::Money::parse(unitPrice.trimmed());
    if (!ok || !price)
        return std::nullopt;
    return timesCount(*price, n);
}

SaveResult saveMeal(ck::Connection &db, const Meal &m)
{
    SaveResult result;
    Checker in;
    // Read before the count and the price so that a missing amount is the first problem, the one
    // the form shows.
    const QVariant amount = in.amount(m.amount, QStringLiteral("R150_007"), kNoAmount);
    const QVariant count = in.integer(m.count, QStringLiteral("R150_003"));
    const QVariant price = in.price(m.unitPrice, QStringLiteral("R150_006"));
    ck::Transaction t(db);
    QVariant employee;
    // A meal may name no employee; R150_001 is then NULL, and mealListQuery() has a condition of
    // its own to keep such rows in the list.
    if (!m.employeeCode.trimmed().isEmpty()) {
        if (const auto e = employeeByCode(db, m.employeeCode))
            employee = e->id;
        else
            in.add(QStringLiteral("H150_002"), kNoEmployee);
    }
    if (!in.problems.isEmpty()) {
        result.problems = in.problems;
        return result;
    }
    QStringList columns{"R150_001", "R150_003", "R150_004", "R150_005", "R150_006", "R150_007", "R150_008"};
    QVariantList values{employee, count, dateValue(m.start), dateValue(m.end), price, amount, in.text(m.remark)};
    // No kind chosen: a new row has none, a saved one keeps its own.
    if (m.kind >= kBreakfast && m.kind <= kNightMeal) {
        // Column and value are added together to keep the two lists in step for writeRow().
        columns << QStringLiteral("R150_002");
        values << m.kind;
    }
    writeRow(db, "RAB150", "R150_009", m.id, columns, values, result);
    t.commit();
    return result;
}

// The left join keeps meals that name no employee, with number and name NULL, and the "is null"
// test lets them past the employee scope. Since the where clause is an "or", a further condition
// joined with "and" would need brackets around what is there, or it would bind to the scope alone.
ck::SqlFragment mealListQuery()
{
    const ck::SqlFragment scope = ck::employeeScope(QStringLiteral("A.R150_001"));
    return {QStringLiteral("select A.*,B.H150_002,B.H150_003 from RAB150 A left join HRM150 B on A.R150_001=B.H150_001"
                           " where A.R150_001 is null or ")
                + scope.sql + QStringLiteral(" order by A.R150_004,A.R150_009"),
            scope.params};
}

Problems deleteMeal(ck::Connection &db, qint64 id)
{
    if (db.exec(QStringLiteral("delete from RAB150 where R150_009=?"), {id}) != 1)
        return {Problem{QString(), kChangedByOthers}};
    return {};
}

} // namespace rab
