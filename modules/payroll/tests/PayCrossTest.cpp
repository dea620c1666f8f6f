// The pay cross tables (approved results only, period and item columns and
// their captions, the total), on both engines.
#include "Pay220_01.h"
#include "Pay230_01.h"
#include "PayCross.h"

#include "corekit/base/TextStore.h"
#include "corekit/core/Messages.h"
#include "corekit/data/CrossTable.h"
#include "corekit/data/DataSet.h"
#include "corekit/testsupport/TestDb.h"
#include "corekit/ui/BrowseGrid.h"
#include "corekit/ui/HrWidgets.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QToolButton>

#include <gtest/gtest.h>

namespace {

ck::Money money(const char *text)
{
    return *ck::Money::parse(QString::fromLatin1(text));
}

class PayCrossTest : public ck::test::DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        ck::test::createStandardAccountSet(conn(), {"HRM100", "HRM150", "PAY150", "PAY550", "CWA170",
                                                "SYS990", "SYS000"});
        conn().exec("insert into HRM100 (H100_001,H100_002) values (1,'Office')");
        conn().exec("insert into HRM150 (H150_001,H150_002,H150_003,H150_005) values "
                    "(1,'E01','Ann',1),(2,'E02','Bob',1)");
        conn().exec("insert into PAY150 (P150_001,P150_002,P150_003,P150_004,P150_009,P150_007) values "
                    "(1,'A1','Basic',0,0,1),(2,'B1','Tax',0,1,2),(3,'C1','Net',0,2,3)");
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

    ck::Money amount(int number, qint64 employee, qint64 item)
    {
        return ck::Money::fromValue(conn().value("select P550_005 from PAY550 where P550_001=2024 and P550_002=? "
                                                 "and P550_003=? and P550_004=?",
                                                 {number, employee, item}));
    }

    void crossFixture()
    {
        for (int number : {1, 2, 5}) {
            result(number, 1, 1, "1000.10", true);
            result(number, 1, 2, "-0.05", true);
        }
        result(6, 1, 1, "9999", false);     // not approved: in neither view
        result(5, 2, 1, "800", true);
        result(5, 2, 3, "777", false);
    }
};

TEST_P(PayCrossTest, YearlyViewHasTheApprovedPeriodsCaptionedAndTheTotalLast)
{
    crossFixture();
    ck::DataSet out;
    EXPECT_EQ(pay::yearlyPayCross(conn(), out, 2024, 1), QStringList({"1", "2", "5"}));
    EXPECT_EQ(out.fieldNames(), QStringList({"P150_002", "P150_003", "1", "2", "5", ck::kCrossTotalField}));
    EXPECT_EQ(out.field("1").label(), "Jan");
    EXPECT_EQ(out.field("5").label(), "May");
    EXPECT_EQ(out.field(ck::kCrossTotalField).label(), Commfun::GetDBString("PAY22001019", 1));
    ASSERT_EQ(out.recordCount(), 2);
    EXPECT_EQ(out.value(0, "P150_002").toString(), "A1");
    EXPECT_EQ(ck::Money::fromValue(out.value(0, ck::kCrossTotalField)), *ck::Money::parse(u"3000.30"));
    EXPECT_EQ(ck::Money::fromValue(out.value(1, ck::kCrossTotalField)), *ck::Money::parse(u"-0.15"));

    EXPECT_TRUE(pay::yearlyPayCross(conn(), out, 2024, 0).isEmpty());
    EXPECT_EQ(out.recordCount(), 0);
}

TEST_P(PayCrossTest, PeriodViewHasTheApprovedItemsAndNoTotalColumn)
{
    crossFixture();
    ck::DataSet out;
    EXPECT_EQ(pay::periodPayCross(conn(), out, 2024, 5), QStringList({"1", "2"}));
    EXPECT_EQ(out.field("1").label(), "Basic");
    EXPECT_EQ(out.field("2").label(), "Tax");
    EXPECT_FALSE(out.field(ck::kCrossTotalField).visible);
    ASSERT_EQ(out.recordCount(), 2);
    EXPECT_EQ(out.value(1, "H150_002").toString(), "E02");
    EXPECT_TRUE(out.value(1, "2").isNull());
    EXPECT_TRUE(pay::periodPayCross(conn(), out, 2024, 6).isEmpty());
}

TEST_P(PayCrossTest, CrossTableForms)
{
    crossFixture();
    ck::ScriptedMessages msgs;
    TPay220_01Form yearly;
    yearly.cbYear->setCurrentText("2024");
    yearly.sbOk->click();
    EXPECT_EQ(yearly.edtEmpID->code(), "E01");
    EXPECT_EQ(yearly.edtEmpName->text(), "Ann");
    EXPECT_EQ(yearly.dxDBGrid1->visibleFields().last(), ck::kCrossTotalField);
    EXPECT_EQ(yearly.dxDBGrid1->columnCaption("2"), "Feb");
    EXPECT_EQ(yearly.dxDBGrid1->cellText(0, "1"), "1,000.10");
    EXPECT_TRUE(yearly.ActNext->isEnabled());
    EXPECT_FALSE(yearly.ActPrior->isEnabled());

    yearly.edtEmpID->setCode(" e02 ");
    EXPECT_EQ(yearly.edtEmpIDExit(), 2);
    EXPECT_EQ(yearly.edtEmpID->code(), "E02");
    yearly.edtEmpID->setCode("E99");
    Q_EMIT yearly.edtEmpID->left();
    EXPECT_EQ(msgs.lastId(), "UMS10000042");
    EXPECT_TRUE(yearly.edtEmpName->text().isEmpty());
    yearly.sbOk->click();
    EXPECT_EQ(yearly.ADOQuery1.recordCount(), 0);
    EXPECT_FALSE(yearly.ActNext->isEnabled());
    yearly.ActLocate->trigger();
    EXPECT_EQ(msgs.lastId(), "UMS10000002");

    TPay230_01Form period;
    period.cbYear->setCurrentText("2024");
    period.cbMonth->setCurrentText("May");
    period.sbOk->click();
    EXPECT_EQ(period.dxDBGrid1->visibleFields(), QStringList({"H150_002", "H150_003", "1", "2"}));
    EXPECT_EQ(period.dxDBGrid1->columnCaption("1"), "Basic");
}

} // namespace

VE_INSTANTIATE_DB_TEST(PayCrossTest);
