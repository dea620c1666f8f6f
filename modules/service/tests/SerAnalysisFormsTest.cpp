// The call analyses as a user works them, both engines: footers and report
// sums of the grand totals, printing with the chart pictures, and the
// answering-time drill-down into the call list by the row's key.
#include "SerFixture.h"

#include "Ser400_01.h"
#include "Ser410_01.h"
#include "Ser420_01.h"
#include "Ser500_01.h"

#include "corekit/analysis/AnalysisPrint.h"
#include "corekit/core/Messages.h"
#include "corekit/data/DataSet.h"
#include "corekit/report/Report.h"
#include "corekit/ui/ModalRunner.h"

#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

namespace {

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
    ck::setAnalysisOutput(nullptr);
    QProcess p;
    p.start("pdftotext", {pdf, "-"});
    if (p.waitForFinished(20000))
        out.text = QString::fromUtf8(p.readAllStandardOutput());
    return out;
}

} // namespace

class SerAnalysisForms : public SerTest
{
protected:
    void SetUp() override
    {
        SerTest::SetUp();
        if (IsSkipped())
            return;
        // Two employees of one name: the drill-down keeps them apart.
        m_namesake = conn().insert("insert into HRM150 (H150_002,H150_003) values ('E02','Li Lei')", {}, "H150_001");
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
        conn().exec("update SER500 set S500_010=? where S500_001='C4'", {m_namesake});
    }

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
        shown.sort();
        return shown;
    }

    qint64 m_namesake = 0;
};

TEST_P(SerAnalysisForms, CountFormShowsGrandTotalsAndPrintsBothCharts)
{
    ck::test::TempHome home;
    TSer400_01Form form;
    search(form, 0);
    ASSERT_TRUE(form.ADODataSet1.locate("FName", "Hardware"));
    EXPECT_EQ(form.ADODataSet1.value("FTotal").toInt(), 3);
    // Grand totals, not the tree's column sums (which count a call per level).
    EXPECT_EQ(form.dxDBTreeList1->footerText("FTotal"), "4.00");
    EXPECT_EQ(form.dxDBTreeList1->footerText("FFinish"), "2.00");
    EXPECT_EQ(form.dxDBTreeList1->footerText("FPercent"), "50.00%");
    EXPECT_EQ(reportValue(form, "FSum1"), "4.00");
    EXPECT_EQ(reportValue(form, "FSum2"), "2.00");
    EXPECT_EQ(reportValue(form, "FSum3"), "50.00%");

    const Printed printed = printForm(form, home.file("ser400.pdf"));
    EXPECT_EQ(printed.pictures, 2);
    EXPECT_TRUE(printed.text.contains("Laser"));
    EXPECT_FALSE(QFile::exists(home.file("Report/SER400A.png")));
    EXPECT_FALSE(QFile::exists(home.file("Report/SER400B.png")));
}

TEST_P(SerAnalysisForms, MonthlyFormShowsMonthsAndPrintsItsChart)
{
    ck::test::TempHome home;
    TSer410_01Form form;
    form.cbYear->setCurrentIndex(form.cbYear->findText("2026"));
    ASSERT_GE(form.cbYear->currentIndex(), 0);
    form.cbType->setCurrentIndex(0);
    form.sbSearch->click();
    ASSERT_TRUE(form.ADODataSet1.locate("FName", "Hardware"));
    EXPECT_EQ(form.ADODataSet1.value("FTotal3").toInt(), 3);
    EXPECT_EQ(form.dxDBTreeList1->footerText("FTotal3"), "4.00");
    EXPECT_EQ(form.dxDBTreeList1->footerText("FFinish"), "2.00");
    EXPECT_EQ(reportValue(form, "FSum3C"), "50.00%");
    EXPECT_EQ(reportValue(form, "FSum13A"), "4.00");
    EXPECT_EQ(printForm(form, home.file("ser410.pdf")).pictures, 1);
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

    search(form, 1);
    ASSERT_EQ(form.ADODataSet1.recordCount(), 2);
    ASSERT_TRUE(form.ADODataSet1.locate("FNo", m_namesake));
    EXPECT_EQ(form.ADODataSet1.value("FName").toString(), "Li Lei");
    EXPECT_EQ(drill([&] { form.ActOpenExecute(); }), QStringList{"C4"});

    search(form, 2);
    EXPECT_EQ(drill([&] { form.ActOpenExecute(); }), (QStringList{"C1", "C2", "C3", "C4"}));
    EXPECT_EQ(form.dxDBTreeList1->footerText("FTotal"), "19.75");

    const Printed printed = printForm(form, home.file("ser420.pdf"));
    EXPECT_EQ(printed.pictures, 2);
    EXPECT_FALSE(QFile::exists(home.file("Report/SER420A.png")));
}

VE_INSTANTIATE_DB_TEST(SerAnalysisForms);
