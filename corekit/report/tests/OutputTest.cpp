/*
 * Checks what users get out of the report library: .xlsx files, PDFs, chart images and the dialogs
 * that make them. A typical test takes the orders data set, runs a writer or a form and reads the
 * result back. sheetCells pulls cell values out of the zipped sheet XML, test::pdfText gives a
 * PDF's text, and inkPixels counts coloured pixels in a chart. Some tests change state shared by
 * the whole process (config folder, session, text store) and reset it at their end, so a new test
 * that touches it has to do the same.
 */
#include "corekit/base/Registry.h"
#include "corekit/base/TextStore.h"
#include "corekit/core/Messages.h"
#include "corekit/core/Session.h"
#include "corekit/data/DataSetModel.h"
#include "corekit/report/ChartView.h"
#include "corekit/report/ExcelExport.h"
#include "corekit/report/Report.h"
#include "corekit/report/ReportDesigner.h"
#include "corekit/report/ReportPreview.h"
#include "corekit/report/VeExportForm.h"
#include "corekit/report/VePrintForm.h"
#include "corekit/report/tests/ReportTestUtil.h"
#include "corekit/testsupport/TestDb.h"
#include "corekit/ui/BrowseGrid.h"

#include <QtCharts/QBarSeries>
#include <QtCharts/QBarSet>
#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QTableView>
#include <QtWidgets/QTreeView>

#include <gtest/gtest.h>

using namespace ck;
using ck::test::TempHome;

namespace {

// Counts pixels that are neither white nor nearly white.
int inkPixels(const QImage &image, QColor colour = QColor())
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // With a colour, each channel must lie less than 30 away, so for pure red (240, 20,
            // 20) counts and a half-blended (255, 128, 128) doesn't. Without one, a lightness
            // below 200 of 255 counts.
            if (colour.isValid() ? (qAbs(c.red() - colour.red()) < 30 && qAbs(c.green() - colour.green()) < 30
                                    && qAbs(c.blue() - colour.blue()) < 30)
                                 : c.lightness() < 200)
                ++n;
        }
    return n;
}

// The text of the shared string or inline value of each cell, by reference ("A1").
QMap<QString, QString> sheetCells(const QString &xlsx)
{
    QStringList shared;
    const QString strings = test::zipMember(xlsx, QStringLiteral("xl/sharedStrings.xml"));
    // Cells refer to shared strings by position, so the matches must stay in file order. This
    // assumes one <t> element per string; text split into several runs would shift the indexes.
    static const QRegularExpression si(QStringLiteral("<t[^>]*>([^<]*)</t>"));
    for (auto it = si.globalMatch(strings); it.hasNext();)
        shared << it.next().captured(1);
    QMap<QString, QString> cells;
    const QString sheet = test::zipMember(xlsx, QStringLiteral("xl/worksheets/sheet1.xml"));
    // A cell without a <v> value doesn't match and is missing from the map. Tests rely on that:
    // contains() is false for it and value() gives an empty string.
    static const QRegularExpression c(QStringLiteral("<c r=\"([A-Z]+[0-9]+)\"([^>]*)>(?:<f>[^<]*</f>)?<v>([^<]*)</v>"));
    for (auto it = c.globalMatch(sheet); it.hasNext();) {
        const auto m = it.next();
        // The attribute t="s" marks the value as an index into the shared strings; other values
        // are taken as they stand.
        const bool isShared = m.captured(2).contains(QStringLiteral("t=\"s\""));
        cells[m.captured(1)] = isShared ? shared.value(m.captured(3).toInt()) : m.captured(3);
    }
    return cells;
}

} // namespace

TEST(Excel, NumberFormatsBecomeExcelFormats)
{
    // Percent signs and parentheses come out quoted because Excel multiplies by 100 when it meets
    // a bare %: 75 would show as 7500.00% instead of 75.00%. The short form ",0.00" is spelled out
    // as "#,##0.00", and an empty format stays empty.
    struct Case
    {
        const char *ours;
        const char *excel;
    } cases[] = {
        {"#,##0.00", "#,##0.00"},
        {",0.00", "#,##0.00"},
        {"0", "0"},
        {"0.00%", "0.00\"%\""},
        {"#,##0.00;(#,##0.00)", "#,##0.00;\"(\"#,##0.00\")\""},
        {"", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.ours);
        EXPECT_EQ(excelNumberFormat(QString::fromUtf8(c.ours)), QString::fromUtf8(c.excel));
    }
}

TEST(Excel, WritesCaptionsTypedCellsFormatsAndChinese)
{
    TempHome home;
    ScriptedMessages messages;
    auto orders = test::ordersDataSet();
    GridContent content = gridContent(*orders, QStringLiteral("订单"));
    // Column 3 is the amount, sheet column D. Captions take row 1 and the three orders rows 2 to
    // 4, so this footer lands in D5. Its leading word keeps it a text cell.
    content.columns[3].footer = QStringLiteral("合计 1,384.75");
    const QString path = home.file(QStringLiteral("out/orders.xlsx"));
    ASSERT_TRUE(Commfun::SaveToExcel(content, path));
    EXPECT_EQ(messages.lastId(), QStringLiteral("CKR00001107"));

    const auto cells = sheetCells(path);
    EXPECT_EQ(cells.value(QStringLiteral("A1")), QStringLiteral("单号"));
    EXPECT_EQ(cells.value(QStringLiteral("B1")), QStringLiteral("客户名称"));
    EXPECT_EQ(cells.value(QStringLiteral("B2")), QStringLiteral("上海华东贸易"));
    EXPECT_EQ(cells.value(QStringLiteral("B4")), QStringLiteral("廣州電子"));
    EXPECT_EQ(cells.value(QStringLiteral("D2")).toDouble(), 1234.5) << "amounts are numbers";
    // Serial 45292 is 2024-01-01; 31 days of January and 29 of February make 45352.
    EXPECT_EQ(cells.value(QStringLiteral("E2")).toDouble(), 45352.0) << "dates are Excel serial dates (2024-03-01)";
    EXPECT_EQ(cells.value(QStringLiteral("D5")), QStringLiteral("合计 1,384.75"));
    const QString styles = test::zipMember(path, QStringLiteral("xl/styles.xml"));
    EXPECT_TRUE(styles.contains(QStringLiteral("formatCode=\"#,##0.00\"")));
    EXPECT_TRUE(styles.contains(QStringLiteral("formatCode=\"yyyy-mm-dd\"")));
    // The content's title becomes the name of the sheet.
    EXPECT_TRUE(test::zipMember(path, QStringLiteral("xl/workbook.xml")).contains(QStringLiteral("name=\"订单\"")));

    // No folder can be created under /proc, so this write fails whatever rights the test runs
    // with.
    EXPECT_FALSE(Commfun::SaveToExcel(content, QStringLiteral("/proc/no/such/folder/x.xlsx")));
    EXPECT_EQ(messages.lastId(), QStringLiteral("CKR00001109"));
}

// A footer or total the grid shows as a number is written as a number in
// the shape it is shown; any other footer stays text.
TEST(Excel, TotalsShownAsNumbersAreNumberCells)
{
    TempHome home;
    struct Case
    {
        const char *shown;
        const char *cell;      // the stored value; empty: a text cell
        // Searched for in styles.xml, where quotes inside an attribute are written as &quot;. The
        // case "-3" looks for the whole attribute, since a bare 0 would be found in almost any
        // style sheet.
        const char *format;    // its number format
    } cases[] = {
        {"1,384.75", "1384.75", "#,##0.00"},
        {"(12.50)", "-12.5", "0.00;&quot;(&quot;0.00&quot;)&quot;"},
        {"75.00%", "75", "0.00&quot;%&quot;"},
        {"-3", "-3", "formatCode=\"0\""},
        {"Yuan 150.00", "", ""},
        {"1,2,3", "", ""},
    };
    // What the cases pin down: parentheses mean a negative number, a percentage keeps the figure
    // shown (75, not 0.75), and "1,2,3" isn't taken as a number because its commas don't separate
    // groups of three digits.
    auto orders = test::ordersDataSet();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.shown);
        GridContent content = gridContent(*orders);
        content.columns[3].footer = QString::fromUtf8(c.shown);
        const QString path = home.file(QStringLiteral("out/totals.xlsx"));
        // The cases share one path; removing the file first makes sure each case reads what it
        // wrote itself.
        QFile::remove(path);
        ASSERT_TRUE(writeXlsx(content, path));
        const QString sheet = test::zipMember(path, QStringLiteral("xl/worksheets/sheet1.xml"));
        // The value is optional here so that the cell matches even when it holds none; the first
        // capture gives the attributes that tell text from number.
        static const QRegularExpression cell(QStringLiteral("<c r=\"D5\"([^>]*)>(?:<v>([^<]*)</v>)?"));
        const QRegularExpressionMatch m = cell.match(sheet);
        ASSERT_TRUE(m.hasMatch());
        // An empty `cell` in the table marks a footer that has to stay text.
        if (*c.cell) {
            EXPECT_FALSE(m.captured(1).contains(QStringLiteral("t=\"s\""))) << "a number cell";
            EXPECT_DOUBLE_EQ(m.captured(2).toDouble(), QString::fromUtf8(c.cell).toDouble());
            EXPECT_TRUE(test::zipMember(path, QStringLiteral("xl/styles.xml")).contains(QString::fromUtf8(c.format)));
        } else {
            EXPECT_EQ(sheetCells(path).value(QStringLiteral("D5")), QString::fromUtf8(c.shown)) << "stays text";
        }
    }
}

TEST(Excel, GridViewExportsVisibleColumnsInVisualOrder)
{
    TempHome home;
    ScriptedMessages messages;
    auto orders = test::ordersDataSet();
    DataSetModel model(orders.get());
    QTableView view;
    view.setModel(&model);
    view.setColumnHidden(2, true);                    // FGroup
    // moveSection takes visual positions, and a hidden section still counts as one, so 3 is the
    // amount. The order shown is then amount, number, name, date, which gives sheet columns A to
    // D.
    view.horizontalHeader()->moveSection(3, 0);       // FAmount first
    const GridContent content = gridContent(&view, QStringLiteral("表"));
    ASSERT_EQ(content.columns.size(), 4);
    EXPECT_EQ(content.columns[0].field, QStringLiteral("FAmount"));
    EXPECT_EQ(content.columns[0].caption, QStringLiteral("金额"));
    // `values` holds the raw number for the cell, while `texts` holds what the grid displays.
    EXPECT_EQ(content.values[0][0].toDouble(), 1234.5);

    const QString path = home.file(QStringLiteral("grid.xlsx"));
    ASSERT_TRUE(Commfun::SaveToExcel(&view, path));
    const auto cells = sheetCells(path);
    EXPECT_EQ(cells.value(QStringLiteral("A1")), QStringLiteral("金额"));
    EXPECT_EQ(cells.value(QStringLiteral("B1")), QStringLiteral("单号"));
    EXPECT_EQ(cells.value(QStringLiteral("C3")), QStringLiteral("北京精工"));
    // Searches all cell values, so the hidden column's caption can't have slipped into another
    // place.
    EXPECT_FALSE(cells.values().contains(QStringLiteral("组")));
}

TEST(ExportForm, ExportsTheTickedFieldsAndRemembersThem)
{
    TempHome home;
    // Points the stored settings at the temporary home: the form finds no earlier ticks there, and
    // the settings of whoever runs the test stay untouched.
    ck::setConfigFolder(home.file(QStringLiteral("config")));
    ScriptedMessages messages;
    auto orders = test::ordersDataSet();
    {
        // The block destroys the first form before the second one is made, so the ticks found
        // later can only come from the stored settings.
        TVeExportForm form;
        form.GetDataFields(QStringLiteral("ORD510"), *orders);
        ASSERT_EQ(form.fieldList()->count(), 5);
        EXPECT_EQ(form.fieldList()->item(1)->text(), QStringLiteral("客户名称"));
        EXPECT_EQ(form.fileName(), home.file(QStringLiteral("ORD510.xlsx")));

        // An empty list unticks all rows, and exportFile then refuses with its message before it
        // writes anything.
        form.setCheckedFields({});
        EXPECT_FALSE(form.exportFile());
        EXPECT_EQ(messages.lastId(), QStringLiteral("CKR00001108"));

        form.setCheckedFields({QStringLiteral("FName"), QStringLiteral("FAmount")});
        ASSERT_TRUE(form.exportFile());
    }
    const auto cells = sheetCells(home.file(QStringLiteral("ORD510.xlsx")));
    EXPECT_EQ(cells.value(QStringLiteral("A1")), QStringLiteral("客户名称"));
    // The amount is the fourth field of the data set but the second one ticked, so it moves up to
    // column B and leaves no gap.
    EXPECT_EQ(cells.value(QStringLiteral("B1")), QStringLiteral("金额"));
    EXPECT_FALSE(cells.contains(QStringLiteral("C1")));

    // A fresh form with the same program code reads the ticks back; they come out in list order.
    TVeExportForm again;
    again.GetDataFields(QStringLiteral("ORD510"), *orders);
    EXPECT_EQ(again.checkedFields(), (QStringList{QStringLiteral("FName"), QStringLiteral("FAmount")}));
    ck::setConfigFolder(QString());
}

TEST(PrintForm, PrintsTheGridAsShownUnderItsTitle)
{
    TempHome home;
    auto orders = test::ordersDataSet();
    DataSetModel model(orders.get());
    QTableView view;
    view.setModel(&model);
    // Hides the order number, whose value SO001 is the one the PDF text is checked for below.
    view.setColumnHidden(0, true);
    TVePrintForm form;
    form.setTitle(QStringLiteral("员工名册"));
    form.OpenPrint(gridContent(&view, QString(), {QString(), QString(), QString(), QStringLiteral("1,384.75")}));
    ASSERT_TRUE(form.savePdf(home.file(QStringLiteral("grid.pdf"))));
    const QString text = test::pdfText(home.file(QStringLiteral("grid.pdf")));
    // The cells print as the grid shows them (this model has no number formatter).
    for (const char *t : {"员工名册", "客户名称", "上海华东贸易", "北京精工", "1234.5", "1,384.75"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(t))) << t << "\n" << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("SO001"))) << "hidden columns do not print";

    // The other overload takes the data set itself, with no view involved, so the order numbers
    // print here. The prepared texts can be checked without writing a PDF.
    TVePrintForm fromDataSet;
    fromDataSet.setTitle(QStringLiteral("订单"));
    fromDataSet.OpenPrint(*orders);
    EXPECT_TRUE(fromDataSet.report().preparedTexts().contains(QStringLiteral("SO003")));
}

// A grid wider than the page prints readable: landscape, columns hardly
// shrunk, and what does not fit on the pages after, with the captions (and a
// narrow first column) on every page and the page numbers counting through.
TEST(PrintForm, AWideGridKeepsItsColumnsLegibleOnPagesSideBySide)
{
    // `parts` is the number of templates expected side by side.
    struct Case { int columns; int width; const char *caption; int rows; int parts; };
    // A portrait page offers 794 - 2 * 38 = 718 units and a landscape one 1123 - 76 = 1047. Six
    // columns of 80 need 480; eleven need 880 and turn the page; fourteen need 1120 and shrink by
    // a factor of about 0.93. Thirty of 90 need 2700: eleven fit a page (990), and later parts
    // repeat the first column, so they take 11, 10 and 9 new columns, three parts in all.
    const Case cases[] = {
        {6, 80, "Employee %1", 2, 1},                // fits a portrait page
        {11, 80, "Employee %1", 2, 1},               // landscape at its own widths
        {14, 80, "Employee %1", 2, 1},               // landscape, a little narrower
        {30, 90, "Responsible employee %1", 0, 3},   // the task workbench's grid, even without rows
        {30, 90, "Responsible employee %1", 60, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 columns, %2 rows").arg(c.columns).arg(c.rows).toStdString());
        GridContent content;
        for (int i = 0; i < c.columns; ++i) {
            GridContentColumn col;
            // The index makes each caption unique, which the count per caption below depends on.
            // Chinese and English alternate because they wrap differently: Chinese text has no
            // spaces to break at.
            col.caption = i % 2 ? QString::fromLatin1(c.caption).arg(i) : QStringLiteral("负责员工%1").arg(i);
            col.width = c.width;
            content.columns << col;
        }
        for (int r = 0; r < c.rows; ++r) {
            QStringList texts;
            for (int i = 0; i < c.columns; ++i)
                texts << QStringLiteral("R%1C%2").arg(r).arg(i);
            content.texts << texts;
        }
        TVePrintForm form;
        form.OpenPrint(content);
        const Report &report = form.report();
        EXPECT_EQ(report.templateCount(), c.parts);
        const QList<PreparedPage> &pages = report.pages();
        ASSERT_FALSE(pages.isEmpty());
        QMap<QString, int> captionPages;   // caption -> pages it heads
        for (int p = 0; p < pages.size(); ++p) {
            SCOPED_TRACE(p);
            const PreparedPage &page = pages[p];
            // 718 is the usable width of a portrait page, so a grid wider than that must have
            // turned the page.
            EXPECT_EQ(page.size.width() > page.size.height(), c.columns * c.width > 718);
            for (const PreparedItem &item : page.items) {
                // Caption cells are recognised by the object name, which begins with "Header".
                if (item.object.name.startsWith(QLatin1String("Header"))) {
                    ++captionPages[item.text];
                    // A column may lose at most 15 percent: 80 may go down to 68 and 90 to 76.5.
                    // The 0.01 allows for rounding.
                    EXPECT_GE(item.object.rect.width(), 0.85 * c.width - 0.01) << item.text.toStdString();
                    EXPECT_LE(item.object.rect.right(), page.size.width()) << item.text.toStdString();
                }
                // The number counts through all parts: the last of six pages has to end in "6/6",
                // not start again with each template.
                if (item.object.name == QLatin1String("PageNo"))
                    EXPECT_TRUE(item.text.endsWith(QStringLiteral("%1/%2").arg(p + 1).arg(pages.size())))
                        << item.text.toStdString();
            }
        }
        EXPECT_EQ(captionPages.size(), c.columns) << "every column prints";
        // Starts at 1 because the first column is repeated and has a check of its own below.
        for (int i = 1; i < c.columns; ++i)
            EXPECT_GE(captionPages.value(content.columns[i].caption), 1) << i;
        if (c.parts > 1) {
            // Each part's pages carry the first column again; the rows of a part
            // fill as many pages as the first part's.
            EXPECT_EQ(captionPages.value(content.columns[0].caption), pages.size());
            EXPECT_EQ(pages.size() % c.parts, 0);
        }
        // The last row's first cell is printed once per part, because each part repeats the first
        // column. This also shows that no row was lost on the way.
        if (c.rows > 0)
            EXPECT_EQ(report.preparedTexts().count(QStringLiteral("R%1C0").arg(c.rows - 1)), c.parts);
    }
}

TEST(Charts, EachKindRendersToAnImageWithItsMarks)
{
    TempHome home;
    ChartView chart;
    chart.resize(480, 320);

    // Percent marks give a bar's share of its own series, listed series by series: 3 of 3 + 1 is
    // 75.0% and 1 is 25.0%; 2 of 2 + 2 is 50.0% twice.
    chart.showBars({QStringLiteral("1-3天"), QStringLiteral("4-7天")},
                   {{QStringLiteral("总数"), Qt::red, {3, 1}}, {QStringLiteral("完成"), Qt::green, {2, 2}}},
                   ChartMarks::Percent);
    EXPECT_EQ(chart.markTexts(), (QStringList{QStringLiteral("75.0%"), QStringLiteral("25.0%"),
                                              QStringLiteral("50.0%"), QStringLiteral("50.0%")}));
    QImage bars = chart.toImage(QSize(480, 320));
    EXPECT_EQ(bars.size(), QSize(480, 320));
    // The image has 153,600 pixels. The limits are set low so that they prove the marks are drawn
    // without depending on fonts or exact bar widths.
    EXPECT_GT(inkPixels(bars, Qt::red), 500);
    EXPECT_GT(inkPixels(bars, Qt::green), 500);

    chart.showLines(monthLabels(), {{QStringLiteral("客户数量"), Qt::red, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}}},
                    ChartMarks::Value, QStringLiteral("平均值"), Qt::green);
    EXPECT_EQ(chart.chart()->series().size(), 2) << "the average line is a series of its own";
    // Twelve marks for twelve months: the average line adds a series but no marks.
    EXPECT_EQ(chart.markTexts().size(), 12);
    EXPECT_GT(inkPixels(chart.toImage(QSize(480, 320)), Qt::red), 100);
    // A single month of figures still shows.
    chart.showLines({QStringLiteral("Dec")}, {{QStringLiteral("n"), Qt::red, {55}}});
    // The legend's own red marker would count as ink and hide a missing point.
    chart.chart()->legend()->hide();
    EXPECT_GT(inkPixels(chart.toImage(QSize(480, 320)), Qt::red), 10);

    // Shares of the whole pie: 1 of 4 is 25.0% and 3 of 4 is 75.0%, each after its label.
    chart.showPie({QStringLiteral("计划"), QStringLiteral("执行")}, {1, 3}, ChartMarks::LabelPercent);
    EXPECT_EQ(chart.markTexts(), (QStringList{QStringLiteral("计划 25.0%"), QStringLiteral("执行 75.0%")}));
    // No colour is given, so any dark enough pixel counts, whichever colours the slices have.
    EXPECT_GT(inkPixels(chart.toImage(QSize(480, 320))), 2000);

    // Pictures for a report: saved, loaded into the picture object, removed.
    Report report;
    // The smallest template that will do: one summary band with a picture object whose name
    // matches the one given to pictures.add below.
    ReportTemplate t;
    ReportBand b;
    b.kind = BandKind::Summary;
    ReportObject picture;
    picture.kind = ObjectKind::Picture;
    picture.name = QStringLiteral("Picture2");
    b.objects << picture;
    t.bands << b;
    report.setTemplate(t);
    QStringList files;
    {
        // The files belong to `pictures` and go away with it at the end of this block, so loadInto
        // has to run inside. The paths are copied out first to check for their removal afterwards.
        ChartPictures pictures;
        ASSERT_TRUE(pictures.add(chart, QStringLiteral("TAS440B"), QStringLiteral("Picture2")));
        files = pictures.files();
        // In a folder of its own, not the home folder.
        ASSERT_EQ(files.size(), 1);
        EXPECT_TRUE(files.first().endsWith(QLatin1String("/TAS440B.png")));
        EXPECT_FALSE(files.first().startsWith(home.path()));
        EXPECT_TRUE(QFile::exists(files.first()));
        EXPECT_TRUE(pictures.loadInto(report));
    }
    // Both the file and the folder made for it are gone, yet the report still has its picture,
    // because the object holds a loaded QImage and not a path.
    EXPECT_FALSE(QFile::exists(files.first()));
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(files.first()).path()));
    EXPECT_FALSE(report.findObject(QStringLiteral("Picture2"))->picture.isNull());
}

TEST(Charts, BarsOfAHiddenChartAreBuiltWhenItShows)
{
    ChartView chart;
    chart.resize(480, 320);
    chart.showBars({QStringLiteral("A"), QStringLiteral("B")}, {{QStringLiteral("n"), Qt::red, {3, 1}}});
    // Replaces the bars asked for just before while the chart is still hidden; one series labelled
    // "m" must be all that appears.
    chart.showBars({QStringLiteral("C")}, {{QStringLiteral("m"), Qt::green, {2}}});
    chart.show();
    ASSERT_EQ(chart.chart()->series().size(), 1);
    const auto *bars = qobject_cast<QBarSeries *>(chart.chart()->series().constFirst());
    ASSERT_TRUE(bars);
    ASSERT_EQ(bars->count(), 1);
    EXPECT_EQ(bars->barSets().constFirst()->label(), QStringLiteral("m")) << "the last bars asked for";
    EXPECT_EQ(chart.markTexts(), QStringList{QStringLiteral("2")});

    // Shown, the chart changes at once; cleared, nothing waits.
    chart.showBars({QStringLiteral("D")}, {{QStringLiteral("k"), Qt::red, {5}}});
    // No show() or toImage() in between: on a visible chart the new bars are there as soon as the
    // call returns.
    EXPECT_EQ(qobject_cast<QBarSeries *>(chart.chart()->series().constFirst())->barSets().constFirst()->label(),
              QStringLiteral("k"));
    chart.hide();
    chart.showBars({QStringLiteral("E")}, {{QStringLiteral("j"), Qt::red, {1}}});
    // Clearing has to drop the bars still waiting as well, or show() would bring back "j" on a
    // chart that was emptied.
    chart.clearChart();
    chart.show();
    EXPECT_TRUE(chart.chart()->series().isEmpty());
    EXPECT_TRUE(chart.markTexts().isEmpty());
}

TEST(Charts, ADrawLaterRunsOnlyWhenTheChartIsSeenPrintedOrAsked)
{
    ChartView chart;
    chart.resize(480, 320);
    int draws = 0;
    // Counts its runs, so the checks can tell a draw that was put off from one that was repeated.
    const auto lines = [&] {
        ++draws;
        chart.showLines({QStringLiteral("A"), QStringLiteral("B")}, {{QStringLiteral("n"), Qt::red, {3, 1}}},
                        ChartMarks::Value);
    };
    chart.drawLater(lines);
    // The second request replaces the first; were both kept, the count below would be 2.
    chart.drawLater(lines);
    EXPECT_EQ(draws, 0) << "hidden: nothing drawn yet";
    // Rendering the image triggers the waiting draw although the chart was never shown.
    EXPECT_GT(inkPixels(chart.toImage(QSize(480, 320)), Qt::red), 100) << "printed: the lines are there";
    EXPECT_EQ(draws, 1) << "the last draw asked for, once";
    // Asking for the marks now finds nothing waiting, so the count stays at 1.
    EXPECT_EQ(chart.markTexts(), (QStringList{QStringLiteral("3"), QStringLiteral("1")}));
    EXPECT_EQ(draws, 1);

    // A draw of bars on a hidden chart builds them too; a shown chart draws at once.
    chart.drawLater([&] { chart.showBars({QStringLiteral("C")}, {{QStringLiteral("m"), Qt::green, {2}}}); });
    // Here markTexts itself sets off the waiting draw, and the bars it asks for are built though
    // the chart is hidden.
    EXPECT_EQ(chart.markTexts(), QStringList{QStringLiteral("2")});
    chart.show();
    chart.drawLater(lines);
    // Visible now, so the draw ran inside the call; the lines took the place of the bars and left
    // one series.
    EXPECT_EQ(draws, 2);
    EXPECT_EQ(chart.chart()->series().size(), 1);
}

TEST(Charts, CountAxesTickAtWholeNumbersAmountAxesInTheAmountFormat)
{
    // Steps of 1, 2 or 5 times ten to a power; room above the highest bar.
    struct Case
    {
        double min, max;
        ChartValues kind;
        AxisScale scale;
    };
    // A highest value that falls on a tick gets one more step so that its mark has room: 1 goes up
    // to 2 and 10 to 15, while 8 already has room below 10. Negative values widen the axis
    // downwards by whole steps: with a step of 500, -200 starts it at -500. Without figures the
    // axis still runs from 0 to 1.
    const Case cases[] = {
        {0, 0, ChartValues::Count, {0, 1, 1}},
        {0, 1, ChartValues::Count, {0, 2, 1}},       // once 0, 0.25 ... 1.15 shown as 0 0 1 1 1
        {0, 8, ChartValues::Count, {0, 10, 2}},      // once 0, 2.5, 5, 7.5, 10 shown as 0 3 5 8 10
        {0, 10, ChartValues::Count, {0, 15, 5}},
        {0, 137, ChartValues::Count, {0, 200, 50}},
        {0, 0.3, ChartValues::Amount, {0, 0.4, 0.1}},
        {-200, 1234.5, ChartValues::Amount, {-500, 1500, 500}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.max);
        const AxisScale s = axisScale(c.min, c.max, c.kind);
        EXPECT_DOUBLE_EQ(s.low, c.scale.low);
        EXPECT_DOUBLE_EQ(s.high, c.scale.high);
        EXPECT_DOUBLE_EQ(s.step, c.scale.step);
    }

    // What a count chart shows: whole, different, rising labels from 0.
    ChartView chart;
    chart.resize(480, 320);
    // Includes tops that fall on a tick, such as 1 and 10, and one large enough for a thousands
    // separator.
    for (double top : {1.0, 3.0, 7.0, 8.0, 10.0, 23.0, 1000.0}) {
        SCOPED_TRACE(top);
        chart.showBars({QStringLiteral("A"), QStringLiteral("B")}, {{QStringLiteral("n"), Qt::red, {top, 0}}});
        const QStringList labels = chart.axisLabels();
        ASSERT_GE(labels.size(), 2);
        EXPECT_EQ(labels.first(), QStringLiteral("0"));
        // Below the first label, so that 0 passes the check for rising values.
        double previous = -1;
        for (const QString &label : labels) {
            bool whole = false;
            // The separator goes first, since toInt would refuse "1,000". A label such as "0.25"
            // leaves `whole` false.
            const double v = QString(label).remove(QLatin1Char(',')).toInt(&whole);
            EXPECT_TRUE(whole) << qPrintable(label);
            EXPECT_GT(v, previous) << qPrintable(label);
            previous = v;
        }
        // After the loop `previous` holds the highest label, which must lie above the bar and not
        // level with it.
        EXPECT_GT(previous, top) << "the mark above the highest bar fits";
    }
    chart.showLines({QStringLiteral("1"), QStringLiteral("2")}, {{QStringLiteral("n"), Qt::red, {1, 1}}},
                    ChartMarks::Value);
    EXPECT_EQ(chart.axisLabels(), (QStringList{QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2")}));
    EXPECT_EQ(chart.markTexts(), (QStringList{QStringLiteral("1"), QStringLiteral("1")}));

    // Amounts: the session's chosen amount format on the axis and the marks.
    Session &session = ck::session();
    // The session is shared by the whole process; the copy is written back at the end of the test
    // so that later tests see their own amount format.
    const Session saved = session;
    // Decimals are optional and negatives stand in parentheses: 1234.5 gives "1,234.5" and -200
    // gives "(200)". The index set next selects this entry.
    session.AAmountFormat[1] = QStringLiteral("#,##0.##;(#,##0.##)");
    session.AAmountIndex = 1;
    chart.setValues(ChartValues::Amount);
    chart.showBars({QStringLiteral("A"), QStringLiteral("B")}, {{QStringLiteral("n"), Qt::red, {1234.5, -200}}});
    // The scale of the last table case, -500 to 1500 in steps of 500, written in the session's
    // format.
    EXPECT_EQ(chart.axisLabels(), (QStringList{QStringLiteral("(500)"), QStringLiteral("0"), QStringLiteral("500"),
                                               QStringLiteral("1,000"), QStringLiteral("1,500")}));
    EXPECT_EQ(chart.markTexts(), (QStringList{QStringLiteral("1,234.5"), QStringLiteral("(200)")}));
    // A format given here takes the place of the session's: the axis up to 0.4 shows two fixed
    // decimals.
    chart.setValues(ChartValues::Amount, QStringLiteral("#,##0.00"));
    chart.showBars({QStringLiteral("A")}, {{QStringLiteral("n"), Qt::red, {0.3}}});
    EXPECT_EQ(chart.axisLabels(), (QStringList{QStringLiteral("0.00"), QStringLiteral("0.10"), QStringLiteral("0.20"),
                                               QStringLiteral("0.30"), QStringLiteral("0.40")}));
    session = saved;
}

// Every caption of the output dialogs comes from the language file: with
// the real texts loaded, no button, label, action or title shows a bare id.
TEST(OutputDialogs, ShowTextsNotIds)
{
    // Found from the test program's own folder, so the working directory doesn't matter.
    const QString file = QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/Languages.dat");
    ASSERT_TRUE(QFile::exists(file)) << qPrintable(file);
    // Has to come before the dialogs are built, because they fetch their captions while being
    // constructed.
    ASSERT_TRUE(ck::TextStore::instance().load(file, 2052));
    // Three capitals, three capitals or digits, then five digits: "CKR00001100" matches as CKR,
    // 000, 01100. The pattern isn't anchored, so an id inside a longer text is found too.
    static const QRegularExpression id(QStringLiteral("[A-Z]{3}[A-Z0-9]{3}[0-9]{5}"));
    auto bareIds = [](QWidget &w) {
        QStringList found;
        auto check = [&](const QString &text) {
            if (id.match(text).hasMatch())
                found << text;
        };
        check(w.windowTitle());
        // findChildren searches the whole widget tree, so buttons inside nested panels are checked
        // as well.
        for (const QAbstractButton *b : w.findChildren<QAbstractButton *>())
            check(b->text());
        for (const QLabel *l : w.findChildren<QLabel *>())
            check(l->text());
        for (const QAction *a : w.findChildren<QAction *>())
            check(a->text());
        return found;
    };
    ck::Report report;
    ck::ReportDesigner designer(&report);
    ck::ReportPreview preview;
    TVeExportForm exportForm;
    TVePrintForm printForm;
    for (QWidget *w : std::initializer_list<QWidget *>{&designer, &preview, &exportForm, &printForm}) {
        const QStringList found = bareIds(*w);
        EXPECT_TRUE(found.isEmpty()) << w->metaObject()->className() << ": " << qPrintable(found.join(", "));
    }
    // The store is a single shared instance; emptying it keeps these texts out of the tests that
    // follow.
    ck::TextStore::instance().clear();
}

namespace {

// A grid over the orders with two bands: the order ("单号", "客户名称") and,
// fixed at the left, the amount and date; the group column in no band is
// hidden. The grid shows: 金额 日期 | 单号 客户名称.
struct BandedOrders
{
    // Declared before the grid so that it is destroyed after it: the grid points at this data set
    // until its own end.
    std::unique_ptr<DataSet> orders = test::ordersDataSet();
    BrowseGrid grid;

    explicit BandedOrders(int extraRows = 0)
    {
        // Extra orders are numbered SX000, SX001 and so on; enough of them push the list onto a
        // second page.
        for (int i = 0; i < extraRows; ++i)
            orders->appendRecord({QStringLiteral("SX%1").arg(i, 3, 10, QLatin1Char('0')), QStringLiteral("客户%1").arg(i),
                                  QStringLiteral("C"), 10.0 + i, QDate(2024, 4, 1)});
        grid.setDataSet(orders.get());
        grid.setColumns({});
        GridBand order(QString(), {QStringLiteral("FNo"), QStringLiteral("FName"), QStringLiteral("FGroup")});
        order.caption = QStringLiteral("订单信息");
        GridBand money(QString(), {QStringLiteral("FAmount"), QStringLiteral("FDate")}, true);
        money.caption = QStringLiteral("金额日期");
        grid.setBands({order, money});
        grid.setColumnVisible(QStringLiteral("FGroup"), false);
        grid.resize(600, 300);
    }
};

} // namespace

TEST(GridBands, ContentFollowsTheGridAndPrintsTheBandRowOnEveryPage)
{
    TempHome home;
    // Ninety extra rows and the three standard ones need more than one page, which the check of
    // the repeated band row depends on.
    BandedOrders banded(90);
    const GridContent content = gridContent(banded.grid.view(), QStringLiteral("订单"));
    QStringList fields;
    for (const GridContentColumn &c : content.columns)
        fields << c.field;
    EXPECT_EQ(fields, (QStringList{"FAmount", "FDate", "FNo", "FName"})) << "hidden and moved as shown";
    ASSERT_EQ(content.bands.size(), 2);
    EXPECT_EQ(content.bands[0].caption, QStringLiteral("金额日期"));
    // `first` and `count` refer to the visible columns: the fixed band covers 0 and 1, the order
    // band 2 and 3. The order band names three fields but counts two, since one is hidden.
    EXPECT_EQ(content.bands[0].first, 0);
    EXPECT_EQ(content.bands[0].count, 2);
    EXPECT_EQ(content.bands[1].caption, QStringLiteral("订单信息"));
    EXPECT_EQ(content.bands[1].first, 2);
    EXPECT_EQ(content.bands[1].count, 2);

    TVePrintForm form;
    form.OpenPrint(content);
    // Each band cell spans exactly the captions of its columns, text centred.
    const ReportBand *header = form.report().reportTemplate().band(BandKind::ColumnHeader);
    ASSERT_NE(header, nullptr);
    // Keyed by the printed text, which works because band and column captions all differ.
    QMap<QString, QRectF> rects;
    for (const ReportObject &o : header->objects)
        rects[o.text] = o.rect;
    const QRectF band = rects.value(QStringLiteral("订单信息"));
    EXPECT_DOUBLE_EQ(band.left(), rects.value(QStringLiteral("单号")).left());
    EXPECT_DOUBLE_EQ(band.right(), rects.value(QStringLiteral("客户名称")).right());
    EXPECT_LT(band.bottom(), rects.value(QStringLiteral("单号")).bottom());

    ASSERT_TRUE(form.savePdf(home.file(QStringLiteral("bands.pdf"))));
    // A form feed separates the pages in the extracted text; empty parts are dropped so that a
    // trailing one doesn't count as a page.
    const QStringList pages = test::pdfText(home.file(QStringLiteral("bands.pdf"))).split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    ASSERT_GE(pages.size(), 2);
    for (int p = 0; p < pages.size(); ++p) {
        SCOPED_TRACE(p);
        const QStringList lines = pages[p].split(QLatin1Char('\n'));
        // Gives the first line that contains the text, or -1 when the page doesn't have it.
        const auto lineOf = [&lines](const QString &t) {
            for (int i = 0; i < lines.size(); ++i)
                if (lines[i].contains(t))
                    return i;
            return -1;
        };
        const int bandLine = lineOf(QStringLiteral("订单信息"));
        ASSERT_GE(bandLine, 0) << pages[p].toStdString();
        // Both band captions stand on one line, and the column captions come on a later one.
        EXPECT_EQ(lineOf(QStringLiteral("金额日期")), bandLine);
        EXPECT_GT(lineOf(QStringLiteral("客户名称")), bandLine);
        // Centred: the caption starts right of where its first column's caption does.
        EXPECT_GT(lines[bandLine].indexOf(QStringLiteral("订单信息")),
                  lines[lineOf(QStringLiteral("客户名称"))].indexOf(QStringLiteral("单号")));
    }
}

TEST(GridBands, ExportMergesTheBandOverTheColumnsItCovers)
{
    TempHome home;
    ck::setConfigFolder(home.file(QStringLiteral("config")));
    ScriptedMessages messages;
    BandedOrders banded;
    // Lists the merged ranges in the order the sheet has them, so the expected lists depend on
    // order too.
    const auto merges = [](const QString &xlsx) {
        QStringList refs;
        static const QRegularExpression re(QStringLiteral("<mergeCell ref=\"([A-Z0-9:]+)\""));
        for (auto it = re.globalMatch(test::zipMember(xlsx, QStringLiteral("xl/worksheets/sheet1.xml"))); it.hasNext();)
            refs << it.next().captured(1);
        return refs;
    };

    const QString whole = home.file(QStringLiteral("grid.xlsx"));
    ASSERT_TRUE(Commfun::SaveToExcel(banded.grid.view(), whole));
    auto cells = sheetCells(whole);
    // With captioned bands the sheet starts with the band row, then the captions in row 2, and
    // data from row 3 on.
    EXPECT_EQ(merges(whole), (QStringList{"A1:B1", "C1:D1"}));
    EXPECT_EQ(cells.value(QStringLiteral("A1")), QStringLiteral("金额日期"));
    EXPECT_EQ(cells.value(QStringLiteral("C1")), QStringLiteral("订单信息"));
    EXPECT_EQ(cells.value(QStringLiteral("D2")), QStringLiteral("客户名称"));
    EXPECT_EQ(cells.value(QStringLiteral("D3")), QStringLiteral("上海华东贸易"));
    EXPECT_EQ(cells.value(QStringLiteral("A3")).toDouble(), 1234.5);

    // The export form follows the grid; a band spans only the ticked columns.
    const struct
    {
        // The first case ticks one column of the amount band, so A1 holds its caption unmerged,
        // while the order band spans B1:C1. In the second case B1 is covered by the merge and
        // stays empty. In the third each band keeps one column, and nothing is merged.
        QStringList ticked;
        QStringList merged;
        QString a1, b1, b2;   // band row A1, B1; caption row B2
    } cases[] = {
        {{"FAmount", "FNo", "FName"}, {"B1:C1"}, "金额日期", "订单信息", "单号"},
        {{"FNo", "FName"}, {"A1:B1"}, "订单信息", "", "客户名称"},
        {{"FDate", "FName"}, {}, "金额日期", "订单信息", "客户名称"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.ticked.join(',').toStdString());
        TVeExportForm form;
        form.GetDataFields(QStringLiteral("ORD510"), *banded.orders);
        ASSERT_EQ(form.fieldList()->count(), 4) << "the hidden column is not offered";
        EXPECT_EQ(form.fieldList()->item(0)->text(), QStringLiteral("金额"));
        // Needed in each round: GetDataFields has just restored the ticks that the round before
        // stored under the same program code.
        form.setCheckedFields(c.ticked);
        ASSERT_TRUE(form.exportFile());
        cells = sheetCells(form.fileName());
        EXPECT_EQ(merges(form.fileName()), c.merged);
        EXPECT_EQ(cells.value(QStringLiteral("A1")), c.a1);
        EXPECT_EQ(cells.value(QStringLiteral("B1")), c.b1);
        EXPECT_EQ(cells.value(QStringLiteral("B2")), c.b2);
    }

    // Bands without captions only arrange the screen: no row above the
    // captions; an uncaptioned band beside captioned ones stays unmerged.
    const struct
    {
        // With no caption at all the column captions move up to row 1 and data starts in row 2. As
        // soon as one band has a caption the band row exists, and the cell above the other band's
        // columns is empty.
        QString dataCaption;   // of the band over amount and date; the other has none
        QStringList merged;
        QString a1, a2;
    } uncaptioned[] = {
        {QString(), {}, "单号", "SO001"},
        {QStringLiteral("数据"), {"C1:D1"}, "", "单号"},
    };
    for (const auto &c : uncaptioned) {
        SCOPED_TRACE(c.dataCaption.toStdString());
        GridBand data(QString(), {QStringLiteral("FAmount"), QStringLiteral("FDate")});
        data.caption = c.dataCaption;
        const QList<GridBand> bands{GridBand(QString(), {QStringLiteral("FNo"), QStringLiteral("FName")}, true), data};
        const QString path = home.file(QStringLiteral("bands.xlsx"));
        // Passes the bands in directly, without a grid; the columns follow the field list given
        // here.
        ASSERT_TRUE(writeXlsx(gridContent(*banded.orders, QString(), {"FNo", "FName", "FAmount", "FDate"}, bands), path));
        EXPECT_EQ(merges(path), c.merged);
        cells = sheetCells(path);
        EXPECT_EQ(cells.value(QStringLiteral("A1")), c.a1);
        EXPECT_EQ(cells.value(QStringLiteral("A2")), c.a2);
    }
    ck::setConfigFolder(QString());
}

TEST(GridBands, DefaultTemplateTakesTheBandRowOfTheGridShowingTheDataSet)
{
    TempHome home;
    auto plain = test::ordersDataSet();
    // 22 is the height of a single caption row; a band row would have made the header taller.
    const ReportTemplate without = defaultTemplate(*plain, QStringLiteral("订单"));
    EXPECT_EQ(without.band(BandKind::ColumnHeader)->height, 22) << "no grid with bands: no band row";

    BandedOrders banded;
    Report report;
    // The template is made from the data set alone; the grid in `banded` that shows it supplies
    // the order, captions and bands. The amount prints as "1,234.50".
    report.setTemplate(defaultTemplate(*banded.orders, QStringLiteral("订单")));
    report.setMasterDataSet(banded.orders.get());
    ASSERT_TRUE(report.prepare());
    const QStringList texts = report.preparedTexts();
    for (const char *t : {"金额日期", "订单信息", "客户名称", "北京精工", "1,234.50"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(t))) << t;
    EXPECT_FALSE(texts.contains(QStringLiteral("组"))) << "the column the grid hides";
    // In the data set the order number comes first, so this order can only come from the grid.
    EXPECT_LT(texts.indexOf(QStringLiteral("金额")), texts.indexOf(QStringLiteral("单号"))) << "in the grid's order";
}

TEST(CheckBoxColumns, PrintAndExportAsYesOrNoNotTheNumberBehind)
{
    TempHome home;
    ScriptedMessages messages;
    // Supplies the texts for "Yes" and "No" that the checks below expect.
    test::RealTexts texts{1033};
    // As a query reads a flag column: a small integer the grid shows as a check box.
    DataSet flags;
    flags.addField(QStringLiteral("FNo"), FieldType::String, 10, QStringLiteral("No."));
    flags.addField(QStringLiteral("FDone"), FieldType::Integer, 0, QStringLiteral("Done"));
    flags.createDataSet();
    flags.appendRecord({QStringLiteral("A1"), 1});
    flags.appendRecord({QStringLiteral("A2"), 0});
    BrowseGrid grid;
    grid.setDataSet(&flags);
    // Changes how the grid shows the column; the field in the data set is still an integer.
    grid.setColumnFormat(QStringLiteral("FDone"), kCheckBoxFormat);

    const GridContent content = gridContent(grid.view(), QString());
    ASSERT_EQ(content.columns.size(), 2);
    // Reported as Boolean although the field is an integer, so the writer below can make Boolean
    // cells of it.
    EXPECT_EQ(content.columns[1].type, FieldType::Boolean);
    EXPECT_EQ(content.texts[0][1], QStringLiteral("Yes"));
    EXPECT_EQ(content.texts[1][1], QStringLiteral("No"));

    Report report;
    report.setTemplate(defaultTemplate(flags, QString()));
    report.setMasterDataSet(&flags);
    ASSERT_TRUE(report.prepare());
    const QStringList printed = report.preparedTexts();
    EXPECT_TRUE(printed.contains(QStringLiteral("Yes")) && printed.contains(QStringLiteral("No")))
        << qPrintable(printed.join(' '));
    // Compares whole texts, so "A1" or a page number such as "1/1" doesn't count as a bare 1.
    EXPECT_FALSE(printed.contains(QStringLiteral("1")));

    const QString path = home.file(QStringLiteral("flags.xlsx"));
    ASSERT_TRUE(writeXlsx(content, path));
    const QString sheet = test::zipMember(path, QStringLiteral("xl/worksheets/sheet1.xml"));
    // t="b" marks a Boolean cell, stored as 1 or 0; Excel shows it as TRUE or FALSE. Row 1 holds
    // the captions, so the two flags are in B2 and B3.
    EXPECT_TRUE(sheet.contains(QRegularExpression(QStringLiteral("<c r=\"B2\"[^>]*t=\"b\"[^>]*><v>1</v>"))))
        << qPrintable(sheet);
    EXPECT_TRUE(sheet.contains(QRegularExpression(QStringLiteral("<c r=\"B3\"[^>]*t=\"b\"[^>]*><v>0</v>"))));
}

TEST(ListTemplate, ACaptionWiderThanItsColumnGetsASecondLine)
{
    // Both columns are 60 units wide and differ in the caption alone, so the extra height can only
    // come from wrapping.
    const ReportTemplate narrow = listTemplate(QStringLiteral("T"), {{QStringLiteral("FName"), QStringLiteral("Employee name of record"), 60}});
    const ReportTemplate wide = listTemplate(QStringLiteral("T"), {{QStringLiteral("FName"), QStringLiteral("Name"), 60}});
    EXPECT_EQ(wide.band(BandKind::ColumnHeader)->height, 22);
    ASSERT_GT(narrow.band(BandKind::ColumnHeader)->height, 30);
    // The caption cell has to grow with its band, or its frame would end above the first row.
    EXPECT_EQ(narrow.band(BandKind::ColumnHeader)->objects.first().rect.height(),
              narrow.band(BandKind::ColumnHeader)->height);
}
