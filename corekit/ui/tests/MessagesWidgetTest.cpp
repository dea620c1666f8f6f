/*
 * Checks the message boxes that Commfun puts on screen by answering them from inside their own
 * event loop. The calls return only when the box is closed, so whenBoxShown has to come first: its
 * timer ticks while the box is open, finds it as the active modal widget and hands it to the
 * test's action. The action copies what the box shows into the test's variables and closes it, and
 * the test compares them after the call has returned.
 */
#include "corekit/core/Messages.h"

#include "corekit/testsupport/TestDb.h"

#include <gtest/gtest.h>

#include <QtCore/QElapsedTimer>
#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMessageBox>

#include <functional>

namespace {

// Acts on the message box once it is shown.
void whenBoxShown(std::function<void(QMessageBox *)> action)
{
    // Both live on the heap because they outlast this function; the tick that finds the box or
    // gives up disposes of them.
    auto *timer = new QTimer;
    auto *clock = new QElapsedTimer;
    clock->start();
    QObject::connect(timer, &QTimer::timeout, [timer, clock, action] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box && clock->elapsed() < ck::test::scaledMs(5000))
            return;
        // Stopped before the action runs, since the action may process events and another tick
        // would delete the clock twice.
        timer->stop();
        timer->deleteLater();
        delete clock;
        if (box)
            action(box);
    });
    timer->start(10);
}

TEST(WidgetMessages, EnterAndEscapeAnswerAsTheFlagsSay)
{
    QApplication::setApplicationDisplayName(QStringLiteral("Test Suite"));
    // 6 stands for Yes and 7 for No. Escape answers No even where Return would answer Yes.
    const struct
    {
        int flags;
        Qt::Key key;
        int answer;
    } cases[] = {
        {0, Qt::Key_Return, 6},
        {0x100, Qt::Key_Return, 7},   // No is the default button
        {0, Qt::Key_Escape, 7},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.flags);
        QString title;
        QString text;
        whenBoxShown([&title, &text, key = c.key](QMessageBox *box) {
            title = box->windowTitle();
            text = box->text();
            QTest::keyClick(box, key);
        });
        EXPECT_EQ(Commfun::ShowDialog(QStringLiteral("Delete the row?"), 1, c.flags), c.answer);
        EXPECT_EQ(title, QStringLiteral("Test Suite"));
        EXPECT_EQ(text, QStringLiteral("Delete the row?"));
    }
}

TEST(WidgetMessages, ErrorFoldsTheDetailAway)
{
    QString detail;
    QString text;
    whenBoxShown([&detail, &text](QMessageBox *box) {
        detail = box->detailedText();
        text = box->text();
        box->button(QMessageBox::Ok)->click();
    });
    Commfun::ShowError(QStringLiteral("UMS10000041"), QStringLiteral("insert into T values (?)"));
    EXPECT_EQ(text, QStringLiteral("UMS10000041"));
    EXPECT_EQ(detail, QStringLiteral("insert into T values (?)"));

    // Text shown as plain text: markup from data is not interpreted.
    Qt::TextFormat format = Qt::RichText;
    whenBoxShown([&format](QMessageBox *box) {
        format = box->textFormat();
        box->button(QMessageBox::Ok)->click();
    });
    Commfun::ShowMsg(QStringLiteral("<b>name</b>"), 1);
    EXPECT_EQ(format, Qt::PlainText);
}

} // namespace
