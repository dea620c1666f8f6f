// The purchasing parameter and type forms driven as a user drives them, on
// both engines.
#include "PurFixture.h"

#include "Pur100_01.h"
#include "Pur100_02.h"
#include "PurS00_01.h"

#include "corekit/base/Connection.h"
#include "corekit/core/Messages.h"
#include "corekit/ui/HrWidgets.h"
#include "corekit/ui/ModalRunner.h"

#include <QtGui/QAction>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

class PurForms : public PurTest
{
protected:
    QVariantList storedParams()
    {
        return conn().column("select S000_002 from SYS000 where S000_001 like 'PUR000%' order by S000_001");
    }
};

TEST_P(PurForms, ParametersShowThePartnerAndStoreAllFourTogether)
{
    conn().exec("insert into SYS000 (S000_001,S000_002) values ('PUR0002','Y')");
    conn().exec("insert into SYS000 (S000_001,S000_002) values ('PUR0004',?)", {QString::number(m_s1)});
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
    EXPECT_EQ(msgs.ids(), QStringList({"UMS10000264", "UMS10000264"}));
    EXPECT_EQ(storedParams(), QVariantList({"Y", QString::number(m_s1)}));
    EXPECT_NE(form.result(), QDialog::Accepted);

    form.edtCust->setCode("p2");
    EXPECT_TRUE(form.edtCustExit());
    EXPECT_EQ(form.edtCustName->text(), "Partner");
    form.bbtnOk->click();
    EXPECT_EQ(msgs.ids().last(), "UMS10000051");
    EXPECT_EQ(storedParams(), QVariantList({"Y", "Y", "N", QString::number(m_p2)}));
    EXPECT_EQ(form.result(), QDialog::Accepted);
}

TEST_P(PurForms, ParametersOfADeletedPartnerOpenEmpty)
{
    conn().exec("insert into SYS000 (S000_001,S000_002) values ('PUR0004','99999')");
    ck::ScriptedMessages msgs;
    TPurS00_01Form form;
    EXPECT_TRUE(form.edtCust->code().isEmpty());
    EXPECT_TRUE(form.edtCustName->text().isEmpty());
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
    EXPECT_EQ(msgs.ids(), QStringList({"UMS10000496"}));
    EXPECT_EQ(list.ADOQuery1.recordCount(), 2);
    EXPECT_EQ(list.ADOQuery1.value("P100_002").toString(), "Import");
    EXPECT_EQ(count("select P100_004 from PUR100 where P100_002='Import'"), 1);

    // The type in use stays, with a message of its own; the free one goes.
    addDocument(pur::Doc::Requisition, "R1", 0);
    ASSERT_TRUE(list.ADOQuery1.locate("P100_001", m_type));
    list.dxDBGrid1->syncToDataSet();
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
    dialog.setViewOnly();
    EXPECT_TRUE(dialog.edtName->isReadOnly());
    EXPECT_FALSE(dialog.cbOrd->isEnabled());
    EXPECT_FALSE(dialog.bbtnOk->isVisibleTo(&dialog));
}

VE_INSTANTIATE_DB_TEST(PurForms);
