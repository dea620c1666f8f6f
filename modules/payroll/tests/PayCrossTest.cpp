// The pay cross tables (approved results only, period and item columns and
// their captions, the total) and the salary split (both modes, rounding
// places, the limit, a split replacing the earlier one, refusals, a failure
// rolled back), on both engines.
#include "Pay220_01.h"
#include "Pay230_01.h"
#include "Pay550_01.h"
#include "Pay550_04.h"
#include "Pay550_05.h"
#include "Pay550_06.h"
#include "PayCross.h"
#include "PaySplit.h"

#include "corekit/base/TextStore.h"
#include "corekit/core/Messages.h"
#include "corekit/data/CrossTable.h"
#include "corekit/data/DataSet.h"
#include "corekit/testsupport/TestDb.h"
#include "corekit/ui/BrowseGrid.h"
#include "corekit/ui/ComboIds.h"
#include "corekit/ui/HrWidgets.h"
#include "corekit/ui/ModalRunner.h"

#include <QtGui/QAction>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QToolButton>

#include <gtest/gtest.h>

namespace {

// The text must be a readable number, as the parse result is dereferenced unchecked; meant for
// literals in the tests.
ck::Money money(const char *text)
{
    return *ck::Money::parse(QString::fromLatin1(text));
}

// Master data is set up for every test, but results are not: each test loads crossFixture or
// splitFixture, whose rows for period 6 overlap. All results belong to the year 2024.
class PayCrossTest : public ck::test::DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A skip in the base class ends only its own SetUp, so this one has to stop by itself
        // before it uses the connection.
        if (IsSkipped())
            return;
        ck::test::createStandardAccountSet(conn(), {"HRM100", "HRM150", "PAY150", "PAY550", "PAY551", "CWA170",
                                                "SYS500C", "SYS990", "SYS000"});
        conn().exec("insert into HRM100 (H100_001,H100_002) values (1,'Office')");
        conn().exec("insert into HRM150 (H150_001,H150_002,H150_003,H150_005) values "
                    "(1,'E01','Ann',1),(2,'E02','Bob',1)");
        // One item of each kind in P150_009: Basic is an addition, Tax a deduction, Net a total.
        conn().exec("insert into PAY150 (P150_001,P150_002,P150_003,P150_004,P150_009,P150_007) values "
                    "(1,'A1','Basic',0,0,1),(2,'B1','Tax',0,1,2),(3,'C1','Net',0,2,3)");
        // Periods 3 and 4 are left out on purpose of the data, so period columns cannot be taken
        // from an unbroken count. Day 28 exists in every month.
        for (const auto &[number, name] : {std::pair{1, "Jan"}, {2, "Feb"}, {5, "May"}, {6, "Jun"}})
            conn().exec("insert into CWA170 (C170_001,C170_002,C170_003,C170_004,C170_005) values (2024,?,?,?,?)",
                        {number, QString(name), QDate(2024, number, 1), QDate(2024, number, 28)});
    }

    void result(int number, qint64 employee, qint64 item, const char *amount, bool approved)
    {
        conn().exec("insert into PAY550 (P550_001,P550_002,P550_003,P550_004,P550_005,P550_006) values "
                    "(2024,?,?,?,?,?)",
                    {number, employee, item, money(amount).toValue(), approved});
    }

    // What PAY550 holds now, which after a split is the rest and not the original amount.
    ck::Money amount(int number, qint64 employee, qint64 item)
    {
        return ck::Money::fromValue(conn().value("select P550_005 from PAY550 where P550_001=2024 and P550_002=? "
                                                 "and P550_003=? and P550_004=?",
                                                 {number, employee, item}));
    }

    void crossFixture()
    {
        // Over the three periods Ann's approved results add up to 3000.30 for Basic and -0.15 for
        // Tax.
        for (int number : {1, 2, 5}) {
            result(number, 1, 1, "1000.10", true);
            result(number, 1, 2, "-0.05", true);
        }
        result(6, 1, 1, "9999", false);     // not approved: in neither view
        // Bob's period 5 has one approved item only: no Tax at all, and a Net that is not
        // approved. This gives the period view an empty cell and an item it must leave out.
        result(5, 2, 1, "800", true);
        result(5, 2, 3, "777", false);
    }

    // Period 6: Ann 3000 / 123.45 / net 2876.55, Bob 1000 / 10 / net 990.
    void splitFixture()
    {
        // All unapproved, because splitPay refuses a period with approved results ("PAY55006034").
        result(6, 1, 1, "3000", false);
        result(6, 1, 2, "123.45", false);
        result(6, 1, 3, "2876.55", false);
        result(6, 2, 1, "1000", false);
        result(6, 2, 2, "10", false);
        result(6, 2, 3, "990", false);
    }

    // A valid request for either mode, from which the tests change single fields. Percentage mode
    // uses the percentage; AboveAmount mode uses the item and the threshold.
    pay::SplitRequest split(pay::SplitMode mode)
    {
        pay::SplitRequest r;
        r.year = 2024;
        r.number = 6;
        r.mode = mode;
        // Compared with the Net item: Ann's 2876.55 is above 1260 and is split, Bob's 990 is not.
        r.limit = ck::Money::whole(1260);
        r.limitItem = 3;
        r.percentage = 50;
        r.item = 1;
        r.threshold = ck::Money::whole(1000);
        return r;
    }
};

TEST_P(PayCrossTest, YearlyViewHasTheApprovedPeriodsCaptionedAndTheTotalLast)
{
    crossFixture();
    ck::DataSet out;
    // Period 6 has a result for Ann, but an unapproved one, so it gets no column.
    EXPECT_EQ(pay::yearlyPayCross(conn(), out, 2024, 1), QStringList({"1", "2", "5"}));
    EXPECT_EQ(out.fieldNames(), QStringList({"P150_002", "P150_003", "1", "2", "5", ck::kCrossTotalField}));
    EXPECT_EQ(out.field("1").label(), "Jan");
    EXPECT_EQ(out.field("5").label(), "May");
    EXPECT_EQ(out.field(ck::kCrossTotalField).label(), Commfun::GetDBString("PAY22001019", 1));
    ASSERT_EQ(out.recordCount(), 2);
    EXPECT_EQ(out.value(0, "P150_002").toString(), "A1");
    // 3 times 1000.10; the Tax row below is 3 times -0.05.
    EXPECT_EQ(ck::Money::fromValue(out.value(0, ck::kCrossTotalField)), *ck::Money::parse(u"3000.30"));
    EXPECT_EQ(ck::Money::fromValue(out.value(1, ck::kCrossTotalField)), *ck::Money::parse(u"-0.15"));

    // Employee 0 matches nobody. The same data set is passed again, so its two earlier rows must
    // be gone.
    EXPECT_TRUE(pay::yearlyPayCross(conn(), out, 2024, 0).isEmpty());
    EXPECT_EQ(out.recordCount(), 0);
}

TEST_P(PayCrossTest, PeriodViewHasTheApprovedItemsAndNoTotalColumn)
{
    crossFixture();
    ck::DataSet out;
    // Item 3 has only an unapproved result in this period and gets no column.
    EXPECT_EQ(pay::periodPayCross(conn(), out, 2024, 5), QStringList({"1", "2"}));
    EXPECT_EQ(out.field("1").label(), "Basic");
    EXPECT_EQ(out.field("2").label(), "Tax");
    // Checks that the total is not shown, not that the data set lacks the field.
    EXPECT_FALSE(out.field(ck::kCrossTotalField).visible);
    ASSERT_EQ(out.recordCount(), 2);
    EXPECT_EQ(out.value(1, "H150_002").toString(), "E02");
    // Bob has no Tax result, which must stay null and not turn into 0.
    EXPECT_TRUE(out.value(1, "2").isNull());
    // The only result of period 6 is not approved.
    EXPECT_TRUE(pay::periodPayCross(conn(), out, 2024, 6).isEmpty());
}

TEST_P(PayCrossTest, CrossTableForms)
{
    crossFixture();
    // Collects the messages the forms would show, so that lastId can be checked.
    ck::ScriptedMessages msgs;
    TPay220_01Form yearly;
    yearly.cbYear->setCurrentText("2024");
    yearly.sbOk->click();
    // No employee was entered; the form comes up with the first by number.
    EXPECT_EQ(yearly.edtEmpID->code(), "E01");
    EXPECT_EQ(yearly.edtEmpName->text(), "Ann");
    EXPECT_EQ(yearly.dxDBGrid1->visibleFields().last(), ck::kCrossTotalField);
    EXPECT_EQ(yearly.dxDBGrid1->columnCaption("2"), "Feb");
    EXPECT_EQ(yearly.dxDBGrid1->cellText(0, "1"), "1,000.10");
    // Ann is the first of two employees, so only the step forward is possible.
    EXPECT_TRUE(yearly.ActNext->isEnabled());
    EXPECT_FALSE(yearly.ActPrior->isEnabled());

    // Blanks and lower case are accepted: the exit handler returns the id 2, and the field then
    // shows the code as stored.
    yearly.edtEmpID->setCode(" e02 ");
    EXPECT_EQ(yearly.edtEmpIDExit(), 2);
    EXPECT_EQ(yearly.edtEmpID->code(), "E02");
    yearly.edtEmpID->setCode("E99");
    // Emitted by hand, standing for the user leaving the field.
    Q_EMIT yearly.edtEmpID->left();
    EXPECT_EQ(msgs.lastId(), "UMS10000042");
    EXPECT_TRUE(yearly.edtEmpName->text().isEmpty());
    // After an unknown code the grid must be emptied, not keep the rows of the employee before.
    yearly.sbOk->click();
    EXPECT_EQ(yearly.ADOQuery1.recordCount(), 0);
    EXPECT_FALSE(yearly.ActNext->isEnabled());
    yearly.ActLocate->trigger();
    EXPECT_EQ(msgs.lastId(), "UMS10000002");

    TPay230_01Form period;
    period.cbYear->setCurrentText("2024");
    period.cbMonth->setCurrentText("May");
    period.sbOk->click();
    // The yearly form ends with the total column; this one shows just the employee and the item
    // columns.
    EXPECT_EQ(period.dxDBGrid1->visibleFields(), QStringList({"H150_002", "H150_003", "1", "2"}));
    EXPECT_EQ(period.dxDBGrid1->columnCaption("1"), "Basic");
}

TEST_P(PayCrossTest, SplitRoundsAsChosen)
{
    const ck::Money hundred = ck::Money::whole(100);
    // The place counts zeros: 2 rounds to hundreds, 1 to tens, 0 to units. A half goes away from
    // zero, so 1450 becomes 1500 and -15 becomes -20.
    EXPECT_EQ(pay::roundToPlace(*ck::Money::parse(u"1449.99"), 2), ck::Money::whole(1400));
    EXPECT_EQ(pay::roundToPlace(*ck::Money::parse(u"1450"), 2), ck::Money::whole(1500));
    EXPECT_EQ(pay::roundToPlace(*ck::Money::parse(u"-15"), 1), ck::Money::whole(-20));
    EXPECT_EQ(pay::roundToPlace(*ck::Money::parse(u"61.5"), 0), ck::Money::whole(62));
    pay::SplitRequest r = split(pay::SplitMode::Percentage);
    // All of 45, rounded to tens, would be 50, which is more than there is to take.
    r.percentage = 100;
    r.place = 1;
    // Rounding up never takes more than the result.
    EXPECT_EQ(pay::splitOff(r, ck::Money::whole(45)), ck::Money::whole(45));
    // Nothing is taken off a negative result.
    EXPECT_EQ(pay::splitOff(r, -hundred), ck::Money());
    r.mode = pay::SplitMode::AboveAmount;
    // The threshold from split() is 1000, and an amount equal to it is not above it.
    EXPECT_EQ(pay::splitOff(r, ck::Money::whole(1000)), ck::Money());
}

TEST_P(PayCrossTest, SplitTakesOffAndKeepsTheRest)
{
    struct Case
    {
        const char *what;
        pay::SplitMode mode;
        int percentage;
        int threshold;
        bool round;
        int place;
        const char *basic, *tax, *net;   // Ann's split-off amounts; empty: none
    };
    // Half of 123.45 is 61.725, to units 62; half of 2876.55 is 1438.275, to units 1438. A third
    // takes 33 percent: 40.7385 becomes 40.74. Above 1234, Basic has 1766 to give, which is 1800
    // in hundreds and 2000 in thousands, so rounding may leave less than the threshold.
    // AboveAmount touches only the request's item, here Basic, hence no Tax or Net part.
    const Case cases[] = {
        {"half, to units", pay::SplitMode::Percentage, 50, 0, true, 0, "1500", "62", "1438"},
        {"a third, to the cent", pay::SplitMode::Percentage, 33, 0, false, 0, "990", "40.74", "949.26"},
        {"above 1000, to tens", pay::SplitMode::AboveAmount, 0, 1000, true, 1, "2000", "", ""},
        {"above 1234, to hundreds", pay::SplitMode::AboveAmount, 0, 1234, true, 2, "1800", "", ""},
        {"above 1234, to thousands", pay::SplitMode::AboveAmount, 0, 1234, true, 3, "2000", "", ""},
    };
    // Loaded once, outside the loop: every case expects amounts based on the original results,
    // which holds only if splitPay undoes the split before.
    splitFixture();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        pay::SplitRequest r = split(c.mode);
        r.percentage = c.percentage;
        r.threshold = ck::Money::whole(c.threshold);
        r.round = c.round;
        r.place = c.place;
        // Each split replaces the one before: the results are given back first.
        const pay::SplitResult done = pay::splitPay(conn(), r);
        ASSERT_TRUE(done.ok()) << done.textId.toStdString();
        const char *const parts[] = {c.basic, c.tax, c.net};
        const char *const before[] = {"3000", "123.45", "2876.55"};
        ck::Money total;
        for (int item = 1; item <= 3; ++item) {
            // An empty text means nothing is split off, and must not reach money(), which needs a
            // number.
            const ck::Money part = *parts[item - 1] ? money(parts[item - 1]) : ck::Money();
            total += part;
            // The part moves from PAY550 to PAY551, so both together keep the original: 1500 left
            // and 1500 stored for the first case.
            EXPECT_EQ(amount(6, 1, item), money(before[item - 1]) - part) << item;
            const QVariant stored = conn().value("select P551_006 from PAY551 where P551_001=2024 and P551_002=6 "
                                                 "and P551_003=1 and P551_004=?",
                                                 {item});
            EXPECT_EQ(ck::Money::fromValue(stored), part) << item;
        }
        // The total runs over all items, Net included: 1500 + 62 + 1438 = 3000 in the first case.
        EXPECT_EQ(done.total, total);
        // Bob's net pay is not above the limit.
        EXPECT_EQ(amount(6, 2, 1), ck::Money::whole(1000));
        EXPECT_EQ(conn().value("select count(*) from PAY551 where P551_003=2").toInt(), 0);
    }
}

TEST_P(PayCrossTest, SplitRefusesAndRollsBack)
{
    splitFixture();
    pay::SplitRequest r = split(pay::SplitMode::Percentage);
    // Each request below has one thing wrong, so the text id shows which check refused it.
    r.year = 0;
    EXPECT_EQ(pay::splitPay(conn(), r).textId, "PAY55006030");
    r = split(pay::SplitMode::AboveAmount);
    r.item = 0;
    EXPECT_EQ(pay::splitPay(conn(), r).textId, "PAY55006031");
    r = split(pay::SplitMode::Percentage);
    r.percentage = 101;
    EXPECT_EQ(pay::splitPay(conn(), r).textId, "PAY55006033");
    // Made valid again, so that the request gets as far as period 7, which has no results.
    r.percentage = 50;
    r.number = 7;
    EXPECT_EQ(pay::splitPay(conn(), r).textId, "UMS10000218");

    // A split that fails midway (a split-off part the table refuses)
    // leaves the results and the earlier split as they were.
    ASSERT_TRUE(pay::splitPay(conn(), split(pay::SplitMode::AboveAmount)).ok());
    // The table is rebuilt with a check that rejects 1500, exactly the half of Ann's 3000 that the
    // next split wants to store.
    conn().exec("drop table PAY551");
    conn().exec("create table PAY551 (P551_001 int not null,P551_002 int not null,P551_003 int not null,"
                "P551_004 int not null,P551_005 numeric(19,4),P551_006 numeric(19,4) check (P551_006<>1500),"
                "primary key (P551_001,P551_002,P551_003,P551_004))");
    // Dropping the table lost the stored split, so its row is put back by hand: 2000 taken off
    // 3000, matching the 1000 left in PAY550.
    conn().exec("insert into PAY551 values (2024,6,1,1,3000,2000)");
    EXPECT_THROW(pay::splitPay(conn(), split(pay::SplitMode::Percentage)), ck::DbError);
    // Still 1000 and not 3000: giving back the earlier split was undone along with the failed one.
    EXPECT_EQ(amount(6, 1, 1), ck::Money::whole(1000));
    EXPECT_EQ(amount(6, 1, 3), *ck::Money::parse(u"2876.55"));
    EXPECT_EQ(conn().value("select count(*) from PAY551").toInt(), 1);

    // Approving a single item is enough to block the split, though Basic and Net stay open.
    conn().exec("update PAY550 set P550_006=? where P550_003=2", {true});
    EXPECT_EQ(pay::splitPay(conn(), split(pay::SplitMode::Percentage)).textId, "PAY55006034");
}

TEST_P(PayCrossTest, ThePayrollViewOpensTheHiddenDialogsAndTheSplitWorks)
{
    splitFixture();
    conn().exec("update HRM150 set H150_020=?", {true});
    ck::ScriptedMessages msgs;
    TPay550_01Form view;
    view.cbYear->setCurrentText("2024");
    view.cbMonth->setCurrentText("Jun");
    view.sbOk->click();
    // The three actions can be neither seen nor reached by a key, yet triggering them from code
    // must still open their dialogs.
    for (QAction *hidden : {view.ActCurr, view.ActTrans, view.ActCut}) {
        EXPECT_FALSE(hidden->isVisible());
        EXPECT_TRUE(hidden->shortcut().isEmpty());
    }
    QStringList opened;
    {
        // Answers each modal dialog in place of a user, for as long as this block lasts. Only the
        // split dialog is filled in; the other two are just recorded and closed with 0.
        ck::ScriptedModals modals([&](QDialog &d) {
            opened << d.metaObject()->className();
            if (auto *cut = dynamic_cast<TPay550_06Form *>(&d)) {
                EXPECT_EQ(cut->Edit1->text(), "1260");
                EXPECT_FALSE(cut->ComboBox1->isEnabled());
                // The choice of mode switches the inputs: the item list becomes usable and Edit3
                // is locked.
                cut->RadioButton2->setChecked(true);
                EXPECT_TRUE(cut->ComboBox1->isEnabled());
                EXPECT_FALSE(cut->Edit3->isEnabled());
                ck::selectComboId(cut->ComboBox1, 1);
                ck::selectComboId(cut->ComboBox3, 3);
                cut->ComboBox2->setCurrentIndex(1);
                // The dialog's own result is passed on only when the split was accepted.
                return cut->bbtnOkClick() ? cut->result() : 0;
            }
            return 0;
        });
        view.ActCurr->trigger();
        view.ActTrans->trigger();
        view.ActCut->trigger();
    }
    EXPECT_EQ(opened, QStringList({"TPay550_04Form", "TPay550_05Form", "TPay550_06Form"}));
    // The arguments 1 and 2000 fit a split of Ann's Basic alone, 3000 down to 1000; Bob stays
    // under the limit.
    EXPECT_EQ(msgs.lastId(), Commfun::GetDBString("PAY55006016", 1).arg(1).arg("2000"));
    EXPECT_EQ(amount(6, 1, 1), ck::Money::whole(1000));

    // No item chosen for the limit: refused, nothing changed.
    TPay550_06Form cut;
    cut.setPeriod(2024, 6);
    // Index -1 makes sure that nothing is selected, whatever the null id did.
    ck::selectComboId(cut.ComboBox3, QVariant());
    cut.ComboBox3->setCurrentIndex(-1);
    EXPECT_FALSE(cut.bbtnOkClick());
    EXPECT_EQ(msgs.lastId(), "PAY55006032");
    // The limit item is still missing, so this also shows that the period is checked before it.
    cut.setPeriod(0, 6);
    EXPECT_FALSE(cut.bbtnOkClick());
    EXPECT_EQ(msgs.lastId(), "PAY55006030");
    // Unchanged since the split made through the view.
    EXPECT_EQ(amount(6, 1, 1), ck::Money::whole(1000));
}

} // namespace

// Value-parameterized tests run only once instantiated; this line does it for the database
// engines.
VE_INSTANTIATE_DB_TEST(PayCrossTest);
