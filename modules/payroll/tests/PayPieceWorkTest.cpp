// Piece work: the save checks in order, settled rows kept, piece pay to the
// cent, the piece-work pay query and the payroll query, on both engines;
// then the three forms driven as a clerk uses them.
#include "Pay200_01.h"
#include "Pay210_01.h"
#include "Pay520_01.h"
#include "PayPieceWork.h"

#include "corekit/core/Messages.h"
#include "corekit/data/Commfun.h"
#include "corekit/data/Query.h"
#include "corekit/testsupport/TestDb.h"
#include "corekit/ui/ComboIds.h"
#include "corekit/ui/DateEdit.h"
#include "corekit/ui/HrWidgets.h"

#include <QtGui/QAction>
#include <QtTest/QTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

namespace {

// Saves, changes, deletes and prices piece-work rows directly against the database, then repeats
// the work through the entry form and the two pay query forms. SetUp lays down two employees, two
// items, two processes and two rates, and the later expectations are worked from those few
// numbers. input() builds a row that would save, and firstProblem() flattens a save result into
// one string, so a table of cases can compare outcomes. Rows become settled by a direct update of
// P520_008, because the tests look at how a settled row is treated, not at how it gets settled.
// The rounding test needs no database and stands outside the fixture.
class PayPieceWorkTest : public ck::test::DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A skip inside the base SetUp returns from that function alone, so without this check the
        // inserts below would still run for a test that has been skipped.
        if (IsSkipped())
            return;
        // PAY520 and PAY550 are created but left empty here, which lets each test count its own
        // rows from zero.
        ck::test::createStandardAccountSet(conn(), {"HRM100", "HRM150", "INV150", "BOM100", "BOM110", "PAY520",
                                                "PAY150", "PAY550", "CWA170", "SYS000", "SYS500C"});
        conn().exec("insert into HRM100 (H100_001,H100_002,H100_004) values (1,'Office',1),(2,'Works',1)");
        // Ann (id 1) belongs to department 2 and Bob (id 2) to department 1. The crossing is
        // needed by the scope cases: H150_005=1 must hide Ann and keep Bob, and equal ids would
        // not reveal a mix-up of employee and department.
        conn().exec("insert into HRM150 (H150_001,H150_002,H150_003,H150_005,H150_012,H150_020) values "
                    "(1,'E01','Ann',2,1,1),(2,'E02','Bob',1,1,1)");
        // One code is stored in mixed case and one in capitals, while the tests type bolt, BOLT
        // and nut, so the lookup has to ignore case on the stored side as well as on the typed
        // side.
        conn().exec("insert into INV150 (I150_001,I150_002,I150_003) values (1,'Bolt','Hex bolt'),(2,'NUT','Nut')");
        // These ids are what P520_005 must hold after a save: 1 for CUT, and 2 once the row is
        // changed to POL.
        conn().exec("insert into BOM100 (B100_001,B100_002,B100_003) values (1,'CUT','Cutting'),(2,'POL','Polishing')");
        // Bolt: cutting 0.5 a piece, 2 off a damaged one; polishing 0.333 / 0.005. Nut: no rate.
        conn().exec("insert into BOM110 (B110_001,B110_002,B110_003,B110_004) values (1,1,2,0.5),(1,2,0.005,0.333)");
        conn().exec("insert into PAY150 (P150_001,P150_002,P150_003,P150_004,P150_009,P150_007) values "
                    "(1,'BASIC','Basic',1,0,1),(2,'TAX','Tax',1,1,2),(3,'NET','Net pay',1,2,3)");
        conn().exec("insert into CWA170 (C170_001,C170_002,C170_003,C170_004,C170_005) values (2024,6,'June',?,?)",
                    {QDate(2024, 6, 1), QDate(2024, 6, 30)});
    }

    // Gives a row that saves as it stands if the two quantities are valid. The codes are in lower
    // case, so each successful save also exercises the lookup that ignores case. The id is not
    // set, which makes the save an insert until a test fills it in.
    pay::PieceWorkInput input(const QString &good, const QString &damaged) const
    {
        return {.employeeCode = "e01", .date = QDate(2024, 6, 3), .workOrder = "WO-1", .itemCode = "bolt",
                .processCode = "cut", .goodText = good, .damagedText = damaged};
    }

    // An empty string means the save went through. ok() has to be asked first, because first()
    // must not be called on an empty list.
    static QString firstProblem(const pay::PieceWorkSave &s)
    {
        return s.ok() ? QString() : s.problems.first().field + ":" + s.problems.first().textId;
    }
};

TEST_P(PayPieceWorkTest, SaveChecksInOrderAndKeepsSettledRows)
{
    struct Case
    {
        const char *what;
        pay::PieceWorkInput in;
        QString problem;
    };
    // Starts from a fresh valid row each time and breaks it in one place, so a fault cannot leak
    // from one case into the next.
    const auto with = [this](auto change) {
        pay::PieceWorkInput in = input("100", "4");
        change(in);
        return in;
    };
    // Two cases carry a second fault on purpose to pin the order: "no employee" also has an
    // unknown item, and "no item" also has an unknown process, yet the earlier field is the one
    // reported. Empty and zero quantities share one message. A single quantity above zero is
    // enough, even if it is the damaged one.
    const Case cases[] = {
        // Every field wrong: the work order comes first.
        {"all wrong", {.employeeCode = "X", .itemCode = "X", .processCode = "X"}, "P520_003:UMS10000241"},
        {"both empty", with([](auto &in) { in.goodText = in.damagedText = ""; }), "P520_006:UMS10000242"},
        {"both 0", with([](auto &in) { in.goodText = "0"; in.damagedText = "0.00"; }), "P520_006:UMS10000242"},
        {"not a number", with([](auto &in) { in.goodText = "ten"; }), "P520_006:PAY52001020"},
        {"negative", with([](auto &in) { in.damagedText = "-1"; }), "P520_007:PAY52001020"},
        {"no employee", with([](auto &in) { in.employeeCode = "E99"; in.itemCode = "X"; }), "P520_001:UMS10000042"},
        {"no item", with([](auto &in) { in.itemCode = "X"; in.processCode = "X"; }), "P520_004:UMS10000055"},
        {"no process", with([](auto &in) { in.processCode = "X"; }), "P520_005:UMS10000229"},
        {"no rate", with([](auto &in) { in.itemCode = "nut"; }), "P520_005:UMS10000243"},
        {"good 0, damaged 3", with([](auto &in) { in.goodText = "0"; in.damagedText = "3"; }), ""},
        {"good only", with([](auto &in) { in.damagedText = ""; }), ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(firstProblem(pay::savePieceWork(conn(), c.in)), c.problem);
    }
    // Two of the eleven cases save. A higher count would mean that a refused case had still
    // written its row.
    EXPECT_EQ(conn().value("select count(*) from PAY520").toInt(), 2);

    // Codes are found ignoring case and stored as ids; a new row is not settled.
    const pay::PieceWorkSave saved = pay::savePieceWork(conn(), input("100", "4"));
    ASSERT_TRUE(saved.ok());
    EXPECT_EQ(conn().row("select P520_001,P520_003,P520_004,P520_005,P520_006,P520_007,P520_008 from PAY520 "
                         "where P520_009=?",
                         {saved.id}),
              QVariantList({1, "WO-1", 1, 1, 100.0, 4.0, 0}));

    // Changes the stored row in place by its id. Zero damaged pieces are accepted because 90 good
    // ones remain, and POL is accepted because the bolt has a rate for polishing too.
    pay::PieceWorkInput change = input("90", "0");
    change.id = saved.id;
    change.processCode = "POL";
    ASSERT_TRUE(pay::savePieceWork(conn(), change).ok());
    EXPECT_EQ(conn().value("select P520_005 from PAY520 where P520_009=?", {saved.id}).toInt(), 2);

    // Settled: neither changed nor deleted.
    conn().exec("update PAY520 set P520_008=1 where P520_009=?", {saved.id});
    // The same input was saved a moment ago, so the refusal can come from nothing but the settled
    // flag. It is reported on the work order field although that field is not at fault.
    EXPECT_EQ(firstProblem(pay::savePieceWork(conn(), change)), "P520_003:UMS10000244");
    EXPECT_EQ(pay::deletePieceWork(conn(), saved.id), "UMS10000244");
    EXPECT_EQ(conn().value("select count(*) from PAY520 where P520_009=?", {saved.id}).toInt(), 1);
    // With the flag taken back the same row can be deleted, and the empty string means success.
    // The second delete finds no row and reports a different id from the settled refusal.
    conn().exec("update PAY520 set P520_008=0 where P520_009=?", {saved.id});
    EXPECT_EQ(pay::deletePieceWork(conn(), saved.id), "");
    EXPECT_EQ(pay::deletePieceWork(conn(), saved.id), "CKD00001003");
}

TEST(PayPiecePay, EachProductRoundsToTheCent)
{
    struct Case
    {
        double good, damaged;
        ck::Money rate, deduction;
        // Expected values are in cents and are multiplied by 100 for fromUnits, since one Money
        // unit is a ten-thousandth: 100 x 0.5 = 50.00 is 5000 cents or 500000 units. The finer
        // unit is what lets a rate such as 0.333 be held exactly.
        qint64 amount, cut, total;   // in cents
    };
    // The second case shows that the total may go below zero: nothing earned less 3 x 2 gives
    // -6.00. In the third the total is 2.33 - 0.02 = 2.31; rounding the difference of the
    // unrounded products, 2.316, would give 2.32 and no longer match the two printed columns. The
    // last one has a fractional quantity: 2.5 x 0.123 = 0.3075, which becomes 0.31.
    const Case cases[] = {
        {100, 4, ck::Money::fromDouble(0.5), ck::Money::whole(2), 5000, 800, 4200},
        {0, 3, ck::Money::fromDouble(0.5), ck::Money::whole(2), 0, 600, -600},
        // 0.333 x 7 = 2.331 and 0.005 x 3 = 0.015: each rounded once.
        {7, 3, ck::Money::fromDouble(0.333), ck::Money::fromDouble(0.005), 233, 2, 231},
        {2.5, 0, ck::Money::fromDouble(0.123), ck::Money(), 31, 0, 31},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.good);
        const pay::PiecePay p = pay::piecePay(c.good, c.damaged, c.rate, c.deduction);
        EXPECT_EQ(p.amount, ck::Money::fromUnits(c.amount * 100));
        EXPECT_EQ(p.deduction, ck::Money::fromUnits(c.cut * 100));
        EXPECT_EQ(p.total, ck::Money::fromUnits(c.total * 100));
    }
}

TEST_P(PayPieceWorkTest, PieceWorkPayQueryPricesRowsWithARate)
{
    // Five rows, of which two must be listed. WO-2 lies at 17:45 on the last day, so the end date
    // has to cover that whole day; comparing with midnight of 30 June would lose the row.
    const QVariantList rows[] = {
        {1, QDateTime(QDate(2024, 6, 1), QTime(0, 0)), "WO-1", 1, 1, 100, 4, 0},
        {1, QDateTime(QDate(2024, 6, 30), QTime(17, 45)), "WO-2", 1, 2, 7, 3, 1},   // settled counts too
        {1, QDateTime(QDate(2024, 7, 1), QTime(8, 0)), "WO-3", 1, 1, 50, 0, 0},     // after the range
        {1, QDateTime(QDate(2024, 6, 5), QTime(8, 0)), "WO-4", 2, 1, 10, 0, 0},     // no rate: not listed
        {2, QDateTime(QDate(2024, 6, 5), QTime(8, 0)), "WO-5", 1, 1, 10, 0, 0},     // another employee
    };
    for (const QVariantList &r : rows)
        conn().exec("insert into PAY520 (P520_001,P520_002,P520_003,P520_004,P520_005,P520_006,P520_007,P520_008) "
                    "values (?,?,?,?,?,?,?,?)",
                    r);
    ck::Query q(&conn());
    // The pay columns are declared before the query is opened. The check on T100_003 further down
    // relies on this, as it expects that field to be marked as an amount.
    pay::declarePiecePayFields(q);
    // The leading blank and the lower case are deliberate: a code typed this way must still find
    // E01.
    const ck::SqlFragment f = pay::pieceWorkPayQuery(" e01", QDate(2024, 6, 1), QDate(2024, 6, 30));
    q.open(f.sql, f.params);
    ASSERT_EQ(q.recordCount(), 2);
    QStringList got;
    ck::Money sum;
    for (q.first(); !q.eof(); q.next()) {
        // Money's toString drops trailing zeros, so the expected text is 50 and not 50.00.
        got << QString("%1 %2 %3 %4 %5").arg(q.value("P520_003").toString(), q.value("B100_002").toString(),
                                             ck::Money::fromValue(q.value("T100_001")).toString(),
                                             ck::Money::fromValue(q.value("T100_002")).toString(),
                                             ck::Money::fromValue(q.value("T100_003")).toString());
        sum += ck::Money::fromValue(q.value("T100_003"));
    }
    EXPECT_EQ(got, QStringList({"WO-1 CUT 50 8 42", "WO-2 POL 2.33 0.02 2.31"}));
    // 42 + 2.31 = 44.31, the sum of the already rounded row totals.
    EXPECT_EQ(sum, ck::Money::fromDouble(44.31));
    EXPECT_TRUE(q.field("T100_003").amount);

    // Another department's clerk sees none of it.
    const ck::SqlFragment scoped = pay::pieceWorkPayQuery("E01", QDate(2024, 6, 1), QDate(2024, 6, 30),
                                                          {"H150_005=?", {1}});
    // The scope asks for department 1 while Ann is in department 2, so the same range that gave
    // two rows now gives none.
    q.open(scoped.sql, scoped.params);
    EXPECT_EQ(q.recordCount(), 0);
}

TEST_P(PayPieceWorkTest, PayrollQueryListsOneEmployeesPeriodOfAnyKind)
{
    // Besides Ann's three June rows there is one of hers from May and one of Bob's from June, so a
    // missing condition on either the month or the employee would show as an extra row.
    conn().exec("insert into PAY550 (P550_001,P550_002,P550_003,P550_004,P550_005,P550_006) values "
                "(2024,6,1,1,3000.10,1),(2024,6,1,2,150.05,1),(2024,6,1,3,2850.05,1),"
                "(2024,5,1,1,2900,1),(2024,6,2,1,1000,0)");
    struct Case
    {
        pay::PayrollQuery query;
        QStringList rows;
        double sum;
    };
    // An item of 0, or none given, lists every item; 2 narrows the list to Tax. The sum is a plain
    // addition over the rows, with tax and net pay added like the rest: 3000.10 + 150.05 + 2850.05
    // = 6000.20. Bob is visible under a scope of department 1 and hidden under 2.
    const Case cases[] = {
        {{"e01", 2024, 6}, {"2024 June E01 Basic 3000.1 1", "2024 June E01 Tax 150.05 1", "2024 June E01 Net pay 2850.05 1"},
         6000.2},
        {{"E01", 2024, 6, 2}, {"2024 June E01 Tax 150.05 1"}, 150.05},
        {{"E02", 2024, 6, 0, {"H150_005=?", {1}}}, {"2024 June E02 Basic 1000 0"}, 1000},
        {{"E02", 2024, 6, 0, {"H150_005=?", {2}}}, {}, 0},
        {{"E01", 2024, 7}, {}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.query.employeeCode.toStdString() + " " + std::to_string(c.query.item));
        const ck::SqlFragment f = pay::payrollQuery(c.query);
        ck::Query q(&conn());
        q.open(f.sql, f.params);
        QStringList got;
        ck::Money sum;
        for (q.first(); !q.eof(); q.next()) {
            QStringList cells;
            for (const char *field : {"P550_001", "C170_003", "H150_002", "P150_003"})
                cells << q.value(field).toString();
            cells << ck::Money::fromValue(q.value("P550_005")).toString() << q.value("P550_006").toString();
            got << cells.join(' ');
            sum += ck::Money::fromValue(q.value("P550_005"));
        }
        EXPECT_EQ(got, c.rows);
        EXPECT_EQ(sum, ck::Money::fromDouble(c.sum));
    }
}

TEST_P(PayPieceWorkTest, EntryFormRecordsPieceWorkByCode)
{
    // Takes the messages in place of message boxes and keeps their ids. It is declared ahead of
    // the form and therefore outlives it.
    ck::ScriptedMessages msgs;
    TPay520_01Form form;
    EXPECT_EQ(form.ADOQuery1.recordCount(), 0);
    form.ActInsert->trigger();
    EXPECT_EQ(form.dtDate->date(), Commfun::GetServerDate(conn()).date());
    EXPECT_EQ(form.DBEdit6->text(), "0");
    EXPECT_EQ(form.DBEdit7->text(), "0");

    // Codes typed in any case are shown as stored, with their names.
    form.edtEmpID->setCode("e01");
    // Setting a code does not look it up here; codeExit is called to play the part of leaving the
    // box. It returns false for an unknown code.
    EXPECT_TRUE(form.codeExit(form.edtEmpID));
    EXPECT_EQ(form.edtEmpID->code(), "E01");
    EXPECT_EQ(form.edtEmpName->text(), "Ann");
    form.edtItem->setCode("nix");
    EXPECT_FALSE(form.codeExit(form.edtItem));
    EXPECT_EQ(msgs.lastId(), "UMS10000055");
    // The item box is not left after this, so the save itself has to resolve BOLT to the stored
    // Bolt.
    form.edtItem->setCode("BOLT");
    form.edtRount->setCode("cut");
    EXPECT_TRUE(form.codeExit(form.edtRount));
    EXPECT_EQ(form.edtRountName->text(), "Cutting");

    // The empty work order is reported before the two quantities, which still hold their starting
    // zeros. Both refusals leave the form in entry, so the clerk's other values are kept for the
    // next attempt.
    form.ActSave->trigger();
    EXPECT_EQ(msgs.lastId(), "UMS10000241");
    form.DBEdit3->setText("WO-7");
    form.ActSave->trigger();
    EXPECT_EQ(msgs.lastId(), "UMS10000242");
    form.DBEdit6->setText("100");
    form.DBEdit7->setText("4");
    form.ActSave->trigger();
    ASSERT_TRUE(form.lastSaveSucceeded());
    ASSERT_EQ(form.ADOQuery1.recordCount(), 1);
    EXPECT_EQ(form.dxDBGrid1->cellText(0, "I150_003"), "Hex bolt");
    EXPECT_EQ(form.dxDBGrid1->cellText(0, "P520_006"), "100.00");
    EXPECT_EQ(conn().row("select P520_001,P520_003,P520_004,P520_005,P520_008 from PAY520"),
              QVariantList({1, "WO-7", 1, 1, 0}));

    // No rate for the nut: refused, nothing written.
    form.ActInsert->trigger();
    form.edtEmpID->setCode("E02");
    form.DBEdit3->setText("WO-8");
    form.edtItem->setCode("NUT");
    form.edtRount->setCode("CUT");
    form.DBEdit7->setText("3");
    form.ActSave->trigger();
    EXPECT_EQ(msgs.lastId(), "UMS10000243");
    // The refused entry is still open and has to be cancelled before the form can go on with the
    // stored row.
    form.ActCancel->trigger();
    EXPECT_EQ(conn().value("select count(*) from PAY520").toInt(), 1);

    QVariant caption;
    form.ReportGetValue("P520_008", caption);
    EXPECT_EQ(caption.toString(), Commfun::GetDBString("PAY52001019", 1));

    // Settled: neither opened for a change nor deleted, without a question.
    conn().exec("update PAY520 set P520_008=1");
    // The flag was set directly in the database after the form had loaded its list, so the refusal
    // shows that the form does not rely on the row it read earlier.
    form.ActUpdate->trigger();
    EXPECT_EQ(form.mode(), TPay520_01Form::EditMode::Browse);
    EXPECT_EQ(msgs.lastId(), "UMS10000244");
    // Cleared so that the list holds just what the delete produces. One single id proves that no
    // confirmation was asked before the refusal.
    msgs.clear();
    form.ActDelete->trigger();
    EXPECT_EQ(msgs.ids(), QStringList({"UMS10000244"}));
    conn().exec("update PAY520 set P520_008=0");
    // The answer has to be queued before the action runs, because the question is asked and
    // answered inside trigger().
    msgs.queueAnswer(ck::kAnswerYes);
    form.ActDelete->trigger();
    EXPECT_EQ(conn().value("select count(*) from PAY520").toInt(), 0);
    EXPECT_EQ(form.ADOQuery1.recordCount(), 0);
}

TEST_P(PayPieceWorkTest, PayQueriesListTheEmployeeWithFooterSums)
{
    // This month's piece work: 100 good at 0.5 and 4 damaged at 2.
    conn().exec("insert into PAY520 (P520_001,P520_002,P520_003,P520_004,P520_005,P520_006,P520_007,P520_008) "
                "values (1,?,'WO-1',1,1,100,4,0)",
                {Commfun::GetServerDate(conn()).date()});
    ck::ScriptedMessages msgs;
    {
        TPay210_01Form form;
        EXPECT_EQ(form.edtEmpID->code(), "E01");
        // The form opens on the current month from its first day. That is why the row above is
        // dated with the server's date and not with a fixed one.
        EXPECT_EQ(form.dtStartDate->date().day(), 1);
        ASSERT_EQ(form.ADOQuery1.recordCount(), 1);
        EXPECT_EQ(form.dxDBGrid1->cellText(0, "B110_004"), "0.50");
        EXPECT_EQ(form.dxDBGrid1->footerText("P520_006"), "100.00");
        EXPECT_EQ(form.dxDBGrid1->footerText("T100_001"), "￥50.00");
        EXPECT_EQ(form.dxDBGrid1->footerText("T100_002"), "￥8.00");
        EXPECT_EQ(form.dxDBGrid1->footerText("T100_003"), "￥42.00");

        // F4 in the employee box runs the query; leaving it finds the code.
        form.edtEmpID->setCode("e02");
        // The key is pressed while the box still holds e02, before any lookup has turned it into
        // E02. Bob has no piece work, so the list is empty and the notice appears in the group
        // panel instead of a message box.
        QTest::keyClick(form.edtEmpID->edit(), Qt::Key_F4);
        EXPECT_EQ(form.ADOQuery1.recordCount(), 0);
        EXPECT_EQ(form.dxDBGrid1->groupPanelNotice(), " " + Commfun::GetDBString("NOT10001012", 1));
        EXPECT_TRUE(form.edtEmpIDExit());
        EXPECT_EQ(form.edtEmpID->code(), "E02");
        EXPECT_EQ(form.lblEmpName->text(), "Bob");
        form.edtEmpID->setCode("E77");
        EXPECT_FALSE(form.edtEmpIDExit());
        EXPECT_EQ(msgs.lastId(), "UMS10000042");
    }

    conn().exec("insert into PAY550 (P550_001,P550_002,P550_003,P550_004,P550_005,P550_006) values "
                "(2024,6,1,1,3000.10,1),(2024,6,1,2,150.05,1),(2024,6,1,3,2850.05,1)");
    // Created after the PAY550 rows exist, because the form loads its list on opening.
    TPay200_01Form form;
    EXPECT_EQ(form.cbItem->itemText(0), Commfun::GetDBString("PAY20001014", 1));
    // Tax has item id 2 but stands at position 3, after the entry for all items. This fits
    // alphabetical order and shows that a position in the box must not be taken for an item id.
    EXPECT_EQ(form.cbItem->itemText(3), "Tax");
    EXPECT_EQ(form.cbMonth->currentText(), "June");
    ASSERT_EQ(form.ADOQuery1.recordCount(), 3);
    EXPECT_EQ(form.dxDBGrid1->footerText("P550_005"), "￥6,000.20");
    form.cbItem->setCurrentIndex(3);
    form.sbOk->click();
    ASSERT_EQ(form.ADOQuery1.recordCount(), 1);
    EXPECT_EQ(form.dxDBGrid1->footerText("P550_005"), "￥150.05");
}

// The TEST_P bodies above run only through this line; the plain TEST on rounding registers itself.
VE_INSTANTIATE_DB_TEST(PayPieceWorkTest);

} // namespace
