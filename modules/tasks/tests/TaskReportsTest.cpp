// The built-in templates of the task queries and analyses, printed by their
// forms on one small fixture (both engines). Categories Service > Repair
// and Install (id 3, the installation category); range March 2024:
//   T1 Repair  state 3  declared 03-05  finished 03-06  work 4   serial SN1
//   T2 Service state 1  declared 03-10                  work 3 (estimated 0)
//   T3 Repair  state 2  declared 03-12
//   T4 Install state 3  declared 03-02  started 03-07
// W1: work order of T1, planned 03-05, actual work 2, multiplier 1.
// P1: project started 03-05.
// A tree's rows hold their sub-categories, so a plain column sum counts
// Repair's tasks twice: the printed totals must equal the screen footers.
// The customer analyses (TAS425, TAS435) come from QrTAS, loaded at run time
// as the main program loads it.
#include "TaskFixture.h"

#include "Tas200_01.h"
#include "Tas210_01.h"
#include "Tas220_01.h"
#include "Tas400_01.h"
#include "Tas410_01.h"
#include "Tas420_01.h"
#include "Tas430_01.h"
#include "Tas440_01.h"
#include "Tas450_01.h"
#include "Tas460_01.h"
#include "Tas470_01.h"
#include "Tas520_01.h"

#include "corekit/analysis/AnalysisPrint.h"
#include "corekit/base/TextStore.h"
#include "corekit/core/FormRegistry.h"
#include "corekit/core/Messages.h"
#include "corekit/core/PackageLoader.h"
#include "corekit/core/Session.h"
#include "corekit/data/Commfun.h"
#include "corekit/report/Report.h"
#include "corekit/report/ReportExpression.h"
#include "corekit/report/ReportTemplate.h"
#include "corekit/report/tests/ReportTestUtil.h"
#include "corekit/testsupport/PrintThroughAnalysis.h"
#include "corekit/ui/Bas200_Tree.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Each prefix ends in a slash because EveryBuiltInTemplateParses joins it to the bare file name.
const QStringList kBuiltIn{QStringLiteral(":/corekit/report/templates/"),
                           QStringLiteral(":/corekit/report/packages/VeTAS/"),
                           QStringLiteral(":/corekit/report/packages/QrTAS/")};

// Names (variables) and quoted fields an expression refers to.
void collect(const ck::report::Expr &e, QStringList &names, QStringList &fields)
{
    // A field name may be qualified and quoted: from Query."FName" the part after the last dot is
    // "FName", and without its quotes FName, the form hasField() is asked for.
    if (e.op == ck::report::Expr::Op::Name)
        names << e.name;
    else if (e.op == ck::report::Expr::Op::FieldName)
        fields << e.name.section(QLatin1Char('.'), -1).remove(QLatin1Char('"'));
    // Arguments are expressions themselves, so a name nested in a function call or an operator is
    // found too. The lists are only appended to: a name used twice is reported twice.
    for (const auto &a : e.args)
        collect(*a, names, fields);
}

// The template's variables the form does not answer (with `filled`: or
// answers empty) and its fields the printed data set lacks, each as
// "object [name]".
QStringList unanswered(ck::Report &report, ck::TBas100_01Form &form, const QSet<QString> &builtIns, bool filled)
{
    QStringList missing;
    for (const ck::ReportBand &b : report.reportTemplate().bands)
        for (const ck::ReportObject &o : b.objects)
            for (const ck::report::TextPart &part : ck::report::splitText(o.expression())) {
                // Only a part with an expression tree can name a variable or field; the others
                // have nothing to look up.
                if (!part.expr)
                    continue;
                QStringList names, fields;
                collect(*part.expr, names, fields);
                for (const QString &name : names) {
                    // The name is upper-cased before the lookup, so the set must hold upper-case
                    // names: Page matches PAGE, but an entry written Page would never match.
                    if (builtIns.contains(name.toUpper()))
                        continue;
                    // Starts invalid for every name, so a form that leaves it untouched counts as
                    // not answering. A valid but empty answer is reported only when `filled` is
                    // set.
                    QVariant v;
                    form.ReportGetValue(name, v);
                    if (!v.isValid() || (filled && v.toString().isEmpty()))
                        missing << o.name + QStringLiteral(" [") + name + QLatin1Char(']');
                }
                // Fields are looked up in the master data set alone, so a report whose template
                // uses a field must have one.
                for (const QString &field : fields)
                    if (!report.masterDataSet()->hasField(field))
                        missing << o.name + QLatin1Char(' ') + field;
            }
    return missing;
}

bool isFieldOnly(const QString &text)
{
    // The pattern is anchored at both ends: ["FName"] matches, while [FName] and Total ["FName"]
    // do not. Such an object prints raw data, which may itself contain a bracket.
    static const QRegularExpression field(QStringLiteral("^\\[\"\\w+\"\\]$"));
    return field.match(text).hasMatch();
}

QString withoutBlanks(QString s)
{
    // Text read back from a PDF may be broken or spaced differently from the screen, so both sides
    // of a comparison go through here. The string is taken by value and the caller's copy stays as
    // it is.
    return s.remove(QRegularExpression(QStringLiteral("\\s")));
}

QString pdfText(const QString &path)
{
    // Needs the pdftotext program on the search path; the dash sends its text to standard output.
    // If it cannot start or takes over 20 seconds, the result is whatever was read, possibly
    // nothing, and the caller's search for its texts fails.
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
    p.waitForFinished(20000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The text a selection control shows, and the label that names it.
QStringList shownTexts(QWidget &form, const QString &controlName)
{
    // An unknown control gives an empty list, which the caller asserts against, so a renamed
    // control shows up as a failure instead of being skipped.
    QWidget *control = form.findChild<QWidget *>(controlName);
    if (!control)
        return {};
    QStringList texts;
    if (auto *edit = qobject_cast<QLineEdit *>(control))
        texts << edit->text();
    else if (auto *box = qobject_cast<QComboBox *>(control))
        texts << box->currentText();
    else if (auto *date = qobject_cast<ck::DateEdit *>(control))
        texts << date->text();
    // A caption is tied to its control by the buddy link and not by its position; labels without
    // text add nothing.
    for (QLabel *label : form.findChildren<QLabel *>())
        if (label->buddy() == control && !label->text().isEmpty())
            texts << label->text();
    return texts;
}

} // namespace

// The tests share this data, and their expected row counts, totals and names follow from it: a
// task or category added here changes them all.
class TaskReports : public TaskTest
{
protected:
    void SetUp() override
    {
        TaskTest::SetUp();
        // A skip in the base class only returns from its own SetUp, so this one has to stop as
        // well before it touches the connection.
        if (IsSkipped())
            return;
        // Comes before the other statements because they write to HRM100, HRM120 and ORD153, and
        // the work order test later writes to ORD151.
        ck::test::createStandardAccountSet(conn(), {"HRM100", "HRM120", "ORD110", "ORD151", "ORD153"});
        // insert() hands back the generated key of the named column; the department and post keys
        // then go into the employee's row.
        const qint64 dept = conn().insert("insert into HRM100 (H100_002) values ('Field')", {}, "H100_001");
        const qint64 post = conn().insert("insert into HRM120 (H120_002,H120_003) values ('T','Technician')", {}, "H120_001");
        conn().exec("update HRM150 set H150_005=?,H150_008=? where H150_001=?", {dept, post, m_employee});
        conn().exec("update INV150 set I150_010=? where I150_001=?", {m_customer, m_product});
        conn().exec("insert into ORD153 (O153_001,O153_002,O153_003) values (?,?,'SN1')", {m_customer, m_product});
        // T4 below passes the category as a literal 3, so the generated id is checked here. Adding
        // another category before this one would break both.
        ASSERT_EQ(addCategory("Install", m_catRoot), 3);

        // The session tells the analyses which columns and which state to count by. AByFinish
        // names the column that the updates below fill for T1 and T4 only, the two tasks that make
        // up the finished total.
        ck::session().AByTotal = "T510_006";
        ck::session().AByFinish = "T510_028";
        ck::session().AStatusNo = "3";
        // The arguments are the number, the state, the category and the declared date. All four
        // dates lie in March 2024, so the range used by the tests takes in every task.
        addTask("T1", 3, m_catLeaf, {2024, 3, 5});
        addTask("T2", 1, m_catRoot, {2024, 3, 10});
        addTask("T3", 2, m_catLeaf, {2024, 3, 12});
        addTask("T4", 3, 3, {2024, 3, 2});
        // The serial number SN1 is the one inserted into ORD153 above; it links the task to the
        // customer's machine for the machine query and the work order sheet.
        conn().exec("update TAS510 set T510_028=?,T510_012=1,T510_013=4,T510_018='SN1' where T510_001='T1'",
                    {QDate(2024, 3, 6).startOfDay()});
        conn().exec("update TAS510 set T510_012=0,T510_013=3 where T510_001='T2'");
        // T4 gets a finish date as well as its start, 03-08, and so counts as finished next to T1.
        conn().exec("update TAS510 set T510_027=?,T510_028=? where T510_001='T4'",
                    {QDate(2024, 3, 7).startOfDay(), QDate(2024, 3, 8).startOfDay()});
        addWorkOrder("W1", "T1");
        conn().exec("update TAS520 set T520_008=2,T520_017=1 where T520_001='W1'");
        addProject("P1", 2);
        conn().exec("update TAS500 set T500_016=?,T500_026=? where T500_001='P1'",
                    {m_product, QDate(2024, 3, 5).startOfDay()});
        // The package is looked for relative to the test program, in the bin folder beside its
        // own. The folder must be set before load(), and a result of 0 or less fails with the
        // loader's detail text.
        ck::PackageLoader::setProgramFolder(QCoreApplication::applicationDirPath() + QStringLiteral("/../bin"));
        QString detail;
        ASSERT_GT(ck::PackageLoader::load(QStringLiteral("QrTAS.vep"), nullptr, &detail), 0) << qPrintable(detail);
    }

    void TearDown() override
    {
        // Runs after every test, even one whose SetUp failed or was skipped. Forms created from
        // the package must be gone by now, since their code goes with it.
        ck::PackageLoader::unloadAll();
        ck::PackageLoader::setProgramFolder(QString());
        TaskTest::TearDown();
    }

    // A list form of a loaded package, by its class name.
    static ck::TBas200_GridForm *form(const char *className)
    {
        // Works only while the package is loaded. The result is null when the class is not
        // registered or is no grid form; otherwise the caller owns it, as no parent is given.
        return dynamic_cast<ck::TBas200_GridForm *>(
            ck::FormRegistry::instance().create(QString::fromLatin1(className), nullptr));
    }
};

TEST_P(TaskReports, EveryBuiltInTemplateParses)
{
    // The full paths are for loading, the bare names for the check by code below.
    QStringList files, names;
    for (const QString &folder : kBuiltIn)
        for (const QString &file : QDir(folder).entryList({QStringLiteral("*.frf")}, QDir::Files)) {
            files << folder + file;
            names << file;
        }
    // Without this list a missing folder would go unnoticed, because the loop over the files would
    // have nothing to check.
    for (const char *code : {"TAS200", "TAS210", "TAS220", "TAS400", "TAS410", "TAS420", "TAS425", "TAS430", "TAS435",
                             "TAS440", "TAS450", "TAS460", "TAS470", "TAS520"})
        EXPECT_TRUE(names.contains(QString::fromLatin1(code) + QStringLiteral(".frf"))) << code;
    for (const QString &file : files) {
        QString error;
        const auto t = ck::ReportTemplate::load(file, &error);
        // Fatal, because the template is dereferenced in the lines that follow.
        ASSERT_TRUE(t.has_value()) << qPrintable(file) << ": " << qPrintable(error);
        EXPECT_TRUE(t->band(ck::BandKind::PageFooter)) << qPrintable(file);
        // Nothing sticks out of the page.
        for (const ck::ReportBand &b : t->bands)
            for (const ck::ReportObject &o : b.objects)
                EXPECT_LE(o.rect.right(), t->pageSize.width() - t->margins.right() + 0.5)
                    << qPrintable(file) << " " << qPrintable(o.name);
    }
}

TEST_P(TaskReports, FormsPrintTheirTemplatesWithEveryVariableAnswered)
{
    // Holds the PDF files written below, one for each form.
    ck::test::TempHome home;
    // The lists print through the preview; here through the analysis output.
    const ck::test::PrintThroughAnalysis printing;

    // The setters below fill the selection controls by object name, as a user would before
    // searching; findChild() gives null for a wrong name.
    const auto range = [](QWidget &f) {
        f.findChild<ck::DateEdit *>("edtFromDate")->setDate({2024, 3, 1});
        f.findChild<ck::DateEdit *>("edtToDate")->setDate({2024, 3, 31});
    };
    const auto year = [](QWidget &f) {
        auto *box = f.findChild<QComboBox *>("cbYear");
        // The box must offer 2024: findText() gives -1 for a missing entry, which would clear the
        // selection.
        box->setCurrentIndex(box->findText("2024"));
    };
    const auto text = [](const char *control, const char *value) {
        // The returned function keeps copies of the two pointers. They stay valid after this call
        // because the callers pass string literals.
        return [=](QWidget &f) { f.findChild<QLineEdit *>(control)->setText(value); };
    };
    struct Case
    {
        const char *code;
        // A factory and not a finished form, so that each form is created only when its turn comes
        // and is destroyed before the next one.
        std::function<ck::TBas200_GridForm *()> make;
        std::function<void(QWidget &)> select;
        QStringList controls;   // selection controls whose texts print
        // Counts filled pictures over all pages, so one repeated on a second page would count
        // twice.
        int pictures;
        const char *totalField; // its screen footer prints in the summary
    };
    const QStringList dates{"edtFromDate", "edtToDate"};
    const QStringList datesAndType{"edtFromDate", "edtToDate", "cbType"};
    const QStringList yearAndType{"cbYear", "cbType"};
    // A null total field skips the comparison with the screen footer; the three plain queries at
    // the top have none.
    const QList<Case> cases{
        {"TAS200", [] { return new TTas200_01Form; }, text("edtDays", "0"), {"edtDays"}, 0, nullptr},
        {"TAS210", [] { return new TTas210_01Form; }, range, {"edtFromDate", "edtToDate", "cbType", "cbOption"}, 0, nullptr},
        {"TAS220", [] { return new TTas220_01Form; },
         [&](QWidget &f) {
             // The three keys fit together in the fixture: the customer owns the machine SN1 of
             // that product, and T1 carries its serial number, so the search finds a row.
             text("edtCust", "C01")(f);
             text("edtItem", "PR1")(f);
             text("edtMachine", "SN1")(f);
         },
         {"edtCust", "edtItem", "edtMachine"}, 0, nullptr},
        {"TAS400", [] { return new TTas400_01Form; }, range, datesAndType, 2, "FTotal"},
        {"TAS410", [] { return new TTas410_01Form; }, year, yearAndType, 1, "FTotal"},
        {"TAS420", [] { return new TTas420_01Form; }, year, yearAndType, 1, "FTotal"},
        {"TAS425", [] { return form("TTas425_01Form"); }, year, yearAndType, 1, "FTotal"},
        {"TAS430", [] { return new TTas430_01Form; }, range, datesAndType, 2, "FTotal"},
        {"TAS435", [] { return form("TTas435_01Form"); }, range, datesAndType, 2, "FTotal"},
        {"TAS440", [] { return new TTas440_01Form; }, range, dates, 2, "FTotal"},
        {"TAS450", [] { return new TTas450_01Form; }, year, {"cbYear"}, 1, "FTotal"},
        {"TAS460", [] { return new TTas460_01Form; }, range, datesAndType, 2, "FTotal"},
        {"TAS470", [] { return new TTas470_01Form; }, range, dates, 0, "FTotal"},
    };
    // Names the form is not asked for, page numbers and aggregate functions among them, in upper
    // case as unanswered() needs.
    const QSet<QString> builtIns{"PAGE", "PAGES", "DATE", "TIME", "LINE", "USENM", "REPNM", "SUM", "AVG", "COUNT", "MIN", "MAX"};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        // New for each case, so the check for no messages at the end concerns this form alone.
        ck::ScriptedMessages messages;
        std::unique_ptr<ck::TBas200_GridForm> form(c.make());
        c.select(*form);
        form->findChild<QPushButton *>("sbSearch")->click();
        // Printing needs an open data set with rows; if the search failed, the ids of the messages
        // shown say why.
        ASSERT_TRUE(form->listData().isActive()) << qPrintable(messages.ids().join(' '));
        ASSERT_GT(form->listData().recordCount(), 0);

        // Read from the screen before printing, so the paper is compared with what the user had
        // selected.
        QStringList expected;
        for (const QString &control : c.controls) {
            const QStringList shown = shownTexts(*form, control);
            ASSERT_FALSE(shown.isEmpty()) << qPrintable(control);
            expected << shown;
        }
        QString total;
        if (c.totalField) {
            // Tree analyses keep their footers in the tree list, the other forms in the grid; the
            // cast tells which one to ask.
            auto *tree = dynamic_cast<ck::TBas200_09Form *>(form.get());
            total = tree ? tree->dxDBTreeList1->footerText(c.totalField) : form->dxDBGrid1->footerText(c.totalField);
            ASSERT_FALSE(total.isEmpty());
        }

        const QString pdf = home.file(QString::fromLatin1(c.code) + ".pdf");
        bool printed = false;
        // Runs inside the trigger() call below and refers to locals of this loop pass, so it has
        // to be removed before the pass ends.
        ck::setAnalysisOutput([&](ck::Report &r) {
            printed = true;
            // Every variable the template uses is answered by the form, every
            // field is one of the printed data set.
            const QStringList missing = unanswered(r, *form, builtIns, true);
            EXPECT_TRUE(missing.isEmpty()) << qPrintable(missing.join(' '));
            int pictures = 0;
            QStringList sums;
            for (const ck::PreparedPage &p : r.pages())
                for (const ck::PreparedItem &i : p.items) {
                    // The comparison adds 1 or 0: a picture object that stayed empty is not
                    // counted.
                    pictures += i.object.kind == ck::ObjectKind::Picture && !i.object.picture.isNull();
                    // Only data may hold brackets; a template's own are expressions.
                    if (!isFieldOnly(i.object.text)) {
                        EXPECT_FALSE(i.text.contains('[')) << qPrintable(i.object.name) << ": " << qPrintable(i.text);
                    }
                    // Totals are recognised by object name, so a summary object has to start with
                    // Sum or StateSum to be seen by the check below.
                    if (i.object.name.startsWith("Sum") || i.object.name.startsWith("StateSum"))
                        sums << i.text;
                }
            EXPECT_EQ(pictures, c.pictures);
            if (c.totalField) {
                // Compares whole texts: a footer of 4 is not satisfied by a printed 14.
                EXPECT_TRUE(sums.contains(total)) << qPrintable(sums.join('|')) << " lacks " << qPrintable(total);
            }
            EXPECT_TRUE(r.savePdf(pdf));
        });
        form->ActPrint->trigger();
        ck::setAnalysisOutput(nullptr);
        // Fatal, because without a call of the output function none of its checks ran and there is
        // no PDF to read.
        ASSERT_TRUE(printed);
        EXPECT_TRUE(messages.ids().isEmpty()) << qPrintable(messages.ids().join(' '));
        const QString printedText = withoutBlanks(pdfText(pdf));
        for (const QString &t : std::as_const(expected))
            EXPECT_TRUE(printedText.contains(withoutBlanks(t))) << qPrintable(t);
    }
}

TEST_P(TaskReports, WorkOrderSheetPrintsTheCustomerAndTheMachine)
{
    // Two contacts, the second the default one; the machine with its dates.
    conn().exec("insert into ORD151 (O151_001,O151_002,O151_004,O151_011) values (?,'Zoe','Clerk',0),(?,'Wang','Engineer',1)",
                {m_customer, m_customer});
    // The two dates are expected on the sheet as 01.05.2023 and 30.04.2025, in the short date
    // format set below.
    conn().exec("update ORD153 set O153_004='REF-9',O153_005=?,O153_007=?,O153_011='Site 4' where O153_003='SN1'",
                {QDate(2023, 5, 1).startOfDay(), QDate(2025, 4, 30).startOfDay()});
    addWorkOrder("W2", "T3");   // another work order of the range: not on this sheet
    // Fixes the date format so that the expected texts do not depend on the machine's settings; it
    // is cleared again right after printing.
    ck::session().AShortDate = QStringLiteral("dd.MM.yyyy");
    ck::ScriptedMessages messages;
    TTas520_01Form form;
    form.edtFromDate->setDate({2024, 1, 1});
    form.edtToDate->setDate({2024, 12, 31});
    form.sbSearch->click();
    // Puts the cursor on W1, the order to print. W2 lies in the same range, so its absence later
    // shows that only the current row was used.
    ASSERT_TRUE(form.ADOQuery1.locate("T520_001", "W1"));

    QStringList texts, missing;
    bool shown = false;
    // The preview is modal and ActPrintExecute() returns only once it closes. The timer fires in
    // the preview's own event loop, reads the prepared report and closes the window; without it
    // the test would hang.
    QTimer::singleShot(0, [&] {
        ck::Report &r = ck::reportObject();
        shown = true;
        texts = r.preparedTexts();
        // Values of a machine the customer does not have print empty.
        missing = unanswered(r, form, {"PAGE", "PAGES", "DATE", "USENM", "REPNM", "PRNNM", "PRNDT"}, false);
        if (QWidget *preview = QApplication::activeModalWidget())
            preview->close();
    });
    form.ActPrintExecute();
    ck::session().AShortDate.clear();
    ASSERT_TRUE(shown) << "no template found for TAS520";
    EXPECT_TRUE(missing.isEmpty()) << qPrintable(missing.join(' '));
    // The separator keeps an expected text from being matched across the border of two printed
    // ones.
    const QString all = texts.join(QLatin1Char('|'));
    QStringList expected{"W1", "Acme", "555-1", "Wang", "Engineer", "REF-9", "Site 4", "01.05.2023", "30.04.2025"};
    // Captions are fetched by id from the database, so the test holds whatever language they are
    // in.
    for (const char *caption : {"TAS52001110", "TAS52001111", "TAS52001112", "TAS52001151", "TAS52001142"})
        expected << Commfun::GetDBString(QLatin1String(caption));
    for (const QString &t : expected)
        EXPECT_TRUE(all.contains(t)) << qPrintable(t) << " missing in " << qPrintable(all);
    EXPECT_FALSE(all.contains("W2"));
    EXPECT_FALSE(all.contains("Zoe"));
    EXPECT_TRUE(messages.ids().isEmpty()) << qPrintable(messages.ids().join(' '));
}

namespace {

// Each row of the first sheet of an .xlsx: its outline level, then the
// text or value of each of its cells.
QList<QStringList> sheetRows(const QString &xlsx)
{
    // Shared strings are kept in file order, because a cell refers to them by position. Removing
    // the tags joins the runs of a formatted text into one.
    QStringList strings;
    static const QRegularExpression si(QStringLiteral("<si>(.*?)</si>"));
    static const QRegularExpression tag(QStringLiteral("<[^>]+>"));
    for (auto it = si.globalMatch(ck::test::zipMember(xlsx, QStringLiteral("xl/sharedStrings.xml"))); it.hasNext();)
        strings << it.next().captured(1).remove(tag);
    QList<QStringList> rows;
    static const QRegularExpression row(QStringLiteral("<row ([^>]*)>(.*?)</row>"));
    static const QRegularExpression level(QStringLiteral("outlineLevel=\"(\\d+)\""));
    // Covers both an empty, self-closed cell and one with a value: <c r="A2" t="s"><v>3</v></c>
    // gives the attributes and 3, an empty cell gives an empty value. Cells are listed as they
    // come, not by their column letter.
    static const QRegularExpression cell(QStringLiteral("<c ([^>]*?)(?:/>|>(?:<v>([^<]*)</v>)?</c>)"));
    const QString sheet = ck::test::zipMember(xlsx, QStringLiteral("xl/worksheets/sheet1.xml"));
    for (auto it = row.globalMatch(sheet); it.hasNext();) {
        const QRegularExpressionMatch r = it.next();
        const QRegularExpressionMatch l = level.match(r.captured(1));
        // The level takes place 0, so the first cell is at 1 and mid(1) gives the cells alone. A
        // row without the attribute is at level 0.
        QStringList cells{l.hasMatch() ? l.captured(1) : QStringLiteral("0")};
        for (auto c = cell.globalMatch(r.captured(2)); c.hasNext();) {
            const QRegularExpressionMatch m = c.next();
            const bool shared = m.captured(1).contains(QStringLiteral("t=\"s\""));
            // With t="s" the value is an index into the shared strings, so 3 means the fourth
            // entry; other cells hold the value itself.
            cells << (shared ? strings.value(m.captured(2).toInt()) : m.captured(2));
        }
        rows << cells;
    }
    return rows;
}

// Saves through the real export action: the file dialog gets `path`.
void exportThroughAction(ck::TBas200_GridForm &form, const QString &path)
{
    // The dialog blocks trigger() until it closes, so a repeating timer looks for it from inside
    // its event loop and must be started first.
    auto *timer = new QTimer(&form);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, path] {
        if (auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget())) {
            // Stopped at once, so that a later tick does not accept the dialog a second time.
            timer->stop();
            // selectFile() leaves the name box alone once it has the focus,
            // which it gets as soon as the dialog is active: type the name.
            if (auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
                name->setText(path);
            else
                dialog->selectFile(path);
            // accept() is protected in QFileDialog, so it is called by name through the
            // meta-object.
            QMetaObject::invokeMethod(dialog, "accept");
        }
    });
    timer->start(10);
    form.ActExport->trigger();
    // Ends the polling even if no file dialog appeared; as a child of the form the timer would
    // otherwise go on ticking.
    delete timer;
}

} // namespace

// A parent the roll-up appended after its child (Field, over Onsite) prints
// and exports above it, indented one level less, with the totals row.
TEST_P(TaskReports, TreeAnalysesPrintAndExportInTreeOrder)
{
    ck::test::TempHome home;
    ck::ScriptedMessages messages;
    // Parent 0 makes Field a top-level category. It gets no task itself, so it reaches the result
    // only through its child Onsite.
    const qint64 field = addCategory("Field", 0);
    // T5 is the fifth task but gets no finish date here. The totals row therefore expects 5 tasks
    // and 2 finished, T1 and T4: 2 of 5 is 40 percent.
    addTask("T5", 3, addCategory("Onsite", field), {2024, 3, 9});
    TTas400_01Form form;
    form.edtFromDate->setDate({2024, 3, 1});
    form.edtToDate->setDate({2024, 3, 31});
    form.sbSearch->click();
    const int rows = form.ADODataSet1.recordCount();
    ASSERT_EQ(rows, 5);
    // Guards the premise of the test: if Field already stood above Onsite in the data set, the
    // output would be in tree order without any sorting.
    ASSERT_EQ(form.ADODataSet1.value(rows - 1, "FName").toString(), "Field") << "appended by the roll-up";
    const QStringList treeOrder{"Service", "Repair", "Install", "Field", "Onsite"};
    // Runs parallel to treeOrder: Repair and Install lie one level under Service, Onsite one under
    // Field.
    const QList<int> depth{0, 1, 1, 0, 1};

    const QString pdf = home.file("TAS400.pdf");
    ck::setAnalysisOutput([&](ck::Report &r) { EXPECT_TRUE(r.savePdf(pdf)); });
    form.ActPrint->trigger();
    ck::setAnalysisOutput(nullptr);
    // Read back as laid out on the page: the line of each name and where it starts.
    const QStringList lines = ck::test::pdfText(pdf).split('\n');
    QList<int> lineOf, columnOf;
    for (const QString &name : treeOrder) {
        SCOPED_TRACE(name.toStdString());
        int at = -1;
        // Takes the first line that starts with the name once leading blanks are trimmed; the
        // untrimmed line then gives the column.
        for (int i = 0; i < lines.size() && at < 0; ++i)
            if (lines[i].trimmed().startsWith(name))
                at = i;
        ASSERT_GE(at, 0) << qPrintable(lines.join('\n'));
        lineOf << at;
        columnOf << int(lines[at].indexOf(name));
    }
    // Each row is compared with the one before it. From Service to Repair the text must start
    // further right, from Install to Field further left; Repair and Install share a depth and only
    // their order is checked.
    for (int i = 1; i < treeOrder.size(); ++i) {
        SCOPED_TRACE(treeOrder[i].toStdString());
        EXPECT_GT(lineOf[i], lineOf[i - 1]);
        if (depth[i] > depth[i - 1]) {
            EXPECT_GT(columnOf[i], columnOf[i - 1]) << "indented under its parent";
        } else if (depth[i] < depth[i - 1]) {
            EXPECT_LT(columnOf[i], columnOf[i - 1]);
        }
    }

    const QString xlsx = home.file("TAS400.xlsx");
    exportThroughAction(form, xlsx);
    // The export has to end with this message as the last one shown.
    EXPECT_EQ(messages.lastId(), "CKR00001107");
    const QList<QStringList> sheet = sheetRows(xlsx);
    // One caption row, five categories and one totals row make 7. Fatal, because the rows are read
    // by index below.
    ASSERT_EQ(sheet.size(), 1 + rows + 1) << "captions, the tree, the totals";
    EXPECT_EQ(sheet.first().value(1), form.ADODataSet1.field("FName").displayLabel) << "no row above the captions";
    EXPECT_FALSE(ck::test::zipMember(xlsx, "xl/worksheets/sheet1.xml").contains("mergeCell"));
    for (int i = 0; i < rows; ++i) {
        SCOPED_TRACE(treeOrder[i].toStdString());
        EXPECT_EQ(sheet[1 + i].value(1), treeOrder[i]);
        EXPECT_EQ(sheet[1 + i].value(0).toInt(), depth[i]) << "the level as an outline group";
    }
    // The totals row: the grand totals the screen's footers show, each task
    // once, as numbers (the percent cell holds the percent number).
    EXPECT_EQ(sheet.last().mid(1), (QStringList{Commfun::GetDBString("CKR00001111", 1), "5", "2", "40"}));
}

// Parameterised tests run only when instantiated; this supplies the database engines.
VE_INSTANTIATE_DB_TEST(TaskReports);

