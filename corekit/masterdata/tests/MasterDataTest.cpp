// The master tables the task module reads, driven through their forms over a
// full scratch account set on both engines.
#include "corekit/accountset/AccountSchema.h"
#include "corekit/accountset/SchemaBuilder.h"
#include "corekit/base/Registry.h"
#include "corekit/core/FormRegistry.h"
#include "corekit/core/Messages.h"
#include "corekit/masterdata/GuardedMasterForm.h"
#include "corekit/ui/DateEdit.h"
#include "corekit/testsupport/TestDb.h"

#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>

#include <functional>
#include <memory>

namespace {

// Opens forms by class name as the application does and fills their editors by field name. Checks
// go two ways: through the form and its recorded messages, and by SQL on the same connection, so a
// test sees both what the user is told and what was written.
class MasterDataTest : public ck::test::AccountSetTest
{
protected:
    void SetUp() override
    {
        AccountSetTest::SetUp();
        // After a skip in the base class the configuration folder is left alone; TearDown() still
        // runs then, and resetting the folder does no harm.
        if (IsSkipped())
            return;
        // Each test gets a configuration folder of its own, so nothing kept there passes from one
        // test to the next.
        ck::setConfigFolder(m_config.path());
    }

    void TearDown() override
    {
        // The folder is reset here because m_config removes its directory when the fixture is
        // destroyed, after TearDown().
        ck::setConfigFolder(QString());
        AccountSetTest::TearDown();
    }

    // Creates the form through the registry and hands it to the caller, who owns it. An unknown
    // class or one of another type gives null, so callers assert on the result before using it.
    std::unique_ptr<ck::TMasterDataForm> open(const char *className)
    {
        QWidget *w = ck::FormRegistry::instance().create(QString::fromLatin1(className), nullptr);
        auto *form = dynamic_cast<ck::TMasterDataForm *>(w);
        // A widget of another type would have no owner after the failed cast; deleting null does
        // nothing.
        if (!form)
            delete w;
        if (form) {
            form->show();
            // A widget reports hasFocus() only inside the active window, and some tests check
            // where the focus goes after a refused save.
            QApplication::setActiveWindow(form);
        }
        return std::unique_ptr<ck::TMasterDataForm>(form);
    }

    // ASSERT_* returns from this helper only: a missing editor fails the test, but the lines after
    // the call still run.
    static void setText(ck::TMasterDataForm &form, const char *field, const QString &text)
    {
        auto *edit = qobject_cast<QLineEdit *>(form.editorOf(QString::fromLatin1(field)));
        ASSERT_NE(edit, nullptr) << field;
        edit->setText(text);
    }

    // Picks an entry by its caption, as a user does. findText() matches the whole caption and
    // gives -1 when it is absent, which is asserted here because setCurrentIndex(-1) would
    // silently clear the box.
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

// Opens each class once and expects a form that carries its class name as object name and has a
// title. The form is destroyed at the end of each round, before the next one opens.
TEST_P(MasterDataTest, EveryClassTheWorkbenchesOpenIsRegistered)
{
    ck::ScriptedMessages msgs;
    for (const char *name : {"TOrd110_01Form", "TOrd120_01Form", "TOrd150_01Form", "THrm100_01Form",
                             "THrm120_01Form", "THrm130_01Form", "THrm150_01Form", "TInv120_01Form",
                             "TInv140_01Form", "TInv150_01Form", "TOrd151_01Form", "TOrd153_01Form",
                             "TOrd152_01Form", "TGld100_01Form", "TGld110_01Form", "TOrd100_01Form"}) {
        SCOPED_TRACE(name);
        auto form = open(name);
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->objectName(), QLatin1String(name));
        EXPECT_FALSE(form->windowTitle().isEmpty());
    }
    // Checked once after the loop, so a message raised while opening or closing any of the forms
    // fails the test.
    EXPECT_TRUE(msgs.ids().isEmpty()) << msgs.ids().join(',').toStdString();
}

// A user enters a customer, an employee and a product through the screens; a
// task that names them keeps each from being deleted, a free one goes.
TEST_P(MasterDataTest, CustomerEmployeeAndProductEnteredAndKeptWhileInUse)
{
    ck::ScriptedMessages msgs;
    // The lookup rows go in before the forms open, since choose() can only pick captions the lists
    // already hold.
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
    // A refused save keeps the row in edit with its input: the code C001 is not typed again, and
    // adding the name is enough for the next save.
    setText(*partners, "O150_003", "Acme Ltd");
    choose(*partners, "O150_010", "Retail");
    partners->ActSaveExecute();
    ASSERT_TRUE(partners->lastSaveSucceeded());
    partners->ActInsertExecute();
    setText(*partners, "O150_002", "C001");
    setText(*partners, "O150_003", "Other");
    partners->ActSaveExecute();
    EXPECT_EQ(msgs.lastId(), "CKU10003002");   // codes are unique
    // Only the code changes; the name "Other" is still there from the refused save.
    setText(*partners, "O150_002", "C002");
    partners->ActSaveExecute();
    ASSERT_TRUE(partners->lastSaveSucceeded());
    // The combo box shows the caption, but the column takes the id of the ORD110 row.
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
    // No where clause is needed, as this is the only employee in the account set.
    EXPECT_EQ(conn().row("select H150_003,H150_012,H150_020 from HRM150"), QVariantList({"Li Lei", 1, 1}));

    auto items = open("TInv150_01Form");
    ASSERT_NE(items, nullptr);
    items->ActInsertExecute();
    setText(*items, "I150_002", "P-100");
    setText(*items, "I150_003", "Printer");
    choose(*items, "I150_011", "Piece");
    // This makes the item refer to the customer, which matters at the end when the task is gone.
    choose(*items, "I150_010", "Acme Ltd");
    items->ActSaveExecute();
    ASSERT_TRUE(items->lastSaveSucceeded());

    const QVariant customer = conn().value("select O150_001 from ORD150 where O150_002='C001'");
    const QVariant employee = conn().value("select H150_001 from HRM150");
    const QVariant product = conn().value("select I150_001 from INV150");
    // One task names the customer, the product and the employee, so a single row blocks all three
    // deletes.
    conn().exec("insert into TAS510 (T510_001,T510_003,T510_016,T510_017,T510_024) values ('T1',1,?,?,?)",
                {customer, product, employee});

    struct Case { ck::TMasterDataForm *form; const char *keyField; QVariant key; };
    // Runs the same refusal through the three forms. Deleting acts on the current row, so each
    // form is first placed on the row the task names.
    for (const Case &c : {Case{partners.get(), "O150_001", customer}, Case{employees.get(), "H150_001", employee},
                          Case{items.get(), "I150_001", product}}) {
        SCOPED_TRACE(c.keyField);
        ASSERT_TRUE(c.form->ADOQuery1.locate(c.keyField, c.key));
        msgs.clear();
        c.form->ActDeleteExecute();
        // Comparing the whole list shows that the refusal is the only message: no question comes
        // before it.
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
    // Nothing names C002, so this delete gets as far as asking. The answer must be queued before
    // the call, because the question is put and answered inside it.
    ASSERT_TRUE(partners->ADOQuery1.locate("O150_002", "C002"));
    msgs.queueAnswer(ck::kAnswerYes);
    partners->ActDeleteExecute();
    EXPECT_EQ(conn().column("select O150_002 from ORD150"), QVariantList{"C001"});
}

// Covers three reasons to refuse: a parent that would close a loop in a tree, a row the program
// itself relies on, and an id found inside a bracketed list. The first and last are also tested by
// direct calls with guards made here, which hold just the one rule under test.
TEST_P(MasterDataTest, GuardsOfTreesFixedRowsAndIdLists)
{
    // Departments: 1 top, 2 below 1, 3 below 2.
    conn().exec("insert into HRM100 (H100_001,H100_002,H100_003) values (1,'Head',0),(2,'Sales',1),(3,'North',2)");
    // The ids above were written explicitly and not drawn from the identity, hence the sync before
    // the form works on the table.
    ck::SchemaBuilder::syncIdentity(conn(), *ck::AccountSchema::standard().model().table("HRM100"));
    auto departments = open("THrm100_01Form");
    ASSERT_NE(departments, nullptr);
    const ck::MasterTable &table = departments->masterTable();
    ck::MasterGuards guards;
    guards.parentField = "H100_003";
    struct Case { int key; QVariant parent; bool refused; };
    // The tree is 1 > 2 > 3. Department 1 may not go below itself or below 3, since 3 leads up
    // over 2 to 1, and 2 may not go below 3. Moving 3 directly below 1 closes no loop, and 0 or
    // null means no parent.
    const Case cases[] = {{1, 1, true}, {1, 3, true}, {2, 3, true}, {3, 1, false}, {2, 0, false},
                          {1, QVariant(), false}};
    for (const Case &c : cases) {
        // Shows key and parent as one number: 13 is department 1 below 3. A null parent counts as
        // 0 here.
        SCOPED_TRACE(c.key * 10 + c.parent.toInt());
        const auto problem = ck::checkMasterParent(conn(), table, guards, c.key, c.parent);
        EXPECT_EQ(problem.has_value(), c.refused);
        if (problem) {
            EXPECT_EQ(problem->textId, "CKM10000001");
        }
    }

    // Through the form: the head office cannot move below its own branch.
    ck::ScriptedMessages msgs;
    // The same loop as the case {1, 3}, now chosen in the form. The save must be refused with the
    // same message and the stored parent stay 0.
    ASSERT_TRUE(departments->ADOQuery1.locate("H100_001", 1));
    departments->ActUpdateExecute();
    choose(*departments, "H100_003", "North");
    departments->ActSaveExecute();
    EXPECT_FALSE(departments->lastSaveSucceeded());
    EXPECT_EQ(msgs.lastId(), "CKM10000001");
    EXPECT_EQ(conn().value("select H100_003 from HRM100 where H100_001=1").toInt(), 0);
    // The refused save left the form in edit, so the change is dropped before moving to another
    // row.
    departments->ActCancelExecute();
    // A department with sub-departments stays.
    ASSERT_TRUE(departments->ADOQuery1.locate("H100_001", 2));
    msgs.clear();
    departments->ActDeleteExecute();
    // Department 3 lies below 2, and that reference alone blocks the delete.
    EXPECT_EQ(msgs.ids(), QStringList{"CKU10003003"});

    // The fixed employee states stay; a state of the user's goes.
    conn().exec("insert into HRM130 (H130_002,H130_003) values ('09','Trial')");
    auto states = open("THrm130_01Form");
    ASSERT_NE(states, nullptr);
    // States 1 and 2 are refused with a message of their own, not the one for rows in use; no
    // employee exists yet that could hold them.
    for (int id : {1, 2}) {
        ASSERT_TRUE(states->ADOQuery1.locate("H130_001", id));
        msgs.clear();
        states->ActDeleteExecute();
        EXPECT_EQ(msgs.ids(), QStringList{"CKM10000002"});
    }
    ASSERT_TRUE(states->ADOQuery1.locate("H130_002", "09"));
    msgs.queueAnswer(ck::kAnswerYes);
    states->ActDeleteExecute();
    // The two fixed states are left, the added one is gone.
    EXPECT_EQ(conn().value("select count(*) from HRM130").toInt(), 2);

    // An executor of a work order is in use, but [1] does not hold 11.
    conn().exec("insert into HRM150 (H150_001,H150_002,H150_003,H150_005,H150_012) values"
                " (1,'E1','A',1,1),(11,'E11','B',1,1)");
    conn().exec("insert into TAS520 (T520_001,T520_002,T520_003) values ('W1','T1','[1][7]')");
    // Only the id list is set, so the result depends on nothing but the text in T520_003.
    ck::MasterGuards executors;
    executors.idLists.append(ck::MasterReference{"TAS520", "T520_003", QString()});
    auto employees = open("THrm150_01Form");
    ASSERT_NE(employees, nullptr);
    // Id 1 is found as "[1]" in "[1][7]". Id 11 would have to appear as "[11]"; a search for the
    // bare digit would confuse such ids, and the brackets prevent that.
    EXPECT_EQ(ck::checkGuardedDelete(conn(), employees->masterTable(), executors, 1)->textId, "CKU10003003");
    EXPECT_EQ(ck::checkGuardedDelete(conn(), employees->masterTable(), executors, 11), std::nullopt);
}

// A class added in the form is offered as a parent at once; a rename shows in
// the list's parent column; a deleted class is no longer offered.
TEST_P(MasterDataTest, ParentListsFollowTheRowsTheFormWrites)
{
    ck::ScriptedMessages msgs;
    auto classes = open("TInv120_01Form");
    ASSERT_NE(classes, nullptr);
    // The pointer is kept for the whole test: the same combo box must show the changed classes
    // without the form being opened again.
    auto *parent = qobject_cast<QComboBox *>(classes->editorOf("I120_004"));
    ASSERT_NE(parent, nullptr);
    classes->ActInsertExecute();
    setText(*classes, "I120_002", "H");
    setText(*classes, "I120_003", "Hardware");
    classes->ActSaveExecute();
    ASSERT_TRUE(classes->lastSaveSucceeded());

    classes->ActInsertExecute();
    setText(*classes, "I120_002", "P");
    setText(*classes, "I120_003", "Printers");
    // "Hardware" was saved a moment ago in this form, so finding it here proves that the parent
    // list was refreshed by the save.
    choose(*classes, "I120_004", "Hardware");
    classes->ActSaveExecute();
    ASSERT_TRUE(classes->lastSaveSucceeded());
    // The child stores the id of its parent, which is why a later rename of the parent needs no
    // write to the child.
    const QVariant hardware = conn().value("select I120_001 from INV120 where I120_002='H'");
    EXPECT_EQ(conn().value("select I120_004 from INV120 where I120_002='P'"), hardware);
    // After the save the form stands on the saved row, and the _LK column gives the parent's name
    // for the stored id.
    EXPECT_EQ(classes->ADOQuery1.value("I120_004_LK").toString(), "Hardware");

    ASSERT_TRUE(classes->ADOQuery1.locate("I120_002", "H"));
    classes->ActUpdateExecute();
    setText(*classes, "I120_003", "Devices");
    classes->ActSaveExecute();
    ASSERT_TRUE(classes->lastSaveSucceeded());
    // The new name is offered and the old one gone; findText() gives -1 for a missing entry.
    EXPECT_GE(parent->findText("Devices"), 0);
    EXPECT_LT(parent->findText("Hardware"), 0);
    ASSERT_TRUE(classes->ADOQuery1.locate("I120_002", "P"));
    // Printers itself was not written, yet its row shows the new name of its parent.
    EXPECT_EQ(classes->ADOQuery1.value("I120_004_LK").toString(), "Devices");

    // The form still stands on Printers from the locate above, and nothing lies below that class,
    // so the delete only asks for confirmation.
    msgs.queueAnswer(ck::kAnswerYes);
    classes->ActDeleteExecute();
    EXPECT_EQ(conn().value("select count(*) from INV120").toInt(), 1);
    // A new row is begun to see the parent list a user would get next, then cancelled so that
    // nothing is written.
    classes->ActInsertExecute();
    EXPECT_LT(parent->findText("Printers"), 0);
    EXPECT_GE(parent->findText("Devices"), 0);
    classes->ActCancelExecute();
}

// Contacts and installed machines have no id: partner and name, or customer,
// item and serial, name the row.
TEST_P(MasterDataTest, RowsNamedBySeveralFieldsEnteredRenamedAndKeptWhileInUse)
{
    ck::ScriptedMessages msgs;
    conn().exec("insert into ORD150 (O150_002,O150_003) values ('C1','Acme'),('C2','Beta')");
    conn().exec("insert into INV150 (I150_002,I150_003) values ('P-1','Printer')");
    // Ids are read back by code because the database assigns them; later checks and inserts need
    // them as key values.
    const QVariant acme = conn().value("select O150_001 from ORD150 where O150_002='C1'");
    const QVariant beta = conn().value("select O150_001 from ORD150 where O150_002='C2'");
    const QVariant printer = conn().value("select I150_001 from INV150");

    auto contacts = open("TOrd151_01Form");
    ASSERT_NE(contacts, nullptr);
    // Begins a contact, fills it and tries to save. An empty partner leaves the box untouched,
    // which tests a missing key part. Whether the save succeeded is left to the caller.
    auto addContact = [&](const QString &partner, const QString &name) {
        contacts->ActInsertExecute();
        if (!partner.isEmpty())
            choose(*contacts, "O151_001", partner);
        setText(*contacts, "O151_002", name);
        contacts->ActSaveExecute();
    };
    addContact(QString(), "Wang");
    EXPECT_EQ(msgs.lastId(), "CKU10003001");   // the partner is part of the key
    // The name was filled, so the focus must go to the part of the key that is missing.
    EXPECT_TRUE(contacts->editorOf("O151_001")->hasFocus());
    // The refused insert is still open and holds "Wang", so choosing the partner completes it.
    choose(*contacts, "O151_001", "C1 Acme");
    contacts->ActSaveExecute();
    ASSERT_TRUE(contacts->lastSaveSucceeded());
    addContact("C2 Beta", "Wang");                // the same name at another partner
    ASSERT_TRUE(contacts->lastSaveSucceeded());
    // The blanks around the name are dropped before comparing; otherwise " Wang " would pass as a
    // second contact of the same partner.
    addContact("C1 Acme", " Wang ");
    EXPECT_EQ(msgs.lastId(), "CKU10003005");
    EXPECT_TRUE(contacts->editorOf("O151_002")->hasFocus());
    contacts->ActCancelExecute();

    // Renaming writes the row it came from, and only that one.
    ASSERT_TRUE(contacts->ADOQuery1.locate({"O151_001", "O151_002"}, {acme, "Wang"}));
    contacts->ActUpdateExecute();
    setText(*contacts, "O151_002", "Wang Li");
    setText(*contacts, "O151_004", "Engineer");
    contacts->ActSaveExecute();
    ASSERT_TRUE(contacts->lastSaveSucceeded());
    // A row is written by the key it was loaded with, not by the new one. The other partner's
    // "Wang" stays unchanged, which shows that the partner was part of the condition.
    EXPECT_EQ(conn().row("select O151_002,O151_004 from ORD151 where O151_001=?", {acme}),
              QVariantList({"Wang Li", "Engineer"}));
    EXPECT_EQ(conn().column("select O151_002 from ORD151 where O151_001=?", {beta}), QVariantList{"Wang"});
    // The form still stands on "Wang Li", so this delete leaves only the contact of the other
    // partner.
    msgs.queueAnswer(ck::kAnswerYes);
    contacts->ActDeleteExecute();
    EXPECT_EQ(conn().column("select O151_001 from ORD151"), QVariantList{beta});

    auto machines = open("TOrd153_01Form");
    ASSERT_NE(machines, nullptr);
    auto *from = qobject_cast<ck::DateEdit *>(machines->editorOf("O153_006"));
    auto *to = qobject_cast<ck::DateEdit *>(machines->editorOf("O153_007"));
    // The cast gives null for an editor of another kind, and both pointers are used below.
    ASSERT_TRUE(from && to);
    machines->ActInsertExecute();
    choose(*machines, "O153_001", "C1 Acme");
    choose(*machines, "O153_002", "P-1 Printer");
    machines->ActSaveExecute();
    EXPECT_EQ(msgs.lastId(), "CKU10003001");   // the serial is part of the key
    setText(*machines, "O153_003", "SN-1");
    // The period ends a day before it starts, 1 March to 28 February, and the refusal puts the
    // focus on the end date. Setting the end to the start is accepted, so the bound includes equal
    // dates.
    from->setDate(QDate(2026, 3, 1));
    to->setDate(QDate(2026, 2, 28));
    machines->ActSaveExecute();
    EXPECT_EQ(msgs.lastId(), "UMS10000320");
    EXPECT_TRUE(to->hasFocus());
    to->setDate(QDate(2026, 3, 1));              // a one-day warranty is a period
    machines->ActSaveExecute();
    ASSERT_TRUE(machines->lastSaveSucceeded());
    // A second machine of the same customer and item: only the serial differs, and that is enough
    // for a new key.
    machines->ActInsertExecute();
    choose(*machines, "O153_001", "C1 Acme");
    choose(*machines, "O153_002", "P-1 Printer");
    setText(*machines, "O153_003", "SN-2");
    machines->ActSaveExecute();
    ASSERT_TRUE(machines->lastSaveSucceeded());

    // A call names SN-1: it stays, and so does its key; its address may change.
    conn().exec("insert into SER500 (S500_001,S500_017,S500_018,S500_019) values ('C-1',?,?,'SN-1')",
                {acme, printer});
    ASSERT_TRUE(machines->ADOQuery1.locate("O153_003", "SN-1"));
    // Earlier refusals are still recorded, so the list is emptied before it is compared as a
    // whole.
    msgs.clear();
    machines->ActDeleteExecute();
    EXPECT_EQ(msgs.ids(), QStringList{"CKU10003003"});
    machines->ActUpdateExecute();
    // A key change is refused while a call names the old key, since the call would then point at
    // no machine.
    setText(*machines, "O153_003", "SN-9");
    machines->ActSaveExecute();
    EXPECT_EQ(msgs.lastId(), "CKU10003006");
    // Putting the old serial back in the same edit makes the save acceptable, as only the key is
    // held, not the other fields.
    setText(*machines, "O153_003", "SN-1");
    setText(*machines, "O153_011", "Hall 2");
    machines->ActSaveExecute();
    ASSERT_TRUE(machines->lastSaveSucceeded());
    // A free machine moves to another customer.
    ASSERT_TRUE(machines->ADOQuery1.locate("O153_003", "SN-2"));
    machines->ActUpdateExecute();
    // The customer is part of the key too, but no call names SN-2, so the row may take a new one.
    choose(*machines, "O153_001", "C2 Beta");
    machines->ActSaveExecute();
    ASSERT_TRUE(machines->lastSaveSucceeded());
    // SN-1 kept its customer and got the address, and SN-2 alone is found at the other customer:
    // each save reached just its own row.
    EXPECT_EQ(conn().row("select O153_001,O153_011 from ORD153 where O153_003='SN-1'"), QVariantList({acme, "Hall 2"}));
    EXPECT_EQ(conn().column("select O153_003 from ORD153 where O153_001=?", {beta}), QVariantList{"SN-2"});
    // The grid must show the caption of the new customer in the current row, not the one from
    // before the move.
    EXPECT_EQ(machines->dxDBGrid1->cellText(machines->ADOQuery1.row(), "O153_001_LK"), "C2 Beta");
}

// Takes the declaration of a working form and breaks one rule at a time: an id beside key fields,
// no key at all, a key column that is no field, a reference with fewer columns than the key, and a
// date bound naming an unknown field.
TEST_P(MasterDataTest, KeyOfSeveralFieldsDeclaredSoundly)
{
    auto machines = open("TOrd153_01Form");
    ASSERT_NE(machines, nullptr);
    const ck::MasterTable &good = machines->masterTable();
    struct Case { const char *name; std::function<void(ck::MasterTable &)> spoil; };
    const Case cases[] = {
        {"id and key fields", [](ck::MasterTable &t) { t.keyField = "O153_001"; }},
        {"neither", [](ck::MasterTable &t) { t.keyFields.clear(); }},
        {"key not a field", [](ck::MasterTable &t) { t.keyFields.append("O153_004x"); }},
        {"reference too short", [](ck::MasterTable &t) { t.references.first().columns.removeLast(); }},
        {"bound not a field", [](ck::MasterTable &t) { t.fields.last().notBefore = "O153_099"; }},
    };
    // The untouched declaration has to pass first; otherwise the throws below would prove nothing
    // about the single changes.
    EXPECT_NO_THROW(ck::validateMasterTable(good));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh copy, so the damage of one does not reach the next or the
        // form's own table.
        ck::MasterTable bad = good;
        c.spoil(bad);
        EXPECT_THROW(ck::validateMasterTable(bad), std::logic_error);
    }
}

// Gives the suite its database parameters; each test above then runs on both engines.
VE_INSTANTIATE_DB_TEST(MasterDataTest);

} // namespace
