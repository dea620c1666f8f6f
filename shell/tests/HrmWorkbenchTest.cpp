// The personnel workbench over a full scratch account set, on both engines:
// the department subtree cut to the user's scope, the post and state
// filters, the employee form opened on the right employee, rights, and the
// delete of an employee with its details or its refusal.
#include "shell/HrmW00_01.h"
#include "shell/ShellRules.h"

#include "corekit/base/Connection.h"
#include "corekit/core/FormRegistry.h"
#include "corekit/core/Messages.h"
#include "corekit/core/Session.h"
#include "corekit/testsupport/TestDb.h"
#include "corekit/ui/BrowseGrid.h"
#include "corekit/ui/ModalRunner.h"

#include <QtGui/QAction>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialog>

#include <gtest/gtest.h>

namespace {

// What the workbench asked of the employee form.
QStringList g_calls;

// Stands in for the real employee form and logs each call to g_calls, so a test can compare the
// calls and their order. Q_INVOKABLE puts the methods in the meta-object, where they can be called
// by name without this class's header.
class FakeEmployeeForm : public QDialog
{
    Q_OBJECT
public:
    explicit FakeEmployeeForm(QWidget *parent) : QDialog(parent) { g_calls << QStringLiteral("create"); }
    Q_INVOKABLE bool OpenData(const QString &number)
    {
        // The number becomes part of the entry, as in "open E3", so opening the wrong employee
        // fails the comparison.
        g_calls << QStringLiteral("open ") + number;
        return true;
    }
    Q_INVOKABLE void ActInsertExecute() { g_calls << QStringLiteral("insert"); }
    Q_INVOKABLE void ActUpdateExecute() { g_calls << QStringLiteral("update"); }
};

QWidget *makeEmployeeForm(QWidget *parent)
{
    return new FakeEmployeeForm(parent);
}

// Seeds a small department tree with five employees and puts the fake form in the registry under
// the real form's class name. Tests that need a limited user call logInOrdinary before they build
// the workbench.
class HrmWorkbenchTest : public ck::test::AccountSetTest
{
protected:
    void SetUp() override
    {
        AccountSetTest::SetUp();
        if (IsSkipped())
            return;
        ck::Connection &c = conn();
        // Head office > Sales, Works; posts Clerk, Manager.
        c.exec("insert into HRM100 (H100_001,H100_002,H100_003,H100_004) values (1,'Head office',0,1),"
               "(2,'Sales',1,1),(3,'Works',0,1)");
        c.exec("insert into HRM120 (H120_001,H120_002,H120_003) values (1,'CLK','Clerk'),(2,'MGR','Manager')");
        // H150_005 is the department, H150_008 the post and H150_012 the state. E4 alone has state
        // 2, and E5 has post 99, which HRM120 lacks.
        c.exec("insert into HRM150 (H150_001,H150_002,H150_003,H150_005,H150_008,H150_012) values "
               "(1,'E1','Head clerk',1,1,1),(2,'E2','Sales clerk',2,1,1),(3,'E3','Sales manager',2,2,1),"
               "(4,'E4','Works leaver',3,1,2),(5,'E5','No post',3,99,1)");
        // The token identifies this registration, so TearDown can take it out again and the
        // process-wide registry does not keep the fake.
        m_token = ck::FormRegistry::instance().add(QStringLiteral("THrm150_01Form"), &makeEmployeeForm);
        g_calls.clear();
    }

    void TearDown() override
    {
        ck::FormRegistry::instance().remove(m_token);
        AccountSetTest::TearDown();
    }

    // An ordinary user granted `departments`.
    void logInOrdinary(const QList<int> &departments)
    {
        const int user = ck::test::addUser(conn(), "ann");
        // One grant row per department. An empty list writes none, which gives a user without any
        // scope.
        for (int d : departments)
            conn().exec("insert into SYS500C (S500C_001,S500C_002,S500C_003,S500C_004) values (?,?,'DEP',1)", {user, d});
        // The login comes last, when the grants are already in the table.
        logInAs(user);
    }

    static QStringList shown(THrmW00_01Form &w)
    {
        QStringList out;
        // Rows are taken in query order, so the comparisons in the tests check the order as well
        // as the set.
        for (int r = 0; r < w.qryMaster.recordCount(); ++r)
            out << w.qryMaster.value(r, QStringLiteral("H150_002")).toString();
        return out;
    }

    // Changes one filter and searches. The other combo boxes keep their choice, so successive
    // calls narrow the list together.
    static void choose(THrmW00_01Form &w, QComboBox *combo, const QString &text)
    {
        const int i = combo->findText(text);
        // On failure only this helper returns, and the test goes on with the earlier list.
        ASSERT_GE(i, 0) << text.toStdString();
        combo->setCurrentIndex(i);
        w.sbSearchClick();
    }

    quint64 m_token = 0;
};

TEST_P(HrmWorkbenchTest, SubtreePostAndStateFilters)
{
    THrmW00_01Form w;
    // The root lists every employee of the join: E5's post is missing.
    EXPECT_EQ(shown(w), QStringList({"E1", "E2", "E3", "E4"}));
    // No value means no department limit, which differs from an empty set.
    EXPECT_FALSE(w.departmentFilter().has_value());
    // Head office is department 1 and Sales has it as parent, so the filter covers 1 and 2: E1, E2
    // and E3. Works is a second root and stays out.
    choose(w, w.cbDept, "Head office");
    EXPECT_EQ(shown(w), QStringList({"E1", "E2", "E3"}));
    // The department still applies. Of E1, E2 and E3, the first two have post 1 and E3 has post 2.
    choose(w, w.cbPosit, "Clerk");
    EXPECT_EQ(shown(w), QStringList({"E1", "E2"}));
    choose(w, w.cbDept, "Sales");
    EXPECT_EQ(shown(w), QStringList({"E2"}));
    // Entry 0 of each combo box lifts its filter. Both must be lifted first: with Sales still
    // chosen, E4 of Works could not appear.
    choose(w, w.cbPosit, w.cbPosit->itemText(0));
    choose(w, w.cbDept, w.cbDept->itemText(0));
    choose(w, w.cbStatus, "离职");
    EXPECT_EQ(shown(w), QStringList({"E4"}));
    EXPECT_EQ(w.recordCount(), 1);
}

TEST_P(HrmWorkbenchTest, AnOrdinaryUserSeesTheScopeOnly)
{
    // Head office and Works granted, Sales (below Head office) not.
    logInOrdinary({1, 3});
    THrmW00_01Form w;
    EXPECT_EQ(w.cbDept->count(), 3);   // all, Head office, Works
    // E2 and E3 drop out with Sales. E5 is in the granted Works but is still lost to the join on
    // its missing post.
    EXPECT_EQ(shown(w), QStringList({"E1", "E4"}));
    choose(w, w.cbDept, "Head office");
    EXPECT_EQ(shown(w), QStringList({"E1"}));
    // The subtree of Head office is 1 and 2, the grants are 1 and 3, and what they share is 1.
    EXPECT_EQ(*w.departmentFilter(), QSet<qint64>({1}));
}

TEST_P(HrmWorkbenchTest, AUserWithoutScopeSeesNoEmployee)
{
    logInOrdinary({});
    THrmW00_01Form w;
    EXPECT_EQ(w.cbDept->count(), 1);
    EXPECT_EQ(shown(w), QStringList());
    // The filter must be present although nothing is granted, since an absent one would list
    // everybody as it does for an unrestricted user.
    EXPECT_TRUE(w.departmentFilter().has_value());
}

TEST_P(HrmWorkbenchTest, TheEmployeeFormOpensOnTheCurrentEmployee)
{
    // Accepts the dialog at once, so each action runs through without a user.
    ck::ScriptedModals modals([](QDialog &) { return int(QDialog::Accepted); });
    THrmW00_01Form w;
    ASSERT_TRUE(w.qryMaster.locate("H150_002", "E3"));
    w.ActUpdateExecute();
    // The employee is opened before the edit starts, because the update applies to the record the
    // form holds.
    EXPECT_EQ(g_calls, QStringList({"create", "open E3", "update"}));
    g_calls.clear();
    w.ActInsertExecute();
    // An insert opens no employee, even though the workbench has a current one.
    EXPECT_EQ(g_calls, QStringList({"create", "insert"}));
    g_calls.clear();
    ASSERT_TRUE(w.qryMaster.locate("H150_002", "E2"));
    w.ActOpenExecute();
    EXPECT_EQ(g_calls, QStringList({"create", "open E2"}));
}

TEST_P(HrmWorkbenchTest, InsertUpdateAndDeleteFollowTheEmployeeRights)
{
    logInOrdinary({1, 2, 3});
    // The flags 1,0,1,0,1 fill S500B_004 to S500B_008 and match open, insert, update, delete and
    // export in that order. Alternating them makes a mix-up of two neighbours show.
    conn().exec("insert into SYS500B (S500B_001,S500B_002,S500B_004,S500B_005,S500B_006,S500B_007,S500B_008) "
                "select ?,S500D_011,1,0,1,0,1 from SYS500D where S500D_001='HRM150'",
                {ck::session().AUserID});
    // Built after the rights are stored, so the actions are enabled by them.
    THrmW00_01Form w;
    EXPECT_TRUE(w.ActOpen->isEnabled());
    EXPECT_FALSE(w.ActInsert->isEnabled());
    EXPECT_TRUE(w.ActUpdate->isEnabled());
    EXPECT_FALSE(w.ActDelete->isEnabled());
    EXPECT_TRUE(w.ActExport->isEnabled());
}

TEST_P(HrmWorkbenchTest, DeleteTakesTheDetailsOrRefusesAUsedEmployee)
{
    ck::ScriptedMessages msgs;
    conn().exec("insert into HRM152 (H152_001,H152_002) values (1,'A-1'),(2,'B-1')");
    conn().exec("insert into HRM155 (H155_001) values (1)");
    // T510_024 is 2, which ties this row to E2. The 1 in T510_003 does not count as a use of E1,
    // whose delete succeeds below.
    conn().exec("insert into TAS510 (T510_001,T510_003,T510_024) values ('T1',1,2)");
    THrmW00_01Form w;

    ASSERT_TRUE(w.qryMaster.locate("H150_002", "E2"));
    msgs.queueAnswer(ck::kAnswerYes);
    w.ActDeleteExecute();
    EXPECT_EQ(msgs.lastId(), "CKU10003003");
    // E2's detail row must survive, or the refusal would have left the employee half deleted.
    EXPECT_EQ(conn().value("select count(*) from HRM152 where H152_001=2").toInt(), 1);

    ASSERT_TRUE(w.qryMaster.locate("H150_002", "E1"));
    // Answering no must leave the employee in place. The same delete is then repeated with yes.
    msgs.queueAnswer(ck::kAnswerNo);
    w.ActDeleteExecute();
    EXPECT_EQ(conn().value("select count(*) from HRM150 where H150_001=1").toInt(), 1);
    // Delete acts on the current row, so E1 is located again before the second try.
    ASSERT_TRUE(w.qryMaster.locate("H150_002", "E1"));
    msgs.queueAnswer(ck::kAnswerYes);
    w.ActDeleteExecute();
    EXPECT_EQ(conn().value("select count(*) from HRM150 where H150_001=1").toInt(), 0);
    EXPECT_EQ(conn().value("select count(*) from HRM152 where H152_001=1").toInt(), 0);
    EXPECT_EQ(conn().value("select count(*) from HRM155").toInt(), 0);
    EXPECT_EQ(shown(w), QStringList({"E2", "E3", "E4"}));
}

VE_INSTANTIATE_DB_TEST(HrmWorkbenchTest);

} // namespace

#include "HrmWorkbenchTest.moc"
