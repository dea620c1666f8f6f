// The analysis base on a small analysis of its own, no module involved: a
// tree of two groups with a grouping box, figure footers, described report
// variables, a chart that follows the current row and a drill-down.
#include "corekit/analysis/AnalysisForm.h"
#include "corekit/analysis/DrillDown.h"

#include "corekit/base/TextStore.h"
#include "corekit/core/FormRegistry.h"
#include "corekit/ui/ModalRunner.h"
#include "corekit/core/Messages.h"
#include "corekit/data/Commfun.h"
#include "corekit/report/Report.h"
#include "corekit/testsupport/TestDb.h"
#include "corekit/ui/DateEdit.h"
#include "corekit/ui/WaitForm.h"

#include <QtCore/QFile>
#include <QtCore/QTimer>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeView>
#include <QtGui/QGuiApplication>
#include <QtGui/QStyleHints>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <future>
#include <memory>
#include <utility>

namespace {

using Footer = ck::AnalysisColumn::Footer;

class Described : public ck::TreeAnalysis
{
public:
    Described() : ck::TreeAnalysis(QStringLiteral("TST400"), nullptr)
    {
        ck::AnalysisSpec spec;
        spec.periodLabel = QStringLiteral("TST40001002");
        spec.groupingLabel = QStringLiteral("TST40001003");
        spec.groupings = ck::textIds(QStringLiteral("TST40001"), 9, 2);
        spec.searchText = QStringLiteral("TST40001004");
        spec.openText = QStringLiteral("TST40001005");
        spec.columns = {{.field = QStringLiteral("FName"), .type = ck::FieldType::String, .textId = QStringLiteral("TST40001006")},
                        {.field = QStringLiteral("FCount"), .label = [] { return QStringLiteral("Count"); },
                         .footer = Footer::Figure, .footerFormat = QStringLiteral(",0")},
                        {.field = QStringLiteral("FShare"), .type = ck::FieldType::Float, .format = QStringLiteral("0.00%"),
                         .footer = Footer::Figure, .footerFormat = QStringLiteral(",0.00%")}};
        spec.variables = {{QStringLiteral("FSum"), QStringLiteral("TST40001012")},
                          {QStringLiteral("FSum1"), {}, QStringLiteral("FCount")},
                          {QStringLiteral("FSum2"), {}, QStringLiteral("FShare"), QStringLiteral(",0.00")}};
        spec.read = [this](const ck::AnalysisSelection &s) -> ck::AnalysisJob {
            ++reads;
            return [s](ck::Connection &) {
                ck::AnalysisResult r;
                r.rows = {{1, 0, {QStringLiteral("Service"), 1200, 75.0}}, {2, 1, {QStringLiteral("Repair"), 400 + s.grouping, 25.0}}};
                r.footers = {{QStringLiteral("FCount"), 1200}, {QStringLiteral("FShare"), 75}};
                return r;
            };
        };
        spec.charts = {{"DBChart1", true, 1, QString(), true,
                        [this](ck::ChartView &) { drawn << ADODataSet1.value(QStringLiteral("FName")).toString(); }}};
        // No such list here: the steps run in order, then the drill-down
        // says the list is missing.
        spec.drill = {QStringLiteral("TTst510_01Form"),
                      [this] {
                          opened << QStringLiteral("range");
                          return QStringLiteral("T510_006");
                      },
                      [this](ck::DrillDown &) { opened << ADODataSet1.value(QStringLiteral("FName")).toString(); },
                      [this](ck::DrillDown &) { opened << QStringLiteral("filter"); }};
        describe(std::move(spec));
    }

    int reads = 0;
    QStringList drawn;
    QStringList opened;
};

// Reads whose job waits, when held, until the next search's reader lets it
// end: that read then arrives after a newer one, or after the form closed.
class HeldReads : public ck::GridAnalysis
{
public:
    HeldReads() : ck::GridAnalysis(QStringLiteral("TST400"), nullptr)
    {
        ck::AnalysisSpec spec;
        spec.periodLabel = QStringLiteral("TST40001002");
        spec.searchText = QStringLiteral("TST40001004");
        spec.openText = QStringLiteral("TST40001005");
        spec.keyed = false;
        spec.columns = {{.field = QStringLiteral("FName"), .type = ck::FieldType::String, .textId = QStringLiteral("TST40001006")}};
        spec.read = [this](const ck::AnalysisSelection &) -> ck::AnalysisJob {
            release();
            const QString name = QStringLiteral("read %1").arg(++reads);
            std::shared_future<void> wait;
            if (holdNext) {
                m_gate = std::make_unique<std::promise<void>>();
                wait = m_gate->get_future().share();
            }
            return [name, wait](ck::Connection &) {
                if (wait.valid())
                    wait.wait();
                ck::AnalysisResult r;
                r.rows = {{0, 0, {name}}};
                return r;
            };
        };
        describe(std::move(spec));
    }
    ~HeldReads() override { release(); }

    void release()
    {
        if (m_gate)
            std::exchange(m_gate, nullptr)->set_value();
    }

    int reads = 0;
    bool holdNext = false;

private:
    std::unique_ptr<std::promise<void>> m_gate;
};

// The list a drill-down opens: a Delete button that counts its clicks.
class ClickedList : public QDialog, public ck::DrivenList
{
public:
    explicit ClickedList(QWidget *parent = nullptr) : QDialog(parent)
    {
        Delete = new QToolButton(this);
        Delete->setGeometry(10, 10, 80, 30);
        QObject::connect(Delete, &QToolButton::clicked, [] { ++deletes; });
        resize(300, 200);
        m_data.addField(QStringLiteral("F1"), ck::FieldType::Integer);
        m_data.createDataSet();
    }
    QToolButton *Delete;
    static inline int deletes = 0;

    void driveRange(const QDate &, const QDate &, const QString &) override {}
    bool driveSelect(const QString &, const QVariant &) override { return false; }
    void driveSearch() override {}
    ck::DataSet &driveData() override { return m_data; }
    void driveCount() override {}

private:
    ck::DataSet m_data;
};
VE_REGISTER_FORM(ClickedList);

// One row that drills into ClickedList.
class Drilled : public ck::TreeAnalysis
{
public:
    Drilled() : ck::TreeAnalysis(QStringLiteral("TST400"), nullptr)
    {
        ck::AnalysisSpec spec;
        spec.periodLabel = QStringLiteral("TST40001002");
        spec.searchText = QStringLiteral("TST40001004");
        spec.openText = QStringLiteral("TST40001005");
        spec.columns = {{.field = QStringLiteral("FName"), .type = ck::FieldType::String, .textId = QStringLiteral("TST40001006")}};
        spec.read = [](const ck::AnalysisSelection &) -> ck::AnalysisJob {
            return [](ck::Connection &) {
                ck::AnalysisResult r;
                r.rows = {{1, 0, {QStringLiteral("Service")}}};
                return r;
            };
        };
        spec.drill = {QStringLiteral("ClickedList"), {}, {}, {}};
        describe(std::move(spec));
    }
};

} // namespace

class AnalysisForm : public ck::test::DbTest
{
};

TEST_P(AnalysisForm, ShowsTheFiguresAsDescribed)
{
    if (!isSqlite())
        GTEST_SKIP() << "widget test on SQLite only";
    ck::test::TempHome home;
    ck::ScriptedMessages messages;
    Described form;
    ASSERT_EQ(form.reads, 1) << "the first search runs as the form opens";
    form.drawn.clear();
    form.edtFromDate->setDate({2024, 3, 1});
    form.edtToDate->setDate({2024, 3, 31});
    form.cbType->setCurrentIndex(1);
    form.sbSearch->click();
    EXPECT_EQ(form.selection().grouping, 1);
    EXPECT_EQ(form.selection().to, QDate(2024, 3, 31));

    // The keys are hidden: FNo first, FParent after the caption column.
    ck::DataSet &data = form.ADODataSet1;
    EXPECT_EQ(data.fieldNames(), (QStringList{"FNo", "FName", "FParent", "FCount", "FShare"}));
    EXPECT_FALSE(data.field("FNo").visible);
    EXPECT_FALSE(data.field("FParent").visible);
    EXPECT_EQ(data.rowValues(1), (QVariantList{2, "Repair", 1, 401, 25.0}));
    EXPECT_EQ(data.field("FCount").displayLabel, "Count");
    EXPECT_EQ(form.dxDBTreeList1->footerText("FCount"), "1,200");
    EXPECT_EQ(form.dxDBTreeList1->footerText("FShare"), "75.00%");

    const auto variable = [&form](const char *name) {
        QVariant v(QStringLiteral("unanswered"));
        form.ReportGetValue(QLatin1String(name), v);
        return v.toString();
    };
    EXPECT_EQ(variable("AType"), form.lblType->text());
    EXPECT_EQ(variable("ATypeValue"), form.cbType->currentText());
    EXPECT_EQ(variable("AToDate"), form.edtToDate->text());
    EXPECT_EQ(variable("AYear"), "unanswered") << "no year on a range panel";
    EXPECT_EQ(variable("FSum"), Commfun::GetDBString(QStringLiteral("TST40001012"), 1));
    EXPECT_EQ(variable("FSum1"), "1,200");
    EXPECT_EQ(variable("FSum2"), "75.00") << "a variable's own format";
    EXPECT_EQ(variable("FCount"), "Count");
    EXPECT_EQ(variable("FParent"), "unanswered");

    // The row chart follows the current row, once per move, not while filling.
    EXPECT_EQ(form.drawn, QStringList{"Service"});
    data.setRow(1);
    EXPECT_EQ(form.drawn, (QStringList{"Service", "Repair"}));
    EXPECT_FALSE(form.ActOpen->icon().isNull()) << "the open icon of the lists";
    form.ActOpenExecute();
    EXPECT_EQ(form.opened, (QStringList{"range", "Repair", "filter"}));
    EXPECT_EQ(messages.ids(), QStringList{"CKC10002001"});

    // A refused range reads nothing and keeps the result.
    const int reads = form.reads;
    form.edtToDate->setDate({2024, 2, 1});
    form.sbSearch->click();
    EXPECT_EQ(messages.ids(), (QStringList{"CKC10002001", "UMS10000320"}));
    EXPECT_EQ(form.reads, reads);
    EXPECT_EQ(data.recordCount(), 2);

    // One chart prints as "<code>.png" in "Picture2", removed afterwards.
    int pictures = 0;
    ck::setAnalysisOutput([&](ck::Report &r) {
        for (const ck::PreparedPage &p : r.pages())
            for (const ck::PreparedItem &i : p.items)
                pictures += i.object.kind == ck::ObjectKind::Picture && i.object.name == "Picture2";
    });
    form.ActPrint->trigger();
    ck::setAnalysisOutput(nullptr);
    EXPECT_EQ(pictures, 1);
    EXPECT_FALSE(QFile::exists(home.file("Report/TST400.png")));
    EXPECT_EQ(form.drawn.size(), 2) << "printing walks no row the chart follows";
}

// The figures are read in the background: a new search or the form's
// closing while a read runs leaves the newer result (or the one shown), no
// busy mark, and a form that searches on.
TEST_P(AnalysisForm, AReadGivesWayToANewSearchAndToClosing)
{
    if (!isSqlite())
        GTEST_SKIP() << "widget test on SQLite only";
    ck::test::TempHome home;
    ck::ScriptedMessages messages;
    HeldReads form;
    const auto shown = [&form] { return form.ADODataSet1.value(0, QStringLiteral("FName")).toString(); };
    ASSERT_EQ(shown(), "read 1");

    form.holdNext = true;
    QTimer::singleShot(0, &form, [&form] {
        form.holdNext = false;
        form.sbSearchClick();
    });
    form.sbSearchClick();
    EXPECT_EQ(form.reads, 3);
    EXPECT_EQ(shown(), "read 3") << "the given-way read does not overwrite the newer result";
    EXPECT_EQ(form.ADODataSet1.recordCount(), 1);
    EXPECT_FALSE(ck::BusyWait::isWaiting(&form));

    form.holdNext = true;
    QTimer::singleShot(0, &form, [&form] { form.close(); });
    form.sbSearchClick();
    EXPECT_EQ(shown(), "read 3") << "closing keeps the result shown";
    EXPECT_FALSE(ck::BusyWait::isWaiting(&form));

    form.holdNext = false;
    form.sbSearchClick();
    EXPECT_EQ(form.reads, 5);
    EXPECT_EQ(shown(), "read 5");
    EXPECT_TRUE(messages.ids().isEmpty()) << messages.ids().join(' ').toStdString();
}

// A list opened by a click on Open, or by a double click on a row, appears
// under the pointer while that click is not over: its release, or a second
// press at the same spot, must not press the button of the list lying
// there. A click of the user's own after the double-click interval does.
TEST_P(AnalysisForm, AWindowOpenedByAClickTakesNoneOfThatClicksEvents)
{
    if (!isSqlite())
        GTEST_SKIP() << "widget test on SQLite only";
    ck::test::TempHome home;
    ck::ScriptedMessages messages;
    Drilled form;
    form.resize(600, 400);
    form.show();
    QCoreApplication::processEvents();
    auto *open = qobject_cast<QToolButton *>(form.ToolBar1->widgetForAction(form.ActOpen));
    ASSERT_NE(open, nullptr);
    QTreeView *tree = form.dxDBTreeList1->view();
    const QPoint row = tree->visualRect(form.dxDBTreeList1->model()->indexOfRow(0)).center();

    struct Way
    {
        const char *what;
        std::function<void()> click;
        QPoint spot;   // where the pointer is as the list opens
    };
    const QList<Way> ways{
        {"a click on Open", [&] { QTest::mouseClick(open, Qt::LeftButton, {}, open->rect().center()); },
         open->mapToGlobal(open->rect().center())},
        // The view says double-clicked on the second press; its release is still to come.
        {"a double click on the row",
         [&] {
             QTest::mousePress(tree->viewport(), Qt::LeftButton, {}, row);
             Q_EMIT tree->doubleClicked(form.dxDBTreeList1->model()->indexOfRow(0));
             QTest::mouseRelease(tree->viewport(), Qt::LeftButton, {}, row);
         },
         tree->viewport()->mapToGlobal(row)},
    };
    const int interval = QGuiApplication::styleHints()->mouseDoubleClickInterval();
    for (const Way &way : ways) {
        SCOPED_TRACE(way.what);
        for (const bool later : {false, true}) {
            SCOPED_TRACE(later ? "after the interval" : "the same click");
            ClickedList::deletes = 0;
            int opened = 0;
            ck::ScriptedModals modals([&](QDialog &d) {
                auto &list = dynamic_cast<ClickedList &>(d);
                ++opened;
                // The list's Delete lies under the pointer.
                const QPoint centre = list.Delete->rect().center();
                list.move(list.pos() + way.spot - list.Delete->mapToGlobal(centre));
                EXPECT_EQ(list.Delete->mapToGlobal(centre), way.spot);
                if (later)
                    QTest::qWait(interval + 50);
                QTest::mouseRelease(list.Delete, Qt::LeftButton, {}, centre);
                QTest::mouseClick(list.Delete, Qt::LeftButton, {}, centre);
                return 0;
            });
            if (later)
                QTest::qWait(interval + 50);   // no earlier click counts
            way.click();
            EXPECT_EQ(opened, 1);
            EXPECT_EQ(ClickedList::deletes, later ? 1 : 0);
        }
    }
    EXPECT_TRUE(messages.ids().isEmpty()) << messages.ids().join(' ').toStdString();
}

VE_INSTANTIATE_DB_TEST(AnalysisForm);
