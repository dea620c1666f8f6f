// The task analyses on one small fixture, both engines. Categories:
// Service > Repair > Deep, Service > Install. Tasks (declared = T510_006,
// finished column T510_028, finished states 3 and 5, range March 2024):
//   T1 Repair  state 3  declared 03-05        finished 03-06        Acme
//   T2 Repair  state 5  declared 03-10        finished 03-31 23:00  Acme
//   T3 Deep    state 1  declared 03-31 18:00  (no item)             Acme
//   T4 Install state 3  declared 02-20        finished 03-02        Acme
//   T5 Service state 2  declared 03-15                              Beta
//   T6 Repair  state 3  declared 04-01        finished 04-02        Acme
//   T7 Repair  state 4  declared 03-20        T510_028 03-21 (rework, not finished)
#include "TaskFixture.h"

#include "Tas200_01.h"
#include "Tas210_01.h"
#include "Tas220_01.h"
#include "Tas300_01.h"
#include "Tas310_01.h"
#include "Tas400_01.h"
#include "Tas410_01.h"
#include "Tas420_01.h"
#include "Tas430_01.h"
#include "Tas440_01.h"
#include "Tas450_01.h"
#include "Tas460_01.h"
#include "Tas470_01.h"
#include "Tas500_01.h"
#include "Tas520_01.h"
#include "Tas510_01.h"
#include "TaskAnalysis.h"
#include "TaskForms.h"

#include "corekit/analysis/AnalysisPrint.h"
#include "corekit/base/Dialect.h"
#include "corekit/core/Messages.h"
#include "corekit/core/Session.h"
#include "corekit/report/Report.h"
#include "corekit/report/GridContent.h"
#include "corekit/report/ReportTemplate.h"
#include "corekit/base/TextStore.h"

#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeView>

#include <gtest/gtest.h>

#include <functional>

using tas::Grouping;

namespace {

// One expected row of a count. expectRows finds it by name, so the order of a list of these does
// not matter.
struct Expected
{
    QString name;
    qint64 total;
    qint64 finished;
    double percent;
};

} // namespace

// Fixture of the parameterised tests below, each of which gets the seven tasks afresh from SetUp.
// Tests that add rows or change columns rely on this and mostly do not restore them.
class TaskAnalysis : public TaskTest
{
protected:
    // The base comes first because it supplies the connection and the ids used here. When it skips
    // the test, SetUp must stop, as a skip in the base only returns from the base's own method.
    void SetUp() override
    {
        TaskTest::SetUp();
        if (IsSkipped())
            return;
        // The session decides which date column counts a task as declared, which one as finished,
        // and which states are finished. settings() reads these values, so they must be set before
        // a test calls it.
        ck::session().AByTotal = "T510_006";
        ck::session().AByFinish = "T510_028";
        ck::session().AStatusNo = "3,5";
        m_deep = addCategory("Deep", m_catLeaf);
        m_install = addCategory("Install", m_catRoot);
        m_beta = conn().insert("insert into ORD150 (O150_002,O150_003) values ('C02','Beta')", {}, "O150_001");
        task("T1", 3, m_catLeaf, QDate(2024, 3, 5).startOfDay(), QDate(2024, 3, 6).startOfDay());
        task("T2", 5, m_catLeaf, QDate(2024, 3, 10).startOfDay(), QDateTime(QDate(2024, 3, 31), QTime(23, 0)));
        task("T3", 1, m_deep, QDateTime(QDate(2024, 3, 31), QTime(18, 0)), QDateTime());
        // Clearing the item makes T3 the task that groupings and reports by product must leave
        // out, while counts by category and customer still hold it.
        conn().exec("update TAS510 set T510_017=NULL where T510_001='T3'");
        task("T4", 3, m_install, QDate(2024, 2, 20).startOfDay(), QDate(2024, 3, 2).startOfDay());
        task("T5", 2, m_catRoot, QDate(2024, 3, 15).startOfDay(), QDateTime());
        // T5 moves to Beta so that the groupings by customer have a second row.
        conn().exec("update TAS510 set T510_016=? where T510_001='T5'", {m_beta});
        task("T6", 3, m_catLeaf, QDate(2024, 4, 1).startOfDay(), QDate(2024, 4, 2).startOfDay());
        task("T7", 4, m_catLeaf, QDate(2024, 3, 20).startOfDay(), QDate(2024, 3, 21).startOfDay());
    }

    // addTask takes only a day, so the update afterwards writes the times of day. These matter for
    // T2 and T3, whose late hours on 31 March test the end of the range. An invalid finishing time
    // is stored as NULL.
    void task(const QString &no, int state, qint64 category, const QDateTime &declared, const QDateTime &finished)
    {
        addTask(no, state, category, declared.date());
        conn().exec("update TAS510 set T510_006=?,T510_028=? where T510_001=?",
                    {declared, finished.isValid() ? QVariant(finished) : QVariant(), no});
    }

    // A fatal assertion leaves only this helper, so the calling test goes on with its next check.
    // The size is compared first, which makes an unexpected extra row fail even though the loop
    // looks only for expected names.
    static void expectRows(const tas::TaskCountResult &r, const QList<Expected> &expected)
    {
        ASSERT_EQ(r.rows.size(), expected.size());
        for (const Expected &e : expected) {
            SCOPED_TRACE(e.name.toStdString());
            auto it = std::find_if(r.rows.begin(), r.rows.end(), [&](const auto &row) { return row.name == e.name; });
            ASSERT_NE(it, r.rows.end());
            EXPECT_EQ(it->total, e.total);
            EXPECT_EQ(it->finished, e.finished);
            EXPECT_NEAR(it->percent, e.percent, 1e-9);
        }
    }

    tas::CountSettings settings(const QVariant &category = {}) { return tas::CountSettings::fromSession(conn(), category); }

    qint64 m_deep = 0, m_install = 0, m_beta = 0;
    // The range of most tests. The last day counts in full: T3, declared on it at 18:00, and T2,
    // finished on it at 23:00, both belong to March.
    const QDate m_from{2024, 3, 1};
    const QDate m_to{2024, 3, 31};
};

// Declared and finished are counted apart, each by its own date. T1, T2, T3, T5 and T7 are
// declared in March, which makes 5, and T1, T2 and T4 are finished in it, which makes 3, so the
// percentage is 3 / 5 = 60. T7 has a finishing date but state 4 and is not finished. Install has a
// finish without a declaration, and its percentage is 0 instead of a division by zero.
TEST_P(TaskAnalysis, CountsPerGroupingWithRollUpAndWholeDayRange)
{
    const tas::TaskCountResult byClass = tas::countTasks(conn(), Grouping::TaskClass, m_from, m_to, settings());
    // Service has one task of its own and receives Repair (which holds Deep) and Install, once each.
    expectRows(byClass, {{"Service", 5, 3, 60.0},
                         {"Repair", 4, 2, 50.0},
                         {"Deep", 1, 0, 0.0},
                         {"Install", 0, 1, 0.0}});
    EXPECT_EQ(byClass.grandTotal, 5);
    EXPECT_EQ(byClass.grandFinished, 3);
    // Service is a top node, and its parent 0 is what the tree view takes as the root.
    const auto service = std::find_if(byClass.rows.begin(), byClass.rows.end(), [](auto &r) { return r.name == "Service"; });
    EXPECT_EQ(service->parent, 0);

    // Acme has T1, T2, T3 and T7 declared and T1, T2 and T4 finished, so 3 / 4 = 75. T5 is Beta's
    // only task and still open.
    const tas::TaskCountResult byCustomer = tas::countTasks(conn(), Grouping::Customer, m_from, m_to, settings());
    expectRows(byCustomer, {{"Acme", 4, 3, 75.0}, {"Beta", 1, 0, 0.0}});
    for (const auto &r : byCustomer.rows)
        EXPECT_EQ(r.parent, r.id) << "a flat grouping makes each row its own parent";

    // T3 has no item and is left out.
    const tas::TaskCountResult byItem = tas::countTasks(conn(), Grouping::ItemClass, m_from, m_to, settings());
    expectRows(byItem, {{"Printers", 4, 3, 75.0}});

    // The category choice takes the category and everything below it.
    const tas::TaskCountResult repairOnly =
        tas::countTasks(conn(), Grouping::TaskClass, m_from, m_to, settings(m_catLeaf));
    // Service appears as the ancestor of the chosen category but carries only what Repair rolls
    // up. Its own T5 and Install's T4 stay out, so it shows 4 and 2 instead of 5 and 3.
    expectRows(repairOnly, {{"Repair", 4, 2, 50.0}, {"Deep", 1, 0, 0.0}, {"Service", 4, 2, 50.0}});
    EXPECT_EQ(repairOnly.grandTotal, 4);
}

// Months use the indexes 1 to 12 and the year's sum uses 13. Service has T4 in February, five
// tasks in March and T6 in April, so 1 + 5 + 1 = 7. Finished are three in March and T6 in April,
// which makes 4.
TEST_P(TaskAnalysis, MonthlyCountsFootersAndChart)
{
    const tas::MonthlyCountResult r = tas::monthlyTaskCounts(conn(), Grouping::TaskClass, 2024, settings());
    ASSERT_EQ(r.rows.size(), 4);
    // Returns a copy of the row with this name. The size check before it makes sure that there are
    // rows to search.
    const auto row = [&](const QString &name) {
        return *std::find_if(r.rows.begin(), r.rows.end(), [&](const auto &x) { return x.name == name; });
    };
    const tas::MonthlyCountRow service = row("Service");
    EXPECT_EQ(service.total[2], 1);
    EXPECT_EQ(service.total[3], 5);
    EXPECT_EQ(service.total[4], 1);
    EXPECT_EQ(service.total[13], 7);
    EXPECT_EQ(service.finished[3], 3);
    EXPECT_EQ(service.finished[4], 1);
    EXPECT_EQ(service.finished[13], 4);
    EXPECT_NEAR(service.percent(3), 60.0, 1e-9);
    // February has one declared task and no finished one, since T4 was finished in March. The
    // percentage is therefore a true 0 and not a missing value.
    EXPECT_EQ(service.percent(2), 0.0);
    // T4 counts in two different months: declared in February, finished in March.
    EXPECT_EQ(row("Install").total[13], 1);
    EXPECT_EQ(row("Install").finished[3], 1);
    // Footers are the counted tasks, once each.
    EXPECT_EQ(r.monthTotal[3], 5);
    EXPECT_EQ(r.monthTotal[13], 7);
    EXPECT_EQ(r.monthFinished[3], 3);
    EXPECT_EQ(r.monthFinished[13], 4);

    // Acme holds six of the seven tasks over the year, and T5 in March is Beta's.
    const tas::MonthlyCountResult customers = tas::monthlyTaskCounts(conn(), Grouping::Customer, 2024, settings());
    ASSERT_EQ(customers.rows.size(), 2);
    EXPECT_EQ(customers.rows.at(0).name, "Acme");
    EXPECT_EQ(customers.rows.at(0).total[13], 6);
    EXPECT_EQ(customers.rows.at(1).total[3], 1);

    const tas::MonthlyChart chart = tas::monthlyChart(conn(), 2024, settings());
    EXPECT_EQ(chart.total[3], 5);
    EXPECT_EQ(chart.finished[4], 1);
    EXPECT_EQ(chart.total[13], 7);
    // The years come from the data, and the year passed in is added even though it has no task.
    // The result is in ascending order.
    EXPECT_EQ(tas::taskYears(conn(), "T510_006", 2030), (QList<int>{2024, 2030}));
}

// The figure in a row and the list behind it come from separate queries, so this test holds them
// together. The list follows FTotal, the declared tasks: T4 was finished in March but declared in
// February, and so is missing under Service.
TEST_P(TaskAnalysis, DrillDownListsExactlyTheCountedTasks)
{
    TTas400_01Form form;
    form.edtFromDate->setDate(m_from);
    form.edtToDate->setDate(m_to);
    struct Case
    {
        // The index in the form's grouping box: 0 for task categories, 1 for item classes, 2 for
        // customers.
        int grouping;
        QString row;
        QStringList tasks;
    };
    const QList<Case> cases{{0, "Repair", {"T1", "T2", "T3", "T7"}},
                            {0, "Service", {"T1", "T2", "T3", "T5", "T7"}},
                            {2, "Acme", {"T1", "T2", "T3", "T7"}},
                            {1, "Printers", {"T1", "T2", "T5", "T7"}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.row.toStdString());
        form.cbType->setCurrentIndex(c.grouping);
        form.sbSearch->click();
        ASSERT_TRUE(form.ADODataSet1.locate("FName", c.row));
        // Taken from the located row before the list opens, since ActOpenExecute works on the
        // current row as well.
        const qint64 total = form.ADODataSet1.value("FTotal").toLongLong();
        QStringList shown;
        // The runner takes the place of showing the dialog, so the test reads the list without
        // anyone closing a window. The cast to a reference throws when another form is opened,
        // which fails the test.
        tas::setDialogRunner([&](QDialog &d) {
            auto &list = dynamic_cast<TTas510_01Form &>(d);
            // The opened list must also be the one that the global form pointer names.
            EXPECT_EQ(&list, Tas510_01Form);
            for (int r = 0; r < list.ADOQuery1.recordCount(); ++r)
                shown << list.ADOQuery1.value(r, "T510_001").toString();
            return 0;
        });
        form.ActOpenExecute();
        // The runner captures this iteration's locals by reference, so it must not outlive them.
        tas::setDialogRunner(nullptr);
        // Only the set of tasks is compared here; the order of the list is no concern of this
        // test.
        shown.sort();
        EXPECT_EQ(shown, c.tasks);
        EXPECT_EQ(shown.size(), total);
    }
}

// Follows one search through the footers, the report values and the printed PDF. The temporary
// home takes the files that printing writes, so their removal can be checked by name.
TEST_P(TaskAnalysis, FormFootersAndPrintWithChartPictures)
{
    ck::test::TempHome home;
    TTas400_01Form form;
    form.edtFromDate->setDate(m_from);
    form.edtToDate->setDate(m_to);
    form.cbType->setCurrentIndex(0);
    form.sbSearch->click();
    EXPECT_EQ(form.ADODataSet1.recordCount(), 4);
    // Footers show the grand totals, not the sum of every tree level.
    EXPECT_EQ(form.dxDBTreeList1->footerText("FTotal"), "5");
    EXPECT_EQ(form.dxDBTreeList1->footerText("FFinish"), "3");
    EXPECT_EQ(form.dxDBTreeList1->footerText("FPercent"), "60.00%");
    QVariant v;
    // The report asks the form for its sums by name, and must get the same grand total that the
    // footer shows.
    form.ReportGetValue("FSum1", v);
    EXPECT_EQ(v.toString(), "5");

    QStringList texts;
    int pictures = 0;
    QStringList leftFiles;
    const QString pdf = home.file("tas400.pdf");
    // The output hook receives the prepared report in place of a preview or printer. The items are
    // inspected inside it, while the report certainly exists, and the PDF is written there too.
    ck::setAnalysisOutput([&](ck::Report &report) {
        texts = report.preparedTexts();
        for (const ck::PreparedPage &p : report.pages())
            for (const ck::PreparedItem &i : p.items)
                if (i.object.kind == ck::ObjectKind::Picture && !i.object.picture.isNull())
                    ++pictures;
        report.savePdf(pdf);
    });
    form.ActPrintExecute();
    ck::setAnalysisOutput(nullptr);
    // Null pictures were not counted, so both charts must have reached the pages with an image in
    // them.
    EXPECT_EQ(pictures, 2);
    EXPECT_TRUE(texts.join('\n').contains("Repair"));
    // The chart pictures pass through files in the Report folder, and none may be left behind
    // after printing.
    EXPECT_FALSE(QFile::exists(home.file("Report/TAS400A.png")));
    EXPECT_FALSE(QFile::exists(home.file("Report/TAS400B.png")));
    QProcess p;
    // Reads the PDF back with the external program pdftotext, which must be installed: without it
    // the wait returns false and the test stops here. The dash sends the text to standard output.
    p.start("pdftotext", {pdf, "-"});
    ASSERT_TRUE(p.waitForFinished(20000));
    const QString pdfText = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_TRUE(pdfText.contains("Deep"));
    EXPECT_TRUE(pdfText.contains("Install"));
}

// The end is set before the start, 1 February against 1 March. The search must then give one
// message and leave the rows of the last good search on screen.
TEST_P(TaskAnalysis, RefusedRangeKeepsResults)
{
    TTas400_01Form form;
    form.edtFromDate->setDate(m_from);
    form.edtToDate->setDate(m_to);
    form.sbSearch->click();
    const int rows = form.ADODataSet1.recordCount();
    // Created after the good search, so the recorded ids can only stem from the refused one.
    ck::ScriptedMessages messages;
    form.edtToDate->setDate(QDate(2024, 2, 1));
    form.sbSearch->click();
    EXPECT_EQ(messages.ids(), QStringList{"UMS10000320"});
    EXPECT_EQ(form.ADODataSet1.recordCount(), rows);
}

// Takes the monthly figures through the form: dataset fields, footers, report values, drill-down
// and print. Field names carry the month as a suffix, so FTotal3 is March, while FTotal without a
// number is the year.
TEST_P(TaskAnalysis, MonthlyFormShowsFootersReportValuesDrillsDownAndPrints)
{
    ck::test::TempHome home;
    TTas410_01Form form;
    // findText gives -1 for a missing year, which would leave the box without a choice, so the
    // test stops here instead of failing further on for no clear reason.
    ASSERT_GE(form.cbYear->findText("2024"), 0);
    form.cbYear->setCurrentIndex(form.cbYear->findText("2024"));
    form.cbType->setCurrentIndex(0);
    form.sbSearch->click();
    ASSERT_TRUE(form.ADODataSet1.locate("FName", "Service"));
    EXPECT_EQ(form.ADODataSet1.value("FTotal3").toInt(), 5);
    EXPECT_EQ(form.ADODataSet1.value("FFinish4").toInt(), 1);
    EXPECT_EQ(form.ADODataSet1.value("FTotal").toInt(), 7);
    EXPECT_NEAR(form.ADODataSet1.value("FPercent3").toDouble(), 60.0, 1e-9);
    EXPECT_EQ(form.dxDBTreeList1->footerText("FTotal3"), "5");
    EXPECT_EQ(form.dxDBTreeList1->footerText("FTotal"), "7");
    // The year's percentage comes from the sums, 4 / 7 = 57.14, and not from an average of the
    // months. January has no tasks at all and shows 0.00%.
    EXPECT_EQ(form.dxDBTreeList1->footerText("FPercent"), "57.14%");
    EXPECT_EQ(form.dxDBTreeList1->footerText("FPercent1"), "0.00%");
    const auto report = [&](const QString &name) {
        QVariant v;
        form.ReportGetValue(name, v);
        return v.toString();
    };
    // In the report names the number is the month, with 13 for the year, and the letter picks the
    // figure: A declared, B finished, C the percentage.
    EXPECT_EQ(report("FSum3A"), "5");
    EXPECT_EQ(report("FSum13B"), "4");
    EXPECT_EQ(report("FSum3C"), "60.00%");
    EXPECT_EQ(report("AYearValue"), "2024");

    // The year's drill-down: Install's one task declared in February.
    ASSERT_TRUE(form.ADODataSet1.locate("FName", "Install"));
    QStringList shown;
    tas::setDialogRunner([&](QDialog &d) {
        // The runner gives access to the list that opens for the current row, here the one of
        // Install.
        auto &list = dynamic_cast<TTas510_01Form &>(d);
        for (int r = 0; r < list.ADOQuery1.recordCount(); ++r)
            shown << list.ADOQuery1.value(r, "T510_001").toString();
        return 0;
    });
    form.ActOpenExecute();
    tas::setDialogRunner(nullptr);
    EXPECT_EQ(shown, QStringList{"T4"});

    int pictures = 0;
    ck::setAnalysisOutput([&](ck::Report &r) {
        for (const ck::PreparedPage &p : r.pages())
            for (const ck::PreparedItem &i : p.items)
                pictures += i.object.kind == ck::ObjectKind::Picture && !i.object.picture.isNull();
    });
    form.ActPrintExecute();
    ck::setAnalysisOutput(nullptr);
    EXPECT_EQ(pictures, 1);
    EXPECT_FALSE(QFile::exists(home.file("Report/TAS410.png")));
}

// Tests the analysis of projects by start date, with projects chosen so that each one can fail a
// different condition. P6 starts half an hour before 2024 and checks the lower edge of the year.
TEST_P(TaskAnalysis, ProjectsPerMonthCountsChartAndDrillDown)
{
    // P4 has no item, P5 no start, P6 starts the year before.
    const struct
    {
        const char *no;
        bool item;
        qint64 customer;
        // An invalid time stands for a project without a start and is written as NULL below.
        QDateTime start;
    } projects[] = {{"P1", true, m_customer, QDate(2024, 3, 5).startOfDay()},
                    {"P2", true, m_beta, QDate(2024, 3, 20).startOfDay()},
                    {"P3", true, m_customer, QDate(2024, 7, 1).startOfDay()},
                    {"P4", false, m_customer, QDate(2024, 3, 10).startOfDay()},
                    {"P5", true, m_customer, QDateTime()},
                    {"P6", true, m_customer, QDateTime(QDate(2023, 12, 31), QTime(23, 30))}};
    for (const auto &p : projects) {
        addProject(p.no, 1);
        // Overwrites what addProject set for customer, item and start, so that each project
        // differs only in the columns this analysis reads.
        conn().exec("update TAS500 set T500_015=?,T500_016=?,T500_026=? where T500_001=?",
                    {p.customer, p.item ? QVariant(m_product) : QVariant(), p.start.isValid() ? QVariant(p.start) : QVariant(),
                     QString(p.no)});
    }
    // P1 and P2 start in March and P3 in July, so PR1 has 2 + 1 = 3. P4 has no item and forms no
    // row of its own, which keeps the size at one.
    const QList<tas::ProjectMonthRow> byItem = tas::projectsPerMonth(conn(), tas::ProjectGrouping::Item, 2024);
    ASSERT_EQ(byItem.size(), 1);
    EXPECT_EQ(byItem.at(0).code, "PR1");
    EXPECT_EQ(byItem.at(0).months[3].toInt(), 2);
    EXPECT_EQ(byItem.at(0).months[7].toInt(), 1);
    EXPECT_FALSE(byItem.at(0).months[4].isValid()) << "a month without projects stays empty";
    EXPECT_EQ(byItem.at(0).months[13].toInt(), 3);
    // By customer P4 counts again: Acme has P1, P3 and P4, and Beta has P2.
    const QList<tas::ProjectMonthRow> byCustomer = tas::projectsPerMonth(conn(), tas::ProjectGrouping::Customer, 2024);
    ASSERT_EQ(byCustomer.size(), 2);
    EXPECT_EQ(byCustomer.at(0).name, "Acme");
    EXPECT_EQ(byCustomer.at(0).months[13].toInt(), 3);
    EXPECT_EQ(byCustomer.at(1).months[3].toInt(), 1);
    // The chart is not tied to a grouping, so March has P1, P2 and P4. Months without a project
    // give no pair at all.
    EXPECT_EQ(tas::projectMonthChart(conn(), 2024), (QList<std::pair<int, int>>{{3, 3}, {7, 1}}));

    TTas420_01Form form;
    ASSERT_GE(form.cbYear->findText("2024"), 0);
    form.cbYear->setCurrentIndex(form.cbYear->findText("2024"));
    const struct
    {
        int grouping;
        QString code;
        QStringList projects;
        // The March footer depends on the grouping: 2 by item, where P4 is left out, and 3 by
        // customer.
        QString footerMarch;
    } cases[] = {{0, "PR1", {"P1", "P2", "P3"}, "2"}, {2, "C01", {"P1", "P3", "P4"}, "3"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code.toStdString());
        form.cbType->setCurrentIndex(c.grouping);
        form.sbSearch->click();
        EXPECT_EQ(form.dxDBGrid1->footerText("FTotal3"), c.footerMarch);
        ASSERT_TRUE(form.ADODataSet1.locate("FCode", c.code));
        QStringList shown;
        tas::setDialogRunner([&](QDialog &d) {
            auto &list = dynamic_cast<TTas500_01Form &>(d);
            for (int r = 0; r < list.ADOQuery1.recordCount(); ++r)
                shown << list.ADOQuery1.value(r, "T500_001").toString();
            return 0;
        });
        // Opens the projects of the located row for the whole year, so P3 from July is listed
        // beside those of March. P5 without a start must not appear.
        form.ActOpenExecute();
        tas::setDialogRunner(nullptr);
        shown.sort();
        EXPECT_EQ(shown, c.projects);
    }
}

// One work order counts once for each different executor, by the order's own start date, while
// finished and rework follow the state of its task.
TEST_P(TaskAnalysis, EmployeePerformanceCountsEachExecutorAndDrillsDown)
{
    // The tables for departments and posts have to be there before the inserts that follow.
    ck::test::createStandardAccountSet(conn(), {"HRM100", "HRM120"});
    const qint64 dept = conn().insert("insert into HRM100 (H100_002) values ('Service')", {}, "H100_001");
    const qint64 post = conn().insert("insert into HRM120 (H120_002,H120_003) values ('T','Technician')", {}, "H120_001");
    // Li Lei needs a post to be listed at all, as the case of Zhao shows.
    conn().exec("update HRM150 set H150_005=?,H150_008=? where H150_001=?", {dept, post, m_employee});
    const qint64 wang = conn().insert("insert into HRM150 (H150_002,H150_003,H150_005,H150_008) values ('E02','Wang',?,?)",
                                      {dept, post}, "H150_001");
    // No post: not listed, and his work orders count nowhere.
    const qint64 zhao = conn().insert("insert into HRM150 (H150_002,H150_003,H150_005) values ('E03','Zhao',?)", {dept},
                                      "H150_001");
    // Builds the executor text in the stored list format, so the test does not depend on how that
    // format looks.
    const auto ids = [](std::initializer_list<qint64> list) { return ck::Dialect::idList(QList<qint64>(list)); };
    const struct
    {
        const char *no;
        const char *task;
        QString executors;
        // W2 starts in the afternoon of the last day and counts. W4 starts one day too late and W5
        // has no start, so neither does. W6 names Li Lei twice and must still count once for him.
        QDateTime start;
    } orders[] = {{"W1", "T1", ids({m_employee, wang}), QDate(2024, 3, 5).startOfDay()},
                  {"W2", "T7", ids({m_employee}), QDateTime(QDate(2024, 3, 31), QTime(15, 0))},
                  {"W3", "T5", ids({wang, zhao}), QDate(2024, 3, 10).startOfDay()},
                  {"W4", "T1", ids({m_employee}), QDate(2024, 4, 1).startOfDay()},
                  {"W5", "T3", ids({m_employee}), QDateTime()},
                  {"W6", "T7", ids({m_employee, m_employee}), QDate(2024, 3, 12).startOfDay()}};
    for (const auto &o : orders)
        conn().exec("insert into TAS520 (T520_001,T520_002,T520_003,T520_004,T520_006) values (?,?,?,'1',?)",
                    {QString(o.no), QString(o.task), o.executors, o.start.isValid() ? QVariant(o.start) : QVariant()});

    const QList<tas::EmployeeFigures> rows = tas::employeePerformance(conn(), m_from, m_to);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows.at(0).name, "Li Lei");
    EXPECT_EQ(rows.at(0).department, "Service");
    EXPECT_EQ(rows.at(0).post, "Technician");
    // W1, W2 and W6 make 3. T1 behind W1 is finished, while T7 behind the other two is in rework.
    // The expected ratio fits (finished - rework) / total, so (1 - 2) / 3 gives -33.3 and can fall
    // below zero.
    EXPECT_EQ(rows.at(0).total, 3);
    EXPECT_EQ(rows.at(0).finished, 1);
    EXPECT_EQ(rows.at(0).rework, 2);
    EXPECT_NEAR(rows.at(0).ratio, -100.0 / 3, 1e-9);
    EXPECT_EQ(rows.at(1).name, "Wang");
    // Wang has W1 and W3, one of them on a finished task and none in rework, so (1 - 0) / 2 = 50.
    EXPECT_EQ(rows.at(1).total, 2);
    EXPECT_EQ(rows.at(1).finished, 1);
    EXPECT_NEAR(rows.at(1).ratio, 50.0, 1e-9);

    TTas470_01Form form;
    form.edtFromDate->setDate(m_from);
    form.edtToDate->setDate(m_to);
    form.sbSearch->click();
    // This footer adds the rows, 3 + 2. W1 is in it twice, once for each executor, although only
    // four different orders are involved.
    EXPECT_EQ(form.dxDBGrid1->footerText("FTotal"), "5");
    ASSERT_TRUE(form.ADODataSet1.locate("FEmpName", "Li Lei"));
    QStringList shown;
    tas::setDialogRunner([&](QDialog &d) {
        auto &list = dynamic_cast<TTas520_01Form &>(d);
        for (int r = 0; r < list.ADOQuery1.recordCount(); ++r)
            shown << list.ADOQuery1.value(r, "T520_001").toString();
        return 0;
    });
    form.ActOpenExecute();
    tas::setDialogRunner(nullptr);
    shown.sort();
    // The list applies the same rules as the figure: three orders for a total of 3, with W6 shown
    // once.
    EXPECT_EQ(shown, (QStringList{"W1", "W2", "W6"}));
}

// Sorts finished tasks by actual work into six buckets, followed by their sum as the seventh
// value. Parents receive the tasks of the nodes below them.
TEST_P(TaskAnalysis, CompletionTimeBucketsRollUpAndDrillDown)
{
    // Actual work of the three tasks finished in March: T1 0.4, T2 12, T4 2 days.
    for (const auto &[no, work] : {std::pair{"T1", 0.4}, std::pair{"T2", 12.0}, std::pair{"T4", 2.0}})
        conn().exec("update TAS510 set T510_013=? where T510_001=?", {work, QString(no)});
    // Keys the rows by name so that the checks do not depend on their order. A category without a
    // row would give an empty list and fail the comparison.
    const auto figures = [&](tas::DurationUnit unit) {
        QMap<QString, QList<double>> m;
        for (const auto &r : tas::completionTimes(conn(), m_from, m_to, unit, settings()).rows)
            m.insert(r.name, r.values);
        return m;
    };
    const auto days = figures(tas::DurationUnit::Days);
    // T1 with 0.4 days falls into the first bucket and T2 with 12 days into the sixth. T4 with 2
    // days is in the second, and Service gathers one of each.
    EXPECT_EQ(days.value("Repair"), (QList<double>{1, 0, 0, 0, 0, 1, 2}));
    EXPECT_EQ(days.value("Install"), (QList<double>{0, 1, 0, 0, 0, 0, 1}));
    EXPECT_EQ(days.value("Service"), (QList<double>{1, 1, 0, 0, 0, 1, 3}));
    // T3, the one task of Deep, is not finished, and a category with nothing to show gets no row.
    EXPECT_FALSE(days.contains("Deep"));
    // The same 12 days move from the sixth bucket to the second when measured in weeks.
    EXPECT_EQ(figures(tas::DurationUnit::Weeks).value("Repair"), (QList<double>{1, 1, 0, 0, 0, 0, 2}));

    TTas430_01Form form;
    form.edtFromDate->setDate(m_from);
    form.edtToDate->setDate(m_to);
    form.sbSearch->click();
    // Footers count each task once, not once per tree level.
    EXPECT_EQ(form.dxDBTreeList1->footerText("FTotal"), "3");
    // T2 is the one task in the sixth bucket. Adding the tree levels would count it again under
    // Service.
    EXPECT_EQ(form.dxDBTreeList1->footerText("FTotal6"), "1");
    ASSERT_TRUE(form.ADODataSet1.locate("FName", "Repair"));
    QStringList shown;
    tas::setDialogRunner([&](QDialog &d) {
        auto &list = dynamic_cast<TTas510_01Form &>(d);
        for (int r = 0; r < list.ADOQuery1.recordCount(); ++r)
            shown << list.ADOQuery1.value(r, "T510_001").toString();
        return 0;
    });
    form.ActOpenExecute();
    tas::setDialogRunner(nullptr);
    shown.sort();
    EXPECT_EQ(shown, (QStringList{"T1", "T2"})) << "T7 has a finishing date but is in rework";
}

// The columns are not fixed: each state that does not count as finished gets one, and the sum
// follows as the last value. Tasks are chosen by their declared date.
TEST_P(TaskAnalysis, UnfinishedTasksPerStateColumnsFromTheStatesTable)
{
    const tas::UnfinishedResult r = tas::unfinishedTasks(conn(), m_from, m_to, settings());
    QList<int> ids;
    for (const tas::TaskState &s : r.states)
        ids << s.id;
    EXPECT_EQ(ids, (QList<int>{1, 2, 4})) << "3 and 5 count as finished";
    QMap<QString, QList<double>> rows;
    for (const auto &row : r.rows)
        rows.insert(row.name, row.values);
    // T3 is in state 1, T5 in state 2 and T7 in state 4. Repair receives T3 from Deep and has T7
    // itself, so 1, 0, 1 and the sum 2, and Service adds T5.
    EXPECT_EQ(rows.value("Deep"), (QList<double>{1, 0, 0, 1}));
    EXPECT_EQ(rows.value("Repair"), (QList<double>{1, 0, 1, 2}));
    EXPECT_EQ(rows.value("Service"), (QList<double>{1, 1, 1, 3}));
    // The only task of Install is finished, and its declaration is in February besides.
    EXPECT_FALSE(rows.contains("Install"));
    EXPECT_EQ(r.totals, (QList<double>{1, 1, 1, 3}));

    TTas440_01Form form;
    form.edtFromDate->setDate(m_from);
    form.edtToDate->setDate(m_to);
    form.sbSearch->click();
    EXPECT_EQ(form.dxDBTreeList1->footerText("FTotal"), "3");
    // A state's column is named F and its id, so F4 is the rework column that holds T7.
    EXPECT_EQ(form.dxDBTreeList1->footerText("F4"), "1");
    for (const auto &[row, tasks] : {std::pair{QString("Repair"), QStringList{"T3", "T7"}},
                                     std::pair{QString("Service"), QStringList{"T3", "T5", "T7"}}}) {
        ASSERT_TRUE(form.ADODataSet1.locate("FName", row));
        QStringList shown;
        tas::setDialogRunner([&](QDialog &d) {
            auto &list = dynamic_cast<TTas510_01Form &>(d);
            for (int i = 0; i < list.ADOQuery1.recordCount(); ++i)
                shown << list.ADOQuery1.value(i, "T510_001").toString();
            return 0;
        });
        form.ActOpenExecute();
        tas::setDialogRunner(nullptr);
        // The drill-down takes the row's total, so it lists the tasks of each open state together.
        shown.sort();
        EXPECT_EQ(shown, tasks) << row.toStdString();
    }
    {
        // The state columns of this search print, with both chart pictures.
        ck::test::TempHome home;
        QStringList texts;
        int pictures = 0;
        ck::setAnalysisOutput([&](ck::Report &r) {
            texts = r.preparedTexts();
            for (const ck::PreparedPage &p : r.pages())
                for (const ck::PreparedItem &i : p.items)
                    pictures += i.object.kind == ck::ObjectKind::Picture && !i.object.picture.isNull();
        });
        form.ActPrintExecute();
        ck::setAnalysisOutput(nullptr);
        EXPECT_EQ(pictures, 2);
        // The columns exist only since the search, so the print must take its headings from the
        // dataset. FParent only links the tree and must not be printed.
        EXPECT_TRUE(texts.contains(form.ADODataSet1.field("F4").displayLabel));
        EXPECT_FALSE(texts.contains("FParent"));
    }
    // A state added later gets its column at the next search.
    conn().insert("insert into TAS120 (T120_002,T120_003,T120_005) values ('06','Waiting',0)", {}, "T120_001");
    // The form is already open, so this search has to rebuild the columns from the table. The
    // check for F6 relies on the new state getting the id 6.
    form.sbSearch->click();
    EXPECT_TRUE(form.ADODataSet1.hasField("F6"));
    EXPECT_EQ(form.ADODataSet1.field("F6").displayLabel, "Waiting");
}

// Counts different customers per category and month, not tasks. The value lists start at 0 for
// January with the year at 12, while the totals use 1 to 12 and 13.
TEST_P(TaskAnalysis, ServedCustomersPerCategoryAndMonth)
{
    const tas::ServedCustomersResult r = tas::servedCustomers(conn(), 2024, settings());
    QMap<QString, QList<double>> rows;
    // A missing row or value reads as 0 through value(), so it shows as a failed check and not as
    // a crash.
    for (const auto &row : r.rows)
        rows.insert(row.name, row.values);
    // Repair serves Acme in March (three tasks, one pair) and April; Deep's
    // March pair rolls up into it.
    EXPECT_EQ(rows.value("Repair").value(2), 2);
    EXPECT_EQ(rows.value("Repair").value(3), 1);
    EXPECT_EQ(rows.value("Repair").value(12), 3);
    EXPECT_EQ(rows.value("Deep").value(12), 1);
    // Service: Beta itself in March, plus what Repair, Deep and Install roll up.
    EXPECT_EQ(rows.value("Service").value(1), 1);
    EXPECT_EQ(rows.value("Service").value(2), 3);
    EXPECT_EQ(rows.value("Service").value(12), 5);
    EXPECT_EQ(r.totals[3], 3);
    EXPECT_EQ(r.totals[13], 5);
    // Tasks without a customer count as one customer per category and month.
    for (const char *no : {"N1", "N2"}) {
        task(no, 1, m_install, QDate(2024, 5, 7).startOfDay(), QDateTime());
        conn().exec("update TAS510 set T510_016=NULL where T510_001=?", {QString(no)});
    }
    const tas::ServedCustomersResult withStrays = tas::servedCustomers(conn(), 2024, settings());
    // Two tasks in the same category and month without a customer make one pair, so the month
    // rises by 1 and the year from 5 to 6.
    EXPECT_EQ(withStrays.totals[5], r.totals[5] + 1);
    EXPECT_EQ(withStrays.totals[13], 6);
    // Removed again because the form below is checked against the figures without them.
    conn().exec("delete from TAS510 where T510_001 in ('N1','N2')");

    TTas450_01Form form;
    form.cbYear->setCurrentIndex(form.cbYear->findText("2024"));
    form.sbSearch->click();
    EXPECT_EQ(form.dxDBTreeList1->footerText("FTotal3"), "3");
    EXPECT_EQ(form.dxDBTreeList1->footerText("FTotal"), "5");
}

// Person-days are the work of an order times its multiplier, taken over the finished tasks of the
// range.
TEST_P(TaskAnalysis, ResourceUsePersonDaysPerGroupingAndDrillDown)
{
    addProject("PX", 1);
    conn().exec("update TAS510 set T510_008=2,T510_009='PX' where T510_001='T1'");
    const struct
    {
        const char *no;
        const char *task;
        int multiplier;
        double work;
    } orders[] = {{"W1", "T1", 2, 1.5}, {"W2", "T1", 1, 1.0}, {"W3", "T4", 1, 2.5}, {"W4", "T7", 1, 9.0}};
    for (const auto &o : orders)
        conn().exec("insert into TAS520 (T520_001,T520_002,T520_003,T520_004,T520_017,T520_008) values (?,?,'[1]','1',?,?)",
                    {QString(o.no), QString(o.task), o.multiplier, o.work});
    const auto run = [&](tas::ResourceGrouping g) {
        return tas::resourceUse(conn(), g, m_from, m_to, settings());
    };
    const tas::ResourceResult byClass = run(tas::ResourceGrouping::TaskClass);
    // W1 gives 2 * 1.5 = 3, W2 gives 1 and W3 gives 2.5, together 6.5. The 9 days of W4 stay out
    // because T7 is in rework.
    EXPECT_DOUBLE_EQ(byClass.totalDays, 6.5);
    EXPECT_DOUBLE_EQ(byClass.totalTasks, 3);   // T2 has no work order but is finished
    QMap<QString, tas::ResourceRow> rows;
    for (const auto &row : byClass.rows)
        rows.insert(row.name, row);
    // Repair, Install and their parent Service. Deep has no finished task and gets no row.
    ASSERT_EQ(rows.size(), 3);
    // The average divides by the number of tasks and not of orders: 4.0 days over T1 and T2 give
    // 2.0, although both orders belong to T1.
    EXPECT_DOUBLE_EQ(rows.value("Repair").total, 4.0);
    EXPECT_DOUBLE_EQ(rows.value("Repair").quantity, 2);
    EXPECT_DOUBLE_EQ(rows.value("Repair").average, 2.0);
    EXPECT_NEAR(rows.value("Repair").percent, 4.0 / 6.5 * 100, 1e-9);
    EXPECT_DOUBLE_EQ(rows.value("Service").total, 6.5);
    EXPECT_DOUBLE_EQ(rows.value("Service").quantity, 3);
    EXPECT_NEAR(rows.value("Service").percent, 100.0, 1e-9);
    // Only T1 is tied to a project, so the other finished tasks drop out of this grouping, and the
    // footers below differ for the same reason.
    const tas::ResourceResult byProject = run(tas::ResourceGrouping::Project);
    ASSERT_EQ(byProject.rows.size(), 1);
    EXPECT_EQ(byProject.rows.at(0).key, "PX");
    EXPECT_DOUBLE_EQ(byProject.rows.at(0).total, 4.0);
    EXPECT_DOUBLE_EQ(byProject.rows.at(0).quantity, 1);
    const tas::ResourceResult byCustomer = run(tas::ResourceGrouping::Customer);
    ASSERT_EQ(byCustomer.rows.size(), 1);
    EXPECT_DOUBLE_EQ(byCustomer.rows.at(0).quantity, 3);

    TTas460_01Form form;
    form.edtFromDate->setDate(m_from);
    form.edtToDate->setDate(m_to);
    const struct
    {
        int grouping;
        QString row;
        QStringList tasks;
    } cases[] = {{0, "Repair", {"T1", "T2"}}, {1, "Project PX", {"T1"}}, {2, "Acme", {"T1", "T2", "T4"}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.row.toStdString());
        form.cbType->setCurrentIndex(c.grouping);
        form.sbSearch->click();
        // By project the footer covers just the 4 days of T1; the other two groupings reach the
        // full 6.5.
        EXPECT_EQ(form.dxDBTreeList1->footerText("FTotal"), c.grouping == 1 ? "4.00" : "6.50");
        // Person-days have decimals; a number of tasks has none.
        EXPECT_EQ(form.dxDBTreeList1->footerText("FQty"), c.grouping == 1 ? "1" : "3");
        ASSERT_TRUE(form.ADODataSet1.locate("FName", c.row));
        QStringList shown;
        tas::setDialogRunner([&](QDialog &d) {
            auto &list = dynamic_cast<TTas510_01Form &>(d);
            for (int i = 0; i < list.ADOQuery1.recordCount(); ++i)
                shown << list.ADOQuery1.value(i, "T510_001").toString();
            return 0;
        });
        // T2 must be listed under Repair although it has no work order, because it is part of the
        // quantity there.
        form.ActOpenExecute();
        tas::setDialogRunner(nullptr);
        shown.sort();
        EXPECT_EQ(shown, c.tasks);
    }
}

// Each analysis is measured before and after tasks that lack a customer or an employee are added.
// The difference must equal what the list behind that analysis shows, so figures and drill-downs
// cannot drift apart.
TEST_P(TaskAnalysis, TasksTheListsHideAreCountedNowhere)
{
    // Li Lei gets a department and a post so that the performance analysis lists him.
    ck::test::createStandardAccountSet(conn(), {"HRM100", "HRM120"});
    const qint64 dept = conn().insert("insert into HRM100 (H100_002) values ('Service')", {}, "H100_001");
    const qint64 post = conn().insert("insert into HRM120 (H120_002,H120_003) values ('T','Technician')", {}, "H120_001");
    conn().exec("update HRM150 set H150_005=?,H150_008=? where H150_001=?", {dept, post, m_employee});
    // Writes an order of one day with multiplier 1 for Li Lei, started in March, so that it could
    // count in the resource and performance figures alike.
    const auto order = [&](const QString &no, const QString &task) {
        conn().exec("insert into TAS520 (T520_001,T520_002,T520_003,T520_004,T520_006,T520_008,T520_017) "
                    "values (?,?,?,'1',?,1,1)",
                    {no, task, QString("[%1]").arg(m_employee), QDate(2024, 3, 12).startOfDay()});
    };
    // Gives Li Lei a row before the strays arrive, so his baseline is 1.
    order("W1", "T1");
    const tas::CountSettings s = settings();
    // One figure per drilled analysis, and how many of the strays below its
    // target list shows: the work-order list does not need an employee.
    const struct
    {
        const char *name;
        // Each lambda has a type of its own, and std::function lets them share one table. Several
        // add two figures, so one comparison covers both: the count is 5 + 3 = 8 and must stay 8.
        std::function<double()> figure;
        double strayShown;
    } probes[] = {
        {"count", [&] { auto r = tas::countTasks(conn(), Grouping::TaskClass, m_from, m_to, s); return r.grandTotal + r.grandFinished; }, 0},
        {"count by item class", [&] { return tas::countTasks(conn(), Grouping::ItemClass, m_from, m_to, s).grandTotal; }, 0},
        {"monthly", [&] { auto r = tas::monthlyTaskCounts(conn(), Grouping::TaskClass, 2024, s); return r.monthTotal[13] + r.monthFinished[13]; }, 0},
        {"monthly chart", [&] { auto r = tas::monthlyChart(conn(), 2024, s); return r.total[13] + r.finished[13]; }, 0},
        {"completion", [&] { return tas::completionTimes(conn(), m_from, m_to, tas::DurationUnit::Days, s).totals[6]; }, 0},
        {"completion of work orders",
         [&] { return tas::completionTimes(conn(), m_from, m_to, tas::DurationUnit::Days, s, tas::CompletionSource::WorkOrders).totals[6]; },
         1},
        {"unfinished", [&] { return tas::unfinishedTasks(conn(), m_from, m_to, s).totals.last(); }, 0},
        // Counts every task, without customer or employee too: the strays
        // make one pair without customer and one with.
        {"served customers", [&] { return tas::servedCustomers(conn(), 2024, s).totals[13]; }, 2},
        {"resource use", [&] { auto r = tas::resourceUse(conn(), tas::ResourceGrouping::TaskClass, m_from, m_to, s); return r.totalDays + r.totalTasks; }, 0},
        {"performance", [&] { return double(tas::employeePerformance(conn(), m_from, m_to).value(0).total); }, 2},
    };
    // The baseline has to be taken before the strays are inserted, since only the difference is
    // checked.
    QList<double> before;
    for (const auto &p : probes)
        before << p.figure();

    // Install in March is a new category and month for every analysis, so a
    // stray counted anywhere shows. Each has a work order.
    const struct
    {
        const char *no;
        int state;
        const char *missing;
    } strays[] = {{"NC", 3, "T510_016"}, {"NE", 3, "T510_024"}, {"NU", 1, "T510_016"}, {"NV", 1, "T510_024"}};
    // The finished strays get a finishing date in the range and the open ones none. One day of
    // actual work gives the completion analysis something to sort, so a wrongly counted stray
    // would show.
    for (const auto &t : strays) {
        task(t.no, t.state, m_install, QDate(2024, 3, 12).startOfDay(),
             t.state == 3 ? QDate(2024, 3, 13).startOfDay() : QDateTime());
        // The column name comes from the table above and is put into the text, as a name cannot be
        // bound as a parameter.
        conn().exec(QString("update TAS510 set %1=NULL,T510_013=1 where T510_001=?").arg(t.missing), {QString(t.no)});
        order(QString("W") + t.no, t.no);
    }
    for (int i = 0; i < int(std::size(probes)); ++i)
        EXPECT_EQ(probes[i].figure(), before.at(i) + probes[i].strayShown) << probes[i].name;

    // The drill-downs list exactly the counted rows.
    const auto shown = [](auto *typed, const char *key, const std::function<void()> &open) {
        QStringList rows;
        tas::setDialogRunner([&](QDialog &d) {
            auto &list = dynamic_cast<std::remove_pointer_t<decltype(typed)> &>(d);
            for (int r = 0; r < list.ADOQuery1.recordCount(); ++r)
                rows << list.ADOQuery1.value(r, key).toString();
            return 0;
        });
        open();
        tas::setDialogRunner(nullptr);
        rows.sort();
        return rows;
    };
    TTas400_01Form counts;
    counts.edtFromDate->setDate(m_from);
    counts.edtToDate->setDate(m_to);
    for (const auto &[grouping, row] : {std::pair{0, QString("Service")}, std::pair{2, QString("Acme")}}) {
        SCOPED_TRACE(row.toStdString());
        counts.cbType->setCurrentIndex(grouping);
        counts.sbSearch->click();
        ASSERT_TRUE(counts.ADODataSet1.locate("FName", row));
        const QStringList tasks = shown(static_cast<TTas510_01Form *>(nullptr), "T510_001", [&] { counts.ActOpenExecute(); });
        // Ties the number of listed tasks to the figure in the row, and the loop then makes sure
        // that no stray took the place of a proper task.
        EXPECT_EQ(tasks.size(), counts.ADODataSet1.value("FTotal").toLongLong());
        for (const auto &t : strays)
            EXPECT_FALSE(tasks.contains(t.no)) << t.no;
    }
    TTas470_01Form performance;
    performance.edtFromDate->setDate(m_from);
    performance.edtToDate->setDate(m_to);
    performance.sbSearch->click();
    ASSERT_TRUE(performance.ADODataSet1.locate("FEmpName", "Li Lei"));
    // Orders of tasks without an employee are listed, those of tasks without a customer are not:
    // WNC and WNU are missing. The total of 3 agrees with that.
    EXPECT_EQ(shown(static_cast<TTas520_01Form *>(nullptr), "T520_001", [&] { performance.ActOpenExecute(); }),
              (QStringList{"W1", "WNE", "WNV"}));
    EXPECT_EQ(performance.ADODataSet1.value("FTotal").toLongLong(), 3);
}

// A task is listed when its actual work exceeds the estimate by at least the days entered. The
// completed T1 is left out in spite of 8 days over, while T2 in state 5 is listed although the
// counts take that state as finished.
TEST_P(TaskAnalysis, OverdueReportListsUnfinishedOverrunsWithProducts)
{
    // (estimated, actual): T1 complete, T3 without product, T6 without figures.
    for (const auto &[no, est, act] : {std::tuple{"T1", 1.0, 9.0}, std::tuple{"T2", 0.0, 4.0}, std::tuple{"T3", 0.0, 10.0},
                                       std::tuple{"T5", 1.0, 3.0}, std::tuple{"T7", 2.0, 5.0}})
        conn().exec("update TAS510 set T510_012=?,T510_013=? where T510_001=?", {est, act, QString(no)});
    TTas200_01Form form;
    // Read anew at each call, because every search changes the rows behind it.
    const auto listed = [&] {
        QStringList tasks;
        for (int r = 0; r < form.ADOQuery1.recordCount(); ++r)
            tasks << form.ADOQuery1.value(r, "T510_001").toString();
        tasks.sort();
        return tasks;
    };
    EXPECT_EQ(form.edtDays->text(), "3");
    // The form already holds a list before any search is started. With 3 days T2 is over by 4 and
    // T7 by exactly 3, so the limit itself counts.
    EXPECT_EQ(listed(), (QStringList{"T2", "T7"}));
    // Blanks around the number are accepted. The lower limit brings in T5, which is over by 3 - 1
    // = 2.
    form.edtDays->setText(" 2 ");
    form.sbSearch->click();
    EXPECT_EQ(listed(), (QStringList{"T2", "T5", "T7"}));
    // An empty box and a text that is not a whole number get different messages.
    for (const auto &[text, id] : {std::pair{"", "UMS10000321"}, std::pair{"1.5", "UMS10000322"}, std::pair{"x", "UMS10000322"}}) {
        ck::ScriptedMessages messages;
        form.edtDays->setText(text);
        form.sbSearch->click();
        EXPECT_EQ(messages.ids(), QStringList{id});
        EXPECT_EQ(listed().size(), 3) << "the previous list stays";
    }
}

// Lists work orders of a week either per executor or per customer. The scope separates those with
// a reported time from those without.
TEST_P(TaskAnalysis, WorkAssignmentByEmployeeAndCustomer)
{
    // 3 March 2024 is a Sunday. The first day, the last day and one in between must all give the
    // week from Sunday to Saturday.
    for (const auto &[day, from] : {std::pair{QDate(2024, 3, 3), QDate(2024, 3, 3)}, std::pair{QDate(2024, 3, 9), QDate(2024, 3, 3)},
                                    std::pair{QDate(2024, 3, 6), QDate(2024, 3, 3)}}) {
        EXPECT_EQ(tas::weekOf(day).first, from);
        EXPECT_EQ(tas::weekOf(day).second, from.addDays(6));
    }
    ck::test::createStandardAccountSet(conn(), {"HRM100", "ORD110"});
    const qint64 dept = conn().insert("insert into HRM100 (H100_002) values ('Service')", {}, "H100_001");
    conn().exec("update HRM150 set H150_005=? where H150_001=?", {dept, m_employee});
    const qint64 cls = conn().insert("insert into ORD110 (O110_002) values ('Key accounts')", {}, "O110_001");
    conn().exec("update ORD150 set O150_010=? where O150_001=?", {cls, m_customer});
    // The same employee is entered twice on purpose. The performance analysis counts such an order
    // once, but this list shows a row for each entry.
    const QString twice = ck::Dialect::idList({m_employee, m_employee});
    conn().exec("insert into TAS520 (T520_001,T520_002,T520_003,T520_004,T520_006,T520_007,T520_009,T520_010) "
                "values ('W1','T1',?,'1',?,?,?,?)",
                {twice, QDate(2024, 3, 5).startOfDay(), QDate(2024, 3, 6).startOfDay(),
                 QDateTime(QDate(2024, 3, 5), QTime(10, 0)), QDateTime(QDate(2024, 3, 5), QTime(12, 0))});
    // W2 has no executor and starts in the afternoon of the last day, so it belongs to the
    // customer list but gives no row by employee.
    conn().exec("insert into TAS520 (T520_001,T520_002,T520_003,T520_004,T520_006) values ('W2','T5','','1',?)",
                {QDateTime(QDate(2024, 3, 9), QTime(16, 0))});
    // Starts one day after the range and must not appear in any of the lists.
    conn().exec("insert into TAS520 (T520_001,T520_002,T520_003,T520_004,T520_006) values ('W3','T2',?,'1',?)",
                {ck::Dialect::idList({m_employee}), QDate(2024, 3, 10).startOfDay()});
    const QDate from(2024, 3, 3), to(2024, 3, 9);
    using tas::AssignmentScope;
    const auto byEmployee = tas::workAssignments(conn(), true, AssignmentScope::All, from, to);
    ASSERT_EQ(byEmployee.size(), 2) << "an executor named twice gives two rows";
    EXPECT_EQ(byEmployee.at(0).name, "Li Lei");
    EXPECT_EQ(byEmployee.at(0).type, "Service");
    EXPECT_EQ(byEmployee.at(0).taskCode, "T1");
    // By customer W1 is one row in spite of its doubled executor. Beta has no customer class, and
    // its type is empty, not missing.
    const auto byCustomer = tas::workAssignments(conn(), false, AssignmentScope::All, from, to);
    ASSERT_EQ(byCustomer.size(), 2);
    EXPECT_EQ(byCustomer.at(0).name, "Acme");
    EXPECT_EQ(byCustomer.at(0).type, "Key accounts");
    EXPECT_EQ(byCustomer.at(1).name, "Beta");
    EXPECT_EQ(byCustomer.at(1).type, "");
    // Sorted by customer code, not by the customer's id.
    conn().exec("update ORD150 set O150_002='A00' where O150_001=?", {m_beta});
    const auto byCode = tas::workAssignments(conn(), false, AssignmentScope::All, from, to);
    ASSERT_EQ(byCode.size(), 2);
    EXPECT_EQ(byCode.at(0).name, "Beta");
    EXPECT_EQ(byCode.at(1).name, "Acme");
    // Put back because the form check at the end expects C01 in the first row.
    conn().exec("update ORD150 set O150_002='C02' where O150_001=?", {m_beta});
    const auto reported = tas::workAssignments(conn(), false, AssignmentScope::Reported, from, to);
    ASSERT_EQ(reported.size(), 1);
    // For a reported order the start shown is the reported 10:00 and not the beginning of the
    // planned day.
    EXPECT_EQ(reported.at(0).startDate.toDateTime(), QDateTime(QDate(2024, 3, 5), QTime(10, 0)));
    const auto open = tas::workAssignments(conn(), false, AssignmentScope::NotReported, from, to);
    ASSERT_EQ(open.size(), 1);
    EXPECT_EQ(open.at(0).taskCode, "T5");

    TTas210_01Form form;
    form.edtFromDate->setDate(from);
    form.edtToDate->setDate(to);
    form.cbType->setCurrentIndex(1);
    form.sbSearch->click();
    EXPECT_EQ(form.ADODataSet1.recordCount(), 2);
    EXPECT_EQ(form.ADODataSet1.value(0, "FCode").toString(), "C01");
}

// Searches the tasks by customer, product and serial, each box narrowing the one before, and
// checks what happens to the list when a box is refused.
TEST_P(TaskAnalysis, TaskHistoryByCustomerProductAndSerial)
{
    ck::test::createStandardAccountSet(conn(), {"ORD153"});
    conn().exec("update INV150 set I150_010=? where I150_001=?", {m_customer, m_product});
    for (const char *serial : {"SN1", "SN2"})
        conn().exec("insert into ORD153 (O153_001,O153_002,O153_003) values (?,?,?)", {m_customer, m_product, QString(serial)});
    conn().exec("update TAS510 set T510_018='SN1' where T510_001='T1'");
    conn().exec("update TAS510 set T510_018='SN2' where T510_001='T2'");

    TTas220_01Form form;
    // Not sorted here, unlike in the other tests, because the order of the list is part of what is
    // checked.
    const auto listed = [&] {
        QStringList tasks;
        for (int r = 0; r < form.ADOQuery1.recordCount(); ++r)
            tasks << form.ADOQuery1.value(r, "T510_001").toString();
        return tasks;
    };
    // T3 has no product and is never listed; tasks without a serial come
    // first within their product on both engines.
    EXPECT_EQ(listed(), (QStringList{"T4", "T6", "T7", "T1", "T2", "T5"}));
    ASSERT_TRUE(form.ADOQuery1.locate("T510_001", "T1"));
    // The joined columns show code and name of the customer, and code and serial of the product.
    EXPECT_EQ(form.ADOQuery1.value("O150_002").toString(), "[C01] [Acme]");
    EXPECT_EQ(form.ADOQuery1.value("I150_002").toString(), "[PR1] [SN1]");
    ASSERT_TRUE(form.ADOQuery1.locate("T510_001", "T4"));
    EXPECT_TRUE(form.ADOQuery1.value("I150_002").toString().isEmpty()) << "no serial: the column is empty";

    const struct
    {
        const char *customer;
        const char *product;
        const char *serial;
        QString message;
        QStringList tasks;
    } cases[] = {{"C01", "", "", "", {"T4", "T6", "T7", "T1", "T2"}},
                 {"C01", "PR1", "SN1", "", {"T1"}},
                 {"ZZ", "", "", "UMS10000264", {"T1"}},
                 {"C02", "PR1", "", "UMS10000267", {"T1"}},
                 {"C01", "PR1", "SN9", "UMS10000268", {"T1"}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(QString("%1/%2/%3").arg(c.customer, c.product, c.serial).toStdString());
        ck::ScriptedMessages messages;
        form.edtCust->setText(c.customer);
        form.edtItem->setText(c.product);
        form.edtMachine->setText(c.serial);
        form.sbSearchClick();
        // An accepted search must stay without any message, so the empty list is compared as well.
        EXPECT_EQ(messages.ids(), c.message.isEmpty() ? QStringList() : QStringList{c.message});
        EXPECT_EQ(listed(), c.tasks) << "a refused search keeps the previous list";
    }
    // Leaving the serial box corrects the product box to that serial's product.
    form.edtCust->setText("C01");
    // Leaving the customer box has to succeed first, since the serial is looked up for that
    // customer.
    ASSERT_TRUE(form.edtCustExit());
    form.edtItem->clear();
    form.edtMachine->setText("SN2");
    EXPECT_TRUE(form.edtMachineExit());
    EXPECT_EQ(form.edtItem->text(), "PR1");
}

// The levels form a chain of project, task, work order and report, where each shows the rows
// belonging to the current row of the level above.
TEST_P(TaskAnalysis, TrackingLevelsFollowTheCurrentRowAndPrintTheChain)
{
    ck::test::TempHome home;
    addProject("PX", 1);
    conn().exec("update TAS510 set T510_008=2,T510_009='PX' where T510_001 in ('T1','T7')");
    addWorkOrder("W1", "T1");
    addWorkOrder("W2", "T1");
    addWorkOrder("W3", "T7");
    addReport("R1", "W1", 0.5, 2, QDate(2024, 3, 6));
    const auto keys = [](ck::DataSet &ds, const QString &field) {
        QStringList values;
        for (int r = 0; r < ds.recordCount(); ++r)
            values << ds.value(r, field).toString();
        return values;
    };
    TTas300_01Form form;
    // The form fills its levels on opening and stands on the first row of each, so the orders
    // shown are those of T1 and the report is that of W1.
    ASSERT_EQ(keys(form.levelQuery(0), "T500_001"), QStringList{"PX"});
    EXPECT_EQ(keys(form.levelQuery(1), "T510_001"), (QStringList{"T1", "T7"}));
    EXPECT_EQ(keys(form.levelQuery(2), "T520_001"), (QStringList{"W1", "W2"}));
    // The stored list of ids is shown as names.
    EXPECT_EQ(form.levelQuery(2).value(0, "FExecutors").toString(), "Li Lei");
    EXPECT_EQ(keys(form.levelQuery(3), "T530_001"), QStringList{"R1"});
    form.levelQuery(2).setRow(1);
    EXPECT_TRUE(form.levelQuery(3).isEmpty()) << "W2 has no report";
    // Moving to T7 must refill the level below, which still held the orders of T1.
    form.levelQuery(1).setRow(1);
    EXPECT_EQ(keys(form.levelQuery(2), "T520_001"), QStringList{"W3"});
    form.cbStatus->setCurrentIndex(2);   // state 2: none
    form.sbSearch->click();
    EXPECT_TRUE(form.levelQuery(0).isEmpty());
    // An empty top level has to empty the lower ones too, or rows of the earlier project would
    // remain.
    EXPECT_TRUE(form.levelQuery(2).isEmpty());
    form.cbStatus->setCurrentIndex(0);
    form.sbSearch->click();

    QStringList printed;
    ck::setAnalysisOutput([&](ck::Report &r) { printed = r.preparedTexts(); });
    form.ActPrintExecute();
    ck::setAnalysisOutput(nullptr);
    const QString all = printed.join('\n');
    // The print goes through the whole chain and not just the current rows: W1 and W3 belong to
    // different tasks and must both appear.
    for (const char *key : {"PX", "T1", "T7", "W1", "W2", "W3", "R1"})
        EXPECT_TRUE(all.contains(key)) << key;

    TTas310_01Form tasks;
    tasks.edtFromDate->setDate(m_from);
    tasks.edtToDate->setDate(m_to);
    // The category includes what lies below it, so T3 of Deep is among the tasks. This form starts
    // with the tasks, and its work orders are therefore level 1 instead of 2.
    tas::selectComboId(tasks.cbClass, m_catLeaf);
    tasks.sbSearch->click();
    EXPECT_EQ(keys(tasks.levelQuery(0), "T510_001"), (QStringList{"T1", "T2", "T3", "T7"}));
    EXPECT_EQ(keys(tasks.levelQuery(1), "T520_001"), (QStringList{"W1", "W2"}));
}

// Bands are the captions above groups of columns. They are checked in the grid's layout and in the
// header of the default print, which is built from the dataset.
TEST_P(TaskAnalysis, BandAnalysesShowTheirBandsOnScreenAndInTheDefaultPrint)
{
    // Expected captions are read from the text store by id, so a changed wording does not break
    // the test.
    const auto t = [](const char *id) { return Commfun::GetDBString(QString::fromLatin1(id), 1); };
    const auto bandCaptions = [](const QAbstractItemView *view) {
        QStringList out;
        for (const ck::ColumnBand &b : ck::gridLayout(view).bands)
            out << b.caption;
        return out;
    };

    TTas410_01Form monthly;
    monthly.cbYear->setCurrentIndex(monthly.cbYear->findText("2024"));
    monthly.cbType->setCurrentIndex(0);
    monthly.sbSearch->click();
    const QStringList shown = bandCaptions(monthly.dxDBTreeList1->view());
    // One band for the name, twelve for the months and one for the year. The index therefore
    // equals the month, with March at 3 and the year at 13.
    ASSERT_EQ(shown.size(), 14);
    EXPECT_EQ(shown.at(0), QString()) << "the name band has no caption";
    EXPECT_EQ(shown.at(3), t("TAS41001014"));
    EXPECT_EQ(shown.at(13), t("TAS41001024"));
    EXPECT_EQ(monthly.ADODataSet1.field("FTotal3").displayLabel, t("TAS41001006")) << "no band caption in the column's";
    ASSERT_TRUE(monthly.ADODataSet1.locate("FName", "Service"));
    EXPECT_EQ(monthly.ADODataSet1.value("FTotal3").toInt(), 5);
    QStringList header;
    // The header must contain the captions of the bands as well as those of the columns, otherwise
    // the months could not be told apart on paper.
    const ck::ReportTemplate printed = ck::defaultTemplate(monthly.ADODataSet1, "TAS410");
    for (const ck::ReportObject &o : printed.band(ck::BandKind::ColumnHeader)->objects)
        header << o.text;
    for (const char *id : {"TAS41001014", "TAS41001024", "TAS41001006"})
        EXPECT_TRUE(header.contains(t(id))) << id;

    TTas420_01Form projects;
    projects.cbYear->setCurrentIndex(projects.cbYear->findText("2024"));
    projects.sbSearch->click();
    EXPECT_EQ(bandCaptions(projects.dxDBGrid1->view()), (QStringList{QString(), t("TAS42001027"), t("TAS42001028")}));
    // These columns do not scroll, so a row can still be identified when the later months are in
    // view.
    EXPECT_EQ(projects.dxDBGrid1->fixedColumns(), 2) << "code and name stay at the left";

    TTas450_01Form served;
    served.cbYear->setCurrentIndex(served.cbYear->findText("2024"));
    served.sbSearch->click();
    EXPECT_EQ(bandCaptions(served.dxDBTreeList1->view()), (QStringList{QString(), t("TAS45001024"), t("TAS45001025")}));
    EXPECT_EQ(served.dxDBTreeList1->footerText("FTotal"), "5");
}

// Tests written with TEST_P run only for the parameters of an instantiation, so without this line
// none of the above would be executed.
VE_INSTANTIATE_DB_TEST(TaskAnalysis);
