/*
 * Checks the item model that shows a DataSet in Qt views. Changes made on the data set must reach
 * the model as the matching row, data or reset signals, while edits made through the model must be
 * posted to the data set or reported as refused. An item-model tester is attached in both the
 * fixture and the lifetime test and aborts the run when a signal breaks Qt's rules. The fixture
 * keeps data set and model together; the last test lets the data set die first.
 */
#include "corekit/data/DataSetModel.h"

#include <QtCore/QElapsedTimer>
#include <QtTest/QAbstractItemModelTester>
#include <QtTest/QSignalSpy>

#include <gtest/gtest.h>

using ck::DataSet;
using ck::DataSetModel;
using ck::FieldType;

namespace {

class DataSetModelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // FNo has a caption and FName has none, which the header test needs. One date is at
        // midnight and the other is not, to show both display forms.
        ds.addField(QStringLiteral("FNo"), FieldType::Integer, 0, QStringLiteral("Number"));
        ds.addField(QStringLiteral("FName"), FieldType::String, 50);
        ds.addField(QStringLiteral("FDate"), FieldType::DateTime);
        ds.addField(QStringLiteral("FSel"), FieldType::Boolean);
        ds.createDataSet();
        ds.appendRecord({1, QStringLiteral("one"), QDateTime(QDate(2024, 5, 6), QTime(0, 0)), false});
        ds.appendRecord({2, QStringLiteral("two"), QDateTime(QDate(2024, 5, 7), QTime(8, 9, 10)), true});
        model.setDataSet(&ds);
    }

    // Finds the column by field name, so the checks do not depend on column order.
    QString cell(int row, const QString &field, int role = Qt::DisplayRole)
    {
        return model.data(model.index(row, model.columnOfField(field)), role).toString();
    }

    // Members are destroyed in reverse order: the tester goes first, then the model, then the data
    // set, so none of them watches an object that is already gone.
    DataSet ds;
    DataSetModel model;
    // Checks every signal the model sends against the item-model rules.
    QAbstractItemModelTester tester{&model, QAbstractItemModelTester::FailureReportingMode::Fatal};
};

TEST_F(DataSetModelTest, ShowsFieldsByRole)
{
    EXPECT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.columnCount(), 4);
    // The header shows the caption and falls back to the field name where there is none.
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Number"));
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("FName"));
    EXPECT_EQ(model.headerData(1, Qt::Horizontal, ck::FieldNameRole).toString(), QStringLiteral("FName"));
    // A time of midnight is left out, any other is shown to the second.
    EXPECT_EQ(cell(0, QStringLiteral("FDate")), QStringLiteral("2024-05-06"));
    EXPECT_EQ(cell(1, QStringLiteral("FDate")), QStringLiteral("2024-05-07 08:09:10"));
    EXPECT_EQ(model.data(model.index(1, 0), ck::RawValueRole).toLongLong(), 2);
    EXPECT_EQ(model.data(model.index(1, 3), Qt::CheckStateRole).toInt(), Qt::Checked);
    EXPECT_EQ(model.data(model.index(0, 1), ck::FieldNameRole).toString(), QStringLiteral("FName"));
    EXPECT_EQ(model.data(model.index(0, 1), ck::BookmarkRole).toLongLong(), ds.bookmarkOfRow(0));

    ds.setDisplayFormat(QStringLiteral("FNo"), QStringLiteral("0000"));
    // The data set just stores the format text; the formatter gives it meaning. It turns 2 into
    // 0002 here and hands other fields to plainText.
    model.setFormatter([](const QVariant &v, const ck::FieldDef &f) {
        return f.displayFormat == QLatin1String("0000") ? QStringLiteral("%1").arg(v.toInt(), 4, 10, QLatin1Char('0'))
                                                        : DataSetModel::plainText(v, f);
    });
    EXPECT_EQ(cell(1, QStringLiteral("FNo")), QStringLiteral("0002"));

    // Names match in any case and come back as the data set spells them. Model column 0 now stands
    // for field 1, so the two indexes must not be mixed up.
    model.setColumns({QStringLiteral("fname"), QStringLiteral("FNo")});
    EXPECT_EQ(model.columnCount(), 2);
    EXPECT_EQ(model.fieldOfColumn(0), 1);
    EXPECT_EQ(model.columns(), (QStringList{QStringLiteral("FName"), QStringLiteral("FNo")}));
}

TEST_F(DataSetModelTest, FollowsInsertsRemovesEditsAndResets)
{
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);

    ds.first();
    ds.insert();
    ASSERT_EQ(inserted.count(), 1);
    // The arguments of rowsInserted are parent, first and last. Inserting on the first record puts
    // the new row at 0.
    EXPECT_EQ(inserted.at(0).at(1).toInt(), 0);
    ds.setValue(QStringLiteral("FName"), QStringLiteral("zero"));
    ds.post();
    EXPECT_EQ(cell(0, QStringLiteral("FName")), QStringLiteral("zero"));
    EXPECT_GE(changed.count(), 1);

    // An appended row is announced at once, so cancelling has to take it back: one more insert and
    // one remove. The spies keep counting through the test.
    ds.append();
    ds.cancel();
    EXPECT_EQ(inserted.count(), 2);
    EXPECT_EQ(removed.count(), 1);

    // The rows are now zero, one and two. Removing row 1 leaves "two" in its place.
    ds.setRow(1);
    ds.remove();
    EXPECT_EQ(removed.count(), 2);
    EXPECT_EQ(model.rowCount(), 2);
    EXPECT_EQ(cell(1, QStringLiteral("FName")), QStringLiteral("two"));

    // A filter can change many rows at once, so the model sends one reset and no row signals.
    ds.setFilterText(QStringLiteral("FNo = 2"));
    EXPECT_EQ(reset.count(), 1);
    EXPECT_EQ(model.rowCount(), 1);
    ds.clearFilter();
    EXPECT_EQ(model.rowCount(), 2);

    ds.close();
    EXPECT_EQ(model.rowCount(), 0);
}

TEST_F(DataSetModelTest, BulkFillWithControlsDisabledIsOneReset)
{
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    QSignalSpy current(&ds, &DataSet::currentRowChanged);

    QElapsedTimer timer;
    timer.start();
    // While controls are disabled the model stays silent; otherwise the fill would send 100,000
    // insert signals.
    ds.disableControls();
    ds.emptyDataSet();
    ds.reserve(100000);
    for (int i = 0; i < 100000; ++i)
        ds.appendRecord({i, QStringLiteral("row"), QVariant(), i % 2 == 0});
    ds.disableControls();      // nested calls count
    ds.enableControls();
    // The inner enable only undoes the inner disable. The reset waits for the outermost one.
    EXPECT_EQ(reset.count(), 0);
    ds.enableControls();
    const qint64 ms = timer.elapsed();

    EXPECT_EQ(inserted.count(), 0);
    EXPECT_EQ(reset.count(), 1);
    EXPECT_EQ(current.count(), 1);
    EXPECT_EQ(model.rowCount(), 100000);
    EXPECT_EQ(cell(99999, QStringLiteral("FNo")), QStringLiteral("99999"));
    // The time is printed but not checked, so a slow machine cannot fail the test.
    std::printf("100,000 rows through the model: %lld ms\n", ms);
}

TEST_F(DataSetModelTest, EditingThroughTheModelPostsOrReportsTheRefusal)
{
    model.setEditable(true);
    EXPECT_TRUE(model.flags(model.index(0, 1)) & Qt::ItemIsEditable);
    EXPECT_TRUE(model.flags(model.index(0, 3)) & Qt::ItemIsUserCheckable);
    EXPECT_TRUE(model.setData(model.index(0, 1), QStringLiteral("uno")));
    EXPECT_EQ(ds.value(0, QStringLiteral("FName")).toString(), QStringLiteral("uno"));
    EXPECT_TRUE(model.setData(model.index(0, 3), Qt::Checked, Qt::CheckStateRole));
    EXPECT_TRUE(ds.value(0, QStringLiteral("FSel")).toBool());

    // Refuses an empty name by throwing, which is how a data set vetoes a post.
    ds.setBeforePost([](DataSet &d) {
        if (d.value(QStringLiteral("FName")).toString().isEmpty())
            throw ck::DbError::fromTextId(QStringLiteral("CKD00001004"), {QStringLiteral("FName")});
    });
    QSignalSpy failed(&model, &DataSetModel::writeFailed);
    // The exception must not escape into the view. The model returns false, sends writeFailed
    // once, and leaves the data set in Browse with the old value.
    EXPECT_FALSE(model.setData(model.index(1, 1), QString()));
    EXPECT_EQ(failed.count(), 1);
    EXPECT_EQ(ds.state(), ck::DataSetState::Browse);
    EXPECT_EQ(ds.value(1, QStringLiteral("FName")).toString(), QStringLiteral("two"));

    // A read-only field loses its editable flag, and setData refuses it as well, for callers that
    // do not look at the flags.
    ds.setFieldReadOnly(QStringLiteral("FName"), true);
    EXPECT_FALSE(model.flags(model.index(0, 1)) & Qt::ItemIsEditable);
    EXPECT_FALSE(model.setData(model.index(0, 1), QStringLiteral("x")));
}

TEST(DataSetModelLifetime, OutlivesItsDataSet)
{
    DataSetModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    {
        // Ends with the inner block, before the model does. The model must then drop its pointer
        // and report no rows or columns, since a view may still ask it.
        DataSet ds;
        ds.addField(QStringLiteral("A"), FieldType::Integer);
        ds.createDataSet();
        ds.appendRecord({1});
        model.setDataSet(&ds);
        EXPECT_EQ(model.rowCount(), 1);
    }
    EXPECT_EQ(model.dataSet(), nullptr);
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(model.columnCount(), 0);
}

} // namespace
