// Band rows over the grid and tree columns: cells follow widths, moves,
// hidden columns and horizontal scrolling; fixed bands freeze their columns.
#include "corekit/base/TextStore.h"
#include "corekit/data/DataSet.h"
#include "corekit/ui/BrowseGrid.h"
#include "corekit/ui/GridFooter_p.h"
#include "corekit/ui/TreeList.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QTreeView>

#include <gtest/gtest.h>

namespace {

// (left, width, caption) of every band cell, left relative to the view's frame.
struct Span
{
    int left;
    int width;
    QString caption;
    bool operator==(const Span &o) const { return left == o.left && width == o.width && caption == o.caption; }
};

void PrintTo(const Span &s, std::ostream *os)
{
    *os << "(" << s.left << ", " << s.width << ", \"" << s.caption.toStdString() << "\")";
}

std::vector<Span> spans(QWidget *bandHeader, QTreeView *view)
{
    std::vector<Span> out;
    for (const ck::BandBar::Cell &c : static_cast<ck::BandBar *>(bandHeader)->cells())
        out.push_back({c.rect.left() - view->frameWidth(), c.rect.width(), c.caption});
    return out;
}

ck::GridBand band(const QString &caption, const QStringList &fields, bool fixed = false)
{
    ck::GridBand b(QString(), fields, fixed);
    b.caption = caption;
    return b;
}

void fillMonths(ck::DataSet &ds)
{
    ds.addField("FNo", ck::FieldType::Integer);
    ds.addField("FName", ck::FieldType::String, 50);
    // Captions narrower than the columns: a column is never narrower than its caption.
    ds.addField("FJanTotal", ck::FieldType::Integer, 0, "T");
    ds.addField("FJanDone", ck::FieldType::Integer, 0, "D");
    ds.addField("FFebTotal", ck::FieldType::Integer, 0, "T");
    ds.addField("FFebDone", ck::FieldType::Integer, 0, "D");
    ds.addField("FParent", ck::FieldType::Integer);
    ds.createDataSet();
    ds.appendRecord({1, "Sales", 10, 8, 12, 11, 0});
    ds.appendRecord({2, "Service", 4, 4, 6, 2, 1});
}

const QList<ck::GridColumn> kColumns{{"FName", {}, 100}, {"FJanTotal", {}, 60}, {"FJanDone", {}, 70},
                                     {"FFebTotal", {}, 80}, {"FFebDone", {}, 90}};

} // namespace

TEST(Bands, GridCellsFollowWidthsScrollHiddenAndMovedColumns)
{
    ck::DataSet ds;
    fillMonths(ds);
    ck::BrowseGrid grid;
    grid.resize(300, 200);
    grid.setDataSet(&ds);
    grid.setColumns(kColumns);
    EXPECT_TRUE(grid.bandHeader()->isHidden());
    grid.setBands({band("January", {"FJanTotal", "FJanDone"}), band("February", {"FFebTotal", "FFebDone"})});
    grid.show();
    QApplication::processEvents();
    QTreeView *view = grid.view();
    QHeaderView *h = view->header();
    ASSERT_FALSE(grid.bandHeader()->isHidden());
    EXPECT_EQ(spans(grid.bandHeader(), view), (std::vector<Span>{{0, 100, ""}, {100, 130, "January"}, {230, 170, "February"}}));

    h->resizeSection(2, 100);   // FJanDone
    EXPECT_EQ(spans(grid.bandHeader(), view), (std::vector<Span>{{0, 100, ""}, {100, 160, "January"}, {260, 170, "February"}}));

    ASSERT_GE(view->horizontalScrollBar()->maximum(), 50);
    view->horizontalScrollBar()->setValue(50);
    EXPECT_EQ(spans(grid.bandHeader(), view), (std::vector<Span>{{-50, 100, ""}, {50, 160, "January"}, {210, 170, "February"}}));
    view->horizontalScrollBar()->setValue(0);
    grid.bandHeader()->repaint();

    // A hidden column leaves its band; a column dragged out of its band splits it.
    grid.setColumnVisible("FJanTotal", false);
    EXPECT_EQ(spans(grid.bandHeader(), view), (std::vector<Span>{{0, 100, ""}, {100, 100, "January"}, {200, 170, "February"}}));
    h->moveSection(h->visualIndex(3), 0);   // FFebTotal to the front
    EXPECT_EQ(spans(grid.bandHeader(), view),
              (std::vector<Span>{{0, 80, "February"}, {80, 100, ""}, {180, 100, "January"}, {280, 90, "February"}}));

    // Setting the bands again puts each band's columns together, in the band's order.
    grid.setColumnVisible("FJanTotal", true);
    grid.setBands({band("January", {"FJanDone", "FJanTotal"}), band("February", {"FFebTotal", "FFebDone"})});
    EXPECT_EQ(grid.visibleFields(), QStringList({"FFebTotal", "FFebDone", "FName", "FJanDone", "FJanTotal"}));

    grid.clearBands();
    EXPECT_TRUE(grid.bandHeader()->isHidden());
    EXPECT_TRUE(grid.bands().isEmpty());
}

TEST(Bands, FixedBandsFreezeTheirColumnsAndClearingRestoresTheCount)
{
    ck::DataSet ds;
    fillMonths(ds);
    ck::BrowseGrid grid;
    grid.resize(300, 200);
    grid.setDataSet(&ds);
    grid.setColumns(kColumns);
    ck::GridBand feb("COM00004002", {"FFebTotal", "FFebDone"}, true);
    grid.setBands({band("January", {"FJanTotal", "FJanDone"}), feb});
    grid.show();
    QApplication::processEvents();
    EXPECT_EQ(grid.visibleFields(), QStringList({"FFebTotal", "FFebDone", "FName", "FJanTotal", "FJanDone"}));
    EXPECT_EQ(grid.fixedColumns(), 2);
    const QString febCaption = Commfun::GetDBString("COM00004002", 1);

    // The fixed band stays put; the scrolling cells are cut where it ends.
    QTreeView *view = grid.view();
    view->horizontalScrollBar()->setValue(60);
    EXPECT_EQ(spans(grid.bandHeader(), view),
              (std::vector<Span>{{0, 170, febCaption}, {170, 40, ""}, {210, 130, "January"}}));

    // Hiding a column of a fixed band shrinks the frozen part with it.
    grid.setColumnVisible("FFebDone", false);
    EXPECT_EQ(grid.fixedColumns(), 1);

    grid.clearBands();
    EXPECT_EQ(grid.fixedColumns(), 0);
    EXPECT_TRUE(grid.bandHeader()->isHidden());
}

// An analysis sets its bands before its data set has fields, and rebuilds
// the fields at every search: the grid places the new sections in their
// bands, while a mere refill keeps what the user moved.
TEST(Bands, FieldsThatArriveLaterArePlacedInTheirBands)
{
    ck::DataSet ds;
    ck::BrowseGrid grid;
    grid.resize(300, 200);
    grid.setDataSet(&ds);
    grid.setBands({band("February", {"FFebTotal", "FFebDone"}, true), band("January", {"FJanTotal", "FJanDone"})});
    grid.show();
    fillMonths(ds);
    QApplication::processEvents();
    EXPECT_EQ(grid.visibleFields(),
              QStringList({"FFebTotal", "FFebDone", "FNo", "FName", "FJanTotal", "FJanDone", "FParent"}));
    EXPECT_EQ(grid.fixedColumns(), 2);

    QHeaderView *h = grid.view()->header();
    h->moveSection(h->visualIndex(h->logicalIndex(6)), 2);   // the user drags the last column into the middle
    const QStringList moved = grid.visibleFields();
    ds.close();
    ds.createDataSet();
    ds.appendRecord({3, "Repairs", 1, 1, 2, 2, 0});
    EXPECT_EQ(grid.visibleFields(), moved);
}

TEST(Bands, TreeCellsFollowColumnsAndClearingHidesTheRow)
{
    ck::DataSet ds;
    fillMonths(ds);
    ck::TreeList tree;
    tree.resize(200, 200);
    tree.setBands({band("February", {"FFebTotal", "FFebDone"}, true), band("January", {"FJanTotal", "FJanDone"})});
    tree.setDataSet(&ds, "FNo", "FParent", kColumns);
    tree.show();
    QApplication::processEvents();
    QTreeView *view = tree.view();
    // Set before the data: the bands are applied when the columns arrive.
    // (Selecting the current node scrolled its caption column into view.)
    view->horizontalScrollBar()->setValue(0);
    EXPECT_EQ(spans(tree.bandHeader(), view), (std::vector<Span>{{0, 170, "February"}, {170, 100, ""}, {270, 130, "January"}}));

    view->header()->hideSection(3);   // FFebTotal
    view->horizontalScrollBar()->setValue(30);
    EXPECT_EQ(spans(tree.bandHeader(), view), (std::vector<Span>{{-30, 90, "February"}, {60, 100, ""}, {160, 130, "January"}}));

    tree.clearBands();
    EXPECT_TRUE(tree.bandHeader()->isHidden());
}
