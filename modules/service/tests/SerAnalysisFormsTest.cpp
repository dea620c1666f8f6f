// The call analyses and the call history as a user works them, both
// engines: footers and report sums of the grand totals, printing with the
// chart pictures, the answering-time drill-down into the call list by the
// row's key, and the history's search with its pickers.
#include "SerFixture.h"

#include "Ser200_01.h"
#include "Ser400_01.h"
#include "Ser410_01.h"
#include "Ser420_01.h"
#include "Ser500_01.h"

#include "corekit/analysis/AnalysisPrint.h"
#include "corekit/core/Messages.h"
#include "corekit/data/DataSet.h"
#include "corekit/report/Report.h"
#include "corekit/ui/ModalRunner.h"
#include "corekit/ui/VeSelData.h"

#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

namespace {

// Asks the form for a report variable the way a report would, by name, and returns it as the text
// that would be printed.
QString reportValue(ck::TreeAnalysis &form, const QString &name)
{
    QVariant v;
    form.ReportGetValue(name, v);
    return v.toString();
}

// Prints the form; the pictures the report holds, the PDF's text.
struct Printed
{
    int pictures = 0;
    QString text;
};

// Runs the form's own print action with the output diverted to a callback, which counts non-null
// pictures on the prepared pages and saves the PDF. The text is then extracted from that PDF, so
// the expectations see what was really written to it.
Printed printForm(ck::TreeAnalysis &form, const QString &pdf)
{
    Printed out;
    ck::setAnalysisOutput([&](ck::Report &report) {
        for (const ck::PreparedPage &p : report.pages())
            for (const ck::PreparedItem &i : p.items)
                out.pictures += i.object.kind == ck::ObjectKind::Picture && !i.object.picture.isNull();
        report.savePdf(pdf);
    });
    form.ActPrintExecute();
    // The callback refers to locals of this function, so it has to be removed before returning; a
    // later print would otherwise use dead references.
    ck::setAnalysisOutput(nullptr);
    QProcess p;
    p.start("pdftotext", {pdf, "-"});
    // If the tool is missing or takes more than 20 seconds the text stays empty, and the text
    // expectations fail instead of the test hanging.
    if (p.waitForFinished(20000))
        out.text = QString::fromUtf8(p.readAllStandardOutput());
    return out;
}

} // namespace

// Four calls of March 2026 with known states, finish days and answering minutes. C1 and C2 sit
// under Laser, C4 under Printers and C3 under Software, so tree sums and grand totals differ.
class SerAnalysisForms : public SerTest
{
protected:
    void SetUp() override
    {
        SerTest::SetUp();
        // A skip in the base SetUp only leaves that function, so without this check the inserts
        // below would still run.
        if (IsSkipped())
            return;
        // Two employees of one name: the drill-down keeps them apart.
        m_namesake = conn().insert("insert into HRM150 (H150_002,H150_003) values ('E02','Li Lei')", {}, "H150_001");
        // A finish day of 0 stands for an open call and is stored as null. The minutes are chosen
        // with fractions: 2.5 + 3.25 + 10 + 4 = 19.75.
        const struct
        {
            const char *no;
            int state;
            qint64 category;
            int day;
            int finishDay;
            double minutes;
        } calls[] = {{"C1", 12, m_leaf, 5, 6, 2.5}, {"C2", 1, m_leaf, 31, 0, 3.25}, {"C3", 12, m_other, 2, 2, 10},
                     {"C4", 1, m_middle, 15, 0, 4}};
        for (const auto &c : calls) {
            addCall(c.no, c.state, c.category, QDate(2026, 3, c.day));
            conn().exec("update SER500 set S500_009=?,S500_026=? where S500_001=?",
                        {c.minutes, c.finishDay ? QVariant(QDate(2026, 3, c.finishDay).startOfDay()) : QVariant(),
                         QString(c.no)});
        }
        // Only C4 moves to the namesake, so a drill-down that matched by name would also return
        // the other employee's calls.
        conn().exec("update SER500 set S500_010=? where S500_001='C4'", {m_namesake});
    }

    // Works for the forms that share these control names; the grouping is the index in cbType, and
    // the range covers all of March.
    template <class Form>
    void search(Form &form, int grouping)
    {
        form.edtFromDate->setDate(QDate(2026, 3, 1));
        form.edtToDate->setDate(QDate(2026, 3, 31));
        form.cbType->setCurrentIndex(grouping);
        form.sbSearch->click();
    }

    // The call numbers the drill-down's list shows.
    QStringList drill(const std::function<void()> &open)
    {
        QStringList shown;
        ck::ScriptedMessages messages;
        ck::ScriptedModals modals([&](QDialog &d) {
            auto &list = dynamic_cast<TSer500_01Form &>(d);
            const ck::DataSet &rows = list.driveData();
            for (int r = 0; r < rows.recordCount(); ++r)
                shown << rows.value(r, "S500_001").toString();
            return 0;
        });
        open();
        EXPECT_TRUE(messages.ids().isEmpty()) << messages.ids().join(' ').toStdString();
        // Sorted so that the expectations do not depend on the list's own order.
        shown.sort();
        return shown;
    }

    // Key of the second employee called Li Lei, set in SetUp.
    qint64 m_namesake = 0;
};

TEST_P(SerAnalysisForms, CountFormShowsGrandTotalsAndPrintsBothCharts)
{
    ck::test::TempHome home;
    TSer400_01Form form;
    search(form, 0);
    // Hardware has no call of its own: its 3 are C1 and C2 from Laser and C4 from Printers.
    // Summing the rows would give Laser 2 + Printers 3 + Hardware 3 + Software 1 = 9, although
    // there are only 4 calls.
    ASSERT_TRUE(form.ADODataSet1.locate("FName", "Hardware"));
    EXPECT_EQ(form.ADODataSet1.value("FTotal").toInt(), 3);
    // Grand totals, not the tree's column sums (which count a call per level).
    EXPECT_EQ(form.dxDBTreeList1->footerText("FTotal"), "4.00");
    EXPECT_EQ(form.dxDBTreeList1->footerText("FFinish"), "2.00");
    EXPECT_EQ(form.dxDBTreeList1->footerText("FPercent"), "50.00%");
    // The report variables must agree with the footers, as both present the same grand totals.
    EXPECT_EQ(reportValue(form, "FSum1"), "4.00");
    EXPECT_EQ(reportValue(form, "FSum2"), "2.00");
    EXPECT_EQ(reportValue(form, "FSum3"), "50.00%");

    const Printed printed = printForm(form, home.file("ser400.pdf"));
    EXPECT_EQ(printed.pictures, 2);
    EXPECT_TRUE(printed.text.contains("Laser"));
    // The package's own layout: the range searched and the grand totals.
    EXPECT_TRUE(printed.text.contains("2026-03-01 ~ 2026-03-31")) << printed.text.toStdString();
    EXPECT_TRUE(printed.text.contains("50.00%"));
    // The chart pictures must not remain as files once the report is printed.
    EXPECT_FALSE(QFile::exists(home.file("Report/SER400A.png")));
    EXPECT_FALSE(QFile::exists(home.file("Report/SER400B.png")));
}

TEST_P(SerAnalysisForms, MonthlyFormShowsMonthsAndPrintsItsChart)
{
    ck::test::TempHome home;
    TSer410_01Form form;
    form.cbYear->setCurrentIndex(form.cbYear->findText("2026"));
    // findText gives -1 for a year that is not offered; stopping here keeps the search from
    // running without a year.
    ASSERT_GE(form.cbYear->currentIndex(), 0);
    form.cbType->setCurrentIndex(0);
    form.sbSearch->click();
    ASSERT_TRUE(form.ADODataSet1.locate("FName", "Hardware"));
    EXPECT_EQ(form.ADODataSet1.value("FTotal3").toInt(), 3);
    EXPECT_EQ(form.dxDBTreeList1->footerText("FTotal3"), "4.00");
    EXPECT_EQ(form.dxDBTreeList1->footerText("FFinish"), "2.00");
    // March received four calls and finished two, C1 on the 6th and C3 on the 2nd, hence 50 %. The
    // suffix 3 is the month and 13 the whole year.
    EXPECT_EQ(reportValue(form, "FSum3C"), "50.00%");
    EXPECT_EQ(reportValue(form, "FSum13A"), "4.00");
    const Printed printed = printForm(form, home.file("ser410.pdf"));
    EXPECT_EQ(printed.pictures, 1);
    // The package's own layout: the year searched and the year's total.
    EXPECT_TRUE(printed.text.contains("2026")) << printed.text.toStdString();
    EXPECT_TRUE(printed.text.contains("4.00"));
    EXPECT_FALSE(QFile::exists(home.file("Report/SER410.png")));
}

TEST_P(SerAnalysisForms, AnsweringTimeDrillsIntoTheRowsCallsByKey)
{
    ck::test::TempHome home;
    TSer420_01Form form;
    search(form, 0);
    ASSERT_TRUE(form.ADODataSet1.locate("FName", "Printers"));
    // The category with those below it; a double click does what Open does.
    EXPECT_EQ(drill([&] { form.BrowseEvent(); }), (QStringList{"C1", "C2", "C4"}));
    EXPECT_EQ(drill([&] { form.ActOpenExecute(); }), (QStringList{"C1", "C2", "C4"}));

    // Grouped by employee there are two rows with the same name, so the row has to be located by
    // its key FNo.
    search(form, 1);
    ASSERT_EQ(form.ADODataSet1.recordCount(), 2);
    ASSERT_TRUE(form.ADODataSet1.locate("FNo", m_namesake));
    EXPECT_EQ(form.ADODataSet1.value("FName").toString(), "Li Lei");
    EXPECT_EQ(drill([&] { form.ActOpenExecute(); }), QStringList{"C4"});

    // No row is located here: the one current after the search covers all four calls. The footer
    // shows the unrounded 19.75, not a sum of rounded minutes, which would be whole.
    search(form, 2);
    EXPECT_EQ(drill([&] { form.ActOpenExecute(); }), (QStringList{"C1", "C2", "C3", "C4"}));
    EXPECT_EQ(form.dxDBTreeList1->footerText("FTotal"), "19.75");

    const Printed printed = printForm(form, home.file("ser420.pdf"));
    EXPECT_EQ(printed.pictures, 2);
    EXPECT_FALSE(QFile::exists(home.file("Report/SER420A.png")));
}

TEST_P(SerAnalysisForms, HistoryFindsACustomersProductsAndMachinesCalls)
{
    // C1 and C3 get the machine, while C2 and C4 stay without one, so the later search has
    // something to leave out.
    conn().exec("update SER500 set S500_018=?,S500_019='SN-1' where S500_001 in ('C1','C3')", {m_product});
    TSer200_01Form form;
    // Opening lists every call.
    EXPECT_EQ(form.ADOQuery1.recordCount(), 4);

    ck::ScriptedMessages messages;
    // A product typed without a customer is refused with a message, and the list keeps its four
    // rows.
    form.edtItem->setText("PR1");
    form.sbSearch->click();
    EXPECT_EQ(messages.ids(), QStringList{"UMS10000266"});
    EXPECT_EQ(form.ADOQuery1.recordCount(), 4);
    form.SpeedButton2Click();
    EXPECT_EQ(messages.ids().last(), "UMS10000266");

    // Picking a customer empties the product and serial boxes and narrows
    // what the product picker offers.
    // The next picker that opens chooses the row starting with `text`.
    const auto pickOnOpen = [](const QString &text) {
        // The timer must be set before the picker is opened, because opening blocks in the
        // dialog's own event loop and the timer fires inside it. The text is captured by value
        // since the caller's string may be gone by then.
        QTimer::singleShot(0, [text] {
            auto *picker = qobject_cast<ck::TVeSelDataForm *>(QApplication::activeModalWidget());
            ASSERT_TRUE(picker);
            if (!text.isEmpty())
                picker->searchFor(text);
            picker->chooseCurrent();
        });
    };
    pickOnOpen("C01");
    form.sbCustClick();
    EXPECT_EQ(form.edtCust->text(), "C01");
    EXPECT_TRUE(form.edtItem->text().isEmpty());
    EXPECT_EQ(form.qryOrd153.recordCount(), 1);
    // With an empty text no search is made and the picker's current row is taken, which fills both
    // the product and the serial box.
    pickOnOpen(QString());
    form.SpeedButton1Click();
    EXPECT_EQ(form.edtItem->text(), "PR1");
    EXPECT_EQ(form.edtMachine->text(), "SN-1");
    form.sbSearch->click();
    EXPECT_EQ(ck::test::columnValues(form.ADOQuery1, "S500_001"), (QStringList{"C1", "C3"}));
    // A serial number that the customer does not have brings a message and leaves the previous two
    // rows in place.
    form.edtMachine->setText("SN-9");
    form.sbSearch->click();
    EXPECT_EQ(messages.ids().last(), "UMS10000268");
    EXPECT_EQ(form.ADOQuery1.recordCount(), 2);
}

VE_INSTANTIATE_DB_TEST(SerAnalysisForms);
