/*
 * Computes a period's payroll into PAY550, approves it and reads it back as pay slips. runPayroll
 * works in one transaction: it locks the period, loads the stored results, the items, the
 * employees and their inputs, compiles the formulas, computes every amount in memory and only then
 * replaces rows. A refusal or a formula error returns before the first write. During the
 * computation items go by their catalogue index, and their ids return in the result rows.
 * approvePayroll sets the flag that makes a later runPayroll refuse the period, and paySlip pairs
 * the stored additions and deductions.
 */
#include "PayRun.h"

#include "PayStructures.h"

#include "corekit/base/Connection.h"
#include "corekit/base/CursorValues.h"
#include "corekit/data/Commfun.h"
#include "corekit/data/FormulaCatalogue.h"
#include "corekit/masterdata/Periods.h"

#include <QtCore/QHash>

#include <algorithm>
#include <numeric>
#include <vector>

namespace pay {

namespace {

const QString kCodesReversed = QStringLiteral("UMS10000076");
const QString kNoRunPeriod = QStringLiteral("UMS10000218");
const QString kPeriodApproved = QStringLiteral("UMS10000215");
const QString kBadHours = QStringLiteral("PAY55002014");
const QString kNoApprovalPeriod = QStringLiteral("UMS10000245");

// The employees of a range: code range, department and data scope, on HRM150.
ck::SqlFragment rangeCondition(const EmployeeRange &r)
{
    ck::SqlFragment where = codeRangeCondition(r.fromCode.trimmed(), r.toCode.trimmed());
    // Department 0 stands for no restriction, and an empty scope is skipped, as joining it with
    // "and" would leave a broken condition.
    if (r.department != 0)
        where.append({QStringLiteral("H150_005=?"), {r.department}}, QStringLiteral(" and "));
    if (!r.scope.sql.isEmpty())
        where.append(r.scope, QStringLiteral(" and "));
    return where;
}

struct RunItem
{
    int type = 0;              // P150_004: 0 transactions, 1 formula, else nothing stored
    QString formula;
    ck::formula::Program program;
};

// One employee's inputs, gathered from separate queries, and the slice of the result rows computed
// from them. hasStructure decides whether the employee is computed at all; firstRow and rowCount
// have a meaning only then.
struct RunEmployee
{
    qint64 id = 0;
    QString code;
    QString name;
    bool hasStructure = false;
    std::vector<char> selected;                  // by catalogue index
    std::vector<std::pair<int, ck::Money>> base; // catalogue index, structure amount
    std::vector<std::pair<int, ck::Money>> trans;
    std::vector<std::pair<int, double>> cwa;     // attendance index, value
    size_t firstRow = 0;                         // its computed rows
    size_t rowCount = 0;
};

// An amount column of the current row (hundreds of thousands of rows);
// `null` tells a NULL from a zero.
ck::Money moneyOf(const ck::Cursor &c, int column, bool *null = nullptr)
{
    if (null)
        *null = c.raw(column).kind == ck::RawValue::Null;
    return ck::rawMoney(c, column);
}

// Salary items by id: a catalogue index, -1 for an id it does not hold.
class ItemIndex
{
public:
    explicit ItemIndex(const ck::formula::Catalogue &catalogue)
    {
        for (qsizetype i = 0; i < catalogue.items.size(); ++i)
            m_index.insert(catalogue.items.at(i).id, int(i));
    }
    int operator()(qint64 id) const { return m_index.value(id, -1); }

private:
    QHash<qint64, int> m_index;
};

struct StoredRow
{
    qint64 employee;
    qint64 item;
    qint64 units;              // Money units
    bool null;
};

struct ResultRow
{
    qint64 employee;
    qint64 item;
    ck::Money amount;
};

// `which` holds indexes into `rows`, so the rows of changed employees are copied without building
// a second list. Every row goes in with P550_006 at 0, that is, not approved.
void insertResults(ck::Connection &db, int year, int number, const std::vector<ResultRow> &rows,
                   const std::vector<size_t> &which)
{
    static const QStringList columns{QStringLiteral("P550_001"), QStringLiteral("P550_002"), QStringLiteral("P550_003"),
                                     QStringLiteral("P550_004"), QStringLiteral("P550_005"), QStringLiteral("P550_006")};
    db.copyRows(QStringLiteral("PAY550"), columns, int(which.size()), [&](int r, QVariant *values) {
        const ResultRow &row = rows[which[size_t(r)]];
        values[0] = year;
        values[1] = number;
        values[2] = row.employee;
        values[3] = row.item;
        values[4] = row.amount.toValue();
        values[5] = 0;
    });
}

// Whether an employee's stored results are exactly the computed ones, item
// by item; `fresh` is room for the computed ones.
bool sameResults(StoredRow *stored, size_t storedCount, const ResultRow *computed, size_t count,
                 std::vector<std::pair<qint64, qint64>> &fresh)
{
    if (storedCount != count)
        return false;
    // Both sides are put in item order before they are compared, since the computed rows come in
    // computation order and the stored ones as the query gave them. The sort works in place, on
    // the employee's own slice of the stored rows.
    const auto byItem = [](const StoredRow &a, const StoredRow &b) { return a.item < b.item; };
    if (!std::is_sorted(stored, stored + storedCount, byItem))
        std::sort(stored, stored + storedCount, byItem);
    fresh.clear();
    for (size_t i = 0; i < count; ++i)
        fresh.emplace_back(computed[i].item, computed[i].amount.units());
    if (!std::is_sorted(fresh.begin(), fresh.end()))
        std::sort(fresh.begin(), fresh.end());
    // Amounts are compared as integer Money units, not as doubles. A stored NULL counts as a
    // difference even where the computed amount is 0, so such a row is rewritten.
    for (size_t i = 0; i < count; ++i)
        if (stored[i].null || stored[i].item != fresh[i].first || stored[i].units != fresh[i].second)
            return false;
    return true;
}

} // namespace

// The parameter's first character picks the rule: "1" counts the period's calendar days with both
// ends included, "2" takes a positive number from the next two characters, and the rest gives 30.
// From 1 to 31 March daysTo is 30, so "1" gives 31; "226" gives 26; "2" alone or "200" falls
// through to 30.
int payDays(const QString &parameter, const QDate &first, const QDate &last)
{
    const QString p = parameter.trimmed();
    if (p.startsWith(QLatin1Char('1')))
        return int(first.daysTo(last)) + 1;
    if (p.startsWith(QLatin1Char('2'))) {
        bool ok = false;
        const int days = p.mid(1, 2).toInt(&ok);
        if (ok && days > 0)
            return days;
    }
    return 30;
}

RunResult runPayroll(ck::Connection &db, const RunRequest &request, const RunProgress &progress)
{
    namespace fm = ck::formula;
    RunResult out;
    // Codes are compared as text, character by character, so a range from "9" to "10" counts as
    // reversed.
    if (request.range.fromCode.trimmed() > request.range.toCode.trimmed()) {
        out.textId = kCodesReversed;
        return out;
    }
    bool hoursOk = false;
    const int hours = Commfun::GetSysParams(db, QStringLiteral("CWA0006")).trimmed().toInt(&hoursOk);
    if (!hoursOk) {
        out.textId = kBadHours;
        return out;
    }
    const bool approvedOnly = Commfun::GetSysParams(db, QStringLiteral("PAY0006")) == QLatin1String("Y");
    const QString daysParameter = Commfun::GetSysParams(db, QStringLiteral("PAY0001"));

    // A period's results are hundreds of thousands of rows, replaced in one
    // transaction.
    const ck::SqliteBulkCache cache(db, 64);
    // Declared after the cache object, so it ends before that one is destroyed. What is read from
    // here on, the approval check included, belongs to the same transaction as the writes.
    ck::Transaction t(db);
    const std::optional<ck::Period> period = ck::lockPeriod(db, request.year, request.number);
    if (!period) {
        out.textId = kNoRunPeriod;
        return out;
    }
    // The period's stored results, read once: an approved row refuses the
    // run, whatever the range; the rest tell which employees need rewriting.
    std::vector<StoredRow> stored;
    {
        const auto cursor = db.select(QStringLiteral("select P550_003,P550_004,P550_005,P550_006 from PAY550 "
                                                     "where P550_001=? and P550_002=?"),
                                      {request.year, request.number});
        if (cursor->sizeHint() > 0)
            stored.reserve(size_t(cursor->sizeHint()));
        while (cursor->next()) {
            if (ck::rawInteger(*cursor, 3) == 1) {
                out.textId = kPeriodApproved;
                return out;
            }
            bool null = false;
            const qint64 units = moneyOf(*cursor, 2, &null).units();
            stored.push_back({ck::rawInteger(*cursor, 0), ck::rawInteger(*cursor, 1), units, null});
        }
    }
    const int days = payDays(daysParameter, period->first, period->last);

    // The items, their types and formulas, by catalogue index.
    const fm::Catalogue catalogue = ck::loadFormulaCatalogue(db, fm::Module::Payroll);
    const int itemCount = int(catalogue.items.size());
    const ItemIndex indexOfItem(catalogue);
    std::vector<RunItem> items(static_cast<size_t>(itemCount), RunItem{});
    {
        const auto cursor = db.select(QStringLiteral("select P150_001,P150_004,P150_006 from PAY150"));
        while (cursor->next()) {
            const int index = indexOfItem(cursor->value(0).toLongLong());
            // Items missing from the catalogue have no index and are passed over, here and in the
            // queries below.
            if (index >= 0)
                items[size_t(index)] = {cursor->value(1).toInt(), cursor->value(2).toString(), {}};
        }
    }
    // Everyone in range who has not left; the inputs of those with a
    // structure in force, read set-based.
    ck::SqlFragment who = rangeCondition(request.range);
    // A NULL in H150_012 counts as 0 and so stays in. The condition adds no placeholder, so
    // who.params still fits, and the same fragment limits each of the input queries to the same
    // employees.
    who.sql = QStringLiteral("coalesce(H150_012,0)<>2 and ") + who.sql;
    // The structure in force: the latest effective date not after the start,
    // worded as "no later one" (PostgreSQL joins the amounts by hash then).
    const QString inForce = QStringLiteral(
        " and A.P510A_004<=? and not exists (select 1 from PAY510A L where L.P510A_002=A.P510A_002 "
        "and L.P510A_004>A.P510A_004 and L.P510A_004<=?)");
    std::vector<RunEmployee> employees;
    // Holds positions rather than pointers, as the vector still grows while it is filled. Later
    // steps take pointers into it, so no employee may be added after the loop below.
    QHash<qint64, size_t> byId;
    {
        const auto cursor = db.select(QStringLiteral("select H150_001,H150_002,H150_003 from HRM150 where ") + who.sql
                                          + QStringLiteral(" order by H150_002"),
                                      who.params);
        while (cursor->next()) {
            byId.insert(cursor->value(0).toLongLong(), employees.size());
            employees.push_back({cursor->value(0).toLongLong(), cursor->value(1).toString(),
                                 cursor->value(2).toString(), false, std::vector<char>(size_t(itemCount), 0), {}, {}, {}, 0, 0});
        }
    }
    // Rows come grouped by employee mostly: the last one found is tried first.
    RunEmployee *last = nullptr;
    const auto employeeOf = [&](qint64 id) -> RunEmployee * {
        if (last && last->id == id)
            return last;
        const auto it = byId.constFind(id);
        // An id outside the range gives null, which also resets the remembered employee, so the
        // next call goes to the hash.
        return last = it == byId.cend() ? nullptr : &employees[*it];
    };
    {
        // The structures in force and their amounts in one statement: a
        // structure without items still counts (a row without an item).
        const auto cursor = db.select(
            QStringLiteral("select A.P510A_002,P510B_002,P510B_003,P510B_004 from PAY510A A left join PAY510B on "
                           "P510B_001=A.P510A_001 inner join HRM150 on H150_001=A.P510A_002 where ")
                + who.sql + inForce,
            who.params + QVariantList{period->first, period->first});
        // The two dates bound after who.params are both the period's start. With structures
        // effective on 1 January and 1 March and a period starting on 1 February, only the January
        // one passes: the March one is too late to be chosen and too late to displace it.
        while (cursor->next()) {
            RunEmployee *e = employeeOf(ck::rawInteger(*cursor, 0));
            if (!e)
                continue;
            e->hasStructure = true;
            if (cursor->raw(1).kind == ck::RawValue::Null)
                continue;
            const int index = indexOfItem(ck::rawInteger(*cursor, 1));
            if (index < 0)
                continue;
            e->base.emplace_back(index, moneyOf(*cursor, 2));
            // Brought to 0 or 1, because the count of selected items below looks for exactly 1.
            e->selected[size_t(index)] = ck::rawInteger(*cursor, 3) != 0;
        }
    }
    {
        // Dates carry no time of day, but a row with one still belongs to its day.
        QVariantList params = who.params;
        // The end is exclusive: for a period up to 31 March it is 1 April, so an entry at 15:00 on
        // 31 March falls in and one on 1 April does not.
        params << period->first << period->last.addDays(1);
        const auto cursor = db.select(
            QStringLiteral("select P500_004,P500_001,sum(P500_006) from PAY500 inner join HRM150 on H150_001=P500_004 "
                           "where ")
                + who.sql + QStringLiteral(" and P500_005>=? and P500_005<?")
                + (approvedOnly ? QStringLiteral(" and P500_007=1") : QString())
                + QStringLiteral(" group by P500_004,P500_001"),
            params);
        while (cursor->next()) {
            RunEmployee *e = employeeOf(ck::rawInteger(*cursor, 0));
            const int index = indexOfItem(ck::rawInteger(*cursor, 1));
            if (e && index >= 0)
                e->trans.emplace_back(index, moneyOf(*cursor, 2));
        }
    }
    {
        QVariantList params = who.params;
        params << request.year << request.number;
        const auto cursor = db.select(
            QStringLiteral("select C550A_003,C550A_004,C550A_005 from CWA550A inner join HRM150 on H150_001=C550A_003 "
                           "where ")
                + who.sql + QStringLiteral(" and C550A_001=? and C550A_002=?"),
            params);
        // Attendance items have an index of their own, apart from the salary items', and it is
        // this one that setCwa gets below.
        QHash<qint64, int> attendanceIndex;
        for (int i = 0; i < catalogue.attendanceItems.size(); ++i)
            attendanceIndex.insert(catalogue.attendanceItems.at(i).id, i);
        while (cursor->next()) {
            RunEmployee *e = employeeOf(ck::rawInteger(*cursor, 0));
            const auto it = attendanceIndex.constFind(cursor->value(1).toLongLong());
            if (e && it != attendanceIndex.cend())
                e->cwa.emplace_back(*it, cursor->value(2).toDouble());
        }
    }
    // Every formula an employee computes compiles before anything is written.
    std::vector<char> used(static_cast<size_t>(itemCount), 0);
    for (const RunEmployee &e : employees)
        if (e.hasStructure)
            for (int i = 0; i < itemCount; ++i)
                used[size_t(i)] = used[size_t(i)] || e.selected[size_t(i)];
    for (int i = 0; i < itemCount; ++i) {
        RunItem &item = items[size_t(i)];
        // Only formulas selected by an employee with a structure are compiled, so an error in an
        // item that nobody in the range uses does not stop the run.
        if (!used[size_t(i)] || item.type != 1)
            continue;
        const fm::Item &ref = catalogue.items.at(i);
        fm::Compilation c = fm::compile(item.formula, catalogue, ref.id, ref.code);
        if (!c.ok()) {
            c.error.item = ref.code;
            out.formulaError = c.error;
            return out;
        }
        item.program = c.program;
    }

    // Compute in memory, in computation order.
    std::vector<ResultRow> rows;
    {
        size_t selected = 0;
        for (const RunEmployee &e : employees)
            if (e.hasStructure)
                selected += size_t(std::count(e.selected.begin(), e.selected.end(), 1));
        rows.reserve(selected);
    }
    int computed = 0;
    int total = 0;
    for (const RunEmployee &e : employees)
        total += e.hasStructure ? 1 : 0;
    fm::Context context(catalogue);
    std::vector<ck::Money> transOf(static_cast<size_t>(itemCount), ck::Money());
    for (RunEmployee &e : employees) {
        // An employee without a structure in force is only reported; nothing is computed, and rows
        // stored earlier for the period are left alone.
        if (!e.hasStructure) {
            out.withoutStructure.append(e.code + QLatin1Char(' ') + e.name);
            continue;
        }
        ++computed;
        e.firstRow = rows.size();
        if (progress)
            progress(computed, total, e.code + QLatin1Char(' ') + e.name);
        // One context serves all employees in turn, so the previous one's values go first; transOf
        // is reset for the same reason.
        context.clearValues();
        context.args = {double(days), double(hours), request.year, request.number, int(e.id),
                        period->first, period->last, e.code};
        std::fill(transOf.begin(), transOf.end(), ck::Money());
        for (const auto &[index, sum] : e.trans) {
            transOf[size_t(index)] = sum;
            context.setTransaction(index, sum.toDouble());
        }
        for (const auto &[index, amount] : e.base)
            context.setBase(index, amount.toDouble());
        for (const auto &[index, value] : e.cwa)
            context.setCwa(index, value);
        // Items run in catalogue order, and each amount goes back into the context through setItem
        // for the items after it. A selected transaction item without any transactions gives 0 and
        // still gets a row.
        for (int i = 0; i < itemCount; ++i) {
            if (!e.selected[size_t(i)])
                continue;
            const RunItem &item = items[size_t(i)];
            ck::Money amount;
            if (item.type == 0) {
                amount = transOf[size_t(i)];
            } else if (item.type == 1) {
                const fm::Evaluation ev = fm::evaluate(item.program, context);
                if (!ev.ok) {
                    out.formulaError = ev.error;
                    return out;
                }
                // Rounded before it reaches either setItem or the result row, so both get the same
                // amount: 33.336 enters both as 33.34.
                amount = ck::Money::fromDouble(fm::roundDecimal(ev.value, 2));
            } else {
                continue;
            }
            context.setItem(i, amount.toDouble());
            rows.push_back({e.id, catalogue.items.at(i).id, amount});
        }
        e.rowCount = rows.size() - e.firstRow;
    }
    // A rerun mostly finds the same results: only the employees whose stored
    // results differ are rewritten, the rest of the period is left as stored.
    // Each employee's stored rows as one slice of them: they come grouped by
    // employee as stored (by key); otherwise they are grouped here first.
    std::vector<std::pair<size_t, size_t>> storedOf(employees.size(), {0, 0}); // first, count
    // Records one run of neighbouring rows per employee and returns false when an employee turns
    // up in a second run. Stored rows for A, A, B, A give A the slice from 0 with 2 rows, and the
    // last row then fails. Rows of employees outside the range are stepped over.
    const auto slice = [&] {
        for (size_t from = 0; from < stored.size();) {
            size_t to = from + 1;
            while (to < stored.size() && stored[to].employee == stored[from].employee)
                ++to;
            if (const RunEmployee *e = employeeOf(stored[from].employee)) {
                auto &s = storedOf[size_t(e - employees.data())];
                if (s.second > 0)
                    return false;
                s = {from, to - from};
            }
            from = to;
        }
        return true;
    };
    // Once sorted, each employee forms a single run, so the second pass cannot fail. The slices of
    // the failed pass are wiped first, as their positions no longer hold and would count as a
    // second run.
    if (!slice()) {
        std::stable_sort(stored.begin(), stored.end(),
                         [](const StoredRow &a, const StoredRow &b) { return a.employee < b.employee; });
        std::fill(storedOf.begin(), storedOf.end(), std::pair<size_t, size_t>(0, 0));
        slice();
    }
    std::vector<qint64> stale;           // changed employees with rows stored
    std::vector<size_t> writes;          // rows to insert
    writes.reserve(rows.size());
    std::vector<std::pair<qint64, qint64>> fresh;
    for (size_t i = 0; i < employees.size(); ++i) {
        const RunEmployee &e = employees[i];
        const size_t storedCount = storedOf[i].second;
        if (!e.hasStructure
            || sameResults(stored.data() + storedOf[i].first, storedCount, rows.data() + e.firstRow, e.rowCount, fresh))
            continue;
        // An employee with nothing stored needs no delete and only adds to `writes`; one whose
        // items have all fallen away is deleted and adds nothing.
        if (storedCount > 0)
            stale.push_back(e.id);
        for (size_t r = e.firstRow; r < e.firstRow + e.rowCount; ++r)
            writes.push_back(r);
    }
    QVariantList params{request.year, request.number};
    params += who.params;
    params << period->first;
    // Having a structure effective by the period's start is the same as having one in force, so
    // this subquery names the employees computed above without testing for later structures.
    // `params` fits a statement that asks for year and number before it.
    const QString computedEmployees =
        QStringLiteral("(select P510A_002 from PAY510A inner join HRM150 on H150_001=P510A_002 where ") + who.sql
        + QStringLiteral(" and P510A_004<=?)");
    // With 10 employees computed, 6 changed ones take this branch (12 > 10) and 5 do not.
    if (stale.size() * 2 > size_t(computed)) {
        // Most changed: one delete of the computed employees is cheaper.
        db.exec(QStringLiteral("delete from PAY550 where P550_001=? and P550_002=? and P550_003 in ") + computedEmployees,
                params);
        // The delete also took the rows of unchanged employees, so the list becomes every computed
        // row, from 0 to rows.size() - 1.
        writes.resize(rows.size());
        std::iota(writes.begin(), writes.end(), size_t(0));
    } else {
        constexpr size_t chunk = 500;
        // Lots of 500 bound the number of placeholders in one statement: 1200 changed employees
        // take three deletes, of 500, 500 and 200 ids.
        for (size_t from = 0; from < stale.size(); from += chunk) {
            const size_t n = std::min(chunk, stale.size() - from);
            QVariantList ids{request.year, request.number};
            for (size_t i = 0; i < n; ++i)
                ids << stale[from + i];
            db.exec(QStringLiteral("delete from PAY550 where P550_001=? and P550_002=? and P550_003 in (")
                        + QStringLiteral("?,").repeated(int(n) - 1) + QStringLiteral("?)"),
                    ids);
        }
    }
    // Their salary split belonged to the results replaced (most periods have none).
    if (db.exists(QStringLiteral("select 1 from PAY551 where P551_001=? and P551_002=?"), {request.year, request.number}))
        db.exec(QStringLiteral("delete from PAY551 where P551_001=? and P551_002=? and P551_003 in ")
                    + computedEmployees,
                params);
    if (!writes.empty())
        insertResults(db, request.year, request.number, rows, writes);
    t.commit();
    out.employees = computed;
    // `rows` counts all computed rows and `written` just those inserted, so a rerun that finds the
    // same results reports 0 written.
    out.rows = int(rows.size());
    out.written = int(writes.size());
    return out;
}

// Rounds to hundredths of a second first and splits afterwards, so the seconds do not come out as
// 60: 59.999 becomes 6000 hundredths, that is 1 minute and 0 seconds. 125.5 gives 12550
// hundredths, which is 2 minutes and a rest of 550, or 5.5 seconds.
std::pair<int, double> splitRunTime(double seconds)
{
    const qint64 hundredths = qRound64(seconds * 100);
    const int minutes = int(hundredths / 6000);
    return {minutes, double(hundredths - qint64(minutes) * 6000) / 100};
}

QString approvePayroll(ck::Connection &db, const ApprovalRequest &request, int *changed)
{
    if (request.range.fromCode.trimmed() > request.range.toCode.trimmed())
        return kCodesReversed;
    if (request.year == 0 || request.number == 0)
        return kNoApprovalPeriod;
    // The range is used without the run's condition on H150_012, so results of employees who have
    // left are reached too.
    const ck::SqlFragment who = rangeCondition(request.range);
    QVariantList params{request.approve, request.year, request.number};
    params += who.params;
    const int n = db.exec(QStringLiteral("update PAY550 set P550_006=? where P550_001=? and P550_002=? and exists "
                                         "(select 1 from HRM150 where H150_001=P550_003 and ")
                              + who.sql + QStringLiteral(")"),
                          params);
    // Counts result rows, not employees; 0 is passed on to the caller and is not treated as a
    // refusal.
    if (changed)
        *changed = n;
    return QString();
}

PaySlip paySlip(ck::Connection &db, int year, int number, qint64 employee)
{
    PaySlip slip;
    int deductionLine = 0;
    // The order by P150_009 brings all additions before the first deduction, which the pairing
    // below relies on.
    const auto cursor = db.select(QStringLiteral("select P150_009,P150_003,P550_005,P550_006 from PAY550 "
                                                 "inner join PAY150 on P150_001=P550_004 "
                                                 "where P550_001=? and P550_002=? and P550_003=? and P150_009 in (0,1) "
                                                 "order by P150_009,P150_002"),
                                  {year, number, employee});
    while (cursor->next()) {
        const ck::Money amount = ck::Money::fromValue(cursor->value(2));
        slip.approved = slip.approved || cursor->value(3).toInt() != 0;
        if (cursor->value(0).toInt() == 0) {
            slip.lines.append({cursor->value(1).toString(), amount, QString(), std::nullopt});
            slip.additions += amount;
        } else {
            if (deductionLine == slip.lines.size())
                slip.lines.append(SlipLine());
            slip.lines[deductionLine].name2 = cursor->value(1).toString();
            slip.lines[deductionLine].amount2 = amount;
            ++deductionLine;
            slip.deductions += amount;
        }
    }
    return slip;
}

} // namespace pay
