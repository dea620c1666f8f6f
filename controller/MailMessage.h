// One alert mail and its bytes on the wire: plain text in GBK or Big5,
// declared in the Content-Type, body in base64, subject as RFC 2047 encoded
// words.
#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QStringList>

namespace ck {

enum class MailCharset { Gbk, Big5 };

struct MailMessage
{
    QString from;
    QStringList to;
    QString subject;
    QStringList lines;            // body, joined with CRLF
    MailCharset charset = MailCharset::Gbk;
};

// "GBK" / "Big5", as declared in the headers.
QByteArray charsetName(MailCharset charset);
// The text in the charset; Big5 maps simplified characters to traditional
// ones first. Characters the charset lacks become '?'.
QByteArray encodeText(const QString &text, MailCharset charset);
// A header value as RFC 2047 encoded words ("=?GBK?B?...?="), each at most
// 75 characters, split between characters, folded onto continuation lines.
// Plain ASCII without special characters stays as it is.
QByteArray encodeHeaderWords(const QString &text, MailCharset charset);
// The addresses of a recipient text: separated by ',' or ';', trimmed,
// empty parts dropped.
QStringList splitAddresses(const QString &text);

// The whole message (headers and base64 body, CRLF line ends). `date` and
// `messageId` make the output repeatable in tests.
QByteArray composeMail(const MailMessage &mail, const QDateTime &date, const QByteArray &messageId);

} // namespace ck
