// The administration dialogs driven as a user would: buttons, messages
// answered by script, rows checked in the database.
#include "corekit/core/Messages.h"
#include "corekit/core/Session.h"
#include "corekit/data/Commfun.h"
#include "corekit/data/Sysdata.h"
#include "corekit/testsupport/TestDb.h"
#include "sysadmin/Sys300_01.h"
#include "sysadmin/Sys400_01.h"
#include "sysadmin/Sys410_01.h"
#include "sysadmin/Sys800_01.h"
#include "sysadmin/Sys900_01.h"
#include "sysadmin/Sys910_02.h"
#include "sysadmin/Sys910_03.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtGui/QAccessible>
#include <QtGui/QKeyEvent>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableWidget>

using namespace ck;

namespace {

// Goes through Commfun, so it reads the account set the forms work on. A null or a query without
// rows becomes 0 through toInt, so an expected 0 does not prove that the row exists.
int count(const QString &sql)
{
    return Commfun::GetValue(sql).toInt();
}

} // namespace

// Gives each test an account set with two users, admin and anna, and a session that names its
// database. Several tests count SYS500A rows or pick users by position, so another user added here
// would shift their numbers.
class AdminFormsTest : public test::AccountSetTest
{
protected:
    void SetUp() override
    {
        test::AccountSetTest::SetUp();
        // A skip in the base SetUp leaves just that function. Without this check the lines below
        // would run with no database behind them.
        if (IsSkipped())
            return;
        // The order matters: admin gets id 1 and anna id 2, and the tests below use these numbers
        // as log users, list positions and alert recipients.
        test::addUser(conn(), QStringLiteral("admin"));
        test::addUser(conn(), QStringLiteral("anna"));
        // The backup name is derived from this. SQLite names a file within a folder, the server a
        // plain lower-case database name, so the stem comes out as VEERP_1 or veerp_1.
        session().AFileName = isSqlite() ? QStringLiteral("Data/VEERP_1.db") : QStringLiteral("veerp_1");
    }
};

// Walks one backup file through both dialogs: written, not overwritten, proposed for the restore,
// declined, restored, and last a path where no file exists.
TEST_P(AdminFormsTest, BackupThenRestoreThroughTheDialogs)
{
    test::TempHome home;
    QDir().mkpath(home.file(QStringLiteral("bak")));
    // Set before the form is built, because the constructor already fills edtPath from this
    // parameter. The folder must exist by the time OK is clicked.
    Commfun::SetSysParams(QStringLiteral("SYS0017"), home.file(QStringLiteral("bak")));
    ScriptedMessages messages;

    TSys400_01Form backup;
    const QString expected = home.file(QStringLiteral("bak/VEERP_1_%1.dat"))
                                 .arg(Commfun::GetServerDate().toString(QStringLiteral("yyyyMMdd")));
    // Compared in upper case because the stem follows the case of the session's database name,
    // which differs between the two engines.
    EXPECT_EQ(QFileInfo(backup.edtPath->text()).fileName().toUpper(), QFileInfo(expected).fileName().toUpper());
    ASSERT_TRUE(backup.bbtnOkClick());
    EXPECT_EQ(messages.lastId(), QStringLiteral("UMS10000111"));
    EXPECT_TRUE(QFileInfo::exists(backup.edtPath->text()));
    // Joins the log to the program table: the log row holds the number from S500D_011, not the
    // code SYS400, so the join proves that the right program was logged.
    EXPECT_EQ(count(QStringLiteral("select count(*) from SYS300,SYS500D where S300_002=S500D_011 and S500D_001='SYS400'")), 1);
    // The file exists now: declining leaves it alone.
    messages.queueAnswer(kAnswerNo);
    EXPECT_FALSE(backup.bbtnOkClick());

    // Makes the restore visible in the user count: 2 at the backup, 1 from here on, still 1 after
    // the declined restore and 2 again after the accepted one.
    conn().exec(QStringLiteral("delete from SYS500A where S500A_002='anna'"));
    TSys410_01Form restore;
    EXPECT_EQ(restore.edtPath->text(), backup.edtPath->text());   // the latest backup is proposed
    // Answers are queued before the click, since the dialog asks its question while the click is
    // still running.
    messages.queueAnswer(kAnswerNo);
    EXPECT_FALSE(restore.bbtnOkClick());
    EXPECT_EQ(count(QStringLiteral("select count(*) from SYS500A")), 1);
    messages.queueAnswer(kAnswerYes);
    ASSERT_TRUE(restore.bbtnOkClick());
    EXPECT_EQ(messages.lastId(), QStringLiteral("UMS10000133"));
    EXPECT_EQ(count(QStringLiteral("select count(*) from SYS500A")), 2);
    // The backup was taken before its log row; the restore writes its own.
    EXPECT_EQ(count(QStringLiteral("select count(*) from SYS300")), 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from SYS300,SYS500D where S300_002=S500D_011 and S500D_001='SYS410'")), 1);

    restore.edtPath->setText(home.file(QStringLiteral("bak/none.dat")));
    // Yes is queued here as well, so the refusal comes from the missing file and not from a
    // declined question.
    messages.queueAnswer(kAnswerYes);
    EXPECT_FALSE(restore.bbtnOkClick());
    EXPECT_EQ(messages.lastId(), QStringLiteral("UMS10000113"));
}

// The file is deliberately no backup, so both attempts fail and the message id tells how far each
// one got: first stopped by the logged-in user, then past that check.
TEST_P(AdminFormsTest, RestoreWaitsUntilOtherUsersHaveLoggedOut)
{
    test::TempHome home;
    QFile file(home.file(QStringLiteral("some.dat")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a backup");
    file.close();
    const int anna = count(QStringLiteral("select S500A_001 from SYS500A where S500A_002='anna'"));
    // One clock reading serves both login times and the later ageing, so the row is first exactly
    // current and then exactly an hour old.
    const QDateTime now = Commfun::GetServerDate();
    conn().exec(QStringLiteral("insert into SYS500E (S500E_001,S500E_002,S500E_003,S500E_005) values (?,?,?,'pc7')"),
                {anna, now, now});
    ScriptedMessages messages;
    TSys410_01Form restore;
    restore.edtPath->setText(file.fileName());
    messages.queueAnswer(kAnswerYes);
    EXPECT_FALSE(restore.bbtnOkClick());
    // Stops the test here when no message came, because last() must not be called on an empty
    // list.
    ASSERT_FALSE(messages.messages().isEmpty());
    EXPECT_EQ(messages.messages().last().id, QStringLiteral("SYS41001012"));
    EXPECT_TRUE(messages.messages().last().text.contains(QStringLiteral("anna")));
    EXPECT_EQ(count(QStringLiteral("select count(*) from SYS500A")), 2);
    // Gone (or stale): the restore goes ahead and finds the file is no backup.
    conn().exec(QStringLiteral("update SYS500E set S500E_003=? where S500E_001=?"), {now.addSecs(-3600), anna});
    messages.queueAnswer(kAnswerYes);
    EXPECT_FALSE(restore.bbtnOkClick());
    EXPECT_NE(messages.messages().last().id, QStringLiteral("SYS41001012"));
}

// Two stores change at different times: the program switches in SYS500D follow each action in the
// dialog at once, while the VeSystem list waits for OK.
TEST_P(AdminFormsTest, ModulesDialogSwitchesProgramsAndWritesTheListOnOk)
{
    db().openAnother(SYSDM()->SYSADOC);
    // The inserts leave FNo out, so the table must number its rows itself. The placeholder takes
    // the clause for that, which SQLite and PostgreSQL spell differently.
    conn().exec(QStringLiteral("create table VeSystem (FNo integer primary key %1, FCode varchar(10) not null, "
                               "FFile varchar(50) not null, FInstall smallint not null default 0, "
                               "FIsSys smallint not null default 0)")
                    .arg(isSqlite() ? QStringLiteral("autoincrement") : QStringLiteral("generated by default as identity")));
    // FIsSys=1 makes the row one that cannot be deleted, and FInstall=1 makes OK try to load its
    // package. Both are needed further down.
    conn().exec(QStringLiteral("insert into VeSystem (FCode,FFile,FInstall,FIsSys) values ('TAS','VeTAS.vep',1,1)"));
    ScriptedMessages messages;
    // Reads the switch of one program. A code missing from SYS500D also gives 0, so the checks for
    // 1 are the ones that prove the row is there.
    const auto active = [](const char *code) {
        return count(QStringLiteral("select S500D_006 from SYS500D where S500D_001='%1'").arg(QLatin1String(code)));
    };

    // Built after the insert, since the constructor reads the list. Delete and toggle work on the
    // current row, hence the setCurrentRow calls.
    TSys800_01Form dialog;
    ASSERT_EQ(dialog.rows().size(), 1);
    dialog.setCurrentRow(0);
    EXPECT_FALSE(dialog.bbtnDeleteClick());
    EXPECT_EQ(messages.lastId(), QStringLiteral("UMS10000130"));
    EXPECT_FALSE(dialog.installFile(QStringLiteral("/x/libCoreKit.so")));
    EXPECT_EQ(messages.lastId(), QStringLiteral("UMS10000131"));

    // Added: its programs are on at once, though the list is not written yet.
    ASSERT_TRUE(dialog.installFile(QStringLiteral("/x/VeINV.vep")));
    EXPECT_EQ(active("INVC00"), 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from VeSystem")), 1);
    messages.queueAnswer(kAnswerYes);
    // Succeeds without choosing a row first: installFile has made the new module current. On row
    // 0, the system module, the same click was refused above.
    ASSERT_TRUE(dialog.bbtnDeleteClick());
    EXPECT_EQ(active("INVC00"), 0);

    // A ticked package that cannot be loaded keeps the dialog and the list.
    EXPECT_FALSE(dialog.bbtnOkClick());
    EXPECT_TRUE(messages.lastId().startsWith(QStringLiteral("VeTAS.vep: ")));
    EXPECT_EQ(count(QStringLiteral("select FInstall from VeSystem")), 1);

    // The delete took the current row away, so row 0 is chosen again. Once it is unticked there is
    // no package left to load and OK can go through.
    dialog.setCurrentRow(0);
    dialog.toggleCurrent();
    ASSERT_TRUE(dialog.bbtnOkClick());
    EXPECT_EQ(messages.lastId(), QStringLiteral("UMS10000139"));
    EXPECT_EQ(count(QStringLiteral("select FInstall from VeSystem")), 0);
    EXPECT_EQ(active("TASW00"), 0);
}

// Every module can be reached and ticked from the keyboard: all rows in
// sight on the smallest screen, Space ticks the current one and opens nothing.
TEST_P(AdminFormsTest, ModulesDialogShowsEveryModuleAndSpaceTicks)
{
    db().openAnother(SYSDM()->SYSADOC);
    conn().exec(QStringLiteral("create table VeSystem (FNo integer primary key %1, FCode varchar(10) not null, "
                               "FFile varchar(50) not null, FInstall smallint not null default 0, "
                               "FIsSys smallint not null default 0)")
                    .arg(isSqlite() ? QStringLiteral("autoincrement") : QStringLiteral("generated by default as identity")));
    // Eleven modules give rows 0 to 10 in insertion order. FInstall is 0 throughout, so a tick
    // seen later was set by the test.
    for (const char *code : {"TAS", "QRT", "SER", "ORD", "PUR", "INV", "CSH", "HRM", "CWA", "PAY", "RAB"})
        conn().exec(QStringLiteral("insert into VeSystem (FCode,FFile,FInstall,FIsSys) values (?,?,0,1)"),
                    {QLatin1String(code), QStringLiteral("Ve%1.vep").arg(QLatin1String(code))});
    ScriptedMessages messages;
    TSys800_01Form dialog;
    ASSERT_EQ(dialog.rows().size(), 11);
    dialog.show();
    // Forces the layout to settle now. Without it the rectangles read below could still be those
    // from before the widgets were arranged.
    dialog.layout()->activate();
    QTableWidget *list = dialog.dxDBGrid1;
    const QRect viewport = list->viewport()->rect();
    // Each row's cell must lie wholly inside the viewport. A row that needs scrolling has a
    // rectangle partly or fully outside it and fails with its number.
    for (int r = 0; r < list->rowCount(); ++r)
        EXPECT_TRUE(viewport.contains(list->visualRect(list->model()->index(r, 0)))) << "row " << r << " in sight";
    EXPECT_LE(dialog.frameGeometry().height(), QApplication::primaryScreen()->availableGeometry().height());
    // Push buttons in a QDialog are autoDefault unless this is switched off, and such a button
    // would take an Enter meant for the list.
    for (QPushButton *b : {dialog.bbtnInstall, dialog.bbtnDelete, dialog.bbtnOk, dialog.bbtnExit})
        EXPECT_FALSE(b->isDefault() || b->autoDefault()) << qPrintable(b->text());

    // Down to the last module, Space ticks it, Space again unticks it.
    const auto press = [&](int key) {
        QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, key == Qt::Key_Space ? QStringLiteral(" ") : QString());
        QApplication::sendEvent(list, &down);
        QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, key == Qt::Key_Space ? QStringLiteral(" ") : QString());
        QApplication::sendEvent(list, &up);
    };
    EXPECT_EQ(list->currentRow(), 0);
    // Ten steps down from row 0 end on row 10, the last of the eleven.
    for (int r = 0; r < 10; ++r)
        press(Qt::Key_Down);
    ASSERT_EQ(list->currentRow(), 10);
    press(Qt::Key_Space);
    EXPECT_TRUE(dialog.rows().at(10).installed);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "no file dialog";
    press(Qt::Key_Space);
    EXPECT_FALSE(dialog.rows().at(10).installed);

    // A screen reader or UI automation ticks a module through its toggle action.
    QAccessibleInterface *tick = QAccessible::queryAccessibleInterface(list->cellWidget(3, 0));
    ASSERT_TRUE(tick && tick->actionInterface());
    EXPECT_FALSE(tick->text(QAccessible::Name).isEmpty());
    tick->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_TRUE(dialog.rows().at(3).installed);
    EXPECT_TRUE(messages.ids().isEmpty());
}

// One form is driven through refusal and saving, then a second one is built to prove that the
// values come from the database and not from widgets still alive.
TEST_P(AdminFormsTest, ParameterFormStoresAllKeysAndChecksRules)
{
    test::TempHome home;
    ScriptedMessages messages;
    {
        TSys900_01Form form;
        // With no folder stored, the form proposes Data/ under the home folder. TempHome does not
        // create it, which is why the first OK fails.
        EXPECT_EQ(form.edtPath->text(), home.file(QStringLiteral("Data/")));
        EXPECT_FALSE(form.bbtnOkClick());   // the default folder is missing
        EXPECT_EQ(messages.lastId(), QStringLiteral("UMS10000253"));
        // Zero rows show that the check runs before the first key is written, so a refused form
        // leaves no half-saved set.
        EXPECT_EQ(count(QStringLiteral("select count(*) from SYS000 where S000_001 like 'SYS00%'")), 0);

        QDir().mkpath(home.file(QStringLiteral("Data")));
        // The date formats depend on the separator: entry 8 of the list for separator 1 is
        // dd/mm/yyyy, which the second form must show again.
        form.cbSeparator->setCurrentIndex(1);
        form.cbDateFormat->setCurrentIndex(8);
        form.cbBold->setChecked(true);
        ASSERT_TRUE(form.bbtnOkClick());
        EXPECT_EQ(messages.lastId(), QStringLiteral("UMS10000051"));
        // Bold alone gives style 1. The running session takes the new value with OK, without a new
        // login.
        EXPECT_EQ(session().AKeyStyle, 1);

        // Numbering rules: a refused rule is not written.
        form.qrySys900.locate(QStringLiteral("S900_001"), QStringLiteral("TAS500"));
        EXPECT_FALSE(form.setCurrentRule(QStringLiteral("[PRE][YYYY]")));
        EXPECT_EQ(messages.lastId(), QStringLiteral("UMS10000177"));
        // Drops the refused edit, so the next rule starts from the stored row.
        form.qrySys900.cancel();
        EXPECT_TRUE(form.setCurrentRule(QStringLiteral("[PRE][LINK][YY][NUM]")));
        EXPECT_EQ(Commfun::GetValue(QStringLiteral("select S900_007 from SYS900 where S900_001='TAS500'")).toString(),
                  QStringLiteral("[PRE][LINK][YY][NUM]"));

        // Jobs: nothing ticked is refused.
        for (int r = 0; r < form.dbgJobs->rowCount(); ++r)
            form.dbgJobs->item(r, 0)->setCheckState(Qt::Unchecked);
        EXPECT_FALSE(form.bbtnRefreshClick());
        EXPECT_EQ(messages.lastId(), QStringLiteral("UMS10000345"));
    }
    TSys900_01Form again;
    EXPECT_EQ(again.cbDateFormat->currentText(), QStringLiteral("dd/mm/yyyy"));
    EXPECT_TRUE(again.cbBold->isChecked());
    EXPECT_EQ(count(QStringLiteral("select count(*) from SYS000 where S000_001 like 'SYS00%'")), 18);
}

// Walks the wizard page by page. Next returns false and stays on the page while something is
// missing, so each refusal is followed by the missing entry and a second Next.
TEST_P(AdminFormsTest, AlertWizardSavesWhatTheControllerReads)
{
    ScriptedMessages messages;
    // Id 0 stands for a new definition, and the id is assigned when the wizard saves.
    TSys910_02Form wizard(0);
    wizard.setTables({{QStringLiteral("SYS500A"), QStringLiteral("用户")}});
    EXPECT_TRUE(wizard.bbtnNextClick());                 // introduction
    EXPECT_FALSE(wizard.bbtnNextClick());                // no name
    EXPECT_EQ(messages.lastId(), QStringLiteral("UMS10000142"));
    wizard.edtAlterName->setText(QStringLiteral("Inactive users"));
    ASSERT_TRUE(wizard.bbtnNextClick());
    wizard.edtCond->setText(QStringLiteral("users switched off"));
    EXPECT_FALSE(wizard.bbtnNextClick());                // no table
    EXPECT_EQ(messages.lastId(), QStringLiteral("UMS10000143"));
    wizard.setTableTicked(QStringLiteral("SYS500A"), true);
    ASSERT_TRUE(wizard.bbtnNextClick());
    ASSERT_FALSE(wizard.fields().isEmpty());
    // The list leaves out the auto-increment column S500A_001, so index 0 is S500A_002 and index 3
    // is S500A_005.
    const QString activeShown = wizard.fields().at(3).fieldName;   // S500A_005
    EXPECT_EQ(wizard.fields().at(3).field, QStringLiteral("SYS500A.S500A_005"));

    // A second statement is refused and nothing is deleted.
    wizard.RichEdit1->setPlainText(QStringLiteral("1=1; delete from SYS500A"));
    EXPECT_FALSE(wizard.bbtnNextClick());
    EXPECT_EQ(count(QStringLiteral("select count(*) from SYS500A")), 2);
    EXPECT_EQ(wizard.page(), 3);
    // Written with the shown field name in brackets, as a user would. The stored condition checked
    // below holds the column name instead.
    wizard.RichEdit1->setPlainText(QLatin1Char('[') + activeShown + QStringLiteral("]=0"));
    ASSERT_TRUE(wizard.bbtnNextClick());

    wizard.edtReceive->setText(QStringLiteral("anna"));
    // Text in edtReceive does not choose anyone, since the recipients are taken from the flags.
    EXPECT_FALSE(wizard.bbtnNextClick());                // nobody chosen
    EXPECT_EQ(messages.lastId(), QStringLiteral("UMS10000146"));
    wizard.setRecipientFlag(1, 2, true);                 // e-mail sets the alert flag too
    ASSERT_TRUE(wizard.bbtnNextClick());
    wizard.edtShowMsg->setText(QStringLiteral("[") + wizard.fields().at(0).fieldName + QStringLiteral("] is off"));
    ASSERT_TRUE(wizard.bbtnNextClick());
    ASSERT_TRUE(wizard.bbtnNextClick());                 // finish

    // Read from the tables, because the stored texts matter: both the message and the condition
    // must hold table and column names, not the captions shown in the wizard.
    const QVariantList def = conn().row(QStringLiteral("select S910A_001,S910A_005,S910A_007,S910A_008 from SYS910A"));
    ASSERT_EQ(def.size(), 4);
    EXPECT_EQ(def.at(1).toString(), QStringLiteral("SYS500A"));
    EXPECT_EQ(def.at(2).toString(), QStringLiteral("[SYS500A.S500A_002] is off"));
    EXPECT_EQ(def.at(3).toString(), QStringLiteral("[SYS500A.S500A_005]=0"));
    const QVariantList rec = conn().row(QStringLiteral("select S910B_001,S910B_002,S910B_003 from SYS910B"));
    ASSERT_EQ(rec.size(), 3);
    // S910B_001 carries the id of the definition. Without this link the recipient would belong to
    // no alert.
    EXPECT_EQ(rec.at(0).toLongLong(), def.at(0).toLongLong());
    EXPECT_EQ(rec.at(1).toInt(), 2);
    EXPECT_EQ(rec.at(2).toInt(), 1);
}

// A daily send time must be typed: OK without one asks for it and changes
// nothing; a weekly one is the chosen day.
TEST_P(AdminFormsTest, SendTimeOfADailyAlertIsAskedFor)
{
    ScriptedMessages messages;
    AlertRecipient recipient;
    recipient.userName = QStringLiteral("anna");
    // The dialog works on the caller's recipient but writes to it on a successful OK, which is why
    // type is still 0 after the refusal.
    TSys910_03Form dialog(recipient);
    dialog.cbType->setCurrentIndex(1);
    EXPECT_FALSE(dialog.bbtnOkClick());
    EXPECT_EQ(messages.ids(), QStringList{QStringLiteral("UMS10000526")});
    EXPECT_EQ(recipient.type, 0);
    dialog.edtTime->setText(QStringLiteral("08:30"));
    ASSERT_TRUE(dialog.bbtnOkClick());
    EXPECT_EQ(recipient.type, 1);
    // Daily times are stored as minutes since midnight: 08:30 gives 8 * 60 + 30 = 510.
    EXPECT_EQ(recipient.time, 8 * 60 + 30);

    // Reopened, it shows the stored time; another type and back asks again.
    TSys910_03Form again(recipient);
    EXPECT_EQ(again.edtTime->text(), QStringLiteral("08:30"));
    // The meaning of time depends on the type. For type 2 it is the list position, so entry 3 is
    // stored as 3 and not as minutes.
    again.cbType->setCurrentIndex(2);
    again.cbList->setCurrentIndex(3);
    ASSERT_TRUE(again.bbtnOkClick());
    EXPECT_EQ(recipient.type, 2);
    EXPECT_EQ(recipient.time, 3);
    again.cbType->setCurrentIndex(1);
    // Earlier messages are dropped, so the comparison below sees just what this click produced.
    messages.clear();
    EXPECT_FALSE(again.bbtnOkClick());
    EXPECT_EQ(messages.ids(), QStringList{QStringLiteral("UMS10000526")});
    // Not a time of day: asked again.
    again.edtTime->setText(QStringLiteral("25:10"));
    EXPECT_FALSE(again.bbtnOkClick());
    again.edtTime->setText(QStringLiteral("23:59"));
    ASSERT_TRUE(again.bbtnOkClick());
    EXPECT_EQ(recipient.time, 23 * 60 + 59);
}

TEST_P(AdminFormsTest, OperationLogListsByUserAndDay)
{
    const QDateTime today = Commfun::GetServerDate();
    // Inserts a log row with a chosen user and time, leaving the other values fixed, so the
    // filters can differ by these two alone.
    const auto add = [&](int user, const QDateTime &when) {
        conn().exec(QStringLiteral("insert into SYS300 (S300_001,S300_002,S300_004,S300_005) values (?,13,?,'x')"),
                    {user, when});
    };
    // The first and the last second of today are the edges of the day filter. Both must count as
    // today, and the row from yesterday must not.
    add(1, QDateTime(today.date(), QTime(0, 0)));
    add(2, QDateTime(today.date(), QTime(23, 59, 59)));
    add(2, QDateTime(today.date().addDays(-1), QTime(12, 0)));
    ScriptedMessages messages;
    TSys300_01Form form;
    EXPECT_EQ(form.qrySys300.recordCount(), 2);          // today, all users
    // Entry 0 stands for all users and the users follow in order, so anna is entry 2. She has one
    // row today and another yesterday.
    form.cbUser->setCurrentIndex(2);                     // anna
    form.sbSearchClick();
    EXPECT_EQ(form.qrySys300.recordCount(), 1);
    // Just the start moves, the end stays today: anna's rows become 2, and with all users the
    // count is 3.
    form.edtFromDate->setDate(today.date().addDays(-1));
    form.sbSearchClick();
    EXPECT_EQ(form.qrySys300.recordCount(), 2);
    form.cbUser->setCurrentIndex(0);
    form.sbSearchClick();
    EXPECT_EQ(form.qrySys300.recordCount(), 3);

    // The filter lists all three rows by now, so the deletion covers them. One row carrying the
    // session's user remains afterwards, so clearing the log does not leave it empty.
    messages.queueAnswer(kAnswerYes);
    form.ActDeleteExecute();
    EXPECT_EQ(count(QStringLiteral("select count(*) from SYS300")), 1);
    EXPECT_EQ(count(QStringLiteral("select S300_001 from SYS300")), session().AUserID);
}

TEST_P(AdminFormsTest, OperationLogShowsDatesInTheSessionsFormat)
{
    const QDate day = Commfun::GetServerDate().date();
    // Hour, minute and second have one digit each, so the check also covers the leading zeros in
    // 09:05:07.
    conn().exec(QStringLiteral("insert into SYS300 (S300_001,S300_002,S300_004,S300_005) values (1,13,?,'x')"),
                {QDateTime(day, QTime(9, 5, 7))});
    ScriptedMessages messages;
    // Set before the form is built, since the date edit and the grid are checked without any
    // further refresh.
    session().AShortDate = QStringLiteral("dd.MM.yyyy");
    TSys300_01Form form;
    ASSERT_EQ(form.qrySys300.recordCount(), 1);
    const int column = 3;   // the time
    EXPECT_EQ(form.dxDBGrid1->model()->index(0, column).data().toString(),
              day.toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(" 09:05:07"));
    EXPECT_EQ(form.edtFromDate->displayFormat(), QStringLiteral("dd.MM.yyyy"));
    // The session is not local to this test, so the format is put back to empty for whatever runs
    // next.
    session().AShortDate.clear();
}

// Tests written with TEST_P do not run until they are instantiated. This line supplies the
// engines.
VE_INSTANTIATE_DB_TEST(AdminFormsTest);
