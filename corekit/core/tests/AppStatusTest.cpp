/*
 * Checks the run-time report and the nesting of the wait cursor. The first test moves the
 * session's start time back and catches the text that the hint object emits; the second looks at
 * Qt's override cursor while two scopes open and close.
 */
#include "corekit/core/AppStatus.h"
#include "corekit/core/Session.h"

#include <gtest/gtest.h>

#include <QtGui/QCursor>
#include <QtGui/QGuiApplication>

namespace {

TEST(AppStatus, ShowRunTimeReportsTheTimeSinceTheStart)
{
    QStringList hints;
    auto connection = QObject::connect(&ck::AppHint::instance(), &ck::AppHint::hintChanged,
                                       [&hints](const QString &text) { hints << text; });

    // Sets the start 2500 ms back instead of sleeping. Only the beginning "2.5" is compared later,
    // since a few more milliseconds pass before the report.
    ck::session().AStartTime = ck::tickCount() - 2500;
    Commfun::ShowRunTime();
    ASSERT_EQ(hints.size(), 1);
    // The marker text leads (so the main window knows a run-time report),
    // the seconds follow.
    EXPECT_TRUE(hints[0].startsWith(QStringLiteral("VEERP100058 2.5"))) << qPrintable(hints[0]);
    EXPECT_EQ(ck::AppHint::instance().text(), hints[0]);
    // 2.5 seconds must not be cut down to 2.
    EXPECT_GE(ck::session().ARunTime, 3);

    // A quick form still leaves a non-zero ARunTime.
    ck::session().AStartTime = ck::tickCount();
    Commfun::ShowRunTime();
    EXPECT_EQ(ck::session().ARunTime, 1);

    // The slot writes to the local list by reference, so it must be disconnected before the list
    // goes away.
    QObject::disconnect(connection);
}

TEST(AppStatus, WaitCursorNests)
{
    {
        ck::WaitCursor outer;
        {
            ck::WaitCursor inner;
            ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
        }
        // The end of the inner scope must not take away the outer one's cursor.
        ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

} // namespace
