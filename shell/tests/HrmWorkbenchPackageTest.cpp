// The personnel workbench with the real personnel package, loaded from its
// file as the main program loads it: a new employee typed into the employee
// form the workbench opens, the same employee edited from the workbench, and
// the employee deleted.
#include "shell/HrmW00_01.h"

#include "corekit/base/Connection.h"
#include "corekit/core/Messages.h"
#include "corekit/core/PackageLoader.h"
#include "corekit/testsupport/TestDb.h"
#include "corekit/ui/Bas200_01.h"
#include "corekit/ui/ModalRunner.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QAction>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLineEdit>

#include <gtest/gtest.h>

#include <functional>

namespace {

// The one department and one post inserted here are what the employee form's combo boxes offer, so
// the texts the test picks must match these rows.
class HrmWorkbenchPackage : public ck::test::AccountSetTest
{
protected:
    void SetUp() override
    {
        AccountSetTest::SetUp();
        // A skip in the base SetUp does not end this function, so it has to return before it
        // touches the connection.
        if (IsSkipped())
            return;
        conn().exec("insert into HRM100 (H100_001,H100_002,H100_003,H100_004) values (1,'Sales',0,1)");
        conn().exec("insert into HRM120 (H120_001,H120_002,H120_003) values (1,'CLK','Clerk')");
        ck::PackageLoader::setProgramFolder(QCoreApplication::applicationDirPath() + QStringLiteral("/../bin"));
        ck::PackageError error = ck::PackageError::None;
        QString detail;
        // load reports success by a result above 0. The assertion stops the test before its body
        // when the package does not load, and prints the loader's detail.
        ASSERT_GT(ck::PackageLoader::load(QStringLiteral("VeHrm.vep"), &error, &detail), 0) << qPrintable(detail);
    }

    void TearDown() override
    {
        // The loader's state is static and outlives the fixture, so the package is unloaded and
        // the folder reset before the next test sets its own.
        ck::PackageLoader::unloadAll();
        ck::PackageLoader::setProgramFolder(QString());
        AccountSetTest::TearDown();
    }

    // Fills the employee form as the next modal run shows it.
    static ck::ModalRunner fill(std::function<void(QDialog &)> typing)
    {
        // The typing is captured by value, because the runner is called after fill has returned.
        return [typing](QDialog &dialog) {
            typing(dialog);
            auto *form = qobject_cast<ck::TBas200_01Form *>(&dialog);
            EXPECT_NE(form, nullptr);
            if (form) {
                // No button is pressed: the runner saves through the base form's own action, then
                // returns Accepted even if the save failed. The failure shows in the expectation,
                // and the test goes on.
                form->ActSaveExecute();
                EXPECT_TRUE(form->lastSaveSucceeded());
            }
            return int(QDialog::Accepted);
        };
    }

    static void type(QDialog &dialog, const char *name, const QString &text)
    {
        auto *edit = dialog.findChild<QLineEdit *>(QLatin1String(name));
        // A fatal assertion returns from this helper only. The caller keeps typing into the other
        // boxes, and the helper has to return void for the macro to compile.
        ASSERT_NE(edit, nullptr) << name;
        edit->setText(text);
    }
};

TEST_P(HrmWorkbenchPackage, EmployeesAddedEditedAndDeletedFromTheWorkbench)
{
    ck::ScriptedMessages msgs;
    THrmW00_01Form w;
    EXPECT_EQ(w.qryMaster.recordCount(), 0);
    {
        // The block limits this script to the insert, so the update below runs with its own.
        ck::ScriptedModals modals(fill([](QDialog &d) {
            type(d, "edtNumber", "E1");
            type(d, "edtName", "Li Lei");
            auto *dept = d.findChild<QComboBox *>("cbDept");
            ASSERT_NE(dept, nullptr);
            // findText gives -1 for an absent text, which would leave the combo box without a
            // choice.
            dept->setCurrentIndex(dept->findText("Sales"));
            auto *post = d.findChild<QComboBox *>("cbPost");
            post->setCurrentIndex(post->findText("Clerk"));
        }));
        w.ActInsertExecute();
    }
    ASSERT_EQ(w.qryMaster.recordCount(), 1);
    EXPECT_EQ(w.qryMaster.value("H150_003").toString(), "Li Lei");
    {
        ck::ScriptedModals modals(fill([](QDialog &d) {
            // The form opened on the workbench's employee, in edit.
            auto *number = d.findChild<QLineEdit *>("edtNumber");
            ASSERT_NE(number, nullptr);
            EXPECT_EQ(number->text(), "E1");
            type(d, "edtPhone", "555-1");
        }));
        w.ActUpdateExecute();
    }
    // The table and the workbench's own query are both read: the first shows the save was written,
    // the second that the workbench fetched the row again.
    EXPECT_EQ(conn().value("select H150_017 from HRM150 where H150_002='E1'").toString(), "555-1");
    EXPECT_EQ(w.qryMaster.value("H150_017").toString(), "555-1");

    // The answer is queued first, because the delete asks its question before it returns.
    msgs.queueAnswer(ck::kAnswerYes);
    w.ActDeleteExecute();
    EXPECT_EQ(conn().value("select count(*) from HRM150").toInt(), 0);
    EXPECT_EQ(w.qryMaster.recordCount(), 0);
}

VE_INSTANTIATE_DB_TEST(HrmWorkbenchPackage);

} // namespace
