/*
 * Drives an in-memory table through its whole life, from field definitions through row edits to
 * filtering, sorting and bulk loading, and checks what a caller can observe after each step. Most
 * tests share a fixture that rebuilds the same small tree of four records, and their expected
 * lists are FNo values in view order. Fields must be added before createDataSet(), and a value can
 * be set only while a row is being edited or inserted. Navigation, filters and sorts change which
 * row is current or visible, so the order of calls within a test matters. The last two tests build
 * their own data sets, one for values stored raw and one for volume.
 */
#include "corekit/base/DbError.h"
#include "corekit/data/DataSet.h"

#include <QtCore/QElapsedTimer>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

using ck::DataSet;
using ck::DataSetState;
using ck::FieldType;

namespace {

// FNo, FName, FParent, FTotal, FPercent, FDate: the shape of an analysis tree.
void defineTree(DataSet &ds)
{
    // The order of these calls fixes the field indexes that some tests use instead of names: FNo
    // is 0, FName 1, FTotal 3, FPercent 4 and FDate 5. Inserting a field in the middle would shift
    // them.
    ds.addField(QStringLiteral("FNo"), FieldType::Integer);
    ds.addField(QStringLiteral("FName"), FieldType::String, 50);
    ds.addField(QStringLiteral("FParent"), FieldType::Integer);
    ds.addField(QStringLiteral("FTotal"), FieldType::Integer);
    ds.addField(QStringLiteral("FPercent"), FieldType::Float);
    ds.addField(QStringLiteral("FDate"), FieldType::DateTime);
    ds.createDataSet();
}

void fill(DataSet &ds, const QList<QVariantList> &rows)
{
    for (const QVariantList &r : rows)
        ds.appendRecord(r);
}

// Reads by row number, so the current row stays where it is. A NULL becomes 0 through
// toLongLong(), which is why a record without an FNo shows up as 0 in an expected list.
QList<qint64> column(const DataSet &ds, const QString &field)
{
    QList<qint64> out;
    for (int r = 0; r < ds.recordCount(); ++r)
        out << ds.value(r, field).toLongLong();
    return out;
}

// GoogleTest builds a new fixture for each test, so edits, filters and hooks left on ds by one
// test never reach the next.
class DataSetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        defineTree(ds);
        // The gaps are deliberate test data: FNo 2 has no percent or date and FNo 4 has no total,
        // which the NULL cases of locate, filter and sort rely on. The mixed case, the apostrophe
        // and the percent sign in the names serve the text comparisons.
        fill(ds, {
                     {1, QStringLiteral("Install"), 0, 10, 50.0, QDateTime(QDate(2024, 1, 5), QTime(8, 0))},
                     {2, QStringLiteral("repair"), 1, 4, QVariant(), QVariant()},
                     {3, QStringLiteral("Inspect"), 1, 7, 100.0, QDateTime(QDate(2024, 1, 3), QTime(9, 30))},
                     {4, QStringLiteral("it's 100%"), 0, QVariant(), 0.0, QDateTime(QDate(2024, 2, 1), QTime(0, 0))},
                 });
    }
    DataSet ds;
};

TEST_F(DataSetTest, WalksRowsLikeTheFormsDo)
{
    QList<qint64> seen;
    ds.first();
    // eof() turns true only when next() is tried on the last row. The fourth next() therefore
    // leaves row 3 current and ends the loop, after all four records were seen.
    while (!ds.eof()) {
        seen << ds.value(QStringLiteral("FNo")).toLongLong();
        ds.next();
    }
    EXPECT_EQ(seen, (QList<qint64>{1, 2, 3, 4}));
    EXPECT_EQ(ds.row(), 3);            // stays on the last row

    ds.last();
    EXPECT_TRUE(ds.eof());
    // From row 3 this goes to row 2, which holds FNo 3. The jump of -10 that follows is clamped to
    // row 0 and raises bof() instead of failing.
    ds.prior();
    EXPECT_FALSE(ds.bof());
    EXPECT_EQ(ds.value(QStringLiteral("FNo")).toInt(), 3);
    ds.moveBy(-10);
    EXPECT_TRUE(ds.bof());
    EXPECT_EQ(ds.row(), 0);

    // With no rows there is no current row: row() is -1, and reading a field gives an invalid
    // QVariant instead of throwing.
    DataSet empty;
    defineTree(empty);
    empty.first();
    EXPECT_TRUE(empty.eof());
    EXPECT_EQ(empty.row(), -1);
    EXPECT_FALSE(empty.value(0).isValid());
}

TEST_F(DataSetTest, FieldsIgnoreCaseAndValuesTakeTheFieldType)
{
    EXPECT_EQ(ds.fieldIndex(QStringLiteral("fname")), 1);
    EXPECT_EQ(ds.fieldIndex(QStringLiteral("FNAME")), 1);
    EXPECT_EQ(ds.fieldIndex(QStringLiteral("nope")), -1);
    EXPECT_THROW(ds.value(QStringLiteral("nope")), std::logic_error);

    ds.first();
    // setValue() throws outside an edit, so one edit is opened for the whole table of cases.
    ds.edit();
    // Each case gives a value as typed and the value the field must hold. Conversion trims text
    // and rounds instead of truncating, so 7.6 becomes 8. A bare date gets midnight, and text that
    // cannot be converted turns into NULL without an error.
    const struct { const char *field; QVariant in; QVariant out; } cases[] = {
        {"FTotal", QStringLiteral(" 12 "), qlonglong(12)},
        {"FTotal", 7.6, qlonglong(8)},
        {"FTotal", QStringLiteral("abc"), QVariant()},
        {"FPercent", QStringLiteral("45.5"), 45.5},
        {"FName", 42, QStringLiteral("42")},
        {"FDate", QDate(2024, 3, 1), QDateTime(QDate(2024, 3, 1), QTime(0, 0))},
        {"FDate", QStringLiteral("2024-03-02 10:11:12"), QDateTime(QDate(2024, 3, 2), QTime(10, 11, 12))},
        {"FDate", QStringLiteral("not a date"), QVariant()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.field) + " <- " + c.in.toString().toStdString());
        ds.setValue(QString::fromLatin1(c.field), c.in);
        const QVariant got = ds.value(QString::fromLatin1(c.field));
        EXPECT_EQ(got.isValid(), c.out.isValid());
        if (c.out.isValid()) {
            // The type is checked apart from the value because QVariant compares numbers across
            // types: an int 8 would equal the expected qlonglong 8.
            EXPECT_EQ(got.typeId(), c.out.typeId());
            EXPECT_EQ(got, c.out);
        }
    }
    // All the values above belong to a single edit, so one cancel() drops them together and FTotal
    // is 10 again.
    ds.cancel();
    EXPECT_EQ(ds.value(QStringLiteral("FTotal")).toInt(), 10);
}

TEST_F(DataSetTest, EditingPostsCancelsAndRefuses)
{
    // Row 1 is the record with FNo 2, named "repair".
    ds.setRow(1);
    EXPECT_THROW(ds.setValue(QStringLiteral("FName"), QStringLiteral("x")), std::logic_error);   // not editing

    ds.edit();
    ds.setValue(QStringLiteral("FName"), QStringLiteral("fixed"));
    EXPECT_TRUE(ds.isModified());
    ds.cancel();
    EXPECT_EQ(ds.value(QStringLiteral("FName")).toString(), QStringLiteral("repair"));

    // insert() puts the row before the current one; cancel takes it away.
    ds.insert();
    // The new row takes index 1 and pushes FNo 2 to index 2. After the cancel, FNo 2 is back at
    // index 1 and is current again.
    EXPECT_EQ(ds.state(), DataSetState::Insert);
    EXPECT_EQ(ds.recordCount(), 5);
    EXPECT_EQ(ds.row(), 1);
    ds.cancel();
    EXPECT_EQ(ds.recordCount(), 4);
    EXPECT_EQ(ds.value(QStringLiteral("FNo")).toInt(), 2);

    // A view moving the current row as the cancelled row goes away must not
    // post that row.
    int posts = 0;
    ds.setBeforePost([&](DataSet &) { ++posts; });
    // Stands in for a view that reacts while the row is being removed. The appended row has index
    // 4, so the slot calls setRow(3) in the middle of the cancel; as moving normally posts a
    // pending row, the hook would count a post if the cancel did not prevent it.
    const QMetaObject::Connection view =
        QObject::connect(&ds, &DataSet::rowsAboutToBeRemoved, &ds, [&](int row, int) { ds.setRow(row - 1); });
    ds.append();
    ds.cancel();
    // Both the slot and the hook are taken off before the next steps, which post on purpose. The
    // hook holds a reference to the local posts, while ds lives longer than this function.
    QObject::disconnect(view);
    ds.setBeforePost(nullptr);
    EXPECT_EQ(posts, 0);
    EXPECT_EQ(ds.recordCount(), 4);

    // A required field left empty refuses the post and keeps what was typed.
    ds.close();
    // The data set is closed while the field rule changes, and createDataSet() then starts it
    // empty. That is why the counts below begin at 1 and not at 5.
    ds.setFieldRequired(QStringLiteral("FName"), true);
    ds.createDataSet();
    ds.append();
    ds.setValue(QStringLiteral("FNo"), 9);
    // The catch is written out because the text id has to be checked too, which EXPECT_THROW
    // cannot do.
    try {
        ds.post();
        FAIL() << "posted without the required name";
    } catch (const ck::DbError &e) {
        EXPECT_EQ(e.textId(), QStringLiteral("CKD00001004"));
    }
    // A refused post leaves the insert open with FNo 9 still in it, so filling in the missing name
    // and posting again is enough.
    EXPECT_EQ(ds.state(), DataSetState::Insert);
    EXPECT_EQ(ds.value(QStringLiteral("FNo")).toInt(), 9);
    ds.setValue(QStringLiteral("FName"), QStringLiteral("named"));
    ds.post();
    EXPECT_EQ(ds.state(), DataSetState::Browse);
    EXPECT_EQ(ds.recordCount(), 1);

    // Moving posts a pending edit.
    ds.append();
    ds.setValue(QStringLiteral("FName"), QStringLiteral("second"));
    // No post() is called here: leaving the row by first() posts it, which the Browse state and
    // the count of 2 confirm.
    ds.first();
    EXPECT_EQ(ds.state(), DataSetState::Browse);
    EXPECT_EQ(ds.recordCount(), 2);
}

TEST_F(DataSetTest, HooksRunAtTheirMoments)
{
    int created = 0;
    // Runs inside append(), when the row is already in insert state, so the hook can set defaults
    // without calling edit().
    ds.setOnNewRecord([&](DataSet &d) {
        ++created;
        d.setValue(QStringLiteral("FTotal"), 0);
    });
    // An exception from this hook stops the deletion and reaches the caller of remove(), with the
    // row still in place.
    ds.setBeforeDelete([](DataSet &d) {
        if (d.value(QStringLiteral("FNo")).toInt() == 1)
            throw ck::DbError(QStringLiteral("root stays"));
    });
    ds.append();
    EXPECT_EQ(created, 1);
    EXPECT_EQ(ds.value(QStringLiteral("FTotal")).toInt(), 0);
    ds.post();

    ds.first();
    EXPECT_THROW(ds.remove(), ck::DbError);
    EXPECT_EQ(ds.recordCount(), 5);
    ds.next();
    ds.remove();
    // The trailing 0 is the appended record, whose FNo was never set. FNo 2 is gone and FNo 3 has
    // moved up to index 1, where the deleted row was.
    EXPECT_EQ(column(ds, QStringLiteral("FNo")), (QList<qint64>{1, 3, 4, 0}));
    EXPECT_EQ(ds.value(QStringLiteral("FNo")).toInt(), 3);     // the next row became current
}

TEST_F(DataSetTest, LocateMatchesByOptions)
{
    using Opt = DataSet::LocateOptions;
    // The row is a zero-based index, with -1 for no match. Text "3" finds the number 3, a NULL
    // value finds the NULL total in row 3, and with several fields all of them must match. A
    // partial key matches the start of a text and the first hit wins: "Ins" fits both Install and
    // Inspect, and gives row 0.
    const struct { QStringList fields; QVariantList values; Opt options; int row; } cases[] = {
        {{QStringLiteral("FNo")}, {3}, {}, 2},
        {{QStringLiteral("fno")}, {QStringLiteral("3")}, {}, 2},
        {{QStringLiteral("FName")}, {QStringLiteral("install")}, {}, -1},
        {{QStringLiteral("FName")}, {QStringLiteral("install")}, Opt(DataSet::CaseInsensitive), 0},
        {{QStringLiteral("FName")}, {QStringLiteral("Ins")}, Opt(DataSet::PartialKey), 0},
        {{QStringLiteral("FName")}, {QStringLiteral("ins")}, DataSet::PartialKey | DataSet::CaseInsensitive, 0},
        {{QStringLiteral("FParent"), QStringLiteral("FName")}, {1, QStringLiteral("Inspect")}, {}, 2},
        {{QStringLiteral("FParent"), QStringLiteral("FName")}, {0, QStringLiteral("Inspect")}, {}, -1},
        {{QStringLiteral("FTotal")}, {QVariant()}, {}, 3},
        {{QStringLiteral("FDate")}, {QDateTime(QDate(2024, 1, 3), QTime(9, 30))}, {}, 2},
        {{QStringLiteral("FName")}, {QStringLiteral("it's 100%")}, {}, 3},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.fields.join(QLatin1Char(',')).toStdString() + " = " + c.values.value(0).toString().toStdString());
        EXPECT_EQ(ds.findRow(c.fields, c.values, c.options), c.row);
    }
    ds.setRow(1);
    EXPECT_FALSE(ds.locate(QStringLiteral("FNo"), 99));
    EXPECT_EQ(ds.row(), 1);      // a failed locate does not move
    EXPECT_TRUE(ds.locate(QStringLiteral("FNo"), 4));
    EXPECT_EQ(ds.row(), 3);
    // Finds the record by one field and hands back another field of it, here the name belonging to
    // FNo 2.
    EXPECT_EQ(ds.lookup({QStringLiteral("FNo")}, {2}, QStringLiteral("FName")).toString(), QStringLiteral("repair"));
}

TEST_F(DataSetTest, FilterExpressionsAndPredicates)
{
    // Each expression is paired with the FNo values that must stay visible. In the date case FNo 1
    // lies exactly on the limit and fails "<", FNo 2 has no date and FNo 4 is later, so only FNo 3
    // is left. Doubling a quote inside a text stands for one quote.
    const struct { const char *expression; QList<qint64> rows; } cases[] = {
        {"FNo=3", {3}},
        {"fparent = 1", {2, 3}},
        {"FParent=1 and FTotal>5", {3}},
        {"FParent = 0 OR FNo <= 2", {1, 2, 4}},
        {"not (FParent = 1)", {1, 4}},
        {"FTotal is null", {4}},
        {"FTotal IS NOT NULL and FPercent >= 50", {1, 3}},
        {"FName = 'install'", {1}},                 // texts ignore case
        {"FName like 'in%'", {1, 3}},
        {"FName = 'it''s 100%'", {4}},
        {"FDate < '2024-01-05 08:00:00'", {3}},
        {"FTotal <> 4", {1, 3}},                    // NULL passes no comparison
        {"[FNo] = 2", {2}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.expression);
        // A new text replaces the previous filter instead of narrowing it: {3} from the first case
        // is followed by {2, 3} from the second.
        ds.setFilterText(QString::fromUtf8(c.expression));
        EXPECT_EQ(column(ds, QStringLiteral("FNo")), c.rows);
    }
    // Syntax errors and an unknown field name are both refused when the filter is set, before any
    // row is read, and carry the same text id.
    for (const char *bad : {"FNo =", "Nope = 1", "FNo = 1 and", "(FNo = 1", "FName = 'open"}) {
        SCOPED_TRACE(bad);
        try {
            ds.setFilterText(QString::fromLatin1(bad));
            ADD_FAILURE() << "accepted";
        } catch (const ck::DbError &e) {
            EXPECT_EQ(e.textId(), QStringLiteral("CKD00001010"));
        }
    }

    // A predicate takes the place of a text filter. FNo 1 and 4 are the records whose FParent is
    // 0.
    ds.setFilter([](const ck::RecordRef &r) { return r.value(QStringLiteral("FParent")).toInt() == 0; });
    EXPECT_EQ(column(ds, QStringLiteral("FNo")), (QList<qint64>{1, 4}));
    // An edited row that no longer passes leaves the view when posted.
    ds.first();
    ds.edit();
    // Giving FNo 1 the parent 4 makes it fail the predicate. The post hides it but does not delete
    // it, as the count of 4 after clearFilter() shows.
    ds.setValue(QStringLiteral("FParent"), 4);
    ds.post();
    EXPECT_EQ(column(ds, QStringLiteral("FNo")), (QList<qint64>{4}));
    ds.clearFilter();
    EXPECT_EQ(ds.recordCount(), 4);
}

TEST_F(DataSetTest, SortIsStableNullFirstAndKeepsBookmarks)
{
    ds.setRow(2);
    const ck::Bookmark inspect = ds.bookmark();

    // Within parent 0 the totals are 10 and NULL, within parent 1 they are 7 and 4. NULL counts as
    // the lowest value, so it comes last when descending and FNo 1 stands before FNo 4.
    ds.setSort(QStringLiteral("FParent, FTotal DESC"));
    EXPECT_EQ(column(ds, QStringLiteral("FNo")), (QList<qint64>{1, 4, 3, 2}));
    EXPECT_EQ(ds.value(QStringLiteral("FNo")).toInt(), 3);     // still on the same record

    // Ascending, the NULL total of FNo 4 leads, followed by 4, 7 and 10.
    ds.setSort(QList<ck::SortKey>{{QStringLiteral("FTotal")}});
    EXPECT_EQ(column(ds, QStringLiteral("FNo")), (QList<qint64>{4, 2, 3, 1}));
    // The second member of the key asks for descending order, so FNo 2, which has no date, goes to
    // the end.
    ds.setSort(QList<ck::SortKey>{{QStringLiteral("FDate"), true}});
    EXPECT_EQ(column(ds, QStringLiteral("FNo")), (QList<qint64>{4, 1, 3, 2}));
    ds.setSort(QList<ck::SortKey>{{QStringLiteral("FName"), false, Qt::CaseInsensitive}});
    EXPECT_EQ(column(ds, QStringLiteral("FNo")), (QList<qint64>{3, 1, 4, 2}));
    // An empty key list undoes sorting and brings back the order in which the records were
    // appended.
    ds.setSort(QList<ck::SortKey>());
    EXPECT_EQ(column(ds, QStringLiteral("FNo")), (QList<qint64>{1, 2, 3, 4}));

    ds.first();
    EXPECT_TRUE(ds.gotoBookmark(inspect));
    EXPECT_EQ(ds.value(QStringLiteral("FNo")).toInt(), 3);
    ds.setFilterText(QStringLiteral("FParent = 0"));
    EXPECT_FALSE(ds.gotoBookmark(inspect));      // filtered out
    ds.clearFilter();
    // The bookmark outlives the filter that hid its record and works again once that is cleared.
    // This call also picks the row that remove() deletes, after which the bookmark is no longer
    // valid.
    ds.gotoBookmark(inspect);
    ds.remove();
    EXPECT_FALSE(ds.bookmarkValid(inspect));
    EXPECT_FALSE(ds.gotoBookmark(inspect));
}

TEST_F(DataSetTest, CalculatedFieldsFollowTheirHook)
{
    DataSet calc;
    calc.addField(QStringLiteral("FTotal"), FieldType::Integer);
    calc.addField(QStringLiteral("FFinish"), FieldType::Integer);
    // The calculated flag is set through a FieldDef, since the short form of addField() used above
    // passes only a name and a type.
    ck::FieldDef percent;
    percent.name = QStringLiteral("FPercent");
    percent.type = FieldType::Float;
    percent.calculated = true;
    calc.addField(percent);
    calc.createDataSet();
    calc.setOnCalcFields([](ck::CalcRecord &r) {
        const double total = r.value(QStringLiteral("FTotal")).toDouble();
        // The zero check keeps a total of 0 from being a division by zero: the row {0, 3} gives 0,
        // while {4, 1} gives 1 / 4 * 100 = 25.
        r.setValue(QStringLiteral("FPercent"), total == 0 ? 0.0 : r.value(QStringLiteral("FFinish")).toDouble() / total * 100);
    });
    calc.appendRecord({4, 1});
    calc.appendRecord({0, 3});
    EXPECT_DOUBLE_EQ(calc.value(0, QStringLiteral("FPercent")).toDouble(), 25.0);
    EXPECT_DOUBLE_EQ(calc.value(1, QStringLiteral("FPercent")).toDouble(), 0.0);
    calc.first();
    calc.edit();
    calc.setValue(QStringLiteral("FFinish"), 2);
    // By the time the post has finished the hook has seen the new FFinish: 2 / 4 * 100 = 50.
    calc.post();
    EXPECT_DOUBLE_EQ(calc.value(QStringLiteral("FPercent")).toDouble(), 50.0);
}

// Rows are kept compactly by field type; a value that does not fit its
// field's compact form (as an engine may give one) reads back exactly as it
// was stored, and sorting still orders it with the others.
TEST(DataSetStore, ValuesOutsideTheirFieldsFormReadBackExactly)
{
    DataSet ds;
    defineTree(ds);
    const QDateTime stamp(QDate(2024, 3, 1), QTime(9, 30, 15));
    const QDateTime withMs(QDate(2024, 3, 1), QTime(9, 30, 15, 250));
    struct Case
    {
        int field;
        QVariant value;
        // An empty optional and one holding an invalid QVariant mean different things here: the
        // first expects the stored value back, the second expects NULL.
        std::optional<QVariant> readBack;   // none: the value itself
    };
    const QList<Case> cases{
        {0, QVariant(qlonglong(std::numeric_limits<qint64>::min())), {}},
        {0, QVariant(2.5), {}},                                   // a float in an integer field
        {1, QVariant(qlonglong(7)), {}},                          // a number in a text field
        {1, QVariant(QString()), {}},                             // a null text stays null, not empty
        {1, QVariant(QStringLiteral("")), {}},
        {4, QVariant(-0.0), {}},
        {4, QVariant(std::nan("")), {}},
        {5, QVariant(QStringLiteral("not a date")), QVariant()},  // stored text that is no date-time reads NULL
        {5, QVariant(QStringLiteral("2024-03-01 09:30:15")), QVariant(stamp)},
        {5, QVariant(withMs), {}},
    };
    for (const Case &c : cases) {
        // One slot for each of the six fields, all NULL but the one under test. appendRaw() takes
        // a bare pointer, so the list must cover every field. It also skips the conversion done by
        // setValue(), which is how 2.5 gets into an integer field unrounded.
        QVariantList row(6);
        row[c.field] = c.value;
        ds.appendRaw(row.data());
    }
    for (int r = 0; r < int(cases.size()); ++r) {
        SCOPED_TRACE(r);
        const Case &c = cases.at(r);
        const QVariant got = ds.value(r, c.field);
        const QVariant want = c.readBack ? *c.readBack : c.value;
        EXPECT_EQ(got.typeId(), want.typeId());
        // NaN never equals itself and -0.0 equals 0.0, so plain equality would fail the first and
        // miss a lost sign in the second.
        if (want.typeId() == QMetaType::Double && std::isnan(want.toDouble()))
            EXPECT_TRUE(std::isnan(got.toDouble()));
        else if (want.typeId() == QMetaType::Double)
            EXPECT_EQ(std::signbit(got.toDouble()), std::signbit(want.toDouble()));
        else
            EXPECT_EQ(got, want);
        // A null QString equals an empty one, so whether the text is null has to be compared
        // separately.
        EXPECT_EQ(got.typeId() == QMetaType::QString ? got.toString().isNull() : false,
                  want.typeId() == QMetaType::QString ? want.toString().isNull() : false);
    }
    // Kept-aside and compact values sort together.
    ds.appendRecord({QVariant(qlonglong(3))});
    // Eight of the ten case rows have no FNo and sort first. The three that have one fill the last
    // places in order: the smallest qint64, 2.5 and 3.
    ds.setSort(QStringLiteral("FNo"));
    EXPECT_EQ(ds.value(0, QStringLiteral("FNo")), QVariant());
    EXPECT_EQ(ds.value(ds.recordCount() - 3, QStringLiteral("FNo")), QVariant(qlonglong(std::numeric_limits<qint64>::min())));
    EXPECT_EQ(ds.value(ds.recordCount() - 2, QStringLiteral("FNo")), QVariant(2.5));
    EXPECT_EQ(ds.value(ds.recordCount() - 1, QStringLiteral("FNo")), QVariant(qlonglong(3)));
}

TEST(DataSetBulk, FillsAHundredThousandRowsQuickly)
{
    DataSet ds;
    defineTree(ds);
    QElapsedTimer timer;
    timer.start();
    // Paired with enableControls() after the loop, so that the timed part is the filling itself.
    ds.disableControls();
    ds.reserve(100000);
    for (int i = 0; i < 100000; ++i) {
        ds.append();
        ds.setValue(0, i);
        ds.setValue(1, QStringLiteral("name"));
        ds.setValue(3, i % 17);
        ds.post();
    }
    ds.enableControls();
    // restart() returns the time so far and sets the timer back to zero, so the second figure
    // covers only the sort and the filter.
    const qint64 filled = timer.restart();
    ds.setSort(QStringLiteral("FTotal DESC, FNo"));
    ds.setFilterText(QStringLiteral("FTotal = 3"));
    const qint64 sortedAndFiltered = timer.elapsed();
    // 100000 / 17 is 5882 with 6 left over, so the remainders 0 to 5 occur once more than the
    // others. Remainder 3 is one of them, which gives 5883 rows. The times are printed but not
    // asserted.
    EXPECT_EQ(ds.recordCount(), 100000 / 17 + 1);
    std::printf("100,000 rows: filled %lld ms, sorted and filtered %lld ms\n", filled, sortedAndFiltered);
}

} // namespace
