// The last guard (an action that throws is shown and the program goes on)
// and exact amount footers.
#include "corekit/base/DbError.h"
#include "corekit/base/Money.h"
#include "corekit/core/Messages.h"
#include "corekit/data/DataSet.h"
#include "corekit/ui/Application.h"
#include "corekit/ui/Bas100_01.h"
#include "corekit/ui/BaseFormsInput.h"
#include "corekit/ui/BrowseGrid.h"

#include "corekit/testsupport/TestDb.h"

#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Text id under which a caught standard exception is shown; its type and what() go into the
// detail.
constexpr char kActionFailed[] = "CKU10006001";

TEST(LastGuard, RunActionShowsAnyExceptionAndReturnsFalse)
{
    ck::ScriptedMessages messages;
    ck::TBas100_01Form form(QStringLiteral("TST100"));
    EXPECT_FALSE(form.runAction([] { throw std::runtime_error("disk full"); }));
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(messages.lastId(), QLatin1String(kActionFailed));
    EXPECT_EQ(messages.messages().last().kind, ck::Message::Kind::Error);
    EXPECT_EQ(messages.messages().last().detail, QStringLiteral("std::runtime_error: disk full"));

    // An Abort makes the action fail without a message. The count of 2 below is therefore the
    // runtime_error and the int.
    EXPECT_FALSE(form.runAction([] { throw ck::Abort(); }));
    // A thrown int has no what(), so the detail holds the type name alone.
    EXPECT_FALSE(form.runAction([] { throw 42; }));
    EXPECT_EQ(messages.messages().last().detail, QStringLiteral("int"));
    EXPECT_EQ(messages.messages().size(), 2) << "an abort says nothing";
    EXPECT_TRUE(form.runAction([] {}));
}

// A click whose handler throws goes through the application's notify() (the
// tests' application reports as ck::Application does while messages are
// scripted): the error is shown, and the next click and the next timer
// still run.
TEST(LastGuard, AnExceptionOutOfAnEventHandlerIsShownAndTheEventLoopGoesOn)
{
    // Checked first, because with a plain QApplication the exceptions thrown below would leave the
    // event handler with nothing to catch them.
    ASSERT_TRUE(dynamic_cast<ck::GuardedApplication<QApplication> *>(QCoreApplication::instance()));
    ck::ScriptedMessages messages;
    QPushButton button(QStringLiteral("Go"));
    int clicks = 0;
    QObject::connect(&button, &QPushButton::clicked, [&] {
        // Counted before anything is thrown, so each click takes its own branch: the first throws
        // a standard exception, the second a DbError, the third nothing.
        ++clicks;
        if (clicks == 1)
            throw std::runtime_error("first click fails");
        if (clicks == 2)
            throw ck::DbError(QStringLiteral("connection lost"));
    });
    button.show();
    {
        // Its scope covers just the two clicks that throw; the third runs outside it.
        const ck::test::UnwindLeaksIgnored unwinding;
        QTest::mouseClick(&button, Qt::LeftButton);
        QTest::mouseClick(&button, Qt::LeftButton);
    }
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(clicks, 3);
    ASSERT_EQ(messages.messages().size(), 2);
    EXPECT_EQ(messages.messages().at(0).id, QLatin1String(kActionFailed));
    EXPECT_EQ(messages.messages().at(0).detail, QStringLiteral("std::runtime_error: first click fails"));
    // For a DbError the reason is looked for in the message's text, not in its detail.
    EXPECT_TRUE(messages.messages().at(1).text.contains(QStringLiteral("connection lost")));

    bool later = false;
    // Started before the harmless timer, so the wait below checks that the loop goes on serving
    // timers after the throw.
    QTimer::singleShot(0, [] { throw std::logic_error("timer fails"); });
    QTimer::singleShot(0, [&] { later = true; });
    QTRY_VERIFY_WITH_TIMEOUT(later, ck::test::scaledMs(5000));
    ASSERT_EQ(messages.messages().size(), 3);
    EXPECT_EQ(messages.messages().last().detail, QStringLiteral("std::logic_error: timer fails"));
}

// Footer sums of amount fields are Money: ten dimes are one, not 0.999...
TEST(AmountFooters, SumAndAverageAreExact)
{
    ck::DataSet ds;
    ck::FieldDef amount{QStringLiteral("FAmount"), ck::FieldType::Float};
    // This flag is what makes the footer add in Money. FHours holds the same ten values without it
    // and serves as the contrast.
    amount.amount = true;
    ds.addField(amount);
    ds.addField(QStringLiteral("FHours"), ck::FieldType::Float);
    ds.createDataSet();
    for (int i = 0; i < 10; ++i)
        ds.appendRecord({0.1, 0.1});
    // Takes the amounts to 1.0001, or 10001 units of a ten-thousandth. The hours get 0.0, so their
    // sum is still that of ten 0.1 doubles, just under 1.
    ds.appendRecord({0.0001, 0.0});
    // A null must not count as a zero: the average divides by 11 rows, not 12, and the minimum
    // stays 0.0001.
    ds.appendRecord({QVariant(), QVariant()});

    ck::BrowseGrid grid;
    grid.setDataSet(&ds);
    grid.setColumns({{QStringLiteral("FAmount")}, {QStringLiteral("FHours")}});
    grid.setSummary(QStringLiteral("FAmount"), ck::SummaryKind::Sum, QStringLiteral("#,##0.0000"));
    grid.setSummary(QStringLiteral("FHours"), ck::SummaryKind::Sum);
    EXPECT_EQ(grid.summaryValue(QStringLiteral("FAmount")).value<ck::Money>(), ck::Money::fromUnits(10001));
    EXPECT_EQ(grid.footerText(QStringLiteral("FAmount")), QStringLiteral("1.0001"));
    EXPECT_NE(grid.summaryValue(QStringLiteral("FHours")).toDouble(), 1.0) << "hours stay doubles";

    // 1.0001 / 11 = 0.090918..., rounded half away from zero.
    grid.setSummary(QStringLiteral("FAmount"), ck::SummaryKind::Average, QStringLiteral("0.0000"));
    EXPECT_EQ(grid.footerText(QStringLiteral("FAmount")), QStringLiteral("0.0909"));
    grid.setSummary(QStringLiteral("FAmount"), ck::SummaryKind::Min, QStringLiteral("0.0000"));
    EXPECT_EQ(grid.footerText(QStringLiteral("FAmount")), QStringLiteral("0.0001"));
}

} // namespace
