/*
 * Tests how messages and questions reach the current message service. A ScriptedMessages installs
 * itself when constructed and steps back when destroyed; in between, the Commfun calls land in it,
 * are recorded and get scripted answers. The later tests cover which service is current when
 * several exist, down to the console one, and how a database error is split into text and detail.
 * The current service belongs to the process, so each test must leave it as it was.
 */
#include "corekit/base/DbError.h"
#include "corekit/core/Messages.h"

#include <gtest/gtest.h>

namespace {

using ck::Message;

TEST(ScriptedMessages, RecordsWhatIsShown)
{
    ck::ScriptedMessages msgs;
    Commfun::ShowMsg(QStringLiteral("UMS10000002"));
    // The second argument 1 marks the text as literal, so the record below has an empty id.
    Commfun::ShowMsg(QStringLiteral("literal text"), 1);
    Commfun::ShowError(QStringLiteral("UMS10000041"), QStringLiteral("select 1"));

    ASSERT_EQ(msgs.messages().size(), 3);
    // Without a language file a text id shows as itself.
    EXPECT_EQ(msgs.messages()[0].id, QStringLiteral("UMS10000002"));
    EXPECT_EQ(msgs.messages()[0].text, QStringLiteral("UMS10000002"));
    EXPECT_EQ(msgs.messages()[0].kind, Message::Kind::Info);
    EXPECT_TRUE(msgs.messages()[1].id.isEmpty());
    EXPECT_EQ(msgs.messages()[1].text, QStringLiteral("literal text"));
    EXPECT_EQ(msgs.messages()[2].kind, Message::Kind::Error);
    EXPECT_EQ(msgs.messages()[2].detail, QStringLiteral("select 1"));
    // An entry without an id is listed by its text.
    EXPECT_EQ(msgs.ids(), (QStringList{QStringLiteral("UMS10000002"), QStringLiteral("literal text"),
                                       QStringLiteral("UMS10000041")}));
}

TEST(ScriptedMessages, AnswersQuestionsFromTheQueue)
{
    ck::ScriptedMessages msgs;
    // Answers are used up in order, one for each question; the 2 is neither yes nor no.
    msgs.queueAnswers({ck::kAnswerYes, ck::kAnswerNo, 2});
    // The flag 0x100 makes No the preselected button, which the record keeps as defaultNo.
    EXPECT_EQ(Commfun::ShowDialog(QStringLiteral("UMS10000008"), 0, 0x100), 6);
    EXPECT_EQ(Commfun::ShowDialog(QStringLiteral("UMS10000008")), 7);
    // Anything but yes is no.
    EXPECT_EQ(Commfun::ShowDialog(QStringLiteral("UMS10000008")), 7);
    EXPECT_EQ(msgs.unscriptedQuestions(), 0);
    EXPECT_TRUE(msgs.messages()[0].defaultNo);
    EXPECT_FALSE(msgs.messages()[1].defaultNo);

    // An empty queue gives the default answer and counts the question.
    EXPECT_EQ(Commfun::ShowDialog(QStringLiteral("x"), 1), 7);
    // Applies only when the queue is empty, and such questions still count as unscripted: one
    // before this line and one after it make 2.
    msgs.setDefaultAnswer(ck::kAnswerYes);
    EXPECT_EQ(Commfun::ShowDialog(QStringLiteral("x"), 1), 6);
    EXPECT_EQ(msgs.unscriptedQuestions(), 2);
}

TEST(ScriptedMessages, NestedServicesRestoreInAnyOrder)
{
    ck::MessageService *before = &ck::messageService();
    {
        ck::ScriptedMessages outer;
        {
            ck::ScriptedMessages inner;
            Commfun::ShowMsg(QStringLiteral("A"), 1);
            EXPECT_EQ(inner.messages().size(), 1);
            EXPECT_TRUE(outer.messages().isEmpty());
        }
        EXPECT_EQ(&ck::messageService(), &outer);
    }
    EXPECT_EQ(&ck::messageService(), before);

    // Ended the other way round the service still returns to where it was.
    auto *first = new ck::ScriptedMessages;
    auto *second = new ck::ScriptedMessages;
    // The older service goes while the newer one is current. It has to take itself out from below,
    // without putting its own predecessor in place of the newer one.
    delete first;
    EXPECT_EQ(&ck::messageService(), second);
    delete second;
    // Compares addresses only; a service that had merely restored what it found at construction
    // could leave a deleted object current.
    EXPECT_NE(&ck::messageService(), second);
}

// A widget-free process speaks on stderr; a program's own service (the
// message boxes) takes over while nothing is installed over it.
TEST(ScriptedMessages, InstalledServiceThenProgramDefaultThenConsole)
{
    // Holds only if no service is still installed at this point, so a test that leaks one shows up
    // here.
    ASSERT_EQ(ck::installedMessageService(), nullptr);
    EXPECT_EQ(&ck::messageService(), &ck::consoleMessageService());
    ck::ScriptedMessages programBoxes;
    // The constructor has installed programBoxes; taking that back lets it act as the program's
    // default alone.
    ck::setMessageService(nullptr);
    ck::setDefaultMessageService(&programBoxes);
    Commfun::ShowMsg(QStringLiteral("A"), 1);
    EXPECT_EQ(programBoxes.ids(), QStringList{"A"});
    {
        // An installed service comes before the default, and its end brings the default back.
        ck::ScriptedMessages test;
        Commfun::ShowMsg(QStringLiteral("B"), 1);
        EXPECT_EQ(test.ids(), QStringList{"B"});
    }
    EXPECT_EQ(&ck::messageService(), &programBoxes);
    // The default is a pointer to a local object, so it must be reset before that object is
    // destroyed.
    ck::setDefaultMessageService(nullptr);
    EXPECT_EQ(&ck::messageService(), &ck::consoleMessageService());
    EXPECT_EQ(ck::consoleMessageService().ask(ck::Message{}), ck::kAnswerNo);
}

TEST(ScriptedMessages, DatabaseErrorShowsItsTextAndFoldsTheStatement)
{
    ck::ScriptedMessages msgs;
    // Database text, statement and bound values; the value has a quote in it to test the escaping
    // in the detail.
    const ck::DbError failure(QStringLiteral("UNIQUE constraint failed: T.A"), QStringLiteral("insert into T (A) values (?)"),
                              {QStringLiteral("O'Brien")});
    Commfun::ShowError(failure);
    Commfun::ShowError(failure, QStringLiteral("UMS10000041"));
    // A refusal of the data layer is a sentence of its own.
    Commfun::ShowError(ck::DbError::fromTextId(QStringLiteral("DAT10000001")));

    // Without an id of its own the failure gets the general CKC10003001, a given id replaces that,
    // and an error made from a text id shows under this id.
    EXPECT_EQ(msgs.ids(), (QStringList{QStringLiteral("CKC10003001"), QStringLiteral("UMS10000041"),
                                       QStringLiteral("DAT10000001")}));
    const Message &m = msgs.messages()[0];
    EXPECT_EQ(m.kind, Message::Kind::Error);
    // The database's own text comes last, on a separate line, while the statement goes only into
    // the detail.
    EXPECT_TRUE(m.text.endsWith(QStringLiteral("\nUNIQUE constraint failed: T.A"))) << qPrintable(m.text);
    EXPECT_FALSE(m.text.contains(QStringLiteral("insert")));
    EXPECT_TRUE(m.detail.contains(QStringLiteral("insert into T (A) values (?)")));
    // The bound value is written as an SQL literal, so its quote is doubled.
    EXPECT_TRUE(m.detail.contains(QStringLiteral("'O''Brien'")));
    EXPECT_EQ(msgs.messages()[2].text, QStringLiteral("DAT10000001"));
}

} // namespace
