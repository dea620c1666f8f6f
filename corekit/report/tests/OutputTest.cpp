#include "corekit/base/Registry.h"
#include "corekit/base/TextStore.h"
#include "corekit/core/Messages.h"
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

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QTableView>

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
    static const QRegularExpression si(QStringLiteral("<t[^>]*>([^<]*)</t>"));
    for (auto it = si.globalMatch(strings); it.hasNext();)
        shared << it.next().captured(1);
    QMap<QString, QString> cells;
    const QString sheet = test::zipMember(xlsx, QStringLiteral("xl/worksheets/sheet1.xml"));
    static const QRegularExpression c(QStringLiteral("<c r=\"([A-Z]+[0-9]+)\"([^>]*)>(?:<f>[^<]*</f>)?<v>([^<]*)</v>"));
    for (auto it = c.globalMatch(sheet); it.hasNext();) {
        const auto m = it.next();
        const bool isShared = m.captured(2).contains(QStringLiteral("t=\"s\""));
        cells[m.captured(1)] = isShared ? shared.value(m.captured(3).toInt()) : m.captured(3);
    }
    return cells;
}

} // namespace

TEST(Excel, NumberFormatsBecomeExcelFormats)
{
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
    EXPECT_EQ(cells.value(QStringLiteral("E2")).toDouble(), 45352.0) << "dates are Excel serial dates (2024-03-01)";
    EXPECT_EQ(cells.value(QStringLiteral("D5")), QStringLiteral("合计 1,384.75"));
    const QString styles = test::zipMember(path, QStringLiteral("xl/styles.xml"));
    EXPECT_TRUE(styles.contains(QStringLiteral("formatCode=\"#,##0.00\"")));
    EXPECT_TRUE(styles.contains(QStringLiteral("formatCode=\"yyyy-mm-dd\"")));
    EXPECT_TRUE(test::zipMember(path, QStringLiteral("xl/workbook.xml")).contains(QStringLiteral("name=\"订单\"")));

    EXPECT_FALSE(Commfun::SaveToExcel(content, QStringLiteral("/proc/no/such/folder/x.xlsx")));
    EXPECT_EQ(messages.lastId(), QStringLiteral("CKR00001109"));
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
    view.horizontalHeader()->moveSection(3, 0);       // FAmount first
    const GridContent content = gridContent(&view, QStringLiteral("表"));
    ASSERT_EQ(content.columns.size(), 4);
    EXPECT_EQ(content.columns[0].field, QStringLiteral("FAmount"));
    EXPECT_EQ(content.columns[0].caption, QStringLiteral("金额"));
    EXPECT_EQ(content.values[0][0].toDouble(), 1234.5);

    const QString path = home.file(QStringLiteral("grid.xlsx"));
    ASSERT_TRUE(Commfun::SaveToExcel(&view, path));
    const auto cells = sheetCells(path);
    EXPECT_EQ(cells.value(QStringLiteral("A1")), QStringLiteral("金额"));
    EXPECT_EQ(cells.value(QStringLiteral("B1")), QStringLiteral("单号"));
    EXPECT_EQ(cells.value(QStringLiteral("C3")), QStringLiteral("北京精工"));
    EXPECT_FALSE(cells.values().contains(QStringLiteral("组")));
}

TEST(ExportForm, ExportsTheTickedFieldsAndRemembersThem)
{
    TempHome home;
    ck::setConfigFolder(home.file(QStringLiteral("config")));
    ScriptedMessages messages;
    auto orders = test::ordersDataSet();
    {
        TVeExportForm form;
        form.GetDataFields(QStringLiteral("ORD510"), *orders);
        ASSERT_EQ(form.fieldList()->count(), 5);
        EXPECT_EQ(form.fieldList()->item(1)->text(), QStringLiteral("客户名称"));
        EXPECT_EQ(form.fileName(), home.file(QStringLiteral("ORD510.xlsx")));

        form.setCheckedFields({});
        EXPECT_FALSE(form.exportFile());
        EXPECT_EQ(messages.lastId(), QStringLiteral("CKR00001108"));

        form.setCheckedFields({QStringLiteral("FName"), QStringLiteral("FAmount")});
        ASSERT_TRUE(form.exportFile());
    }
    const auto cells = sheetCells(home.file(QStringLiteral("ORD510.xlsx")));
    EXPECT_EQ(cells.value(QStringLiteral("A1")), QStringLiteral("客户名称"));
    EXPECT_EQ(cells.value(QStringLiteral("B1")), QStringLiteral("金额"));
    EXPECT_FALSE(cells.contains(QStringLiteral("C1")));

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

    TVePrintForm fromDataSet;
    fromDataSet.setTitle(QStringLiteral("订单"));
    fromDataSet.OpenPrint(*orders);
    EXPECT_TRUE(fromDataSet.report().preparedTexts().contains(QStringLiteral("SO003")));
}

TEST(Charts, EachKindRendersToAnImageWithItsMarks)
{
    TempHome home;
    ChartView chart;
    chart.resize(480, 320);

    chart.showBars({QStringLiteral("1-3天"), QStringLiteral("4-7天")},
                   {{QStringLiteral("总数"), Qt::red, {3, 1}}, {QStringLiteral("完成"), Qt::green, {2, 2}}},
                   ChartMarks::Percent);
    EXPECT_EQ(chart.markTexts(), (QStringList{QStringLiteral("75.0%"), QStringLiteral("25.0%"),
                                              QStringLiteral("50.0%"), QStringLiteral("50.0%")}));
    QImage bars = chart.toImage(QSize(480, 320));
    EXPECT_EQ(bars.size(), QSize(480, 320));
    EXPECT_GT(inkPixels(bars, Qt::red), 500);
    EXPECT_GT(inkPixels(bars, Qt::green), 500);

    chart.showLines(monthLabels(), {{QStringLiteral("客户数量"), Qt::red, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}}},
                    ChartMarks::Value, QStringLiteral("平均值"), Qt::green);
    EXPECT_EQ(chart.chart()->series().size(), 2) << "the average line is a series of its own";
    EXPECT_EQ(chart.markTexts().size(), 12);
    EXPECT_GT(inkPixels(chart.toImage(QSize(480, 320)), Qt::red), 100);

    chart.showPie({QStringLiteral("计划"), QStringLiteral("执行")}, {1, 3}, ChartMarks::LabelPercent);
    EXPECT_EQ(chart.markTexts(), (QStringList{QStringLiteral("计划 25.0%"), QStringLiteral("执行 75.0%")}));
    EXPECT_GT(inkPixels(chart.toImage(QSize(480, 320))), 2000);

    // Pictures for a report: saved, loaded into the picture object, removed.
    Report report;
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
        ChartPictures pictures;
        ASSERT_TRUE(pictures.add(chart, QStringLiteral("TAS440B"), QStringLiteral("Picture2")));
        files = pictures.files();
        ASSERT_EQ(files, QStringList{home.file(QStringLiteral("Report/TAS440B.png"))});
        EXPECT_TRUE(QFile::exists(files.first()));
        EXPECT_TRUE(pictures.loadInto(report));
    }
    EXPECT_FALSE(QFile::exists(files.first()));
    EXPECT_FALSE(report.findObject(QStringLiteral("Picture2"))->picture.isNull());
}

// Every caption of the output dialogs comes from the language file: with
// the real texts loaded, no button, label, action or title shows a bare id.
TEST(OutputDialogs, ShowTextsNotIds)
{
    const QString file = QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/Languages.dat");
    ASSERT_TRUE(QFile::exists(file)) << qPrintable(file);
    ASSERT_TRUE(ck::TextStore::instance().load(file, 2052));
    static const QRegularExpression id(QStringLiteral("[A-Z]{3}[A-Z0-9]{3}[0-9]{5}"));
    auto bareIds = [](QWidget &w) {
        QStringList found;
        auto check = [&](const QString &text) {
            if (id.match(text).hasMatch())
                found << text;
        };
        check(w.windowTitle());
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
    ck::TextStore::instance().clear();
}
