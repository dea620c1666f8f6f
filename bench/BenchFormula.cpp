// VeFormulaBench: the formula engine on a payroll-sized run. Fifty salary
// formulas are compiled once and evaluated, in computation order, for every
// employee of an in-memory run (10,000 by default), each employee's values
// put into one reused context as a run does. The baseline is the same fifty
// formulas written in C++ over the same values; every result of both must
// be the same number, or the benchmark reports an error (and the program
// ends with status 1).
//
//   VeFormulaBench [--employees N] [Google Benchmark options]
#include "corekit/formula/Formula.h"

#include <QtCore/QDate>
#include <QtCore/QString>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

using ck::formula::roundDecimal;
namespace fm = ck::formula;

// --- the run's catalogue --------------------------------------------------------

// Items whose values the run has before the formulas: salary transactions
// and structure entries, in computation order 1 to 10.
enum Input { BASIC, POSTA, MEALS, PIECE, SICKD, LEAVED, LOAN, UNIONM, BONUS, FINE, kInputs };
// Must stay in step with enum Input: catalogue() gives each code the position it has here, and the
// run passes the enum value as the catalogue index. UNIONM stands for the code "UNION", which is
// what the formula text has to use.
const char *const kInputCodes[kInputs] = {"BASIC", "POSTA", "MEALS", "PIECE", "SICKD",
                                          "LEAVED", "LOAN", "UNION", "BONUS", "FINE"};

// Attendance results that Cwa() reads.
enum Cwa { WORKD, LATE, ABSH, OTH1, OTH2, NIGHT, kCwas };
// Same order as enum Cwa, because ctx.setCwa() is called with the enum's number while the formulas
// ask for the code.
const char *const kCwaCodes[kCwas] = {"WORKD", "LATE", "ABSH", "OTH1", "OTH2", "NIGHT"};

// The formula items, computation order 11 to 60; their catalogue index is
// kInputs + their position.
enum Formula {
    // The order is part of the contract: a formula may read only inputs and formulas to its left,
    // since results are stored one by one as they are computed. HOURRATE has position 0, catalogue
    // index 10 and computation order 11; COST has position 49, index 59 and order 60.
    HOURRATE, DAYRATE, ATTPAY, OT1PAY, OT2PAY, OTPAY, NIGHTPAY, LATEDED, ABSDED, SICKDED,
    LEAVEDED, MEALALW, POSTALW, FULLATT, BONUSPAY, FINES, GROSS1, DEDATT, GROSS, SOCBASE,
    PENSION, MEDICAL, JOBLESS, HOUSING, SOCIAL, UNIONFEE, TAXABLE, TAX, LOANDED, NETPAY,
    NETROUND, CHANGE, NOTES100, NOTES50, NOTES10, WORKRATIO, SENIORITY, HALFYEAR, STEPSUM, NIGHTBONUS,
    PIECERATE, BASEDIFF, PERIODDAYS, DAILYNET, OTSHARE, HIGHEARN, GRADE, HOURLYNET, EMPLOYERSOC, COST,
    kFormulas
};

// What one employee brings to the run.
struct Employee
{
    int id = 0;
    // Indexed by Input; these are the values that a code in square brackets reads.
    std::array<double, kInputs> inputs{};
    // What Trans() reads. The engine takes transactions through a separate call, so they are kept
    // apart from inputs although employees() gives both the same amounts.
    double transBonus = 0, transFine = 0, transPiece = 0;
    // What Base() reads. baseDiff belongs to the item BASEDIFF itself, whose formula uses Base
    // with no code.
    double baseBasic = 0, basePost = 0, baseDiff = 0;
    std::array<double, kCwas> cwa{};
};

// Arguments shared by the whole run; only the employee's number changes between employees. Period
// 6 makes HALFYEAR take its paying branch, and 30 days give POSTALW a threshold of 22 worked days.
struct RunArgs
{
    double days = 30;
    double hours = 8;
    int year = 2024;
    int period = 6;
    QDate start = QDate(2024, 6, 1);
    QDate end = QDate(2024, 6, 30);
};

// One employee's values as the C++ formulas read them.
struct Values
{
    // Both references are borrowed, so a Values must not outlive the employee and the run
    // arguments it was built from.
    const Employee &e;
    const RunArgs &a;
    std::array<double, size_t(kInputs) + size_t(kFormulas)> v;   // items by catalogue index

    // Formulas follow the inputs in v, so HOURRATE is slot 10 and COST slot 59. Inputs are read
    // through in(), which adds no offset.
    double &operator[](Formula f) { return v[size_t(kInputs) + size_t(f)]; }
    double in(Input i) const { return v[size_t(i)]; }
    double cwa(Cwa c) const { return e.cwa[size_t(c)]; }
};

// The user functions, in the language and in C++.
const char *const kTaxBody =
    "if t <= 3000 then Result := t * 0.03\n"
    "else if t <= 12000 then Result := t * 0.1 - 210\n"
    "else if t <= 25000 then Result := t * 0.2 - 1410\n"
    "else if t <= 35000 then Result := t * 0.25 - 2660\n"
    "else Result := t * 0.3 - 4410;\n"
    "Result := Round(Result, 2)";

// The C++ twin of kTaxBody. The subtracted constants make neighbouring brackets meet: at 12000 the
// second gives 1200 - 210 = 990 and the third 2400 - 1410 = 990. A change to one bracket must
// therefore be made in both versions and keep the next one joined.
double taxOf(double t)
{
    double r;
    if (t <= 3000)
        r = t * 0.03;
    else if (t <= 12000)
        r = t * 0.1 - 210;
    else if (t <= 25000)
        r = t * 0.2 - 1410;
    else if (t <= 35000)
        r = t * 0.25 - 2660;
    else
        r = t * 0.3 - 4410;
    // Rounded once, after the bracket is chosen, as the last statement of the body does.
    return roundDecimal(r, 2);
}

// Same nesting as the Clamp function in catalogue(): the upper limit is applied first, so if lo
// were above hi the result would be lo.
double clampTo(double x, double lo, double hi)
{
    return std::max(lo, std::min(x, hi));
}

// A base of 2800 is raised to 3000 before the rate, so at 0.07 the result is 210, not 196.
double social(double b, double rate)
{
    return roundDecimal(clampTo(b, 3000, 25000) * rate, 2);
}

// Whole-number division that drops the remainder towards zero, matching div: 1230 by 100 gives
// (1230 - 30) / 100 = 12. fmod keeps the sign of a, so -130 by 100 gives -1. This matters because
// NETPAY falls below zero when GROSS is less than SOCIAL. b must not be zero; the callers pass
// 100, 50 and 10.
double idiv(double a, double b)
{
    return (a - std::fmod(a, b)) / b;
}

struct FormulaDef
{
    // Serves as the item's code in the catalogue, is passed to compile() and names the formula in
    // error messages.
    const char *code;
    const char *text;
    // May read only slots filled earlier in the same pass; the caller stores the returned value.
    std::function<double(Values &)> cpp;
};

// The fifty formulas; each C++ body computes what its text says, in the
// same order of operations.
std::vector<FormulaDef> formulas()
{
    using V = Values;
    // Sized up front and filled by position, so the order of the def() calls has no effect on the
    // order of evaluation. Each enum value needs its call: a slot left out would have no text to
    // compile and an empty function, which throws when called.
    std::vector<FormulaDef> f(kFormulas);
    const auto def = [&](Formula at, const char *code, const char *text, std::function<double(V &)> cpp) {
        f[size_t(at)] = FormulaDef{code, text, std::move(cpp)};
    };
    // Kept to four decimals because later formulas multiply it by hours. A BASIC of 6000 gives
    // 6000 / 30 / 8 = 25. Both versions divide twice; dividing by the product could differ in the
    // last bit and fail the exact comparison.
    def(HOURRATE, "HOURRATE", "Round([BASIC] / Days / Hours, 4)",
        [](V &x) { return roundDecimal(x.in(BASIC) / x.a.days / x.a.hours, 4); });
    def(DAYRATE, "DAYRATE", "Round([BASIC] / Days, 2)", [](V &x) { return roundDecimal(x.in(BASIC) / x.a.days, 2); });
    def(ATTPAY, "ATTPAY", "Round([DAYRATE] * Cwa('WORKD'), 2)",
        [](V &x) { return roundDecimal(x[DAYRATE] * x.cwa(WORKD), 2); });
    def(OT1PAY, "OT1PAY", "Round(Cwa('OTH1') * [HOURRATE] * 1.5, 2)",
        [](V &x) { return roundDecimal(x.cwa(OTH1) * x[HOURRATE] * 1.5, 2); });
    def(OT2PAY, "OT2PAY", "Round(Cwa('OTH2') * [HOURRATE] * 2, 2)",
        [](V &x) { return roundDecimal(x.cwa(OTH2) * x[HOURRATE] * 2, 2); });
    def(OTPAY, "OTPAY", "[OT1PAY] + [OT2PAY]", [](V &x) { return x[OT1PAY] + x[OT2PAY]; });
    def(NIGHTPAY, "NIGHTPAY", "Cwa('NIGHT') * 30", [](V &x) { return x.cwa(NIGHT) * 30; });
    // Up to 10 minutes cost nothing, up to 60 cost 1 each, and those beyond 60 cost 2 each. The 10
    // minutes are a threshold and not an allowance: 11 minutes cost 11, and 90 cost 60 + 30 * 2 =
    // 120.
    def(LATEDED, "LATEDED",
        "IIf(Cwa('LATE') <= 10, 0, IIf(Cwa('LATE') <= 60, Cwa('LATE') * 1, 60 + (Cwa('LATE') - 60) * 2))",
        [](V &x) {
            const double late = x.cwa(LATE);
            return late <= 10 ? 0 : (late <= 60 ? late * 1 : 60 + (late - 60) * 2);
        });
    def(ABSDED, "ABSDED", "Round(Cwa('ABSH') * [HOURRATE], 2)",
        [](V &x) { return roundDecimal(x.cwa(ABSH) * x[HOURRATE], 2); });
    // The first three sick days are free and 40% of the day rate is deducted for each further one:
    // 5 days at a DAYRATE of 200 give 2 * 200 * 0.4 = 160.
    def(SICKDED, "SICKDED",
        "if [SICKD] <= 3 then Result := 0 else Result := Round(([SICKD] - 3) * [DAYRATE] * 0.4, 2)",
        [](V &x) { return x.in(SICKD) <= 3 ? 0 : roundDecimal((x.in(SICKD) - 3) * x[DAYRATE] * 0.4, 2); });
    def(LEAVEDED, "LEAVEDED", "Round([LEAVED] * [DAYRATE], 2)",
        [](V &x) { return roundDecimal(x.in(LEAVED) * x[DAYRATE], 2); });
    def(MEALALW, "MEALALW", "Min([MEALS], 26) * 12", [](V &x) { return std::min(x.in(MEALS), 26.0) * 12; });
    // Paid in full from Days - 8 worked days, here 22, and in proportion below that: 660 with 16.5
    // days gives 660 * 16.5 / 22 = 495.
    def(POSTALW, "POSTALW", "IIf(Cwa('WORKD') >= Days - 8, [POSTA], Round([POSTA] * Cwa('WORKD') / (Days - 8), 2))",
        [](V &x) {
            return x.cwa(WORKD) >= x.a.days - 8 ? x.in(POSTA)
                                                : roundDecimal(x.in(POSTA) * x.cwa(WORKD) / (x.a.days - 8), 2);
        });
    def(FULLATT, "FULLATT", "IIf((Cwa('LATE') = 0) and (Cwa('ABSH') = 0) and ([LEAVED] = 0), 200, 0)",
        [](V &x) { return (x.cwa(LATE) == 0 && x.cwa(ABSH) == 0 && x.in(LEAVED) == 0) ? 200 : 0; });
    // Goes through Trans() and not [BONUS] and [PIECE], so that the transaction lookup is
    // exercised as well.
    def(BONUSPAY, "BONUSPAY", "Trans('BONUS') + Trans('PIECE')",
        [](V &x) { return x.e.transBonus + x.e.transPiece; });
    def(FINES, "FINES", "Trans('FINE')", [](V &x) { return x.e.transFine; });
    // The terms are added from left to right in both versions. Floating-point addition depends on
    // the order, so regrouping one side can change the last bit.
    def(GROSS1, "GROSS1", "[ATTPAY] + [OTPAY] + [NIGHTPAY] + [MEALALW] + [POSTALW] + [FULLATT] + [BONUSPAY]",
        [](V &x) {
            return x[ATTPAY] + x[OTPAY] + x[NIGHTPAY] + x[MEALALW] + x[POSTALW] + x[FULLATT] + x[BONUSPAY];
        });
    def(DEDATT, "DEDATT", "[LATEDED] + [ABSDED] + [SICKDED] + [LEAVEDED] + [FINES]",
        [](V &x) { return x[LATEDED] + x[ABSDED] + x[SICKDED] + x[LEAVEDED] + x[FINES]; });
    def(GROSS, "GROSS", "Max([GROSS1] - [DEDATT], 0)", [](V &x) { return std::max(x[GROSS1] - x[DEDATT], 0.0); });
    // Built from the base values, which differ from the item values for BASIC, so reading [BASIC]
    // here by mistake would show up as a mismatch.
    def(SOCBASE, "SOCBASE", "Clamp(Base('BASIC') + Base('POSTA'), 3000, 25000)",
        [](V &x) { return clampTo(x.e.baseBasic + x.e.basePost, 3000, 25000); });
    def(PENSION, "PENSION", "Round([SOCBASE] * 0.08, 2)", [](V &x) { return roundDecimal(x[SOCBASE] * 0.08, 2); });
    def(MEDICAL, "MEDICAL", "Round([SOCBASE] * 0.02, 2) + 3",
        [](V &x) { return roundDecimal(x[SOCBASE] * 0.02, 2) + 3; });
    def(JOBLESS, "JOBLESS", "Round([SOCBASE] * 0.005, 2)", [](V &x) { return roundDecimal(x[SOCBASE] * 0.005, 2); });
    // The only formula whose user function calls another one: Social uses Clamp. The limits apply
    // to the basic base alone, whereas SOCBASE adds the post base first.
    def(HOUSING, "HOUSING", "Social(Base('BASIC'), 0.07)", [](V &x) { return social(x.e.baseBasic, 0.07); });
    def(SOCIAL, "SOCIAL", "[PENSION] + [MEDICAL] + [JOBLESS] + [HOUSING]",
        [](V &x) { return x[PENSION] + x[MEDICAL] + x[JOBLESS] + x[HOUSING]; });
    def(UNIONFEE, "UNIONFEE", "IIf([UNION] = 1, Round([BASIC] * 0.005, 2), 0)",
        [](V &x) { return x.in(UNIONM) == 1 ? roundDecimal(x.in(BASIC) * 0.005, 2) : 0; });
    def(TAXABLE, "TAXABLE", "Max([GROSS] - [SOCIAL] - 5000, 0)",
        [](V &x) { return std::max(x[GROSS] - x[SOCIAL] - 5000, 0.0); });
    def(TAX, "TAX", "Tax([TAXABLE])", [](V &x) { return taxOf(x[TAXABLE]); });
    // The repayment is capped at what is left after social insurance and tax: a LOAN of 1000 with
    // 700 left takes 700, and with nothing left it takes 0. UNIONFEE is not part of this cap.
    def(LOANDED, "LOANDED", "Min([LOAN], Max([GROSS] - [SOCIAL] - [TAX], 0))",
        [](V &x) { return std::min(x.in(LOAN), std::max(x[GROSS] - x[SOCIAL] - x[TAX], 0.0)); });
    def(NETPAY, "NETPAY", "Round([GROSS] - [SOCIAL] - [TAX] - [UNIONFEE] - [LOANDED], 2)",
        [](V &x) { return roundDecimal(x[GROSS] - x[SOCIAL] - x[TAX] - x[UNIONFEE] - x[LOANDED], 2); });
    // A negative digit count rounds to the left of the decimal point, here to tens: 4567.80
    // becomes 4570, and CHANGE is then -2.20. CHANGE can have either sign.
    def(NETROUND, "NETROUND", "Round([NETPAY], -1)", [](V &x) { return roundDecimal(x[NETPAY], -1); });
    def(CHANGE, "CHANGE", "[NETPAY] - [NETROUND]", [](V &x) { return x[NETPAY] - x[NETROUND]; });
    // The three note counts split NETROUND. For 4570 they are 45 hundreds, then 70 div 50 = 1
    // fifty, then 20 div 10 = 2 tens, which add up to 4570 again. It works without a remainder
    // because NETROUND is a multiple of ten.
    def(NOTES100, "NOTES100", "[NETROUND] div 100", [](V &x) { return idiv(x[NETROUND], 100); });
    def(NOTES50, "NOTES50", "([NETROUND] mod 100) div 50",
        [](V &x) { return idiv(std::fmod(x[NETROUND], 100), 50); });
    def(NOTES10, "NOTES10", "([NETROUND] mod 50) div 10", [](V &x) { return idiv(std::fmod(x[NETROUND], 50), 10); });
    def(WORKRATIO, "WORKRATIO", "IIf(Days > 0, Round(Cwa('WORKD') / Days * 100, 1), 0)",
        [](V &x) { return x.a.days > 0 ? roundDecimal(x.cwa(WORKD) / x.a.days * 100, 1) : 0; });
    // mod binds tighter than the minus signs. Employee 7 gets 2024 - 2000 - 7 = 17, limited to 15,
    // so 750; employee 1013 gets 24 - 13 = 11, so 550. The text also covers local variables and
    // several statements in one formula.
    def(SENIORITY, "SENIORITY", "y := Year - 2000 - EmpID mod 20; if y < 0 then y := 0; Result := Min(y, 15) * 50",
        [](V &x) {
            double y = x.a.year - 2000 - std::fmod(double(x.e.id), 20);
            if (y < 0)
                y = 0;
            return std::min(y, 15.0) * 50;
        });
    def(HALFYEAR, "HALFYEAR",
        "if (Period = 12) or (Period = 6) then Result := Round([BASIC] * 0.5, 2) else Result := 0",
        [](V &x) { return (x.a.period == 12 || x.a.period == 6) ? roundDecimal(x.in(BASIC) * 0.5, 2) : 0; });
    // Each step is rounded before it is added, so the sum can differ from 78% of BASIC by some
    // cents; for 5000 it is exactly 3900. The C++ loop counts in a double to keep the
    // multiplication and division the same as in the formula.
    def(STEPSUM, "STEPSUM", "s := 0; for i := 1 to 12 do s := s + Round([BASIC] * i / 100, 2); Result := s",
        [](V &x) {
            double s = 0;
            for (double i = 1; i <= 12; i = i + 1)
                s = s + roundDecimal(x.in(BASIC) * i / 100, 2);
            return s;
        });
    // Each night above the fifth brings 40 and the first five bring 25 each: 7 nights give 2 * 40
    // + 5 * 25 = 205. The loop ends because n drops by one each turn, and with 0 nights it is not
    // entered.
    def(NIGHTBONUS, "NIGHTBONUS",
        "n := Cwa('NIGHT'); b := 0;\n"
        "while n > 0 do begin b := b + IIf(n > 5, 40, 25); n := n - 1 end;\n"
        "Result := b",
        [](V &x) {
            double n = x.cwa(NIGHT), b = 0;
            while (n > 0) {
                b = b + (n > 5 ? 40 : 25);
                n = n - 1;
            }
            return b;
        });
    // Max(..., 1) keeps the divisor at 1 or more even for an employee with no worked days.
    def(PIECERATE, "PIECERATE", "IIf([PIECE] > 0, Round([PIECE] / Max(Cwa('WORKD'), 1), 2), 0)",
        [](V &x) { return x.in(PIECE) > 0 ? roundDecimal(x.in(PIECE) / std::max(x.cwa(WORKD), 1.0), 2) : 0; });
    // Base without a code means the base of the item being computed, so the run has to set it
    // under BASEDIFF's own index.
    def(BASEDIFF, "BASEDIFF", "[BASIC] - Base", [](V &x) { return x.in(BASIC) - x.e.baseDiff; });
    // Both end days count: June 1 to June 30 is a difference of 29, plus 1 gives 30. DAILYNET
    // divides by this, so the period must not be empty.
    def(PERIODDAYS, "PERIODDAYS", "EndDate - StartDate + 1",
        [](V &x) { return double(x.a.end.toJulianDay() - x.a.start.toJulianDay()) + 1; });
    def(DAILYNET, "DAILYNET", "Round([NETPAY] / [PERIODDAYS], 2)",
        [](V &x) { return roundDecimal(x[NETPAY] / x[PERIODDAYS], 2); });
    // The test for zero comes first because GROSS can be exactly 0, where Max cuts it off.
    def(OTSHARE, "OTSHARE", "IIf([GROSS] = 0, 0, Round([OTPAY] / [GROSS] * 100, 2))",
        [](V &x) { return x[GROSS] == 0 ? 0 : roundDecimal(x[OTPAY] / x[GROSS] * 100, 2); });
    // A comparison used as a result is a number in the language: 1 for true and 0 for false.
    def(HIGHEARN, "HIGHEARN", "[GROSS] > 12000", [](V &x) { return x[GROSS] > 12000 ? 1.0 : 0.0; });
    def(GRADE, "GRADE",
        "if [GROSS] >= 15000 then Result := 3 else if [GROSS] >= 8000 then Result := 2 else Result := 1",
        [](V &x) { return x[GROSS] >= 15000 ? 3.0 : (x[GROSS] >= 8000 ? 2.0 : 1.0); });
    def(HOURLYNET, "HOURLYNET", "Hourly([NETPAY])",
        [](V &x) { return roundDecimal(x[NETPAY] / x.a.days / x.a.hours, 2); });
    // The rates stay written as a sum in C++ too. Adding them up by hand to 0.231 could give a
    // neighbouring double and a different result after rounding.
    def(EMPLOYERSOC, "EMPLOYERSOC", "Round([SOCBASE] * (0.16 + 0.08 + 0.005 + 0.002), 2) + [HOUSING]",
        [](V &x) { return roundDecimal(x[SOCBASE] * (0.16 + 0.08 + 0.005 + 0.002), 2) + x[HOUSING]; });
    def(COST, "COST", "[GROSS] + [EMPLOYERSOC]", [](V &x) { return x[GROSS] + x[EMPLOYERSOC]; });
    return f;
}

// Numbers the items from 1 without gaps, inputs first and then formulas, using the number both as
// id and as computation order. An item's index is therefore its id minus 1, which lets the run use
// the enums as indexes.
fm::Catalogue catalogue(const std::vector<FormulaDef> &defs)
{
    fm::Catalogue c;
    c.module = fm::Module::Payroll;
    int id = 0;
    for (const char *code : kInputCodes) {
        ++id;
        c.items.append(fm::Item{id, QString::fromLatin1(code), id});
    }
    for (const FormulaDef &d : defs) {
        ++id;
        c.items.append(fm::Item{id, QString::fromLatin1(d.code), id});
    }
    for (int i = 0; i < kCwas; ++i)
        c.attendanceItems.append(fm::Item{i + 1, QString::fromLatin1(kCwaCodes[i]), i + 1});
    // Name, parameters and body of each user function. Bodies may read run arguments, as Hourly
    // does with Days and Hours, and call other functions, as Social does with Clamp.
    c.functions = {
        {QStringLiteral("Tax"), {QStringLiteral("t")}, QString::fromLatin1(kTaxBody)},
        {QStringLiteral("Hourly"), {QStringLiteral("x")}, QStringLiteral("Round(x / Days / Hours, 2)")},
        {QStringLiteral("Clamp"), {QStringLiteral("x"), QStringLiteral("lo"), QStringLiteral("hi")},
         QStringLiteral("Max(lo, Min(x, hi))")},
        {QStringLiteral("Social"), {QStringLiteral("b"), QStringLiteral("rate")},
         QStringLiteral("Round(Clamp(b, 3000, 25000) * rate, 2)")},
    };
    return c;
}

// Employees from a fixed seed: the same values at every run.
std::vector<Employee> employees(int count)
{
    // All draws come from this one generator in sequence, so adding, removing or moving a draw
    // changes every value after it. A longer run starts with the same employees as a shorter one.
    // The distributions depend on the standard library, so another one may give other values.
    std::mt19937 rng(20240601);
    // Draws a whole number of cents and then divides, so amounts have at most two decimals.
    const auto cents = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo * 100, hi * 100)(rng) / 100.0; };
    const auto whole = [&](int lo, int hi) { return double(std::uniform_int_distribution<int>(lo, hi)(rng)); };
    const auto sometimes = [&](int percent) { return std::uniform_int_distribution<int>(0, 99)(rng) < percent; };
    std::vector<Employee> out(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        Employee &e = out[size_t(i)];
        e.id = i + 1;
        e.inputs[BASIC] = cents(3000, 20000);
        e.inputs[POSTA] = cents(0, 2000);
        e.inputs[MEALS] = whole(0, 30);
        e.inputs[PIECE] = sometimes(50) ? cents(0, 5000) : 0;
        e.inputs[SICKD] = sometimes(20) ? whole(1, 6) : 0;
        e.inputs[LEAVED] = sometimes(30) ? whole(1, 3) : 0;
        e.inputs[LOAN] = sometimes(10) ? cents(100, 1000) : 0;
        e.inputs[UNIONM] = whole(0, 1);
        e.inputs[BONUS] = cents(0, 3000);
        e.inputs[FINE] = sometimes(15) ? cents(0, 200) : 0;
        e.transBonus = e.inputs[BONUS];
        e.transFine = e.inputs[FINE];
        e.transPiece = e.inputs[PIECE];
        // Up to 200 away from the item value, so mixing up item and base is noticed. It can be as
        // low as 2800, which brings the lower limit of Social into play.
        e.baseBasic = e.inputs[BASIC] + whole(-200, 200);
        e.basePost = e.inputs[POSTA];
        // Independent of BASIC, so BASEDIFF comes out with both signs.
        e.baseDiff = cents(3000, 20000);
        // Half days from 15 to 26, which reaches both branches of POSTALW.
        e.cwa[WORKD] = whole(30, 52) / 2;
        e.cwa[LATE] = sometimes(40) ? whole(1, 150) : 0;
        e.cwa[ABSH] = sometimes(25) ? whole(1, 16) : 0;
        e.cwa[OTH1] = whole(0, 40);
        e.cwa[OTH2] = sometimes(50) ? whole(0, 16) : 0;
        e.cwa[NIGHT] = whole(0, 10);
    }
    return out;
}

// Set by main() before the benchmark is registered and only read afterwards.
int employeeCount = 10000;
// Carries an error from the benchmark function to the exit status.
bool failed = false;

// Compiles the formulas, then in each iteration computes all employees with the engine and again
// in C++, into two arrays of the same layout. The arrays are compared after the loop, so checking
// costs no measured time.
void BM_FormulaRun(benchmark::State &state)
{
    const std::vector<FormulaDef> defs = formulas();
    const fm::Catalogue cat = catalogue(defs);
    const std::vector<Employee> staff = employees(employeeCount);
    const RunArgs args;
    // SkipWithError() does not leave the function, so callers write "return fail(...)".
    const auto fail = [&](const std::string &why) {
        failed = true;
        state.SkipWithError(why.c_str());
    };

    // Compiled once per run, as the run does.
    using Clock = std::chrono::steady_clock;
    const auto c0 = Clock::now();
    std::vector<fm::Program> programs;
    for (size_t i = 0; i < defs.size(); ++i) {
        // The number passed is the item's id and computation order from catalogue(): 11 for the
        // first formula.
        const fm::Compilation c = fm::compile(QString::fromLatin1(defs[i].text), cat, int(kInputs + i) + 1,
                                              QString::fromLatin1(defs[i].code));
        // A warning counts as a failure too, because the fifty texts are meant to compile without
        // one.
        if (!c.ok() || !c.warnings.isEmpty())
            return fail(std::string(defs[i].code) + " does not compile cleanly: " + c.error.textId.toStdString());
        programs.push_back(c.program);
    }
    const double compileMs = std::chrono::duration<double, std::milli>(Clock::now() - c0).count();

    // Looked up once, before the timing starts. These are catalogue indexes, of the same kind as
    // setItem() takes.
    const int idxBonus = cat.indexOfCode(QStringLiteral("BONUS")), idxFine = cat.indexOfCode(QStringLiteral("FINE")),
              idxPiece = cat.indexOfCode(QStringLiteral("PIECE")), idxBasic = cat.indexOfCode(QStringLiteral("BASIC")),
              idxPost = cat.indexOfCode(QStringLiteral("POSTA")), idxDiff = cat.indexOfCode(QStringLiteral("BASEDIFF"));
    // Employee e's result for formula f is at e * 50 + f; 10,000 employees give 500,000 numbers in
    // each array.
    const size_t results = staff.size() * size_t(kFormulas);
    std::vector<double> engine(results), baseline(results);
    // The run arguments are set once here; the loop counts on clearValues() leaving them in place
    // and changes only empId.
    fm::Context ctx(cat);
    ctx.args.days = args.days;
    ctx.args.hours = args.hours;
    ctx.args.year = args.year;
    ctx.args.period = args.period;
    ctx.args.startDate = args.start;
    ctx.args.endDate = args.end;

    double workSeconds = 0, baseSeconds = 0;
    for (auto _ : state) {
        const auto w0 = Clock::now();
        for (size_t e = 0; e < staff.size(); ++e) {
            const Employee &emp = staff[e];
            // Has to come before the new values are set, so that nothing of the previous employee
            // remains in the shared context.
            ctx.clearValues();
            ctx.args.empId = emp.id;
            for (int i = 0; i < kInputs; ++i)
                ctx.setItem(i, emp.inputs[size_t(i)]);
            ctx.setTransaction(idxBonus, emp.transBonus);
            ctx.setTransaction(idxFine, emp.transFine);
            ctx.setTransaction(idxPiece, emp.transPiece);
            ctx.setBase(idxBasic, emp.baseBasic);
            ctx.setBase(idxPost, emp.basePost);
            ctx.setBase(idxDiff, emp.baseDiff);
            for (int i = 0; i < kCwas; ++i)
                ctx.setCwa(i, emp.cwa[size_t(i)]);
            double *out = engine.data() + e * kFormulas;
            for (int f = 0; f < kFormulas; ++f) {
                const fm::Evaluation r = fm::evaluate(programs[size_t(f)], ctx);
                if (!r.ok)
                    return fail(std::string(defs[size_t(f)].code) + ": " + r.error.textId.toStdString());
                // Stored before the next formula runs, because later ones read it: ATTPAY needs
                // the DAYRATE computed just before it.
                ctx.setItem(kInputs + f, r.value);
                out[f] = r.value;
            }
        }
        const auto w1 = Clock::now();
        for (size_t e = 0; e < staff.size(); ++e) {
            const Employee &emp = staff[e];
            // A fresh set of zeros for each employee. Building and filling it falls within the
            // baseline's time, just as filling the context falls within the engine's.
            Values x{emp, args, {}};
            std::copy(emp.inputs.begin(), emp.inputs.end(), x.v.begin());
            double *out = baseline.data() + e * kFormulas;
            for (int f = 0; f < kFormulas; ++f)
                out[f] = x[Formula(f)] = defs[size_t(f)].cpp(x);
        }
        const auto b1 = Clock::now();
        workSeconds += std::chrono::duration<double>(w1 - w0).count();
        baseSeconds += std::chrono::duration<double>(b1 - w1).count();
        // Only the engine's part is reported as the iteration's time; the baseline appears in the
        // counters alone.
        state.SetIterationTime(std::chrono::duration<double>(w1 - w0).count());
    }

    // Compares exactly, without a tolerance, on the arrays the last iteration left. Two NaN
    // results would count as different too. Index 123 is formula 23, HOUSING, of employee 123 / 50
    // + 1 = 3. The message prints six decimals, so a difference in the last bits can show as two
    // equal numbers.
    for (size_t i = 0; i < results; ++i) {
        if (engine[i] != baseline[i]) {
            const size_t f = i % kFormulas;
            return fail(std::string(defs[f].code) + " of employee " + std::to_string(i / kFormulas + 1)
                        + ": the formula gives " + std::to_string(engine[i]) + ", C++ " + std::to_string(baseline[i]));
        }
    }
    const double n = double(state.iterations());
    state.counters["employees"] = double(staff.size());
    state.counters["evaluations"] = double(results);
    state.counters["compile_ms"] = compileMs;
    state.counters["work_ms"] = workSeconds * 1000.0 / n;
    state.counters["baseline_ms"] = baseSeconds * 1000.0 / n;
    state.counters["ratio"] = workSeconds / baseSeconds;
    // Covers filling the context as well as evaluating: 0.5 s over 5 iterations of 500,000
    // evaluations would be 200 ns each.
    state.counters["ns_per_evaluation"] = workSeconds * 1e9 / (n * double(results));
}

} // namespace

int main(int argc, char *argv[])
{
    // Collects what is left for Google Benchmark, which expects the program name first.
    std::vector<char *> rest{argv[0]};
    for (int i = 1; i < argc; ++i) {
        // Without a number after it, --employees goes into rest and ends up reported as
        // unrecognized.
        if (std::strcmp(argv[i], "--employees") == 0 && i + 1 < argc)
            employeeCount = std::max(1, std::atoi(argv[++i]));
        else
            rest.push_back(argv[i]);
    }
    int restCount = int(rest.size());
    const std::string name = "FormulaRun/50x" + std::to_string(employeeCount);
    // Registered after the arguments are read, since the name holds the employee count.
    // UseManualTime() goes with SetIterationTime() in the loop.
    benchmark::RegisterBenchmark(name.c_str(), BM_FormulaRun)
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime()
        ->Iterations(5);
    benchmark::Initialize(&restCount, rest.data());
    if (benchmark::ReportUnrecognizedArguments(restCount, rest.data()))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Google Benchmark does not turn a skipped benchmark into an exit status, so the flag does it.
    return failed ? 1 : 0;
}
