// The cashier's forms driven as a user drives them, on both engines: fund
// accounts, the cash book with its entry and transfer dialogs, the
// parameters.
#include "CshFixture.h"

#include "Csh510_01.h"
#include "Csh510_02.h"
#include "Csh510_04.h"
#include "Csh550_01.h"
#include "CshS00_01.h"
#include "CshTexts.h"

#include "corekit/base/Connection.h"
#include "corekit/base/TextStore.h"
#include "corekit/core/Messages.h"
#include "corekit/report/Report.h"
#include "corekit/report/ReportCommfun.h"
#include "corekit/ui/ComboIds.h"
#include "corekit/ui/DateEdit.h"
#include "corekit/ui/ModalRunner.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

// The tests work through the forms' own actions and then compare the displayed cells, the recorded
// messages and the stored rows. The two helpers open a searched book and read one of its columns.
class CshForms : public CshTest
{
protected:
    // The book of `account` over February 2025.
    std::unique_ptr<TCsh510_01Form> book(qint64 account)
    {
        auto form = std::make_unique<TCsh510_01Form>();
        form->dtpStart->setDate(QDate(2025, 2, 1));
        form->dtpEnd->setDate(QDate(2025, 2, 28));
        // The account and both dates have to be in place before the search, which fills the rows.
        // A failed selection is reported, but the form is still returned.
        EXPECT_TRUE(form->driveSelect("C500_001", account));
        form->sbSearchClick();
        return form;
    }
    // Returns the text as the grid displays it, "1,000.00" for example, and not the dataset's
    // value. Row 0 of a book is the brought-forward row.
    QStringList column(TCsh510_01Form &form, const char *field)
    {
        QStringList out;
        for (int r = 0; r < form.ADODataSet1.recordCount(); ++r)
            out << form.dxDBGrid1->cellText(r, QLatin1String(field));
        return out;
    }
};

// Follows one account from creation to the point where its first entry locks it. ScriptedMessages
// records the ids of the messages and supplies the queued answers, so no message box waits for a
// user.
TEST_P(CshForms, FundAccountsAreOpenedChangedAndFrozenByTheirEntries)
{
    ck::ScriptedMessages msgs;
    TCsh550_01Form form;
    const int before = form.ADOQuery1.recordCount();
    form.ActInsertExecute();
    for (QWidget *w : std::initializer_list<QWidget *>{form.edtName, form.cbCurrency, form.dtpDate, form.edtBalance})
        EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_EQ(ck::comboId(form.cbCurrency), QVariant(m_cny));   // the base currency
    form.edtName->setText("Petty cash");
    form.dtpDate->setDate(QDate(2025, 2, 1));
    form.edtBalance->setText("200.50");
    form.ActSaveExecute();
    ASSERT_TRUE(form.lastSaveSucceeded()) << msgs.ids().join(',').toStdString();
    EXPECT_EQ(form.ADOQuery1.recordCount(), before + 1);
    const qint64 id = form.ADOQuery1.value("C550_001").toLongLong();
    EXPECT_EQ(form.ADOQuery1.value("C550_002").toString(), "Petty cash");
    // The day asked for is the opening day itself, which counts as inside, so the opening balance
    // is returned. Money compares by amount, so 200.50 equals 200.5.
    EXPECT_EQ(csh::GetAccBalance(conn(), id, QDate(2025, 2, 1)), cshMoney("200.5"));

    // A name taken by another account is refused, the page kept.
    form.ActUpdateExecute();
    form.edtName->setText("A");
    form.ActSaveExecute();
    EXPECT_FALSE(form.lastSaveSucceeded());
    EXPECT_EQ(msgs.lastId(), csh::texts::kAccountNameTaken);
    // Leaves edit mode without storing the refused name, so that the update further down starts
    // from browsing.
    form.ActCancelExecute();

    // Once it has an entry it can be neither changed nor deleted.
    add(id, csh::Income, QDate(2025, 2, 2), "1");
    // Emptied so that the list compared below holds just what this update attempt reports.
    msgs.clear();
    form.ActUpdateExecute();
    EXPECT_EQ(msgs.ids(), QStringList({csh::texts::kAccountUsed}));
    EXPECT_EQ(form.mode(), TBas200_01Form::EditMode::Browse);
    // The answer is queued before the action because the delete asks for confirmation; the refusal
    // comes after the yes.
    msgs.queueAnswer(ck::kAnswerYes);
    form.ActDeleteExecute();
    EXPECT_EQ(msgs.lastId(), csh::texts::kAccountUsed);
    EXPECT_EQ(value("select count(*) from CSH550 where C550_001=?", {id}).toInt(), 1);
}

// One book is taken through entry, transfer, change and delete. A's balance runs 1,000.00, then
// 1,100.10 after the income of 100.10, then 1,100.00 after the transfer of 0.10. Lowering the
// income to 99.90 gives 1,099.90 and pulls the later transfer row down to 1,099.80.
TEST_P(CshForms, CashBookEntersChangesAndDeletesEntries)
{
    ck::ScriptedMessages msgs;
    auto form = book(m_a);
    // Only the brought-forward row; the footers show zero.
    EXPECT_EQ(form->ADODataSet1.recordCount(), 1);
    EXPECT_EQ(column(*form, "AMT03"), QStringList({"1,000.00"}));
    EXPECT_EQ(form->dxDBGrid1->footerText("AMT01"), "0.00");

    {
        // The handler must be installed before the menu click, which opens the dialog and hands it
        // over. Its return value stands for the dialog's result. The braces end this script before
        // the next one is installed.
        ck::ScriptedModals modals([&](QDialog &d) {
            auto &dialog = dynamic_cast<TCsh510_02Form &>(d);
            EXPECT_EQ(dialog.lblTitle->text(), dialog.windowTitle());
            EXPECT_EQ(csh::accountOf(dialog.cbAccount), m_a);
            // Only income categories are offered for an income bill.
            EXPECT_EQ(dialog.cbCategory->findData(m_expenseCat), -1);
            dialog.dtpDate->setDate(QDate(2025, 2, 10));
            dialog.edtAmount->setText("100.10");
            ck::selectComboId(dialog.cbCategory, m_incomeCat);
            dialog.edtMemo->setText("Sale");
            dialog.bbtnOk->click();
            return dialog.result();
        });
        form->MenuItemClick(csh::Income);
    }
    ASSERT_EQ(form->ADODataSet1.recordCount(), 2) << msgs.ids().join(',').toStdString();
    EXPECT_EQ(column(*form, "MEMO").last(), "Sale");
    EXPECT_EQ(column(*form, "AMT03").last(), "1,100.10");
    EXPECT_EQ(form->dxDBGrid1->footerText("AMT01"), "100.10");

    // A transfer paid from A to B.
    {
        ck::ScriptedModals modals([&](QDialog &d) {
            auto &dialog = dynamic_cast<TCsh510_04Form &>(d);
            // The paying account is already set to the book's account; the test chooses the
            // receiving one.
            EXPECT_EQ(csh::accountOf(dialog.cbPaying), m_a);
            ck::selectComboId(dialog.cbReceiving, m_b);
            dialog.dtpDate->setDate(QDate(2025, 2, 12));
            dialog.edtAmount->setText("0.10");
            dialog.bbtnOk->click();
            return dialog.result();
        });
        form->MenuItemClick(csh::Transfer);
    }
    ASSERT_EQ(form->ADODataSet1.recordCount(), 3);
    EXPECT_EQ(column(*form, "AMT02").last(), "0.10");
    EXPECT_EQ(column(*form, "AMT03").last(), "1,100.00");

    // The income changed in its dialog: its values are loaded, the amount changes.
    form->ADODataSet1.setRow(1);
    {
        ck::ScriptedModals modals([&](QDialog &d) {
            auto &dialog = dynamic_cast<TCsh510_02Form &>(d);
            EXPECT_EQ(dialog.FMode, "UPD");
            // The edit field shows the plain number, without the trailing zero or the grouping
            // that the grid uses.
            EXPECT_EQ(dialog.edtAmount->text(), "100.1");
            EXPECT_EQ(ck::comboId(dialog.cbCategory), QVariant(m_incomeCat));
            dialog.edtAmount->setText("99.9");
            dialog.bbtnOk->click();
            return dialog.result();
        });
        form->ActUpdateExecute();
    }
    EXPECT_EQ(column(*form, "AMT03"), QStringList({"1,000.00", "1,099.90", "1,099.80"}));

    // The transfer is deleted from B's book: both legs go, both books follow.
    auto bBook = book(m_b);
    // B's book holds its brought-forward row and the incoming leg, so row 1 is the transfer.
    ASSERT_EQ(bBook->ADODataSet1.recordCount(), 2);
    bBook->ADODataSet1.setRow(1);
    msgs.queueAnswer(ck::kAnswerYes);
    bBook->ActDeleteExecute();
    EXPECT_EQ(bBook->ADODataSet1.recordCount(), 1);
    // The form on A still shows the rows of its last search, so it searches again before its
    // balances are compared.
    form->sbSearchClick();
    EXPECT_EQ(column(*form, "AMT03"), QStringList({"1,000.00", "1,099.90"}));
    // The brought-forward row is neither changed nor deleted, silently.
    msgs.clear();
    form->ADODataSet1.setRow(0);
    form->ActDeleteExecute();
    form->ActUpdateExecute();
    EXPECT_TRUE(msgs.ids().isEmpty());
    // Without an account the check recomputes the books of all accounts, B's included.
    EXPECT_TRUE(csh::CheckBalances(conn()).isEmpty());
}

// B holds 500 and opens before the payment, so 600 would take it to -100 on 10 February. The
// refusal has to name that day and leave the book with its brought-forward row alone.
TEST_P(CshForms, ARefusedEntryKeepsTheDialogOpenWithTheMessage)
{
    ck::ScriptedMessages msgs;
    auto form = book(m_b);
    ck::ScriptedModals modals([&](QDialog &d) {
        auto &dialog = dynamic_cast<TCsh510_02Form &>(d);
        dialog.dtpDate->setDate(QDate(2025, 2, 10));
        dialog.edtAmount->setText("600");
        dialog.bbtnOk->click();
        // A result of 0 after the click shows that OK did not accept the dialog.
        EXPECT_EQ(dialog.result(), 0);
        return dialog.result();
    });
    form->MenuItemClick(csh::Payment);
    ASSERT_FALSE(msgs.messages().isEmpty());
    EXPECT_EQ(msgs.messages().last().id, csh::texts::kNegativeBalance);
    EXPECT_TRUE(msgs.messages().last().text.contains("2025-02-10"));
    EXPECT_EQ(form->ADODataSet1.recordCount(), 1);
}

// The login comes before the form is built, and the account list is checked right after
// construction. The grant is added later, so a second form is built to see it.
TEST_P(CshForms, AUserWithoutGrantedAccountsSeesAnEmptyBook)
{
    const int clerk = ck::test::addUser(conn(), "clerk");
    logInAs(clerk, false);
    TCsh510_01Form form;
    EXPECT_EQ(form.cbAccount->count(), 0);
    form.sbSearchClick();
    // With no account to select, the search leaves the dataset closed instead of opening it with
    // no rows.
    EXPECT_FALSE(form.ADODataSet1.isActive());
    conn().exec("insert into SYS500C (S500C_001,S500C_002,S500C_003,S500C_004) values (?,?,'ACC',1)", {clerk, m_u});
    TCsh510_01Form granted;
    ASSERT_EQ(granted.cbAccount->count(), 1);
    EXPECT_EQ(granted.cbAccount->currentText(), "U");
}

// The lower-case "y" does not count as Y, so the first box starts unticked. OK stores both boxes:
// CSH0001 turns from "y" into "N" although its box was not touched, and CSH0002 becomes "N"
// because of the click.
TEST_P(CshForms, ParametersTickOnlyYAndStoreBothOnOk)
{
    setParam("CSH0001", "y");
    setParam("CSH0002", "Y");
    ck::ScriptedMessages msgs;
    TCshS00_01Form form;
    EXPECT_FALSE(form.CheckBox1->isChecked());
    EXPECT_TRUE(form.CheckBox2->isChecked());
    form.CheckBox2->click();
    form.bbtnOk->click();
    EXPECT_EQ(msgs.ids(), QStringList({csh::texts::kParamsSaved}));
    EXPECT_EQ(conn().column("select S000_002 from SYS000 where S000_001 in ('CSH0001','CSH0002') order by S000_001"),
              QVariantList({"N", "N"}));
}

// TEST_P bodies run once their suite is instantiated. That covers the tests of the suite defined
// after this line as well, so the one below runs too.
VE_INSTANTIATE_DB_TEST(CshForms);

// First loads each template without data, then prints the cash book's template from a real book.
// Expecting BuiltIn makes a template taken from another source a failure.
TEST_P(CshForms, EveryBuiltInTemplatePrintsItsForm)
{
    ck::test::TempHome home;
    for (const char *name : {"CSH500", "CSH510", "CSH550", "CSH700", "CSH710", "CSH720", "CSH800", "CSH810", "CSH820",
                             "CSH830", "CSH840", "CSH850", "CSH860"}) {
        ck::Report report;
        EXPECT_EQ(ck::loadReportTemplate(report, QLatin1String(name) + QStringLiteral(".frf"), nullptr),
                  ck::TemplateSource::BuiltIn)
            << name;
    }
    // Gives the book figures to look for: 12.34 in, and a balance of 1000 + 12.34 = 1,012.34.
    add(m_a, csh::Income, QDate(2025, 2, 3), "12.34");
    auto form = book(m_a);
    ck::Report report;
    ASSERT_EQ(ck::loadReportTemplate(report, QStringLiteral("CSH510.frf"), &form->ADODataSet1),
              ck::TemplateSource::BuiltIn);
    report.setMasterDataSet(&form->ADODataSet1);
    // The callback supplies the values the template asks the form for, so it is set before
    // prepare(), and the form has to live until then.
    report.setValueCallback([&](const QString &n, QVariant &v) { form->ReportGetValue(n, v); });
    ASSERT_TRUE(report.prepare());
    const QStringList texts = report.preparedTexts();
    // The list is searched for whole texts, so "1,012.34" cannot stand in for "12.34". The other
    // two expected texts are the memo of the brought-forward row and the caption with the
    // account's name.
    for (const QString &t : {QString("1,012.34"), QString("12.34"), form->ADODataSet1.value(0, "MEMO").toString(),
                             ck::captioned(Commfun::GetDBString("CSH51001019"), "A")})
        EXPECT_TRUE(texts.contains(t)) << t.toStdString();
}
