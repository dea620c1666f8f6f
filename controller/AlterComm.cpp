/*
 * Supplies the steps that take an alert from a database row to mail bytes. AlertTemplate splits a
 * template into tokens and columns, and its build() fills them with ValueText and ReplaceAll;
 * GetDueTime works out when the result may be sent. For mailing, ToGbk and GbToBig5 both end in
 * Encode, the latter after mapping the characters to traditional ones. The functions keep no state
 * between calls except the OpenCC converter, which is opened once and shared under a mutex.
 */
#include "controller/AlterComm.h"

#include "corekit/base/Dialect.h"

#include <QtCore/QVariant>

#include <opencc/opencc.h>

#include <cerrno>
#include <iconv.h>
#include <mutex>

namespace AlterComm {

// Builds the result in a new string and searches only the original text, so inserted values are
// never scanned: token "a", value "aa" and text "bab" give "baab".
QString ReplaceAll(const QString &token, const QString &value, const QString &text)
{
    if (token.isEmpty())
        return text;
    qsizetype at = text.indexOf(token);
    if (at < 0)
        return text;
    QString out;
    out.reserve(text.size() + value.size());
    qsizetype from = 0;
    for (;;) {
        // The first match was already found above. Later rounds always have from > 0, since the
        // token is not empty.
        if (from > 0)
            at = text.indexOf(token, from);
        if (at < 0)
            break;
        out += QStringView(text).mid(from, at - from);
        out += value;
        from = at + token.size();
    }
    out += QStringView(text).mid(from);
    return out;
}

QDate GetMonthFirstDay(const QDate &date)
{
    return QDate(date.year(), date.month(), 1);
}

QDate GetMonthLastDay(const QDate &date)
{
    return QDate(date.year(), date.month(), date.daysInMonth());
}

QDateTime GetDueTime(int sendType, int sendTime, const QDateTime &now)
{
    const QDate today = now.date();
    switch (sendType) {
    case SendDaily: {
        // % keeps the sign of its left operand, so adding 1440 and reducing again brings negatives
        // into range: -30 becomes 1410 (23:30), and 1500 becomes 60 (01:00).
        const int minutes = ((sendTime % 1440) + 1440) % 1440;
        return QDateTime(today, QTime(minutes / 60, minutes % 60, 0));
    }
    case SendWeekly: {
        // dayOfWeek(): Monday 1 .. Sunday 7; the week here starts on Sunday.
        const int sundayBased = today.dayOfWeek() % 7;            // Sunday 0 .. Saturday 6
        const int day = ((sendTime % 7) + 7) % 7;
        // 7 - sundayBased leads to the next Sunday. On a Wednesday (3) with send day 1 this adds 7
        // - 3 + 1 = 5 days, giving Monday; on a Sunday with day 0 it adds a full 7.
        const QDate due = today.addDays(7 - sundayBased + day);
        return QDateTime(due, now.time());
    }
    case SendMonthly: {
        // Starting from day 1 makes the month step exact, also from December into January. Send
        // day 31 in January then becomes the last day of February.
        const QDate next = GetMonthFirstDay(today).addMonths(1);
        const int day = (sendTime >= 1 && sendTime <= 31) ? qMin(sendTime, next.daysInMonth()) : next.daysInMonth();
        return QDateTime(QDate(next.year(), next.month(), day), QTime(0, 0, 0));
    }
    default:
        return now;
    }
}

QString ValueText(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return QString();
    switch (value.typeId()) {
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        if (dt.time() == QTime(0, 0))
            return dt.date().toString(QStringLiteral("yyyy-MM-dd"));
        return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::Double:
    case QMetaType::Float:
        // Fifteen significant digits hide binary rounding: 0.1 + 0.2 gives "0.3" and 12.50 gives
        // "12.5". From 1e15 on the result has an exponent.
        return QString::number(value.toDouble(), 'g', 15);
    case QMetaType::QString: {
        // SQLite hands date-time columns over as their stored text.
        const QString text = value.toString();
        // Cut to the date so that both kinds of database value give the same text at midnight.
        if (text.size() == 19 && ck::Dialect::isDateTimeText(text) && text.endsWith(QLatin1String(" 00:00:00")))
            return text.left(10);
        return text;
    }
    default:
        return value.toString();
    }
}

// Fills m_tokens and m_columns in step, one entry in each per pair. "[T.QTY]" gives token "T.QTY"
// and column "QTY"; only the first dot splits, so "A.B.C" names column "B.C".
AlertTemplate::AlertTemplate(const QString &templ)
    : m_templ(templ)
{
    // The markers pair as the scan meets them; the tokens depend on the
    // template alone, never on the values put in.
    qsizetype open = -1;
    qsizetype close = -1;
    for (qsizetype i = 0; i < templ.size(); ++i) {
        const QChar c = templ.at(i);
        // Only the first "[" of a pair counts; a second one before the "]" becomes part of the
        // token, so "[a[b]" gives "a[b". A marker left without a partner gives no token.
        if (open < 0 && c == QLatin1Char('['))
            open = i;
        else if (close < 0 && c == QLatin1Char(']'))
            close = i;
        if (open < 0 || close < 0)
            continue;
        const QString token = open < close ? templ.mid(open + 1, close - open - 1) : QString();
        const qsizetype dot = token.indexOf(QLatin1Char('.'));
        m_tokens.append(token);
        m_columns.append(dot >= 0 ? token.mid(dot + 1) : token);
        open = close = -1;
    }
}

std::optional<QString> BuildAlertText(const QString &name, const QString &templ, const ColumnValue &column,
                                      QString *badToken)
{
    const AlertTemplate parsed(templ);
    // build() asks by token index; the lambda turns that into a look-up by column name.
    return parsed.build(name, [&](int i) { return column(parsed.column(i)); }, badToken);
}

QString ClipAlertText(const QString &text)
{
    // Count code points, as the engines do, and never split a surrogate pair.
    if (text.size() <= kAlertTextLength)
        return text;     // no more code points than UTF-16 units
    qsizetype i = 0;
    int count = 0;
    while (i < text.size() && count < kAlertTextLength) {
        // A surrogate pair takes two units but counts once: 200 such pairs are 400 units, yet stay
        // whole.
        i += (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) ? 2 : 1;
        ++count;
    }
    return i >= text.size() ? text : text.left(i);
}

QByteArray Encode(const QString &text, const char *charset)
{
    const QByteArray in = text.toUtf8();
    iconv_t cd = iconv_open(charset, "UTF-8");
    // Without a converter for the charset the UTF-8 bytes are returned as they are.
    if (cd == reinterpret_cast<iconv_t>(-1))
        return in;
    QByteArray out;
    out.reserve(in.size() * 2);
    char buffer[1024];
    char *src = const_cast<char *>(in.constData());
    size_t srcLeft = size_t(in.size());
    while (srcLeft > 0) {
        char *dst = buffer;
        size_t dstLeft = sizeof buffer;
        const size_t rc = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
        // Appended before the result is checked, because iconv may have converted part of the
        // input before it stopped. It has also moved src and srcLeft past that part.
        out.append(buffer, qsizetype(dst - buffer));
        if (rc != size_t(-1))
            continue;
        // Only the buffer was full; the next round goes on from src with an empty one.
        if (errno == E2BIG)
            continue;
        // A character the charset cannot hold (or a broken sequence): one
        // '?' for the whole UTF-8 character.
        out.append('?');
        size_t skip = 1;
        const auto lead = static_cast<unsigned char>(*src);
        // The lead byte tells the length of the character: 0xE4 skips three bytes, 0xF0 four.
        // Skipping fewer would give further '?' for the bytes that follow.
        if (lead >= 0xF0)
            skip = 4;
        else if (lead >= 0xE0)
            skip = 3;
        else if (lead >= 0xC0)
            skip = 2;
        skip = qMin(skip, srcLeft);
        src += skip;
        srcLeft -= skip;
    }
    iconv_close(cd);
    return out;
}

QByteArray ToGbk(const QString &text)
{
    return Encode(text, "GBK");
}

namespace {

// Owns the simplified-to-traditional converter. It is looked for by name first, then under the
// system path; if both fail, the handle keeps its -1 mark and texts pass through unmapped.
struct OpenccHandle
{
    opencc_t handle = reinterpret_cast<opencc_t>(-1);
    std::mutex mutex;
    OpenccHandle()
    {
        handle = opencc_open("s2t.json");
        if (handle == reinterpret_cast<opencc_t>(-1))
            handle = opencc_open("/usr/share/opencc/s2t.json");
    }
    ~OpenccHandle()
    {
        if (handle != reinterpret_cast<opencc_t>(-1))
            opencc_close(handle);
    }
};

} // namespace

QString GbToTraditional(const QString &text)
{
    // Created at the first call and kept until the program ends, so the dictionaries are loaded
    // once.
    static OpenccHandle cc;
    if (cc.handle == reinterpret_cast<opencc_t>(-1) || text.isEmpty())
        return text;
    const QByteArray in = text.toUtf8();
    std::lock_guard<std::mutex> lock(cc.mutex);
    char *out = opencc_convert_utf8(cc.handle, in.constData(), size_t(in.size()));
    if (!out)
        return text;
    // The buffer belongs to OpenCC, so it is copied before being given back through the library's
    // own free function.
    const QString result = QString::fromUtf8(out);
    opencc_convert_utf8_free(out);
    return result;
}

QByteArray GbToBig5(const QString &text)
{
    // Mapping comes first because Big5 lacks many simplified forms: 国 would become '?', while 國
    // can be encoded.
    return Encode(GbToTraditional(text), "BIG5");
}

} // namespace AlterComm
