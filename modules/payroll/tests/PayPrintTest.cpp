// The payroll's print layouts read back from the PDF: the pay slips of a
// period (additions and deductions side by side, their sums and the net pay,
// totals left out) and an employee's structures with their items.
#include "Pay510_01.h"
#include "Pay550_01.h"

#include "corekit/base/TextStore.h"
#include "corekit/core/Messages.h"
#include "corekit/report/Report.h"
#include "corekit/report/ReportCommfun.h"
#include "corekit/testsupport/TestDb.h"

#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>

#include <gtest/gtest.h>

namespace {

// Prints through the forms' own print actions, saves the report as a PDF while the preview is
// open, and searches the text that pdftotext extracts from it. printedText() carries this out for
// both tests and needs pdftotext to be on the path. SetUp stores one period with results for two
// of three employees, so one of them must not get a slip. Captions are looked up by text id, while
// names and amounts are compared literally.
class PayPrintTest : public ck::test::DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        ck::test::createStandardAccountSet(conn());
        // A user with id 1 is added only if the account set did not bring one.
        if (!conn().exists("select 1 from SYS500A where S500A_001=1"))
            ck::test::addUser(conn(), "admin", true);
        conn().exec("insert into HRM100 (H100_001,H100_002,H100_004) values (1,'Office',1)");
        conn().exec("insert into HRM150 (H150_001,H150_002,H150_003,H150_005,H150_012,H150_020) values "
                    "(1,'E01','Ann',1,1,1),(2,'E02','Bob',1,1,1),(3,'E03','Cid',1,1,1)");
        // P150_007 is given before P150_009 here, so the last value is the kind: 0 adds, 1
        // deducts, 2 is a total. Gross sum must stay off the slip.
        conn().exec("insert into PAY150 (P150_001,P150_002,P150_003,P150_004,P150_007,P150_009) values "
                    "(1,'BASIC','Basic pay',0,1,0),(2,'BONUS','Bonus',0,2,0),(3,'TAX','Income tax',0,3,1),"
                    "(4,'GROSS','Gross sum',1,4,2)");
        conn().exec("insert into CWA170 (C170_001,C170_002,C170_003,C170_004,C170_005) values (2024,6,'June',?,?)",
                    {QDate(2024, 6, 1), QDate(2024, 6, 30)});
        // Ann's figures give 1234.50 + 100.25 = 1334.75 in additions and, less 80.10, a net pay of
        // 1254.65. Cid (employee 3) gets no row.
        conn().exec("insert into PAY550 (P550_001,P550_002,P550_003,P550_004,P550_005) values "
                    "(2024,6,1,1,1234.5),(2024,6,1,2,100.25),(2024,6,1,3,80.1),(2024,6,1,4,1334.75),"
                    "(2024,6,2,1,999.99)");
    }

    // Prints with `print` and gives the PDF's text.
    template<class Print>
    QString printedText(Print print)
    {
        const QString pdf = m_dir.filePath(QStringLiteral("print.pdf"));
        bool shown = false;
        // Must be queued before print(), which blocks in the modal preview; the timer then fires
        // inside the preview's event loop.
        QTimer::singleShot(0, [&] {
            shown = true;
            EXPECT_TRUE(ck::reportObject().savePdf(pdf));
            // Closing the preview lets print() return. Without this the test would hang.
            if (QWidget *preview = QApplication::activeModalWidget())
                preview->close();
        });
        print();
        // Fails if the print ended without the timer having run, in which case no PDF was saved.
        EXPECT_TRUE(shown);
        QProcess p;
        // The -layout option keeps text that stands side by side on one output line, which the
        // line checks depend on. The final dash sends the text to standard output.
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        p.waitForFinished(20000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }

    QTemporaryDir m_dir;
    // Held as a member so that it lasts for the whole test, the printing included.
    ck::test::RealTexts m_texts{1033};
};

} // namespace

TEST_P(PayPrintTest, PaySlipsPrintSideBySideWithTheirSums)
{
    ck::ScriptedMessages msgs;
    TPay550_01Form form;
    ASSERT_EQ(form.cbMonth->currentText(), "June");
    const QString text = printedText([&] { form.ActPrintExecute(); });
    const QStringList lines = text.split(QLatin1Char('\n'));
    // Gives the first line containing the text, or an empty string, on which the following
    // contains() checks then fail.
    const auto lineWith = [&](const QString &a) -> QString {
        for (const QString &l : lines)
            if (l.contains(a))
                return l;
        return {};
    };
    // The deduction beside the first addition.
    const QString first = lineWith(QStringLiteral("Basic pay"));
    EXPECT_TRUE(first.contains("1,234.50") && first.contains("Income tax") && first.contains("80.10")) << qPrintable(first);
    EXPECT_TRUE(lineWith(QStringLiteral("Bonus")).contains("100.25"));
    // Sums of both sides and the net pay, to the cent; the total item not shown.
    EXPECT_TRUE(lineWith(ck::textOf("PAY55001022")).contains("1,334.75")) << qPrintable(text);
    EXPECT_TRUE(lineWith(ck::textOf("PAY55001014")).contains("1,254.65")) << qPrintable(text);
    EXPECT_FALSE(text.contains("Gross sum"));
    // Every employee of the list with results, each with his own slip.
    EXPECT_TRUE(text.contains("Ann") && text.contains("Bob") && text.contains("999.99"));
    EXPECT_TRUE(lineWith(QStringLiteral("Bob")).contains("Office"));
    // No empty slip for an employee without results in the period.
    EXPECT_FALSE(text.contains("Cid"));
    EXPECT_TRUE(msgs.ids().isEmpty()) << qPrintable(msgs.ids().join(' '));
}

TEST_P(PayPrintTest, StructuresPrintWithTheirItems)
{
    // Returns the generated P510A_001, which both item rows below need as their parent.
    const qint64 id = conn().insert("insert into PAY510A (P510A_002,P510A_004) values (1,?)", {QDate(2024, 1, 1)},
                                    "P510A_001");
    conn().exec("insert into PAY510B (P510B_001,P510B_002,P510B_003,P510B_004) values (?,1,3000,1),(?,3,12.5,0)",
                {id, id});
    ck::ScriptedMessages msgs;
    TPay510_01Form form;
    // Moves to Ann first, since the structure list follows the current employee.
    ASSERT_TRUE(form.qryHrm150.locate("H150_001", 1));
    ASSERT_EQ(form.qryPay510A.recordCount(), 1);
    const QString text = printedText([&] { form.ActPrintExecute(); });
    EXPECT_TRUE(text.contains("E01") && text.contains("Ann") && text.contains("2024-01-01")) << qPrintable(text);
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        if (line.contains("Basic pay")) {
            // The root sign serves as the tick for a selected item. Basic pay is stored as
            // selected and income tax is not, so the two lines must differ in it.
            EXPECT_TRUE(line.contains("3,000.00") && line.contains(QChar(0x221A))) << qPrintable(line);
        }
        if (line.contains("Income tax")) {
            EXPECT_TRUE(line.contains("12.50") && !line.contains(QChar(0x221A))) << qPrintable(line);
        }
    }
    // The loop passes silently when no line matches, so the presence of the unselected item is
    // checked on its own.
    EXPECT_TRUE(text.contains("Income tax"));
    EXPECT_TRUE(msgs.ids().isEmpty()) << qPrintable(msgs.ids().join(' '));
}

VE_INSTANTIATE_DB_TEST(PayPrintTest);
