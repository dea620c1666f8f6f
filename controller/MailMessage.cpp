/*
 * Builds the complete text of a mail from a MailMessage. composeMail writes the header lines, a
 * blank line and the base64 body; the subject passes through encodeHeaderWords. Subject and body
 * both use encodeText with the mail's charset, so their bytes match the name that charsetName
 * declares. splitAddresses stands apart and prepares the recipient list for the caller.
 */
#include "controller/MailMessage.h"

#include "controller/AlterComm.h"

#include <QtCore/QLocale>
#include <QtCore/QRegularExpression>
#include <QtCore/QTimeZone>

namespace ck {

QByteArray charsetName(MailCharset charset)
{
    return charset == MailCharset::Big5 ? QByteArrayLiteral("Big5") : QByteArrayLiteral("GBK");
}

QByteArray encodeText(const QString &text, MailCharset charset)
{
    return charset == MailCharset::Big5 ? AlterComm::GbToBig5(text) : AlterComm::ToGbk(text);
}

namespace {

bool plainHeaderText(const QString &text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // Control characters count as not plain, so a line break in a subject is encoded instead
        // of ending the header line.
        if (u < 0x20 || u > 0x7e || u == '=' || u == '?')
            return false;
    }
    return !text.contains(QLatin1String("=?"));
}

QByteArray word(const QByteArray &bytes, const QByteArray &charset)
{
    return "=?" + charset + "?B?" + bytes.toBase64() + "?=";
}

} // namespace

QByteArray encodeHeaderWords(const QString &text, MailCharset charset)
{
    if (plainHeaderText(text))
        return text.toLatin1();
    const QByteArray name = charsetName(charset);
    // An encoded word is at most 75 characters: "=?" name "?B?" ... "?=".
    const int room = 75 - int(name.size()) - 7;
    // Whole base64 groups only: for GBK room is 65, giving 16 groups or 48 bytes, and a word of 74
    // characters. Big5 has room 64, also 48 bytes, and reaches exactly 75.
    const int maxBytes = room / 4 * 3;
    QList<QByteArray> words;
    QByteArray chunk;
    // Encode one character (code point) at a time so that no word splits a
    // multi-byte character.
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype len = (text.at(i).isHighSurrogate() && i + 1 < text.size()) ? 2 : 1;
        const QByteArray bytes = encodeText(text.mid(i, len), charset);
        // The word is closed before the character that would overflow it; the check for an empty
        // chunk prevents a word without content.
        if (!chunk.isEmpty() && chunk.size() + bytes.size() > maxBytes) {
            words.append(word(chunk, name));
            chunk.clear();
        }
        chunk += bytes;
        i += len;
    }
    if (!chunk.isEmpty())
        words.append(word(chunk, name));
    // The blank after CRLF marks a continuation line. Mail readers drop it between neighbouring
    // encoded words, so the subject gains no spaces.
    return words.join("\r\n ");
}

QStringList splitAddresses(const QString &text)
{
    QStringList out;
    // "a;, b " gives "a" and "b"; a text of separators and blanks gives an empty list, which
    // MailDueAlerts reports as NoAddress.
    for (QString part : text.split(QRegularExpression(QStringLiteral("[,;]")))) {
        part = part.trimmed();
        if (!part.isEmpty())
            out.append(part);
    }
    return out;
}

QByteArray composeMail(const MailMessage &mail, const QDateTime &date, const QByteArray &messageId)
{
    const QByteArray body = encodeText(mail.lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"), mail.charset);
    QByteArray out;
    // The C locale keeps day and month names English, as mail dates require, whatever the system's
    // language.
    out += "Date: " + QLocale::c().toString(date, QStringLiteral("ddd, dd MMM yyyy HH:mm:ss ")).toLatin1();
    const int offset = date.offsetFromUtc();
    // The sign is written apart and the digits come from the absolute value: -12600 seconds gives
    // 3 hours and 30 minutes, "-0330"; 28800 gives "+0800".
    out += QStringLiteral("%1%2%3")
               .arg(offset < 0 ? QLatin1Char('-') : QLatin1Char('+'))
               .arg(qAbs(offset) / 3600, 2, 10, QLatin1Char('0'))
               .arg(qAbs(offset) % 3600 / 60, 2, 10, QLatin1Char('0'))
               .toLatin1();
    out += "\r\n";
    out += "From: <" + mail.from.toUtf8() + ">\r\n";
    QList<QByteArray> to;
    for (const QString &address : mail.to)
        to.append("<" + address.toUtf8() + ">");
    out += "To: " + to.join(", ") + "\r\n";
    out += "Subject: " + encodeHeaderWords(mail.subject, mail.charset) + "\r\n";
    out += "Message-ID: <" + messageId + ">\r\n";
    out += "MIME-Version: 1.0\r\n";
    out += "Content-Type: text/plain; charset=" + charsetName(mail.charset) + "\r\n";
    out += "Content-Transfer-Encoding: base64\r\n";
    out += "\r\n";
    const QByteArray encoded = body.toBase64();
    // MIME limits base64 lines to 76 characters; the last line may be shorter.
    for (qsizetype i = 0; i < encoded.size(); i += 76)
        out += encoded.mid(i, 76) + "\r\n";
    return out;
}

} // namespace ck
