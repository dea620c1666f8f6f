// The one way forms talk to the user: information boxes, yes/no questions
// and error boxes with folded-away technical detail.
//
// Forms and rules call the Commfun routines; the routines resolve text ids
// and hand a ck::Message to the current ck::MessageService. A widget program
// makes the message boxes of corekit/ui its default service
// (corekit/ui/MessagesWidget.h; ck::Application does); without one, messages
// go to stderr. Tests install ck::ScriptedMessages, which records what was
// shown and answers questions from a queue.
#pragma once

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <deque>
#include <initializer_list>

namespace ck {

class DbError;

// Answers of ShowDialog, as the callers compare them.
inline constexpr int kAnswerYes = 6;
inline constexpr int kAnswerNo = 7;
// ShowDialog flag: No is the default button (Enter answers No).
inline constexpr int kDefaultNo = 0x100;

struct Message
{
    enum class Kind { Info, Question, Error };

    Kind kind = Kind::Info;
    QString id;        // the text id when the caller passed one, else empty
    QString text;      // the sentence shown
    QString detail;    // technical detail, folded away (errors only)
    bool defaultNo = false;   // questions: No is the default button
};

// Shows messages to the user. Implementations must not throw.
class MessageService
{
public:
    virtual ~MessageService();
    virtual void inform(const Message &message) = 0;
    // Returns kAnswerYes or kAnswerNo.
    virtual int ask(const Message &message) = 0;
    virtual void error(const Message &message) = 0;
};

// The current service: the one set by setMessageService(), otherwise the
// program's default, otherwise the console service.
MessageService &messageService();

// Installs `service` (not owned; nullptr returns to the default) and returns
// the one installed before.
MessageService *setMessageService(MessageService *service);
// The service set by setMessageService(); nullptr when none is.
MessageService *installedMessageService();

// The program's own service (not owned; nullptr: the console service), used
// while none is installed. Set once at start-up.
void setDefaultMessageService(MessageService *service);

// Writes every message to stderr; questions are answered No. For programs
// and tests without a window.
MessageService &consoleMessageService();

// A service for tests: installs itself on construction and puts the previous
// service back on destruction. Records every message; questions take their
// answers from the queue, in order, and the default answer once it is empty.
class ScriptedMessages : public MessageService
{
public:
    ScriptedMessages();
    ~ScriptedMessages() override;
    ScriptedMessages(const ScriptedMessages &) = delete;
    ScriptedMessages &operator=(const ScriptedMessages &) = delete;

    void inform(const Message &message) override;
    int ask(const Message &message) override;
    void error(const Message &message) override;

    // Answers for the coming questions (kAnswerYes / kAnswerNo).
    void queueAnswer(int answer) { m_answers.push_back(answer); }
    void queueAnswers(std::initializer_list<int> answers);
    // Answer once the queue is empty; kAnswerNo unless set.
    void setDefaultAnswer(int answer) { m_defaultAnswer = answer; }

    const QList<Message> &messages() const { return m_messages; }
    // Text ids of all messages in order; a literal message contributes its text.
    QStringList ids() const;
    QString lastId() const;
    // Questions asked while the answer queue was empty.
    int unscriptedQuestions() const { return m_unscripted; }
    int pendingAnswers() const { return int(m_answers.size()); }
    void clear();

private:
    MessageService *m_previous = nullptr;
    QList<Message> m_messages;
    std::deque<int> m_answers;
    int m_defaultAnswer = kAnswerNo;
    int m_unscripted = 0;
};

// Shows the sentence of `textId` with a second line naming `subject` (a file,
// a form); recorded under the id. `detail` is folded away.
void showAbout(Message::Kind kind, const QString &textId, const QString &subject,
               const QString &detail = QString());

// Inside a catch handler: tells the user about the exception that stopped
// an action. ck::Abort says nothing (the user has been told already), a
// ck::DbError shows its database error, anything else "CKU10006001" with the
// exception's type and message folded away.
void showActionFailure();

} // namespace ck

namespace Commfun {

// An information box. kind 0: `text` is a text id (caption text of the
// current language); kind 1 (or any other): `text` is shown as it is.
void ShowMsg(const QString &text, int kind = 0);

// A yes/no question, text as in ShowMsg. Returns 6 (yes) or 7 (no; also when
// the box is closed). flags & 0x100 makes No the default button.
int ShowDialog(const QString &text, int kind = 0, int flags = 0);

// An error box: the sentence of `textId` with `detail` folded away.
void ShowError(const QString &textId, const QString &detail);

// An error box for a failed database operation: the sentence of `textId`
// (a general "database operation failed" sentence when empty) followed by
// the first database error text; SQL and bound values are folded away.
void ShowError(const ck::DbError &error, const QString &textId = QString());

} // namespace Commfun
