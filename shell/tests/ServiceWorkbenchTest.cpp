// The service workbench with the real service and task packages, loaded as
// the main program loads them: refusals by state, a call recorded through
// the call dialog, and a task prefilled from a call and saved.
#include "shell/SerW00_01.h"

#include "corekit/base/Connection.h"
#include "corekit/core/Messages.h"
#include "corekit/core/PackageLoader.h"
#include "corekit/data/Commfun.h"
#include "corekit/testsupport/TestDb.h"
#include "corekit/ui/DateEdit.h"

#include <QtCore/QCoreApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

#include <functional>

namespace {

// A missing widget is reported under its name. EXPECT is used because the ASSERT macros cannot
// stand in a function that returns a value.
template<class T>
T *part(QDialog &dialog, const char *name)
{
    T *w = dialog.findChild<T *>(QLatin1String(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
}

// Ids are compared as text, so a key the dialog holds as a 32-bit number still equals the 64-bit
// one kept here. Selecting by code does not send the activated signal.
void choose(QComboBox *box, const QVariant &id)
{
    for (int i = 0; i < box->count(); ++i) {
        if (box->itemData(i).toString() == id.toString()) {
            box->setCurrentIndex(i);
            return;
        }
    }
    ADD_FAILURE() << "no item " << qPrintable(id.toString()) << " in " << qPrintable(box->objectName());
}

// Gives each test a fresh account set with one customer, employee, item and machine and three
// calls. Dialogs do not wait for a user: the runner set here passes them to m_hand.
class ServiceWorkbench : public ck::test::DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A skip in the base class leaves only the base SetUp, so it has to be asked for here
        // before the connection is used.
        if (IsSkipped())
            return;
        ck::test::createStandardAccountSet(conn());
        // The insert hands back the key of the new row, which the rows below refer to.
        m_customer = conn().insert("insert into ORD150 (O150_002,O150_003) values ('C1','Acme')", {}, "O150_001");
        m_employee = conn().insert("insert into HRM150 (H150_002,H150_003) values ('E1','Li')", {}, "H150_001");
        m_item = conn().insert("insert into INV150 (I150_002,I150_003) values ('P-1','Printer')", {}, "I150_001");
        // The one machine of this customer. Its serial number SN-1 is looked for in the recorded
        // call later.
        conn().exec("insert into ORD153 (O153_001,O153_002,O153_003) values (?,?,'SN-1')", {m_customer, m_item});
        m_category = conn().insert("insert into SER100 (S100_002,S100_003,S100_004) values ('Repair',0,1)", {},
                                   "S100_001");
        // A task category of the same name takes the task.
        m_taskCategory = conn().insert("insert into TAS100 (T100_002,T100_003,T100_005,T100_006) "
                                       "values ('Repair',0,1,0)",
                                       {}, "T100_001");
        const QDateTime today = QDate::currentDate().startOfDay();
        // Number, state, dispatched: C1 is in state 1, C2 in state 2 and not dispatched, C3 in
        // state 2 and dispatched. The refusals in the first test rest on these three combinations.
        for (const auto &[no, state, dispatched] : {std::tuple{"C1", 1, 0}, {"C2", 2, 0}, {"C3", 2, 1}})
            conn().exec("insert into SER500 (S500_001,S500_002,S500_003,S500_004,S500_005,S500_006,S500_007,S500_008,"
                        "S500_009,S500_010,S500_017,S500_020,S500_033) values (?,?,?,?,50,0,?,600,1,?,?,?,'Jams')",
                        {QString::fromLatin1(no), QString(QStringLiteral("Call ") + QLatin1String(no)), state,
                         m_category, today, m_employee, m_customer, dispatched});
        ck::PackageLoader::setProgramFolder(QCoreApplication::applicationDirPath() + QStringLiteral("/../bin"));
        // Notes the class of each dialog before acting on it. With no hand set, the dialog counts
        // as cancelled, so an unexpected one cannot block the test.
        TSerW00_01Form::setDialogRunner([this](QDialog &dialog) {
            m_opened << QLatin1String(dialog.metaObject()->className());
            return m_hand ? m_hand(dialog) : int(QDialog::Rejected);
        });
    }

    // A failed ASSERT leaves this function, not the test that called it; the message carries the
    // loader's own detail.
    void load(const char *package)
    {
        ck::PackageError error = ck::PackageError::None;
        QString detail;
        ASSERT_GT(ck::PackageLoader::load(QLatin1String(package), &error, &detail), 0) << qPrintable(detail);
    }

    void TearDown() override
    {
        // The runner holds a pointer to this fixture, so it has to go before the fixture does. The
        // packages are unloaded before the base class ends its own part.
        TSerW00_01Form::setDialogRunner({});
        ck::PackageLoader::unloadAll();
        ck::PackageLoader::setProgramFolder(QString());
        DbTest::TearDown();
    }

    QVariant value(const char *sql, const QVariantList &params = {}) { return conn().value(QLatin1String(sql), params); }

    qint64 m_customer = 0, m_employee = 0, m_item = 0, m_category = 0, m_taskCategory = 0;
    // Plays the user in the next dialog and returns its result. Each step of a test sets its own.
    std::function<int(QDialog &)> m_hand;
    QStringList m_opened;
};

} // namespace

// The first command has to come before the package is loaded, since the missing package is what it
// tests.
TEST_P(ServiceWorkbench, RefusesByStateAndSaysWhenAPackageIsMissing)
{
    ck::ScriptedMessages msgs;
    TSerW00_01Form wb;
    // Without the service package nothing is listed and the commands say why.
    wb.ActUpdateExecute();
    EXPECT_TRUE(msgs.ids().contains("UMS10000002"));
    load("VeSER.vep");
    wb.sbSearchClick();
    ASSERT_EQ(wb.qryMaster.recordCount(), 3);
    // C2 is past the state in which a call can be changed or deleted, C3 already has its task, and
    // C1 has none to open.
    struct Case
    {
        const char *call;
        std::function<void()> command;
        const char *message;
    } cases[] = {
        {"C2", [&] { wb.ActUpdateExecute(); }, "UMS10000361"},
        {"C2", [&] { wb.ActDeleteExecute(); }, "UMS10000362"},
        {"C3", [&] { wb.ActNewTaskExecute(); }, "UMS10000368"},
        {"C1", [&] { wb.ActOpenTaskExecute(); }, "UMS10000367"},
        {"C2", [&] { wb.ActNewTaskExecute(); }, "SERW0001202"},   // not dispatched, but no task package
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.call);
        // Each case expects exactly one message, so those of the case before have to go first.
        msgs.clear();
        // The commands work on the current row, so the call is chosen by moving the query to it.
        ASSERT_TRUE(wb.qryMaster.locate(QStringLiteral("S500_001"), QLatin1String(c.call)));
        c.command();
        EXPECT_EQ(msgs.ids(), QStringList{QLatin1String(c.message)});
    }
    // The state refuses before anything is asked; a new call is asked once.
    ASSERT_TRUE(wb.qryMaster.locate(QStringLiteral("S500_001"), QStringLiteral("C1")));
    msgs.clear();
    // The answer has to be queued before the command, which asks while it runs.
    msgs.queueAnswer(ck::kAnswerYes);
    wb.ActDeleteExecute();
    EXPECT_EQ(msgs.ids(), QStringList{"UMS10000008"});
    EXPECT_EQ(value("select count(*) from SER500 where S500_001='C1'").toInt(), 0);
    // The row is gone from the table, and the list on screen was read again: three calls became
    // two.
    EXPECT_EQ(wb.qryMaster.recordCount(), 2);
}

// Goes the whole way from a new call to the task made from another one. Both packages are needed:
// one for the call dialog, one for the task dialog.
TEST_P(ServiceWorkbench, RecordsACallAndRaisesAPrefilledTask)
{
    ck::ScriptedMessages msgs;
    load("VeSER.vep");
    load("VeTAS.vep");
    TSerW00_01Form wb;
    m_hand = [&](QDialog &d) {
        part<QLineEdit>(d, "edtName")->setText(QStringLiteral("Toner smears"));
        choose(part<QComboBox>(d, "cbClass"), m_category);
        choose(part<QComboBox>(d, "cbEmployee"), m_employee);
        QComboBox *customer = part<QComboBox>(d, "cbCustomer");
        choose(customer, m_customer);
        // Choosing by code sends no activated signal, so it is sent by hand, as a user's choice
        // would, before the machine list is looked at.
        customer->activated(customer->currentIndex());
        QComboBox *machine = part<QComboBox>(d, "cbMachine");
        // The first entry is not a machine; the second is the customer's only one, SN-1.
        EXPECT_EQ(machine->count(), 2);
        machine->setCurrentIndex(1);
        // Goes through the dialog's own OK handling, so its checks and its saving are tested too.
        part<QPushButton>(d, "bbtnOk")->click();
        return d.result();
    };
    wb.ActInsertExecute();
    // The call gets its number while it is saved, so it is looked up by the name typed above.
    const QString call = value("select S500_001 from SER500 where S500_002='Toner smears'").toString();
    ASSERT_FALSE(call.isEmpty()) << qPrintable(msgs.ids().join(','));
    // The dialog was given a machine, not a serial number; SN-1 was taken over from the machine
    // chosen.
    EXPECT_EQ(value("select S500_019 from SER500 where S500_001=?", {call}).toString(), "SN-1");
    EXPECT_EQ(value("select S500_003 from SER500 where S500_001=?", {call}).toInt(), 1);
    // The workbench stands on the new call after searching again.
    ASSERT_TRUE(wb.qryMaster.locate(QStringLiteral("S500_001"), QStringLiteral("C2")));

    // A task from a call in state 2 that is not dispatched: prefilled, saved,
    // and the call is dispatched from then on.
    m_hand = [&](QDialog &d) -> int {
        // Everything up to the description was filled in before the hand touched the dialog, from
        // the values SetUp gave call C2.
        EXPECT_EQ(part<QLineEdit>(d, "edtName")->text(), "Call C2");
        EXPECT_EQ(part<QComboBox>(d, "cbClass")->currentData().toLongLong(), m_taskCategory);
        EXPECT_EQ(part<QComboBox>(d, "cbSource")->currentIndex(), 1);
        EXPECT_EQ(part<QLineEdit>(d, "edtSource")->text(), "C2");
        EXPECT_EQ(part<QComboBox>(d, "cbCustomer")->currentData().toLongLong(), m_customer);
        EXPECT_EQ(part<ck::DateEdit>(d, "edtPlanStart")->date(), QDate::currentDate());
        // The description, the dialog's only memo.
        auto *description = d.findChild<QPlainTextEdit *>();
        EXPECT_TRUE(description && description->toPlainText() == QLatin1String("Jams"));
        // The code is typed only where the dialog lets it be; otherwise it is left as the dialog
        // shows it.
        if (QLineEdit *code = part<QLineEdit>(d, "edtCode"); !code->isReadOnly())
            code->setText(QStringLiteral("T9"));
        choose(part<QComboBox>(d, "cbManager"), m_employee);
        part<QPushButton>(d, "bbtnOk")->click();
        return d.result();
    };
    wb.ActNewTaskExecute();
    // The task points back to its call: the source kind 1 seen in the dialog, and the call's
    // number.
    const QString task = value("select T510_001 from TAS510 where T510_008=1 and T510_009='C2'").toString();
    ASSERT_FALSE(task.isEmpty()) << qPrintable(msgs.ids().join(','));
    EXPECT_EQ(value("select S500_020 from SER500 where S500_001='C2'").toInt(), 1);
    // The row must still be C2, because the next two commands act on the current call.
    EXPECT_EQ(wb.qryMaster.value(QStringLiteral("S500_001")).toString(), "C2");
    msgs.clear();
    // The same command on the same call is now refused, with the message C3 gave in the first
    // test.
    wb.ActNewTaskExecute();
    EXPECT_EQ(msgs.ids(), QStringList{"UMS10000368"});
    // The call and task dialogs above were noted too; only the next one is of interest.
    m_opened.clear();
    // Without a hand the dialog is noted and cancelled, which is enough to see which one opens.
    m_hand = {};
    wb.ActOpenTaskExecute();
    EXPECT_EQ(m_opened, QStringList{"TTas510_02Form"});
}

// TEST_P only describes the tests; they run once this line supplies their parameters.
VE_INSTANTIATE_DB_TEST(ServiceWorkbench);
