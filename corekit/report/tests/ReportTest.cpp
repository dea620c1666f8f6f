/*
 * Drives the report engine with small in-memory data sets and checks the results as evaluated
 * expressions, template JSON, prepared page items and finished PDFs. Templates are built by hand
 * with the helpers below or taken from the library's default, then given to a Report along with
 * raw data set pointers, so a data set has to live as long as its report uses it. The report is
 * then prepared, saved or printed. PDF content is read back through external command-line tools,
 * and the tests that write files do so below a TempHome. Modal dialogs are driven by actions
 * queued before the blocking call.
 */
#include "corekit/base/TextStore.h"
#include "corekit/core/Messages.h"
#include "corekit/core/Session.h"
#include "corekit/report/Report.h"
#include "corekit/report/ReportCommfun.h"
#include "corekit/report/ReportDesigner.h"
#include "corekit/report/ReportExpression.h"
#include "corekit/report/ReportPreview.h"
#include "corekit/report/tests/ReportTestUtil.h"
#include "corekit/testsupport/TestDb.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <QtCore/QTimer>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtPrintSupport/QPrinter>
#include <QtGui/QAction>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>

#include <gtest/gtest.h>

using namespace ck;
using ck::test::TempHome;

namespace {

// The rectangle counts from the top of the band that will hold the object, so y is 0 for an object
// at the band's upper edge.
ReportObject text(const QString &name, const QString &t, QRectF r)
{
    ReportObject o;
    o.name = name;
    o.text = t;
    o.rect = r;
    return o;
}

// Level 0 belongs to the master rows and level 1 to the first detail data set; the condition is
// passed for group headers, where a change of its value starts a new group.
ReportBand band(BandKind kind, double top, double height, QList<ReportObject> objects, int level = 0,
                const QString &condition = {})
{
    ReportBand b;
    b.kind = kind;
    b.top = top;
    b.height = height;
    b.objects = objects;
    b.level = level;
    b.condition = condition;
    return b;
}

// Orders with their lines, grouped by FGroup, a chart picture in the summary.
ReportTemplate ordersTemplate()
{
    ReportTemplate t;
    ReportObject picture;
    picture.kind = ObjectKind::Picture;
    picture.name = QStringLiteral("Picture2");
    // The picture ends at 30 + 100 = 130, inside the summary band's height of 140.
    picture.rect = QRectF(400, 30, 200, 100);
    // A quoted name such as ["FNo"] reads a data field, while a bare one such as [FName] asks for
    // a variable. M1 mixes both on purpose, so a mix-up of the two shows in the printed row.
    t.bands = {
        band(BandKind::Title, 38, 30, {text("T1", "[REPNM] [USENM] [AType]", QRectF(38, 0, 700, 24))}),
        band(BandKind::ColumnHeader, 70, 20, {text("H1", "[\"FName\"]", QRectF(38, 0, 300, 18))}),
        band(BandKind::GroupHeader, 92, 20, {text("G1", "组 [\"FGroup\"]", QRectF(38, 0, 300, 18))}, 0,
             "[\"FGroup\"]"),
        band(BandKind::MasterData, 114, 20,
             {text("M1", "[\"FNo\"] [FName] [\"FAmount\"]", QRectF(38, 0, 500, 18))}),
        band(BandKind::DetailData, 136, 20, {text("D1", "- [\"FItem\"] x [\"FQty\"]", QRectF(60, 0, 400, 18))}, 1),
        band(BandKind::DetailFooter, 158, 20, {text("DF", "小计 [SUM([\"FQty\"])]", QRectF(60, 0, 400, 18))}, 1),
        band(BandKind::GroupFooter, 180, 20,
             {text("GF", "组计 [SUM(\"FAmount\")] 平均 [AVG(\"FAmount\")]", QRectF(38, 0, 500, 18))}),
        band(BandKind::Summary, 202, 140,
             {text("S1", "合计 [SUM([\"FAmount\"])] 共 [COUNT()] 单 半数 [SUM([\"FAmount\"])/2]",
                   QRectF(38, 0, 360, 18)),
              picture}),
    };
    return t;
}

// Detail rows linked to the orders by FNo. SO002 is left out, which gives the tests a master row
// without details.
std::unique_ptr<DataSet> linesDataSet()
{
    auto lines = std::make_unique<DataSet>();
    lines->addField(QStringLiteral("FNo"), FieldType::String, 20);
    lines->addField(QStringLiteral("FItem"), FieldType::String, 40);
    lines->addField(QStringLiteral("FQty"), FieldType::Integer);
    lines->createDataSet();
    // The quantities give detail footers of 2 + 3 = 5 for SO001 and 7 for SO003.
    lines->appendRecord({QStringLiteral("SO001"), QStringLiteral("螺丝刀"), 2});
    lines->appendRecord({QStringLiteral("SO001"), QStringLiteral("扳手"), 3});
    lines->appendRecord({QStringLiteral("SO003"), QStringLiteral("电表"), 7});
    return lines;
}

// Counts images by the lines pdfimages lists. If the tool prints nothing, splitting the empty text
// still yields one element, and 1 - 2 is raised to 0 instead of going negative.
int imagesInPdf(const QString &path)
{
    QProcess p;
    p.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), path});
    p.waitForFinished(30000);
    // Two header lines, then one line per image.
    return std::max(0, int(QString::fromUtf8(p.readAllStandardOutput()).trimmed().split(QLatin1Char('\n')).size()) - 2);
}

} // namespace

TEST(ReportExpression, EvaluatesTextsAndLeavesBrokenBracketsAlone)
{
    // A stand-alone context, so parsing and arithmetic are tested without a report or a data set.
    struct Ctx : report::ExprContext
    {
        // The field flag separates the two spellings: "A" in quotes gives the number 10, a bare A
        // gives the text var. Other names give a null value.
        report::Value resolve(const QString &name, bool field) override
        {
            if (name == QLatin1String("A"))
                return {field ? QVariant(10) : QVariant(QStringLiteral("var")), {}};
            return {QVariant(), {}};
        }
        // Returns 42 whatever the function and argument are, so [SUM(["A"])/2] gives 21 and shows
        // that the division is applied to the aggregate's result.
        report::Value aggregate(const QString &, const report::Expr *) override { return {42, {}}; }
    } ctx;
    // With the field at 10, [["A"]*2+1] is 21 and [("A"+2)/4] is 3. Division by zero gives 0, and
    // a bracket that doesn't parse or doesn't close stays in the output as typed.
    struct Case
    {
        const char *text;
        const char *expected;
    } cases[] = {
        {"x [A] y", "x var y"},
        {"[[\"A\"]*2+1]", "21"},
        {"[(\"A\"+2)/4]", "3"},
        {"[SUM([\"A\"])/2]", "21"},
        {"['它' + 'ok']", "它ok"},
        {"[1/0]", "0"},
        {"[A +]", "[A +]"},
        {"open [A", "open [A"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        QString out;
        // A part without an expression is literal text and is copied through; joining the parts in
        // order rebuilds the whole line.
        for (const auto &part : report::splitText(QString::fromUtf8(c.text)))
            out += part.expr ? report::evaluate(*part.expr, ctx).value.toString() : part.literal;
        EXPECT_EQ(out, QString::fromUtf8(c.expected));
    }
}

TEST(ReportTemplate, SavesAndLoadsEveryProperty)
{
    TempHome home;
    ReportTemplate t = ordersTemplate();
    t.setLandscape(true);
    // These values differ from what the text helper leaves in place, so a property lost on the way
    // to the file changes the comparison.
    t.bands[0].objects[0].bold = true;
    t.bands[0].objects[0].alignment = Qt::AlignRight | Qt::AlignBottom;
    t.bands[0].objects[0].frame = FrameTop | FrameBottom;
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    t.findObject(QStringLiteral("Picture2"))->picture = image;
    ASSERT_TRUE(t.save(home.file(QStringLiteral("Report/X.frf"))));
    auto back = ReportTemplate::load(home.file(QStringLiteral("Report/X.frf")));
    ASSERT_TRUE(back);
    // Equal JSON can't reveal a property that toJson itself leaves out, so the next checks read
    // some members directly.
    EXPECT_EQ(back->toJson(), t.toJson());
    EXPECT_TRUE(back->isLandscape());
    EXPECT_EQ(back->bands[2].condition, QStringLiteral("[\"FGroup\"]"));
    // Lower-case picture2 finds Picture2: object names are matched without regard to case. A pixel
    // of the solid image shows that the picture data was stored as well.
    EXPECT_EQ(back->findObject(QStringLiteral("picture2"))->picture.pixelColor(1, 1), QColor(Qt::red));

    QString error;
    // A foreign format tag is refused with an empty result and a filled error text.
    EXPECT_FALSE(ReportTemplate::fromJson("{\"format\":\"other\"}", &error));
    EXPECT_FALSE(error.isEmpty());
}

// A printed tree's totals row: under the columns printing the fields, the
// caption under the first; a template's own totals are kept.
TEST(ReportTemplate, TotalsRowGoesUnderTheColumnsOfItsFields)
{
    // Writes each summary object as expression@left,top, in band order, so that text and position
    // are compared together. A template without a summary gives an empty list.
    const auto cellsOf = [](const ReportTemplate &t) {
        QStringList out;
        if (const ReportBand *b = t.band(BandKind::Summary))
            for (const ReportObject &o : b->objects)
                out << QStringLiteral("%1@%2,%3").arg(o.expression()).arg(o.rect.left()).arg(o.rect.top());
        return out;
    };
    const QString total = Commfun::GetDBString(QStringLiteral("CKR00001111"), 1);
    // The key is in lower case although the column prints FAmount, so fields are matched without
    // regard to case. The value is finished text and is printed as it stands.
    const QHash<QString, QString> totals{{QStringLiteral("famount"), QStringLiteral("150.00")}};

    // A designed template without a summary band: one is made.
    ReportTemplate designed;
    ReportBand data{BandKind::MasterData, 0, 100, 20, {}, {}};
    ReportObject name;
    name.text = QStringLiteral("[\"FName\"]");
    name.rect = QRectF(38, 0, 300, 20);
    ReportObject amount;
    // The blanks inside the brackets check that the field is recognised by parsing and not by
    // comparing raw text.
    amount.text = QStringLiteral("[ \"FAmount\" ]");
    amount.rect = QRectF(338, 0, 100, 20);
    // The amount is added first though it stands further right, so the caption at 38 proves that
    // the first column is chosen by position and not by list order.
    data.objects << amount << name;
    designed.bands << data << ReportBand{BandKind::PageFooter, 0, 900, 24, {}, {}};
    addTotalsRow(designed, totals);
    EXPECT_EQ(cellsOf(designed), QStringList({total + "@38,0", "150.00@338,0"}));
    EXPECT_EQ(designed.bands.at(1).kind, BandKind::Summary) << "before the page footer";

    // The generated list: the record count moves below the totals.
    ReportTemplate list = listTemplate(QStringLiteral("T"), {{QStringLiteral("FName"), QStringLiteral("Name"), 100},
                                                             {QStringLiteral("FAmount"), QStringLiteral("Amount"), 80}});
    // The generated list already has a summary with the record count, so the totals join that band
    // and make three cells.
    addTotalsRow(list, totals);
    const QStringList cells = cellsOf(list);
    ASSERT_EQ(cells.size(), 3);
    EXPECT_TRUE(cells.at(0).startsWith(total + "@")) << qPrintable(cells.join(' '));
    EXPECT_TRUE(cells.at(1).startsWith("150.00@")) << qPrintable(cells.join(' '));
    // The number after the comma is the cell's top, so a count still ending in ,2 would not have
    // been moved.
    EXPECT_TRUE(cells.at(2).contains("[COUNT()]@") && !cells.at(2).endsWith(",2")) << qPrintable(cells.join(' '));

    // Own totals, or no total among the printed fields: nothing added.
    ReportTemplate own = designed;
    // The copy already has the summary made by the first call, so a second call must change
    // nothing.
    const QStringList before = cellsOf(own);
    addTotalsRow(own, totals);
    EXPECT_EQ(cellsOf(own), before);
    ReportTemplate other = designed;
    // Takes out the summary made above, leaving the data band and the page footer; FCount is
    // printed by neither, so no new band may appear.
    other.bands.removeAt(1);
    addTotalsRow(other, {{QStringLiteral("FCount"), QStringLiteral("3")}});
    EXPECT_EQ(other.band(BandKind::Summary), nullptr);
}

// Runs the whole path once: variables, linked details, groups, aggregates and a picture, down to
// the text and images of the PDF.
TEST(Report, PrintsVariablesDetailsGroupsAggregatesAndPictureToPdf)
{
    TempHome home;
    // The callback below doesn't answer USENM, so this name has to reach the title from the
    // session.
    session().AUserName = QStringLiteral("张三");
    auto orders = test::ordersDataSet();
    // Printing walks through the master rows; starting on row 1 rather than 0 makes it visible
    // whether the position is put back.
    orders->setRow(1);
    auto lines = linesDataSet();
    Report report;
    report.setTemplate(ordersTemplate());
    report.setMasterDataSet(orders.get());
    // The 1 matches the level of the detail bands, and the two lists pair the master's FNo with
    // the lines' FNo.
    report.setDetailDataSet(1, lines.get(), {QStringLiteral("FNo")}, {QStringLiteral("FNo")});
    // Answers the bare names by setting value and leaves it untouched for names it doesn't know.
    // The quoted fields are still read from the data set.
    report.setValueCallback([](const QString &name, QVariant &value) {
        if (name == QLatin1String("REPNM"))
            value = QStringLiteral("销售报表");
        else if (name == QLatin1String("AType"))
            value = QStringLiteral("按客户");
        else if (name == QLatin1String("FName"))
            value = QStringLiteral("客户名称");   // a caption, as the forms answer column codes
    });
    // QImage::save doesn't create folders, so the folder has to exist before the chart is written.
    QDir().mkpath(home.file(QStringLiteral("Report")));
    QImage chart(300, 150, QImage::Format_RGB32);
    chart.fill(Qt::blue);
    ASSERT_TRUE(chart.save(home.file(QStringLiteral("Report/TAS400A.png"))));
    ASSERT_TRUE(report.loadPicture(QStringLiteral("Picture2"), home.file(QStringLiteral("Report/TAS400A.png"))));
    // The image file is there, but the template has no Picture3, so loading must fail.
    EXPECT_FALSE(report.loadPicture(QStringLiteral("Picture3"), home.file(QStringLiteral("Report/TAS400A.png"))));

    const QString pdf = home.file(QStringLiteral("orders.pdf"));
    ASSERT_TRUE(report.savePdf(pdf));
    EXPECT_EQ(orders->row(), 1) << "the master's current row comes back";
    // pdftotext drops some blanks between Chinese and Latin text: compare without blanks.
    const QString text = test::pdfText(pdf).remove(QRegularExpression(QStringLiteral("[ \\t]")));
    // Group A sums to 1,234.50 + 100.25 = 1,334.75 and averages 667.375, printed as 667.38. With
    // group B's 50.00 the total is 1,384.75, whose half, 692.375, prints as 692.38.
    for (const char *expected : {"销售报表 张三 按客户", "组 A", "SO001 客户名称 1,234.50", "- 螺丝刀 x 2",
                                 "- 扳手 x 3", "小计 5", "组计 1,334.75 平均 667.38", "组 B", "- 电表 x 7",
                                 "小计 7", "组计 50.00", "合计 1,384.75 共 3 单 半数 692.38"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected).remove(QLatin1Char(' '))))
            << expected << "\n" << text.toStdString();
    // The group footer follows directly on the next line, so neither a detail row nor a detail
    // footer was printed for SO002.
    EXPECT_TRUE(text.contains(QStringLiteral("SO002客户名称100.25\n组计"))) << "SO002 has no lines";
    EXPECT_EQ(imagesInPdf(pdf), 1);
}

TEST(Report, BreaksPagesWithHeadersFootersAndPageCount)
{
    auto ds = std::make_unique<DataSet>();
    ds->addField(QStringLiteral("FName"), FieldType::String, 20, QStringLiteral("名称"));
    ds->addField(QStringLiteral("FQty"), FieldType::Integer, 0, QStringLiteral("数量"));
    ds->createDataSet();
    for (int i = 1; i <= 120; ++i)
        ds->appendRecord({QStringLiteral("物品%1").arg(i), i});
    ReportTemplate t = defaultTemplate(*ds, QStringLiteral("清单"));
    ReportObject pageSum;
    // In a page footer, SUM covers the rows printed on that page and starts again on the next.
    pageSum.text = QStringLiteral("页计 [SUM(\"FQty\")]");
    pageSum.rect = QRectF(300, 4, 200, 18);
    t.band(BandKind::PageFooter)->objects << pageSum;
    Report report;
    report.setTemplate(t);
    report.setMasterDataSet(ds.get());
    ASSERT_TRUE(report.prepare());
    const int pages = int(report.pages().size());
    // Three pages or more guarantee a middle page besides the first and the last.
    ASSERT_GE(pages, 3);
    int headers = 0, rows = 0, pageSums = 0;
    qlonglong summed = 0;
    for (int p = 0; p < pages; ++p) {
        bool pageNo = false;
        for (const PreparedItem &item : report.pages()[p].items) {
            headers += item.text == QStringLiteral("名称");
            rows += item.text.startsWith(QStringLiteral("物品"));
            // The number must read like 2/3 on the second of three pages; the total is known only
            // once the whole report has been laid out.
            pageNo = pageNo || item.text.endsWith(QStringLiteral(" %1/%2").arg(p + 1).arg(pages));
            if (item.text.startsWith(QStringLiteral("页计 "))) {
                ++pageSums;
                // The label and its blank take three characters; the rest is the page's sum. Text
                // that isn't a plain number would convert to 0 and make the total below fail.
                summed += item.text.mid(3).toLongLong();
            }
            // Prepared items carry page coordinates, so their lower edge can be held against the
            // bottom margin; 0.01 allows for rounding.
            EXPECT_LE(item.object.rect.bottom(), t.pageSize.height() - t.margins.bottom() + 0.01);
        }
        EXPECT_TRUE(pageNo) << "page " << p + 1;
    }
    EXPECT_EQ(headers, pages) << "the column header repeats on every page";
    EXPECT_EQ(rows, 120);
    EXPECT_EQ(pageSums, pages);
    // The quantities 1 to 120 add up to 7,260. A row counted twice or dropped at a page break
    // would change this sum.
    EXPECT_EQ(summed, 120 * 121 / 2) << "each row counts on exactly one page";
    EXPECT_TRUE(report.preparedTexts().contains(QStringLiteral("清单")));
}

// The key is the FNo of the second order, so that customer prints and the first one doesn't.
TEST(Report, KeyPrintsOnlyTheMatchingRow)
{
    auto orders = test::ordersDataSet();
    Report report;
    report.setTemplate(defaultTemplate(*orders, QString()));
    report.setMasterDataSet(orders.get());
    report.setKey(QStringLiteral("SO002"));
    ASSERT_TRUE(report.prepare());
    const QStringList texts = report.preparedTexts();
    EXPECT_TRUE(texts.contains(QStringLiteral("北京精工")));
    EXPECT_FALSE(texts.contains(QStringLiteral("上海华东贸易")));
}

// Totals of amount fields add up as Money: a total past fifteen digits keeps
// its last decimal, where doubles (the hours) lose it.
TEST(Report, AmountTotalsAreExact)
{
    DataSet rows;
    for (const char *name : {"FAmount", "FHours"}) {
        FieldDef f{QString::fromLatin1(name), FieldType::Float};
        f.displayFormat = QStringLiteral("#,##0.0000");
        // Only this flag sets the two columns apart; their values and display formats are the
        // same.
        f.amount = f.name == QLatin1String("FAmount");
        rows.addField(f);
    }
    rows.createDataSet();
    for (int i = 0; i < 3; ++i)
        rows.appendRecord({333333333333.3333, 333333333333.3333});
    ReportTemplate t;
    t.bands = {
        band(BandKind::MasterData, 38, 20, {text("M1", "[\"FAmount\"]", QRectF(38, 0, 300, 18))}),
        band(BandKind::Summary, 60, 60,
             {text("S1", "[SUM([\"FAmount\"])]", QRectF(38, 0, 300, 18)),
              text("S2", "[SUM([\"FHours\"])]", QRectF(38, 20, 300, 18)),
              text("S3", "[SUM([\"FAmount\"]) - AVG([\"FAmount\"])]", QRectF(38, 40, 300, 18))}),
    };
    Report report;
    report.setTemplate(t);
    // The rows are declared before the report and so are destroyed after it.
    report.setMasterDataSet(&rows);
    ASSERT_TRUE(report.prepare());
    const QStringList texts = report.preparedTexts();
    EXPECT_TRUE(texts.contains(QStringLiteral("333,333,333,333.3333"))) << texts.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("999,999,999,999.9999"))) << texts.join(QLatin1Char('|')).toStdString();
    // A double holds each value as 333333333333.33331298828125. The third addition falls halfway
    // between two neighbouring doubles and rounds to 1,000,000,000,000.
    EXPECT_TRUE(texts.contains(QStringLiteral("1,000,000,000,000.0000"))) << "hours are no amounts";
    // The average is exactly 333,333,333,333.3333, and taking it from the sum stays exact too, so
    // Money carries through the arithmetic and not just through the sum.
    EXPECT_TRUE(texts.contains(QStringLiteral("666,666,666,666.6666"))) << texts.join(QLatin1Char('|')).toStdString();
}

TEST(Report, RunTimeObjectsLandInTheBandAtTheirPosition)
{
    auto orders = test::ordersDataSet();
    ReportTemplate t;
    // The bands span 208 to 238, 259 to 279 and 320 to 340 and start without objects, so what is
    // printed comes from addObject.
    t.bands = {band(BandKind::ColumnHeader, 208, 30, {}), band(BandKind::MasterData, 259, 20, {}),
               band(BandKind::Summary, 320, 20, {})};
    Report report;
    report.setTemplate(t);
    report.setMasterDataSet(orders.get());
    struct Add
    {
        double y;
        const char *text;
    } adds[] = {{208, "金额"}, {259, "[\"FAmount\"]"}, {320, "[SUM([\"FAmount\"])/2]"}};
    for (const Add &a : adds) {
        ReportObject o;
        o.text = QString::fromUtf8(a.text);
        // Here y is a position in the template, not in a band: 259 falls into the master data
        // band, so that object repeats for each row.
        o.rect = QRectF(280, a.y, 64, 18);
        o.frame = FrameAll;
        EXPECT_TRUE(report.addObject(o));
    }
    ReportObject nowhere;
    // No band reaches y 600, so the object is refused.
    nowhere.rect = QRectF(0, 600, 10, 10);
    EXPECT_FALSE(report.addObject(nowhere));
    ASSERT_TRUE(report.prepare());
    // The exact list also fixes the order: header, three rows, summary. The amounts take the
    // field's format, and half of 1,384.75 prints as 692.38.
    EXPECT_EQ(report.preparedTexts(),
              (QStringList{QStringLiteral("金额"), QStringLiteral("1,234.50"), QStringLiteral("100.25"),
                           QStringLiteral("50.00"), QStringLiteral("692.38")}));
}

TEST(ReportTemplates, FallBackFromHomeFolderToBuiltInToDefault)
{
    TempHome home;
    auto orders = test::ordersDataSet();
    Report report;

    // Neither the home folder nor the built-in set has this name, so a template is made from the
    // fields of the orders.
    EXPECT_EQ(loadReportTemplate(report, QStringLiteral("NONE01.frf"), orders.get()), TemplateSource::Default);
    // Even a generated template gets its home folder path as file name, which is where the
    // designer later saves it.
    EXPECT_EQ(report.fileName(), home.file(QStringLiteral("Report/NONE01.frf")));
    report.setMasterDataSet(orders.get());
    ASSERT_TRUE(report.prepare());
    for (const char *t : {"单号", "客户名称", "金额", "廣州電子", "1,234.50", "2024-03-05"})
        EXPECT_TRUE(report.preparedTexts().contains(QString::fromUtf8(t))) << t;

    // The name works in lower case and without its extension, and a built-in template needs no
    // data set.
    EXPECT_EQ(loadReportTemplate(report, QStringLiteral("sys900"), nullptr), TemplateSource::BuiltIn);
    EXPECT_NE(report.findObject(QStringLiteral("PageNo")), nullptr);

    ReportTemplate own;
    own.bands = {band(BandKind::Title, 38, 20, {text("Mine", "自己的格式", QRectF(38, 0, 200, 18))})};
    // The file is saved as Sys900 and asked for as SYS900, so the search ignores case and prefers
    // the home folder to the built-in template.
    ASSERT_TRUE(own.save(home.file(QStringLiteral("Report/Sys900.frf"))));
    EXPECT_EQ(loadReportTemplate(report, QStringLiteral("SYS900.frf"), nullptr), TemplateSource::HomeFolder);
    EXPECT_NE(report.findObject(QStringLiteral("Mine")), nullptr);
    EXPECT_EQ(Commfun::GetReportName(QStringLiteral("SYS900")), home.file(QStringLiteral("Report/SYS900.frf")));
}

TEST(Report, PrintEventRunsOnPrintingOnly)
{
    TempHome home;
    auto orders = test::ordersDataSet();
    Report report;
    report.setTemplate(defaultTemplate(*orders, QStringLiteral("打印")));
    report.setMasterDataSet(orders.get());
    int printed = 0;
    // The handler counts its calls: saving a PDF must leave the count at 0, and printing must
    // raise it to 1.
    report.setOnPrint([&printed] { ++printed; });
    ASSERT_TRUE(report.savePdf(home.file(QStringLiteral("a.pdf"))));
    EXPECT_EQ(printed, 0);
    QPrinter printer(QPrinter::HighResolution);
    // Sending the printer's output to a file lets print run without a device and makes its text
    // readable afterwards.
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(home.file(QStringLiteral("printed.pdf")));
    ASSERT_TRUE(report.print(&printer));
    EXPECT_EQ(printed, 1);
    EXPECT_TRUE(test::pdfText(home.file(QStringLiteral("printed.pdf"))).contains(QStringLiteral("北京精工")));
}

// The sample form's flow: SelectReport previews, the user saves a PDF; the
// designer changes the template, and the next print uses the change.
TEST(SelectReport, PreviewsSavesPdfAndUsesTheDesignedTemplate)
{
    TempHome home;
    ScriptedMessages messages;
    auto orders = test::ordersDataSet();
    const auto callback = [](const QString &name, QVariant &value) {
        if (name == QLatin1String("REPNM"))
            value = QStringLiteral("订单清单");
    };
    // SelectReport blocks until the preview closes, so the user's steps are queued first and run
    // inside the dialog's event loop. Capturing locals by reference works because the call returns
    // only after that.
    auto printThroughPreview = [&](const QString &pdf) {
        bool seen = false;
        QTimer::singleShot(0, [&] {
            auto *dialog = qobject_cast<ReportPreviewDialog *>(QApplication::activeModalWidget());
            // A failed ASSERT leaves just this lambda, so seen stays false and the check after
            // SelectReport fails as well.
            ASSERT_NE(dialog, nullptr);
            seen = true;
            // The opening fit follows the dialog's size (the viewport gets its
            // size only after the first show).
            EXPECT_GT(dialog->preview()->zoomPercent(), 80);
            for (int percent : {200, 100, 75, 50, 25}) {
                dialog->preview()->zoomAction(percent)->trigger();
                EXPECT_EQ(dialog->preview()->zoomPercent(), percent);
            }
            dialog->preview()->pageWidthAction()->trigger();
            EXPECT_EQ(dialog->preview()->zoomMode(), ReportPreview::ZoomMode::PageWidth);
            EXPECT_TRUE(dialog->savePdf(pdf));
            // Closes the dialog, which ends the modal loop and lets SelectReport return.
            dialog->accept();
        });
        Commfun::SelectReport(orders.get(), QStringLiteral("ORD510"), QString(), callback);
        EXPECT_TRUE(seen);
    };

    printThroughPreview(home.file(QStringLiteral("first.pdf")));
    const QString first = test::pdfText(home.file(QStringLiteral("first.pdf")));
    EXPECT_TRUE(first.contains(QStringLiteral("订单清单")));
    EXPECT_TRUE(first.contains(QStringLiteral("上海华东贸易")));
    EXPECT_EQ(reportObject().masterDataSet(), nullptr) << "the shared report is cleared afterwards";

    // Designer: change the title text and save.
    Report report;
    // Uses the same report name as the preview, so the designer saves to the file that the second
    // preview will load.
    loadReportTemplate(report, QStringLiteral("ORD510"), orders.get());
    report.setMasterDataSet(orders.get());
    QTimer::singleShot(0, [] {
        auto *designer = qobject_cast<ReportDesigner *>(QApplication::activeModalWidget());
        ASSERT_NE(designer, nullptr);
        ASSERT_TRUE(designer->selectObject(QStringLiteral("Title1")));
        auto *edit = designer->findChild<QLineEdit *>(QStringLiteral("edText"));
        edit->setText(QStringLiteral("新标题 [REPNM]"));
        // setText doesn't emit textEdited, which QLineEdit sends for user input, so the signal is
        // raised by hand for the designer to take over the text.
        Q_EMIT edit->textEdited(edit->text());
        // Saving comes before closing; with unsaved changes the designer would ask a question that
        // isn't scripted here.
        designer->findChild<QAction *>(QStringLiteral("actSave"))->trigger();
        designer->findChild<QAction *>(QStringLiteral("actClose"))->trigger();
    });
    EXPECT_TRUE(report.design());
    EXPECT_TRUE(QFile::exists(home.file(QStringLiteral("Report/ORD510.frf"))));
    EXPECT_EQ(messages.unscriptedQuestions(), 0) << "a saved designer closes without asking";

    // The saved file now comes before the generated template, and [REPNM] in the new title is
    // still answered by the callback.
    printThroughPreview(home.file(QStringLiteral("second.pdf")));
    EXPECT_TRUE(test::pdfText(home.file(QStringLiteral("second.pdf"))).contains(QStringLiteral("新标题 订单清单")));
}
