#include "OrdAnalysis.h"

#include "corekit/analysis/AnalysisRules.h"
#include "corekit/base/Connection.h"
#include "corekit/base/CursorValues.h"

#include <QtCore/QDateTime>
#include <QtCore/QHash>

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

namespace ord {

namespace {

// "'[' || code || ']' || name": null when either part is null.
QString bracketCaption(const char *code, const char *name)
{
    return QStringLiteral("'['||%1||']'||%2").arg(QLatin1String(code), QLatin1String(name));
}

QString ordDateColumn(Doc doc)
{
    return QStringLiteral("H.") + col(doc, 3);
}

// "from <header> H inner join <lines> L ..." and the dimension's joins.
QString analysisFrom(Doc doc, const DimensionSql &d, bool withLines)
{
    QString from = QStringLiteral(" from %1 H").arg(QLatin1String(tables(doc).header));
    if (withLines)
        from += QStringLiteral(" inner join %1 L on H.%2=L.%3")
                    .arg(QLatin1String(tables(doc).lines), col(doc, 1), lineCol(doc, 1));
    return from + d.joins;
}

// A figure of the summed statement: as read from the documents' own rows
// once a member is one key (a customer, an item), and as added up over the
// keys of a member otherwise (a class, a region, a department).
struct SalesFigureSql
{
    QString perKey;
    QString perMember;
};

// The documents' figures summed per dimension key (and `groups`) first,
// in X, and the member's names joined after that: the wide caption columns
// and the joins are met once per key, not once per line. `innerColumns` are
// "expression as name", the range in `where`; the select list is the
// member's id, caption, parent and `figures`, ordered by `orderBy`
// (positions in that list).
// `keepUnmatched`: the names are left joined, so figures whose member is
// missing come too, with a null id.
QString keyedStatement(Doc doc, const DimensionSql &d, bool withLines, const QStringList &innerColumns,
                       const QStringList &groups, const QString &where, const QList<SalesFigureSql> &figures,
                       const QString &orderBy, bool keepUnmatched = false)
{
    // `groups` before the keys: the header indexes on the date and a
    // member's columns then give the groups of a range in order, with no
    // sorting.
    QStringList inner, grouped = groups;
    for (qsizetype i = 0; i < d.keys.size(); ++i) {
        inner << QStringLiteral("%1 as K%2").arg(d.keys.at(i)).arg(i + 1);
        grouped << d.keys.at(i);
    }
    inner << innerColumns;
    QStringList outer{d.id, d.caption, d.parent}, outerGroups;
    for (const SalesFigureSql &f : figures) {
        outer << (d.keyIsMember ? f.perKey : f.perMember);
        if (f.perKey == f.perMember)
            outerGroups << f.perKey;
    }
    QString keyFrom = d.keyFrom, keyJoins = d.keyJoins;
    if (keepUnmatched) {
        keyFrom.replace(QLatin1String(" inner join "), QLatin1String(" left join "));
        keyJoins.replace(QLatin1String(" inner join "), QLatin1String(" left join "));
    }
    QString sql = QStringLiteral("select %1 from (select %2%3%4 where %5 group by %6) X%7")
                      .arg(outer.join(QLatin1Char(',')), inner.join(QLatin1Char(',')),
                           analysisFrom(doc, DimensionSql(), withLines), keyFrom, where,
                           grouped.join(QLatin1Char(',')), keyJoins);
    if (!d.keyIsMember)
        sql += QStringLiteral(" group by ") + QStringList(QStringList{d.groupBy} + outerGroups).join(QLatin1Char(','));
    if (!orderBy.isEmpty())
        sql += QStringLiteral(" order by ") + orderBy;
    return sql;
}

QString cutCaption(const QVariant &value)
{
    return value.toString().left(kCaptionWidth);
}

// A caption of a result of 100,000s of rows, read without a QVariant where
// the engine gives text.
QString salesRawCaption(const ck::Cursor &c, int column)
{
    const ck::RawValue v = c.raw(column);
    switch (v.kind) {
    case ck::RawValue::Null:
        return QString();
    case ck::RawValue::Text:
        return QString::fromUtf8(v.text, v.size).left(kCaptionWidth);
    default:
        return cutCaption(c.value(column));
    }
}

// Two digits of a stored date-time text at `at`; -1 when they are none.
int salesTwoDigits(const char *text, qsizetype size, qsizetype at)
{
    if (at + 2 > size || text[at] < '0' || text[at] > '9' || text[at + 1] < '0' || text[at + 1] > '9')
        return -1;
    return (text[at] - '0') * 10 + (text[at + 1] - '0');
}

// A stored date-time as milliseconds from the start of the Julian day count
// (the day times 86,400,000 plus the time of day), read without a time zone:
// what a stored value orders by. Text as stored ("yyyy-MM-dd HH:mm:ss[.zzz]").
constexpr qint64 kSalesMsPerDay = 86400000;
qint64 salesRawMoment(const ck::Cursor &c, int column)
{
    const ck::RawValue v = c.raw(column);
    if (v.kind == ck::RawValue::Null)
        return 0;
    if (v.kind != ck::RawValue::Text) {
        const QVariant value = c.storedValue(column);
        if (value.typeId() == QMetaType::QDateTime) {
            const QDateTime at = value.toDateTime();
            return at.date().toJulianDay() * kSalesMsPerDay + at.time().msecsSinceStartOfDay();
        }
        return ck::Dialect::parseDate(value.toString()).toJulianDay() * kSalesMsPerDay;
    }
    const QDate day = ck::Dialect::parseDate(QString::fromLatin1(v.text, std::min<qsizetype>(v.size, 10)));
    qint64 ms = day.isValid() ? day.toJulianDay() * kSalesMsPerDay : 0;
    const int h = salesTwoDigits(v.text, v.size, 11), m = salesTwoDigits(v.text, v.size, 14),
              sec = salesTwoDigits(v.text, v.size, 17);
    if (h >= 0 && m >= 0 && sec >= 0) {
        ms += ((h * 60 + m) * 60 + sec) * 1000;
        if (v.size > 20 && v.text[19] == '.') {
            int fraction = 0, digits = 0;
            for (qsizetype i = 20; i < v.size && digits < 3 && v.text[i] >= '0' && v.text[i] <= '9'; ++i, ++digits)
                fraction = fraction * 10 + (v.text[i] - '0');
            for (; digits < 3; ++digits)
                fraction *= 10;
            ms += fraction;
        }
    }
    return ms;
}

// salesRawMoment over a result whose rows come by the order: the lines of
// one order follow each other with one date text, read once.
class SalesMoments
{
public:
    qint64 read(const ck::Cursor &c, int column)
    {
        const ck::RawValue v = c.raw(column);
        if (v.kind == ck::RawValue::Text && v.size == m_size && std::memcmp(v.text, m_text, size_t(v.size)) == 0)
            return m_moment;
        m_moment = salesRawMoment(c, column);
        m_size = v.kind == ck::RawValue::Text && v.size <= qsizetype(sizeof m_text) ? v.size : -1;
        if (m_size > 0)
            std::memcpy(m_text, v.text, size_t(m_size));
        return m_moment;
    }

private:
    char m_text[40];
    qsizetype m_size = -1;
    qint64 m_moment = 0;
};

std::optional<double> addOptional(const std::optional<double> &cell, double value)
{
    return cell.value_or(0) + value;
}

std::optional<ck::Money> addOptional(const std::optional<ck::Money> &cell, ck::Money value)
{
    return cell.value_or(ck::Money()) + value;
}

} // namespace

namespace {

// The dimension's joins, id, caption, parent and grouping, its joins
// starting from `source`: the expressions of its keys (see DimensionSql).
DimensionSql dimensionFrom(SalesDimension dim, bool forQuotationSuccess, const QStringList &source)
{
    const QString &key = source.value(0);
    DimensionSql d;
    switch (dim) {
    case SalesDimension::Customer:
        d.joins = QStringLiteral(" inner join ORD150 P on %1=P.O150_001").arg(key);
        d.id = d.parent = QStringLiteral("P.O150_001");
        if (forQuotationSuccess) {
            d.caption = bracketCaption("P.O150_002", "P.O150_004");
            d.groupBy = QStringLiteral("P.O150_001,P.O150_002,P.O150_004");
        } else {
            d.caption = bracketCaption("P.O150_002", "P.O150_003");
            d.groupBy = QStringLiteral("P.O150_001,P.O150_002,P.O150_003");
        }
        d.keyIsMember = true;
        break;
    case SalesDimension::CustomerClass:
        d.joins = QStringLiteral(" inner join ORD150 P on %1=P.O150_001 inner join ORD110 K on P.O150_010=K.O110_001")
                      .arg(key);
        d.id = QStringLiteral("K.O110_001");
        d.caption = QStringLiteral("K.O110_002");
        d.parent = QStringLiteral("K.O110_003");
        d.groupBy = QStringLiteral("K.O110_001,K.O110_002,K.O110_003");
        break;
    case SalesDimension::Item:
        d.joins = QStringLiteral(" inner join INV150 I on %1=I.I150_001").arg(key);
        d.id = d.parent = QStringLiteral("I.I150_001");
        d.caption = bracketCaption("I.I150_002", "I.I150_003");
        d.groupBy = QStringLiteral("I.I150_001,I.I150_002,I.I150_003");
        d.keyIsMember = true;
        break;
    case SalesDimension::ItemClass:
        d.joins = QStringLiteral(" inner join INV150 I on %1=I.I150_001 inner join INV120 C on I.I150_005=C.I120_001")
                      .arg(key);
        d.id = QStringLiteral("C.I120_001");
        d.caption = bracketCaption("C.I120_002", "C.I120_003");
        d.parent = QStringLiteral("C.I120_004");
        d.groupBy = QStringLiteral("C.I120_001,C.I120_002,C.I120_003,C.I120_004");
        break;
    case SalesDimension::Seller:
        d.joins = QStringLiteral(" inner join HRM150 E on %1=E.H150_001").arg(key);
        if (forQuotationSuccess) {
            d.joins += QStringLiteral(" inner join HRM100 D on E.H150_005=D.H100_001");
            d.id = QStringLiteral("D.H100_001");
            d.caption = QStringLiteral("D.H100_002");
            d.parent = QStringLiteral("D.H100_003");
            d.groupBy = QStringLiteral("D.H100_001,D.H100_002,D.H100_003");
        } else {
            d.id = d.parent = QStringLiteral("E.H150_001");
            d.caption = bracketCaption("E.H150_002", "E.H150_003");
            d.groupBy = QStringLiteral("E.H150_001,E.H150_002,E.H150_003");
            d.keyIsMember = true;
        }
        break;
    case SalesDimension::Area:
        // The customer's own address of that text: (partner, text) is the
        // address table's key, so a document finds at most one.
        d.joins = QStringLiteral(" inner join ORD152 A on A.O152_001=%1 and A.O152_002=%2"
                                 " inner join ORD120 R on A.O152_003=R.O120_001")
                      .arg(key, source.value(1));
        d.id = QStringLiteral("R.O120_001");
        d.caption = QStringLiteral("R.O120_002");
        d.parent = QStringLiteral("R.O120_003");
        d.groupBy = QStringLiteral("R.O120_001,R.O120_002,R.O120_003");
        break;
    }
    return d;
}

} // namespace

DimensionSql dimensionSql(Doc doc, SalesDimension dim, bool forQuotationSuccess)
{
    QStringList keys;
    switch (dim) {
    case SalesDimension::Customer:
    case SalesDimension::CustomerClass:
        keys << QStringLiteral("H.") + col(doc, 17);
        break;
    case SalesDimension::Item:
    case SalesDimension::ItemClass:
        keys << QStringLiteral("L.") + lineCol(doc, 3);
        break;
    case SalesDimension::Seller:
        keys << QStringLiteral("H.") + col(doc, 5);
        break;
    case SalesDimension::Area:
        keys << QStringLiteral("H.") + col(doc, 17) << QStringLiteral("H.") + col(doc, 18);
        break;
    }
    DimensionSql d = dimensionFrom(dim, forQuotationSuccess, keys);
    d.needsLines = dim == SalesDimension::Item || dim == SalesDimension::ItemClass;
    if (dim == SalesDimension::ItemClass) {
        // Lines summed per class at once: a handful of classes, where per
        // item there would be nearly a group per line, each then looked up
        // and summed again.
        d.keys = {QStringLiteral("I.I150_005")};
        d.keyFrom = QStringLiteral(" inner join INV150 I on %1=I.I150_001").arg(keys.value(0));
        d.keyJoins = QStringLiteral(" inner join INV120 C on X.K1=C.I120_001");
        d.keyIsMember = true;
        return d;
    }
    QStringList counted;
    for (int i = 1; i <= keys.size(); ++i)
        counted << QStringLiteral("X.K%1").arg(i);
    d.keyJoins = dimensionFrom(dim, forQuotationSuccess, counted).joins;
    d.keys = keys;
    return d;
}

// --- Drill-down ----------------------------------------------------------

QString memberColumn(SalesDimension dim, bool forQuotationSuccess)
{
    // "P.O150_001": the alias goes.
    return dimensionSql(Doc::Order, dim, forQuotationSuccess).id.mid(2);
}

ck::SqlFragment memberCondition(Doc doc, const QString &column, qint64 id, const QString &alias)
{
    for (const bool success : {false, true}) {
        for (int i = 0; i < kSalesDimensionCount; ++i) {
            const DimensionSql d = dimensionSql(doc, SalesDimension(i), success);
            if (d.id.mid(2).compare(column, Qt::CaseInsensitive) != 0)
                continue;
            const QString key = col(doc, 1);
            return {QStringLiteral("%1.%2 in (select H.%2%3 where %4=?)")
                        .arg(alias, key, analysisFrom(doc, d, d.needsLines), d.id),
                    {id}};
        }
    }
    return {};
}

// --- ORD400 ---------------------------------------------------------------

namespace {

// Item and item class follow the lines' item: with nearly a group per line,
// summing per date and item in SQL and joining every group to its caption
// cost more than reading the lines plainly. The lines come bare, the
// members once from a small statement, and the two meet here.
bool salesByLines(SalesDimension dim)
{
    return dim == SalesDimension::Item || dim == SalesDimension::ItemClass;
}

// The items and the member each counts under: item id, member id, caption,
// parent. An item without a member row is not listed (it drops out, as an
// inner join drops it).
ck::SqlFragment salesMembersStatement(SalesDimension dim)
{
    if (dim == SalesDimension::Item)
        return {QStringLiteral("select I.I150_001,I.I150_001,%1,I.I150_001 from INV150 I")
                    .arg(bracketCaption("I.I150_002", "I.I150_003")),
                {}};
    return {QStringLiteral("select I.I150_001,C.I120_001,%1,C.I120_004 from INV150 I"
                           " inner join INV120 C on I.I150_005=C.I120_001")
                .arg(bracketCaption("C.I120_002", "C.I120_003")),
            {}};
}

// The range's order lines: item, order date, quantity, amount.
ck::SqlFragment salesLinesStatement(const QDate &from, const QDate &to)
{
    ck::SqlFragment f;
    const QString date = ordDateColumn(Doc::Order);
    const QString range = ck::analysis::dateRange(date, from, to, f.params);
    f.sql = QStringLiteral("select L.%1,%2,L.%3,L.%4%5 where %6")
                .arg(lineCol(Doc::Order, 3), date, lineCol(Doc::Order, 5), lineCol(Doc::Order, 13),
                     analysisFrom(Doc::Order, DimensionSql(), true), range);
    return f;
}

// Rows of one moment and member read apart (the lines of a member, or its
// rows per order on the server) before they are put in order and merged.
struct SalesRead
{
    qint64 moment;
    qint32 member;   // into the members' list
    double quantity;
    ck::Money amount;
};

struct SalesMember
{
    qint64 id = 0;
    qint64 parent = 0;
    QString name;
};

// By the stored order date, the members of one date by id, one row per
// member and date.
QList<SalesRow> mergeSalesReads(std::vector<SalesRead> &read, const std::vector<SalesMember> &members)
{
    const auto before = [&members](const SalesRead &a, const SalesRead &b) {
        return a.moment != b.moment ? a.moment < b.moment
                                    : members[size_t(a.member)].id < members[size_t(b.member)].id;
    };
    // The lines mostly come in date order already (the date index): then
    // only the rows of one moment (orders of one minute) need sorting.
    const bool byMoment = std::is_sorted(read.begin(), read.end(),
                                         [](const SalesRead &a, const SalesRead &b) { return a.moment < b.moment; });
    if (!byMoment) {
        std::sort(read.begin(), read.end(), before);
    } else {
        for (auto run = read.begin(); run != read.end();) {
            auto end = run + 1;
            while (end != read.end() && end->moment == run->moment)
                ++end;
            if (end - run > 1 && !std::is_sorted(run, end, before))
                std::sort(run, end, before);
            run = end;
        }
    }
    QList<SalesRow> rows;
    rows.reserve(qsizetype(read.size()));
    for (size_t i = 0; i < read.size(); ++i) {
        const SalesRead &r = read[i];
        if (i > 0 && read[i - 1].moment == r.moment && read[i - 1].member == r.member) {
            rows.back().quantity += r.quantity;
            rows.back().amount += r.amount;
            continue;
        }
        const SalesMember &m = members[size_t(r.member)];
        SalesRow &row = rows.emplace_back();
        row.id = m.id;
        row.parent = m.parent;
        row.name = m.name;
        row.date = r.moment != 0 ? QDate::fromJulianDay(r.moment / kSalesMsPerDay) : QDate();
        row.quantity = r.quantity;
        row.amount = r.amount;
    }
    return rows;
}

// Item id to member (an index, -1 for none), looked up once per line: a
// table where the ids are dense, as numbered ids are, a hash else.
class SalesItemMembers
{
public:
    void add(qint64 item, qint32 member)
    {
        m_hash.insert(item, member);
        m_min = std::min(m_min, item);
        m_max = std::max(m_max, item);
    }
    void seal()
    {
        if (m_hash.isEmpty() || m_min < 0 || m_max >= 8 * m_hash.size() + 4096)
            return;
        m_table.assign(size_t(m_max) + 1, -1);
        for (auto it = m_hash.cbegin(); it != m_hash.cend(); ++it)
            m_table[size_t(it.key())] = it.value();
    }
    qint32 find(qint64 item) const
    {
        if (!m_table.empty())
            return item >= 0 && item < qint64(m_table.size()) ? m_table[size_t(item)] : -1;
        return m_hash.value(item, -1);
    }

private:
    QHash<qint64, qint32> m_hash;
    std::vector<qint32> m_table;
    qint64 m_min = std::numeric_limits<qint64>::max(), m_max = std::numeric_limits<qint64>::min();
};

QList<SalesRow> salesByLinesOf(ck::Connection &db, SalesDimension dim, const QDate &from, const QDate &to)
{
    std::vector<SalesMember> members;
    SalesItemMembers memberOfItem;
    {
        QHash<qint64, qint32> memberOfId;
        const ck::SqlFragment f = salesMembersStatement(dim);
        const std::unique_ptr<ck::Cursor> c = db.select(f.sql, f.params);
        while (c->next()) {
            if (c->raw(0).kind == ck::RawValue::Null)
                continue;
            const qint64 id = ck::rawInteger(*c, 1);
            auto at = memberOfId.constFind(id);
            if (at == memberOfId.cend()) {
                at = memberOfId.insert(id, qint32(members.size()));
                members.push_back({id, ck::rawInteger(*c, 3), salesRawCaption(*c, 2)});
            }
            memberOfItem.add(ck::rawInteger(*c, 0), *at);
        }
        memberOfItem.seal();
    }
    std::vector<SalesRead> read;
    SalesMoments moments;
    const ck::SqlFragment f = salesLinesStatement(from, to);
    const std::unique_ptr<ck::Cursor> c = db.select(f.sql, f.params);
    if (c->sizeHint() > 0)
        read.reserve(size_t(c->sizeHint()));
    while (c->next()) {
        if (c->raw(0).kind == ck::RawValue::Null)
            continue;
        const qint32 member = memberOfItem.find(ck::rawInteger(*c, 0));
        if (member < 0)
            continue;
        read.push_back({moments.read(*c, 1), member, ck::rawReal(*c, 2), ck::rawMoney(*c, 3)});
    }
    return mergeSalesReads(read, members);
}

} // namespace

QList<ck::SqlFragment> salesByDateStatements(ck::DbKind kind, SalesDimension dim, const QDate &from, const QDate &to)
{
    if (salesByLines(dim))
        return {salesMembersStatement(dim), salesLinesStatement(from, to)};
    DimensionSql d = dimensionSql(Doc::Order, dim);
    ck::SqlFragment f;
    const QString date = ordDateColumn(Doc::Order);
    const QString range = ck::analysis::dateRange(date, from, to, f.params);
    // The server sums the lines per order (the date follows from the
    // order's key): headers and lines then meet in key order and are summed
    // as they stream, where grouping by date hashes 100,000s of groups to
    // disk. The orders' rows are not grouped again per member (a class, a
    // region) either: the planner misjudges that grouping badly; orders of
    // one date and member merge as they are read.
    const bool perOrder = kind == ck::DbKind::Server;
    if (perOrder)
        d.keyIsMember = true;
    const QString grouped = perOrder ? QStringLiteral("H.") + col(Doc::Order, 1) : date;
    f.sql = keyedStatement(Doc::Order, d, true,
                           {date + QStringLiteral(" as D"), QStringLiteral("sum(L.O510B_005) as Q"),
                            QStringLiteral("sum(L.O510B_013) as A")},
                           {grouped}, range,
                           {{QStringLiteral("X.D"), QStringLiteral("X.D")},
                            {QStringLiteral("X.Q"), QStringLiteral("sum(X.Q)")},
                            {QStringLiteral("X.A"), QStringLiteral("sum(X.A)")}},
                           // In no order: the rows are put in order as they are read (salesByDate).
                           QString());
    return {f};
}

QList<SalesRow> salesByDate(ck::Connection &db, SalesDimension dim, const QDate &from, const QDate &to)
{
    if (salesByLines(dim))
        return salesByLinesOf(db, dim, from, to);
    const ck::SqlFragment f = salesByDateStatements(db.kind(), dim, from, to).value(0);
    // Sorting 100,000s of rows here costs less than the engines' sort,
    // which goes to disk at that size.
    std::vector<SalesRead> read;
    std::vector<SalesMember> members;
    // A member once, shared by its rows of every date.
    QHash<qint64, qint32> memberOfId;
    SalesMoments moments;
    const std::unique_ptr<ck::Cursor> c = db.select(f.sql, f.params);
    if (c->sizeHint() > 0)
        read.reserve(size_t(c->sizeHint()));
    while (c->next()) {
        const qint64 id = ck::rawInteger(*c, 0);
        auto at = memberOfId.constFind(id);
        if (at == memberOfId.cend()) {
            at = memberOfId.insert(id, qint32(members.size()));
            members.push_back({id, ck::rawInteger(*c, 2), salesRawCaption(*c, 1)});
        }
        read.push_back({moments.read(*c, 3), *at, ck::rawReal(*c, 4), ck::rawMoney(*c, 5)});
    }
    return mergeSalesReads(read, members);
}

// --- ORD410 ---------------------------------------------------------------

void setFieldValue(MonthlySalesRow &row, int month, const QVariant &value, int kind)
{
    if (kind == int(MonthValue::Quantity)) {
        const double v = value.toDouble();
        if (month >= 1 && month <= 12)
            row.quantity[month - 1] = addOptional(row.quantity[month - 1], v);
        row.totalQuantity += v;
    } else if (kind == int(MonthValue::Amount)) {
        const ck::Money v = ck::Money::fromValue(value);
        if (month >= 1 && month <= 12)
            row.amount[month - 1] = addOptional(row.amount[month - 1], v);
        row.totalAmount += v;
    }
}

QList<ck::SqlFragment> monthlySalesStatements(ck::DbKind kind, SalesDimension dim, int year)
{
    const DimensionSql d = dimensionSql(Doc::Order, dim);
    const QString date = ordDateColumn(Doc::Order);
    const QString month = ck::analysis::monthOf(kind, date);
    // Grouping by month alone gives the cells the order dates would add up
    // to; ordering by each month's first date keeps the members in the
    // order of their first order dates. The year as a range of the date
    // column, which its index serves. The names are left joined: the
    // figures of lines the dimension drops (null id) still make the year's
    // trend, so one pass over the lines gives both.
    const QDate first(year, 1, 1), last(year, 12, 31);
    ck::SqlFragment members;
    const QString inYear = ck::analysis::dateRange(date, first, last, members.params);
    members.sql = keyedStatement(Doc::Order, d, true,
                                 {month + QStringLiteral(" as M"), QStringLiteral("sum(L.O510B_005) as Q"),
                                  QStringLiteral("sum(L.O510B_013) as A"), QStringLiteral("min(%1) as F").arg(date)},
                                 {month}, inYear,
                                 {{QStringLiteral("X.Q"), QStringLiteral("sum(X.Q)")},
                                  {QStringLiteral("X.A"), QStringLiteral("sum(X.A)")},
                                  {QStringLiteral("X.M"), QStringLiteral("X.M")},
                                  {QStringLiteral("X.F"), QStringLiteral("min(X.F)")}},
                                 QStringLiteral("7,1"), true);
    return {members};
}

MonthlySalesResult monthlySales(ck::Connection &db, SalesDimension dim, int year)
{
    const QList<ck::SqlFragment> statements = monthlySalesStatements(db.kind(), dim, year);
    MonthlySalesResult result;
    QHash<qint64, qsizetype> rowOf;
    const std::unique_ptr<ck::Cursor> c = db.select(statements[0].sql, statements[0].params);
    while (c->next()) {
        const int month = c->value(5).toInt();
        const QVariant quantity = c->value(3), amount = c->value(4);
        if (month >= 1 && month <= 12) {
            result.trendQuantity[month - 1] = addOptional(result.trendQuantity[month - 1], quantity.toDouble());
            result.trendAmount[month - 1] = addOptional(result.trendAmount[month - 1], ck::Money::fromValue(amount));
        }
        const QVariant member = c->value(0);
        if (member.isNull())
            continue;
        const qint64 id = member.toLongLong();
        auto at = rowOf.constFind(id);
        if (at == rowOf.constEnd()) {
            MonthlySalesRow row;
            row.id = id;
            row.name = QString(QStringLiteral("[%1]").arg(id) + c->value(1).toString()).left(kCaptionWidth);
            row.parent = c->value(2).toLongLong();
            at = rowOf.insert(id, result.rows.size());
            result.rows << row;
        }
        MonthlySalesRow &row = result.rows[*at];
        setFieldValue(row, month, quantity, int(MonthValue::Quantity));
        setFieldValue(row, month, amount, int(MonthValue::Amount));
    }
    return result;
}

QList<int> orderYears(ck::Connection &db, int current)
{
    const QString year = ck::Dialect::forKind(db.kind()).datePart(ck::DatePart::Year, QStringLiteral("O510A_003"));
    QList<int> years{current};
    const std::unique_ptr<ck::Cursor> c =
        db.select(QStringLiteral("select distinct %1 from ORD510A where O510A_003 is not null").arg(year));
    while (c->next()) {
        const int y = c->value(0).toInt();
        if (y > 0 && !years.contains(y))
            years << y;
    }
    std::sort(years.begin(), years.end());
    return years;
}

// --- ORD420 ---------------------------------------------------------------

double SuccessResult::percent() const
{
    return ck::analysis::percent(dealTotal, quotationTotal);
}

QList<ck::SqlFragment> quotationSuccessStatements(ck::DbKind kind, SalesDimension dim, const QDate &from, const QDate &to,
                                                  const QList<int> &dealStates)
{
    const DimensionSql d = dimensionSql(Doc::Quotation, dim, true);
    const QString date = ordDateColumn(Doc::Quotation);
    QStringList holders;
    for (qsizetype i = 0; i < dealStates.size(); ++i)
        holders << QStringLiteral("?");
    if (d.needsLines) {
        // A quotation counts once per item (class) it has a line of; both
        // counts come from one statement, where two passes would each join
        // and count every line of the range.
        ck::SqlFragment f;
        for (int state : dealStates)
            f.params << state;
        const QString range = ck::analysis::dateRange(date, from, to, f.params);
        const QString key = d.keys.value(0);
        if (kind == ck::DbKind::Embedded) {
            // SQLite keeps a group's distinct quotations in an index of their
            // own, cheaper there than sorting every line per quotation first.
            const QString deals = dealStates.isEmpty() ? QStringLiteral("count(distinct H.O500A_001)")
                                                       : QStringLiteral("count(distinct case when H.O500A_004 in (%1)"
                                                                        " then H.O500A_001 end)")
                                                             .arg(holders.join(QLatin1Char(',')));
            f.sql = QStringLiteral("select %1,%2,%3,X.N,X.D from (select %4 as K1,count(distinct H.O500A_001) as N,"
                                   "%5 as D%6%7 where %8 group by %4) X%9")
                        .arg(d.id, d.caption, d.parent, key, deals, analysisFrom(Doc::Quotation, DimensionSql(), true),
                             d.keyFrom, range, d.keyJoins);
            return {f};
        }
        // The server sorts each distinct count's lines whole; grouped per
        // quotation and member first, a quotation's lines come together from
        // the line table's key and only they are sorted.
        const QString deals = dealStates.isEmpty()
                                  ? QStringLiteral("count(*)")
                                  : QStringLiteral("count(case when P.S in (%1) then 1 end)").arg(holders.join(QLatin1Char(',')));
        f.sql = QStringLiteral("select %1,%2,%3,X.N,X.D from (select P.K1,count(*) as N,%4 as D from"
                               " (select %5 as K1,min(H.O500A_004) as S%6%7 where %8 group by H.O500A_001,%5) P"
                               " group by P.K1) X%9")
                    .arg(d.id, d.caption, d.parent, deals, key, analysisFrom(Doc::Quotation, DimensionSql(), true),
                         d.keyFrom, range, d.keyJoins);
        return {f};
    }
    const auto pass = [&](bool deals) {
        ck::SqlFragment f;
        QString where = ck::analysis::dateRange(date, from, to, f.params);
        if (deals && !dealStates.isEmpty()) {
            for (int state : dealStates)
                f.params << state;
            where += QStringLiteral(" and H.O500A_004 in (%1)").arg(holders.join(QLatin1Char(',')));
        }
        f.sql = keyedStatement(Doc::Quotation, d, false, {QStringLiteral("count(*) as N")}, {}, where,
                               {{QStringLiteral("X.N"), QStringLiteral("sum(X.N)")}}, QString());
        return f;
    };
    return {pass(false), pass(true)};
}

void mergeDeals(SuccessResult &result, const QHash<qint64, qsizetype> &rowOf, qint64 id, qint64 deals)
{
    const auto at = rowOf.constFind(id);
    if (at == rowOf.constEnd())
        return;
    SuccessRow &row = result.rows[*at];
    row.deals = deals;
    row.percent = ck::analysis::percent(double(deals), double(row.quotations));
    result.dealTotal += double(deals);
}

SuccessResult quotationSuccess(ck::Connection &db, SalesDimension dim, const QDate &from, const QDate &to,
                               const QList<int> &dealStates)
{
    const QList<ck::SqlFragment> passes = quotationSuccessStatements(db.kind(), dim, from, to, dealStates);
    SuccessResult result;
    QHash<qint64, qsizetype> rowOf;
    {
        const std::unique_ptr<ck::Cursor> c = db.select(passes[0].sql, passes[0].params);
        while (c->next()) {
            SuccessRow r;
            r.id = c->value(0).toLongLong();
            r.name = cutCaption(c->value(1));
            r.parent = c->value(2).toLongLong();
            r.quotations = c->value(3).toLongLong();
            if (passes.size() < 2)
                r.deals = c->value(4).toLongLong();
            result.quotationTotal += double(r.quotations);
            rowOf.insert(r.id, result.rows.size());
            result.rows << r;
        }
    }
    if (passes.size() < 2) {
        // One pass gave the deals beside the quotations.
        for (SuccessRow &r : result.rows) {
            r.percent = ck::analysis::percent(double(r.deals), double(r.quotations));
            result.dealTotal += double(r.deals);
        }
        return result;
    }
    const std::unique_ptr<ck::Cursor> c = db.select(passes[1].sql, passes[1].params);
    while (c->next())
        mergeDeals(result, rowOf, c->value(0).toLongLong(), c->value(3).toLongLong());
    return result;
}

// --- ORD300 ---------------------------------------------------------------

namespace {

ck::SqlFragment productHalf(Doc doc, const QDate &from, const QDate &to, const QString &itemCode)
{
    ck::SqlFragment f;
    const auto line = [doc](int n) -> QString { return QStringLiteral("L.%1").arg(lineCol(doc, n)); };
    QStringList columns{QStringLiteral("%1 as FType").arg(doc == Doc::Quotation ? 0 : 1),
                        QStringLiteral("H.%1 as FCode").arg(col(doc, 1)),
                        QStringLiteral("H.%1 as FDate").arg(col(doc, 3)),
                        QStringLiteral("P.O150_002 as FCust"),
                        QStringLiteral("P.O150_003 as FCustName"),
                        QStringLiteral("I.I150_002 as FItem"),
                        QStringLiteral("I.I150_003 as FItemName"),
                        QStringLiteral("I.I150_004 as FItemSpec"),
                        QStringLiteral("U.I140_003 as FUnitName")};
    static const char *const kLineFields[] = {"FQty",   "FPrice",   "FAmount", "FDisRate", "FDisAmt",
                                              "FNetAmt", "FTaxRate", "FTaxAmt", "FAcrAmt"};
    for (int n = 5; n <= 13; ++n)
        columns << QStringLiteral("%1 as %2").arg(line(n), QLatin1String(kLineFields[n - 5]));
    QString where = ck::analysis::dateRange(QStringLiteral("H.") + col(doc, 3), from, to, f.params);
    if (!itemCode.isEmpty()) {
        where += QStringLiteral(" and I.I150_002=?");
        f.params << itemCode;
    }
    f.sql = QStringLiteral("select %1 from %2 H inner join %3 L on H.%4=%5"
                           " inner join ORD150 P on H.%6=P.O150_001 inner join INV150 I on %7=I.I150_001"
                           " inner join INV140 U on %8=U.I140_001 where %9")
                .arg(columns.join(QLatin1Char(',')), QLatin1String(tables(doc).header),
                     QLatin1String(tables(doc).lines), col(doc, 1), line(1), col(doc, 17), line(3), line(4), where);
    return f;
}

} // namespace

ck::SqlFragment productLinesStatement(ProductKind kind, const QDate &from, const QDate &to, const QString &itemCode)
{
    if (kind == ProductKind::Both) {
        ck::SqlFragment f = productHalf(Doc::Quotation, from, to, itemCode);
        f.append(productHalf(Doc::Order, from, to, itemCode), QStringLiteral(" union "));
        f.sql += QStringLiteral(" order by FType,FDate,FCode");
        return f;
    }
    ck::SqlFragment f = productHalf(kind == ProductKind::Quotations ? Doc::Quotation : Doc::Order, from, to, itemCode);
    f.sql += QStringLiteral(" order by FDate,FCode");
    return f;
}

} // namespace ord
