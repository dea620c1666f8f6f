// The master tables the task module reads, driven through their forms over a
// full scratch account set on both engines.
#include "corekit/accountset/AccountSchema.h"
#include "corekit/accountset/SchemaBuilder.h"
#include "corekit/base/Registry.h"
#include "corekit/core/FormRegistry.h"
#include "corekit/core/Messages.h"
#include "corekit/masterdata/GuardedMasterForm.h"
#include "corekit/testsupport/TestDb.h"

#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>

#include <memory>

namespace {

class MasterDataTest : public ck::test::AccountSetTest
{
protected:
    void SetUp() override
    {
        AccountSetTest::SetUp();
        if (IsSkipped())
            return;
        ck::setConfigFolder(m_config.path());
    }

    void TearDown() override
    {
        ck::setConfigFolder(QString());
        AccountSetTest::TearDown();
    }

    std::unique_ptr<ck::TMasterDataForm> open(const char *className)
    {
        QWidget *w = ck::FormRegistry::instance().create(QString::fromLatin1(className), nullptr);
        auto *form = dynamic_cast<ck::TMasterDataForm *>(w);
        if (!form)
            delete w;
        if (form) {
            form->show();
            QApplication::setActiveWindow(form);
        }
        return std::unique_ptr<ck::TMasterDataForm>(form);
    }

    static void setText(ck::TMasterDataForm &form, const char *field, const QString &text)
    {
        auto *edit = qobject_cast<QLineEdit *>(form.editorOf(QString::fromLatin1(field)));
        ASSERT_NE(edit, nullptr) << field;
        edit->setText(text);
    }

    static void choose(ck::TMasterDataForm &form, const char *field, const QString &caption)
    {
        auto *combo = qobject_cast<QComboBox *>(form.editorOf(QString::fromLatin1(field)));
        ASSERT_NE(combo, nullptr) << field;
        const int index = combo->findText(caption);
        ASSERT_GE(index, 0) << field << " " << caption.toStdString();
        combo->setCurrentIndex(index);
    }

    QTemporaryDir m_config;
};

TEST_P(MasterDataTest, EveryClassTheWorkbenchesOpenIsRegistered)
{
    ck::ScriptedMessages msgs;
    for (const char *name : {"TOrd110_01Form", "TOrd120_01Form", "TOrd150_01Form", "THrm100_01Form",
                             "THrm120_01Form", "THrm130_01Form", "THrm150_01Form", "TInv120_01Form",
                             "TInv140_01Form", "TInv150_01Form"}) {
        SCOPED_TRACE(name);
        auto form = open(name);
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->objectName(), QLatin1String(name));
        EXPECT_FALSE(form->windowTitle().isEmpty());
    }
    EXPECT_TRUE(msgs.ids().isEmpty()) << msgs.ids().join(',').toStdString();
}

// A user enters a customer, an employee and a product through the screens; a
// task that names them keeps each from being deleted, a free one goes.
TEST_P(MasterDataTest, CustomerEmployeeAndProductEnteredAndKeptWhileInUse)
{
    ck::ScriptedMessages msgs;
    conn().exec("insert into ORD110 (O110_002,O110_003) values ('Retail',0)");
    conn().exec("insert into HRM100 (H100_002,H100_003,H100_004) values ('Service',0,1)");
    conn().exec("insert into INV140 (I140_002,I140_003) values ('PC','Piece')");

    auto partners = open("TOrd150_01Form");
    ASSERT_NE(partners, nullptr);
    partners->ActInsertExecute();
    setText(*partners, "O150_002", "C001");
    partners->ActSaveExecute();
    EXPECT_FALSE(partners->lastSaveSucceeded());   // the name is required
    EXPECT_EQ(msgs.lastId(), "CKU10003001");
    setText(*partners, "O150_003", "Acme Ltd");
    choose(*partners, "O150_010", "Retail");
    partners->ActSaveExecute();
    ASSERT_TRUE(partners->lastSaveSucceeded());
    partners->ActInsertExecute();
    setText(*partners, "O150_002", "C001");
    setText(*partners, "O150_003", "Other");
    partners->ActSaveExecute();
    EXPECT_EQ(msgs.lastId(), "CKU10003002");   // codes are unique
    setText(*partners, "O150_002", "C002");
    partners->ActSaveExecute();
    ASSERT_TRUE(partners->lastSaveSucceeded());
    EXPECT_EQ(conn().row("select O150_003,O150_010 from ORD150 where O150_002='C001'"),
              QVariantList({"Acme Ltd", conn().value("select O110_001 from ORD110")}));

    auto employees = open("THrm150_01Form");
    ASSERT_NE(employees, nullptr);
    employees->ActInsertExecute();
    // A new employee starts employed and on the payroll.
    EXPECT_EQ(qobject_cast<QComboBox *>(employees->editorOf("H150_012"))->currentData().toInt(), 1);
    EXPECT_TRUE(qobject_cast<QCheckBox *>(employees->editorOf("H150_020"))->isChecked());
    setText(*employees, "H150_002", "E01");
    setText(*employees, "H150_003", "Li Lei");
    choose(*employees, "H150_005", "Service");
    employees->ActSaveExecute();
    ASSERT_TRUE(employees->lastSaveSucceeded());
    EXPECT_EQ(conn().row("select H150_003,H150_012,H150_020 from HRM150"), QVariantList({"Li Lei", 1, 1}));

    auto items = open("TInv150_01Form");
    ASSERT_NE(items, nullptr);
    items->ActInsertExecute();
    setText(*items, "I150_002", "P-100");
    setText(*items, "I150_003", "Printer");
    choose(*items, "I150_011", "Piece");
    choose(*items, "I150_010", "Acme Ltd");
    items->ActSaveExecute();
    ASSERT_TRUE(items->lastSaveSucceeded());

    const QVariant customer = conn().value("select O150_001 from ORD150 where O150_002='C001'");
    const QVariant employee = conn().value("select H150_001 from HRM150");
    const QVariant product = conn().value("select I150_001 from INV150");
    conn().exec("insert into TAS510 (T510_001,T510_003,T510_016,T510_017,T510_024) values ('T1',1,?,?,?)",
                {customer, product, employee});

    struct Case { ck::TMasterDataForm *form; const char *keyField; QVariant key; };
    for (const Case &c : {Case{partners.get(), "O150_001", customer}, Case{employees.get(), "H150_001", employee},
                          Case{items.get(), "I150_001", product}}) {
        SCOPED_TRACE(c.keyField);
        ASSERT_TRUE(c.form->ADOQuery1.locate(c.keyField, c.key));
        msgs.clear();
        c.form->ActDeleteExecute();
        EXPECT_EQ(msgs.ids(), QStringList{"CKU10003003"});
    }
    EXPECT_EQ(conn().value("select count(*) from ORD150").toInt(), 2);
    EXPECT_EQ(conn().value("select count(*) from HRM150").toInt(), 1);
    EXPECT_EQ(conn().value("select count(*) from INV150").toInt(), 1);

    // The item names Acme as its maker, so Acme stays even without the task.
    conn().exec("delete from TAS510");
    ASSERT_TRUE(partners->ADOQuery1.locate("O150_001", customer));
    msgs.clear();
    partners->ActDeleteExecute();
    EXPECT_EQ(msgs.ids(), QStringList{"CKU10003003"});
    ASSERT_TRUE(partners->ADOQuery1.locate("O150_002", "C002"));
    msgs.queueAnswer(ck::kAnswerYes);
    partners->ActDeleteExecute();
    EXPECT_EQ(conn().column("select O150_002 from ORD150"), QVariantList{"C001"});
}

TEST_P(MasterDataTest, GuardsOfTreesFixedRowsAndIdLists)
{
    // Departments: 1 top, 2 below 1, 3 below 2.
    conn().exec("insert into HRM100 (H100_001,H100_002,H100_003) values (1,'Head',0),(2,'Sales',1),(3,'North',2)");
    ck::SchemaBuilder::syncIdentity(conn(), *ck::AccountSchema::standard().model().table("HRM100"));
    auto departments = open("THrm100_01Form");
    ASSERT_NE(departments, nullptr);
    const ck::MasterTable &table = departments->masterTable();
    ck::MasterGuards guards;
    guards.parentField = "H100_003";
    struct Case { int key; QVariant parent; bool refused; };
    const Case cases[] = {{1, 1, true}, {1, 3, true}, {2, 3, true}, {3, 1, false}, {2, 0, false},
                          {1, QVariant(), false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key * 10 + c.parent.toInt());
        const auto problem = ck::checkMasterParent(conn(), table, guards, c.key, c.parent);
        EXPECT_EQ(problem.has_value(), c.refused);
        if (problem) {
            EXPECT_EQ(problem->textId, "CKM10000001");
        }
    }

    // Through the form: the head office cannot move below its own branch.
    ck::ScriptedMessages msgs;
    ASSERT_TRUE(departments->ADOQuery1.locate("H100_001", 1));
    departments->ActUpdateExecute();
    choose(*departments, "H100_003", "North");
    departments->ActSaveExecute();
    EXPECT_FALSE(departments->lastSaveSucceeded());
    EXPECT_EQ(msgs.lastId(), "CKM10000001");
    EXPECT_EQ(conn().value("select H100_003 from HRM100 where H100_001=1").toInt(), 0);
    departments->ActCancelExecute();
    // A department with sub-departments stays.
    ASSERT_TRUE(departments->ADOQuery1.locate("H100_001", 2));
    msgs.clear();
    departments->ActDeleteExecute();
    EXPECT_EQ(msgs.ids(), QStringList{"CKU10003003"});

    // The fixed employee states stay; a state of the user's goes.
    conn().exec("insert into HRM130 (H130_002,H130_003) values ('09','Trial')");
    auto states = open("THrm130_01Form");
    ASSERT_NE(states, nullptr);
    for (int id : {1, 2}) {
        ASSERT_TRUE(states->ADOQuery1.locate("H130_001", id));
        msgs.clear();
        states->ActDeleteExecute();
        EXPECT_EQ(msgs.ids(), QStringList{"CKM10000002"});
    }
    ASSERT_TRUE(states->ADOQuery1.locate("H130_002", "09"));
    msgs.queueAnswer(ck::kAnswerYes);
    states->ActDeleteExecute();
    EXPECT_EQ(conn().value("select count(*) from HRM130").toInt(), 2);

    // An executor of a work order is in use, but [1] does not hold 11.
    conn().exec("insert into HRM150 (H150_001,H150_002,H150_003,H150_005,H150_012) values"
                " (1,'E1','A',1,1),(11,'E11','B',1,1)");
    conn().exec("insert into TAS520 (T520_001,T520_002,T520_003) values ('W1','T1','[1][7]')");
    ck::MasterGuards executors;
    executors.idLists.append(ck::MasterReference{"TAS520", "T520_003", QString()});
    auto employees = open("THrm150_01Form");
    ASSERT_NE(employees, nullptr);
    EXPECT_EQ(ck::checkGuardedDelete(conn(), employees->masterTable(), executors, 1)->textId, "CKU10003003");
    EXPECT_EQ(ck::checkGuardedDelete(conn(), employees->masterTable(), executors, 11), std::nullopt);
}

VE_INSTANTIATE_DB_TEST(MasterDataTest);

} // namespace
