// The controller's text and date rules: alert texts from templates, the
// translation of condition tokens, due times of the send types, and the
// conversion of mail texts to GBK and Big5. Plain functions, no window, no
// database.
#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>

#include <functional>
#include <optional>

namespace AlterComm {

// Every occurrence of `token` in `text` replaced by `value`, left to right;
// the search goes on behind the inserted value, so a value that contains the
// token is not replaced again. An empty token changes nothing.
QString ReplaceAll(const QString &token, const QString &value, const QString &text);

// The first and the last day of the date's month.
QDate GetMonthFirstDay(const QDate &date);
QDate GetMonthLastDay(const QDate &date);

// Send types of an alert recipient (S910B_005).
enum SendType { SendNow = 0, SendDaily = 1, SendWeekly = 2, SendMonthly = 3 };

// The time from which an occurrence may be mailed, for send type and send
// time (S910B_006) at the database time `now`:
//   daily    today at sendTime div 60 : sendTime mod 60 (may lie before now);
//   weekly   day sendTime (0 Sunday .. 6 Saturday) of the Sunday-to-Saturday
//            week after the current one, at the time of day of now;
//   monthly  the month after now's: day sendTime (1..28; 29..31 are held to
//            the month's length), or its last day for 0 and any other
//            value, at 00:00;
//   immediately and any other type: now.
// A daily time outside 0..1439 is taken modulo one day.
QDateTime GetDueTime(int sendType, int sendTime, const QDateTime &now);

// The text of a result value in alert texts and mails: empty for NULL,
// date-times as "yyyy-MM-dd HH:mm:ss" (the date alone at midnight), numbers
// without trailing zeros.
QString ValueText(const QVariant &value);

// Gives the value of a result column by name (case-insensitive), or nullopt
// when the result has no such column.
using ColumnValue = std::function<std::optional<QVariant>(const QString &column)>;

// The alert text of one result row: `name` + ": " + the template with the
// text between each pair of "[" and "]" replaced by the value of the column
// it names (the part after its first "."; the whole token when it has none).
// The brackets stay. Markers pair as they are met: a "]" before the first
// "[" pairs with the next "[", giving an empty token.
// Returns nullopt and puts the faulty token into *badToken when a token names
// no column of the result.
std::optional<QString> BuildAlertText(const QString &name, const QString &templ, const ColumnValue &column,
                                      QString *badToken = nullptr);

// A template read once for the many rows of a result: its tokens in the
// order the scan meets them, each with the column it names (empty for an
// empty token, which no column matches). build() gives exactly what
// BuildAlertText gives, with the value of token i from `value(i)`.
class AlertTemplate
{
public:
    explicit AlertTemplate(const QString &templ);

    int tokenCount() const { return int(m_tokens.size()); }
    const QString &token(int i) const { return m_tokens.at(i); }
    const QString &column(int i) const { return m_columns.at(i); }

    // `value(i)` gives std::optional<QVariant>: nullopt when the result has
    // no column for token i.
    template <typename TokenValue>
    std::optional<QString> build(const QString &name, const TokenValue &value, QString *badToken = nullptr) const
    {
        QString work = m_templ;
        for (int i = 0; i < m_tokens.size(); ++i) {
            const std::optional<QVariant> v = m_columns.at(i).isEmpty() ? std::nullopt : value(i);
            if (!v) {
                if (badToken)
                    *badToken = m_tokens.at(i);
                return std::nullopt;
            }
            // Each token is replaced in the whole working text, values put
            // in by the tokens before it included.
            work = ReplaceAll(m_tokens.at(i), ValueText(*v), work);
        }
        return name + QStringLiteral(": ") + work;
    }

private:
    QString m_templ;
    QStringList m_tokens;
    QStringList m_columns;
};

// The stored length of an alert text: the column holds 255 characters, so
// longer texts are cut, at a character boundary, for the look-up and the
// insert alike.
constexpr int kAlertTextLength = 255;
QString ClipAlertText(const QString &text);

// Big5 mail of traditional-Chinese and English readers: the simplified
// characters mapped to traditional ones, then encoded in Big5; characters
// without a Big5 form become '?'.
QString GbToTraditional(const QString &text);
QByteArray GbToBig5(const QString &text);
// GBK bytes of a text; characters without a GBK form become '?'.
QByteArray ToGbk(const QString &text);
// Bytes of `text` in an iconv character set, '?' for what it cannot hold.
QByteArray Encode(const QString &text, const char *charset);

} // namespace AlterComm
