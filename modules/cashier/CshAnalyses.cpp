/*
 * Describes the ledger, the periodic reports and the tree reports as ck::AnalysisSpec objects and
 * hands them to the shared analysis base classes through describe(). Each spec holds texts,
 * columns, a read function and a drill into TCsh510_01Form. Reading takes two steps: the outer
 * function receives the selection and picks up the session user, and the job it returns does the
 * queries on the connection it is given. CshPeriodReport and CshTreeReport carry the logic for
 * their families, and the small forms derived from them supply just a program code and a period or
 * kind.
 */
#include "CshAnalyses.h"

#include "CshForms.h"

#include "corekit/analysis/DrillDown.h"
#include "corekit/core/FormRegistry.h"
#include "corekit/report/ReportCommfun.h"
#include "corekit/ui/DateEdit.h"

#include <QtWidgets/QComboBox>

VE_REGISTER_FORM(TCsh500_01Form);
VE_REGISTER_FORM(TCsh820_01Form);
VE_REGISTER_FORM(TCsh830_01Form);
VE_REGISTER_FORM(TCsh840_01Form);
VE_REGISTER_FORM(TCsh850_01Form);
VE_REGISTER_FORM(TCsh860_01Form);
VE_REGISTER_FORM(TCsh710_01Form);
VE_REGISTER_FORM(TCsh720_01Form);
VE_REGISTER_FORM(TCsh800_01Form);

namespace {

using Footer = ck::AnalysisColumn::Footer;
const QString kAmountFormat = QStringLiteral(",0.00");
const QString kDayFormat = QStringLiteral("yyyy-mm-dd");

// Without a footer argument the column gets no footer figure. The footer format is set in either
// case and matches that of the cells.
ck::AnalysisColumn cshAmountColumn(const char *field, const QString &textId, Footer footer = Footer::None)
{
    return {.field = QLatin1String(field), .type = ck::FieldType::Float, .textId = textId, .width = 110,
            .format = kAmountFormat, .footer = footer, .footerFormat = kAmountFormat};
}

// The cash book of `account` (0: its first) over the shown range.
ck::AnalysisDrill cshBookDrill(std::function<QVariant()> account)
{
    return {QStringLiteral("TCsh510_01Form"), [] { return QStringLiteral("C500_003"); },
            [account](ck::DrillDown &list) {
                // An empty function, an invalid value and a number of 0 or less all leave the
                // account unselected. The tree reports rely on this by passing {}.
                const QVariant a = account ? account() : QVariant();
                if (a.isValid() && a.toLongLong() > 0)
                    list.select(QStringLiteral("C500_001"), a);
            },
            {}};
}

} // namespace

// --- ledger -------------------------------------------------------------------------------

TCsh500_01Form::TCsh500_01Form(QWidget *parent) : ck::GridAnalysis(QStringLiteral("CSH500"), parent)
{
    setObjectName(QStringLiteral("Csh500_01Form"));
    ck::AnalysisSpec spec;
    spec.periodLabel = textId(2);
    spec.searchText = textId(4);
    spec.openText = QStringLiteral("CSH51001001");
    // The order of the columns is also the order in which the read job must list its values:
    // currency, name, then AMT01 to AMT04.
    spec.columns = {{.field = QStringLiteral("CURNM"), .type = ck::FieldType::String, .textId = textId(5), .width = 80, .size = 30},
                    {.field = QStringLiteral("ACCNM"), .type = ck::FieldType::String, .textId = textId(6), .width = 160, .size = 50},
                    cshAmountColumn("AMT01", textId(7), Footer::Figure),
                    cshAmountColumn("AMT02", textId(8), Footer::Figure),
                    cshAmountColumn("AMT03", textId(9), Footer::Figure),
                    cshAmountColumn("AMT04", textId(10), Footer::Figure)};
    spec.variables = {{QStringLiteral("CURR_NAM"), textId(5)}, {QStringLiteral("ACCT_NAM"), textId(6)},
                      {QStringLiteral("AMOT_001"), textId(7)}, {QStringLiteral("AMOT_002"), textId(8)},
                      {QStringLiteral("AMOT_003"), textId(9)}, {QStringLiteral("AMOT_004"), textId(10)}};
    spec.read = [](const ck::AnalysisSelection &s) -> ck::AnalysisJob {
        // The user is read in this outer step and captured by value, so the job itself depends on
        // nothing in the form.
        const csh::User user = csh::sessionUser();
        return [s, user](ck::Connection &db) {
            ck::AnalysisResult out;
            // One set of per-currency totals for each amount column; index 0 belongs to AMT01 and
            // index 3 to AMT04.
            std::array<csh::CurrencyTotals, 4> totals;
            for (const csh::LedgerRow &r : csh::ledgerRows(db, user, s.from, s.to)) {
                // This order ties the figures to the columns: brought forward, income, expense,
                // closing. Changing it would put amounts under the wrong headings and footers.
                const std::array<ck::Money, 4> amounts{r.broughtForward, r.income, r.expense, r.closing};
                QVariantList values{r.currency, r.name};
                for (int i = 0; i < 4; ++i) {
                    values << amounts[i].toDouble();
                    // Totals add up the Money values rather than the doubles shown in the cells,
                    // so rounding in the conversion cannot build up in the footer.
                    totals[i][r.currency] += amounts[i];
                }
                // The account number serves twice: first as the row's own number, with 0 for no
                // parent, and last as the key that the drill below gets back through rowKey().
                out.rows << ck::AnalysisRow{r.account, 0, values, r.account};
            }
            // Footer texts are keyed by field name, so i = 0 fills AMT01 and i = 3 fills AMT04.
            for (int i = 0; i < 4; ++i)
                out.footerTexts.insert(QStringLiteral("AMT0%1").arg(i + 1), csh::currencyTotalsText(totals[i]));
            return out;
        };
    };
    // The row is looked up through a function because there is no current row yet while the form
    // is being built.
    spec.drill = cshBookDrill([this] { return rowKey(); });
    describe(std::move(spec));
}

TCsh500_01Form::~TCsh500_01Form() = default;

void TCsh500_01Form::ReportGetValue(const QString &name, QVariant &value)
{
    ck::GridAnalysis::ReportGetValue(name, value);
    if (name == QLatin1String("DATE_001"))
        value = ck::captioned(textOf(2), edtFromDate->text());
    else if (name == QLatin1String("DATE_002"))
        value = ck::captioned(textOf(3), edtToDate->text());
}

// --- periodic fund reports ------------------------------------------------------------------

CshPeriodReport::CshPeriodReport(const QString &programCode, csh::Period period, QWidget *parent)
    : ck::GridAnalysis(programCode, parent)
{
    // The daily report numbers its texts one lower from the currency on.
    const bool daily = period == csh::Period::Day;
    // Takes the numbering of the longer reports and shifts it for the daily one: id(9) is text 9
    // for weeks and longer periods but text 8 for days. Numbers below 6 are the same in both.
    const auto id = [this, daily](int monthly) { return textId(daily && monthly >= 6 ? monthly - 1 : monthly); };
    ck::AnalysisSpec spec;
    spec.periodLabel = textId(3);
    spec.searchText = textId(4);
    spec.openText = QStringLiteral("CSH51001001");
    // The three functions give the filter's label, fill its box and turn the chosen entry into a
    // value. An account number of 0 or less becomes an invalid value, which the read job takes as
    // no restriction.
    spec.filter = ck::AnalysisFilter{[this] { return textOf(2); },
                                     [this, id](QComboBox *box) { csh::fillAccountBox(box, csh::text(id(12))); },
                                     [](const QComboBox *box) {
                                         const qint64 account = csh::accountOf(box);
                                         return account > 0 ? QVariant(account) : QVariant();
                                     }};
    spec.columns = {{.field = QStringLiteral("CURNM"), .type = ck::FieldType::String, .textId = textId(5), .width = 80, .size = 30},
                    {.field = QStringLiteral("DATE1"), .type = ck::FieldType::DateTime, .textId = textId(6), .width = 90,
                     .format = kDayFormat}};
    // A daily row covers a single date, so it has no end date column. The read job makes the same
    // distinction when it lists its values.
    if (!daily)
        spec.columns << ck::AnalysisColumn{.field = QStringLiteral("DATE2"), .type = ck::FieldType::DateTime,
                                           .textId = textId(7), .width = 90, .format = kDayFormat};
    // AMT03 is a balance after each row, so unlike income and expense it has no footer: adding up
    // successive balances would count the same money repeatedly.
    spec.columns << ck::AnalysisColumn{.field = QStringLiteral("MEMO"), .type = ck::FieldType::String, .textId = id(8),
                                       .width = 160, .size = 30}
                 << cshAmountColumn("AMT01", id(9), Footer::Figure) << cshAmountColumn("AMT02", id(10), Footer::Figure)
                 << cshAmountColumn("AMT03", id(11));
    spec.variables = {{QStringLiteral("CURNM"), textId(5)},      {daily ? QStringLiteral("BILL_DAT") : QStringLiteral("BILL_DT1"), textId(6)},
                      {QStringLiteral("BILL_DT2"), textId(7)},   {QStringLiteral("MEMO_001"), id(8)},
                      {QStringLiteral("AMOT_001"), id(9)},       {QStringLiteral("AMOT_002"), id(10)},
                      {QStringLiteral("AMOT_003"), id(11)}};
    // Only the text numbers are settled here, as id() needs the form. The texts themselves are
    // fetched at each read, and the read function does not have to capture the form.
    const QString bfMemo = id(13), moveMemo = id(14);
    spec.read = [period, bfMemo, moveMemo](const ck::AnalysisSelection &s) -> ck::AnalysisJob {
        const csh::User user = csh::sessionUser();
        const QString bf = csh::text(bfMemo), move = csh::text(moveMemo);
        return [s, user, period, bf, move](ck::Connection &db) {
            QList<csh::Account> accounts = csh::userAccounts(db, user);
            // Narrowing starts from the user's own accounts, so a filter naming an account outside
            // that list leaves no accounts at all rather than widening the selection.
            if (s.filter.isValid())
                accounts.removeIf([&](const csh::Account &a) { return a.id != s.filter.toLongLong(); });
            // The movements cover s.from to s.to, while the opening balances are taken at s.from.
            // Both use the same narrowed account list, so the balances and the movements stay
            // consistent.
            const QList<csh::PeriodRow> rows =
                csh::bucketMovements(csh::readMovements(db, accounts, s.from, s.to), period, s.from, s.to,
                                     csh::broughtForward(db, accounts, s.from));
            ck::AnalysisResult out;
            csh::CurrencyTotals income, expense;
            qint64 n = 0;
            for (const csh::PeriodRow &r : rows) {
                // A brought-forward row shows its currency, memo and balance only. Its dates,
                // income and expense are left as empty values, so the cells stay blank instead of
                // showing 0.00.
                QVariantList values{r.currency, r.broughtForward ? QVariant() : QVariant(r.date1.startOfDay())};
                // This value must be present exactly when the DATE2 column is. An extra or missing
                // value would shift the memo and the amounts into neighbouring columns.
                if (period != csh::Period::Day)
                    values << (r.date2.isValid() ? QVariant(r.date2.startOfDay()) : QVariant());
                values << (r.broughtForward ? bf : move)
                       << (r.broughtForward ? QVariant() : QVariant(r.income.toDouble()))
                       << (r.broughtForward ? QVariant() : QVariant(r.expense.toDouble())) << r.balance.toDouble();
                // The rows have no number of their own, so they are counted 1, 2, 3 and so on. The
                // key stays empty because the drill uses the filter, not the row.
                out.rows << ck::AnalysisRow{++n, 0, values, QVariant()};
                income[r.currency] += r.income;
                expense[r.currency] += r.expense;
            }
            out.footerTexts.insert(QStringLiteral("AMT01"), csh::currencyTotalsText(income));
            out.footerTexts.insert(QStringLiteral("AMT02"), csh::currencyTotalsText(expense));
            return out;
        };
    };
    // The account comes from the filter. With no account chosen the value is invalid and the cash
    // book opens without a selection.
    spec.drill = cshBookDrill([this] { return selection().filter; });
    describe(std::move(spec));
    // Months, quarters and years are read over the whole current year.
    if (period == csh::Period::Month || period == csh::Period::Quarter || period == csh::Period::Year) {
        // The year is that of the end date, or today's when that date is invalid. Both dates are
        // then moved to the ends of that year and the search is run for the new range; the daily
        // and weekly reports keep the dates they were given.
        const int year = edtToDate->date().isValid() ? edtToDate->date().year() : QDate::currentDate().year();
        edtFromDate->setDate(QDate(year, 1, 1));
        edtToDate->setDate(QDate(year, 12, 31));
        runAction([this] { sbSearchClick(); });
    }
}

CshPeriodReport::~CshPeriodReport() = default;

void CshPeriodReport::ReportGetValue(const QString &name, QVariant &value)
{
    // The base class answers first, and the names below then take the account and dates from the
    // controls as they stand when the report asks.
    ck::GridAnalysis::ReportGetValue(name, value);
    if (name == QLatin1String("ACCT_NAM"))
        value = ck::captioned(textOf(15), cbClass->currentText());
    else if (name == QLatin1String("DATE_001"))
        value = ck::captioned(textOf(16), edtFromDate->text());
    else if (name == QLatin1String("DATE_002"))
        value = ck::captioned(textOf(17), edtToDate->text());
}

// Each form only fixes its program code and period. The period decides the grouping, the DATE2
// column, the text numbering and the starting range.
TCsh820_01Form::TCsh820_01Form(QWidget *parent) : CshPeriodReport(QStringLiteral("CSH820"), csh::Period::Day, parent) {}
TCsh830_01Form::TCsh830_01Form(QWidget *parent) : CshPeriodReport(QStringLiteral("CSH830"), csh::Period::Week, parent) {}
TCsh840_01Form::TCsh840_01Form(QWidget *parent) : CshPeriodReport(QStringLiteral("CSH840"), csh::Period::Month, parent) {}
TCsh850_01Form::TCsh850_01Form(QWidget *parent) : CshPeriodReport(QStringLiteral("CSH850"), csh::Period::Quarter, parent) {}
TCsh860_01Form::TCsh860_01Form(QWidget *parent) : CshPeriodReport(QStringLiteral("CSH860"), csh::Period::Year, parent) {}

// --- trees ---------------------------------------------------------------------------------

CshTreeReport::CshTreeReport(const QString &programCode, Kind kind, QWidget *parent)
    : ck::TreeAnalysis(programCode, parent)
{
    // Sources and uses are fixed to categories and show no grouping choice, so their texts are
    // numbered one lower than those of the general analysis.
    const bool sources = kind == Kind::Sources || kind == Kind::Uses;
    ck::AnalysisSpec spec;
    spec.periodLabel = textId(sources ? 2 : 3);
    spec.searchText = textId(sources ? 3 : 4);
    spec.openText = QStringLiteral("CSH51001001");
    if (!sources) {
        spec.groupingLabel = textId(2);
        // The position picked among these groupings is cast to csh::Dimension in the read
        // function, so their order must match that enumeration.
        spec.groupings = ck::textIds(programCode + QStringLiteral("01"), 9, 4);
    }
    // The currency heading comes first, then name and amount: texts 4, 5 and 6 for sources and
    // uses, 5, 6 and 7 for the analysis. The name column is still shown before the currency.
    const int first = sources ? 4 : 5;
    spec.columns = {{.field = QStringLiteral("FName"), .type = ck::FieldType::String, .textId = textId(first + 1),
                     .width = 220, .size = 50},
                    {.field = QStringLiteral("FCurNm"), .type = ck::FieldType::String, .textId = textId(first),
                     .width = 80, .size = 30},
                    cshAmountColumn("FAmount", textId(first + 2), sources ? Footer::Figure : Footer::None)};
    spec.variables = {{QStringLiteral("CURNM"), textId(first)},
                      {QStringLiteral("TYPNM"), textId(first + 1)},
                      {QStringLiteral("AMOUNT"), textId(first + 2)}};
    const csh::TreeTexts names{csh::text("CSH80001017"), csh::text("CSH80001018"), csh::text("CSH80001019"),
                          csh::text("COM00004008")};
    spec.read = [kind, names](const ck::AnalysisSelection &s) -> ck::AnalysisJob {
        const csh::User user = csh::sessionUser();
        return [s, user, kind, names](ck::Connection &db) {
            const bool sourcesOrUses = kind == Kind::Sources || kind == Kind::Uses;
            // For sources and uses the grouping is ignored, since they offer none.
            const auto dimension = sourcesOrUses ? csh::Dimension::Category : csh::Dimension(s.grouping);
            QList<csh::TreeInput> inputs;
            // Amounts are read into slot 0 alone, as there is one period here. The direction is 0
            // for sources, 1 for uses and -1 for the analysis, which does not single one out.
            csh::readTreeInputs(db, user, dimension, s.from, s.to, 0,
                                sourcesOrUses ? (kind == Kind::Sources ? 0 : 1) : -1, inputs);
            const bool tree = dimension == csh::Dimension::Category || dimension == csh::Dimension::Project;
            // The master tree is loaded inside the job because it needs the job's connection. It
            // stays alive until buildTree, which receives its address, has returned.
            const csh::MasterTree master = tree ? csh::loadMasterTree(db, dimension) : csh::MasterTree();
            // Sources and uses need no extra roots, as they hold a single direction. In the
            // analysis projects hang under a total, and the other dimensions are split into income
            // and expense.
            const csh::TreeRoots roots = sourcesOrUses                            ? csh::TreeRoots::None
                                         : dimension == csh::Dimension::Project ? csh::TreeRoots::Total
                                                                                 : csh::TreeRoots::IncomeExpense;
            ck::AnalysisResult out;
            // With a parent of 300 over children of 100 and 200, adding every row would give 600;
            // adding only rows whose parent is 0 gives 300.
            csh::CurrencyTotals total;
            for (const csh::TreeRow &r : csh::buildTree(inputs, roots, tree ? &master : nullptr, names)) {
                // The row and parent numbers build the tree. The key stays empty because a row
                // stands for a category, project or similar entry, not for an account.
                out.rows << ck::AnalysisRow{r.row, r.parentRow, {r.name, r.currency, r.amounts[0].toDouble()},
                                            QVariant()};
                // A parent's row holds its children's amounts: the top rows
                // count each amount once.
                if (r.parentRow == 0)
                    total[r.currency] += r.amounts[0];
            }
            if (sourcesOrUses)
                out.footerTexts.insert(QStringLiteral("FAmount"), csh::currencyTotalsText(total));
            return out;
        };
    };
    // With no account function the cash book opens for the shown range without an account
    // selected.
    spec.drill = cshBookDrill({});
    describe(std::move(spec));
}

CshTreeReport::~CshTreeReport() = default;

// Sources, uses and the general analysis share the constructor above; the kind alone decides the
// direction read, the roots, the footer and whether a grouping is offered.
TCsh710_01Form::TCsh710_01Form(QWidget *parent) : CshTreeReport(QStringLiteral("CSH710"), Kind::Sources, parent) {}
TCsh720_01Form::TCsh720_01Form(QWidget *parent) : CshTreeReport(QStringLiteral("CSH720"), Kind::Uses, parent) {}
TCsh800_01Form::TCsh800_01Form(QWidget *parent) : CshTreeReport(QStringLiteral("CSH800"), Kind::Analysis, parent) {}
