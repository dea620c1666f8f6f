/*
 * Writes sales masters and a year of quotations and orders through one Sink, table after table.
 * fillSales first adds the document type, term and units, finds or adds a currency and keeps their
 * ids in SalesMasters; salesTree then adds the class, region and department trees whose leaves
 * customers, addresses and employees are pointed at. salesDocuments runs last, once for quotations
 * and once for orders, since its rows hold the ids made before. Values come from mix() over row
 * numbers, so equal plans and equal starting ids give equal rows.
 */
#include "GenSales.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace bench {

namespace {

constexpr int kLinesPerDocument = 4;
constexpr int kTopClasses = 4, kLeafClasses = 16;
constexpr int kTopRegions = 6, kLeafRegions = 30;
constexpr int kTopDepartments = 3, kLeafDepartments = 12;

// A two-level tree: `top` roots, then `leaves` under them in turn. Returns
// the first leaf's id.
qint64 salesTree(Sink &sink, const char *table, const char *idCol, const std::vector<std::string> &columns,
                 const char *topName, const char *leafName, int top, int leaves)
{
    // Ids go on from the highest one present, or from 0 in an empty table, so existing rows keep
    // theirs.
    const qint64 base = sink.scalar(std::string("SELECT COALESCE(MAX(") + idCol + "),0) FROM " + table);
    sink.begin(table, columns);
    std::vector<Val> v(columns.size());
    for (int k = 0; k < top + leaves; ++k) {
        const bool leaf = k >= top;
        v[0].set(base + 1 + k);
        v[1].set(fmt(leaf ? leafName : topName, (leaf ? k - top : k) + 1));
        // Roots have parent 0 and the leaves go round the roots. With base 0, top 4 and 16 leaves,
        // ids 1 to 4 are roots, id 5 has parent 1, id 8 has parent 4, id 9 has parent 1 again, and
        // 5 is returned.
        v[2].set(leaf ? base + 1 + (k - top) % top : qint64(0));
        // Columns after id, name and parent are filled with 1, so `columns` needs at least three
        // names.
        for (size_t c = 3; c < v.size(); ++c)
            v[c].set(qint64(1));
        sink.row(v);
    }
    sink.end();
    sink.syncIdentity(table, idCol);
    return base + 1 + top;
}

// Ids shared by all the documents. unitBase is the id before the first of the three units, so
// lines add 1 to 3 to it.
struct SalesMasters
{
    qint64 type = 0, currency = 0, term = 0, unitBase = 0;
};

// One kind of document: headers and their four lines over the year.
qint64 salesDocuments(Sink &sink, const SalesPlan &p, const SalesMasters &m, bool orders)
{
    const char *h = orders ? "O510A_" : "O500A_";
    const char *l = orders ? "O510B_" : "O500B_";
    // Whole documents only: 10 lines give 2 documents and the odd 2 lines are dropped.
    const int documents = (orders ? p.orderLines : p.quotationLines) / kLinesPerDocument;
    const QDate first(p.year, 1, 1);
    const int days = first.daysInYear();
    std::vector<std::string> headerCols, lineCols;
    // This order fixes which column each v index fills in the header loop: 6, 11, 20 and 21 are
    // left out, so v[5] is column 007 and v[18] is column 023. A number added here shifts the
    // indexes after it.
    for (int c : {1, 2, 3, 4, 5, 7, 8, 9, 10, 12, 13, 14, 15, 16, 17, 18, 19, 22, 23})
        headerCols.push_back(std::string(h) + fmt("%03lld", c));
    for (int c = 1; c <= 13; ++c)
        lineCols.push_back(std::string(l) + fmt("%03lld", c));
    // At least one salesman even below five employees, as the header loop takes a modulo by this.
    const int salesmen = std::max(1, p.employees / 5);

    // The lines first, keeping each document's receivable for its header.
    std::vector<qint64> receivable(size_t(documents), 0);
    sink.begin(orders ? "ORD510B" : "ORD500B", lineCols);
    std::vector<Val> v(lineCols.size());
    for (int d = 0; d < documents; ++d) {
        const std::string number = fmt(orders ? "SO%08lld" : "SQ%08lld", d + 1);
        for (int n = 1; n <= kLinesPerDocument; ++n) {
            // The step of 8 leaves room for the four line numbers, so no two lines of one call
            // share an input.
            const quint64 r = mix(quint64(d) * 8 + quint64(n) + (orders ? 0x51 : 0x71));
            const qint64 quantity = qint64(r % 20) + 1;
            const qint64 priceCents = qint64((r >> 8) % 50'000) + 100;
            // Money is reckoned in whole cents and becomes a real only on writing, so the header
            // total is the exact sum of its lines. 3 pieces at 1999 make 5997; a discount of 299
            // leaves 5698, tax is 740, together 6438 or 64.38. The divisions drop fractions of a
            // cent.
            const qint64 amount = quantity * priceCents;
            // The amount is at least 100 cents, so a granted discount is never 0 and v[7] can tell
            // from it whether the rate is 5 or 0.
            const qint64 discount = (r >> 24) % 4 == 0 ? amount / 20 : 0;
            const qint64 net = amount - discount;
            const qint64 tax = net * 13 / 100;
            receivable[size_t(d)] += net + tax;
            v[0].set(number);
            v[1].set(qint64(n));
            v[2].set(p.prodBase + 1 + qint64((r >> 32) % quint64(p.products)));
            v[3].set(m.unitBase + 1 + qint64((r >> 40) % 3));
            v[4].setReal(double(quantity));
            v[5].setReal(priceCents / 100.0);
            v[6].setReal(amount / 100.0);
            v[7].setReal(discount ? 5.0 : 0.0);
            v[8].setReal(discount / 100.0);
            v[9].setReal(net / 100.0);
            v[10].setReal(13.0);
            v[11].setReal(tax / 100.0);
            v[12].setReal((net + tax) / 100.0);
            sink.row(v);
        }
    }
    sink.end();

    sink.begin(orders ? "ORD510A" : "ORD500A", headerCols);
    v.assign(headerCols.size(), Val());
    char when[32];
    for (int d = 0; d < documents; ++d) {
        const quint64 r = mix(quint64(d) * 3 + (orders ? 0x13 : 0x17));
        // d stays below `documents`, so the offset stays below `days` and the dates rise without
        // leaving the year. With 730 documents in 365 days, d = 3 gives offset 1, the 2nd of
        // January.
        const QDate day = first.addDays(qint64(d) * days / documents);
        std::snprintf(when, sizeof when, "%04d-%02d-%02d %02d:%02d:00", day.year(), day.month(), day.day(),
                      int(8 + r % 10), int((r >> 8) % 60));
        // Orders: mostly open or handed on, a few cancelled (3); quotations:
        // two in five done (3), the others on their way or cancelled.
        const int state = orders ? int((r >> 16) % 10 == 0 ? 3 : (r >> 16) % 2)
                                 : int((r >> 16) % 5 < 2 ? 3 : (r >> 16) % 5 == 4 ? 4 : (r >> 20) % 3);
        const qint64 customer = p.custBase + 1 + qint64((r >> 24) % quint64(p.customers));
        const double total = receivable[size_t(d)] / 100.0;
        v[0].set(fmt(orders ? "SO%08lld" : "SQ%08lld", d + 1));
        v[1].set(m.type);
        v[2].set(std::string(when));
        v[3].set(qint64(state));
        // Steps of five from the first employee: 12 employees give 2 salesmen, empBase + 1 and
        // empBase + 6.
        v[4].set(p.empBase + 1 + qint64((r >> 40) % quint64(salesmen)) * 5 % std::max(1, p.employees));
        v[5].set(m.currency);
        v[6].setReal(1.0);
        v[7].set(m.term);
        v[8].set(qint64(0));
        v[9].setReal(total);
        v[10].setReal(0.0);
        v[11].setReal(0.0);
        v[12].setReal(0.0);
        v[13].setReal(total);
        v[14].set(customer);
        // Has to be one of the two address names fillSales writes to ORD152 for each customer,
        // hence 1 or 2.
        v[15].set(fmt("Address %lld", qint64((r >> 48) % 2) + 1));
        v[16].set(qint64((r >> 52) % 5));
        v[17].set(std::string(when));
        v[18].set("admin");
        sink.row(v);
    }
    sink.end();
    return qint64(documents) * (kLinesPerDocument + 1);
}

} // namespace

qint64 fillSales(Sink &sink, const SalesPlan &p)
{
    // salesDocuments takes modulos by the customer and product counts, so they must be positive;
    // otherwise nothing is written at all.
    if (p.customers <= 0 || p.employees <= 0 || p.products <= 0 || p.orderLines + p.quotationLines <= 0)
        return 0;
    qint64 rows = 0;
    SalesMasters m;
    m.type = sink.scalar("SELECT COALESCE(MAX(O100_001),0) FROM ORD100") + 1;
    sink.exec("INSERT INTO ORD100 (O100_001,O100_002) VALUES (" + std::to_string(m.type) + ",'Generated sales')");
    sink.syncIdentity("ORD100", "O100_001");
    m.currency = sink.scalar("SELECT COALESCE(MIN(G100_001),0) FROM GLD100");
    // The lowest existing currency is reused; 0 means the table is empty, and only then is
    // currency 1 added.
    if (!m.currency) {
        m.currency = 1;
        sink.exec("INSERT INTO GLD100 (G100_001,G100_002,G100_003,G100_004,G100_005) VALUES (1,'CNY','CNY',1,1)");
        sink.syncIdentity("GLD100", "G100_001");
    }
    m.term = sink.scalar("SELECT COALESCE(MAX(G110_001),0) FROM GLD110") + 1;
    sink.exec("INSERT INTO GLD110 (G110_001,G110_002) VALUES (" + std::to_string(m.term) + ",'Generated 30 days')");
    sink.syncIdentity("GLD110", "G110_001");
    m.unitBase = sink.scalar("SELECT COALESCE(MAX(I140_001),0) FROM INV140");
    sink.begin("INV140", {"I140_001", "I140_002", "I140_003"});
    std::vector<Val> v(3);
    for (int k = 1; k <= 3; ++k) {
        v[0].set(m.unitBase + k);
        v[1].set(fmt("GU%lld", m.unitBase + k));
        v[2].set(fmt("Unit %lld", k));
        sink.row(v);
    }
    sink.end();
    sink.syncIdentity("INV140", "I140_001");
    rows += 6;

    // Classes, regions and departments are two-level trees; customers and
    // salesmen belong in the leaves.
    const qint64 classLeaf = salesTree(sink, "ORD110", "O110_001", {"O110_001", "O110_002", "O110_003"},
                                       "Customer group %lld", "Customer class %lld", kTopClasses, kLeafClasses);
    const qint64 regionLeaf = salesTree(sink, "ORD120", "O120_001", {"O120_001", "O120_002", "O120_003"}, "Area %lld",
                                        "Region %lld", kTopRegions, kLeafRegions);
    const qint64 deptLeaf =
        salesTree(sink, "HRM100", "H100_001", {"H100_001", "H100_002", "H100_003", "H100_004"}, "Division %lld",
                  "Sales department %lld", kTopDepartments, kLeafDepartments);
    rows += kTopClasses + kLeafClasses + kTopRegions + kLeafRegions + kTopDepartments + kLeafDepartments;
    const std::string custFrom = std::to_string(p.custBase), custTo = std::to_string(p.custBase + p.customers);
    // The remainder picks one of the consecutive leaf ids: with classLeaf 5, customer 18 gets 5 +
    // 18 % 16 = 7. The range leaves customers outside the plan untouched.
    sink.exec("UPDATE ORD150 SET O150_010=" + std::to_string(classLeaf) + "+(O150_001 % " +
              std::to_string(kLeafClasses) + ") WHERE O150_001>" + custFrom + " AND O150_001<=" + custTo);
    sink.exec("UPDATE HRM150 SET H150_005=" + std::to_string(deptLeaf) + "+(H150_001 % " +
              std::to_string(kLeafDepartments) + ") WHERE H150_001>" + std::to_string(p.empBase) +
              " AND H150_001<=" + std::to_string(p.empBase + p.employees));

    // Two delivery addresses a customer, each in a region.
    sink.begin("ORD152", {"O152_001", "O152_002", "O152_003"});
    for (qint64 k = 1; k <= p.customers; ++k) {
        for (int a = 1; a <= 2; ++a) {
            v[0].set(p.custBase + k);
            v[1].set(fmt("Address %lld", a));
            // Each customer and address pair has its own input, 3 and 4 for the first customer, 5
            // and 6 for the second; both addresses may still land in one region.
            v[2].set(regionLeaf + qint64(mix(quint64(k) * 2 + quint64(a)) % kLeafRegions));
            sink.row(v);
        }
    }
    sink.end();
    rows += 2 * qint64(p.customers);

    rows += salesDocuments(sink, p, m, false);
    rows += salesDocuments(sink, p, m, true);
    return rows;
}

} // namespace bench
