// The formula items and functions of the account set, on both engines: the
// catalogue a module compiles against (items in order, SYS990 functions), the
// checks and writes of functions and items, the computation order.
#include "corekit/data/FormulaCatalogue.h"
#include "corekit/data/FormulaItems.h"
#include "corekit/formula/FormulaTexts.h"
#include "corekit/testsupport/TestDb.h"

#include <gtest/gtest.h>

using namespace ck;

namespace {

// The attendance items as a module would describe them.
const FormulaItemTable &items()
{
    // A function-local static, so the returned reference stays valid for the whole run. Ids 1 to 5
    // are the protected system items, and the uses list names the table columns searched for an
    // item before it may be deleted.
    static const FormulaItemTable t{.module = formula::Module::Attendance,
                                    .table = "CWA150",
                                    .prefix = "C150",
                                    .firstSystemId = 1,
                                    .lastSystemId = 5,
                                    .uses = {{"CWA500", "C500_001"}, {"CWA550A", "C550A_004"}}};
    return t;
}

// Each test gets freshly created tables. CWA150 comes with the five system items 01 to 05, which
// the expected orders and counts below include.
class FormulaRules : public test::DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        test::createStandardAccountSet(conn(), {"CWA150", "CWA500", "CWA550A", "PAY150", "SYS990"});
    }

    // Inserts directly, without the checks of saveFunction(), and returns the new S990_001. The
    // name is also written to S990_004, and the body is bound before the parameters.
    qint64 addFunction(int kind, const QString &name, const QString &params, const QString &body)
    {
        return conn().insert("insert into SYS990 (S990_002,S990_003,S990_004,S990_005,S990_006) values (?,?,?,?,?)",
                             {kind, name, name, body, params}, "S990_001");
    }

    // Goes through saveFormulaItem(), so the item is checked, compiled and numbered as in real
    // use.
    FormulaItemSave add(const QString &code, int type = kItemFromTransactions, const QString &text = QString())
    {
        FormulaItemInput in;
        in.code = code;
        in.name = "Item " + code;
        in.type = type;
        in.formula = text;
        return saveFormulaItem(conn(), items(), in);
    }

    // Turns each problem into "field:textId" and keeps the order, so comparing the lists also
    // checks the order in which problems are reported.
    QStringList ids(const QList<FieldProblem> &problems)
    {
        QStringList out;
        for (const FieldProblem &p : problems)
            out << p.field + ":" + p.textId;
        return out;
    }

    QVariant value(const QString &sql, const QVariantList &params = {}) { return conn().value(sql, params); }
};

TEST_P(FormulaRules, CatalogueHoldsItemsInOrderAndTheModulesFunctions)
{
    // Moves item 01 behind the other four, so the catalogue must follow C150_007 and not the id or
    // the code.
    conn().exec("update CWA150 set C150_007=10 where C150_001=1");
    conn().exec("insert into PAY150 (P150_002,P150_003,P150_007) values ('BASIC','Basic',2),('BONUS','Bonus',1)");
    addFunction(kFunctionAttendance, "Late", "", "[01] * 2");
    addFunction(kFunctionBoth, "Half", "x", "x / 2");
    addFunction(kFunctionPayroll, "Net", "a, b", "a - b");

    const formula::Catalogue att = loadFormulaCatalogue(conn(), formula::Module::Attendance);
    QStringList codes;
    for (const formula::Item &i : att.items)
        codes << i.code;
    EXPECT_EQ(codes, QStringList({"02", "03", "04", "05", "01"}));
    QStringList names;
    for (const formula::Function &f : att.functions)
        names << f.name;
    // Sorted by name although Late was added first. Net is missing because it belongs to payroll
    // only.
    EXPECT_EQ(names, QStringList({"Half", "Late"}));
    EXPECT_TRUE(att.attendanceItems.isEmpty());

    const formula::Catalogue pay = loadFormulaCatalogue(conn(), formula::Module::Payroll);
    // The payroll catalogue carries the attendance items in a list of their own, while the
    // attendance catalogue leaves that list empty.
    ASSERT_EQ(pay.items.size(), 2);
    EXPECT_EQ(pay.items.first().code, "BONUS");
    EXPECT_EQ(pay.attendanceItems.size(), 5);
    ASSERT_EQ(pay.functions.size(), 2);
    EXPECT_EQ(pay.functions.at(1).parameters, QStringList({"a", "b"}));

    // A stored function with parameters runs in a formula.
    const formula::Compilation c = formula::compile("Net(Half(10), 1) + [BONUS]", pay, 0, "NEW");
    ASSERT_TRUE(c.ok()) << c.error.textId.toStdString();
    formula::Context context(pay);
    // Index 0 is BONUS, the first payroll item by order. Half(10) is 5, Net(5, 1) is 4, and adding
    // the 7 set here gives 11.
    context.setItem(0, 7);
    EXPECT_DOUBLE_EQ(formula::evaluate(c.program, context).value, 11);
}

TEST_P(FormulaRules, FunctionChecksNameEveryProblemAndThePlaceOfABadBody)
{
    // Late is there for the name clash, and Third so that a body can call a stored function.
    addFunction(kFunctionAttendance, "Late", "", "1");
    addFunction(kFunctionAttendance, "Third", "x", "x / 3");
    struct Case
    {
        int kind;
        const char *name;
        const char *params;
        const char *body;
        QStringList problems;
    };
    // Names and parameters are compared without regard to case: "late" clashes with Late, and "a,
    // A" is a duplicate. The "9x" case shows that a bad name does not hide a bad parameter list.
    // Of the last three cases, the same Cwa() body is refused for kind 1 and accepted for kind 2.
    const Case cases[] = {
        {0, "", "", "1", {"S990_003:UMS10000225"}},
        {0, "late", "", "1", {"S990_003:CKF00005002"}},
        {0, "Round", "", "1", {"S990_003:CKF00005001"}},
        {0, "9x", "a, Days", "1", {"S990_003:CKF00005001", "S990_006:CKF00005003"}},
        {0, "Twice", "a, A", "a * 2", {"S990_006:CKF00005003"}},
        {0, "Twice", "a", "a * ", {"S990_005:CKF00005004"}},
        // A function for both modules must compile in both: Cwa() is payroll's.
        {1, "Worked", "", "Cwa('04')", {"S990_005:CKF00005004"}},
        {2, "Worked", "", "Cwa('04')", {}},
        {0, "Twice", "a", "Third(a) * 2", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name + std::string(" / ") + c.body);
        StoredFunction f{0, c.kind, c.name, QString(), c.body, parseParameterNames(c.params)};
        EXPECT_EQ(ids(checkFunction(conn(), f).problems), c.problems);
    }
    StoredFunction bad{0, 0, "Twice", QString(), "a *\n  (2 +", {"a"}};
    const FunctionCheck check = checkFunction(conn(), bad);
    ASSERT_TRUE(check.formulaError);
    EXPECT_EQ(check.formulaError->line, 2);
    EXPECT_GT(check.formulaError->column, 1);
}

TEST_P(FormulaRules, FunctionsAreSavedAndChangedByName)
{
    // Saving trims the name and puts the new id into f, so the next save with the same f changes
    // that row instead of adding one.
    StoredFunction f{0, kFunctionBoth, " Twice ", "Doubles", "a * 2", {"a"}};
    ASSERT_TRUE(saveFunction(conn(), f).ok());
    ASSERT_GT(f.id, 0);
    // The lookup ignores case, while the stored spelling is kept.
    const std::optional<StoredFunction> stored = findFunction(conn(), "TWICE");
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->name, "Twice");
    EXPECT_EQ(stored->parameters, QStringList({"a"}));
    EXPECT_EQ(value("select S990_006 from SYS990").toString(), "a");
    // Keeping its own name is no clash; a bad body writes nothing.
    f.body = "a * 3";
    ASSERT_TRUE(saveFunction(conn(), f).ok());
    f.body = "a *";
    // The failed save must leave the previous body in the table, which the next line confirms as
    // "a * 3".
    EXPECT_FALSE(saveFunction(conn(), f).ok());
    EXPECT_EQ(value("select S990_005 from SYS990").toString(), "a * 3");
    EXPECT_TRUE(deleteFunction(conn(), f.id));
    EXPECT_FALSE(deleteFunction(conn(), f.id));
}

TEST_P(FormulaRules, ItemInputGivesEveryProblemInTheWizardsOrder)
{
    struct Case
    {
        const char *code;
        const char *start;
        const char *name;
        int unit;
        int type;
        QStringList problems;
    };
    // -1 stands for nothing chosen. The first case shows the reporting order, in which the unit
    // (C150_005) comes before the type (C150_004). Unit 5 is accepted and 6 is not, and the blanks
    // around " OT " do no harm.
    const Case cases[] = {
        {"", "", "", -1, -1,
         {"C150_002:UMS10000219", "C150_003:UMS10000220", "C150_005:UMS10000221", "C150_004:UMS10000222"}},
        {"02", "", "Late", 0, 0, {"C150_002:UMS10000223"}},
        // Keeping its own code is no clash.
        {"02", "02", "Early", 0, 0, {}},
        {"1234567", "", "Long", 0, 0, {"C150_002:CKF00005005"}},
        {"OT", "", "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx", 6, 1, {"C150_003:CKF00005006", "C150_005:UMS10000221"}},
        {" OT ", "", "Overtime", 5, 1, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        FormulaItemInput in;
        // A start code means an existing item is being edited, here id 2, whose code is 02.
        // Without one the input describes a new item.
        in.id = QString(c.start).isEmpty() ? 0 : 2;
        in.startCode = c.start;
        in.code = c.code;
        in.name = c.name;
        in.unit = c.unit;
        in.type = c.type;
        EXPECT_EQ(ids(checkFormulaItem(conn(), items(), in)), c.problems);
    }
}

TEST_P(FormulaRules, ItemsAreNumberedKeepTheirFormulaAndCompileBeforeSaving)
{
    // The largest order + 1, gaps or not.
    conn().exec("update CWA150 set C150_007=9 where C150_001=5");
    const FormulaItemSave ot = add("OT");
    ASSERT_TRUE(ot.ok());
    EXPECT_EQ(value("select C150_007 from CWA150 where C150_001=?", {ot.id}).toInt(), 10);

    // OT has to be saved first, because the formula is compiled against the items already stored.
    const FormulaItemSave pay = add("PAY", kItemByFormula, "[OT] * 1.5 + Days");
    ASSERT_TRUE(pay.ok());
    // Switching to transactions keeps the formula; switching back offers it again.
    FormulaItemInput in{pay.id, "PAY", "PAY", "Pay", 1, kItemFromTransactions, 0, false, QString()};
    ASSERT_TRUE(saveFormulaItem(conn(), items(), in).ok());
    // The input carried an empty formula, yet the stored one is kept. The order of 11 is not
    // changed by the edit either.
    EXPECT_EQ(value("select C150_006 from CWA150 where C150_001=?", {pay.id}).toString(), "[OT] * 1.5 + Days");
    EXPECT_EQ(value("select C150_008 from CWA150 where C150_001=?", {pay.id}).toInt(), 0);
    EXPECT_EQ(value("select C150_007 from CWA150 where C150_001=?", {pay.id}).toInt(), 11);

    // A formula that does not compile, or reads the item itself, is not saved.
    const FormulaItemSave bad = add("BAD", kItemByFormula, "[OT] +\n  [NOPE]");
    ASSERT_FALSE(bad.ok());
    ASSERT_TRUE(bad.formulaError);
    EXPECT_EQ(bad.formulaError->textId, formula::texts::kUnknownItem);
    EXPECT_EQ(bad.formulaError->line, 2);
    // Reading the item itself gets its own text id, not the one for an unknown item, even though
    // SELF is not stored yet.
    EXPECT_EQ(add("SELF", kItemByFormula, "[SELF] + 1").formulaError->textId, formula::texts::kSelfReference);
    EXPECT_FALSE(value("select 1 from CWA150 where C150_002='BAD' or C150_002='SELF'").isValid());

    // System items stay as they are.
    FormulaItemInput system{1, "01", "01", "Late!", 0, 0, 0, true, QString()};
    EXPECT_EQ(ids(saveFormulaItem(conn(), items(), system).problems), QStringList({"C150_002:UMS10000214"}));
}

TEST_P(FormulaRules, ItemsInUseOrFixedAreNotDeleted)
{
    const qint64 ot = add("OT").id;
    const qint64 bonus = add("BONUS").id;
    const qint64 free = add("FREE").id;
    // Puts OT and BONUS into the two columns listed under uses in items(), one in each table, so
    // both lookups are exercised. FREE is used nowhere.
    conn().exec("insert into CWA500 (C500_001,C500_003,C500_004,C500_005) values (?,'x',1,?)",
                {ot, QDate(2024, 3, 1)});
    conn().exec("insert into CWA550A (C550A_001,C550A_002,C550A_003,C550A_004) values (2024,3,1,?)", {bonus});
    // Deleting returns a text id, empty on success. The four outcomes are a system item, an item
    // in use, a deleted item and one already gone.
    EXPECT_EQ(deleteFormulaItem(conn(), items(), 3), "UMS10000065");
    EXPECT_EQ(deleteFormulaItem(conn(), items(), ot), "CKU10003003");
    EXPECT_EQ(deleteFormulaItem(conn(), items(), bonus), "CKU10003003");
    EXPECT_EQ(deleteFormulaItem(conn(), items(), free), "");
    EXPECT_EQ(deleteFormulaItem(conn(), items(), free), "CKD00001003");
    // Five system items and three added ones, less the deleted FREE.
    EXPECT_EQ(value("select count(*) from CWA150").toInt(), 7);
}

TEST_P(FormulaRules, RenumberingGivesOneToNInTheOrderShown)
{
    const qint64 a = add("A").id;
    const qint64 b = add("B").id;
    // Leaves gaps between the numbers, with A at 60 and B at 70, so the result cannot come from
    // orders that were already consecutive.
    conn().exec("update CWA150 set C150_007=C150_007*10");
    // The listed order first; an item not listed (added meanwhile) after it,
    // an id listed twice or gone counts once or not at all.
    renumberFormulaItems(conn(), items(), {b, 5, 4, 3, 2, 1, b, 999});
    QStringList order;
    for (const ItemOrderEntry &e : itemOrder(conn(), items()))
        order << e.code;
    EXPECT_EQ(order, QStringList({"B", "05", "04", "03", "02", "01", "A"}));
    // With seven items, a maximum of 7 and seven distinct values together leave no room for gaps
    // or repeats.
    EXPECT_EQ(value("select max(C150_007) from CWA150").toInt(), 7);
    EXPECT_EQ(value("select count(distinct C150_007) from CWA150").toInt(), 7);
    EXPECT_EQ(value("select C150_007 from CWA150 where C150_001=?", {a}).toInt(), 7);
    EXPECT_EQ(orderEntryText({1, "01", "Late"}), "[01]     Late");
}

VE_INSTANTIATE_DB_TEST(FormulaRules);

} // namespace
