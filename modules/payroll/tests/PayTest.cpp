// Salary items with their rows in every category and structure, salary
// categories with their item rows, and amounts, on both engines.
#include "Pay150_01.h"
#include "Pay150_02.h"
#include "Pay160_01.h"
#include "Pay160_02.h"
#include "PayRules.h"

#include "corekit/base/TextStore.h"
#include "corekit/core/Messages.h"
#include "corekit/testsupport/TestDb.h"
#include "corekit/ui/ModalRunner.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QTableWidget>

#include <gtest/gtest.h>

using ck::kAnswerYes;

namespace {

// Gives each test a new account set with only the tables named in SetUp. The two helpers save
// through the module's own save functions rather than plain SQL, so the detail rows those
// functions create are part of what is tested.
class PayTest : public ck::test::DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A skip raised in the base SetUp only returns from that function, so it is checked here
        // before the connection is used.
        if (IsSkipped())
            return;
        ck::test::createStandardAccountSet(conn(), {"PAY150", "PAY160A", "PAY160B", "PAY500", "PAY510A", "PAY510B",
                                                "PAY550", "CWA150", "SYS990"});
    }

    QVariant value(const QString &sql, const QVariantList &params = {}) { return conn().value(sql, params); }

    qint64 addItem(const QString &code)
    {
        ck::FormulaItemInput in;
        in.code = code;
        in.name = "Item " + code;
        const ck::FormulaItemSave saved = ck::saveFormulaItem(conn(), pay::itemTable(), in);
        // EXPECT is used because the ASSERT macros need a void function; after a failed save the
        // test goes on with whatever id came back.
        EXPECT_TRUE(saved.ok());
        return saved.id;
    }

    qint64 addCategory(const QString &code)
    {
        // The leading 0 marks a new category; an existing one passes its own id, as the cases in
        // ANewCategoryGetsEveryItemSelected do.
        const pay::CategorySave saved = pay::saveCategory(conn(), {0, QString(), code, QString("Category " + code)});
        EXPECT_TRUE(saved.ok());
        return saved.id;
    }
};

TEST_P(PayTest, ANewItemGetsARowInEveryCategoryAndStructure)
{
    const qint64 lone = addItem("LONE");
    // With no category or structure yet, saving an item has nothing to add detail rows to.
    EXPECT_EQ(value("select count(*) from PAY160B").toInt(), 0);
    EXPECT_EQ(value("select count(*) from PAY510B").toInt(), 0);
    for (const char *c : {"A", "B", "C"})
        addCategory(c);
    for (int s = 0; s < 5; ++s)
        conn().exec("insert into PAY510A (P510A_002,P510A_003,P510A_004) values (?,1,?)", {s + 1, QDate(2024, 1, 1)});
    // LONE existed first, so its 3 rows were made by the three category saves. BONUS below tests
    // the other direction, where the item save makes them.
    EXPECT_EQ(value("select count(*) from PAY160B where P160B_002=?", {lone}).toInt(), 3);

    const qint64 bonus = addItem("BONUS");
    EXPECT_EQ(value("select count(*) from PAY160B where P160B_002=?", {bonus}).toInt(), 3);
    EXPECT_EQ(value("select count(*) from PAY510B where P510B_002=?", {bonus}).toInt(), 5);
    // In categories that already exist, a new item starts with a zero amount and unselected,
    // whereas a new category starts with its items selected.
    EXPECT_EQ(value("select count(*) from PAY160B where P160B_002=? and (P160B_003<>0 or P160B_004<>0)", {bonus})
                  .toInt(),
              0);
    // P150_007 counts up as items are added: BONUS is the second item and gets 2.
    EXPECT_EQ(value("select P150_007 from PAY150 where P150_001=?", {bonus}).toInt(), 2);

    // Deleting takes the rows along, unless transactions or results name it.
    conn().exec("insert into PAY500 (P500_001,P500_003,P500_004,P500_005,P500_006) values (?,'x',1,?,100)",
                {bonus, QDate(2024, 3, 1)});
    EXPECT_EQ(ck::deleteFormulaItem(conn(), pay::itemTable(), bonus), "CKU10003003");
    // A refused delete must leave the detail rows in place, not remove them before it finds the
    // reference.
    EXPECT_EQ(value("select count(*) from PAY160B where P160B_002=?", {bonus}).toInt(), 3);
    // The transaction is cleared first so that the next refusal can come only from the PAY550 row.
    conn().exec("delete from PAY500");
    conn().exec("insert into PAY550 (P550_001,P550_002,P550_003,P550_004,P550_005) values (2024,3,1,?,10)", {bonus});
    EXPECT_EQ(ck::deleteFormulaItem(conn(), pay::itemTable(), bonus), "CKU10003003");
    conn().exec("delete from PAY550");
    EXPECT_EQ(ck::deleteFormulaItem(conn(), pay::itemTable(), bonus), "");
    EXPECT_EQ(value("select count(*) from PAY160B where P160B_002=?", {bonus}).toInt(), 0);
    EXPECT_EQ(value("select count(*) from PAY510B where P510B_002=?", {bonus}).toInt(), 0);
}

TEST_P(PayTest, ANewCategoryGetsEveryItemSelected)
{
    for (const char *i : {"I1", "I2", "I3", "I4", "I5"})
        addItem(i);
    const qint64 office = addCategory("OFF");
    const QList<pay::CategoryItem> items = pay::categoryItems(conn(), office);
    ASSERT_EQ(items.size(), 5);
    for (const pay::CategoryItem &i : items) {
        EXPECT_TRUE(i.amount.isZero());
        EXPECT_TRUE(i.selected);
    }
    EXPECT_EQ(items.first().code, "I1");

    const qint64 works = addCategory("WRK");
    struct Case
    {
        pay::Category category;
        QStringList problems;
    };
    // Blanks count as empty, and both problems are reported, code first. OFF is taken both for a
    // new category and for renaming WRK, while WRK may keep its own code. The last code has 11
    // characters and is refused for its length. These cases need OFF to exist, so they run before
    // the deletes.
    const Case cases[] = {
        {{0, "", " ", " "}, {"P160A_002:UMS10000226", "P160A_003:UMS10000227"}},
        {{0, "", "OFF", "Other"}, {"P160A_002:UMS10000228"}},
        {{works, "WRK", "OFF", "Workers"}, {"P160A_002:UMS10000228"}},
        {{works, "WRK", "WRK", "Workers"}, {}},
        {{0, "", "12345678901", "x"}, {"P160A_002:PAY16003002"}},
    };
    for (const Case &c : cases) {
        QStringList got;
        for (const ck::FieldProblem &p : pay::checkCategory(conn(), c.category))
            got << p.field + ":" + p.textId;
        EXPECT_EQ(got, c.problems) << c.category.code.toStdString();
    }
    EXPECT_EQ(pay::deleteCategory(conn(), office), "");
    EXPECT_EQ(value("select count(*) from PAY160B where P160B_001=?", {office}).toInt(), 0);
    // Deleting the same category again reports an error instead of passing silently.
    EXPECT_EQ(pay::deleteCategory(conn(), office), "CKD00001003");
    // The 5 rows left are those of WRK, one for each item, so the delete touched only its own
    // category.
    EXPECT_EQ(value("select count(*) from PAY160B").toInt(), 5);
}

TEST_P(PayTest, CategoryFormAddsCategoriesAndStoresAmountsAtOnce)
{
    addItem("BASIC");
    addItem("MEAL");
    ck::ScriptedMessages msgs;
    TPay160_01Form form;
    {
        // The handler stands in for the user while the dialog is open. It must be in place before
        // the action is triggered, and its block ends once the insert is done.
        ck::ScriptedModals modals([&](QDialog &d) {
            auto &dialog = dynamic_cast<TPay160_02Form &>(d);
            EXPECT_FALSE(dialog.bbtnOkClick());
            // Both fields are blank, yet the last message is the one for the code, so no message
            // for the name follows it.
            EXPECT_EQ(msgs.lastId(), "UMS10000226");
            dialog.edtClassID->setText("OFF");
            dialog.edtClassName->setText("Office");
            return dialog.bbtnOkClick() ? dialog.result() : 0;
        });
        form.ActInsert->trigger();
    }
    // These two checks stop the test early, because item() returns null for a missing row and the
    // lines below dereference it.
    ASSERT_EQ(form.ADOQuery1.recordCount(), 1);
    ASSERT_EQ(form.dxDBGrid2->rowCount(), 2);
    EXPECT_EQ(form.dxDBGrid2->item(0, TPay160_01Form::ColCode)->text(), "BASIC");
    EXPECT_EQ(form.dxDBGrid2->item(0, TPay160_01Form::ColAmount)->text(), "0.00");

    // Setting the cell text acts as a user edit and is stored at once, with no save step. The
    // comma is dropped and 3500.125 is stored in full, which is 35001250 units of 1/10000; the
    // cell then shows it rounded to 3500.13.
    form.dxDBGrid2->item(0, TPay160_01Form::ColAmount)->setText("3,500.125");
    EXPECT_EQ(ck::Money::fromValue(value("select P160B_003 from PAY160B where P160B_002=1")), ck::Money::fromUnits(35001250));
    EXPECT_EQ(form.dxDBGrid2->item(0, TPay160_01Form::ColAmount)->text(), "3500.13");
    form.dxDBGrid2->item(1, TPay160_01Form::ColSelected)->setCheckState(Qt::Unchecked);
    EXPECT_EQ(value("select P160B_004 from PAY160B where P160B_002=2").toInt(), 0);
    // Text that is not a number brings up a message, and the cell goes back to the stored amount.
    form.dxDBGrid2->item(1, TPay160_01Form::ColAmount)->setText("abc");
    EXPECT_EQ(msgs.lastId(), "PAY16003001");
    EXPECT_EQ(form.dxDBGrid2->item(1, TPay160_01Form::ColAmount)->text(), "0.00");

    QVariant caption;
    form.ReportGetValue("P160B_003", caption);
    EXPECT_EQ(caption.toString(), Commfun::GetDBString("PAY16001006", 1));

    // The answer is queued before the trigger because the delete asks for confirmation while it
    // runs.
    msgs.queueAnswer(kAnswerYes);
    form.ActDelete->trigger();
    EXPECT_EQ(form.ADOQuery1.recordCount(), 0);
    EXPECT_EQ(form.dxDBGrid2->rowCount(), 0);
    EXPECT_EQ(value("select count(*) from PAY160B").toInt(), 0);
}

TEST_P(PayTest, SalaryWizardKeepsTheKindAndOffersSevenUnits)
{
    ck::ScriptedMessages msgs;
    TPay150_01Form list;
    {
        ck::ScriptedModals modals([](QDialog &d) {
            auto &w = dynamic_cast<TPay150_02Form &>(d);
            EXPECT_EQ(w.cbUnit->count(), 7);
            // isHidden is used because isVisible would also be false whenever the dialog itself is
            // not shown.
            EXPECT_FALSE(w.cbAdd->isHidden());
            // The first Next leaves the opening page, the fields are then filled in, and two more
            // finish the wizard and set the result that is returned.
            w.bbtnNextClick();
            w.edtCode->setText("TAX");
            w.edtName->setText("Income tax");
            w.cbUnit->setCurrentIndex(6);
            w.cbAdd->setCurrentIndex(1);
            w.bbtnNextClick();
            w.bbtnNextClick();
            return w.result();
        });
        list.ActInsert->trigger();
    }
    // The combo positions are stored as they are: unit index 6, the last of seven, goes to
    // P150_005 and kind index 1 to P150_009. The final 1 is the running number of the first item.
    EXPECT_EQ(conn().row("select P150_005,P150_009,P150_007 from PAY150 where P150_002='TAX'"),
              QVariantList({6, 1, 1}));
    // The list shows these stored numbers as texts, so the row must be current in the query after
    // the insert for both cells to be read.
    EXPECT_EQ(list.dxDBGrid1->cellText(list.ADOQuery1.row(), "FKindText"), Commfun::GetDBString("PAY15001022", 1));
    EXPECT_EQ(list.dxDBGrid1->cellText(list.ADOQuery1.row(), "FUnitText"), Commfun::GetDBString("PAY15001015", 1));
}

VE_INSTANTIATE_DB_TEST(PayTest);

} // namespace
