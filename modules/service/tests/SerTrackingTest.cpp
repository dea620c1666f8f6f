// The call and complaint tracking views on a small fixture, both engines:
// which calls each lists (a null flag or a missing category is a plain
// call), the state filter, the tasks raised from a call, the navigator sets
// over 0, 1 and 3 rows, and a solution's lines following the solution.
#include "SerFixture.h"

#include "Ser300_01.h"
#include "Ser310_01.h"

#include "corekit/core/Messages.h"
#include "corekit/data/DataSet.h"
#include "corekit/ui/ComboIds.h"

#include <QtGui/QAction>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>

#include <gtest/gtest.h>

class SerTracking : public SerTest
{
protected:
    void SetUp() override
    {
        SerTest::SetUp();
        if (IsSkipped())
            return;
        const QDate day(2026, 3, 10);
        const qint64 complaint = addCategory("Complaints", 0);
        conn().exec("update SER100 set S100_005=1 where S100_001=?", {complaint});
        const qint64 unflagged = addCategory("Unflagged", 0);
        conn().exec("update SER100 set S100_005=NULL where S100_001=?", {unflagged});
        addCall("P1", 1, m_leaf, day);
        addCall("P2", 5, m_leaf, day);
        addCall("N1", 1, unflagged, day);
        addCall("M1", 1, 999, day);
        addCall("K1", 1, complaint, day);
        addCall("K2", 5, complaint, day);
        for (const char *no : {"R1", "R2", "R3"})
            addReport(no, "P1", day, 1);
        addReport("R4", "P2", day, 1);

        // A task raised from P1, and one of another source with the same number.
        const qint64 cls = conn().insert("insert into INV120 (I120_002,I120_003) values ('P','Printers')", {}, "I120_001");
        conn().exec("update INV150 set I150_005=?,I150_010=? where I150_001=?", {cls, m_customer, m_product});
        const qint64 taskClass =
            conn().insert("insert into TAS100 (T100_002,T100_003) values ('Repair',0)", {}, "T100_001");
        for (const auto &[no, source] : {std::pair{"T1", 1}, std::pair{"T2", 2}})
            conn().exec("insert into TAS510 (T510_001,T510_002,T510_003,T510_004,T510_008,T510_009,T510_016,T510_017,"
                        "T510_024) values (?,'Fix',1,?,?,'P1',?,?,?)",
                        {QString(no), taskClass, source, m_customer, m_product, m_employee});

        addSolution("S1", "K1", 0);
        addSolution("S2", "K1", 0);
        for (int line : {1, 2})
            conn().exec("insert into SER521 (S521_001,S521_002,S521_004,S521_006) values ('S1',?,'Wang',1)", {line});
        conn().exec("insert into SER522 (S522_001,S522_002,S522_004,S522_005) values ('S2',1,999,50)");
        addInvestigation("V1", "K1", day, "Found");
    }
};

TEST_P(SerTracking, EveryCallShowsOnOneScreenByItsComplaintFlag)
{
    TSer300_01Form calls;
    TSer310_01Form complaints;
    EXPECT_EQ(ck::test::columnValues(calls.levelQuery(0), "S500_001"), (QStringList{"M1", "N1", "P1", "P2"}));
    EXPECT_EQ(ck::test::columnValues(complaints.levelQuery(0), "S500_001"), (QStringList{"K1", "K2"}));
    // A call without its category shows with an empty category.
    ASSERT_TRUE(calls.levelQuery(0).locate("S500_001", "M1"));
    EXPECT_TRUE(calls.edtCallClass->text().isEmpty());

    // The state combo offers the account set's states after "all".
    ck::selectComboId(calls.cbStatus, 5);
    calls.sbSearchClick();
    EXPECT_EQ(ck::test::columnValues(calls.levelQuery(0), "S500_001"), QStringList{"P2"});
    ck::selectComboId(complaints.cbStatus, 5);
    complaints.sbSearchClick();
    EXPECT_EQ(ck::test::columnValues(complaints.levelQuery(0), "S500_001"), QStringList{"K2"});
}

TEST_P(SerTracking, CallTrackingFollowsReportsAndTasksWithItsNavigators)
{
    TSer300_01Form form;
    ck::DataSet &calls = form.levelQuery(0);
    ASSERT_TRUE(calls.locate("S500_001", "P1"));
    EXPECT_EQ(form.edtCallNo->text(), "P1");
    // Only the task whose source is a service call.
    EXPECT_EQ(ck::test::columnValues(form.levelQuery(2), "T510_001"), QStringList{"T1"});
    EXPECT_EQ(form.levelQuery(2).value("FType").toString(), "TAS31001036");

    // Three reports.
    ASSERT_EQ(form.levelQuery(1).recordCount(), 3);
    form.navigate(2, ck::NavMove::Last);
    EXPECT_EQ(form.edtReportNo->text(), "R3");
    EXPECT_FALSE(form.ActNext2->isEnabled());
    EXPECT_TRUE(form.ActFirst2->isEnabled());
    form.navigate(2, ck::NavMove::First);
    EXPECT_EQ(form.edtReportNo->text(), "R1");
    EXPECT_FALSE(form.ActPrior2->isEnabled());
    form.navigate(2, ck::NavMove::Next);
    EXPECT_EQ(form.edtReportNo->text(), "R2");
    EXPECT_TRUE(form.ActPrior2->isEnabled());
    EXPECT_TRUE(form.ActNext2->isEnabled());

    // One report: a step forward leaves it where it is and shows the end.
    ASSERT_TRUE(calls.locate("S500_001", "P2"));
    ASSERT_EQ(form.levelQuery(1).recordCount(), 1);
    form.navigate(2, ck::NavMove::Next);
    EXPECT_EQ(form.edtReportNo->text(), "R4");
    EXPECT_FALSE(form.ActNext2->isEnabled());

    // None: moves do nothing, locate says the list is empty.
    ASSERT_TRUE(calls.locate("S500_001", "N1"));
    EXPECT_EQ(form.levelQuery(1).recordCount(), 0);
    form.navigate(2, ck::NavMove::Next);
    EXPECT_TRUE(form.edtReportNo->text().isEmpty());
    EXPECT_TRUE(form.levelQuery(2).isEmpty());
    ck::ScriptedMessages messages;
    form.ActLocateExecute(2);
    EXPECT_EQ(messages.ids(), QStringList{"UMS10000002"});
}

TEST_P(SerTracking, ComplaintSolutionsStepWithTheirLines)
{
    TSer310_01Form form;
    ASSERT_TRUE(form.levelQuery(0).locate("S500_001", "K1"));
    EXPECT_EQ(ck::test::columnValues(form.levelQuery(1), "S510_001"), QStringList{"V1"});
    EXPECT_EQ(form.memFindings->toPlainText(), "Found");
    EXPECT_EQ(form.edtSolNo->text(), "S1");
    EXPECT_EQ(form.dbgSer521->dataSet()->recordCount(), 2);
    EXPECT_EQ(form.levelQuery(3).value("FUnit").toString(), "TAS31001040");
    EXPECT_EQ(form.dbgSer522->dataSet()->recordCount(), 0);

    form.navigate(3, ck::NavMove::Next);
    EXPECT_EQ(form.edtSolNo->text(), "S2");
    EXPECT_EQ(form.dbgSer521->dataSet()->recordCount(), 0);
    // A penalty line whose employee is gone still shows.
    ASSERT_EQ(form.dbgSer522->dataSet()->recordCount(), 1);
    EXPECT_TRUE(form.levelQuery(4).value("H150_003").toString().isEmpty());
    // Onto the last solution "next" stays on until a step finds the end.
    EXPECT_TRUE(form.ActNext3->isEnabled());
    form.navigate(3, ck::NavMove::Next);
    EXPECT_EQ(form.edtSolNo->text(), "S2");
    EXPECT_FALSE(form.ActNext3->isEnabled());

    // A complaint without solutions: empty boxes and line grids.
    ASSERT_TRUE(form.levelQuery(0).locate("S500_001", "K2"));
    EXPECT_TRUE(form.edtSolNo->text().isEmpty());
    EXPECT_EQ(form.dbgSer524->dataSet()->recordCount(), 0);
}

VE_INSTANTIATE_DB_TEST(SerTracking);
