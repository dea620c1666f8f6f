// The sales analyses and the products query as a user works them, both
// engines: the figures shown with their footers, printing with the chart
// picture (none left behind), the drill-down into the order and quotation
// lists, and the query's kinds and item check.
#include "OrdAnalysisFixture.h"

#include "Ord300_01.h"
#include "Ord400_01.h"
#include "Ord410_01.h"
#include "Ord420_01.h"
#include "OrdListForm.h"

#include "corekit/analysis/AnalysisPrint.h"
#include "corekit/core/Messages.h"
#include "corekit/data/DataSet.h"
#include "corekit/report/Report.h"
#include "corekit/report/ChartView.h"
#include "corekit/report/ReportCommfun.h"
#include "corekit/report/ReportExpression.h"
#include "corekit/report/ReportTemplate.h"
#include "corekit/testsupport/PrintThroughAnalysis.h"
#include "corekit/ui/DateEdit.h"
#include "corekit/ui/ModalRunner.h"
#include "corekit/ui/TreeList.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QAbstractItemModel>
#include <QtCore/QProcess>
#include <QtCharts/QLineSeries>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace {

QString ordReportValue(ck::TreeAnalysis &form, const QString &name)
{
    QVariant v;
    form.ReportGetValue(name, v);
    return v.toString();
}

// Prints the form; the PDF's text, empty when nothing was printed.
template <class Form>
QString ordPrintText(Form &form, const QString &pdf, int *pictures)
{
    ck::setAnalysisOutput([&](ck::Report &report) {
        for (const ck::PreparedPage &p : report.pages())
            for (const ck::PreparedItem &i : p.items)
                *pictures += i.object.kind == ck::ObjectKind::Picture && !i.object.picture.isNull();
        report.savePdf(pdf);
    });
    form.ActPrintExecute();
    ck::setAnalysisOutput(nullptr);
    QProcess p;
    p.start("pdftotext", {pdf, "-"});
    return p.waitForFinished(20000) ? QString::fromUtf8(p.readAllStandardOutput()) : QString();
}

// The variables of `form`'s built-in template it leaves unanswered, and the
// fields the printed rows lack; "not built in" when the template is none.
QStringList ordTemplateGaps(ck::TBas100_01Form &form, const ck::DataSet &rows)
{
    ck::Report report;
    if (ck::loadReportTemplate(report, form.FProgramID, &rows) != ck::TemplateSource::BuiltIn)
        return {"not built in"};
    // REPNM is the printed report's name, answered while printing.
    const QSet<QString> builtIns{"PAGE", "PAGES", "DATE", "SUM", "REPNM"};
    QStringList gaps;
    std::function<void(const ck::report::Expr &)> walk = [&](const ck::report::Expr &e) {
        if (e.op == ck::report::Expr::Op::Name && !builtIns.contains(e.name.toUpper())) {
            QVariant v;
            form.ReportGetValue(e.name, v);
            if (v.toString().isEmpty())
                gaps << e.name;
        } else if (e.op == ck::report::Expr::Op::FieldName && !rows.hasField(e.name)) {
            gaps << e.name;
        }
        for (const auto &a : e.args)
            walk(*a);
    };
    for (const ck::ReportBand &b : report.reportTemplate().bands)
        for (const ck::ReportObject &o : b.objects)
            for (const ck::report::TextPart &part : ck::report::splitText(o.expression()))
                if (part.expr)
                    walk(*part.expr);
    return gaps;
}

class OrdAnalysisForms : public OrdAnalysisFixture
{
protected:
    template <class Form>
    void search(Form &form, int grouping)
    {
        form.edtFromDate->setDate(m_from);
        form.edtToDate->setDate(m_to);
        form.cbType->setCurrentIndex(grouping);
        form.sbSearch->click();
    }

    // The document numbers the drill-down behind the row of `member` shows.
    QStringList drill(ck::TreeAnalysis &form, qint64 member)
    {
        QStringList shown;
        EXPECT_TRUE(form.ADODataSet1.locate("FNo", member));
        ck::ScriptedMessages messages;
        ck::ScriptedModals modals([&](QDialog &d) {
            auto &list = dynamic_cast<OrdListForm &>(d);
            for (int r = 0; r < list.driveData().recordCount(); ++r)
                shown << list.driveData().value(r, ord::col(list.FDoc, 1)).toString();
            return 0;
        });
        form.ActOpenExecute();
        EXPECT_TRUE(messages.ids().isEmpty()) << messages.ids().join(' ').toStdString();
        shown.sort();
        return shown;
    }
};

TEST_P(OrdAnalysisForms, SalesQuantityShowsARowPerMemberAndDateWithExactFooters)
{
    orders();
    ck::test::TempHome home;
    TOrd400_01Form form;
    search(form, 0);
    EXPECT_EQ(form.ADODataSet1.recordCount(), 3);
    // The rows of one member tell their order dates apart, on the tree too.
    EXPECT_EQ(form.dxDBTreeList1->model()->headerData(1, Qt::Horizontal).toString(), "ORD40001002");
    QList<QDate> dates;
    for (int r = 0; r < form.ADODataSet1.recordCount(); ++r)
        dates << form.ADODataSet1.value(r, "FDate").toDate();
    EXPECT_EQ(dates, (QList<QDate>{{2025, 3, 1}, {2025, 3, 10}, {2025, 3, 31}}));
    EXPECT_EQ(form.dxDBTreeList1->footerText("FAmount"), "16.13");
    EXPECT_EQ(form.dxDBTreeList1->footerText("FQty"), "7.50");
    // The line chart waits while the form is hidden; asked, it has a point
    // per row: quantities, then amounts.
    auto *chart = form.findChild<ck::ChartView *>("DBChart1");
    ASSERT_TRUE(chart);
    EXPECT_TRUE(chart->chart()->series().isEmpty());
    EXPECT_FALSE(chart->axisLabels().isEmpty());
    ASSERT_EQ(chart->chart()->series().size(), 2);
    double quantity = 0, amount = 0;
    for (const QPointF &p : qobject_cast<QLineSeries *>(chart->chart()->series().at(0))->points())
        quantity += p.y();
    const QList<QPointF> amounts = qobject_cast<QLineSeries *>(chart->chart()->series().at(1))->points();
    for (const QPointF &p : amounts)
        amount += p.y();
    EXPECT_EQ(amounts.size(), 3);
    EXPECT_DOUBLE_EQ(quantity, 7.5);
    EXPECT_NEAR(amount, 16.13, 1e-9);
    int pictures = 0;
    const QString text = ordPrintText(form, home.file("ord400.pdf"), &pictures);
    EXPECT_EQ(pictures, 1);
    // The built-in template: its captions, and the footers' sums to the cent.
    for (const char *shown : {"[C2]Second", "ORD40001005", "ORD40001018", "7.50", "16.13"})
        EXPECT_TRUE(text.contains(shown)) << shown << "\n" << text.toStdString();
    EXPECT_FALSE(QFile::exists(home.file("Report/ORD400.png")));
}

TEST_P(OrdAnalysisForms, MonthlySalesFillsMonthBandsAndTotals)
{
    orders();
    ck::test::TempHome home;
    TOrd410_01Form form;
    form.cbYear->setCurrentIndex(form.cbYear->findText("2025"));
    ASSERT_GE(form.cbYear->currentIndex(), 0);
    form.cbType->setCurrentIndex(0);
    form.sbSearch->click();
    ASSERT_EQ(form.ADODataSet1.recordCount(), 2);
    ASSERT_TRUE(form.ADODataSet1.locate("FNo", m_c1));
    EXPECT_TRUE(form.ADODataSet1.value("FAmount1").isNull());
    EXPECT_DOUBLE_EQ(form.ADODataSet1.value("FQty3").toDouble(), 4.5);
    EXPECT_EQ(form.dxDBTreeList1->footerText("FAmount3"), "16.13");
    EXPECT_EQ(form.dxDBTreeList1->footerText("FFinish"), "19.13");
    int pictures = 0;
    const QString text = ordPrintText(form, home.file("ord410.pdf"), &pictures);
    EXPECT_EQ(pictures, 1);
    // March's band caption, its amount sum and the year's amount total.
    for (const char *shown : {"ORD41001013", "16.13", "19.13", "ORD41001023"})
        EXPECT_TRUE(text.contains(shown)) << shown << "\n" << text.toStdString();
    EXPECT_FALSE(QFile::exists(home.file("Report/ORD410.png")));
}

TEST_P(OrdAnalysisForms, QuotationSuccessShowsCountsShareAndReportSums)
{
    quotations();
    ck::test::TempHome home;
    TOrd420_01Form form;
    search(form, 0);
    ASSERT_EQ(form.ADODataSet1.recordCount(), 2);
    // Counts are whole on the screen; the report's sums keep two decimals.
    EXPECT_EQ(form.dxDBTreeList1->footerText("FBJTimes"), "3");
    EXPECT_EQ(form.dxDBTreeList1->footerText("FDDTimes"), "1");
    EXPECT_EQ(ordReportValue(form, "FSum1"), "3.00");
    EXPECT_EQ(ordReportValue(form, "FSum2"), "1.00");
    EXPECT_EQ(ordReportValue(form, "FSum3"), "33.33%");
    EXPECT_EQ(ordReportValue(form, "FSum"), "TAS40001012");   // the tests show text ids
    // The run totals' one row.
    ASSERT_EQ(form.ADODataSet2.recordCount(), 1);
    EXPECT_EQ(form.ADODataSet2.value(0, "FName").toString(), "ORD42001017");
    EXPECT_EQ(form.ADODataSet2.value(0, "FBJTimes").toInt(), 3);
    EXPECT_EQ(form.ADODataSet2.value(0, "FDDTimes").toInt(), 1);
    int pictures = 0;
    const QString text = ordPrintText(form, home.file("ord420.pdf"), &pictures);
    EXPECT_EQ(pictures, 1);
    for (const char *shown : {"TAS40001012", "3.00", "33.33%", "ORD42001006"})
        EXPECT_TRUE(text.contains(shown)) << shown << "\n" << text.toStdString();

    // A print that fails on the way still lets the rows go, clears the
    // report and leaves no picture behind; the error is shown.
    bool pictureLoaded = false;
    ck::setAnalysisOutput([&](ck::Report &report) {
        const ck::ReportObject *chart = report.findObject("Picture2");
        pictureLoaded = chart && !chart->picture.isNull();
        throw std::runtime_error("printer gone");
    });
    {
        ck::ScriptedMessages messages;
        form.ActPrintExecute();
        EXPECT_EQ(messages.messages().size(), 1);
    }
    ck::setAnalysisOutput(nullptr);
    EXPECT_TRUE(pictureLoaded);
    EXPECT_TRUE(QDir(home.file("Report")).entryList(QDir::Files).isEmpty());
    EXPECT_FALSE(form.ADODataSet1.controlsDisabled());
    EXPECT_TRUE(ck::reportObject().pages().isEmpty());
    EXPECT_EQ(form.ADODataSet1.recordCount(), 2);
    // An empty range: nothing, and a share of 0 rather than a division by zero.
    form.edtFromDate->setDate(QDate(2024, 1, 1));
    form.edtToDate->setDate(QDate(2024, 1, 31));
    form.sbSearch->click();
    EXPECT_EQ(form.ADODataSet1.recordCount(), 0);
    EXPECT_EQ(ordReportValue(form, "FSum3"), "0.00%");
    EXPECT_EQ(form.ADODataSet2.value(0, "FBJTimes").toInt(), 0);
}

// Each form's built-in template names only what the form answers.
TEST_P(OrdAnalysisForms, BuiltInTemplatesNameWhatTheFormsAnswer)
{
    orders();
    ck::test::TempHome home;
    TOrd400_01Form sales;
    TOrd410_01Form monthly;
    TOrd420_01Form success;
    TOrd300_01Form products;
    EXPECT_EQ(ordTemplateGaps(sales, sales.ADODataSet1), QStringList());
    EXPECT_EQ(ordTemplateGaps(monthly, monthly.ADODataSet1), QStringList());
    EXPECT_EQ(ordTemplateGaps(success, success.ADODataSet1), QStringList());
    EXPECT_EQ(ordTemplateGaps(products, products.ADOQuery1), QStringList());
}

// Open shows the documents the row counts, on the analysis's range: a
// region by the customer's own address (both customers have a "Dock 1"),
// an item class through the lines, a salesman of ORD420 by department.
TEST_P(OrdAnalysisForms, OpenDrillsIntoTheDocumentsOfTheRowsMember)
{
    orders();
    quotations();
    TOrd400_01Form sales;
    search(sales, 0);
    EXPECT_EQ(drill(sales, m_c1), (QStringList{"O1", "O2"}));
    search(sales, 5);
    EXPECT_EQ(drill(sales, m_north), (QStringList{"O1", "O2"}));
    EXPECT_EQ(drill(sales, m_south), QStringList{"O5"});
    search(sales, 3);
    EXPECT_EQ(drill(sales, m_itemClass), (QStringList{"O1", "O2", "O5"}));

    TOrd410_01Form monthly;
    monthly.cbYear->setCurrentIndex(monthly.cbYear->findText("2025"));
    monthly.cbType->setCurrentIndex(0);
    monthly.sbSearch->click();
    EXPECT_EQ(drill(monthly, m_c1), (QStringList{"O1", "O2", "O3", "O4"}));

    TOrd420_01Form success;
    search(success, 4);
    EXPECT_EQ(drill(success, m_dept), (QStringList{"Q1", "Q3"}));
    search(success, 2);
    EXPECT_EQ(drill(success, m_b), (QStringList{"Q1", "Q3"}));
}

TEST_P(OrdAnalysisForms, ProductsQueryListsKindsAndChecksTheItem)
{
    quotations();
    orders();
    TOrd300_01Form form;
    form.edtFromDate->setDate(m_from);
    form.edtToDate->setDate(m_to);
    form.edtItem->setText("A");
    const auto shown = [&](int kind) {
        form.cbType->setCurrentIndex(kind);
        form.sbSearch->click();
        QStringList rows;
        for (int r = 0; r < form.ADOQuery1.recordCount(); ++r)
            rows << form.ADOQuery1.value(r, "FTypeName").toString() + " " + form.ADOQuery1.value(r, "FCode").toString();
        return rows;
    };
    EXPECT_EQ(shown(0), (QStringList{"ORD30001026 Q1", "ORD30001026 Q1", "ORD30001026 Q2"}));
    EXPECT_EQ(shown(2), (QStringList{"ORD30001026 Q1", "ORD30001026 Q2", "ORD30001027 O1", "ORD30001027 O5", "ORD30001027 O2"}));
    {
        // Printed with its template: the kind's name and the lines'
        // receivable sum (4 + 4 + 10.01 + 1.1 + 5).
        ck::test::TempHome home;
        const ck::test::PrintThroughAnalysis printing;
        int pictures = 0;
        const QString text = ordPrintText(form, home.file("ord300.pdf"), &pictures);
        for (const char *shown : {"ORD30001026", "ORD30001022", "24.11"})
            EXPECT_TRUE(text.contains(shown)) << shown << "\n" << text.toStdString();
    }
    ck::ScriptedMessages messages;
    form.edtItem->setText("NOPE");
    form.edtItemExit();
    EXPECT_EQ(messages.ids(), QStringList{"UMS10000267"});
    EXPECT_TRUE(form.edtItem->text().isEmpty());
}

VE_INSTANTIATE_DB_TEST(OrdAnalysisForms);

} // namespace
