// The statements a user action costs do not grow with the rows or the
// category tree: the same actions on a small part of the fixture (a tree of
// three levels, a few tasks) and on a large one (four levels, 85 categories,
// hundreds of tasks) run the same number of statements, each a round trip to
// a server elsewhere. Both engines.
#include "TaskFixture.h"

#include "Tas400_01.h"
#include "Tas510_01.h"
#include "Tas510_02.h"
#include "TaskForms.h"

#include "corekit/core/Messages.h"
#include "corekit/core/Session.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>

#include <gtest/gtest.h>

namespace {

// Statements run (on every connection of the process, the workers'
// included) while `action` runs.
quint64 statementsOf(const std::function<void()> &action)
{
    const quint64 before = ck::Connection::statementsRun();
    action();
    return ck::Connection::statementsRun() - before;
}

struct Part
{
    QString name;
    QDate from, to;
    qint64 root = 0;
    QList<qint64> leaves;
};

} // namespace

class TaskStatements : public TaskTest
{
protected:
    void SetUp() override
    {
        TaskTest::SetUp();
        if (IsSkipped())
            return;
        ck::session().AByTotal = "T510_006";
        ck::session().AByFinish = "T510_028";
        ck::session().AStatusNo = "3";
        m_small = build("Small", {2024, 3, 1}, 2, 2, 8);
        m_large = build("Large", {2024, 5, 1}, 3, 4, 320);
    }

    // A tree under a root of its own, `levels` below the root with `fanOut`
    // children each; `tasks` tasks spread over the leaves within one month.
    Part build(const QString &name, const QDate &month, int levels, int fanOut, int tasks)
    {
        Part p{name, month, month.addMonths(1).addDays(-1)};
        p.root = addCategory(name, 0);
        QList<qint64> level{p.root};
        for (int l = 0; l < levels; ++l) {
            QList<qint64> next;
            for (qint64 parent : level)
                for (int c = 0; c < fanOut; ++c)
                    next << addCategory(QStringLiteral("%1 %2.%3").arg(name).arg(l).arg(next.size()), parent);
            level = next;
        }
        p.leaves = level;
        for (int t = 0; t < tasks; ++t) {
            const QString no = QStringLiteral("%1-%2").arg(name.left(1)).arg(t, 4, 10, QLatin1Char('0'));
            addTask(no, t % 3 == 0 ? 3 : 1, p.leaves.at(t % p.leaves.size()), month.addDays(t % 28));
            if (t % 3 == 0)
                conn().exec("update TAS510 set T510_028=? where T510_001=?", {month.addDays(t % 28 + 1).startOfDay(), no});
        }
        return p;
    }

    Part m_small, m_large;
};

TEST_P(TaskStatements, DoNotGrowWithRowsOrTree)
{
    ck::ScriptedMessages msgs;
    struct Counts
    {
        quint64 search = 0, categorySearch = 0, analysis = 0, categoryAnalysis = 0, save = 0, drillDown = 0;
        int listed = 0;
    };
    const auto measure = [&](const Part &p) {
        SCOPED_TRACE(p.name.toStdString());
        Counts c;
        TTas510_01Form list;
        list.edtFromDate->setDate(p.from);
        list.edtToDate->setDate(p.to);
        c.search = statementsOf([&] { list.sbSearchClick(); });
        c.listed = list.FRecordCount;
        tas::selectComboId(list.cbClass, p.root);
        c.categorySearch = statementsOf([&] { list.sbSearchClick(); });
        EXPECT_EQ(list.FRecordCount, c.listed);

        TTas400_01Form analysis;
        analysis.edtFromDate->setDate(p.from);
        analysis.edtToDate->setDate(p.to);
        analysis.cbType->setCurrentIndex(0);
        c.analysis = statementsOf([&] { analysis.sbSearchClick(); });
        EXPECT_EQ(qint64(analysis.footer(QStringLiteral("FTotal"))), c.listed);
        tas::selectComboId(analysis.cbClass, p.root);
        c.categoryAnalysis = statementsOf([&] { analysis.sbSearchClick(); });
        EXPECT_EQ(qint64(analysis.footer(QStringLiteral("FTotal"))), c.listed);

        // The drill-down of the root's row: the list made, searched, shown.
        EXPECT_TRUE(analysis.ADODataSet1.locate("FNo", p.root));
        int shown = -1;
        tas::setDialogRunner([&](QDialog &d) {
            shown = dynamic_cast<TTas510_01Form &>(d).ADOQuery1.recordCount();
            return 0;
        });
        c.drillDown = statementsOf([&] { analysis.ActOpenExecute(); });
        tas::setDialogRunner(nullptr);
        EXPECT_EQ(shown, c.listed);

        TTas510_02Form task;
        task.OpenData(QString());
        task.ActInsertExecute();
        task.edtName->setText("New in " + p.name);
        tas::selectComboId(task.cbClass, p.leaves.last());
        tas::selectComboId(task.cbCustomer, m_customer);
        tas::selectComboId(task.cbManager, m_employee);
        bool saved = false;
        c.save = statementsOf([&] { saved = task.bbtnOkClick(); });
        EXPECT_TRUE(saved);
        return c;
    };
    const Counts small = measure(m_small);
    const Counts large = measure(m_large);
    ASSERT_EQ(small.listed, 8);
    ASSERT_EQ(large.listed, 320);

    EXPECT_EQ(small.search, large.search);
    EXPECT_EQ(small.categorySearch, large.categorySearch);
    EXPECT_EQ(small.analysis, large.analysis);
    EXPECT_EQ(small.categoryAnalysis, large.categoryAnalysis);
    EXPECT_EQ(small.drillDown, large.drillDown);
    EXPECT_EQ(small.save, large.save);
    // The search itself; with a category, its subtree read once first.
    EXPECT_EQ(large.search, 1u);
    EXPECT_EQ(large.categorySearch, 2u);
    // Total and finished counts, the tree for the roll-up once; a category
    // adds the read of its subtree.
    EXPECT_EQ(large.analysis, 3u);
    EXPECT_EQ(large.categoryAnalysis, 4u);
}

VE_INSTANTIATE_DB_TEST(TaskStatements);
