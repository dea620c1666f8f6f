/*
 * Plays the server side of an SMTP dialogue for one test account and keeps what clients send. The
 * constructor starts listening; accept gives a new socket its own Session, and the readyRead
 * handler cuts the input into lines and handles them by that session's state. Command lines are
 * recorded and answered, while login replies and mail text go to the state that asked for them. A
 * mail reaches the shared mails list at the closing dot of DATA. The static functions pick such
 * mail text apart and need no running server.
 */
#include "SmtpTestServer.h"

#include <QtCore/QRegularExpression>
#include <QtNetwork/QTcpSocket>

namespace {

// What the next line from the client means. The three Auth states wait for a base64 reply to a 334
// prompt and Data for mail text, so a line there is not run as a command even if it looks like
// one.
enum class State { Command, AuthPlain, AuthLoginUser, AuthLoginPassword, Data };

// Shared with the readyRead handler of one socket, so it lives as long as that connection and is
// not mixed up with another client's.
struct Session
{
    State state = State::Command;
    ReceivedMail mail;
    // Bytes not yet forming a full line: TCP may split a line over several reads or deliver
    // several lines in one.
    QByteArray buffer;
    QByteArray data;
    QByteArray pendingUser;
};

} // namespace

SmtpTestServer::SmtpTestServer()
{
    // Port 0 lets the system pick a free port, so parallel runs do not clash; port() tells which
    // one it is.
    listen(QHostAddress::LocalHost, 0);
    connect(this, &QTcpServer::newConnection, this, &SmtpTestServer::accept);
}

void SmtpTestServer::accept()
{
    while (QTcpSocket *socket = nextPendingConnection()) {
        auto session = std::make_shared<Session>();
        socket->write("220 test.local ESMTP ready\r\n");
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket, session] {
            session->buffer += socket->readAll();
            qsizetype eol;
            while ((eol = session->buffer.indexOf("\r\n")) >= 0) {
                const QByteArray line = session->buffer.left(eol);
                session->buffer.remove(0, eol + 2);
                // Kept for the whole connection: the login fields carry over to a second mail,
                // while from and to are cleared after the first.
                ReceivedMail &m = session->mail;
                // The pair is recorded before the reply is chosen, so a rejected login also stays
                // in the session's mail record.
                const auto checkAuth = [&](const QByteArray &u, const QByteArray &p) {
                    m.authUser = u;
                    m.authPassword = p;
                    socket->write(u == user && p == password ? "235 2.7.0 Authenticated\r\n"
                                                             : "535 5.7.8 Authentication failed\r\n");
                    session->state = State::Command;
                };
                // A continue in here goes on with the next buffered line; only the Command state
                // breaks out to the verbs below.
                switch (session->state) {
                case State::Data:
                    if (line == ".") {
                        m.data = session->data;
                        // Appends a copy, so clearing the session's fields afterwards leaves the
                        // stored mail whole.
                        mails.append(m);
                        session->data.clear();
                        m.to.clear();
                        m.from.clear();
                        session->state = State::Command;
                        socket->write("250 2.0.0 Queued\r\n");
                    } else {
                        // A client doubles a leading dot so that text is not taken for the end
                        // mark: "..a" is stored as ".a". The line end cut off above is put back.
                        session->data += (line.startsWith("..") ? line.mid(1) : line) + "\r\n";
                    }
                    continue;
                case State::AuthPlain: {
                    const QList<QByteArray> parts = QByteArray::fromBase64(line).split('\0');
                    checkAuth(parts.value(1), parts.value(2));
                    continue;
                }
                case State::AuthLoginUser:
                    session->pendingUser = QByteArray::fromBase64(line);
                    session->state = State::AuthLoginPassword;
                    socket->write("334 UGFzc3dvcmQ6\r\n");
                    continue;
                case State::AuthLoginPassword:
                    checkAuth(session->pendingUser, QByteArray::fromBase64(line));
                    continue;
                case State::Command:
                    break;
                }
                // Reached only in the Command state, so mail text and replies to 334 prompts are
                // not listed, but credentials given on the AUTH line itself are.
                commands.append(line);
                const qsizetype space = line.indexOf(' ');
                const QByteArray verb = (space >= 0 ? line.left(space) : line).toUpper();
                const QByteArray arg = space >= 0 ? line.mid(space + 1).trimmed() : QByteArray();
                if (verb == "EHLO") {
                    QByteArray reply = "250-test.local\r\n";
                    if (offerStartTls)
                        reply += "250-STARTTLS\r\n";
                    if (!mechanisms.isEmpty())
                        reply += "250-AUTH " + mechanisms + "\r\n";
                    // A hyphen after 250 announces more lines and a space marks the last, so this
                    // line has to stay at the end.
                    reply += "250 8BITMIME\r\n";
                    socket->write(reply);
                } else if (verb == "HELO" || verb == "NOOP" || verb == "RSET") {
                    socket->write("250 OK\r\n");
                } else if (verb == "STARTTLS") {
                    m.startTlsAsked = true;
                    socket->write("454 4.7.0 TLS not available\r\n");
                } else if (verb == "AUTH") {
                    const QList<QByteArray> words = arg.split(' ');
                    m.mechanism = words.value(0).toUpper();
                    if (m.mechanism == "PLAIN") {
                        if (words.size() > 1) {
                            const QList<QByteArray> parts = QByteArray::fromBase64(words.at(1)).split('\0');
                            checkAuth(parts.value(1), parts.value(2));
                        } else {
                            session->state = State::AuthPlain;
                            socket->write("334 \r\n");
                        }
                    } else if (m.mechanism == "LOGIN") {
                        // A user name on the AUTH line makes the first prompt needless, so the
                        // password is asked for at once.
                        if (words.size() > 1) {
                            session->pendingUser = QByteArray::fromBase64(words.at(1));
                            session->state = State::AuthLoginPassword;
                            socket->write("334 UGFzc3dvcmQ6\r\n");
                        } else {
                            session->state = State::AuthLoginUser;
                            socket->write("334 VXNlcm5hbWU6\r\n");
                        }
                    } else {
                        socket->write("504 5.5.4 Unrecognized authentication type\r\n");
                    }
                } else if (verb == "MAIL") {
                    // For "FROM:<a@b>" the brackets are at 5 and 9, so 3 bytes from 6 on are
                    // taken: "a@b". "FROM:<>" gives an empty sender.
                    m.from = arg.mid(arg.indexOf('<') + 1, arg.indexOf('>') - arg.indexOf('<') - 1);
                    socket->write("250 2.1.0 OK\r\n");
                } else if (verb == "RCPT") {
                    const QByteArray to = arg.mid(arg.indexOf('<') + 1, arg.indexOf('>') - arg.indexOf('<') - 1);
                    if (refused.contains(to)) {
                        socket->write("550 5.1.1 No such user\r\n");
                    } else {
                        m.to.append(to);
                        socket->write("250 2.1.5 OK\r\n");
                    }
                } else if (verb == "DATA") {
                    session->state = State::Data;
                    socket->write("354 End data with <CR><LF>.<CR><LF>\r\n");
                } else if (verb == "QUIT") {
                    socket->write("221 2.0.0 Bye\r\n");
                    // Qt still sends what is queued, the 221 included, before it closes the
                    // connection.
                    socket->disconnectFromHost();
                } else {
                    socket->write("502 5.5.2 Command not recognized\r\n");
                }
            }
        });
    }
}

// Looks only above the first blank line and compares names without regard to case. Continuation
// lines are added with their leading blank, so "Subject: a" followed by " b" gives "a b". If a
// name occurs twice the last one wins; an absent one gives an empty value.
QByteArray SmtpTestServer::header(const QByteArray &data, const QByteArray &name)
{
    const qsizetype end = data.indexOf("\r\n\r\n");
    const QList<QByteArray> lines = data.left(end).split('\n');
    QByteArray value;
    bool in = false;
    for (QByteArray line : lines) {
        line.chop(line.endsWith('\r') ? 1 : 0);
        if (in && (line.startsWith(' ') || line.startsWith('\t'))) {
            value += line;
            continue;
        }
        in = false;
        if (line.toLower().startsWith(QByteArray(name.toLower() + ":"))) {
            value = line.mid(name.size() + 1).trimmed();
            in = true;
        }
    }
    return value;
}

QByteArray SmtpTestServer::body(const QByteArray &data)
{
    const qsizetype end = data.indexOf("\r\n\r\n");
    QByteArray b64 = data.mid(end + 4);
    b64.replace("\r\n", "");
    return QByteArray::fromBase64(b64);
}

// Handles base64 ("B") words only and joins their bytes; text outside the words is dropped. With
// several words charset ends up as that of the last, and it is left untouched if there is none.
QByteArray SmtpTestServer::decodeWords(const QByteArray &value, QByteArray *charset)
{
    static const QRegularExpression word(QStringLiteral("=\\?([^?]+)\\?[Bb]\\?([^?]*)\\?="));
    QByteArray out;
    auto it = word.globalMatch(QString::fromLatin1(value));
    while (it.hasNext()) {
        const auto m = it.next();
        if (charset)
            *charset = m.captured(1).toLatin1();
        out += QByteArray::fromBase64(m.captured(2).toLatin1());
    }
    return out;
}
