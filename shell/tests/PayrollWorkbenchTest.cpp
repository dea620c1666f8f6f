// The payroll workbench with the real payroll package, loaded at run time:
// the period's salary transactions by item (the item columns only for the
// items a transaction may name), the entry dialog on a new and on the
// selected row, the approved guard on change and delete, the rights of the
// transactions (PAY500), the module's programs by class name.
#include "shell/PayW00_01.h"

#include "PeriodWorkbenchFixture.h"

#include "corekit/base/Connection.h"
#include "corekit/base/Money.h"
#include "corekit/base/TextStore.h"
#include "corekit/core/FormRegistry.h"
#include "corekit/core/Messages.h"
#include "corekit/data/Commfun.h"
#include "corekit/testsupport/TestDb.h"
#include "corekit/ui/BrowseGrid.h"
#include "corekit/ui/DateEdit.h"
#include "corekit/ui/HrWidgets.h"

#include <QtGui/QAction>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

namespace {

class PayrollWorkbench : public PeriodWorkbenchFixture
{
protected:
    void SetUp() override
    {
        if (!setUpPeriod())
            return;
        ann = conn().insert("insert into HRM150 (H150_002,H150_003,H150_012) values ('E01','Ann',1)", {}, "H150_001");
        // Entered by transactions; computed by formula; no longer active.
        basic = conn().insert("insert into PAY150 (P150_002,P150_003,P150_004,P150_007,P150_008) "
                              "values ('BONUS','Bonus',0,1,1)", {}, "P150_001");
        formula = conn().insert("insert into PAY150 (P150_002,P150_003,P150_004,P150_006,P150_007,P150_008) "
                                "values ('NET','Net pay',1,'[BONUS]',2,1)", {}, "P150_001");
        conn().insert("insert into PAY150 (P150_002,P150_003,P150_004,P150_007,P150_008) values ('OLD','Old',0,3,0)",
                      {}, "P150_001");
        const qint64 structure = conn().insert("insert into PAY510A (P510A_002,P510A_004) values (?,?)",
                                               {ann, QDate(2026, 1, 1)}, "P510A_001");
        conn().exec("insert into PAY510B (P510B_001,P510B_002,P510B_003,P510B_004) values (?,?,0,1),(?,?,0,1)",
                    {structure, basic, structure, formula});
        open = addTrans(basic, QDate(2026, 12, 1), false);
        approved = addTrans(basic, QDate(2026, 12, 31), true);
        ofFormula = addTrans(formula, QDate(2026, 12, 15), false);
        addTrans(basic, QDate(2026, 11, 30), false);   // another period
        loadPackage(QStringLiteral("VePay.vep"));
    }

    qint64 addTrans(qint64 item, const QDate &day, bool isApproved)
    {
        return conn().insert("insert into PAY500 (P500_001,P500_003,P500_004,P500_005,P500_006,P500_007) "
                             "values (?,'t',?,?,10,?)",
                             {item, ann, day, isApproved ? 1 : 0}, "P500_008");
    }

    ck::Money amountOf(qint64 id)
    {
        return ck::Money::fromValue(conn().value("select P500_006 from PAY500 where P500_008=?", {id}));
    }

    qint64 ann = 0, basic = 0, formula = 0, open = 0, approved = 0, ofFormula = 0;
};

} // namespace

TEST_P(PayrollWorkbench, BrowsesThePeriodAndEditsTheSelectedRow)
{
    ck::ScriptedMessages msgs;
    TPayW00_01Form wb;
    choosePeriod(wb);
    // All items, then every item whatever its type or state.
    ASSERT_EQ(wb.cbType->count(), 4);
    EXPECT_EQ(wb.qryMaster.recordCount(), 3);
    // A formula item's transactions are listed without the item's code.
    wb.cbType->setCurrentIndex(wb.cbType->findText("Net pay"));
    wb.sbSearchClick();
    ASSERT_EQ(wb.qryMaster.recordCount(), 1);
    EXPECT_EQ(wb.currentId(), ofFormula);
    EXPECT_EQ(wb.dbgMaster->cellText(0, "P150_002"), "");
    wb.cbType->setCurrentIndex(wb.cbType->findText("Bonus"));
    wb.sbSearchClick();
    ASSERT_EQ(wb.qryMaster.recordCount(), 2);
    EXPECT_EQ(wb.dbgMaster->cellText(0, "P150_002"), "BONUS");
    QVariant caption;
    wb.ReportGetValue("P500_006", caption);
    EXPECT_EQ(caption.toString(), ck::textOf("PAY50001011"));

    // The approved row: refused as the dialog opens, which is then not shown.
    ASSERT_TRUE(wb.qryMaster.locate("P500_008", approved));
    int shown = 0;
    TVeWorkForm::setDialogRunner([&](QDialog &) { return ++shown, int(QDialog::Rejected); });
    wb.ActUpdateExecute();
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(msgs.lastId(), "UMS10000248");
    // Deleting it is refused before the question.
    wb.ActDeleteExecute();
    EXPECT_EQ(msgs.lastId(), "UMS10000248");
    EXPECT_TRUE(conn().exists("select 1 from PAY500 where P500_008=?", {approved}));

    // The open row: the dialog shows it, and its change is written.
    ASSERT_TRUE(wb.qryMaster.locate("P500_008", open));
    TVeWorkForm::setDialogRunner([&](QDialog &d) {
        ++shown;
        EXPECT_EQ(d.findChild<ck::CodeLookupBox *>("edtEmpID")->code(), "E01");
        // Passing through the item box keeps the description.
        Q_EMIT d.findChild<ck::CodeLookupBox *>("edtTypeID")->left();
        d.findChild<QLineEdit *>("edtAmount")->setText("12.34");
        d.findChild<QPushButton *>("bbtnOk")->click();
        return d.result();
    });
    wb.ActUpdateExecute();
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(amountOf(open), ck::Money::fromDouble(12.34));
    EXPECT_EQ(conn().value("select P500_003 from PAY500 where P500_008=?", {open}).toString(), "t");

    // A new one, listed after the search.
    TVeWorkForm::setDialogRunner([&](QDialog &d) {
        auto *employee = d.findChild<ck::CodeLookupBox *>("edtEmpID");
        EXPECT_EQ(employee->code(), "");
        d.findChild<ck::CodeLookupBox *>("edtTypeID")->setCode("bonus");
        d.findChild<QLineEdit *>("edtDest")->setText("Year end");
        employee->setCode("E01");
        d.findChild<ck::DateEdit *>("dtpDate")->setDate(QDate(2026, 12, 20));
        d.findChild<QLineEdit *>("edtAmount")->setText("500");
        d.findChild<QPushButton *>("bbtnOk")->click();
        return d.result();
    });
    wb.ActInsertExecute();
    const QVariant added = conn().value("select P500_008 from PAY500 where P500_003='Year end'");
    ASSERT_TRUE(added.isValid()) << msgs.ids().join(',').toStdString();
    EXPECT_EQ(amountOf(added.toLongLong()), ck::Money::whole(500));
    EXPECT_EQ(wb.qryMaster.recordCount(), 3);

    msgs.queueAnswer(ck::kAnswerYes);
    ASSERT_TRUE(wb.qryMaster.locate("P500_008", open));
    wb.ActDeleteExecute();
    EXPECT_FALSE(conn().exists("select 1 from PAY500 where P500_008=?", {open}));
    EXPECT_EQ(wb.qryMaster.recordCount(), 2);
}

TEST_P(PayrollWorkbench, ProgramsOpenByClassName)
{
    ck::test::RealTexts texts(1033);
    ck::ScriptedMessages msgs;
    TPayW00_01Form wb;
    EXPECT_EQ(wb.action("ActBom110")->text(), "Process Routes");
    // The masters of piece work come with the payroll package.
    for (const char *name : {"TBom100_01Form", "TBom110_01Form", "TPay500_01Form", "TPay510_01Form", "TPay550_01Form"})
        EXPECT_TRUE(ck::FormRegistry::instance().contains(name)) << name;
    EXPECT_EQ(wb.action("ActBom110")->text(), ck::textOf("PAYW0001008"));
    EXPECT_EQ(wb.action("ActPay550")->text(), ck::textOf("PAYW0001018"));
    // A program of a package that is not loaded says so.
    wb.action("ActHrmS00")->trigger();
    EXPECT_EQ(msgs.lastId(), "CKC10002001");
}

TEST_P(PayrollWorkbench, ChangesFollowTheRightsOfTheTransactions)
{
    const int clerk = ck::test::addUser(conn(), "clerk");
    const QVariant program = conn().value("select S500D_011 from SYS500D where S500D_001='PAY500'");
    ASSERT_TRUE(program.isValid());
    conn().exec("insert into SYS500B (S500B_001,S500B_002,S500B_004,S500B_005,S500B_006,S500B_007,S500B_008) "
                "values (?,?,1,0,1,0,1)",
                {clerk, program});
    logInAs(clerk, false);
    TPayW00_01Form wb;
    EXPECT_FALSE(wb.ActInsert->isEnabled());
    EXPECT_TRUE(wb.ActUpdate->isEnabled());
    EXPECT_FALSE(wb.ActDelete->isEnabled());
}

VE_INSTANTIATE_DB_TEST(PayrollWorkbench);
