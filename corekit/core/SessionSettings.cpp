/*
 * Turns the text values of a parameter lookup into typed session fields. The one-argument
 * applySessionSettings passes the process session to the two-argument one, which works through the
 * parameters in turn and puts the form's default in place of a blank value. The date patterns must
 * be filled before the short date is chosen, because "SYS0002" is an index into them. The pattern
 * functions at the top read AShortDate from the process session, so their answers change once the
 * settings have been applied to it.
 */
#include "corekit/core/SessionSettings.h"

#include "corekit/core/ParamDefaults.h"
#include "corekit/core/Session.h"

#include <QtCore/QLocale>

namespace ck {

namespace {

// Leaves *value untouched when the text is no integer, so a caller's preset survives. Blanks
// around the number are accepted; an empty text fails.
bool toInt(const QString &text, int *value)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    if (ok)
        *value = v;
    return ok;
}

// Task date column of a bucket parameter: "0".."5" name a column; another
// value is taken as it is.
QString taskDateColumn(const QString &value)
{
    static const char *const columns[] = {"T510_006", "T510_007", "T510_025", "T510_026", "T510_027", "T510_028"};
    int index = -1;
    // "5" gives T510_028, while "6" or a column name fails the test and comes back as it was
    // passed in.
    if (toInt(value, &index) && index >= 0 && index < 6)
        return QString::fromLatin1(columns[index]);
    return value;
}

} // namespace

std::array<QString, 12> datePatterns(const QString &separatorParam)
{
    // The trimmed text only selects the case. A separator of its own is used untrimmed, so "1"
    // with blanks around it still means '/', but blanks around other text end up in the patterns.
    const QString code = separatorParam.trimmed();
    QString s;
    if (code.isEmpty() || code == QLatin1String("0"))
        s = QStringLiteral("-");
    else if (code == QLatin1String("1"))
        s = QStringLiteral("/");
    else if (code == QLatin1String("2"))
        s = QStringLiteral(".");
    else
        s = separatorParam;

    auto p = [&s](const char *a, const char *b, const char *c) -> QString {
        return QLatin1String(a) + s + QLatin1String(b) + s + QLatin1String(c);
    };
    // The order is fixed by the saved "SYS0002" values, which index this list: 0 is yyyy-MM-dd and
    // 4 is MM-dd-yyyy. Moving an entry would change what a stored parameter means.
    return {p("yyyy", "MM", "dd"), p("yyyy", "M", "d"), p("yy", "MM", "dd"), p("yy", "M", "d"),
            p("MM", "dd", "yyyy"), p("M", "d", "yyyy"), p("MM", "dd", "yy"), p("M", "d", "yy"),
            p("dd", "MM", "yyyy"), p("d", "M", "yyyy"), p("dd", "MM", "yy"), p("d", "M", "yy")};
}

QString shortDatePattern()
{
    const QString &pattern = session().AShortDate;
    return pattern.isEmpty() ? QLocale::system().dateFormat(QLocale::ShortFormat) : pattern;
}

QString displayDatePattern()
{
    // The fallback is a fixed pattern here, so before login the display does not depend on the
    // system locale as shortDatePattern() does.
    const QString &pattern = session().AShortDate;
    return pattern.isEmpty() ? QStringLiteral("yyyy-MM-dd") : pattern;
}

QString displayDateTimePattern()
{
    return displayDatePattern() + QStringLiteral(" HH:mm:ss");
}

SessionSettingsResult applySessionSettings(const ParamLookup &param)
{
    return applySessionSettings(param, session());
}

SessionSettingsResult applySessionSettings(const ParamLookup &lookup, Session &s)
{
    SessionSettingsResult result;
    // A parameter never saved stands for the default its form shows.
    const auto param = [&lookup](const QString &key) {
        // Blanks alone count as unset; any other value is returned untrimmed, and the steps below
        // trim it where they need to.
        const QString v = lookup(key);
        return v.trimmed().isEmpty() ? sysParamDefault(key) : v;
    };
    const auto defaultInt = [](const char *key) { return sysParamDefault(QLatin1String(key)).toInt(); };

    // 1. Key-field style: one character each for bold, italic, underline.
    const QString style = param(QStringLiteral("SYS0009"));
    // Cleared first, so that a second call does not keep bits of the earlier style.
    s.AKeyStyle = 0;
    for (int i = 0; i < 3; ++i) {
        // Position i sets bit 1 << i: "101" gives 1 | 4 = 5, bold and underline. Missing
        // characters count as off.
        if (i < style.size() && style.at(i) == QLatin1Char('1'))
            s.AKeyStyle |= 1 << i;
    }

    // 2. Key-field colour.
    int colour = 0;
    if (!toInt(param(QStringLiteral("SYS0010")), &colour))
        colour = defaultInt("SYS0010");
    s.AKeyColor = colour;

    // 3. The twelve date patterns.
    s.ADateFormat = datePatterns(param(QStringLiteral("SYS0001")));

    // 4. The application's short date (the desktop is never changed).
    const QString previous = s.AShortDate.isEmpty() ? QLocale::system().dateFormat(QLocale::ShortFormat)
                                                    : s.AShortDate;
    // Taken before AShortDate is overwritten below. On a second call this is the pattern of the
    // first one, no longer the locale's.
    s.ASystemDate = previous;
    int index = -1;
    if (toInt(param(QStringLiteral("SYS0002")), &index) && index >= 0 && index < 12) {
        const QString wanted = s.ADateFormat[size_t(index)];
        // Two comparisons on purpose: with AShortDate still empty, a pattern equal to the locale's
        // is stored, but shortDateChanged stays false because the pattern in effect did not
        // change.
        if (wanted != s.AShortDate) {
            s.AShortDate = wanted;
            result.shortDateChanged = wanted != previous;
        }
    }

    // 5. Quantity formats, always.
    s.AQtyFormat = {QStringLiteral("#,###.##"), QStringLiteral("#,##0.##"), QStringLiteral("#,##0.00"),
                    QStringLiteral("####.##"),  QStringLiteral("###0.##"),  QStringLiteral("###0.00")};

    // 6. Negative numbers: a minus sign ("0") or brackets ("1").
    const QString negative = param(QStringLiteral("SYS0007")).trimmed();
    // With another value the price, rate and amount lists stay as they were, which in a new
    // session means empty strings.
    if (negative == QLatin1String("0") || negative == QLatin1String("1")) {
        const bool brackets = negative == QLatin1String("1");
        auto withNegative = [brackets](const char *positive) -> QString {
            const QString p = QLatin1String(positive);
            // "#,##0.00" becomes "#,##0.00;(#,##0.00)" or "#,##0.00;-#,##0.00". The QString casts
            // give both branches one type even where + yields a string builder.
            return brackets ? QString(p + QLatin1String(";(") + p + QLatin1Char(')'))
                            : QString(p + QLatin1String(";-") + p);
        };
        // Prices and rates show up to four decimals, amounts two. Both lists keep the same order
        // of styles, so an index means the same style in each.
        static const char *const fine[] = {"#,###.####", "#,##0.####", "#,##0.0000",
                                           "####.####",  "###0.####",  "###0.0000"};
        static const char *const money[] = {"#,###.##", "#,##0.##", "#,##0.00", "####.##", "###0.##", "###0.00"};
        for (size_t i = 0; i < 6; ++i) {
            s.APriceFormat[i] = withNegative(fine[i]);
            s.ARateFormat[i] = withNegative(fine[i]);
            s.AAmountFormat[i] = withNegative(money[i]);
        }
    }

    // The chosen amount format of those lists; the default one otherwise.
    int amountIndex = -1;
    s.AAmountIndex = toInt(param(QStringLiteral("SYS0005")), &amountIndex) && amountIndex >= 0 && amountIndex < 6
                         ? amountIndex
                         : 2;

    // 7. Colour of negative numbers.
    int negaColour = 0;
    if (toInt(param(QStringLiteral("SYS0008")), &negaColour))
        s.ANegaColor = negaColour;

    // 9. Alert refresh interval in seconds.
    int seconds = 0;
    // Zero and negative intervals are refused like text that is no number. The result goes back to
    // the caller; the session's own AAlertInterval is not written here.
    if (!toInt(param(QStringLiteral("SYS0011")), &seconds) || seconds <= 0)
        seconds = defaultInt("SYS0011");
    result.alertIntervalSeconds = seconds;

    // 10. Finished task states: a bracketed list becomes a comma list.
    QString status = param(QStringLiteral("TAS0011"));
    // Only the brackets go, so the commas must already be in the parameter: "[3],[4]" becomes
    // "3,4".
    status.remove(QLatin1Char('[')).remove(QLatin1Char(']'));
    s.AStatusNo = status;

    // 11. Date columns for totals and finished counts.
    s.AByTotal = taskDateColumn(param(QStringLiteral("TAS0012")));
    s.AByFinish = taskDateColumn(param(QStringLiteral("TAS0013")));

    return result;
}

} // namespace ck
