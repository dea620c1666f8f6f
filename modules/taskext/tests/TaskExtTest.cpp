// The customer task analyses on a small fixture, both engines. Categories
// Service(1) > Repair(2) > Install(3): id 3 is the installation category.
//   T1 Repair   state 3  finished 03-06        actual start 2024-03-06  Acme
//   T2 Repair   state 5  finished 03-31 23:00                           Acme
//   T3 Install  state 1                        actual start 2024-03-31  Acme, no product
//   T7 Repair   state 4  T510_028 03-21 (rework)
//   T8 Install  state 2                        actual start 2024-05-02  Beta
#include "TaskFixture.h"

#include "InstallAnalysis.h"
#include "Tas425_01.h"
#include "Tas435_01.h"

#include "modules/tasks/TaskForms.h"

#include "corekit/base/TextStore.h"
#include "corekit/core/Session.h"
#include "corekit/data/DataSet.h"
#include "corekit/ui/DrivenList.h"
#include "corekit/report/GridContent.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeView>

#include <gtest/gtest.h>

// Adds the installation category, a second customer and five tasks to the shared task fixture, so
// that the tests can tell counted tasks from those left out by category, state or a missing link.
class TaskExt : public TaskTest
{
protected:
    void SetUp() override
    {
        TaskTest::SetUp();
        // A skip in the base SetUp ends only that function, so the rest has to be left out here
        // before the connection is used.
        if (IsSkipped())
            return;
        ck::session().AByTotal = "T510_006";
        // Finishing goes by T510_028 and states 3 and 5, so T7, in state 4, does not count as
        // finished although it has a date there.
        ck::session().AByFinish = "T510_028";
        ck::session().AStatusNo = "3,5";
        m_install = addCategory("Install", m_catLeaf);
        // The queries filter by the fixed id, so the fixture rests on the new category getting
        // exactly that id.
        ASSERT_EQ(m_install, qrtas::kInstallCategory);
        m_beta = conn().insert("insert into ORD150 (O150_002,O150_003) values ('C02','Beta')", {}, "O150_001");
        const struct
        {
            const char *no;
            int state;
            qint64 category;
            QVariant finished;
            QVariant started;
        } tasks[] = {
            {"T1", 3, m_catLeaf, QDate(2024, 3, 6).startOfDay(), QDate(2024, 3, 6).startOfDay()},
            {"T2", 5, m_catLeaf, QDateTime(QDate(2024, 3, 31), QTime(23, 0)), {}},
            {"T3", 1, m_install, {}, QDate(2024, 3, 31).startOfDay()},
            {"T7", 4, m_catLeaf, QDate(2024, 3, 21).startOfDay(), {}},
            {"T8", 2, m_install, {}, QDate(2024, 5, 2).startOfDay()},
        };
        for (const auto &t : tasks) {
            addTask(t.no, t.state, t.category, QDate(2024, 3, 1));
            // An empty QVariant is stored as NULL, which leaves the task without that date.
            conn().exec("update TAS510 set T510_028=?,T510_027=? where T510_001=?", {t.finished, t.started, QString(t.no)});
        }
        // Without a product T3 drops out of the product rows but stays in the customer rows and
        // the chart.
        conn().exec("update TAS510 set T510_017=NULL where T510_001='T3'");
        conn().exec("update TAS510 set T510_016=? where T510_001='T8'", {m_beta});
    }

    // The rows of the list a drill-down shows, by what the list offers its drivers.
    QStringList drill(const char *listClass, const std::function<void()> &open, const QString &keyField)
    {
        QStringList shown;
        // The runner stands in for the modal dialog: it reads the rows while the list still exists
        // and returns at once. It holds references to locals of this method, so it must be reset
        // before the method returns.
        tas::setDialogRunner([&](QDialog &d) {
            EXPECT_STREQ(d.metaObject()->className(), listClass);
            // The reference cast throws if the dialog is not a driven list.
            const ck::DataSet &rows = dynamic_cast<ck::DrivenList &>(d).driveData();
            for (int r = 0; r < rows.recordCount(); ++r)
                shown << rows.value(r, keyField).toString();
            return 0;
        });
        open();
        tas::setDialogRunner(nullptr);
        // Sorted so that the order of the query result does not matter to the comparison.
        shown.sort();
        return shown;
    }

    qint64 m_install = 0, m_beta = 0;
};

TEST_P(TaskExt, InstallationsPerMonthCountOnlyTheInstallationCategory)
{
    const auto byProduct = qrtas::installationsPerMonth(conn(), qrtas::InstallGrouping::Product, 2024);
    ASSERT_EQ(byProduct.size(), 1);   // T3 has no product; T1 is no installation
    EXPECT_EQ(byProduct.at(0).code, "PR1");
    EXPECT_EQ(byProduct.at(0).months[5].toInt(), 1);
    // The only March installation is T3, which has no product, so the cell stays empty and is not
    // zero.
    EXPECT_FALSE(byProduct.at(0).months[3].isValid());
    const auto byCustomer = qrtas::installationsPerMonth(conn(), qrtas::InstallGrouping::Customer, 2024);
    // Sorted by code, Acme (C01) with T3 comes before Beta (C02) with T8.
    ASSERT_EQ(byCustomer.size(), 2);
    EXPECT_EQ(byCustomer.at(0).months[3].toInt(), 1);
    EXPECT_EQ(byCustomer.at(1).months[13].toInt(), 1);
    EXPECT_EQ(qrtas::installationChart(conn(), 2024), (QList<std::pair<int, int>>{{3, 1}, {5, 1}}));

    TTas425_01Form form;
    form.cbYear->setCurrentIndex(form.cbYear->findText("2024"));
    // Index 2 is the customer grouping, where T3 and T8 both have a row, hence the footer of 2.
    form.cbType->setCurrentIndex(2);
    form.sbSearch->click();
    EXPECT_EQ(form.dxDBGrid1->footerText("FTotal"), "2");
    ASSERT_TRUE(form.ADODataSet1.locate("FCode", "C01"));
    // T1 of Acme also started in 2024 but is no installation.
    EXPECT_EQ(drill("TTas510_01Form", [&] { form.ActOpenExecute(); }, "T510_001"), QStringList{"T3"});
}

TEST_P(TaskExt, InstallationRowsLeaveOutTasksTheListHidesTheChartCountsThem)
{
    // The year totals of the three groupings, to be compared before and after the hidden tasks are
    // added.
    const auto rows = [&] {
        QList<int> out;
        for (int g = 0; g < 3; ++g) {
            int sum = 0;
            for (const auto &row : qrtas::installationsPerMonth(conn(), qrtas::InstallGrouping(g), 2024))
                sum += row.months[13].toInt();
            out << sum;
        }
        return out;
    };
    const QList<int> before = rows();
    // Installations in a month of their own, one without a customer, one
    // without a responsible employee.
    for (const char *missing : {"T510_016", "T510_024"}) {
        // The column name becomes part of the task number, so the two tasks get different ids,
        // such as NT510_016.
        const QString no = QString("N") + missing;
        addTask(no, 1, m_install, QDate(2024, 3, 1));
        conn().exec(QString("update TAS510 set T510_027=?,%1=NULL where T510_001=?").arg(missing),
                    {QDate(2024, 7, 1).startOfDay(), no});
    }
    // The rows open the task list, which cannot show them; the chart counts
    // every installation of the year.
    EXPECT_EQ(rows(), before);
    // Both new tasks start in July, so they appear as one new point with a count of 2.
    EXPECT_EQ(qrtas::installationChart(conn(), 2024), (QList<std::pair<int, int>>{{3, 1}, {5, 1}, {7, 2}}));

    TTas425_01Form form;
    form.cbYear->setCurrentIndex(form.cbYear->findText("2024"));
    form.cbType->setCurrentIndex(0);
    form.sbSearch->click();
    ASSERT_TRUE(form.ADODataSet1.locate("FCode", "PR1"));
    EXPECT_EQ(drill("TTas510_01Form", [&] { form.ActOpenExecute(); }, "T510_001"), QStringList{"T8"});
}

TEST_P(TaskExt, WorkOrderCompletionBucketsAndDrillDown)
{
    // In days, 0.4, 3 and 12 fall into buckets 1, 3 and 6; W4 is left out because its task T7 is
    // in state 4.
    const struct
    {
        const char *no;
        const char *task;
        double work;
    } orders[] = {{"W1", "T1", 0.4}, {"W2", "T1", 3}, {"W3", "T2", 12}, {"W4", "T7", 1}};
    for (const auto &o : orders)
        conn().exec("insert into TAS520 (T520_001,T520_002,T520_003,T520_004,T520_006,T520_008) values (?,?,'[1]','1',?,?)",
                    {QString(o.no), QString(o.task), QDate(2024, 3, 1).startOfDay(), o.work});
    TTas435_01Form form;
    form.edtFromDate->setDate(QDate(2024, 3, 1));
    form.edtToDate->setDate(QDate(2024, 3, 31));
    form.cbType->setCurrentIndex(0);
    form.sbSearch->click();
    ASSERT_TRUE(form.ADODataSet1.locate("FName", "Service"));
    // Six buckets, then the total. Service has no tasks of its own, so its figures come from
    // Repair below it. W3 also shows that the last day of the range counts in full, as T2 finished
    // at 23:00 on it.
    const QList<int> expected{1, 0, 1, 0, 0, 1, 3};
    for (int b = 0; b < 7; ++b)
        EXPECT_EQ(form.ADODataSet1.value(b == 6 ? QString("FTotal") : QString("FTotal%1").arg(b + 1)).toInt(),
                  expected.at(b))
            << b;
    // Service and Repair both show 3, yet the footer counts each work order once.
    EXPECT_EQ(form.dxDBTreeList1->footerText("FTotal"), "3");
    ASSERT_TRUE(form.ADODataSet1.locate("FName", "Repair"));
    EXPECT_EQ(drill("TTas520_01Form", [&] { form.ActOpenExecute(); }, "T520_001"), (QStringList{"W1", "W2", "W3"}));
}

TEST_P(TaskExt, InstallationGridShowsItsBands)
{
    TTas425_01Form form;
    form.cbYear->setCurrentIndex(form.cbYear->findText("2024"));
    form.cbType->setCurrentIndex(2);
    form.sbSearch->click();
    const ck::GridContent shown = ck::gridLayout(form.dxDBGrid1->view());
    QStringList captions;
    for (const ck::ColumnBand &b : shown.bands)
        captions << QString("%1:%2+%3").arg(b.caption).arg(b.first).arg(b.count);
    // Each band gives its first column and its width: code and name from 0, twelve months from 2,
    // the year at 14.
    EXPECT_EQ(captions, (QStringList{":0+2", Commfun::GetDBString("TAS42501027", 1) + ":2+12",
                                     Commfun::GetDBString("TAS42501028", 1) + ":14+1"}));
    EXPECT_EQ(form.dxDBGrid1->fixedColumns(), 2);
    EXPECT_EQ(form.dxDBGrid1->footerText("FTotal"), "2");
}

VE_INSTANTIATE_DB_TEST(TaskExt);
