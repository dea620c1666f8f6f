// The base forms driven as a module would use them: a sample document list
// and a sample master table, each written in a few dozen lines, over a
// scratch account set on both engines.
#include "corekit/base/Registry.h"
#include "corekit/base/TextStore.h"
#include "corekit/core/FormRegistry.h"
#include "corekit/core/Messages.h"
#include "corekit/core/Session.h"
#include "corekit/data/Commfun.h"
#include "corekit/data/Sysdata.h"
#include "corekit/testsupport/TestDb.h"
#include "corekit/ui/Bas200_Grid.h"
#include "corekit/ui/Bas200_More.h"
#include "corekit/ui/Bas200_Tree.h"
#include "corekit/ui/DateEdit.h"
#include "corekit/ui/MasterDataForm.h"

#include <QtCore/QMimeData>
#include <QtCore/QTemporaryDir>
#include <QtGui/QDropEvent>
#include <QtGui/QImage>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTreeView>

#include <gtest/gtest.h>

#include <memory>

using ck::kAnswerNo;
using ck::kAnswerYes;

namespace {

// --- the sample document list (what a module form looks like) ----------------

class TSmp510_01Form : public TBas200_10Form
{
public:
    // The order of the steps matters. The pickers and button must exist before they are laid out
    // and connected, and both dates must be set before the closing sbSearchClick reads them.
    // Because the constructor searches, a new form already holds the January rows before a test
    // touches it.
    explicit TSmp510_01Form(QWidget *parent = nullptr) : TBas200_10Form(QStringLiteral("SMP510"), parent)
    {
        edtFromDate = new ck::DateEdit(Panel1);
        edtToDate = new ck::DateEdit(Panel1);
        sbSearch = new QPushButton(Panel1);
        Panel1Layout->addWidget(edtFromDate);
        Panel1Layout->addWidget(edtToDate);
        Panel1Layout->addWidget(sbSearch);
        connect(sbSearch, &QPushButton::clicked, this, &TSmp510_01Form::sbSearchClick);
        // Each entry gives the field, the text id of its caption, the width, and then optionally
        // the alignment and display format. The order here is also the section order, so section 1
        // is S510_003 with width 160, which later tests address by number.
        setListColumns({{"S510_002", "SMP51001002", 80},
                        {"S510_003", "SMP51001003", 160},
                        {"S510_004", "SMP51001004", 60},
                        {"S510_005", "SMP51001005", 90, Qt::AlignRight, ",0.00"},
                        {"S510_006", "SMP51001006", 90, {}, "yyyy-mm-dd"}});
        dxDBGrid1->setSummary("S510_005", ck::SummaryKind::Sum, ",0.00");
        // The row passed in is used as a data set row, so colouring follows the record and not its
        // position on screen. Rows in other states leave the style untouched, and the model then
        // reports no foreground colour for them.
        dxDBGrid1->setStyleHook([this](int row, const QString &, ck::CellStyle &style) {
            if (ADOQuery1.value(row, "S510_004").toInt() == 2)
                style.textColor = QColor(Qt::red);
        });
        SetInterface();
        edtFromDate->setDate(QDate(2024, 1, 1));
        edtToDate->setDate(QDate(2024, 1, 31));
        sbSearchClick();
    }

    // A refused range returns before openList, so the rows of the last good search stay in the
    // grid. The check itself shows the message and moves the focus.
    void sbSearchClick()
    {
        if (!ck::checkDateRange(edtFromDate, edtToDate))
            return;
        runAction([this] {
            // The upper bound is exclusive and one day past the picked date. With 31 January
            // chosen the query asks for less than 1 February, so a row stamped at any time on the
            // 31st matches and B-1, dated 1 February, does not.
            openList("select * from SMP510 where S510_006>=? and S510_006<? order by S510_002",
                     {edtFromDate->date(), edtToDate->date().addDays(1)});
        });
    }

    // The new row is dated 20 January so that it falls inside the default range and shows up when
    // the list is queried again. Its key 99 is fixed, so a second insert in the same test would
    // break the primary key.
    void InsertEvent() override
    {
        TBas200_10Form::InsertEvent();
        // Stands in for the entry dialog a real list opens.
        Commfun::ExecSQL("insert into SMP510 (S510_001,S510_002,S510_003,S510_004,S510_005,S510_006) "
                         "values (?,?,?,1,0,?)",
                         {99, "N-99", "new", QDate(2024, 1, 20)});
    }

    // Only a row in state 1 may be deleted. For another state the message is shown and abortAction
    // has to leave the method by itself: there is no return after it, and the delete below would
    // run if it came back.
    void DeleteEvent() override
    {
        TBas200_10Form::DeleteEvent();
        if (ADOQuery1.value("S510_004").toInt() != 1) {
            Commfun::ShowMsg("UMS10000263");
            ck::abortAction();
        }
        // The row is deleted by the key read from the current record, so the data set must still
        // stand on the row the user picked.
        Commfun::DeleteTableRecord(ADOQuery1, "SMP510", "S510_001=?", {ADOQuery1.value("S510_001")});
    }

    // The three controls are created with Panel1 as parent, so Qt deletes them with the panel and
    // the form must not. They are public because the tests set dates and click the button
    // directly.
    ck::DateEdit *edtFromDate;
    ck::DateEdit *edtToDate;
    QPushButton *sbSearch;
};

// --- the sample master table: one declaration ----------------------------------

VE_REGISTER_MASTER_TABLE(TSmp100_01Form, ck::MasterTable{
    .className = "TSmp100_01Form", .programCode = "SMP100", .table = "SMP100", .keyField = "S100_001",
    .captionId = "SMP10001001", .orderBy = "S100_002",
    .fields = {{.field = "S100_002", .textId = "SMP10001002", .required = true, .unique = true},
               {.field = "S100_003", .textId = "SMP10001003", .required = true},
               {.field = "S100_004", .textId = "SMP10001004", .kind = ck::MasterField::Lookup,
                .lookupSql = "select S110_001,S110_002 from SMP110 order by S110_001"}},
    .references = {{.table = "SMP510", .column = "S510_007", .textId = "UMS10000085"}}});

// Embedded gets the SQLite text and any other kind gets the PostgreSQL text. The two differ where
// the engines do: autoincrement against an identity column, datetime against timestamp(0), real
// against numeric(19,4). A column added to one text must be added to the other.
QString ddl(ck::DbKind kind, const char *sqlite, const char *pg)
{
    return QString::fromUtf8(kind == ck::DbKind::Embedded ? sqlite : pg);
}

// Each test runs against three small tables: the documents in SMP510, the master records in SMP100
// and the lookup classes in SMP110. SMP100 starts empty, so tests that save master records can
// compare the whole table.
class FormsTest : public ck::test::DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A skip raised in the base SetUp ends only that function, so it has to be looked for here
        // before the connection is used.
        if (IsSkipped())
            return;
        // Settings go to a temporary folder that belongs to this fixture object. GoogleTest builds
        // a new fixture for each test, so a column layout stored by one test is not found by the
        // next.
        ck::setConfigFolder(m_config.path());
        conn().execBatch(ddl(kind(),
            "create table SMP110 (S110_001 integer primary key, S110_002 varchar(30));"
            "create table SMP100 (S100_001 integer primary key autoincrement, S100_002 varchar(20), "
            "  S100_003 varchar(50), S100_004 integer);"
            "create table SMP510 (S510_001 integer primary key, S510_002 varchar(20), S510_003 varchar(50), "
            "  S510_004 integer, S510_005 real, S510_006 datetime, S510_007 integer);",
            "create table SMP110 (S110_001 integer primary key, S110_002 varchar(30));"
            "create table SMP100 (S100_001 integer generated by default as identity primary key, "
            "  S100_002 varchar(20), S100_003 varchar(50), S100_004 integer);"
            "create table SMP510 (S510_001 integer primary key, S510_002 varchar(20), S510_003 varchar(50), "
            "  S510_004 integer, S510_005 numeric(19,4), S510_006 timestamp(0), S510_007 integer);"));
        conn().exec("insert into SMP110 values (1,'Retail'),(2,'Wholesale')");
        // The rows sit on the edges the tests need: A-2 is in state 2 and dated on the last day of
        // the range, B-1 is one day past it, and B-2 has a zero amount. S510_007 is null
        // throughout, so no master record counts as used until a test links one.
        const QVariantList rows[] = {
            {1, "A-1", "alpha", 1, 1234.5, QDate(2024, 1, 5), QVariant()},
            {2, "A-2", "beta", 2, 100.25, QDate(2024, 1, 31), QVariant()},
            {3, "B-1", "gamma", 1, 7.0, QDate(2024, 2, 1), QVariant()},
            {4, "B-2", "delta", 1, 0.0, QDate(2024, 1, 10), QVariant()},
        };
        for (const QVariantList &r : rows)
            conn().exec("insert into SMP510 values (?,?,?,?,?,?,?)", r);
    }

    // GoogleTest calls this after a skipped SetUp too, so it must not rely on the tables being
    // there. The settings folder is reset here because the temporary one is removed when the
    // fixture is destroyed, right afterwards.
    void TearDown() override
    {
        ck::setConfigFolder(QString());
        DbTest::TearDown();
    }

    // Reads by row number, so the result shows the order of the data set as well as its content.
    QStringList codes(ck::DataSet &ds)
    {
        QStringList out;
        for (int r = 0; r < ds.recordCount(); ++r)
            out.append(ds.value(r, "S510_002").toString());
        return out;
    }

    QTemporaryDir m_config;
};

TEST_P(FormsTest, ListFormSearchesShowsFootersAndColours)
{
    ck::ScriptedMessages msgs;
    TSmp510_01Form form;
    // The range takes in the whole last day; February is out.
    EXPECT_EQ(codes(form.ADOQuery1), QStringList({"A-1", "A-2", "B-2"}));
    EXPECT_EQ(form.FRecordCount, 3);
    EXPECT_EQ(form.dxDBGrid1->footerText("S510_002"), Commfun::GetDBString("COM00004002") + "3");
    // The footer adds up the three rows found: 1234.50 + 100.25 + 0.00 = 1,334.75. The 7.00 of B-1
    // would show here if the date range let it in.
    EXPECT_EQ(form.dxDBGrid1->footerText("S510_005"), "1,334.75");
    EXPECT_EQ(form.dxDBGrid1->cellText(0, "S510_005"), "1,234.50");
    EXPECT_EQ(form.dxDBGrid1->cellText(1, "S510_006"), "2024-01-31");
    EXPECT_EQ(form.dxDBGrid1->columnCaption("S510_003"), Commfun::GetDBString("SMP51001003"));

    QAbstractItemModel *model = form.dxDBGrid1->view()->model();
    // Row 1 is A-2, the one row in state 2, which the style hook paints red. Row 0 is in state 1
    // and must report no colour at all, not a default one.
    EXPECT_EQ(model->index(1, 0).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    EXPECT_FALSE(model->index(0, 0).data(Qt::ForegroundRole).isValid());

    // The report answers the standard variables and the column captions.
    QVariant v = "kept";
    form.ReportGetValue("PRNNM", v);
    EXPECT_EQ(v.toString(), Commfun::GetDBString("COM00006007"));
    form.ReportGetValue("S510_003", v);
    EXPECT_EQ(v.toString(), form.dxDBGrid1->columnCaption("S510_003"));
    // The value is set again before asking for an unknown name, since the previous call overwrote
    // it. That way the check tells an untouched variable from a cleared one.
    v = "kept";
    form.ReportGetValue("NOSUCH", v);
    EXPECT_EQ(v.toString(), "kept");
    EXPECT_TRUE(msgs.ids().isEmpty());
}

TEST_P(FormsTest, DateRangeChecksRefuseAndFocusTheOffendingPicker)
{
    TSmp510_01Form form;
    form.show();
    // A widget has keyboard focus only while its window is the active one, so without this call
    // the hasFocus checks below could fail even with the right picker chosen.
    QApplication::setActiveWindow(&form);
    // With both dates missing, the first picker is the one reported. With both present but
    // reversed, the focus goes to the second, as in the case from 1 February to 31 January.
    struct Case
    {
        QDate from, to;
        const char *id;
        bool focusTo;
    } cases[] = {
        {QDate(), QDate(2024, 1, 31), "UMS10000319", false},
        {QDate(2024, 1, 1), QDate(), "UMS10000319", true},
        {QDate(), QDate(), "UMS10000319", false},
        {QDate(2024, 2, 1), QDate(2024, 1, 31), "UMS10000320", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        ck::ScriptedMessages msgs;
        // Moves the focus off the pickers first, so that a picker left focused by the previous
        // case cannot make this one pass.
        form.dxDBGrid1->setFocus();
        form.edtFromDate->setDate(c.from);
        form.edtToDate->setDate(c.to);
        form.sbSearch->click();
        EXPECT_EQ(msgs.ids(), QStringList{c.id});
        EXPECT_TRUE((c.focusTo ? form.edtToDate : form.edtFromDate)->lineEdit()->hasFocus());
        EXPECT_EQ(form.ADOQuery1.recordCount(), 3);   // the grid keeps its rows
    }
    // Equal dates search that one day.
    ck::ScriptedMessages msgs;
    form.edtFromDate->setDate(QDate(2024, 1, 31));
    form.edtToDate->setDate(QDate(2024, 1, 31));
    form.sbSearch->click();
    // The same day in both pickers gives the range from 31 January up to, but not including, 1
    // February, which holds just A-2.
    EXPECT_EQ(codes(form.ADOQuery1), QStringList{"A-2"});
    EXPECT_TRUE(msgs.ids().isEmpty());
}

TEST_P(FormsTest, InsertEditDeleteFollowTheConventions)
{
    ck::ScriptedMessages msgs;
    TSmp510_01Form form;
    form.ActInsertExecute();
    EXPECT_EQ(codes(form.ADOQuery1), QStringList({"A-1", "A-2", "B-2", "N-99"}));   // queried again
    EXPECT_TRUE(form.queryAgain());

    // No to the question keeps the row; a refused state keeps it too.
    form.ADOQuery1.locate("S510_002", "B-2");
    msgs.queueAnswer(kAnswerNo);
    form.ActDeleteExecute();
    // The question is the only message: answering No ends the command before the state check could
    // add one of its own. A-2 below is answered with Yes and so gets as far as that check.
    EXPECT_EQ(msgs.ids(), QStringList{"UMS10000008"});
    form.ADOQuery1.locate("S510_002", "A-2");
    msgs.queueAnswer(kAnswerYes);
    form.ActDeleteExecute();
    EXPECT_EQ(msgs.lastId(), "UMS10000263");
    // Four seeded rows plus the inserted N-99 make five, so neither the declined nor the refused
    // delete removed anything. The count is taken from the table and not from the filtered list.
    EXPECT_EQ(conn().value("select count(*) from SMP510").toInt(), 5);

    form.ADOQuery1.locate("S510_002", "B-2");
    msgs.queueAnswer(kAnswerYes);
    form.ActDeleteExecute();
    EXPECT_FALSE(conn().exists("select 1 from SMP510 where S510_002='B-2'"));
    EXPECT_EQ(codes(form.ADOQuery1), QStringList({"A-1", "A-2", "N-99"}));
    EXPECT_EQ(form.FRecordCount, 3);

    // Commands needing a row on an empty list: "UMS10000002"; view does nothing.
    form.edtFromDate->setDate(QDate(2023, 1, 1));
    form.edtToDate->setDate(QDate(2023, 1, 31));
    form.sbSearch->click();
    ASSERT_TRUE(form.ADOQuery1.isEmpty());
    msgs.clear();
    form.ActUpdateExecute();
    form.ActDeleteExecute();
    form.ActBrowseExecute();
    form.ActLocateExecute();
    // Four commands leave three messages, because browsing is silent without a row. Delete reports
    // the missing row before it asks anything, which is why the next check finds no question left
    // without a scripted answer.
    EXPECT_EQ(msgs.ids(), QStringList({"UMS10000002", "UMS10000002", "UMS10000002"}));
    EXPECT_EQ(msgs.unscriptedQuestions(), 0);
    // An empty grid says where to drag a header once, in its group panel;
    // its own area stays blank.
    EXPECT_EQ(form.dxDBGrid1->groupPanelNotice(), " " + Commfun::GetDBString("NOT10001012"));
    form.show();
    QWidget *area = form.dxDBGrid1->view()->viewport();
    // The top left pixel serves as the background colour and each differing pixel is counted. Any
    // text or line painted in the empty area would make the count greater than zero.
    const QImage shot = area->grab().toImage();
    const QRgb blank = shot.pixel(0, 0);
    int marked = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            marked += shot.pixel(x, y) != blank;
    EXPECT_EQ(marked, 0);
}

// A label's caption used as a column header shows without its mnemonic.
TEST_P(FormsTest, HeadersShowCaptionsWithoutMnemonic)
{
    TSmp510_01Form form;
    // Two ways of writing a mnemonic have to go. A trailing bracketed key such as (&N) is dropped
    // as a whole, while in &Number just the ampersand is removed and the letter stays.
    form.dxDBGrid1->setColumnCaption("S510_002", QStringLiteral("单据编号(&N)"));
    EXPECT_EQ(form.dxDBGrid1->columnCaption("S510_002"), QStringLiteral("单据编号"));
    form.dxDBGrid1->setColumnCaption("S510_002", QStringLiteral("&Number"));
    EXPECT_EQ(form.dxDBGrid1->columnCaption("S510_002"), QStringLiteral("Number"));
}

TEST_P(FormsTest, GroupingByDroppingAHeaderOnTheGroupPanel)
{
    TSmp510_01Form form;
    form.show();
    ck::BrowseGrid *grid = form.dxDBGrid1;
    auto *panel = grid->findChild<QWidget *>("GroupPanel");
    ASSERT_TRUE(panel && panel->acceptDrops());

    // The drag is imitated by sending the events straight to the panel, with the field name as the
    // payload. The enter event must be accepted first, as Qt delivers no drop to a widget that
    // refused the drag.
    QMimeData mime;
    mime.setData("application/x-veerp-grid-field", "S510_004");
    QDragEnterEvent enter(QPoint(10, 5), Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(panel, &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(10, 5), Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(panel, &drop);
    EXPECT_EQ(grid->groupedFields(), QStringList{"S510_004"});
    EXPECT_EQ(grid->groupCount(), 2);   // states 1 and 2
    // Group rows lead their rows: [state 1] A-1 B-2 [state 2] A-2.
    QAbstractItemModel *model = grid->view()->model();
    // Three records and two group rows make five model rows. From here on model rows and data set
    // rows differ, so dataSetRow is needed to translate, and it answers -1 for a group row.
    ASSERT_EQ(model->rowCount(), 5);
    EXPECT_TRUE(model->index(0, 0).data().toString().endsWith("(2)"));
    EXPECT_EQ(grid->dataSetRow(model->index(0, 0)), -1);
    // Group rows get no row colour; rows in a group keep theirs.
    EXPECT_FALSE(model->index(3, 0).data(Qt::ForegroundRole).isValid());
    EXPECT_EQ(model->index(4, 0).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    // A click closes a group.
    Q_EMIT grid->view()->clicked(model->index(0, 0));
    // Closing the first group hides its two records, A-1 and B-2, which leaves 5 - 2 = 3 rows:
    // both group rows and A-2.
    EXPECT_EQ(model->rowCount(), 3);

    // Current row follows the data set through the groups.
    form.ADOQuery1.locate("S510_002", "A-2");
    EXPECT_EQ(grid->dataSetRow(grid->view()->currentIndex()), form.ADOQuery1.row());

    // Grouped and empty: no notice is drawn.
    form.edtFromDate->setDate(QDate(2023, 1, 1));
    form.edtToDate->setDate(QDate(2023, 1, 2));
    form.sbSearch->click();
    // No records means no groups, yet S510_004 is still set as the grouping field, so the panel
    // notice stays away. It comes back only after ungroup removes the field.
    EXPECT_EQ(grid->groupCount(), 0);
    EXPECT_TRUE(grid->groupPanelNotice().isEmpty());
    grid->ungroup("S510_004");
    EXPECT_FALSE(grid->groupPanelNotice().isEmpty());
}

TEST_P(FormsTest, ColumnLayoutIsKeptPerForm)
{
    {
        TSmp510_01Form form;
        form.show();
        QHeaderView *h = form.dxDBGrid1->view()->header();
        // Header calls take logical section numbers, which do not change when a section is moved.
        // Logical 3 is S510_005 and goes to the front; logical 1 in the next statement is still
        // S510_003, which gets the width 222.
        h->moveSection(h->visualIndex(3), 0);   // S510_005 first
        h->resizeSection(1, 222);
        form.dxDBGrid1->setColumnVisible("S510_004", false);
        form.close();
    }
    // The first form is closed and destroyed at the end of the block above, so this one can learn
    // the layout only from the stored settings.
    TSmp510_01Form again;
    again.show();
    EXPECT_EQ(again.dxDBGrid1->visibleFields(), QStringList({"S510_005", "S510_002", "S510_003", "S510_006"}));
    EXPECT_EQ(again.dxDBGrid1->view()->header()->sectionSize(1), 222);
}

// The columns are declared before the list opens: the sections that come
// with the fields keep the declared widths, and a column the form hides
// stays hidden, also when a stored layout says otherwise.
TEST_P(FormsTest, DeclaredWidthsAndHiddenColumnsHoldOnceTheListOpens)
{
    TSmp510_01Form form;
    QHeaderView *h = form.dxDBGrid1->view()->header();
    EXPECT_EQ(h->sectionSize(1), 160);
    // S510_007 is declared with its visible flag false but still takes a section. S510_003
    // therefore moves to section 2, where its width of 190 is checked.
    form.setListColumns({{"S510_002", "SMP51001002", 80},
                         {"S510_007", QString(), 0, {}, QString(), false},
                         {"S510_003", "SMP51001003", 190}});
    form.sbSearchClick();
    EXPECT_EQ(form.dxDBGrid1->visibleFields(), QStringList({"S510_002", "S510_003"}));
    EXPECT_EQ(h->sectionSize(2), 190);
    // Each stored part reads field, width and visible flag. The text claims that S510_007 is
    // visible, but the declaration wins and it stays hidden, while the stored width 120 does
    // replace the declared 190.
    Commfun::WriteReg("Grids/Test/Columns", "S510_002:80:1;S510_007:60:1;S510_003:120:1", Commfun::RegText);
    ASSERT_TRUE(form.dxDBGrid1->loadLayout("Grids/Test"));
    EXPECT_EQ(form.dxDBGrid1->visibleFields(), QStringList({"S510_002", "S510_003"}));
    EXPECT_EQ(h->sectionSize(2), 120);
}

// --- master table -----------------------------------------------------------------------------

TEST_P(FormsTest, MasterTableRegisteredInOneDeclarationWorksEndToEnd)
{
    ck::ScriptedMessages msgs;
    // The name is given in lower case although it was registered in mixed case, so the lookup must
    // ignore case. The form has no parent, which makes the unique_ptr its owner.
    std::unique_ptr<QWidget> w(ck::FormRegistry::instance().create("tsmp100_01form", nullptr));
    auto *form = dynamic_cast<ck::TMasterDataForm *>(w.get());
    ASSERT_NE(form, nullptr);
    form->show();
    QApplication::setActiveWindow(form);
    auto *code = qobject_cast<QLineEdit *>(form->editorOf("S100_002"));
    auto *name = qobject_cast<QLineEdit *>(form->editorOf("S100_003"));
    auto *cls = qobject_cast<QComboBox *>(form->editorOf("S100_004"));
    ASSERT_TRUE(code && name && cls);
    EXPECT_EQ(cls->count(), 2);

    // Required field missing: refused, the edit page keeps what was typed.
    form->ActInsertExecute();
    EXPECT_EQ(form->FMode(), "ADD");
    EXPECT_EQ(form->PageControl1->currentWidget(), form->TabSheet2);
    code->setText("  C1 ");
    form->ActSaveExecute();
    EXPECT_FALSE(form->lastSaveSucceeded());
    EXPECT_EQ(msgs.lastId(), "CKU10003001");
    EXPECT_TRUE(name->hasFocus());
    EXPECT_EQ(code->text(), "  C1 ");
    name->setText("First");
    cls->setCurrentIndex(1);
    form->ActSaveExecute();
    ASSERT_TRUE(form->lastSaveSucceeded());
    // The code was typed with blanks around it and is stored as C1. The trimming applies to what
    // is saved, since the refused attempt above left the editor text as typed. The second combo
    // entry, Wholesale, is stored as its key 2.
    EXPECT_EQ(conn().row("select S100_002,S100_003,S100_004 from SMP100"), QVariantList({"C1", "First", 2}));
    EXPECT_EQ(form->dxDBGrid1->cellText(0, "S100_004_LK"), "Wholesale");

    // A second row with the same code is refused; another code is taken.
    form->ActInsertExecute();
    code->setText("C1");
    name->setText("Second");
    form->ActSaveExecute();
    EXPECT_EQ(msgs.lastId(), "CKU10003002");
    EXPECT_TRUE(code->hasFocus());
    // A refused save leaves the form in its adding state, so correcting the code and saving again
    // is enough and no second insert command is needed.
    code->setText("C2");
    form->ActSaveExecute();
    ASSERT_TRUE(form->lastSaveSucceeded());
    EXPECT_EQ(form->FRecordCount, 2);

    // Editing a row keeps its own code without a uniqueness complaint.
    form->ADOQuery1.locate("S100_002", "C1");
    form->ActUpdateExecute();
    EXPECT_EQ(name->text(), "First");
    name->setText("First renamed");
    form->ActSaveExecute();
    ASSERT_TRUE(form->lastSaveSucceeded());
    EXPECT_EQ(conn().value("select S100_003 from SMP100 where S100_002='C1'").toString(), "First renamed");

    // A used row cannot be deleted; an unused one goes after a Yes.
    const QVariant usedId = conn().value("select S100_001 from SMP100 where S100_002='C1'");
    // Links a document to C1 through S510_007, the column named in the reference declaration. The
    // delete is then refused with that reference's own message, and no question is asked first.
    conn().exec("update SMP510 set S510_007=? where S510_001=1", {usedId});
    form->ADOQuery1.locate("S100_002", "C1");
    msgs.clear();
    form->ActDeleteExecute();
    EXPECT_EQ(msgs.ids(), QStringList{"UMS10000085"});
    form->ADOQuery1.locate("S100_002", "C2");
    msgs.queueAnswer(kAnswerYes);
    form->ActDeleteExecute();
    EXPECT_EQ(msgs.lastId(), "UMS10000008");
    EXPECT_EQ(conn().column("select S100_002 from SMP100"), QVariantList{"C1"});
    EXPECT_EQ(form->ADOQuery1.recordCount(), 1);
}

TEST_P(FormsTest, MasterRulesRunWithoutAWindow)
{
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
    // This table leaves out the captions, the order and the reference's message id. The rule
    // functions take the connection and plain values, so no form is needed to run them.
    const ck::MasterTable table{.className = "TSmp100_01Form", .programCode = "SMP100", .table = "SMP100",
                                .keyField = "S100_001",
                                .fields = {{.field = "S100_002", .required = true, .unique = true}},
                                .references = {{.table = "SMP510", .column = "S510_007"}}};
#pragma GCC diagnostic pop
    conn().exec("insert into SMP100 (S100_002,S100_003) values ('X','x')");
    const QVariant id = conn().value("select S100_001 from SMP100");
    using P = std::optional<ck::FieldProblem>;
    // The field name is matched without regard to case, and the problem carries the declared
    // spelling. A value of blanks counts as missing. The empty last argument stands for a new
    // record, which has no key yet.
    EXPECT_EQ(ck::checkMasterRecord(conn(), table, {{"s100_002", " "}}, {}),
              P(ck::FieldProblem{"S100_002", "CKU10003001"}));
    // The value is trimmed before it is compared, so "X " clashes with the stored X. Passing the
    // record's own key, as the next check does, leaves that record out of the search and the same
    // code is accepted.
    EXPECT_EQ(ck::checkMasterRecord(conn(), table, {{"S100_002", "X "}}, {}),
              P(ck::FieldProblem{"S100_002", "CKU10003002"}));
    EXPECT_EQ(ck::checkMasterRecord(conn(), table, {{"S100_002", "X"}}, id), std::nullopt);
    EXPECT_EQ(ck::checkMasterDelete(conn(), table, id), std::nullopt);
    conn().exec("update SMP510 set S510_007=?", {id});
    // The reference declared here has no message id, so the general one is returned in place of
    // the specific text seen in the form test.
    EXPECT_EQ(ck::checkMasterDelete(conn(), table, id)->textId, "CKU10003003");

    ck::MasterTable bad = table;
    // orderBy becomes part of the SQL text and cannot be bound as a parameter, so validation
    // refuses this value by throwing.
    bad.orderBy = "S100_002; drop table SMP100";
    EXPECT_THROW(ck::validateMasterTable(bad), std::logic_error);
}

// --- record dialogs, header and lines, trees, wizards ------------------------------------------

// Key fields are drawn exactly in the style and colour the system parameters
// chose, and follow a change at once.
TEST_P(FormsTest, KeyFieldsWearTheChosenStyle)
{
    ck::Session &s = ck::session();
    // The session is shared by the whole process, so both settings are kept here and put back at
    // the end. Otherwise the changed key style would carry over into later tests.
    const int oldStyle = s.AKeyStyle, oldColour = s.AKeyColor;
    s.AKeyStyle = 2 | 4;                  // italic, underlined
    s.AKeyColor = 255;                    // red (0x00BBGGRR)
    TBas200_16Form dialog("SMP100");
    QLabel *key = dialog.addEditRow("SMP10001002", new QLineEdit, "S100_002", true);
    QLabel *plain = dialog.addEditRow("SMP10001003", new QLineEdit, "S100_003");
    EXPECT_FALSE(key->font().bold());
    EXPECT_TRUE(key->font().italic());
    EXPECT_TRUE(key->font().underline());
    EXPECT_EQ(key->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    EXPECT_FALSE(plain->font().italic());
    EXPECT_NE(plain->palette().color(QPalette::WindowText), QColor(255, 0, 0));

    s.AKeyStyle = 0;                      // no style: only the colour marks them
    // The colour has blue in the high byte: 16711680 is 0xFF0000 and so pure blue, just as 255
    // above fills the low byte and gives red.
    s.AKeyColor = 16711680;               // blue
    ck::applyKeyFieldStyle(&dialog);
    EXPECT_FALSE(key->font().bold());
    EXPECT_FALSE(key->font().italic());
    EXPECT_EQ(key->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    EXPECT_NE(plain->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    s.AKeyStyle = oldStyle;
    s.AKeyColor = oldColour;
}

TEST_P(FormsTest, RecordDialogSavesOrKeepsWhatWasTyped)
{
    ck::ScriptedMessages msgs;
    TBas200_16Form dialog("SMP100");
    dialog.ADOQuery1.open("select * from SMP100 order by S100_001");
    dialog.ADOQuery1.setUpdateTable("SMP100", {"S100_001"}, "S100_001");
    auto *code = new QLineEdit;
    auto *name = new QLineEdit;
    dialog.addEditRow("SMP10001002", code, "S100_002", true);
    dialog.addEditRow("SMP10001003", name, "S100_003");
    dialog.FMode = "ADD";
    // The handler is called directly to load the editors from the current record. It comes after
    // the rows are added and the mode is set; with mode UPD further down, it is what puts the
    // stored name into the editor.
    dialog.ADOQuery1AfterScroll();
    name->setText("Nameless");
    EXPECT_FALSE(dialog.bbtnOkClick());
    EXPECT_EQ(msgs.lastId(), "CKU10003001");
    EXPECT_EQ(name->text(), "Nameless");
    code->setText("K1");
    EXPECT_TRUE(dialog.bbtnOkClick());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(conn().row("select S100_002,S100_003 from SMP100"), QVariantList({"K1", "Nameless"}));

    TBas200_16Form again("SMP100");
    again.ADOQuery1.open("select * from SMP100 order by S100_001");
    auto *shown = new QLineEdit;
    again.addEditRow("SMP10001003", shown, "S100_003");
    again.FMode = "UPD";
    again.ADOQuery1AfterScroll();
    EXPECT_EQ(shown->text(), "Nameless");
}

TEST_P(FormsTest, HeaderAndLinesEditorNumbersAndStamps)
{
    conn().execBatch(ddl(kind(),
        "create table SMP600 (S600_001 varchar(30) primary key, S600_002 varchar(50), S600_003 datetime, "
        "S600_004 varchar(20), S600_005 datetime, S600_006 varchar(20));",
        "create table SMP600 (S600_001 varchar(30) primary key, S600_002 varchar(50), S600_003 timestamp(0), "
        "S600_004 varchar(20), S600_005 timestamp(0), S600_006 varchar(20));"));
    conn().exec("insert into SMP600 (S600_001,S600_002) values ('P-1','first')");
    ck::session().AUserName = "tester";
    ck::ScriptedMessages msgs;
    TBas200_13Form editor("SMP600");
    editor.FTableName = "SMP600";
    editor.FKeyField = "S600_001";
    editor.setStampFields("S600_003", "S600_004", "S600_005", "S600_006");
    editor.ADOQuery1.open("select * from SMP600 where S600_001=?", {QString()});
    editor.ADOQuery1.setUpdateTable("SMP600", {"S600_001"});
    auto *name = new QLineEdit;
    editor.addEditRow("SMP60002002", name, "S600_002");
    editor.FMode = "ADD";
    editor.ADOQuery1AfterScroll();
    editor.SetEmptyInit();
    // No code has been entered yet, so saving is refused. The next attempt uses P-1, which the
    // seeded row already has, and gets a different message. P-2 is free and goes through.
    EXPECT_FALSE(editor.bbtnOkClick());
    EXPECT_EQ(msgs.lastId(), "CKU10005001");
    editor.edtCode->setText("P-1");
    EXPECT_FALSE(editor.bbtnOkClick());
    EXPECT_EQ(msgs.lastId(), "CKU10005002");
    editor.edtCode->setText("P-2");
    name->setText("second");
    ASSERT_TRUE(editor.bbtnOkClick());
    const QVariantList row = conn().row("select S600_002,S600_004,S600_006 from SMP600 where S600_001='P-2'");
    EXPECT_EQ(row, QVariantList({"second", "tester", "tester"}));
    EXPECT_TRUE(conn().value("select S600_003 from SMP600 where S600_001='P-2'").isValid());
}

TEST_P(FormsTest, TreeMasterShowsEveryNodeOnceAndFollowsEdits)
{
    conn().execBatch("create table SMP120 (S120_001 integer primary key, S120_002 varchar(30), S120_003 integer);");
    // Root has parent 0, which no row uses as its key, so it stands at the top. Loop A and Loop B
    // name each other as parent and would never be reached from a root; the outline must still
    // show each once, with Loop A on top.
    conn().exec("insert into SMP120 values (1,'Root',0),(2,'Child',1),(3,'Loop A',4),(4,'Loop B',3)");
    ck::ScriptedMessages msgs;
    TBas200_04Form form("SMP120");
    form.ADOQuery1.setUpdateTable("SMP120", {"S120_001"});
    auto *name = new QLineEdit;
    form.addEditRow("SMP12001002", name, "S120_002", true);
    form.setTreeFields("S120_001", "S120_002", "S120_003");
    form.openList("select * from SMP120 order by S120_001");
    EXPECT_EQ(form.dxDBTreeView1->outline(), QStringList({"Root", "  Child", "Loop A", "  Loop B"}));
    form.ADOQuery1.locate("S120_001", 2);
    EXPECT_EQ(name->text(), "Child");
    form.ActUpdateExecute();
    name->setText("Leaf");
    form.ActSaveExecute();
    ASSERT_TRUE(form.lastSaveSucceeded());
    EXPECT_EQ(form.dxDBTreeView1->outline().value(1), "  Leaf");
    EXPECT_EQ(conn().value("select S120_002 from SMP120 where S120_001=2").toString(), "Leaf");
}

TEST_P(FormsTest, WizardChecksEachPageBeforeMovingOn)
{
    ck::ScriptedMessages msgs;
    TBas200_17Form wizard("SMP140");
    QStringList trail;
    bool refuse = true;
    // The first function prepares the page and the second checks it before the wizard moves on.
    // Aborting in the check keeps the wizard on the page.
    wizard.addPage(new QWidget, [&] { trail << "set1"; }, [&] {
        trail << "check1";
        if (refuse) {
            Commfun::ShowMsg("SMP14002001");
            ck::abortAction();
        }
    });
    wizard.addPage(new QWidget, [&] { trail << "set2"; }, [&] {
        trail << "check2";
        conn().exec("insert into SMP110 values (3,'Saved by the wizard')");
    });
    wizard.FMode = "ADD";
    wizard.ADOQuery1AfterScroll();
    EXPECT_FALSE(wizard.goNext());
    EXPECT_EQ(wizard.currentPage(), 0);
    refuse = false;
    EXPECT_TRUE(wizard.goNext());
    EXPECT_EQ(wizard.currentPage(), 1);
    // One Finish saves and closes.
    wizard.show();
    EXPECT_TRUE(wizard.goNext());
    EXPECT_FALSE(wizard.isVisible());
    EXPECT_EQ(wizard.result(), QDialog::Accepted);
    // The refused attempt adds a check1 but no second set1, so a page is not prepared again when
    // the wizard stays on it. The last page has its check run by the finishing step.
    EXPECT_EQ(trail, QStringList({"set1", "check1", "check1", "set2", "check2"}));
    EXPECT_TRUE(conn().exists("select 1 from SMP110 where S110_001=3"));
    EXPECT_TRUE(wizard.queryAgain());
}

// Parameterised tests run only once they are instantiated, so without this line none of the
// FormsTest cases would be executed.
VE_INSTANTIATE_DB_TEST(FormsTest);

} // namespace
