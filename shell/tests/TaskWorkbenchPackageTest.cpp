// Every task workbench action that opens an entry dialog, tried through the
// real task package: this program does not link it but loads VeTAS.vep as
// the main program does, so a dialog the package fails to register, or one
// that does not take the workbench's calls, shows here. The dialogs are
// filled and confirmed as a user would, and the rows they write are checked.
#include "shell/TasW00_01.h"

#include "corekit/base/Connection.h"
#include "corekit/core/Messages.h"
#include "corekit/core/PackageLoader.h"
#include "corekit/data/Commfun.h"
#include "corekit/testsupport/TestDb.h"

#include <QtCore/QCoreApplication>
#include <QtWidgets/QAbstractSpinBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QDoubleSpinBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableWidget>

#include <gtest/gtest.h>

#include <functional>

namespace {

// The lookup matches both object name and widget type. A miss records a test failure carrying the
// name but does not stop the test, and the caller still gets null back.
template<class T>
T *part(QDialog &dialog, const char *name)
{
    T *w = dialog.findChild<T *>(QLatin1String(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
}

// Ids are compared as text, so a qint64 id from the fixture matches whatever numeric type the
// combo box keeps as item data. An id that is not offered is recorded as a failure and the
// selection stays as it was.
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

// Executors are ticked by the id in their user role, not by their shown text. Unlike choose, an id
// that is not in the list leaves it unchanged without recording a failure.
void tick(QListWidget *list, const QVariant &id)
{
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->data(Qt::UserRole).toString() == id.toString())
            list->item(i)->setCheckState(Qt::Checked);
}

bool editable(QDialog &dialog)
{
    // isHidden is true only when the button itself was hidden. isVisible would not do, because the
    // runner installed in SetUp never shows the dialog, and children of an unshown window are not
    // visible.
    return !part<QPushButton>(dialog, "bbtnOk")->isHidden();
}

int confirm(QDialog &dialog)
{
    // click() runs the connected slots before it returns, so the result can be read at once. A
    // dialog that refuses the input and stays open still has its initial result, which equals
    // Rejected.
    part<QPushButton>(dialog, "bbtnOk")->click();
    return dialog.result();
}

class TaskWorkbenchPackage : public ck::test::AccountSetTest
{
protected:
    void SetUp() override
    {
        AccountSetTest::SetUp();
        // A skip in the base SetUp only leaves that function, so it has to be tested here before
        // the connection is used.
        if (IsSkipped())
            return;
        m_customer = conn().insert("insert into ORD150 (O150_002,O150_003) values ('C1','Acme')", {}, "O150_001");
        m_employee = conn().insert("insert into HRM150 (H150_002,H150_003) values ('E1','Li')", {}, "H150_001");
        m_item = conn().insert("insert into INV150 (I150_002,I150_003) values ('P-1','Printer')", {}, "I150_001");
        const qint64 root = conn().insert("insert into TAS100 (T100_002,T100_003,T100_005,T100_006) "
                                          "values ('Service',0,0,0)",
                                          {}, "T100_001");
        // Repair goes below Service by storing the root's new id in T100_003, so the root row must
        // be inserted first. The tasks then use Repair, a category at level 1.
        m_category = conn().insert("insert into TAS100 (T100_002,T100_003,T100_005,T100_006) values ('Repair',?,1,0)",
                                   {root}, "T100_001");
        // T2 is being worked on (work order W2), T3 is complete.
        const QDateTime today = QDate::currentDate().startOfDay();
        for (const auto &[no, state] : {std::pair{"T2", 2}, std::pair{"T3", 3}})
            conn().exec("insert into TAS510 (T510_001,T510_002,T510_003,T510_004,T510_005,T510_006,T510_008,T510_011,"
                        "T510_016,T510_017,T510_024) values (?,?,?,?,50,?,3,'1',?,?,?)",
                        {QLatin1String(no), QLatin1String(no), state, m_category, today, m_customer, m_item,
                         m_employee});
        // The executor is stored as its id in brackets, so employee 7 becomes "[7]". W2 gives T2
        // the work order that the progress report step needs.
        conn().exec("insert into TAS520 (T520_001,T520_002,T520_003,T520_004,T520_006) values ('W2','T2',?,'1',?)",
                    {QStringLiteral("[%1]").arg(m_employee), today});
        Commfun::SetSysParams(QStringLiteral("TAS0015"), QStringLiteral("Y"));
        Commfun::SetSysParams(QStringLiteral("TAS0016"), QStringLiteral("Y"));

        // The folder is taken relative to the test program, not the working directory, and must be
        // set before the load below.
        ck::PackageLoader::setProgramFolder(QCoreApplication::applicationDirPath() + QStringLiteral("/../bin"));
        ck::PackageError error = ck::PackageError::None;
        QString detail;
        // A fatal failure here keeps the test body from running, but TearDown still runs and
        // undoes whatever was set up.
        ASSERT_GT(ck::PackageLoader::load(QStringLiteral("VeTAS.vep"), &error, &detail), 0) << qPrintable(detail);
        // The runner stands in for showing the dialog: it notes the real class name, then lets
        // m_hand act as the user. With no hand set, the dialog counts as cancelled. It captures
        // this, so it must not outlive the fixture.
        TTasW00_01Form::setDialogRunner([this](QDialog &dialog) {
            m_opened << QLatin1String(dialog.metaObject()->className());
            return m_hand ? m_hand(dialog) : int(QDialog::Rejected);
        });
    }

    void TearDown() override
    {
        // The runner goes first because it refers to this fixture. The package is unloaded only
        // now, when the workbench, a local of the test body, is already destroyed.
        TTasW00_01Form::setDialogRunner({});
        ck::PackageLoader::unloadAll();
        ck::PackageLoader::setProgramFolder(QString());
        AccountSetTest::TearDown();
    }

    QVariant value(const char *sql, const QVariantList &params = {}) { return conn().value(QLatin1String(sql), params); }

    qint64 m_customer = 0, m_employee = 0, m_item = 0, m_category = 0;
    // Replaced before each command, since one command opens one dialog. The hands capture locals
    // of the test by reference and are valid only while its body runs.
    std::function<int(QDialog &)> m_hand;
    QStringList m_opened;
};

TEST_P(TaskWorkbenchPackage, EveryDialogActionWorksWithTheRealDialogs)
{
    ck::ScriptedMessages msgs;
    TTasW00_01Form wb;
    // Searches again before locating, so that rows written by the previous step are in the browse.
    // The ASSERT leaves only this lambda; the test itself goes on after a failure.
    auto at = [&](const QString &task) {
        wb.sbSearchClick();
        ASSERT_TRUE(wb.qryMaster.locate(QStringLiteral("T510_001"), task)) << qPrintable(task);
    };

    // New: an empty, editable task dialog; filled in, it writes the task.
    m_hand = [&](QDialog &d) {
        EXPECT_TRUE(editable(d));
        // The code is typed only where the field accepts it. It may therefore differ from T9,
        // which is why the new task's key is looked up by name afterwards.
        if (QLineEdit *code = part<QLineEdit>(d, "edtCode"); !code->isReadOnly())
            code->setText(QStringLiteral("T9"));
        part<QLineEdit>(d, "edtName")->setText(QStringLiteral("Printer jams"));
        choose(part<QComboBox>(d, "cbClass"), m_category);
        choose(part<QComboBox>(d, "cbCustomer"), m_customer);
        choose(part<QComboBox>(d, "cbManager"), m_employee);
        return confirm(d);
    };
    wb.ActInsertExecute();
    const QString task = value("select T510_001 from TAS510 where T510_002='Printer jams'").toString();
    ASSERT_FALSE(task.isEmpty()) << qPrintable(msgs.ids().join(','));
    EXPECT_EQ(value("select T510_003 from TAS510 where T510_001=?", {task}).toInt(), 1);

    // Edit: the task's own data, changed and saved.
    at(task);
    m_hand = [&](QDialog &d) {
        EXPECT_TRUE(editable(d));
        QLineEdit *name = part<QLineEdit>(d, "edtName");
        EXPECT_EQ(name->text(), "Printer jams");
        name->setText(QStringLiteral("Printer jams twice"));
        return confirm(d);
    };
    wb.ActUpdateExecute();
    EXPECT_EQ(value("select T510_002 from TAS510 where T510_001=?", {task}).toString(), "Printer jams twice");

    // Open: the task, read only.
    at(task);
    m_hand = [&](QDialog &d) {
        EXPECT_EQ(part<QLineEdit>(d, "edtCode")->text(), task);
        EXPECT_FALSE(editable(d));
        return int(QDialog::Rejected);
    };
    wb.ActOpenExecute();

    // New work order of the task, then opening it.
    at(task);
    m_hand = [&](QDialog &d) {
        EXPECT_TRUE(editable(d));
        // The dialog must arrive with the workbench's current task already selected; the hand does
        // not choose it.
        EXPECT_EQ(part<QComboBox>(d, "cbTask")->currentData().toString(), task);
        if (QLineEdit *code = part<QLineEdit>(d, "edtCode"); !code->isReadOnly())
            code->setText(QStringLiteral("W9"));
        tick(part<QListWidget>(d, "lstExecutors"), m_employee);
        return confirm(d);
    };
    wb.ActNewTaskExecute();
    // The task was created in this test, so the only work order it can have is the one just saved.
    const QString work = value("select T520_001 from TAS520 where T520_002=?", {task}).toString();
    ASSERT_FALSE(work.isEmpty()) << qPrintable(msgs.ids().join(','));
    // There is no new search before this opening, so it also relies on the workbench still
    // standing on the same task.
    m_hand = [&](QDialog &d) {
        EXPECT_EQ(part<QLineEdit>(d, "edtCode")->text(), work);
        EXPECT_FALSE(editable(d));
        return int(QDialog::Rejected);
    };
    wb.ActOpenTaskExecute();

    // New progress report on the task being worked on, with work hours and
    // parts, then opening it.
    at(QStringLiteral("T2"));
    m_hand = [&](QDialog &d) {
        EXPECT_TRUE(editable(d));
        EXPECT_EQ(part<QComboBox>(d, "cbWork")->currentData().toString(), "W2");
        if (QLineEdit *code = part<QLineEdit>(d, "edtCode"); !code->isReadOnly())
            code->setText(QStringLiteral("R9"));
        part<QDoubleSpinBox>(d, "edtRatio")->setValue(40);
        QTableWidget *hours = part<QTableWidget>(d, "grdHours");
        QTableWidget *parts = part<QTableWidget>(d, "grdItems");
        EXPECT_FALSE(hours->isHidden() || parts->isHidden());
        // The cells take codes, as a user would type them, while the saved rows hold ids: E1 is
        // checked below as m_employee and P-1 as m_item. Row 0 must already exist in both grids,
        // because setItem does not add rows.
        const QStringList hourRow{QStringLiteral("E1"), QDate::currentDate().toString(Qt::ISODate), QStringLiteral("3")};
        for (int c = 0; c < hourRow.size(); ++c)
            hours->setItem(0, c, new QTableWidgetItem(hourRow.at(c)));
        parts->setItem(0, 0, new QTableWidgetItem(QStringLiteral("P-1")));
        parts->setItem(0, 1, new QTableWidgetItem(QStringLiteral("2")));
        return confirm(d);
    };
    wb.ActNewReportExecute();
    const QString report = value("select T530_001 from TAS530 where T530_002='W2'").toString();
    ASSERT_FALSE(report.isEmpty()) << qPrintable(msgs.ids().join(','));
    EXPECT_EQ(value("select count(*) from TAS531 where T531_001=? and T531_003=?", {report, m_employee}).toInt(), 1);
    // The quantity typed as the text "2" must come back as the number 2.0, on the row whose item
    // id belongs to P-1.
    EXPECT_EQ(value("select T532_004 from TAS532 where T532_001=? and T532_003=?", {report, m_item}).toDouble(), 2.0);
    m_hand = [&](QDialog &d) {
        EXPECT_EQ(part<QLineEdit>(d, "edtCode")->text(), report);
        EXPECT_FALSE(editable(d));
        // The way back is checked too: the stored employee id must show as the code E1 again.
        EXPECT_EQ(part<QTableWidget>(d, "grdHours")->item(0, 0)->text(), "E1");
        return int(QDialog::Rejected);
    };
    wb.ActOpenReportExecute();

    // Rework of the complete task: its new work order, then state 4.
    at(QStringLiteral("T3"));
    m_hand = [&](QDialog &d) {
        EXPECT_EQ(part<QComboBox>(d, "cbTask")->currentData().toString(), "T3");
        if (QLineEdit *code = part<QLineEdit>(d, "edtCode"); !code->isReadOnly())
            code->setText(QStringLiteral("W3"));
        tick(part<QListWidget>(d, "lstExecutors"), m_employee);
        return confirm(d);
    };
    wb.ActReturnExecute();
    // T3 began in state 3 with no work order, so state 4 and a count of exactly one both come from
    // this rework.
    EXPECT_EQ(value("select T510_003 from TAS510 where T510_001='T3'").toInt(), 4);
    EXPECT_EQ(value("select count(*) from TAS520 where T520_002='T3'").toInt(), 1);

    // The eight names follow the order of the commands: new, edit and open task, new and open work
    // order, new and open report, then rework. A command that opened no dialog, or opened a second
    // one, would break the match.
    EXPECT_EQ(m_opened, QStringList({"TTas510_02Form", "TTas510_02Form", "TTas510_02Form", "TTas520_02Form",
                                     "TTas520_02Form", "TTas530_02Form", "TTas530_02Form", "TTas520_02Form"}));
    // The messages are not cleared anywhere in this test, so this check covers all the commands
    // above.
    EXPECT_FALSE(msgs.ids().contains(QStringLiteral("TASW0001202"))) << qPrintable(msgs.ids().join(','));
}

// A TEST_P body runs only for the parameters an instantiation supplies, so the test depends on
// this line.
VE_INSTANTIATE_DB_TEST(TaskWorkbenchPackage);

} // namespace
