// The pieces of the forms that need no database: filter rules and dialog,
// key filters, trees with cycles, pickers, and the grid over 100,000 rows.
#include "corekit/base/TextStore.h"
#include "corekit/core/Messages.h"
#include "corekit/core/Session.h"
#include "corekit/testsupport/TestDb.h"
#include "corekit/ui/Bas200_16.h"
#include "corekit/data/DataSet.h"
#include "corekit/ui/BaseFormsInput.h"
#include "corekit/ui/BrowseGrid.h"
#include "corekit/ui/FilterDialog.h"
#include "corekit/ui/TreeList.h"
#include "corekit/ui/VeSelData.h"

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QTimer>
#include <QtGui/QKeyEvent>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QTreeView>

#include <gtest/gtest.h>

#include <cstdio>

namespace {

// Tasks with a name, a list of executors, a code, an amount and a date.
void fillTasks(ck::DataSet &ds)
{
    // fillTasks is the shared data of the filter, key-field and picker tests below, which name its
    // rows by position or by "name/code". A change to a value or to the row order changes what
    // those tests expect.
    ds.addField("FName", ck::FieldType::String, 50);
    ds.addField("FExec", ck::FieldType::String, 200);
    ds.addField("FCode", ck::FieldType::String, 20);
    ds.addField("FAmount", ck::FieldType::Float);
    ds.addField("FDate", ck::FieldType::DateTime);
    ds.createDataSet();
    // The first two rows differ in the name only by case and a trailing blank, and in the code
    // only by case. A name match must therefore take both rows, and an exact code match only one.
    ds.appendRecord({"Repair", "Li Ming, Wang Fang", "R-01", 10.0, QDateTime(QDate(2024, 1, 5), QTime(9, 0))});
    ds.appendRecord({"repair ", "Zhao Lei", "r-01", 250.0, QDateTime(QDate(2024, 12, 31), QTime(18, 30))});
    // Midnight of January 1 is the first moment after the range that ends on 2024-12-31, while the
    // row above, at 18:30 on that day, still belongs to it. Together they pin the end of a date
    // range from both sides.
    ds.appendRecord({"Install", "Wang Fang", "I-02", 99.5, QDateTime(QDate(2025, 1, 1), QTime(0, 0))});
    ds.appendRecord({"Survey", QVariant(), "S-03", QVariant(), QVariant()});
}

// Lists the rows the data set currently counts, so under a filter it gives what the filter left.
// The name is trimmed but the code keeps its case, which is what tells "Repair/R-01" from
// "repair/r-01".
QStringList names(const ck::DataSet &ds)
{
    QStringList out;
    for (int r = 0; r < ds.recordCount(); ++r)
        out.append(ds.value(r, "FName").toString().trimmed() + "/" + ds.value(r, "FCode").toString());
    return out;
}

TEST(FilterDialog, EveryMatchTypeAlternativesAndNegation)
{
    struct Case
    {
        // Shown by SCOPED_TRACE when a case fails. In the filters the text after the match type is
        // the value, the next two are the ends of a range, and a final true negates the condition.
        const char *what;
        ck::FieldFilter filter;
        QStringList rows;
    } cases[] = {
        {"name equal ignores case and blanks", {"FName", {}, ck::MatchNameEqual, "REPAIR"}, {"Repair/R-01", "repair/r-01"}},
        {"name inside a list", {"FExec", {}, ck::MatchNameInList, "wang fang"}, {"Repair/R-01", "Install/I-02"}},
        {"code equal is exact", {"FCode", {}, ck::MatchCodeEqual, "R-01"}, {"Repair/R-01"}},
        {"number code equal", {"FAmount", {}, ck::MatchCodeEqual, "99.50"}, {"Install/I-02"}},
        {"range of numbers", {"FAmount", {}, ck::MatchRange, {}, "10", "99.5"}, {"Repair/R-01", "Install/I-02"}},
        {"date range takes the whole last day", {"FDate", {}, ck::MatchRange, {}, "2024-01-01", "2024-12-31"},
         {"Repair/R-01", "repair/r-01"}},
        {"open-ended range", {"FDate", {}, ck::MatchRange, {}, "2024-06-01", {}}, {"repair/r-01", "Install/I-02"}},
        {"or alternatives", {"FCode", {}, ck::MatchCodeEqual, "I-02 OR S-03"}, {"Install/I-02", "Survey/S-03"}},
        {"negation keeps the rest, nulls included", {"FExec", {}, ck::MatchNameInList, "Wang", {}, {}, true},
         {"repair/r-01", "Survey/S-03"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ck::DataSet ds;
        fillTasks(ds);
        Commfun::FilterDialog(&ds, false);
        // Both ends of a range count: 10 to 99.5 keeps the rows with exactly 10.0 and 99.5, and
        // drops 250.0 and the null amount.
        ck::filterDialog().addFieldInfo(c.filter);
        ck::filterDialog().ApplyFilter();
        EXPECT_EQ(names(ds), c.rows);
        // All four rows must come back, which shows that the filter hid rows and removed none.
        ck::filterDialog().ClearFilter();
        EXPECT_EQ(ds.recordCount(), 4);
        // The dialog object is shared while `ds` lives for one pass of the loop, so it is detached
        // before the set it points to is destroyed.
        Commfun::FilterDialog(nullptr, false);
    }
}

TEST(FilterDialog, ConditionsCombineAndTheSelectFieldHookFillsTheValueList)
{
    ck::DataSet ds;
    fillTasks(ds);
    Commfun::FilterDialog(&ds, false);
    // The hook answers for FName only. For another field `values` stays untouched, which is why
    // the value list is empty once FAmount is selected.
    ck::filterDialog().setOnSelectField([](const QString &field, QStringList &values) {
        if (field == "FName")
            values = {"Install", "Repair"};
    });
    ck::TFilterForm form(ck::filterDialog());
    form.selectField("FName");
    ASSERT_EQ(form.cbValue->count(), 2);
    EXPECT_EQ(form.cbValue->itemText(1), "Repair");
    form.cbValue->setCurrentIndex(1);
    // Stores the name condition before the form moves on to another field; the range typed next is
    // left pending on purpose.
    form.addCondition();
    form.selectField("FAmount");
    EXPECT_EQ(form.cbValue->count(), 0);
    form.cbMatch->setCurrentIndex(ck::MatchRange);
    form.edtMin->setText("100");
    form.applyAndClose();   // the typed range counts without "add"
    // One condition came from addCondition, the other from the pending range. The name leaves the
    // amounts 10 and 250, and the minimum of 100 leaves only 250.
    EXPECT_EQ(ck::filterDialog().FieldInfo().size(), 2);
    EXPECT_EQ(names(ds), QStringList{"repair/r-01"});

    // A second form can clear what the first one applied, because the conditions live in the
    // shared dialog object and not in the form.
    ck::TFilterForm again(ck::filterDialog());
    again.clearAndClose();
    EXPECT_EQ(ds.recordCount(), 4);
    // The hook would otherwise stay set on the shared dialog and fill the value lists of later
    // tests.
    ck::filterDialog().setOnSelectField(nullptr);
    Commfun::FilterDialog(nullptr, false);
}

// The filter and locate dialogs offer the columns of the grid that shows the
// data set, by the grid's captions: no field name the user never sees.
TEST(FilterDialog, FieldListsNameTheGridsColumns)
{
    ck::DataSet ds;
    fillTasks(ds);
    const auto offered = [](QListWidget *list) {
        QStringList out;
        for (int i = 0; i < list->count(); ++i)
            out << list->item(i)->text();
        return out;
    };
    {
        // This binding outlasts the block: the form built after the grid is attached still works
        // on `ds`, so the different field list comes from the grid alone.
        Commfun::FilterDialog(&ds, false);
        ck::TFilterForm bare(ck::filterDialog());
        EXPECT_EQ(offered(bare.lstFields), QStringList({"FName", "FExec", "FCode", "FAmount", "FDate"}));
    }
    ck::BrowseGrid grid;
    grid.setDataSet(&ds);
    // The columns stand in another order than the fields of the data set and leave three of them
    // out, so the lists below can only match if they follow the grid.
    grid.setColumns({{"FCode", "SMP00000001"}, {"FName", "SMP00000002"}});
    grid.setColumnCaption("FCode", "Code");
    grid.setColumnCaption("FName", "Task");
    ck::TFilterForm filter(ck::filterDialog());
    EXPECT_EQ(offered(filter.lstFields), QStringList({"Code", "Task"}));
    ck::TLocateForm locate(ds);
    ASSERT_EQ(locate.cbField->count(), 2);
    EXPECT_EQ(locate.cbField->itemText(1), "Task");
    // The user sees the caption, while the item's data carries the field name that the caption
    // stands for.
    EXPECT_EQ(locate.cbField->itemData(1).toString(), "FName");
    Commfun::FilterDialog(nullptr, false);
}

TEST(KeyFilters, IntegerAndFloatBoxes)
{
    struct Case
    {
        ck::DigitFilter kind;
        const char *text;
        // The selection starts at the cursor and `selected` is its length: in "1.5", cursor 1 with
        // 2 selected covers ".5", so the typed point replaces the old one.
        int cursor, selected;
        char key;
        bool accepted;
    } cases[] = {
        {ck::DigitFilter::Integer, "12", 2, 0, '3', true},
        {ck::DigitFilter::Integer, "12", 2, 0, '.', false},
        {ck::DigitFilter::Integer, "12", 0, 0, '-', false},
        {ck::DigitFilter::Integer, "12", 2, 0, '\b', true},
        {ck::DigitFilter::Float, "1.5", 3, 0, '.', false},
        {ck::DigitFilter::Float, "1.5", 1, 2, '.', true},    // replaces ".5"
        {ck::DigitFilter::Float, "15", 0, 0, '-', true},
        {ck::DigitFilter::Float, "-15", 0, 0, '-', false},
        {ck::DigitFilter::Float, "-15", 0, 0, '.', false},   // before the minus
        {ck::DigitFilter::Float, "15", 1, 0, 'e', false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.text) + " + " + c.key);
        // Backspace must pass although it is no digit, since it edits the text instead of adding
        // to it.
        EXPECT_EQ(ck::acceptsKey(c.kind, c.text, c.cursor, c.selected, QChar(c.key)), c.accepted);
    }
    QLineEdit edit("7");
    edit.setCursorPosition(1);
    QChar key('.');
    // The verdict comes back through `key`: an accepted key stays as it is, a refused one becomes
    // null. "7" has no point yet, so the float check leaves '.' alone and the integer check then
    // clears it.
    Commfun::ValidFloat(&edit, key);
    EXPECT_EQ(key, QChar('.'));
    Commfun::ValidInteger(&edit, key);
    EXPECT_TRUE(key.isNull());

    // A number box drops nothing typed; its check refuses the text instead.
    ck::installDigitFilter(&edit, ck::DigitFilter::Integer);
    // The cursor still stands after the "7", so the typed text is added behind it and gives
    // "74x.5".
    QTest::keyClicks(&edit, "4x.5");
    EXPECT_EQ(edit.text(), "74x.5");
    EXPECT_FALSE(ck::numberBoxProblem(&edit).isEmpty());
}

TEST(Dialogs, EnterMovesTheFocusAndF1OpensTheProgramsHelpPage)
{
    ck::test::TempHome home;
    ck::session().ASuper = true;
    // The folder has to exist first, because QFile creates a file but not its directories. An
    // empty page is enough, as only its address is checked.
    QDir().mkpath(home.file("help"));
    QFile page(home.file("help/SMP100.htm"));
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    page.close();
    QList<QUrl> opened;
    // Takes the place of the real opener, so no browser starts; returning true reports the page as
    // opened.
    ck::setUrlOpener([&](const QUrl &url) {
        opened.append(url);
        return true;
    });

    TBas200_16Form dialog("SMP100");
    auto *first = new QLineEdit;
    auto *second = new QLineEdit;
    dialog.addEditRow("SMP10001002", first);
    dialog.addEditRow("SMP10001003", second);
    dialog.show();
    // A widget has the keyboard focus only in the active window, so without this the hasFocus
    // check below could fail.
    QApplication::setActiveWindow(&dialog);
    first->setFocus();
    QTest::keyClick(first, Qt::Key_Return);
    EXPECT_TRUE(second->hasFocus());
    EXPECT_TRUE(dialog.isVisible());   // Enter did not press OK

    QTest::keyClick(second, Qt::Key_F1);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_TRUE(opened[0].toLocalFile().endsWith("help/SMP100.htm"));
    EXPECT_FALSE(ck::openHelp("SMP999"));   // no page, nothing opened
    EXPECT_EQ(opened.size(), 1);
    // The opener holds a reference to the local `opened`, so it must be removed before the test
    // returns.
    ck::setUrlOpener(nullptr);
}

TEST(Trees, CyclesAreShownOnceAndNothingHangs)
{
    // 1 <- 2 <- 3 at the top; 4 -> 5 -> 6 -> 4 is a cycle; 7 hangs under it; 8 points to itself.
    const QVariantList keys{1, 2, 3, 4, 5, 6, 7, 8};
    const QVariantList parents{0, 1, 2, 6, 4, 5, 5, 8};
    // Each entry is the row of the parent, or -1 for the top. Key 4 asks for key 6, which lies
    // below it, so the cycle is cut there: row 3 goes to the top, key 5 hangs under row 3, and
    // keys 6 and 7 under row 4. Key 8 names itself and goes to the top too, as do parents that
    // match no key, like 0.
    EXPECT_EQ(ck::treeParents(keys, parents), QList<int>({-1, 0, 1, -1, 3, 4, 4, -1}));
    // Repeated keys: rows that are their own parents stay at the top; an
    // orphan too; a child hangs under the first row of its parent's key.
    EXPECT_EQ(ck::treeParents({1, 1, 2, 2, 3}, {1, 1, 1, 9, 3}), QList<int>({-1, -1, 0, -1, -1}));
    // Whole-number ids go by number, anything else by text: the same tree,
    // a null parent at the top either way.
    const QVariant none(QMetaType::fromType<qlonglong>());
    // Row 2 has a null id and row 0 a null parent. Null must not match null, or row 0 would hang
    // under row 2, which is its own descendant.
    const QVariantList ids{qlonglong(1), qlonglong(2), none, qlonglong(3)}, up{none, qlonglong(1), qlonglong(2), qlonglong(9)};
    const QVariantList texts{"1", "2", QVariant(), "3"}, textUp{QVariant(), "1", "2", "9"};
    EXPECT_EQ(ck::treeParents(ids, up), QList<int>({-1, 0, 1, -1}));
    EXPECT_EQ(ck::treeParents(texts, textUp), ck::treeParents(ids, up));

    ck::DataSet ds;
    ds.addField("FNo", ck::FieldType::Integer);
    ds.addField("FName", ck::FieldType::String, 50);
    ds.addField("FParent", ck::FieldType::Integer);
    ds.createDataSet();
    for (int i = 0; i < keys.size(); ++i)
        ds.appendRecord({keys[i], QStringLiteral("n%1").arg(keys[i].toInt()), parents[i]});
    ck::TreeList tree;
    tree.setDataSet(&ds, "FNo", "FParent", {ck::GridColumn("FName")});
    // The outline indents by two blanks per level. The members of the cycle appear once each,
    // below n4 where it was cut.
    EXPECT_EQ(tree.outline(), QStringList({"n1", "  n2", "    n3", "n4", "  n5", "    n6", "    n7", "n8"}));
    // Integer keys as an analysis gives them: a member repeated once per
    // date, its own parent; a child under the first row of its parent's
    // key; an orphan; all at their place, nothing lost.
    ck::DataSet members;
    members.addField("FNo", ck::FieldType::Integer);
    members.addField("FName", ck::FieldType::String, 50);
    members.addField("FParent", ck::FieldType::Integer);
    members.createDataSet();
    // Only the first element spells out std::tuple; it fixes the element type, and the other
    // braced lists convert to it.
    for (const auto &[key, name, parent] : {std::tuple{1, "a", 1}, {2, "b", 1}, {1, "a2", 1}, {3, "c", 9}, {2, "b2", 1}})
        members.appendRecord({key, QString::fromLatin1(name), parent});
    ck::TreeList byDate;
    byDate.setDataSet(&members, "FNo", "FParent", {ck::GridColumn("FName")});
    // "b2" comes before "a2" although its row is later: both rows with key 2 hang under "a", the
    // first row with key 1, and a node's children are listed before its next sibling.
    EXPECT_EQ(byDate.outline(), QStringList({"a", "  b", "  b2", "a2", "c"}));

    // Leaves and parents carry different images.
    const QModelIndex n1 = tree.model()->index(0, 0);
    // The top level holds n1, n4 and n8, so index 2 is n8, a leaf, while n1 has children.
    const QModelIndex n8 = tree.model()->index(2, 0);
    // QIcon has no equality operator, so the cache keys are compared.
    EXPECT_NE(n1.data(Qt::DecorationRole).value<QIcon>().cacheKey(),
              n8.data(Qt::DecorationRole).value<QIcon>().cacheKey());

    // Moving a node follows a parent change of its row.
    ds.locate("FNo", 7);
    ds.edit();
    ds.setValue("FParent", 1);
    ds.post();
    // n7 leaves n5 and follows n2 with its child n3, as children of one parent keep the order of
    // their rows.
    EXPECT_EQ(tree.outline().mid(0, 4), QStringList({"n1", "  n2", "    n3", "  n7"}));
    // The moved node must still be the current one, so that tree and data set stay on the same
    // record.
    EXPECT_EQ(tree.model()->dataSetRow(tree.view()->currentIndex()), ds.row());

    ck::TreeCombo combo;
    combo.setItemsFrom(ds, "FNo", "FName", "FParent");
    EXPECT_TRUE(combo.setText("n5"));
    EXPECT_EQ(combo.currentId().toInt(), 5);
    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    // The key goes to the focus proxy, the widget that receives the combo's typing. sendEvent
    // delivers at once and does not take ownership, so the event may live on the stack.
    QApplication::sendEvent(combo.focusProxy(), &del);
    EXPECT_FALSE(combo.currentId().isValid());
    EXPECT_TRUE(combo.text().isEmpty());
}

TEST(Trees, OrderPutsEachParentBeforeItsChildrenWhateverTheDataOrder)
{
    // An analysis appends a parent after the children that made it needed.
    struct Case
    {
        const char *name;
        // For each row the row of its parent, -1 at the top: the form in which treeParents gives
        // its result.
        QList<int> parentOf;
        QList<std::pair<int, int>> order;   // (row, depth)
    };
    // In the three-level case rows 0 and 4 hang under row 1, and row 1 under row 3. So 2 and 3
    // come first at depth 0, then 1 at depth 1, then 0 and 4 at depth 2.
    const Case cases[] = {
        {"flat", {-1, -1, -1}, {{0, 0}, {1, 0}, {2, 0}}},
        {"children before their parent", {2, -1, -1, 2}, {{1, 0}, {2, 0}, {0, 1}, {3, 1}}},
        {"three levels, grandparent last", {1, 3, -1, -1, 1}, {{2, 0}, {3, 0}, {1, 1}, {0, 2}, {4, 2}}},
        {"empty", {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QList<std::pair<int, int>> order;
        for (const ck::TreeRow &r : ck::treeOrder(c.parentOf))
            order.append({r.row, r.depth});
        EXPECT_EQ(order, c.order);
    }
}

TEST(Pickers, OneRowSeveralRowsAndDimensionFlags)
{
    ck::DataSet lookup;
    fillTasks(lookup);
    {
        ck::TVeSelDataForm picker;
        picker.OpenSelData(&lookup, nullptr, {{"FCode", {}, 80}, {"FName", {}, 120}});
        EXPECT_TRUE(picker.searchFor("inst"));
        // ShowModal does not return until the form closes, so the click is queued beforehand and
        // runs in the form's own event loop. The timers below work the same way.
        QTimer::singleShot(0, &picker, [&] { picker.bbtnOk->click(); });
        EXPECT_EQ(picker.ShowModal(), ck::kModalOk);
        EXPECT_EQ(lookup.value("FCode").toString(), "I-02");   // the caller reads its own query
        QTimer::singleShot(0, &picker, [&] { picker.bbtnCancel->click(); });
        // The same form is shown twice; the second result must be Cancel and not the Ok left from
        // the first.
        EXPECT_EQ(picker.ShowModal(), ck::kModalCancel);
    }
    {
        ck::TVeSelDataAForm picker;
        picker.OpenSelData(&lookup);
        picker.selectRows({0, 3});
        EXPECT_EQ(picker.selectedValues("FCode"), QVariantList({"R-01", "S-03"}));
    }
    ck::DataSet dim;
    dim.addField("FSel", ck::FieldType::Boolean);
    dim.addField("FName", ck::FieldType::String, 20);
    dim.createDataSet();
    for (const char *n : {"North", "South", "East"})
        dim.appendRecord({false, n});
    ck::TVeSelDataBForm flags;
    flags.OpenData(&dim);
    flags.toggleRow(0);
    flags.toggleRow(2);
    // These two flags are set before the form is shown, so that Cancel has something to undo.
    EXPECT_EQ(flags.checkedRows(), QList<int>({0, 2}));
    QTimer::singleShot(0, &flags, [&] { flags.bbtnCancel->click(); });
    EXPECT_EQ(flags.ShowModal(), ck::kModalCancel);
    EXPECT_TRUE(flags.checkedRows().isEmpty());   // cancel puts the flags back
    flags.setAll(true);
    QTimer::singleShot(0, &flags, [&] { flags.bbtnOk->click(); });
    EXPECT_EQ(flags.ShowModal(), ck::kModalOk);
    EXPECT_EQ(flags.checkedRows().size(), 3);
}

TEST(BrowseGridScale, HundredThousandRowsFillPaintAndScroll)
{
    ck::DataSet ds;
    ds.addField("FNo", ck::FieldType::Integer);
    ds.addField("FName", ck::FieldType::String, 50);
    ds.addField("FGroup", ck::FieldType::Integer);
    ds.addField("FAmount", ck::FieldType::Float);
    ds.addField("FDate", ck::FieldType::DateTime);
    ds.createDataSet();
    const int rows = 100000;
    ds.disableControls();
    const QDateTime start(QDate(2024, 1, 1), QTime(8, 0));
    // The values make the results below easy to derive: i % 50 gives 50 groups of 2,000 rows, and
    // the amounts add up to 0.25 * 4,999,950,000 = 1,249,987,500. Multiples of 0.25 are exact in
    // binary, so the sum carries no rounding error.
    for (int i = 0; i < rows; ++i)
        ds.appendRecord({i + 1, QStringLiteral("Row %1").arg(i + 1), i % 50, i * 0.25, start.addSecs(i * 60)});
    ds.enableControls();

    // Starts after the rows are appended, so the first figure covers the grid's setup and
    // painting, not the filling of the data set.
    QElapsedTimer t;
    t.start();
    ck::BrowseGrid grid;
    grid.resize(1000, 700);
    grid.setDataSet(&ds);
    grid.setColumns({{"FNo", {}, 80}, {"FName", {}, 160}, {"FGroup", {}, 60},
                     {"FAmount", {}, 100, Qt::AlignRight, ",0.00"}, {"FDate", {}, 140, {}, "yyyy-mm-dd hh:nn"}});
    grid.setSummary("FAmount", ck::SummaryKind::Sum, ",0.00");
    grid.setRecordCountFooter("FNo");
    grid.setFixedColumns(2);
    grid.show();
    // repaint draws at once instead of queueing an update, so the painting falls inside the
    // measured time.
    grid.repaint();
    QApplication::processEvents();
    const qint64 firstPaint = t.elapsed();
    EXPECT_EQ(grid.footerText("FAmount"), "1,249,987,500.00");

    QScrollBar *bar = grid.view()->verticalScrollBar();
    t.restart();
    int pages = 0;
    // About 200 steps over the whole range: a maximum of 1000 gives steps of 5 and 201 pages. The
    // lower limit of 1 keeps the loop moving when the maximum is below 200, and the first pass at
    // 0 keeps `pages` from being zero in the division below.
    for (int v = 0; v <= bar->maximum(); v += std::max(1, bar->maximum() / 200), ++pages) {
        bar->setValue(v);
        // Forces a paint at each position; queued updates would merge, and the figure would miss
        // most of the work.
        grid.view()->viewport()->repaint();
    }
    const qint64 scroll = t.elapsed();

    t.restart();
    grid.groupBy("FGroup");
    grid.repaint();
    const qint64 grouping = t.elapsed();
    EXPECT_EQ(grid.groupCount(), 50);
    // The count covers the 100,000 records only, without the 50 groups. Its caption is looked up,
    // so the test does not depend on the wording.
    EXPECT_EQ(grid.footerText("FNo"), Commfun::GetDBString("COM00004002") + "100000");

    std::printf("[ grid 100k ] fill + first paint %lld ms; %d scroll steps with repaint %lld ms (%.2f ms each); "
                "group by a column %lld ms\n",
                firstPaint, pages, scroll, double(scroll) / pages, grouping);
    // Generous bounds: they catch work per row on every paint, not a slow machine.
    if (ck::test::measuresSpeed()) {
        // The times are printed on every run, but the limits apply only where measuresSpeed says
        // that timing counts.
        EXPECT_LT(firstPaint, 5000);
        EXPECT_LT(double(scroll) / pages, 50.0);
    }
}

} // namespace
