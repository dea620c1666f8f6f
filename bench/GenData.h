// The large-data generator: fills an account set of either engine with
// tasks, work orders, progress reports and the masters they point to, plus
// the alert definitions and session rows the controller reads, a stock
// ledger over ten warehouses with five locations each (its on-hand stock
// equal to the ledger's sums), special price rules, and service calls with
// their categories, progress reports, investigations, solutions with lines,
// and tasks raised from some of them, and a year of quotations and sales
// orders with the customer classes, regions and departments they are
// analysed by.
//
// Rows go in through the engine's own C interface (prepared statements in
// large transactions on SQLite, COPY on PostgreSQL), so a full set of about
// four million rows takes minutes, not hours. Numbers and dates come from a
// fixed seed: two runs at one scale give the same rows.
#pragma once

#include "corekit/accountset/Catalogue.h"

#include <QtCore/QDate>
#include <QtCore/QString>

#include <functional>
#include <optional>

namespace bench {

struct Scale
{
    QString name;
    int years = 10;            // tasks are declared over this many years up to `until`
    int tasks = 1'000'000;
    int categories = 2'000;    // a tree of four levels; tasks belong in the leaves
    int customers = 5'000;
    int employees = 500;
    int products = 2'000;
    int workOrders = 1'500'000;
    int reports = 1'500'000;
    int users = 100;           // users with a session row each
    int definitions = 10;      // alert definitions over the open tasks
    int recentDays = 60;       // tasks declared in these last days are still open
    int stockItems = 20'000;   // items with stock movements, beside the products
    int ledgerRows = 1'000'000;  // posted stock ledger rows over the same years, with their on-hand stock
    int specialRules = 10'000; // special price rules over the customers and products, every scale
    // Service: calls over the last `callYears` years up to `until`, in the
    // leaves of a four-level category tree (its last top category and all
    // below it are complaint categories).
    int callsPerYear = 200'000;
    int callYears = 3;
    int serviceCategories = 325;
    // Sales: quotations and sales orders of the last full year before
    // `until`, four lines each (GenSales.h).
    int orderLines = 500'000;
    int quotationLines = 500'000;
};

// "full": the figures of a large customer; "double": twice that over the
// same years; "small": a quick run; "alerts": 10,000 open tasks for the
// controller pass, "alerts-double" twice that. Empty when unknown.
std::optional<Scale> scaleByName(const QString &name);

struct FillReport
{
    qint64 rows = 0;
    double seconds = 0;
};

// Fills the account set; `until` is the last declared date (today when
// invalid). Refuses (std::runtime_error) a set that holds generated tasks
// already. `progress` gets a line per table.
FillReport fillAccountSet(const ck::AccountSetEntry &entry, const QString &homeFolder, const Scale &scale,
                          QDate until = QDate(), const std::function<void(const QString &)> &progress = {});

// Whether the set holds generated tasks.
bool isFilled(const ck::AccountSetEntry &entry, const QString &homeFolder);

// The condition and template of the generated alert definitions: open
// tasks of a range of leaf categories (an indexed column, as an
// administrator would narrow a definition).
QString alertCondition(qint64 firstCategory, qint64 lastCategory);
QString alertTemplate();

// The administrator password of generated sets (a development tool's
// sets: never a real one).
constexpr const char *kAdminPassword = "admin";

// Creates an account set named `name` in the catalogue of `homeFolder`
// (SQLite under <home>/Data, or PostgreSQL on `pgHost` with `pgUser`), with
// administrator "admin" and the password kAdminPassword. Returns its catalogue entry.
ck::AccountSetEntry createAccountSet(const QString &homeFolder, const QString &name, ck::DbKind kind,
                                     const QString &pgHost = QString(), const QString &pgUser = QString(),
                                     const QString &pgPassword = QString(),
                                     const QString &databaseName = QString());

} // namespace bench
