/*
 * Passes the program's messages, questions and errors to whichever message service is current. The
 * Commfun functions and showAbout build a Message, look the service up at that moment and call its
 * inform, ask or error. The lookup uses two global pointers, with a console service as the last
 * resort. Neither pointer owns its object, so a service must outlive its registration.
 * ScriptedMessages registers itself on construction, records what it receives and answers
 * questions from a queue.
 */
#include "corekit/core/Messages.h"
#include "corekit/core/NotInstalled.h"

#include "corekit/base/DbError.h"
#include "corekit/base/TextStore.h"
#include "corekit/base/FieldProblem.h"
#include "corekit/core/LastGuard.h"

#include <cstdio>

namespace ck {

namespace {

// The installed service takes precedence over the default one, and setting one pointer leaves the
// other as it is.
MessageService *g_installed = nullptr;
MessageService *g_default = nullptr;

constexpr char kActionFailed[] = "CKU10006001";

class ConsoleMessageService final : public MessageService
{
public:
    void inform(const Message &message) override { print("information", message); }
    int ask(const Message &message) override
    {
        print("question", message);
        // No input is read, so a question on the console counts as answered with no.
        return kAnswerNo;
    }
    void error(const Message &message) override { print("error", message); }

private:
    static void print(const char *what, const Message &message)
    {
        std::fprintf(stderr, "%s: %s\n", what, qPrintable(message.text));
        if (!message.detail.isEmpty())
            std::fprintf(stderr, "%s\n", qPrintable(message.detail));
    }
};

Message makeMessage(Message::Kind kind, const QString &text, int textKind)
{
    Message m;
    m.kind = kind;
    // With textKind 0 the text is the id of a stored text: the id is kept and the wording looked
    // up. With another kind the text is shown as given and no id is set, which ids() and lastId()
    // allow for.
    if (textKind == 0) {
        m.id = text;
        m.text = Commfun::GetDBString(text, 1);
    } else {
        m.text = text;
    }
    return m;
}

} // namespace

MessageService::~MessageService() = default;

MessageService &messageService()
{
    if (g_installed)
        return *g_installed;
    return g_default ? *g_default : consoleMessageService();
}

MessageService *installedMessageService()
{
    return g_installed;
}

void setDefaultMessageService(MessageService *service)
{
    g_default = service;
}

MessageService &consoleMessageService()
{
    // Created on first use, so it is available even before a service has been registered.
    static ConsoleMessageService service;
    return service;
}

MessageService *setMessageService(MessageService *service)
{
    // The service installed before, possibly null, is returned so that the caller can put it back.
    // The default service is not reported here.
    MessageService *previous = g_installed;
    g_installed = service;
    return previous;
}

ScriptedMessages::ScriptedMessages()
    : m_previous(setMessageService(this))
{
}

ScriptedMessages::~ScriptedMessages()
{
    // Only put the previous one back when this one is still installed, so
    // nested scripted services may end in any order without leaving a
    // dangling pointer behind.
    if (g_installed == this)
        setMessageService(m_previous);
}

void ScriptedMessages::inform(const Message &message)
{
    m_messages.append(message);
}

int ScriptedMessages::ask(const Message &message)
{
    m_messages.append(message);
    // Answers are used up in the order they were queued. Once none is left the default answer is
    // given and counted, so a caller can tell that a question came without a scripted answer.
    if (m_answers.empty()) {
        ++m_unscripted;
        return m_defaultAnswer;
    }
    const int answer = m_answers.front();
    m_answers.pop_front();
    return answer;
}

void ScriptedMessages::error(const Message &message)
{
    m_messages.append(message);
}

void ScriptedMessages::queueAnswers(std::initializer_list<int> answers)
{
    for (int a : answers)
        m_answers.push_back(a);
}

QStringList ScriptedMessages::ids() const
{
    QStringList out;
    out.reserve(m_messages.size());
    // A message without an id is listed by its text, so the list has one entry for each recorded
    // message.
    for (const Message &m : m_messages)
        out << (m.id.isEmpty() ? m.text : m.id);
    return out;
}

QString ScriptedMessages::lastId() const
{
    if (m_messages.isEmpty())
        return {};
    const Message &m = m_messages.constLast();
    return m.id.isEmpty() ? m.text : m.id;
}

void showAbout(Message::Kind kind, const QString &textId, const QString &subject, const QString &detail)
{
    Message m;
    m.kind = kind;
    m.id = textId;
    m.text = Commfun::GetDBString(textId, 1);
    // The subject goes on a line of its own below the text, while m.id still names the text alone.
    if (!subject.isEmpty())
        m.text += QLatin1Char('\n') + subject;
    m.detail = detail;
    MessageService &service = messageService();
    switch (kind) {
    case Message::Kind::Info:
        service.inform(m);
        break;
    case Message::Kind::Question:
        // The answer is dropped; the caller of showAbout does not learn it.
        service.ask(m);
        break;
    case Message::Kind::Error:
        service.error(m);
        break;
    }
}

QString programOfClass(const QString &className)
{
    // "TTas510_01Form" -> "TAS510"; a program caption is a text of its own type.
    constexpr int kProgramCaption = 3;
    const qsizetype underscore = className.indexOf(QLatin1Char('_'));
    // The code needs at least one character between the first letter and the underscore. Without
    // an underscore indexOf gives -1, and the result is empty.
    const QString code = underscore > 1 ? className.mid(1, underscore - 1).toUpper() : QString();
    if (code.isEmpty())
        return code;
    const QString caption = TextStore::instance().text(code, 1, kProgramCaption);
    // A caption equal to the code would only repeat it, so the code then stands alone; otherwise
    // the result reads like "caption (TAS510)".
    return caption == code ? code : QStringLiteral("%1 (%2)").arg(caption, code);
}

bool isOutsideSystem(const QString &program)
{
    // Programs the workbenches name whose forms come from packages that are
    // not part of this system (the resource module's own package, the terms,
    // unit conversions, tracking reports, work calendar and shifts).
    static const QStringList outside = {
        QStringLiteral("INV145"), QStringLiteral("ORD160"), QStringLiteral("ORD310"), QStringLiteral("PUR300"),
        QStringLiteral("PUR310"), QStringLiteral("PUR400"), QStringLiteral("PUR410"), QStringLiteral("PUR420"),
        QStringLiteral("CWA100"), QStringLiteral("CWA110"), QStringLiteral("RESS00"), QStringLiteral("RES200"),
        QStringLiteral("RES500"), QStringLiteral("RES510"), QStringLiteral("RES520"), QStringLiteral("RES530"),
    };
    // Case and surrounding blanks are ignored, so showNotInstalled can pass "Inv145" just as it is
    // cut from "TInv145_01Form".
    return outside.contains(program.trimmed(), Qt::CaseInsensitive);
}

void showNotInstalled(const QString &className)
{
    // "Not installed" would send the user looking for a module that exists
    // nowhere; a form of this system's own packages keeps that text.
    const qsizetype underscore = className.indexOf(QLatin1Char('_'));
    // A class name without a code gives an empty string, which is not in the list and so leads to
    // the ordinary text.
    const QString code = underscore > 1 ? className.mid(1, underscore - 1) : QString();
    const QString id = isOutsideSystem(code) ? QStringLiteral("CKC10002004") : QStringLiteral("CKC10002001");
    showAbout(Message::Kind::Info, id, programOfClass(className), className);
}

void ScriptedMessages::clear()
{
    m_messages.clear();
    m_answers.clear();
    // The default answer and the registration as current service outlast a clear.
    m_unscripted = 0;
}

void showActionFailure()
{
    // Must run inside a catch handler, since the bare throw needs a current exception. Abort ends
    // here without a message, DbError goes to its own ShowError overload, and the rest is reported
    // with its description as detail.
    try {
        throw;
    } catch (const Abort &) {
    } catch (const DbError &e) {
        Commfun::ShowError(e);
    } catch (...) {
        Commfun::ShowError(QString::fromLatin1(kActionFailed), describeCurrentException());
    }
}

} // namespace ck

namespace Commfun {

void ShowMsg(const QString &text, int kind)
{
    ck::messageService().inform(ck::makeMessage(ck::Message::Kind::Info, text, kind));
}

int ShowDialog(const QString &text, int kind, int flags)
{
    ck::Message m = ck::makeMessage(ck::Message::Kind::Question, text, kind);
    m.defaultNo = (flags & ck::kDefaultNo) != 0;
    const int answer = ck::messageService().ask(m);
    // Folds every answer other than yes into no, so callers may test against either constant.
    return answer == ck::kAnswerYes ? ck::kAnswerYes : ck::kAnswerNo;
}

void ShowError(const QString &textId, const QString &detail)
{
    // The 0 makes textId an id to look up, so the wording itself cannot be passed here.
    ck::Message m = ck::makeMessage(ck::Message::Kind::Error, textId, 0);
    m.detail = detail;
    ck::messageService().error(m);
}

} // namespace Commfun
