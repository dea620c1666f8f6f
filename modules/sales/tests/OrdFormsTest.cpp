// The sales forms driven as a user drives them, on both engines.
#include "OrdFixture.h"

#include "OrdS00_01.h"

#include "corekit/base/Connection.h"
#include "corekit/core/Messages.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

class OrdForms : public OrdTest
{
protected:
    // Sorting by key makes position n the switch ORD000n once all five rows exist; missing rows
    // are left out, not shown as empty.
    QVariantList stored()
    {
        return conn().column("select S000_002 from SYS000 where S000_001 like 'ORD000%' order by S000_001");
    }
};

TEST_P(OrdForms, ParametersTickOnlyYAndStoreAllFiveOnOk)
{
    conn().exec("insert into SYS000 (S000_001,S000_002) values ('ORD0002','y')");
    conn().exec("insert into SYS000 (S000_001,S000_002) values ('ORD0004','Y')");
    ck::ScriptedMessages msgs;
    {
        TOrdS00_01Form form;
        EXPECT_FALSE(form.cbPrice->isChecked());
        EXPECT_FALSE(form.cbDiscount->isChecked());
        EXPECT_FALSE(form.cbPlace->isChecked());
        EXPECT_TRUE(form.cbCharge->isChecked());
        EXPECT_FALSE(form.cbItem->isChecked());
        EXPECT_FALSE(form.cbPlace->text().isEmpty());
        // Exit stores nothing.
        form.cbPrice->setChecked(true);
        form.bbtnExit->click();
        // The ticked price box added no row, and the lower-case y was not rewritten on the way
        // out.
        EXPECT_EQ(stored(), QVariantList({"y", "Y"}));
    }
    TOrdS00_01Form form;
    form.cbPrice->click();
    form.bbtnOk->click();
    EXPECT_EQ(msgs.ids(), QStringList({"UMS10000051"}));
    // The price box was clicked on and ORD0004 was loaded as ticked, hence the two Y. The
    // lower-case y of ORD0002 had loaded as unticked, so it is now N, and the missing switches got
    // rows.
    EXPECT_EQ(stored(), QVariantList({"Y", "N", "N", "Y", "N"}));
    EXPECT_EQ(form.result(), QDialog::Accepted);
}

VE_INSTANTIATE_DB_TEST(OrdForms);
