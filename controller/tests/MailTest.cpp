/*
 * Checks how a mail is composed and how it is sent, down to the bytes. The first tests call the
 * composer directly and take its output apart with the parsing helpers of the test server. The
 * later ones send through the real transport to a server on the loopback address, then compare the
 * result status with what that server recorded. A server has to exist before its settings are
 * built, because its port is read from it.
 */
#include "SmtpTestServer.h"

#include "controller/MailMessage.h"
#include "controller/MailTransport.h"
#include "controller/TscSettings.h"

#include <gtest/gtest.h>

using namespace ck;

namespace {

// The login matches what the server expects, so a test that wants a failure changes a copy of
// these settings.
TscSettings settingsFor(const SmtpTestServer &server)
{
    TscSettings s;
    s.smtp = QStringLiteral("127.0.0.1");
    s.port = server.port();
    s.address = QStringLiteral("alerts@example.com");
    s.user = QString::fromLatin1(server.user);
    s.pass = QString::fromLatin1(server.password);
    return s;
}

// The second line starts with a dot on purpose: SMTP doubles such a dot on the way and the
// receiver takes it off again. Subject and first line hold characters outside ASCII, so both need
// encoding.
MailMessage sample(MailCharset charset, const QString &to = QStringLiteral("boss@example.com"))
{
    MailMessage m;
    m.from = QStringLiteral("alerts@example.com");
    m.to = {to};
    m.subject = QStringLiteral("库存预警");
    m.lines = {QStringLiteral("预警时间"), QStringLiteral(".leading dot")};
    m.charset = charset;
    return m;
}

} // namespace

TEST(MailMessage, DeclaresCharsetAndEncodesSubjectAndBody)
{
    // A fixed UTC time makes the Date header predictable on a machine in any time zone.
    const QDateTime date(QDate(2024, 3, 1), QTime(8, 0), Qt::UTC);
    for (const MailCharset cs : {MailCharset::Gbk, MailCharset::Big5}) {
        const bool big5 = cs == MailCharset::Big5;
        SCOPED_TRACE(big5 ? "Big5" : "GBK");
        const QByteArray data = composeMail(sample(cs), date, "id@test");
        EXPECT_EQ(SmtpTestServer::header(data, "Content-Type"),
                  big5 ? QByteArray("text/plain; charset=Big5") : QByteArray("text/plain; charset=GBK"));
        EXPECT_EQ(SmtpTestServer::header(data, "Content-Transfer-Encoding"), QByteArray("base64"));
        EXPECT_EQ(SmtpTestServer::header(data, "Date"), QByteArray("Fri, 01 Mar 2024 08:00:00 +0000"));
        QByteArray charset;
        // The words are compared as raw bytes in the declared charset. For Big5 these are the
        // traditional forms, so a mail that merely changed its label would fail.
        EXPECT_EQ(SmtpTestServer::decodeWords(SmtpTestServer::header(data, "Subject"), &charset),
                  big5 ? QByteArray::fromHex("ae77a673b977c4b5") : QByteArray::fromHex("bfe2b4e6d4a4beaf"));
        EXPECT_EQ(charset, big5 ? QByteArray("Big5") : QByteArray("GBK"));
        EXPECT_EQ(SmtpTestServer::body(data),
                  (big5 ? QByteArray::fromHex("b977c4b5aec9b6a1") : QByteArray::fromHex("d4a4beafcab1bce4"))
                      + "\r\n.leading dot\r\n");
    }
    // Plain ASCII subjects stay readable.
    MailMessage ascii = sample(MailCharset::Gbk);
    ascii.subject = QStringLiteral("Stock alert");
    EXPECT_EQ(SmtpTestServer::header(composeMail(ascii, date, "x"), "Subject"), QByteArray("Stock alert"));
}

TEST(MailMessage, LongSubjectSplitsIntoWholeCharacterWords)
{
    const QString subject = QString(60, QChar(0x9884));   // 预 x 60
    const QByteArray value = encodeHeaderWords(subject, MailCharset::Gbk);
    const QList<QByteArray> words = value.split('\n');
    // Makes sure the subject was split at all, as the checks in the loop would prove little on a
    // single word.
    EXPECT_GT(words.size(), 1);
    QByteArray all;
    for (QByteArray w : words) {
        w = w.trimmed();
        // RFC 2047 limits an encoded word to 75 characters. Every character here takes two bytes
        // in GBK, so an odd byte count would mean a word ended inside one.
        EXPECT_LE(w.size(), 75);
        const QByteArray bytes = SmtpTestServer::decodeWords(w);
        EXPECT_EQ(bytes.size() % 2, 0);   // no character cut in two
        all += bytes;
    }
    EXPECT_EQ(all, QByteArray::fromHex("d4a4").repeated(60));
}

TEST(SmtpTransport, SendsWithAuthAndTriesStartTls)
{
    struct Case
    {
        QByteArray mechanisms;
        bool startTls;
    };
    // The first server offers two login methods and no STARTTLS, the second offers STARTTLS and
    // LOGIN alone. The mail must arrive in both cases, with the first method of the list used.
    const Case cases[] = {{"PLAIN LOGIN", false}, {"LOGIN", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mechanisms.constData());
        SmtpTestServer server;
        server.mechanisms = c.mechanisms;
        server.offerStartTls = c.startTls;
        CurlMailTransport transport(settingsFor(server));
        const MailResult r = transport.send(sample(MailCharset::Gbk));
        ASSERT_EQ(r.status, MailResult::Sent) << r.error.toStdString();
        ASSERT_EQ(server.mails.size(), 1);
        const ReceivedMail &m = server.mails.at(0);
        EXPECT_EQ(m.from, QByteArray("alerts@example.com"));
        EXPECT_EQ(m.to, QList<QByteArray>{"boss@example.com"});
        EXPECT_EQ(m.authUser, server.user);
        EXPECT_EQ(m.authPassword, server.password);
        EXPECT_EQ(m.mechanism, c.mechanisms.split(' ').first());
        EXPECT_EQ(m.startTlsAsked, c.startTls);
        // Dot-stuffing is undone by the server: the body arrives intact.
        EXPECT_EQ(SmtpTestServer::body(m.data), QByteArray::fromHex("d4a4beafcab1bce4") + "\r\n.leading dot\r\n");
    }
}

TEST(SmtpTransport, RefusedRecipientAndFailedServerAreTold)
{
    SmtpTestServer server;
    // The refusal concerns one recipient, so it must come back as Refused and not as a failure of
    // the server. The same transport is then used again to show that it survived.
    server.refused.insert("nobody@example.com");
    CurlMailTransport transport(settingsFor(server));
    MailResult r = transport.send(sample(MailCharset::Big5, QStringLiteral("nobody@example.com")));
    EXPECT_EQ(r.status, MailResult::Refused);
    // Logged in the server's own words, not libcurl's summary.
    EXPECT_EQ(r.error, QStringLiteral("550 5.1.1 No such user"));
    // The next mail on the same server goes through.
    r = transport.send(sample(MailCharset::Big5));
    EXPECT_EQ(r.status, MailResult::Sent);
    EXPECT_EQ(server.mails.size(), 1);

    TscSettings wrong = settingsFor(server);
    wrong.pass = QStringLiteral("wrong");
    CurlMailTransport denied(wrong);
    EXPECT_EQ(denied.send(sample(MailCharset::Gbk)).status, MailResult::ServerFailed);

    // The settings are taken while the server still listens, because its port is needed after the
    // close to reach an address where nobody answers.
    TscSettings closed = settingsFor(server);
    server.close();
    CurlMailTransport nobody(closed);
    // Short limits keep the test from waiting long where a closed port does not answer at once.
    nobody.setTimeouts(3, 5);
    EXPECT_EQ(nobody.send(sample(MailCharset::Gbk)).status, MailResult::ServerFailed);
    // The count is still one, so neither the refused mail nor the two failed sends left anything
    // behind.
    EXPECT_EQ(server.mails.size(), 1);
}
