// A small SMTP server on a loopback port for the mail tests: EHLO/HELO,
// STARTTLS (offered on request, then refused so the dialogue goes on in
// plain text), AUTH PLAIN and LOGIN, MAIL, RCPT (refusing chosen
// recipients), DATA, RSET, NOOP, QUIT. It lives in the test's thread; the
// mail transport waits in an event loop, so both make progress.
#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QSet>
#include <QtNetwork/QTcpServer>

class QTcpSocket;

struct ReceivedMail
{
    QByteArray from;
    QList<QByteArray> to;
    QByteArray data;          // as sent after DATA, dot-stuffing undone
    QByteArray authUser;
    QByteArray authPassword;
    QByteArray mechanism;     // "PLAIN" / "LOGIN" / empty
    bool startTlsAsked = false;
};

class SmtpTestServer : public QTcpServer
{
public:
    SmtpTestServer();

    quint16 port() const { return serverPort(); }

    // What EHLO offers.
    bool offerStartTls = false;
    QByteArray mechanisms = "PLAIN LOGIN";
    // Accepted account; anything else gets 535.
    QByteArray user = "alerts@example.com";
    QByteArray password = "s3cret";
    // Recipients answered with 550.
    QSet<QByteArray> refused;

    QList<ReceivedMail> mails;
    QList<QByteArray> commands;   // every command line received, in order

    // The header value of a mail ("Subject", "Content-Type", ...), unfolded.
    static QByteArray header(const QByteArray &data, const QByteArray &name);
    // The body of a mail, base64 decoded.
    static QByteArray body(const QByteArray &data);
    // The text of RFC 2047 encoded words, as raw bytes, and their charset.
    static QByteArray decodeWords(const QByteArray &value, QByteArray *charset = nullptr);

private:
    void accept();
};
