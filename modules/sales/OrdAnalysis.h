// The figures of the sales analyses and of the quoted and sold products
// query, apart from their forms:
//
//   salesByDate        quantity and receivable amount of the order lines per
//                      member and order date of a range (ORD400)
//   monthlySales       the same per member and month of a year, with the
//                      year's trend over all orders (ORD410)
//   quotationSuccess   quotations and deals per group of a range (ORD420)
//   productLines       the quoted and/or ordered lines of one item or of
//                      all (ORD300)
//
// One dimension builder serves them all. Captions are concatenated with
// "||", so a null code or name gives a null (empty) caption on both engines.
// A region is the region of the document's customer's own delivery address
// that the document names, so a document counts at most once. No document
// state is tested except the deal states. Every value reaches SQL bound;
// column names come from fixed lists here.
#pragma once

#include "OrdRules.h"

#include "corekit/base/DbTypes.h"
#include "corekit/base/Dialect.h"
#include "corekit/base/Money.h"

#include <QtCore/QDate>
#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>

#include <array>
#include <optional>

namespace ck {
class Connection;
}

namespace ord {

// In the order of the analyses' dimension boxes.
enum class SalesDimension { Customer, CustomerClass, Item, ItemClass, Seller, Area };
inline constexpr int kSalesDimensionCount = 6;

// How one dimension reads its members over the documents of `doc`, the
// header aliased H and the lines L: the joins after "from <header> H", the
// member's id, caption and parent expressions, and the columns to group by.
// `forQuotationSuccess`: a salesman counts under his department (ORD420),
// and the customer caption takes the short name.
struct DimensionSql
{
    QString joins;
    QString id;
    QString caption;
    QString parent;
    QString groupBy;
    bool needsLines = false;
    // The document columns a member follows ("H.O510A_017", "L.O510B_003";
    // the customer and the address text for a region), and the joins
    // above from X.K1, X.K2, ... in their place, for figures summed per
    // key before the names are joined.
    QStringList keys;
    QString keyFrom;    // joins the keys need in the summing statement (the item of a line, for its class)
    QString keyJoins;
    bool keyIsMember = false;   // the member's id is the one key (customer, item, item class, salesman)
};
DimensionSql dimensionSql(Doc doc, SalesDimension dim, bool forQuotationSuccess = false);

// A caption is cut to the analyses' field width.
inline constexpr int kCaptionWidth = 50;

// --- ORD400 ---------------------------------------------------------------

struct SalesRow
{
    qint64 id = 0;
    qint64 parent = 0;
    QString name;
    QDate date;
    double quantity = 0;
    ck::Money amount;
};

// One row per member and order date, in the order of the stored dates,
// the members of one date by id; nothing merged or rolled up. The range
// takes the whole of its last day.
QList<SalesRow> salesByDate(ck::Connection &db, SalesDimension dim, const QDate &from, const QDate &to);
// Its statements, whose rows come in no order (salesByDate sorts them).
// Item and item class: the items with their members (item id, member id,
// caption, parent), then the range's bare lines (item, date, quantity,
// amount), met and summed in salesByDate. Else one statement of member id,
// caption, parent, date and sums; on the server a member has a row per
// order there (salesByDate merges them).
QList<ck::SqlFragment> salesByDateStatements(ck::DbKind kind, SalesDimension dim, const QDate &from, const QDate &to);

// --- ORD410 ---------------------------------------------------------------

struct MonthlySalesRow
{
    qint64 id = 0;
    qint64 parent = 0;
    QString name;   // "[id]" + the member's caption
    std::array<std::optional<double>, 12> quantity{};   // empty: no sales that month
    std::array<std::optional<ck::Money>, 12> amount{};
    double totalQuantity = 0;
    ck::Money totalAmount;
};

enum class MonthValue { Quantity = 1, Amount = 2 };

// Adds `value` into the cell of `month` (1..12) of the kind, an empty cell
// counting as 0, and into the row's total of that kind. A month outside
// 1..12 changes no cell but still adds to the total; another kind does
// nothing.
void setFieldValue(MonthlySalesRow &row, int month, const QVariant &value, int kind);

struct MonthlySalesResult
{
    QList<MonthlySalesRow> rows;   // in the order of the members' first order dates
    // Every order line of the year per month (index 0 = January); empty
    // months stay empty.
    std::array<std::optional<double>, 12> trendQuantity{};
    std::array<std::optional<ck::Money>, 12> trendAmount{};
};

MonthlySalesResult monthlySales(ck::Connection &db, SalesDimension dim, int year);
// The one statement giving both the members' months and the trend.
QList<ck::SqlFragment> monthlySalesStatements(ck::DbKind kind, SalesDimension dim, int year);

// The years orders are dated in, with `current`, ascending.
QList<int> orderYears(ck::Connection &db, int current);

// --- ORD420 ---------------------------------------------------------------

struct SuccessRow
{
    qint64 id = 0;
    qint64 parent = 0;
    QString name;
    qint64 quotations = 0;
    qint64 deals = 0;
    double percent = 0;   // deals / quotations x 100, 0 without quotations
};

struct SuccessResult
{
    QList<SuccessRow> rows;
    double quotationTotal = 0;
    double dealTotal = 0;
    double percent() const;
};

// The state a quotation turned into a sales order has.
inline const QList<int> kDealStates{3};

// Quotations of the range per group, and those of them in `dealStates`
// (empty: every quotation is a deal). Under item and item class a
// quotation counts once per item (class) it has a line of.
SuccessResult quotationSuccess(ck::Connection &db, SalesDimension dim, const QDate &from, const QDate &to,
                               const QList<int> &dealStates = kDealStates);
// The quotation pass and the deal pass (id, caption, parent, count); under
// item and item class one statement giving both counts (id, caption,
// parent, quotations, deals).
QList<ck::SqlFragment> quotationSuccessStatements(ck::DbKind kind, SalesDimension dim, const QDate &from,
                                                  const QDate &to, const QList<int> &dealStates = kDealStates);
// Merges the deal pass into the quotation pass's rows by id (`rowOf`: the
// row of each id); a deal group without a quotation row is dropped (it
// cannot happen, the deal pass being the quotation pass under one more
// condition).
void mergeDeals(SuccessResult &result, const QHash<qint64, qsizetype> &rowOf, qint64 id, qint64 deals);

// --- Drill-down ----------------------------------------------------------

// The column standing for the members of a dimension ("O150_001" the
// customer, ...; for a salesman of ORD420 his department "H100_001"), by
// which a document list is narrowed to one member.
QString memberColumn(SalesDimension dim, bool forQuotationSuccess = false);

// The documents of `doc` that count for member `id` of the dimension whose
// member column is `column`, as the analyses count them (the same joins):
// a condition on the header aliased `alias`, the id bound. Empty for a
// column no dimension has.
ck::SqlFragment memberCondition(Doc doc, const QString &column, qint64 id, const QString &alias);

// --- ORD300 ---------------------------------------------------------------

enum class ProductKind { Quotations = 0, Orders = 1, Both = 2 };

// The listed lines, columns FType, FCode, FDate, FCust, FCustName, FItem,
// FItemName, FItemSpec, FUnitName, FQty, FPrice, FAmount, FDisRate,
// FDisAmt, FNetAmt, FTaxRate, FTaxAmt, FAcrAmt. Both: the two halves joined
// with UNION (equal lines of one document once), quotations first.
// An empty `itemCode` lists every item.
ck::SqlFragment productLinesStatement(ProductKind kind, const QDate &from, const QDate &to, const QString &itemCode);

} // namespace ord
