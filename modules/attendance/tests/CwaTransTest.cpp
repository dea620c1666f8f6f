// The transaction rules without windows: scheduled minutes, units, the
// checks and writes of one row, batch and quick entry, approval, and the
// time-recorder import, on both engines.
#include "CwaImport.h"
#include "CwaTrans.h"

#include "corekit/base/Connection.h"
#include "corekit/data/Commfun.h"
#include "corekit/testsupport/TestDb.h"

#include <QtCore/QBuffer>

#include <gtest/gtest.h>

using namespace cwa;

namespace {

// Clock-in and clock-out times in pairs: 08:00-12:00 and 13:00-17:00 make 240 + 240 = 480 minutes.
// The third pair is blank, and the list still has six entries because schedule() below reads
// positions 0 to 5.
const QStringList kDay{"08:00", "12:00", "13:00", "17:00", "", ""};

} // namespace

// Each case gives a schedule and a wanted span, and expects the minutes that lie inside the
// scheduled pairs together with the span moved onto them. Gaps between pairs earn nothing.
TEST(CwaScheduleMinutes, ClampsToThePairs)
{
    struct Case
    {
        QStringList times;
        // The span asked for. An empty start stands for the first scheduled clock-in and an empty
        // end for the last clock-out, as the cases with "" show.
        const char *start, *end;
        int minutes;
        const char *newStart, *newEnd;
    };
    const QStringList three{"08:00", "12:00", "13:00", "17:00", "18:00", "20:00"};
    // A pair of 00:00-00:00 means not scheduled, so the day starts at 13:00 and not at midnight.
    const QStringList lateOnly{"00:00", "00:00", "13:00", "17:00", "00:00", "00:00"};
    // Worked case: 09:00 to 16:00 on kDay is 09:00-12:00 plus 13:00-16:00, 180 + 180 = 360. A span
    // wholly inside the lunch gap, or wholly before the first real pair, collapses to zero minutes
    // with both ends on the next clock-in. With no pair scheduled there is no time to move to, so
    // both ends come back empty.
    const Case cases[] = {
        {kDay, "", "", 480, "08:00", "17:00"},            // the whole day
        {kDay, "07:00", "18:00", 480, "08:00", "17:00"},  // outside moves to the pairs
        {kDay, "09:00", "16:00", 360, "09:00", "16:00"},
        {kDay, "12:30", "14:00", 60, "13:00", "14:00"},   // lunch moves to the next clock-in
        {kDay, "12:10", "12:50", 0, "13:00", "13:00"},
        {three, "", "", 600, "08:00", "20:00"},
        {three, "17:30", "", 120, "18:00", "20:00"},
        {lateOnly, "", "", 240, "13:00", "17:00"},        // the first pair not scheduled
        {lateOnly, "08:00", "12:00", 0, "13:00", "13:00"},
        {QStringList(6, "00:00"), "", "", 0, "", ""},      // nothing scheduled
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.times.join(',').toStdString() << " " << c.start << "-" << c.end);
        const ScheduleMinutes m = scheduleMinutes(c.times, c.start, c.end);
        EXPECT_EQ(m.minutes, c.minutes);
        EXPECT_EQ(m.start, c.newStart);
        EXPECT_EQ(m.end, c.newEnd);
    }
}

// The last argument is the hours of a working day. It matters just for conversions to or from
// days: 240 minutes are 240 / (8 * 60) = 0.5 day.
TEST(CwaUnits, MinutesHoursAndDaysConvert)
{
    EXPECT_DOUBLE_EQ(minutesInUnit(90, UnitMinute, 8), 90);
    EXPECT_DOUBLE_EQ(minutesInUnit(90, UnitHour, 8), 1.5);
    EXPECT_DOUBLE_EQ(minutesInUnit(240, UnitDay, 8), 0.5);
    // A count of times has no length, so the minutes come back as they are.
    EXPECT_DOUBLE_EQ(minutesInUnit(240, UnitTimes, 8), 240);
    EXPECT_DOUBLE_EQ(convertUnit(2, UnitHour, UnitMinute, 8), 120);
    EXPECT_DOUBLE_EQ(convertUnit(1, UnitDay, UnitHour, 8), 8);
    // With a six-hour day the divisor is 6 * 60 = 360 minutes.
    EXPECT_DOUBLE_EQ(convertUnit(30, UnitMinute, UnitDay, 6), 30.0 / 360);
    EXPECT_DOUBLE_EQ(convertUnit(3, UnitTimes, UnitHour, 8), 3);     // no common measure
    // With zero hours a day the value passes through unchanged, so the division by the day's
    // length must not be reached.
    EXPECT_DOUBLE_EQ(convertUnit(1, UnitDay, UnitHour, 0), 1);       // no working day known
}

// The same three records arrive with CR LF, LF, no breaks at all, and a mix with blank lines. All
// must cut alike at length 5, and the last record, three characters long, is kept as a short one
// for cutRecord to judge.
TEST(CwaRecords, LineBreaksAreNotPartOfRecords)
{
    const QString records[] = {"A1231", "B4562", "C78"};
    const QStringList files{"A1231\r\nB4562\r\nC78", "A1231\nB4562\nC78\n", "A1231B4562C78", "A1231\rB4562\r\n\r\nC78\r\n"};
    for (const QString &file : files) {
        SCOPED_TRACE(file.toStdString());
        const QList<RawRecord> got = splitRecords(file, 5);
        ASSERT_EQ(got.size(), 3);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(got.at(i).text, records[i]);
            // Numbers count records from 1; blank lines do not use one up.
            EXPECT_EQ(got.at(i).number, i + 1);
        }
    }
    EXPECT_EQ(splitRecords("A1231\r\nB4562\r\n\r\nC78", 5).at(2).line, 4);
    EXPECT_TRUE(splitRecords("\r\n\n", 5).isEmpty());
}

TEST(CwaRecords, ReaderCutsAcrossItsBlocks)
{
    // 19-byte lines after three blank ones: a CR LF falls across the first
    // block's end, and records run over every later one.
    QByteArray file = "\r\n\r\n\r\n";
    // Enough lines that the file, 6 + 20000 * 19 = 380006 bytes, cannot pass as one small read.
    const int lines = 20000;
    for (int i = 0; i < lines; ++i)
        file += QByteArray::number(10000000000000000LL + i) + "\r\n";
    // QBuffer works on the array itself and does not copy it, so file must outlive the buffer and
    // stay unchanged while it is open.
    QBuffer buffer(&file);
    buffer.open(QIODevice::ReadOnly);
    RecordReader reader(buffer, 17);
    RawRecord r;
    int n = 0;
    // One flag gathers the checks of the whole loop, so a shifted cut gives one failure and not
    // thousands.
    bool linesRight = true;
    while (reader.next(r)) {
        ++n;
        linesRight = linesRight && r.line == n + 3 && r.text == QString::number(10000000000000000LL + n - 1);
    }
    EXPECT_EQ(n, lines);
    EXPECT_TRUE(linesRight);
    // The position has to reach the very end, the last CR LF included, since importPunches reports
    // progress against the file's size.
    EXPECT_EQ(reader.position(), file.size());
    EXPECT_EQ(reader.error(), "");
}

// A layout holds the record length, the segment widths, then which segment (counted from 1) is
// card, date, hour, minute and mark, with 0 for a segment that is absent. The final value tells
// whether the record is hexadecimal. Each case expects either a full punch or the first problem
// found.
TEST(CwaRecords, CutterTakesTheSegmentsInOrder)
{
    // card 4, date 8, hour 2, minute 2, mark 1: length 17.
    RecordLayout layout{17, {4, 8, 2, 2, 1}, 1, 2, 3, 4, 5, 0};
    // A date segment of six digits leaves out the century: 261217 reads as 17 December 2026.
    RecordLayout shortDate{15, {4, 6, 2, 2, 1}, 1, 2, 3, 4, 5, 0};
    RecordLayout noMark{16, {4, 8, 2, 2}, 1, 2, 3, 4, 0, 0};
    // Hour and minute are 0 here because the records cut with this layout fail before any segment
    // is read.
    RecordLayout hex{11, {4, 6, 1}, 1, 2, 0, 0, 0, 1};
    struct Case
    {
        const RecordLayout *layout;
        const char *record;
        const char *problem;
        Punch punch;
    };
    // The first record cuts as 0012, 20261217, 08, 05, 1, and the punch also carries the minutes
    // since midnight, 8 * 60 + 5 = 485. The second is one character longer than its layout; the
    // 16th character is left unread and the mark is 0. Dates that exist are still refused outside
    // 2000 to 2099, and both edge years are tried from each side.
    const Case cases[] = {
        {&layout, "00122026121708051", "", {"0012", QDate(2026, 12, 17), "08:05", "1", 485}},
        {&shortDate, "0012261217235902", "", {"0012", QDate(2026, 12, 17), "23:59", "0", 1439}},
        {&noMark, "0012202612170000", "", {"0012", QDate(2026, 12, 17), "00:00", "", 0}},
        {&layout, "00122026023108051", "UMS10000078", {}},   // 31 February
        {&layout, "00120001010108051", "CWA51002006", {}},   // outside the punch years
        {&layout, "00129999123108051", "CWA51002006", {}},
        {&layout, "00121999123123591", "CWA51002006", {}},
        {&layout, "00122099123123591", "", {"0012", QDate(2099, 12, 31), "23:59", "1", 1439}},
        {&layout, "00122000010100001", "", {"0012", QDate(2000, 1, 1), "00:00", "1", 0}},
        {&layout, "0012202612AB08051", "UMS10000078", {}},
        {&layout, "00122026121724001", "CWA51002001", {}},   // hour 24
        {&layout, "0012202612170x001", "CWA51002001", {}},
        {&layout, "00122026121708601", "CWA51002002", {}},   // minute 60
        {&layout, "    2026121708051", "CWA51002004", {}},   // no card
        {&layout, "001220261217", "CWA51002005", {}},        // a short last record
        {&hex, "FF", "CWA51002003", {}},                     // 255: not the record length long
        {&hex, "XYZ", "CWA51002003", {}},
        {&hex, "FFFFFFFFFFFFFFFFF", "CWA51002003", {}},      // beyond 64 bits
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.record);
        const CutRecord cut = cutRecord(c.record, *c.layout);
        EXPECT_EQ(cut.problem, QString::fromLatin1(c.problem));
        // For a refused record just the problem is compared; the content of its punch is not part
        // of the contract.
        if (!*c.problem) {
            EXPECT_EQ(cut.punch, c.punch);
        }
    }
}

// The whole record is one number written in hexadecimal, so it has to be turned back to decimal
// digits before the widths apply.
TEST(CwaRecords, HexadecimalRecordsReadAsTheirDecimalDigits)
{
    // The card begins with a digit other than 0 because a number cannot carry leading zeros; a
    // card such as 0012 would shorten the record to less than its 14 digits.
    const QString decimal = QStringLiteral("10002612170805");   // card 1000, 26-12-17, 08:05
    const QString record = QString::number(decimal.toULongLong(), 16).toUpper();
    const RecordLayout layout{14, {4, 6, 2, 2}, 1, 2, 3, 4, 0, 2};
    const CutRecord cut = cutRecord(record, layout);
    EXPECT_EQ(cut.problem, "");
    EXPECT_EQ(cut.punch, (Punch{"1000", QDate(2026, 12, 17), "08:05", "", 485}));
}

// The layout is built from the text of the setup boxes. The widths 6 + 8 + 2 + 2 must add up to
// the record length of 18.
TEST(CwaRecords, LayoutComesFromCheckedBoxes)
{
    const ck::TimeRecorderBoxes boxes{"18", "6.8.2.2.0", "1", "2", "3", "4", "", 1};
    const std::optional<RecordLayout> layout = recordLayout(boxes);
    ASSERT_TRUE(layout);
    EXPECT_EQ(layout->recordLength, 18);
    // The trailing zero width is dropped, so it does not count as a segment.
    EXPECT_EQ(layout->widths, (QList<int>{6, 8, 2, 2}));
    // An empty box becomes 0, the value cutRecord takes as no such segment.
    EXPECT_EQ(layout->inOut, 0);
    EXPECT_EQ(layout->clockType, 1);
    // Length 17 against widths totalling 18 gives no layout at all, so no file can be cut with one
    // that does not add up.
    EXPECT_FALSE(recordLayout({"17", "6.8.2.2.0", "1", "2", "3", "4", "", 0}));
}

// Common data for the database tests: two departments, three employees, one reason and one item.
// Every TEST_P starts from this state and adds the schedules it needs.
class CwaTransTest : public ck::test::DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A skip raised in the base SetUp only returns from that function, so without this check
        // the code below would go on and use a connection that may not be there.
        if (IsSkipped())
            return;
        ck::test::createStandardAccountSet(conn(), {"CWA120", "CWA150", "CWA160", "CWA500", "CWA510", "HRM100",
                                                    "HRM150", "SYS000"});
        sales = conn().insert("insert into HRM100 (H100_002,H100_004) values ('Sales',1)", {}, "H100_001");
        works = conn().insert("insert into HRM100 (H100_002,H100_004) values ('Works',1)", {}, "H100_001");
        // Ann is in Sales, Bob and Cid in Works. State 1 is employed and 2 has left; Cid is there
        // to show which functions take leavers.
        ann = employee("E01", sales, 1);
        bob = employee("E02", works, 1);
        cid = employee("E03", works, 2);
        conn().exec("insert into CWA160 (C160_002,C160_003) values ('SICK','Sick')");
        // The unit, C150_005, is 0 for minutes. Tests that need another unit update it in place.
        overtime = conn().insert("insert into CWA150 (C150_002,C150_003,C150_004,C150_005,C150_007,C150_008) "
                                 "values ('OT','Overtime',0,0,6,1)",
                                 {}, "C150_001");
    }

    qint64 employee(const QString &number, qint64 department, int state)
    {
        return conn().insert("insert into HRM150 (H150_002,H150_003,H150_005,H150_012) values (?,?,?,?)",
                             {number, QString("N" + number), department, state}, "H150_001");
    }

    // Writes one day's schedule for one employee. Six times of 00:00 make a row that exists but
    // schedules nothing, which differs from having no row.
    void schedule(qint64 who, const QDate &day, const QStringList &t = kDay)
    {
        conn().exec("insert into CWA120 (C120_001,C120_003,C120_004,C120_005,C120_006,C120_007,C120_008,C120_009) "
                    "values (?,?,?,?,?,?,?,?)",
                    {who, day, t.at(0), t.at(1), t.at(2), t.at(3), t.at(4), t.at(5)});
    }

    // The condition is joined into the statement as text, so values belong in params, bound to its
    // question marks in order.
    int count(const QString &where = "1=1", const QVariantList &params = {})
    {
        return conn().value("select count(*) from CWA500 where " + where, params).toInt();
    }

    // An entry that passes every check once Ann has a schedule reaching 1 December. Tests change
    // one field of it so that a refusal can be put down to that field.
    Trans good() const { return {"OT", "", "Overtime", "E01", QDate(2026, 12, 1), "18:00", "20:00", "2"}; }

    qint64 sales = 0, works = 0, ann = 0, bob = 0, cid = 0, overtime = 0;
};

TEST_P(CwaTransTest, SaveChecksInOrderAndWritesTheItemsUnit)
{
    // The schedule row is for the 3rd while good() is for the 1st: a day needs no row of its own,
    // it just must not lie after the last scheduled day. The 4th does, and is refused.
    schedule(ann, QDate(2026, 12, 3));
    struct Case
    {
        std::function<void(Trans &)> change;
        const char *field, *problem;
    };
    // The first case breaks both item and description and expects the item's problem, which pins
    // the order of the checks.
    const Case cases[] = {
        {[](Trans &t) { t.itemCode.clear(); t.description.clear(); }, kFieldItem, "UMS10000073"},
        {[](Trans &t) { t.itemCode = "XX"; }, kFieldItem, "UMS10000072"},
        {[](Trans &t) { t.reasonCode = "NONE"; }, kFieldReason, "UMS10000074"},
        {[](Trans &t) { t.description = "  "; }, kFieldDescription, "UMS10000250"},
        {[](Trans &t) { t.employeeNumber.clear(); }, kFieldEmployee, "UMS10000071"},
        {[](Trans &t) { t.employeeNumber = "E99"; }, kFieldEmployee, "UMS10000042"},
        {[](Trans &t) { t.start = "21:00"; }, kFieldStart, "UMS10000070"},
        {[](Trans &t) { t.day = QDate(2026, 12, 4); }, kFieldDay, "UMS10000069"},   // schedule ends before
        {[](Trans &t) { t.value = "0"; }, kFieldValue, "UMS10000068"},
        {[](Trans &t) { t.value = ""; }, kFieldValue, "UMS10000068"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.problem);
        Trans t = good();
        c.change(t);
        const TransResult r = saveTrans(conn(), t);
        // This must stop the test on failure, because first() on an empty list is not allowed.
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.problems.first(), (ck::FieldProblem{c.field, c.problem}));
    }
    EXPECT_EQ(count(), 0);
    // A formula or inactive item's code is accepted; the unit is the item's.
    conn().exec("update CWA150 set C150_008=0,C150_004=1,C150_005=1 where C150_001=?", {overtime});
    Trans t = good();
    // Codes are matched without regard to case or surrounding blanks, and the row stores the ids
    // they lead to.
    t.itemCode = " ot ";
    t.reasonCode = "sick";
    const TransResult r = saveTrans(conn(), t);
    ASSERT_TRUE(r.ok());
    // C500_009 is the unit, now 1 as set on the item just above, and C500_010 is the approval
    // flag, 0 on a new row.
    EXPECT_EQ(conn().row("select C500_001,C500_009,C500_010,C500_006,C500_002 from CWA500 where C500_011=?", {r.id}),
              (QVariantList{overtime, 1, 0, "18:00", conn().value("select C160_001 from CWA160")}));
}

TEST_P(CwaTransTest, ApprovedRowsNeitherChangeNorGo)
{
    // Reaches past the entry's day, so the schedule check never interferes with what is tested
    // here.
    schedule(ann, QDate(2026, 12, 31));
    const TransResult r = saveTrans(conn(), good());
    ASSERT_TRUE(r.ok());
    // Clearing the reason keeps the stored one.
    Trans withReason = good();
    withReason.reasonCode = "SICK";
    // Passing an id updates that row; without one, saveTrans inserts.
    ASSERT_TRUE(saveTrans(conn(), withReason, r.id).ok());
    Trans changed = good();
    changed.value = "3";
    ASSERT_TRUE(saveTrans(conn(), changed, r.id).ok());
    // The value went from 2 to 3 although the reason was left empty, and the stored reason is
    // still there.
    EXPECT_EQ(conn().row("select C500_008,C500_002 is not null from CWA500"), (QVariantList{3.0, 1}));

    // Approval is set directly here, so this test does not depend on approveTrans. From now on
    // saving, deleting and the lock query must all give the same refusal, and the value must stay
    // 3.
    conn().exec("update CWA500 set C500_010=1");
    changed.value = "4";
    EXPECT_EQ(saveTrans(conn(), changed, r.id).problems.first().textId, "UMS10000248");
    EXPECT_EQ(deleteTrans(conn(), r.id), "UMS10000248");
    EXPECT_EQ(transLocked(conn(), r.id), "UMS10000248");
    EXPECT_EQ(conn().value("select C500_008 from CWA500").toDouble(), 3.0);
    bool approved = false;
    // Loading is still allowed on an approved row; the flag comes back through the pointer and the
    // value as plain text without decimals.
    EXPECT_EQ(loadTrans(conn(), r.id, &approved)->value, "3");
    EXPECT_TRUE(approved);

    conn().exec("update CWA500 set C500_010=0");
    EXPECT_EQ(deleteTrans(conn(), r.id), "");
    // Once the row is gone, a second delete and an update by its id report the same problem, so a
    // row removed by someone else is noticed.
    EXPECT_EQ(deleteTrans(conn(), r.id), "CKD00001003");
    EXPECT_EQ(saveTrans(conn(), changed, r.id).problems.first().textId, "CKD00001003");
    EXPECT_FALSE(loadTrans(conn(), r.id));
}

TEST_P(CwaTransTest, BatchOfScheduledWorkIsOneTransactionAndSkipsUnscheduledDays)
{
    const QDate d1(2026, 12, 1), d2(2026, 12, 2), d3(2026, 12, 3), d4(2026, 12, 4);
    for (qint64 who : {ann, bob})
        for (const QDate &d : {d1, d2, d4})
            schedule(who, d);
    schedule(bob, d3, QStringList(6, "00:00"));   // all 00:00: value 0, no row
    // An empty employee range and department 0 choose everybody. The start time, in minutes since
    // midnight, cuts only the first day and the end time only the last; the value is empty because
    // it is worked out from each schedule.
    BatchEntry entry{kScheduledWorkItem, 0, {}, d1, d4, 9 * 60, 16 * 60, ""};
    const BatchResult preview = previewBatch(conn(), entry);
    ASSERT_TRUE(preview.ok());
    // Ann: 7 h on the first day from 09:00, 8 h, none on the 3rd, 7 h to 16:00.
    EXPECT_DOUBLE_EQ(preview.total, 22);
    EXPECT_EQ(preview.start, "09:00");
    EXPECT_EQ(preview.end, "16:00");
    // The preview calculates without writing.
    EXPECT_EQ(count(), 0);

    const BatchResult r = saveBatch(conn(), entry);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.rows, 6);   // cid has no schedule: no rows; day 3 none for anybody
    EXPECT_EQ(count("C500_004=? and C500_005=?", {bob, d3}), 0);
    // On the first day the end is the schedule's own 17:00, and on the last day the start is its
    // own 08:00, which shows that the typed times are not applied to every day.
    EXPECT_EQ(conn().row("select C500_008,C500_006,C500_007,C500_009,C500_003 from CWA500 where C500_004=? and C500_005=?",
                         {ann, d1}),
              (QVariantList{7.0, "09:00", "17:00", 1, "出勤"}));
    EXPECT_EQ(conn().row("select C500_006,C500_007 from CWA500 where C500_004=? and C500_005=?", {ann, d4}),
              (QVariantList{"08:00", "16:00"}));

    // In days: divided by the hours of a working day, which must be set.
    conn().exec("delete from CWA500");
    // Item 4 is the scheduled work item used by this entry; unit 2 is days.
    conn().exec("update CWA150 set C150_005=2 where C150_001=4");
    // The two numbers are the ends of a range, so the same number twice chooses Ann alone.
    entry.employees = {"E01", "E01"};
    EXPECT_EQ(checkBatch(conn(), entry).first().textId, "CWA50002013");
    Commfun::SetSysParams(conn(), "CWA0006", "8");
    ASSERT_TRUE(saveBatch(conn(), entry).ok());
    // 7/8 + 8/8 + 7/8 = 2.75 days. The sum runs over the whole table, which is why the earlier
    // rows had to be deleted first.
    EXPECT_DOUBLE_EQ(conn().value("select sum(C500_008) from CWA500").toDouble(), 22.0 / 8);
}

TEST_P(CwaTransTest, BatchRefusalsInOrderWriteNothing)
{
    schedule(ann, QDate(2026, 12, 1));
    // Typed times and value for an ordinary item, for everybody. Each case spoils this entry and
    // expects one particular refusal first.
    const BatchEntry ok{overtime, 0, {}, QDate(2026, 12, 1), QDate(2026, 12, 2), 18 * 60, 20 * 60, "2"};
    struct Case
    {
        std::function<void(BatchEntry &)> change;
        const char *problem;
    };
    const Case cases[] = {
        {[](BatchEntry &e) { e.item = 0; e.value.clear(); }, "UMS10000073"},
        {[](BatchEntry &e) { e.employees = {"E02", "E01"}; }, "UMS10000076"},
        {[](BatchEntry &e) { e.first = e.last.addDays(1); }, "UMS10000044"},
        {[](BatchEntry &e) { e.startMinutes = e.endMinutes = 0; }, "UMS10000075"},
        {[](BatchEntry &e) { e.startMinutes = 21 * 60; }, "UMS10000070"},
        {[](BatchEntry &e) { e.value = "0"; }, "UMS10000252"},
        {[](BatchEntry &e) { e.value = "1.5"; }, "UMS10000251"},
        {[](BatchEntry &e) { e.employees = {"E02", "E03"}; }, "UMS10000069"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.problem);
        BatchEntry e = ok;
        c.change(e);
        // value(0) gives an empty problem when the list is empty, so an entry accepted by mistake
        // fails the comparison and does not break the access.
        EXPECT_EQ(saveBatch(conn(), e).problems.value(0).textId, c.problem);
    }
    EXPECT_EQ(count(), 0);
    // Another item: the value on every day of every chosen employee, times typed.
    BatchEntry e = ok;
    e.department = works;
    // Two employees times two days make four rows. Bob has no schedule and still gets his, because
    // Ann's satisfies the check for the chosen group.
    const BatchResult r = saveBatch(conn(), {overtime, 0, {"E01", "E02"}, ok.first, ok.last, 18 * 60, 20 * 60, "2"});
    EXPECT_EQ(r.rows, 4);
    EXPECT_EQ(conn().row("select C500_008,C500_006,C500_007,C500_009 from CWA500 where C500_004=? order by C500_005",
                         {bob}),
              (QVariantList{2.0, "18:00", "20:00", 0}));
    conn().exec("delete from CWA500");
    // Ann is outside the Works department, so her schedule no longer counts; without this one the
    // entry would be refused like the E02 to E03 case above.
    schedule(bob, QDate(2026, 12, 1));
    EXPECT_EQ(saveBatch(conn(), e).rows, 4);   // Works: bob and cid (who left)
    EXPECT_EQ(count("C500_004=?", {ann}), 0);
}

TEST_P(CwaTransTest, QuickEntryReplacesItsOwnRowsAndRefusesApprovedOnesBeforeWriting)
{
    const QDate d(2026, 12, 1);
    // A row with both times at 00:00 is how quick entry recognises its own. The second row, with
    // real times, belongs to another kind of entry and must survive.
    conn().exec("insert into CWA500 (C500_001,C500_003,C500_004,C500_005,C500_006,C500_007,C500_008,C500_009,C500_010) "
                "values (?,'q',?,?,'00:00','00:00',1,0,0)",
                {overtime, ann, d});
    conn().exec("insert into CWA500 (C500_001,C500_003,C500_004,C500_005,C500_006,C500_007,C500_008,C500_009,C500_010) "
                "values (?,'kept',?,?,'18:00','19:00',1,0,0)",
                {overtime, ann, d});
    // Each entry is employee, day, item and value. The one with value 0 writes no row, so three
    // entries give two written.
    const QuickResult r = saveQuickEntry(conn(), {{ann, d, overtime, 5}, {ann, d, 5, 0}, {bob, d, overtime, 2}});
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.written, 2);
    // The old quick row of 1 was replaced by 5; the 1.0 that remains is the row with real times.
    EXPECT_EQ(conn().column("select C500_008 from CWA500 where C500_004=? order by C500_008", {ann}),
              (QVariantList{1.0, 5.0}));
    EXPECT_EQ(count("C500_004=? and C500_003='Overtime'", {bob}), 1);

    conn().exec("update CWA500 set C500_010=1 where C500_004=?", {bob});
    // Ann's entry comes first and is fine in itself, Bob's hits an approved row. Nothing may be
    // written for either, so Ann still has 5 and not 7.
    const QuickResult refused = saveQuickEntry(conn(), {{ann, d, overtime, 7}, {bob, d, overtime, 3}});
    EXPECT_EQ(refused.refusal, "UMS10000248");
    // The row counts from 0, so 1 is Bob's entry, the second.
    EXPECT_EQ(refused.row, 1);
    EXPECT_EQ(conn().value("select C500_008 from CWA500 where C500_004=? and C500_006='00:00'", {ann}).toDouble(), 5.0);

    // The department restricts the by-employee sheet; leavers are not on it.
    EXPECT_EQ(quickEntryEmployees(conn(), 0).size(), 2);
    const QList<ck::CodeMatch> worksStaff = quickEntryEmployees(conn(), works);
    ASSERT_EQ(worksStaff.size(), 1);
    EXPECT_EQ(worksStaff.first().code, "E02");
}

TEST_P(CwaTransTest, ApprovalSetsTheFlagOfTheChosenRows)
{
    const QDate d1(2026, 12, 1), d2(2026, 12, 2);
    for (qint64 who : {ann, bob})
        for (const QDate &d : {d1, d2})
            for (qint64 item : {overtime, qint64(1)})
                conn().exec("insert into CWA500 (C500_001,C500_003,C500_004,C500_005,C500_008,C500_009,C500_010) "
                            "values (?,'x',?,?,1,0,0)",
                            {item, who, d});
    EXPECT_EQ(approveTrans(conn(), {0, 0, {"E02", "E01"}, d1, d2, true}).problems.first().textId, "UMS10000076");
    EXPECT_EQ(approveTrans(conn(), {0, 0, {}, d2, d1, true}).problems.first().textId, "UMS10000044");
    // The filters work together: one item, one department and one day leave a single row, as Cid
    // has none.
    EXPECT_EQ(approveTrans(conn(), {overtime, works, {}, d1, d1, true}).rows, 1);
    EXPECT_EQ(count("C500_010<>0 and C500_004=? and C500_001=? and C500_005=?", {bob, overtime, d1}), 1);
    // The count is of rows chosen, not rows changed: one of the eight was approved by the call
    // before.
    EXPECT_EQ(approveTrans(conn(), {0, 0, {}, d1, d2, true}).rows, 8);   // all boxes empty: every row of the days
    // The same call with false takes approval back: Ann's two items on the second day.
    EXPECT_EQ(approveTrans(conn(), {0, 0, {"E01", "E01"}, d2, d2, false}).rows, 2);
    EXPECT_EQ(count("C500_010=0"), 2);
}

TEST_P(CwaTransTest, ImportChecksEveryRecordFirstAndSkipsStoredPunches)
{
    const RecordLayout layout{17, {4, 8, 2, 2, 1}, 1, 2, 3, 4, 5, 0};
    // Three valid records: card 0012 at 08:05 and 17:30, card 0013 at 08:00. They are reused below
    // with and without errors.
    const QString good = "00122026121708051\r\n00122026121717301\r\n00132026121708000\r\n";
    // Hour 99 and month 13 are added after the valid records. Both are reported, not just the
    // first, and the three valid ones are not stored either.
    const ImportResult bad = importPunches(conn(), good + "00122026121799001\r\n00122026133108001", layout);
    ASSERT_EQ(bad.bad.size(), 2);
    EXPECT_EQ(bad.bad.at(0).number, 4);
    EXPECT_EQ(bad.bad.at(0).line, 4);
    EXPECT_EQ(bad.bad.at(0).problem, "CWA51002001");
    EXPECT_EQ(bad.bad.at(1).problem, "UMS10000078");
    EXPECT_EQ(conn().value("select count(*) from CWA510").toInt(), 0);

    // The fourth record repeats the third, so the check for stored punches must also see those of
    // the same file.
    const ImportResult first = importPunches(conn(), good + "00132026121708000", layout);   // twice in the file
    ASSERT_TRUE(first.ok());
    EXPECT_EQ(first.imported, 3);
    EXPECT_EQ(first.skipped, 1);
    EXPECT_EQ(conn().row("select C510_001,C510_003,C510_004,C510_005 from CWA510 where C510_005=485"),
              (QVariantList{"0012", "08:05", "1", 485}));
    // Imports the file again with LF endings, from a copy because remove() changes the string. The
    // punches are recognised by their content, so all three are skipped.
    const ImportResult again = importPunches(conn(), QString(good).remove('\r'), layout);
    EXPECT_EQ(again.imported, 0);
    EXPECT_EQ(again.skipped, 3);
    EXPECT_EQ(conn().value("select count(*) from CWA510").toInt(), 3);
}

TEST_P(CwaTransTest, ImportCancelledOrBadWritesNothing)
{
    const RecordLayout layout{17, {4, 8, 2, 2, 1}, 1, 2, 3, 4, 5, 0};
    QByteArray file;
    // 600 different punches for card 0020, so none is skipped as a repeat. For example minute 125
    // gives day 03, 02:05 and mark 1: 00202026120302051.
    for (int minute = 0; minute < 600; ++minute)
        file += QStringLiteral("0020202612%1%2%3%4\n")
                    .arg(1 + minute / 60 % 28, 2, 10, QLatin1Char('0'))
                    .arg(minute / 60, 2, 10, QLatin1Char('0'))
                    .arg(minute % 60, 2, 10, QLatin1Char('0'))
                    .arg(minute % 2)
                    .toLatin1();
    QBuffer buffer(&file);
    buffer.open(QIODevice::ReadOnly);
    // Cancelled at the last call, just before the commit.
    qint64 lastDone = -1;
    // The callback gets bytes done and total, and returning false cancels. done < total becomes
    // false only when the whole file has been read, the latest point at which a cancel can come.
    const ImportResult cancelled = importPunches(conn(), buffer, layout, [&](qint64 done, qint64 total) {
        EXPECT_EQ(total, file.size());
        lastDone = done;
        return done < total;
    });
    EXPECT_TRUE(cancelled.cancelled);
    EXPECT_EQ(lastDone, file.size());
    EXPECT_EQ(conn().value("select count(*) from CWA510").toInt(), 0);

    // Every bad record is counted, the first ones kept.
    QByteArray bad = file;
    // Changes the year of every record to 9999, outside the allowed years, so all 600 are bad.
    bad.replace("00202026", "00209999");
    // QBuffer ignores setBuffer() while it is open, so it has to be closed first; opening it again
    // also starts reading from the beginning.
    buffer.close();
    buffer.setBuffer(&bad);
    buffer.open(QIODevice::ReadOnly);
    const ImportResult refused = importPunches(conn(), buffer, layout);
    EXPECT_EQ(refused.badCount, 600);
    // The list is capped while badCount goes on counting, so a wrong file cannot fill memory with
    // messages. With one record a line, the last one kept stands on the line equal to the cap.
    ASSERT_EQ(refused.bad.size(), kKeptBadRecords);
    EXPECT_EQ(refused.bad.last().line, kKeptBadRecords);
    EXPECT_EQ(refused.bad.last().problem, "CWA51002006");
    EXPECT_EQ(conn().value("select count(*) from CWA510").toInt(), 0);

    buffer.close();
    buffer.setBuffer(&file);
    buffer.open(QIODevice::ReadOnly);
    const ImportResult good = importPunches(conn(), buffer, layout, [](qint64, qint64) { return true; });
    ASSERT_TRUE(good.ok());
    // All 600 count as imported and none as skipped, which also confirms that the cancelled and
    // the refused runs left no punches behind.
    EXPECT_EQ(good.imported, 600);
    EXPECT_EQ(conn().value("select count(*) from CWA510").toInt(), 600);
}

// The TEST_P bodies above run only through this instantiation, which supplies the database engines
// as parameters.
VE_INSTANTIATE_DB_TEST(CwaTransTest);
