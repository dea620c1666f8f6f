// The purchasing parameter and type forms driven as a user drives them, on
// both engines.
#include "PurFixture.h"

#include "Pur100_01.h"
#include "Pur100_02.h"
#include "Pur500_02.h"
#include "Pur510_02.h"
#include "PurS00_01.h"

#include "corekit/base/Connection.h"
#include "corekit/core/Messages.h"
#include "corekit/ui/ComboIds.h"
#include "corekit/ui/DateEdit.h"
#include "corekit/ui/HrWidgets.h"
#include "corekit/ui/ModalRunner.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QAction>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QAbstractItemDelegate>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableWidget>

#include <gtest/gtest.h>

// Drives the dialogs through their widgets and click methods without showing them, and then
// compares the messages raised and the rows stored.
class PurForms : public PurTest
{
protected:
    // Sorted by parameter name, so the values stand in the order price, discount, place, partner.
    // A parameter that was never stored has no row, which makes the list shorter.
    QVariantList storedParams()
    {
        return conn().column("select S000_002 from SYS000 where S000_001 like 'PUR000%' order by S000_001");
    }
};

TEST_P(PurForms, ParametersShowThePartnerAndStoreAllFourTogether)
{
    // Only the second and fourth parameters are stored; the missing price switch has to read as
    // off.
    conn().exec("insert into SYS000 (S000_001,S000_002) values ('PUR0002','Y')");
    conn().exec("insert into SYS000 (S000_001,S000_002) values ('PUR0004',?)", {QString::number(m_s1)});
    // Collects the ids of the messages instead of showing boxes, which would wait for a user.
    ck::ScriptedMessages msgs;
    TPurS00_01Form form;
    EXPECT_FALSE(form.cbPrice->isChecked());
    EXPECT_TRUE(form.cbDiscount->isChecked());
    EXPECT_EQ(form.edtCust->code(), "S1");
    EXPECT_EQ(form.edtCustName->text(), "Supplier");
    EXPECT_EQ(form.edtAddress->text(), "Quay 7");
    EXPECT_FALSE(form.cbPlace->text().isEmpty());

    // An unknown code is refused when leaving the box and when saving; nothing is stored.
    form.cbPrice->setChecked(true);
    form.edtCust->setCode("ZZ");
    EXPECT_FALSE(form.edtCustExit());
    form.bbtnOk->click();
    // One message comes from leaving the box and one from OK, so saving checks the code again by
    // itself.
    EXPECT_EQ(msgs.ids(), QStringList({"UMS10000264", "UMS10000264"}));
    // Still two rows: the price switch ticked above was not stored on its own.
    EXPECT_EQ(storedParams(), QVariantList({"Y", QString::number(m_s1)}));
    EXPECT_NE(form.result(), QDialog::Accepted);

    // The code is found although it is typed in lower case.
    form.edtCust->setCode("p2");
    EXPECT_TRUE(form.edtCustExit());
    EXPECT_EQ(form.edtCustName->text(), "Partner");
    form.bbtnOk->click();
    EXPECT_EQ(msgs.ids().last(), "UMS10000051");
    // Now all four rows exist, including the place switch that nobody touched, stored as N.
    EXPECT_EQ(storedParams(), QVariantList({"Y", "Y", "N", QString::number(m_p2)}));
    EXPECT_EQ(form.result(), QDialog::Accepted);
}

TEST_P(PurForms, ParametersOfADeletedPartnerOpenEmpty)
{
    // No partner has this id.
    conn().exec("insert into SYS000 (S000_001,S000_002) values ('PUR0004','99999')");
    ck::ScriptedMessages msgs;
    TPurS00_01Form form;
    EXPECT_TRUE(form.edtCust->code().isEmpty());
    EXPECT_TRUE(form.edtCustName->text().isEmpty());
    // Saving with the empty box is allowed and replaces the dead id by 0.
    form.bbtnOk->click();
    EXPECT_EQ(storedParams(), QVariantList({"N", "N", "N", "0"}));
}

TEST_P(PurForms, TypeListAddsChangesAndKeepsTypesInUse)
{
    ck::ScriptedMessages msgs;
    TPur100_01Form list;
    ASSERT_EQ(list.ADOQuery1.recordCount(), 1);
    // Add a type through the dialog; a taken name keeps it open first.
    QStringList typed{" Stock ", "Import"};
    // Runs in place of the modal dialog. The first name, taken despite its blanks, must make
    // bbtnOkClick return false; the second try then decides the dialog's result.
    ck::ScriptedModals modals([&](QDialog &d) {
        auto &dialog = static_cast<TPur100_02Form &>(d);
        dialog.edtName->setText(typed.takeFirst());
        dialog.cbOrd->setChecked(true);
        if (dialog.bbtnOkClick())
            return int(QDialog::Accepted);
        dialog.edtName->setText(typed.takeFirst());
        return dialog.bbtnOkClick() ? int(QDialog::Accepted) : int(QDialog::Rejected);
    });
    list.ActInsertExecute();
    // Exactly one message: the taken name is reported, and the successful save says nothing.
    EXPECT_EQ(msgs.ids(), QStringList({"UMS10000496"}));
    EXPECT_EQ(list.ADOQuery1.recordCount(), 2);
    // After the insert the list stands on the new type.
    EXPECT_EQ(list.ADOQuery1.value("P100_002").toString(), "Import");
    EXPECT_EQ(count("select P100_004 from PUR100 where P100_002='Import'"), 1);

    // The type in use stays, with a message of its own; the free one goes.
    addDocument(pur::Doc::Requisition, "R1", 0);
    ASSERT_TRUE(list.ADOQuery1.locate("P100_001", m_type));
    // The grid has to follow the data set to the located row before the delete action runs.
    list.dxDBGrid1->syncToDataSet();
    // Answers the confirmation in advance, so that the refusal comes from the rule and not from a
    // declined question.
    msgs.queueAnswer(ck::kAnswerYes);
    list.ActDeleteExecute();
    EXPECT_EQ(msgs.ids().last(), "PURR0001001");
    EXPECT_EQ(count("select count(*) from PUR100"), 2);
}

TEST_P(PurForms, TypeDialogIsViewOnlyWithoutTheUpdateRight)
{
    TPur100_02Form dialog;
    dialog.OpenData(m_type);
    EXPECT_EQ(dialog.edtName->text(), "Stock");
    EXPECT_TRUE(dialog.cbOrd->isChecked());
    EXPECT_FALSE(dialog.cbInv->isChecked());
    // Called after OpenData, so the loaded values stay visible while the fields are locked.
    dialog.setViewOnly();
    EXPECT_TRUE(dialog.edtName->isReadOnly());
    EXPECT_FALSE(dialog.cbOrd->isEnabled());
    // The dialog is never shown, so isVisible would be false in any case; isVisibleTo tells
    // whether the button itself was hidden.
    EXPECT_FALSE(dialog.bbtnOk->isVisibleTo(&dialog));
}

TEST_P(PurForms, RequisitionDialogSavesANewOneAndShowsOthersReadOnly)
{
    const qint64 pcs = conn().insert("insert into INV140 (I140_002) values ('PCS')", {}, "I140_001");
    const qint64 item = conn().insert("insert into INV150 (I150_002,I150_011) values ('A',?)", {pcs}, "I150_001");
    ck::ScriptedMessages msgs;
    {
        TPur500_02Form dialog;
        dialog.OpenData(QString());
        // A new requisition starts with one empty line, ready to be filled.
        dialog.ActInsertExecute();
        ASSERT_EQ(dialog.grdLines->rowCount(), 1);
        // Nothing chosen: every problem is found, the first is shown by its field.
        EXPECT_FALSE(dialog.bbtnOkClick());
        EXPECT_EQ(msgs.ids(), QStringList({"CKU10003001"}));
        EXPECT_EQ(count("select count(*) from PUR500A"), 0);

        ck::selectComboId(dialog.cbRequester, m_buyer);
        // Qt emits activated only for a choice made by the user, so the test emits it to have the
        // department filled from the requester.
        Q_EMIT dialog.cbRequester->activated(dialog.cbRequester->currentIndex());
        EXPECT_EQ(ck::comboId(dialog.cbDept).toLongLong(), m_dept);
        dialog.setLineItem(0, item);
        dialog.grdLines->item(0, TPur500_02Form::ColQuantity)->setText("0");
        // Cleared so that the next comparison sees only the messages of the next attempt.
        msgs.clear();
        EXPECT_FALSE(dialog.bbtnOkClick());
        EXPECT_EQ(msgs.ids(), QStringList({"PURR0001014"}));
        dialog.grdLines->item(0, TPur500_02Form::ColQuantity)->setText("5");
        ASSERT_TRUE(dialog.bbtnOkClick());
        // Saving puts the new number into FKey.
        EXPECT_FALSE(dialog.FKey.isEmpty());
        EXPECT_EQ(conn().row("select P500A_004,P500A_007,P500A_008 from PUR500A where P500A_001=?", {dialog.FKey}),
                  QVariantList({0, m_buyer, m_dept}));
        // The unit was never chosen; it came with the item.
        EXPECT_EQ(count("select P500B_004 from PUR500B where P500B_005=5"), pcs);
    }
    // An approved requisition is only shown.
    conn().exec("update PUR500A set P500A_004=1");
    const QString number = value("select P500A_001 from PUR500A").toString();
    TPur500_02Form dialog;
    dialog.OpenData(number);
    EXPECT_EQ(ck::comboId(qobject_cast<QComboBox *>(dialog.grdLines->cellWidget(0, TPur500_02Form::ColItem))).toLongLong(), item);
    msgs.clear();
    dialog.ActUpdateExecute();
    EXPECT_EQ(msgs.ids(), QStringList({"PURR0001003"}));
    EXPECT_FALSE(dialog.cbType->isEnabled());
    // OK must not save either, even when called directly while the fields are locked.
    EXPECT_FALSE(dialog.bbtnOkClick());
}

// A message box takes the focus, so the cell editor open in the table commits
// and is deleted while the message is shown.
class PurEditorClosingMessages : public ck::ScriptedMessages
{
public:
    explicit PurEditorClosingMessages(QTableWidget *table) : m_table(table) {}
    // Records the message first and then does to an open cell editor what a loss of focus would
    // do.
    void inform(const ck::Message &message) override
    {
        ck::ScriptedMessages::inform(message);
        // There is no index widget when no cell is being edited, and then nothing is closed.
        if (QWidget *editor = m_table->indexWidget(m_table->currentIndex())) {
            Q_EMIT m_table->itemDelegate()->commitData(editor);
            Q_EMIT m_table->itemDelegate()->closeEditor(editor);
            // Closing only schedules the editor for deletion, and no event loop runs here. Sending
            // the deferred deletes at once makes the editor disappear before inform returns, so
            // code that still uses it after the message would fail.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

private:
    // Not owned; the table has to outlive this object.
    QTableWidget *m_table;
};

TEST_P(PurForms, RequisitionEditRefusedThenCorrectedIsSaved)
{
    const qint64 pcs = conn().insert("insert into INV140 (I140_002) values ('PCS')", {}, "I140_001");
    const qint64 item = conn().insert("insert into INV150 (I150_002,I150_011) values ('A',?)", {pcs}, "I150_001");
    // Written without lines, as the next statement adds one with an item and a quantity of 7.
    addDocument(pur::Doc::Requisition, "R1", 0, 0);
    conn().exec("insert into PUR500B (P500B_001,P500B_002,P500B_003,P500B_004,P500B_005) values ('R1',1,?,?,7)",
                {item, pcs});
    TPur500_02Form dialog;
    // Declared after the dialog because it needs the table, and so also destroyed before it.
    PurEditorClosingMessages msgs(dialog.grdLines);
    dialog.OpenData("R1");
    dialog.ActUpdateExecute();
    // The refused quantity is still being typed when OK is pressed.
    QTableWidgetItem *quantity = dialog.grdLines->item(0, TPur500_02Form::ColQuantity);
    quantity->setText("0");
    dialog.grdLines->setCurrentItem(quantity);
    dialog.grdLines->editItem(quantity);
    // Without an open editor the test would pass without reaching the case it is for.
    ASSERT_NE(dialog.grdLines->indexWidget(dialog.grdLines->currentIndex()), nullptr);
    EXPECT_FALSE(dialog.bbtnOkClick());
    EXPECT_EQ(msgs.ids(), QStringList({"PURR0001014"}));
    // The cell is fetched from the table again instead of through the earlier pointer, which need
    // not survive the refused save.
    dialog.grdLines->item(0, TPur500_02Form::ColQuantity)->setText("8");
    dialog.edtPlace->setText("Gate B");
    ASSERT_TRUE(dialog.bbtnOkClick()) << msgs.ids().join(' ').toStdString();
    EXPECT_EQ(conn().row("select P500A_009 from PUR500A"), QVariantList({"Gate B"}));
    // Finds the corrected 8, so neither the old 7 nor the refused 0 was kept.
    EXPECT_EQ(count("select count(*) from PUR500B where P500B_005=8"), 1);
}

TEST_P(PurForms, OrderDialogTurnsAnApprovedRequisitionIntoAPricedOrder)
{
    const qint64 pcs = conn().insert("insert into INV140 (I140_002) values ('PCS')", {}, "I140_001");
    const qint64 item = conn().insert("insert into INV150 (I150_002,I150_011) values ('A',?)", {pcs}, "I150_001");
    conn().exec("insert into PUR120 (P120_001,P120_002,P120_003,P120_004,P120_005) values (?,?,?,?,12.5)",
                {m_s1, item, m_cny, QDate(2025, 1, 1).startOfDay()});
    // State 1 makes the requisition available as a source; its line follows with a quantity of 4.
    addDocument(pur::Doc::Requisition, "R1", 1, 0);
    conn().exec("insert into PUR500B (P500B_001,P500B_002,P500B_003,P500B_004,P500B_005) values ('R1',1,?,?,4)",
                {item, pcs});
    ck::ScriptedMessages msgs;
    TPur510_02Form dialog;
    dialog.OpenData(QString());
    dialog.ActInsertExecute();
    // The date lies after the start of the price, so 12.5 applies.
    dialog.edtDate->setDate(QDate(2025, 3, 15));
    ck::selectComboId(dialog.cbSupplier, m_s1);
    Q_EMIT dialog.cbSupplier->activated(dialog.cbSupplier->currentIndex());
    ck::selectComboId(dialog.cbCurr, m_cny);
    Q_EMIT dialog.cbCurr->activated(dialog.cbCurr->currentIndex());
    const int source = dialog.cbSource->findData(QStringLiteral("R1"));
    // Index 0 is not a requisition and -1 would mean that R1 is not offered, so only a positive
    // index will do.
    ASSERT_GT(source, 0);
    dialog.cbSource->setCurrentIndex(source);
    // Setting the index does not count as a choice by the user, so the source is applied by a
    // direct call.
    dialog.setSource("R1");
    ASSERT_EQ(dialog.grdLines->rowCount(), 1);
    EXPECT_EQ(dialog.grdLines->item(0, TPur510_02Form::ColPrice)->text(), "12.5");
    // 4 x 12.5 = 50, shown with two decimals.
    EXPECT_EQ(dialog.edtPayable->text(), "50.00");
    ASSERT_TRUE(dialog.bbtnOkClick()) << msgs.ids().join(' ').toStdString();
    // The requisition moves from approved to ordered in the same save.
    EXPECT_EQ(pur::documentState(conn(), pur::Doc::Requisition, "R1"), 3);
    EXPECT_EQ(conn().row("select P510A_006,P510A_026,P510A_017 from PUR510A where P510A_001=?", {dialog.FKey}),
              QVariantList({1, "R1", m_s1}));
    // The line's stored amount is compared as money, independent of how the engine returns the
    // number.
    EXPECT_EQ(ck::Money::fromValue(value("select P510B_013 from PUR510B")), ck::Money::parse(u"50"));
}

VE_INSTANTIATE_DB_TEST(PurForms);
