/*
 * Maintains special price rules and prices documents with them. The editing half changes a
 * SpecialRule in memory, checks it against facts read from the database, and stores it as a header
 * with its member and break rows. The pricing half reads the rules valid for a date and currency,
 * completes a document with its classes, grades, regions and list prices, and then picks rules by
 * priority in three passes: line rules, total-amount rules, order rules. The dimension number ties
 * both halves together, indexing the masters, the condition groups and a rule's conditions. A
 * resolver at the end offers the pricing half to price lookups.
 */
#include "OrdSpecial.h"

#include "OrdAmounts.h"
#include "OrdRules.h"
#include "OrdSpecialTexts.h"

#include "corekit/base/Connection.h"
#include "corekit/base/CursorValues.h"

#include <QtCore/QHash>
#include <QtCore/QRegularExpression>
#include <QtCore/QSet>

#include <algorithm>
#include <stdexcept>

namespace ord {

namespace {

constexpr int kRuleCodeLength = 20;
constexpr int kRuleNameLength = 50;
// The repeat check in treeChain already stops a loop; this also caps the number of queries for a
// very deep tree.
constexpr int kTreeDepthLimit = 64;   // a parent loop in a tree ends here

// The dimensions' masters and the controls of their condition boxes.
struct DimensionMaster
{
    const char *table;
    const char *key;
    const char *kindFilter;   // grades: the SYS100 kind
    const char *conditionBox;
};
// Indexed by dimension number, so the order must agree with the groups in dimensionGroup and with
// the cases of valuesIn. SYS100 appears twice because it holds both grade kinds, told apart only
// by the kind filter.
constexpr DimensionMaster kMasters[kDimensions] = {
    {"INV150", "I150_001", nullptr, "cbItemID"},      {"INV120", "I120_001", nullptr, "cbItemClass"},
    {"ORD150", "O150_001", nullptr, "cbCustID"},      {"ORD110", "O110_001", nullptr, "cbCustClass"},
    {"SYS100", "S100_001", "0", "cbCustGrade"},       {"HRM150", "H150_001", nullptr, "cbSaleID"},
    {"SYS100", "S100_001", "1", "cbSaleGrade"},       {"ORD120", "O120_001", nullptr, "cbRegion"},
};

Problem specialProblem(const char *field, const char *textId, int line = -1)
{
    return Problem{QString::fromLatin1(field), QString::fromLatin1(textId), line};
}

// An id of 0 means "not set" in memory and NULL in the tables. Reading goes the other way without
// a helper, as a NULL converts to 0.
QVariant idOrNull(qint64 id)
{
    return id == 0 ? QVariant() : QVariant(id);
}

QDate dateOf(const QVariant &v)
{
    return v.isNull() ? QDate() : v.toDateTime().date();
}

// The header columns in order O140A_002..O140A_022 and their values.
const char kHeaderColumns[] = "O140A_002,O140A_003,O140A_004,O140A_005,O140A_006,O140A_007,O140A_008,O140A_009,"
                              "O140A_010,O140A_011,O140A_012,O140A_013,O140A_014,O140A_015,O140A_016,O140A_017,"
                              "O140A_018,O140A_019,O140A_020,O140A_021,O140A_022";

// The values must follow kHeaderColumns exactly, since saveRule binds them by position: nine
// fields up to the remarks, eight conditions, then four flags and choices, 21 in all. The basis is
// stored as -1 unless the rule is on the total amount.
QVariantList headerValues(const SpecialRule &r, int priority)
{
    QVariantList v{r.code.trimmed(), r.name.trimmed(), r.type, r.from.startOfDay(), r.to.startOfDay(),
                   idOrNull(r.currency), r.totalAmount, priority, r.remarks};
    for (const qint64 c : r.conditions)
        v << idOrNull(c);
    v << r.sameBreaks << r.dimension << (r.totalAmount ? r.basis : -1) << r.orderLevel;
    return v;
}

// A header row read by "select O140A_001,<kHeaderColumns>".
SpecialRule ruleFromRow(const QVariantList &row)
{
    // Position 0 is the id, so each header column sits one place after its index in
    // kHeaderColumns: the conditions take 10 to 17 and the same-breaks flag 18. ruleFromCursor
    // reads the same layout and has to change together with this.
    SpecialRule r;
    r.id = row.at(0).toLongLong();
    r.code = row.at(1).toString();
    r.name = row.at(2).toString();
    r.type = row.at(3).toInt();
    r.from = dateOf(row.at(4));
    r.to = dateOf(row.at(5));
    r.currency = row.at(6).toLongLong();
    r.totalAmount = row.at(7).toInt() != 0;
    r.priority = QString::number(row.at(8).toLongLong());
    r.remarks = row.at(9).toString();
    for (int d = 0; d < kDimensions; ++d)
        r.conditions[d] = row.at(10 + d).toLongLong();
    r.sameBreaks = row.at(18).toInt() != 0;
    // NULL needs its own test here and for the basis, because 0 is a real dimension and a real
    // basis; a plain conversion would turn "none" into the first choice.
    r.dimension = row.at(19).isNull() ? -1 : row.at(19).toInt();
    r.basis = row.at(20).isNull() ? -1 : row.at(20).toInt();
    r.orderLevel = row.at(21).toInt() != 0;
    return r;
}

} // namespace

// Dimensions in one group describe the same thing at different levels: 0 and 1 belong to the
// line's item, 2 to 4 to the customer, 5 and 6 to the salesman, 7 to the region. Group 0 is the
// only one that depends on a line, which conditionsMet relies on. A number out of range gives -1,
// which equals no group.
int dimensionGroup(int dimension)
{
    static constexpr int groups[kDimensions] = {0, 0, 1, 1, 1, 2, 2, 3};
    return dimension >= 0 && dimension < kDimensions ? groups[dimension] : -1;
}

QString dimensionTextId(int dimension)
{
    // The text ids run in dimension order: dimension 0 gives ORD14002030 and dimension 7 gives
    // ORD14002037.
    return QStringLiteral("ORD140020%1").arg(30 + dimension);
}

std::optional<int> parsePriority(const QString &text)
{
    // Nine digits at most keep the number within int, as 999999999 is below 2147483647, so the
    // conversion cannot overflow. A sign and leading zeros are accepted: " +007 " gives 7.
    static const QRegularExpression re(QStringLiteral("^[+-]?\\d{1,9}$"));
    const QString t = text.trimmed();
    if (!re.match(t).hasMatch())
        return std::nullopt;
    return t.toInt();
}

// Gathers everything validateRule needs from the database, so that the validation itself runs
// without a connection. Both uniqueness checks leave out the rule's own id, or saving an unchanged
// rule would collide with itself; codes are compared without regard to case. Conditions that are
// not set are never looked up and so are not marked missing.
RuleFacts ruleFacts(ck::Connection &db, const SpecialRule &rule)
{
    RuleFacts f;
    const QString code = rule.code.trimmed();
    if (!code.isEmpty())
        f.codeTaken = db.exists(QStringLiteral("select 1 from ORD140A where lower(O140A_002)=lower(?) and O140A_001<>?"),
                                {code, rule.id});
    if (const std::optional<int> p = parsePriority(rule.priority))
        f.priorityTaken = db.exists(QStringLiteral("select 1 from ORD140A where O140A_009=? and O140A_001<>?"),
                                    {*p, rule.id});
    for (int d = 0; d < kDimensions; ++d) {
        const qint64 id = rule.conditions[d];
        if (id == 0)
            continue;
        const DimensionMaster &m = kMasters[d];
        QString sql = QStringLiteral("select 1 from %1 where %2=?").arg(QLatin1String(m.table), QLatin1String(m.key));
        // Without the kind, a salesman grade's id would pass as a customer grade, since both live
        // in the same table.
        if (m.kindFilter)
            sql += QStringLiteral(" and S100_004=%1").arg(QLatin1String(m.kindFilter));
        f.conditionMissing[d] = !db.exists(sql, {id});
    }
    return f;
}

// Collects all problems instead of stopping at the first, but each else-if chain reports only the
// first fault of its field. Lengths are measured on the trimmed text, which is also what
// headerValues stores. A rule valid for a single day, with both dates equal, is accepted.
Problems validateRule(const SpecialRule &r, const RuleFacts &facts)
{
    Problems p;
    // Page 1.
    const QString code = r.code.trimmed();
    if (code.isEmpty())
        p << specialProblem("edtCode", texts::kRuleCodeEmpty);
    else if (code.size() > kRuleCodeLength)
        p << specialProblem("edtCode", texts::kRuleCodeTooLong);
    else if (facts.codeTaken)
        p << specialProblem("edtCode", texts::kRuleCodeTaken);
    const QString name = r.name.trimmed();
    if (name.isEmpty())
        p << specialProblem("edtName", texts::kRuleNameEmpty);
    else if (name.size() > kRuleNameLength)
        p << specialProblem("edtName", texts::kRuleNameTooLong);
    if (!r.from.isValid())
        p << specialProblem("edtFromDate", texts::kRuleFromEmpty);
    if (!r.to.isValid())
        p << specialProblem("edtToDate", texts::kRuleToEmpty);
    else if (r.from.isValid() && r.from > r.to)
        p << specialProblem("edtToDate", texts::kRuleFromAfterTo);
    if (r.type < 0 || r.type > 3)
        p << specialProblem("cbType", texts::kRuleType);
    if (r.priority.trimmed().isEmpty())
        p << specialProblem("edtSeqNo", texts::kRulePriorityEmpty);
    else if (!parsePriority(r.priority))
        p << specialProblem("edtSeqNo", texts::kRulePriorityNotNumber);
    else if (facts.priorityTaken)
        p << specialProblem("edtSeqNo", texts::kRulePriorityTaken);
    if (r.totalAmount && !typeOnAmount(r.type))
        p << specialProblem("cbType", texts::kRuleTotalNeedsAmountType);
    // The basis and the total-amount flag go together: 0 to 4 with the flag, exactly -1 without
    // it. setTotalAmount keeps the pair in step during editing.
    if (r.totalAmount ? (r.basis < 0 || r.basis > 4) : r.basis != -1)
        p << specialProblem("cbAmtType", texts::kRuleBasis);
    if (r.orderLevel && !r.totalAmount)
        p << specialProblem("cbOrder", texts::kRuleOrderNotTotal);

    // Page 2: one condition per group, each naming a master row.
    std::array<int, 4> perGroup{};
    for (int d = 0; d < kDimensions; ++d) {
        if (r.conditions[d] == 0)
            continue;
        // Comparing with 2 reports a crowded group once, at its second condition. With dimensions
        // 2, 3 and 4 all set the count runs 1, 2, 3 and only dimension 3 gets the problem.
        if (++perGroup[dimensionGroup(d)] == 2)
            p << specialProblem(kMasters[d].conditionBox, texts::kRuleConditionsInGroup);
        if (facts.conditionMissing[d])
            p << specialProblem(kMasters[d].conditionBox, texts::kConditionMissing[d]);
    }

    // Page 3.
    if (r.dimension < -1 || r.dimension >= kDimensions)
        p << specialProblem("cbRange", texts::kRuleMembersNoDimension);
    else if (r.dimension >= 0 && perGroup[dimensionGroup(r.dimension)] > 0)
        p << specialProblem("cbRange", texts::kRuleRangeInConditionGroup);
    else if (r.totalAmount && dimensionGroup(r.dimension) == 0)
        p << specialProblem("cbRange", texts::kRuleTotalItemRange);
    // Members are ids in the chosen dimension's master, so without a dimension they would have no
    // meaning.
    if (r.dimension == -1 && !r.members.isEmpty())
        p << specialProblem("cbRange", texts::kRuleMembersNoDimension);
    if (r.breaks.isEmpty())
        p << specialProblem("dbgOrd140C", texts::kRuleNoBreak);
    const QSet<qint64> members(r.members.cbegin(), r.members.cend());
    for (int i = 0; i < r.breaks.size(); ++i) {
        const PriceBreak &b = r.breaks.at(i);
        // Shared breaks carry member 0, the key under which breakValue looks them up. Otherwise
        // each break must name a listed member, which also means that a rule without members can
        // only have shared breaks.
        if (r.sameBreaks ? b.member != 0 : (b.member == 0 || !members.contains(b.member)))
            p << specialProblem("dbgOrd140C", texts::kRuleBreakMember, i);
        // Only earlier rows are compared, so the repeated row is flagged and not the first one. If
        // rows 0, 2 and 5 are equal, rows 2 and 5 are reported, each once because of the break.
        for (int j = 0; j < i; ++j) {
            if (r.breaks.at(j).member == b.member && r.breaks.at(j).threshold == b.threshold) {
                p << specialProblem("dbgOrd140C", texts::kRuleBreakTwice, i);
                break;
            }
        }
    }
    return p;
}

// Keeps type and basis valid for the new setting. A type that does not work on amounts is replaced
// by 2, and the basis starts at 1, the net amount in amountBasis. Switching off drops the basis to
// -1 but leaves the type as it is.
void setTotalAmount(SpecialRule &rule, bool on)
{
    rule.totalAmount = on;
    if (on) {
        if (!typeOnAmount(rule.type))
            rule.type = 2;
        rule.basis = 1;
    } else {
        rule.basis = -1;
    }
}

void setType(SpecialRule &rule, int type)
{
    // While the rule is on the total amount, a choice that does not work on amounts becomes type 2
    // instead of being refused.
    rule.type = rule.totalAmount && !typeOnAmount(type) ? 2 : type;
}

void setOrderLevel(SpecialRule &rule, bool on)
{
    rule.orderLevel = on;
    // Order level pulls the total-amount flag along in both directions. The comparison matters
    // when the flag already agrees: calling setTotalAmount again would put a basis the user has
    // chosen back to 1.
    if (rule.totalAmount != on)
        setTotalAmount(rule, on);
}

// Applies the same limits that validateRule checks for the range: no dimension from a group that
// already has a condition, and no item dimension for a total-amount rule. With a condition on
// dimension 2 and the total-amount flag set, groups 1 and 0 drop out and 5, 6 and 7 remain.
QList<int> offeredDimensions(const SpecialRule &rule)
{
    std::array<bool, 4> conditioned{};
    for (int d = 0; d < kDimensions; ++d)
        if (rule.conditions[d] != 0)
            conditioned[dimensionGroup(d)] = true;
    QList<int> out;
    for (int d = 0; d < kDimensions; ++d) {
        const int g = dimensionGroup(d);
        if (!conditioned[g] && !(rule.totalAmount && g == 0))
            out << d;
    }
    return out;
}

// Conditions or the total-amount flag may have changed since the range was chosen. A dimension
// still on offer keeps its members and breaks; any other, including -1, is replaced by the first
// one offered, or by -1 if there is none, and both lists are lost.
void enterRangePage(SpecialRule &rule)
{
    const QList<int> offered = offeredDimensions(rule);
    if (rule.dimension >= 0 && offered.contains(rule.dimension))
        return;
    changeDimension(rule, offered.isEmpty() ? -1 : offered.first());
}

void changeDimension(SpecialRule &rule, int dimension)
{
    // The old members are ids from another master table and the breaks may refer to them, so
    // neither can be carried over.
    rule.dimension = dimension;
    rule.members.clear();
    rule.breaks.clear();
}

// Moves every break to member 0, or to `current` when switching off. Rows of different members can
// become duplicates: threshold 10 for members 5 and 9 turns into two rows of member 0 at 10, which
// checkRangePage then reports.
void setSameBreaks(SpecialRule &rule, bool on, qint64 current)
{
    rule.sameBreaks = on;
    for (PriceBreak &b : rule.breaks)
        b.member = on ? 0 : current;
}

void removeMember(SpecialRule &rule, int index)
{
    if (index < 0 || index >= rule.members.size())
        return;
    // The entry is taken out before the list is searched, so the test below sees only the
    // remaining entries. Shared breaks belong to no member and stay.
    const qint64 member = rule.members.takeAt(index);
    // A member listed twice keeps its breaks while another entry remains.
    if (!rule.sameBreaks && !rule.members.contains(member))
        rule.breaks.removeIf([member](const PriceBreak &b) { return b.member == member; });
}

// Gives nullopt when breaks are kept per member and none is selected, as such a row could not pass
// validateRule.
std::optional<PriceBreak> newBreak(const SpecialRule &rule, std::optional<qint64> currentMember)
{
    if (rule.sameBreaks)
        return PriceBreak{};
    if (!currentMember || *currentMember == 0)
        return std::nullopt;
    return PriceBreak{*currentMember, 0, 0};
}

// A quick check of the breaks alone, without the database. It stops at the first pair of equal
// member and threshold and names the earlier row, whereas validateRule lists each later one.
Problems checkRangePage(const SpecialRule &rule)
{
    if (rule.breaks.isEmpty())
        return {specialProblem("dbgOrd140C", texts::kRuleNoBreak)};
    for (int i = 0; i < rule.breaks.size(); ++i)
        for (int j = i + 1; j < rule.breaks.size(); ++j)
            if (rule.breaks.at(i).member == rule.breaks.at(j).member
                && rule.breaks.at(i).threshold == rule.breaks.at(j).threshold)
                return {specialProblem("dbgOrd140C", texts::kRuleBreakTwice, i)};
    return {};
}

// Reads the header first and gives nullopt when there is no such rule. Breaks come sorted by
// member and threshold; the members have no set order.
std::optional<SpecialRule> loadRule(ck::Connection &db, qint64 id)
{
    const QVariantList row = db.row(
        QStringLiteral("select O140A_001,%1 from ORD140A where O140A_001=?").arg(QLatin1String(kHeaderColumns)), {id});
    if (row.isEmpty())
        return std::nullopt;
    SpecialRule r = ruleFromRow(row);
    for (const QVariant &m : db.column(QStringLiteral("select O140B_003 from ORD140B where O140B_001=?"), {id}))
        r.members << m.toLongLong();
    auto c = db.select(QStringLiteral("select O140C_002,O140C_003,O140C_004 from ORD140C where O140C_001=?"
                                      " order by O140C_002,O140C_003"),
                       {id});
    while (c->next())
        r.breaks << PriceBreak{c->value(0).toLongLong(), c->value(1).toDouble(), c->value(2).toDouble()};
    return r;
}

int nextPriority(ck::Connection &db)
{
    // In an empty table max gives NULL, which converts to 0, so the first rule gets priority 1.
    return db.value(QStringLiteral("select max(O140A_009) from ORD140A")).toInt() + 1;
}

// Validates and writes in one transaction. Both early returns leave before the commit: with
// problems nothing has been written yet, and with a refusal the update touched no row. An id of 0
// means a new rule; the caller gets the id to use from the result.
RuleSaveResult saveRule(ck::Connection &db, const SpecialRule &rule)
{
    RuleSaveResult result;
    ck::Transaction tx(db);
    result.problems = validateRule(rule, ruleFacts(db, rule));
    if (!result.problems.isEmpty())
        return result;
    // The priority can be dereferenced because validateRule has just refused any text that does
    // not parse.
    const QVariantList values = headerValues(rule, *parsePriority(rule.priority));
    if (rule.id == 0) {
        // One mark for each value, with the last comma cut off: 21 values give 21 marks and 20
        // commas.
        const QString marks = QStringLiteral("?,").repeated(values.size()).chopped(1);
        result.id = db.insert(QStringLiteral("insert into ORD140A (%1) values (%2)")
                                  .arg(QLatin1String(kHeaderColumns), marks),
                              values, QStringLiteral("O140A_001"));
    } else {
        // Turns the column list into assignments by putting "=?," between the names and "=?" after
        // the last one, so updates and inserts bind the same values in the same order. The rule's
        // id follows as the last parameter.
        const QString sets = QString::fromLatin1(kHeaderColumns).split(QLatin1Char(',')).join(QStringLiteral("=?,"))
                             + QStringLiteral("=?");
        if (db.exec(QStringLiteral("update ORD140A set %1 where O140A_001=?").arg(sets), values + QVariantList{rule.id})
            == 0) {
            result.refusal = QString::fromLatin1(texts::kRuleGone);
            return result;
        }
        result.id = rule.id;
    }
    // Members and breaks are replaced as a whole rather than compared with the stored rows. This
    // has to come after the header is written, since a new rule has no id before that.
    db.exec(QStringLiteral("delete from ORD140B where O140B_001=?"), {result.id});
    for (const qint64 m : rule.members)
        db.exec(QStringLiteral("insert into ORD140B (O140B_001,O140B_002,O140B_003) values (?,?,?)"),
                {result.id, rule.dimension, idOrNull(m)});
    db.exec(QStringLiteral("delete from ORD140C where O140C_001=?"), {result.id});
    for (const PriceBreak &b : rule.breaks)
        db.exec(QStringLiteral("insert into ORD140C (O140C_001,O140C_002,O140C_003,O140C_004) values (?,?,?,?)"),
                {result.id, rule.sameBreaks ? 0 : b.member, b.threshold, b.value});
    tx.commit();
    return result;
}

// Removes the rows that refer to the rule before the rule itself. The result tells whether a
// header was there; false means it had already gone.
bool deleteRule(ck::Connection &db, qint64 id)
{
    ck::Transaction tx(db);
    db.exec(QStringLiteral("delete from ORD140B where O140B_001=?"), {id});
    db.exec(QStringLiteral("delete from ORD140C where O140C_001=?"), {id});
    const bool gone = db.exec(QStringLiteral("delete from ORD140A where O140A_001=?"), {id}) > 0;
    tx.commit();
    return gone;
}

// Gives the listed rules priorities 1, 2, 3 and so on in the given order. Rules missing from the
// list follow in their present order, so none is left without a new number. With order 7, 3 and an
// unlisted rule 5, the result is 7 at 1, 3 at 2 and 5 at 3.
void renumberPriorities(ck::Connection &db, const QList<qint64> &order)
{
    ck::Transaction tx(db);
    QList<qint64> all = order;
    const QSet<qint64> listed(order.cbegin(), order.cend());
    for (const QVariant &id : db.column(QStringLiteral("select O140A_001 from ORD140A order by O140A_009,O140A_002")))
        if (!listed.contains(id.toLongLong()))
            all << id.toLongLong();
    // Ids are unique, so their negatives are free priorities on the way.
    db.exec(QStringLiteral("update ORD140A set O140A_009=-O140A_001"));
    for (int i = 0; i < all.size(); ++i)
        db.exec(QStringLiteral("update ORD140A set O140A_009=? where O140A_001=?"), {i + 1, all.at(i)});
    tx.commit();
}

// Pricing ----------------------------------------------------------------

namespace {

// A stored date-time's day: its text starts "YYYY-MM-DD" on both engines.
QDate rawDate(const ck::Cursor &c, int column)
{
    const ck::RawValue v = c.raw(column);
    if (v.kind == ck::RawValue::Null)
        return QDate();
    if (v.kind == ck::RawValue::Text && v.size >= 10 && v.text[4] == '-' && v.text[7] == '-') {
        // Reads the digits straight from the text without building a date-time: "2024-03-09
        // 00:00:00" gives 2024, 3 and 9 from positions 0, 5 and 8. Values in another form take the
        // slower path through dateOf.
        const auto digits = [&v](int from, int count) {
            int n = 0;
            for (int i = from; i < from + count; ++i)
                n = n * 10 + (v.text[i] - '0');
            return n;
        };
        return QDate(digits(0, 4), digits(5, 2), digits(8, 2));
    }
    return dateOf(c.value(column));
}

// A header read by "select O140A_001,<kHeaderColumns>".
SpecialRule ruleFromCursor(const ck::Cursor &c)
{
    SpecialRule r;
    r.id = ck::rawInteger(c, 0);
    r.code = ck::rawText(c, 1);
    r.name = ck::rawText(c, 2);
    r.type = int(ck::rawInteger(c, 3));
    r.from = rawDate(c, 4);
    r.to = rawDate(c, 5);
    r.currency = ck::rawInteger(c, 6);
    r.totalAmount = ck::rawInteger(c, 7) != 0;
    r.priority = QString::number(ck::rawInteger(c, 8));
    r.remarks = ck::rawText(c, 9);
    for (int d = 0; d < kDimensions; ++d)
        r.conditions[d] = ck::rawInteger(c, 10 + d);
    r.sameBreaks = ck::rawInteger(c, 18) != 0;
    r.dimension = c.raw(19).kind == ck::RawValue::Null ? -1 : int(ck::rawInteger(c, 19));
    r.basis = c.raw(20).kind == ck::RawValue::Null ? -1 : int(ck::rawInteger(c, 20));
    r.orderLevel = ck::rawInteger(c, 21) != 0;
    return r;
}

} // namespace

// Reads all rules for the date and currency with three queries, however many rules there are, and
// joins the rows in memory. Both date bounds are inclusive, and a rule without a currency fits any
// currency. The two detail queries repeat the header's condition through a join, so they need the
// same parameters.
QList<SpecialRule> readApplicableRules(ck::Connection &db, const QDate &date, qint64 currency)
{
    const QString where = QStringLiteral(" O140A_005<=? and O140A_006>=? and (O140A_007 is null or O140A_007=?)");
    const QVariantList params{date.startOfDay(), date.startOfDay(), currency};
    QList<SpecialRule> rules;
    // Maps a rule's id to its position and not to its address, because the list may move its
    // elements while it grows.
    QHash<qint64, qsizetype> index;
    {
        auto c = db.select(QStringLiteral("select O140A_001,%1 from ORD140A where%2 order by O140A_009,O140A_002")
                               .arg(QLatin1String(kHeaderColumns), where),
                           params);
        if (c->sizeHint() > 0) {
            rules.reserve(c->sizeHint());
            index.reserve(c->sizeHint());
        }
        while (c->next()) {
            rules.append(ruleFromCursor(*c));
            index.insert(rules.last().id, rules.size() - 1);
        }
    }
    if (rules.isEmpty())
        return rules;
    // The rows of one rule mostly come together: the last rule found is
    // tried first.
    qint64 lastId = -1;
    // Pointers into the list are fine from here on, since no rule is appended any more. An id that
    // is not in the index is remembered as nullptr, and its rows are skipped.
    SpecialRule *last = nullptr;
    const auto ruleOf = [&](qint64 id) -> SpecialRule * {
        if (id != lastId) {
            lastId = id;
            const auto it = index.constFind(id);
            last = it == index.cend() ? nullptr : &rules[*it];
        }
        return last;
    };
    {
        auto c = db.select(QStringLiteral("select O140B_001,O140B_003 from ORD140B join ORD140A on O140A_001=O140B_001"
                                          " where%1")
                               .arg(where),
                           params);
        while (c->next())
            if (SpecialRule *r = ruleOf(ck::rawInteger(*c, 0)))
                r->members.append(ck::rawInteger(*c, 1));
    }
    auto c = db.select(QStringLiteral("select O140C_001,O140C_002,O140C_003,O140C_004 from ORD140C join ORD140A"
                                      " on O140A_001=O140C_001 where%1 order by O140C_001,O140C_002,O140C_003")
                           .arg(where),
                       params);
    while (c->next())
        if (SpecialRule *r = ruleOf(ck::rawInteger(*c, 0)))
            r->breaks.append(PriceBreak{ck::rawInteger(*c, 1), ck::rawReal(*c, 2), ck::rawReal(*c, 3)});
    return rules;
}

namespace {

// A node and its ancestors in a tree table, nearest first.
QList<qint64> treeChain(ck::Connection &db, const char *table, const char *key, const char *parent, qint64 node)
{
    QList<qint64> chain;
    const QString sql = QStringLiteral("select %1 from %2 where %3=?")
                            .arg(QLatin1String(parent), QLatin1String(table), QLatin1String(key));
    // Ends at the root, where a NULL parent reads as 0, at a node already seen, or at the depth
    // limit. For node 12 under 4, with 4 at the root, the chain is 12, 4.
    while (node != 0 && !chain.contains(node) && chain.size() < kTreeDepthLimit) {
        chain << node;
        node = db.value(sql, {node}).toLongLong();
    }
    return chain;
}

} // namespace

// Looks up everything the rules can ask about, so that priceDocument needs no database. A
// customer, salesman or item of 0 is skipped and leaves its values empty. The header discount rate
// and the charges are not set here; the caller adds them.
PricingDocument pricingDocument(ck::Connection &db, const QDate &date, qint64 currency, qint64 customer,
                                qint64 salesman, const QString &address, const QList<PricingLine> &lines)
{
    PricingDocument d;
    d.date = date;
    d.currency = currency;
    d.customer = customer;
    d.salesman = salesman;
    if (customer != 0) {
        const QVariantList c = db.row(QStringLiteral("select O150_010,O150_011,O150_090 from ORD150 where O150_001=?"),
                                      {customer});
        if (!c.isEmpty()) {
            d.customerClasses = treeChain(db, "ORD110", "O110_001", "O110_003", c.at(0).toLongLong());
            d.customerGrade = c.at(2).toLongLong();
            qint64 region = c.at(1).toLongLong();
            const QString addr = address.trimmed();
            if (!addr.isEmpty()) {
                // A delivery address with a region of its own replaces the customer's region; an
                // unknown address, or one without a region, keeps it.
                const QVariant own = db.value(
                    QStringLiteral("select O152_003 from ORD152 where O152_001=? and O152_002=?"), {customer, addr});
                if (own.toLongLong() != 0)
                    region = own.toLongLong();
            }
            d.regions = treeChain(db, "ORD120", "O120_001", "O120_003", region);
        }
    }
    if (salesman != 0)
        d.salesmanGrade = db.value(QStringLiteral("select H150_090 from HRM150 where H150_001=?"), {salesman}).toLongLong();
    // Caches by item, so an item on several lines costs its queries only once. The line is copied
    // in the loop because its classes and list price are filled in before it is added.
    QHash<qint64, QList<qint64>> classes;
    QHash<qint64, ck::Money> prices;
    for (PricingLine l : lines) {
        if (l.item != 0) {
            if (!classes.contains(l.item)) {
                const qint64 cls =
                    db.value(QStringLiteral("select I150_005 from INV150 where I150_001=?"), {l.item}).toLongLong();
                classes.insert(l.item, treeChain(db, "INV120", "I120_001", "I120_004", cls));
                prices.insert(l.item, listPrice(db, l.item, currency, date).value_or(ck::Money()));
            }
            l.itemClasses = classes.value(l.item);
            l.listPrice = prices.value(l.item);
        }
        d.lines << l;
    }
    return d;
}

namespace {

// A rule made ready for pricing: members as a set, breaks by member sorted
// by threshold.
struct PreparedRule
{
    // Points into the caller's rule list, which must outlive this and stay unchanged while pricing
    // runs.
    const SpecialRule *rule = nullptr;
    qint64 priority = 0;
    QSet<qint64> members;
    QHash<qint64, QList<PriceBreak>> breaks;
};

// The values a document or line has in a dimension, nearest first.
QList<qint64> valuesIn(int dimension, const PricingDocument &d, const PricingLine *line)
{
    const auto one = [](qint64 v) { return v == 0 ? QList<qint64>() : QList<qint64>{v}; };
    switch (dimension) {
    case DimItem: return line ? one(line->item) : QList<qint64>();
    case DimItemClass: return line ? line->itemClasses : QList<qint64>();
    case DimCustomer: return one(d.customer);
    case DimCustomerClass: return d.customerClasses;
    case DimCustomerGrade: return one(d.customerGrade);
    case DimSalesman: return one(d.salesman);
    case DimSalesmanGrade: return one(d.salesmanGrade);
    case DimRegion: return d.regions;
    default: return {};
    }
}

// Checks either the item conditions or all the others, as `lineDimensions` says. That lets
// priceDocument drop a rule once for the whole document and leave only the item conditions to be
// tested for each line. A class or region condition is also met through an ancestor, because
// valuesIn returns the whole chain.
bool conditionsMet(const SpecialRule &r, const PricingDocument &d, const PricingLine *line, bool lineDimensions)
{
    for (int dim = 0; dim < kDimensions; ++dim) {
        if (r.conditions[dim] == 0 || (dimensionGroup(dim) == 0) != lineDimensions)
            continue;
        if (!valuesIn(dim, d, line).contains(r.conditions[dim]))
            return false;
    }
    return true;
}

// The member a line falls under: 0 for a rule taking every line; nullopt
// when outside the range.
std::optional<qint64> memberOf(const PreparedRule &p, const PricingDocument &d, const PricingLine *line)
{
    if (p.rule->dimension < 0 || p.members.isEmpty())
        return 0;
    // The nearest member wins: with members 4 and 12 and a line whose class chain is 12, 4, the
    // line falls under 12 and uses its breaks.
    for (const qint64 v : valuesIn(p.rule->dimension, d, line))
        if (p.members.contains(v))
            return v;
    return std::nullopt;
}

// The value of the largest break not above `measure`.
std::optional<double> breakValue(const PreparedRule &p, qint64 member, double measure)
{
    const auto it = p.breaks.constFind(p.rule->sameBreaks ? 0 : member);
    if (it == p.breaks.cend())
        return std::nullopt;
    std::optional<double> value;
    // Relies on the breaks being sorted by threshold. With 10 giving 5 and 50 giving 8, a measure
    // of 49 gives 5, exactly 50 gives 8, and 9 gives nothing, so the rule does not apply.
    for (const PriceBreak &b : *it) {
        if (b.threshold > measure)
            break;
        value = b.value;
    }
    return value;
}

// Prices one line by one rule, or gives nullopt so that the next rule can be tried. `basis` may be
// null only for rules that are not on the total amount, as those never read it.
std::optional<LinePricing> applyToLine(const PreparedRule &p, const PricingDocument &d, const PricingLine &l,
                                       const std::array<ck::Money, 5> *basis)
{
    const SpecialRule &r = *p.rule;
    if (!conditionsMet(r, d, &l, true))
        return std::nullopt;
    const std::optional<qint64> member = memberOf(p, d, &l);
    // This tests whether there is a member at all; a member of 0 is a valid answer and goes on.
    if (!member)
        return std::nullopt;
    // What is compared with the thresholds depends on the rule: the document's amount in the
    // chosen basis, the line's list price times quantity, or the plain quantity.
    double measure = l.quantity;
    if (r.totalAmount)
        measure = basis->at(r.basis).toDouble();
    else if (typeOnAmount(r.type))
        measure = timesToCents(l.listPrice, l.quantity).toDouble();
    const std::optional<double> value = breakValue(p, *member, measure);
    if (!value)
        return std::nullopt;
    // The break's value is either the new price, with no discount, or a discount rate on the list
    // price.
    if (typeGivesPrice(r.type))
        return LinePricing{r.id, ck::Money::fromDouble(*value), 0};
    return LinePricing{r.id, l.listPrice, *value};
}

} // namespace

// `lines` must run parallel to the document's lines, as the two are matched by index. With a net
// of 900, charges of 50 and a header discount of 45, basis 1 gives 900, basis 2 gives 950 and
// basis 3 gives 905; basis 4 is the receivable amount, tax included by the line figures.
ck::Money amountBasis(int basis, const PricingDocument &document, const QList<LinePricing> &lines)
{
    QList<LineFigures> figures;
    ck::Money amount, net, receivable;
    for (int i = 0; i < lines.size(); ++i) {
        const PricingLine &l = document.lines.at(i);
        const LineFigures f = lineFigures(l.quantity, lines.at(i).price, lines.at(i).discountRate, l.taxRate);
        amount += f.amount;
        net += f.net;
        receivable += f.receivable;
        figures << f;
    }
    switch (basis) {
    case 0: return amount;
    case 1: return net;
    case 2: return net + document.charges;
    case 3: return net + document.charges - headerFigures(figures, document.discountRate, document.charges).discount;
    default: return receivable;
    }
}

// Works in passes whose order matters: line rules set the first prices, total-amount rules are
// measured on those, and order rules on the prices that result. Within a pass the first rule that
// applies wins and rules are not combined. Date and currency are tested again here, so the rules
// may come from any source.
DocumentPricing priceDocument(const QList<SpecialRule> &rules, const PricingDocument &d)
{
    // Candidates: valid on the date, in the currency, the document's own
    // conditions met; by priority.
    QList<PreparedRule> lineRules, totalRules, orderRules;
    for (const SpecialRule &r : rules) {
        if (!r.from.isValid() || !r.to.isValid() || d.date < r.from || d.date > r.to)
            continue;
        if (r.currency != 0 && r.currency != d.currency)
            continue;
        if (!conditionsMet(r, d, nullptr, false))
            continue;
        // The basis later indexes an array of five amounts, so it must lie within 0 to 4.
        if (r.totalAmount && (r.basis < 0 || r.basis > 4))
            continue;
        PreparedRule p{&r, parsePriority(r.priority).value_or(0), {r.members.cbegin(), r.members.cend()}, {}};
        for (const PriceBreak &b : r.breaks)
            p.breaks[b.member] << b;
        for (QList<PriceBreak> &list : p.breaks)
            std::stable_sort(list.begin(), list.end(),
                             [](const PriceBreak &a, const PriceBreak &b) { return a.threshold < b.threshold; });
        (r.orderLevel ? orderRules : r.totalAmount ? totalRules : lineRules) << std::move(p);
    }
    // The smaller number comes first, and the code settles ties, so the outcome does not depend on
    // the order in which the rules were passed in.
    const auto byPriority = [](const PreparedRule &a, const PreparedRule &b) {
        return a.priority != b.priority ? a.priority < b.priority : a.rule->code < b.rule->code;
    };
    std::stable_sort(lineRules.begin(), lineRules.end(), byPriority);
    std::stable_sort(totalRules.begin(), totalRules.end(), byPriority);
    std::stable_sort(orderRules.begin(), orderRules.end(), byPriority);

    struct Applied
    {
        LinePricing pricing;
        const PreparedRule *by = nullptr;
    };
    const auto firstApplying = [&d](const QList<PreparedRule> &list, const PricingLine &l,
                                    const std::array<ck::Money, 5> *basis) -> Applied {
        for (const PreparedRule &p : list)
            if (std::optional<LinePricing> got = applyToLine(p, d, l, basis))
                return Applied{*got, &p};
        // When no rule applies, the line keeps its list price with rule id 0, which the resolver
        // reads as "no special price".
        return Applied{LinePricing{0, l.listPrice, 0}, nullptr};
    };

    // The lines as priced without total-amount rules give the bases.
    QList<Applied> applied;
    for (const PricingLine &l : d.lines)
        applied << firstApplying(lineRules, l, nullptr);
    DocumentPricing out;
    for (const Applied &a : std::as_const(applied))
        out.lines << a.pricing;
    const auto bases = [&d, &out] {
        std::array<ck::Money, 5> basis;
        for (int b = 0; b < 5; ++b)
            basis[b] = amountBasis(b, d, out.lines);
        return basis;
    };
    if (!totalRules.isEmpty()) {
        // Computed once before the loop, so every line is measured on the same amounts even though
        // the loop replaces prices as it goes.
        const std::array<ck::Money, 5> basis = bases();
        for (int i = 0; i < d.lines.size(); ++i) {
            // Of a line rule and a total-amount rule the smaller priority wins.
            const Applied total = firstApplying(totalRules, d.lines.at(i), &basis);
            // With a line rule of priority 3, a total-amount rule of priority 5 leaves the line
            // alone, while one of priority 2 replaces its price. A line without a line rule takes
            // the total-amount rule in any case.
            if (total.by && (!applied.at(i).by || byPriority(*total.by, *applied.at(i).by)))
                out.lines[i] = total.pricing;
        }
    }
    if (!orderRules.isEmpty()) {
        // The bases are computed again because total-amount rules may have changed the lines
        // since.
        const std::array<ck::Money, 5> basis = bases();
        for (const PreparedRule &p : orderRules) {
            const std::optional<qint64> member = memberOf(p, d, nullptr);
            if (!member)
                continue;
            const std::optional<double> value = breakValue(p, *member, basis[p.rule->basis].toDouble());
            if (!value)
                continue;
            // An order rule leaves the line prices alone and sets a discount on the document: a
            // fixed amount for price types, a rate for the others. The first rule with a matching
            // member and a reached break ends the search.
            out.orderRule = p.rule->id;
            if (typeGivesPrice(p.rule->type))
                out.discount = ck::Money::fromDouble(*value);
            else
                out.discountRate = *value;
            break;
        }
    }
    return out;
}

namespace {

// The rules of the document's date and currency over the whole document; a
// line asked alone is a document of that one line.
class RulesResolver final : public SpecialPriceResolver
{
public:
    std::optional<SpecialPrice> resolve(ck::Connection &db, const PriceQuery &q) override
    {
        DocumentQuery doc{q.date, q.currency, q.customer, q.salesman, {}, 0, {}, {{q.item, q.quantity, 0}}};
        // Only the line's result is handed back; a discount on the whole document has no place in
        // a single price.
        return resolveDocument(db, doc).lines.value(0);
    }

    DocumentSpecialPrices resolveDocument(ck::Connection &db, const DocumentQuery &q) override
    {
        DocumentSpecialPrices out;
        // One entry for each line from the start, so results match the query's lines by index even
        // when no rule is found.
        out.lines.resize(q.lines.size());
        const QList<SpecialRule> rules = readApplicableRules(db, q.date, q.currency);
        if (rules.isEmpty())
            return out;
        QList<PricingLine> lines;
        // Classes and list price stay empty here, as pricingDocument fills them in.
        for (const DocumentQuery::Line &l : q.lines)
            lines << PricingLine{l.item, {}, l.quantity, {}, l.taxRate};
        PricingDocument doc = pricingDocument(db, q.date, q.currency, q.customer, q.salesman, q.address, lines);
        doc.discountRate = q.discountRate;
        doc.charges = q.charges;
        const DocumentPricing priced = priceDocument(rules, doc);
        // Lines that no rule priced keep their empty entry, which lets the caller tell "no special
        // price" from a price equal to the list price.
        for (int i = 0; i < priced.lines.size(); ++i)
            if (const LinePricing &p = priced.lines.at(i); p.rule != 0)
                out.lines[i] = SpecialPrice{p.price, p.discountRate};
        out.discountRate = priced.discountRate;
        out.discount = priced.discount;
        return out;
    }
};

} // namespace

SpecialPriceResolver &specialPriceResolver()
{
    // Built on first use and shared by all callers, who must not delete it. The class has no
    // fields, so calls leave nothing behind for one another.
    static RulesResolver resolver;
    return resolver;
}

} // namespace ord
