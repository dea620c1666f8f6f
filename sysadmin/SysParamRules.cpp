/*
 * Moves the system parameters between their stored texts and a SystemParameters record, and
 * supplies the format lists and samples to choose from. Loading replaces unusable values by
 * defaults, while checkSystemParameters reports what a user has to correct before saving.
 * parameterTexts is the counterpart of loading, and saveSystemParameters writes its pairs in one
 * transaction. applySavedParameters then carries some of the values into the running session.
 */
#include "sysadmin/SysParamRules.h"

#include "corekit/base/Connection.h"
#include "corekit/core/Format.h"
#include "corekit/core/ParamDefaults.h"
#include "corekit/core/Session.h"
#include "corekit/data/Commfun.h"

#include <QtCore/QDir>
#include <QtCore/QRegularExpression>

namespace ck {

namespace {

// Accepts a whole number from 0 to count - 1. With count 3, " 2 " gives 2, while "3", "-1" and an
// empty text give the fallback.
int indexParam(const QString &text, int count, int fallback)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    return ok && v >= 0 && v < count ? v : fallback;
}

// Case and surrounding blanks do not matter, so " y " is true. Other texts, such as "1" or an
// empty one, give the fallback instead of false.
bool flagParam(const QString &text, bool fallback)
{
    const QString t = text.trimmed().toUpper();
    if (t == QLatin1String("Y"))
        return true;
    if (t == QLatin1String("N"))
        return false;
    return fallback;
}

QString yesNo(bool on)
{
    return on ? QStringLiteral("Y") : QStringLiteral("N");
}

// The position is the stored separator number: 0 is a dash, 1 a slash and 2 a dot. The limit of 3
// for SYS0001 and in dateFormatList depends on this length.
const QString kSeparators = QStringLiteral("-/.");

} // namespace

SystemParameters loadSystemParameters(Connection &db)
{
    // Unset keys read as their defaults; a value that is not usable falls
    // back to the default too.
    const auto get = [&](const char *key) { return Commfun::GetSysParams(db, QString::fromLatin1(key)); };
    const auto index = [&](const char *key, int count) {
        return indexParam(get(key), count, sysParamDefault(QLatin1String(key)).toInt());
    };
    // Checks that the text is a number but not its range; a caller that needs limits tests them
    // itself, as is done for the alert interval.
    const auto number = [&](const char *key) {
        bool ok = false;
        const int v = get(key).trimmed().toInt(&ok);
        return ok ? v : sysParamDefault(QLatin1String(key)).toInt();
    };
    const auto flag = [&](const char *key) {
        return flagParam(get(key), sysParamDefault(QLatin1String(key)) == QLatin1String("Y"));
    };
    SystemParameters p;
    p.separator = index("SYS0001", 3);
    p.dateFormat = index("SYS0002", 12);
    p.qtyFormat = index("SYS0003", 6);
    p.priceFormat = index("SYS0004", 6);
    p.amountFormat = index("SYS0005", 6);
    p.rateFormat = index("SYS0006", 6);
    p.negativeStyle = index("SYS0007", 2);
    p.negativeColor = number("SYS0008");
    // Three characters for bold, italic and underline, so "101" is bold and underlined. In a
    // shorter text the missing positions read as off, because mid returns an empty string there.
    const QString style = get("SYS0009");
    p.keyBold = style.mid(0, 1) == QLatin1String("1");
    p.keyItalic = style.mid(1, 1) == QLatin1String("1");
    p.keyUnderline = style.mid(2, 1) == QLatin1String("1");
    p.keyColor = number("SYS0010");
    p.alertInterval = number("SYS0011");
    if (p.alertInterval < 1 || p.alertInterval > 86400)
        p.alertInterval = sysParamDefault(QStringLiteral("SYS0011")).toInt();
    p.alertTip = flag("SYS0012");
    p.proxyAddress = get("SYS0013").trimmed();
    p.proxyPort = get("SYS0014").trimmed();
    p.upgradeUrl = get("SYS0015").trimmed();
    p.autoBackup = flag("SYS0016");
    p.backupFolder = get("SYS0017").trimmed();
    // Joined without a slash, so the result is right only if ASystemPath ends with one.
    if (p.backupFolder.isEmpty())
        p.backupFolder = session().ASystemPath + QStringLiteral("Data/");
    p.checkUpdate = flag("SYS0018");
    return p;
}

// Must use the same keys and encodings as loadSystemParameters; a parameter added to one has to be
// added to the other, or it will not survive saving and loading.
QList<QPair<QString, QString>> parameterTexts(const SystemParameters &p)
{
    const auto n = [](int v) { return QString::number(v); };
    const QString style = QString(p.keyBold ? QLatin1Char('1') : QLatin1Char('0'))
                          + (p.keyItalic ? QLatin1Char('1') : QLatin1Char('0'))
                          + (p.keyUnderline ? QLatin1Char('1') : QLatin1Char('0'));
    return {{QStringLiteral("SYS0001"), n(p.separator)},      {QStringLiteral("SYS0002"), n(p.dateFormat)},
            {QStringLiteral("SYS0003"), n(p.qtyFormat)},      {QStringLiteral("SYS0004"), n(p.priceFormat)},
            {QStringLiteral("SYS0005"), n(p.amountFormat)},   {QStringLiteral("SYS0006"), n(p.rateFormat)},
            {QStringLiteral("SYS0007"), n(p.negativeStyle)},  {QStringLiteral("SYS0008"), n(p.negativeColor)},
            {QStringLiteral("SYS0009"), style},               {QStringLiteral("SYS0010"), n(p.keyColor)},
            {QStringLiteral("SYS0011"), n(p.alertInterval)},  {QStringLiteral("SYS0012"), yesNo(p.alertTip)},
            {QStringLiteral("SYS0013"), p.proxyAddress.trimmed()}, {QStringLiteral("SYS0014"), p.proxyPort.trimmed()},
            {QStringLiteral("SYS0015"), p.upgradeUrl.trimmed()}, {QStringLiteral("SYS0016"), yesNo(p.autoBackup)},
            {QStringLiteral("SYS0017"), p.backupFolder.trimmed()}, {QStringLiteral("SYS0018"), yesNo(p.checkUpdate)}};
}

// Returns the first problem as the name of the input field and the id of the message, or nullopt
// when the values can be saved. Later fields are not looked at once one has failed.
std::optional<QPair<QString, QString>> checkSystemParameters(const SystemParameters &p)
{
    if (p.alertInterval < 1 || p.alertInterval > 86400)
        return QPair<QString, QString>{QStringLiteral("dxSpinEdit1"), QStringLiteral("SYS90001042")};
    // The star lets an empty port pass, so the port may be left out; signs and inner blanks are
    // refused.
    static const QRegularExpression digits(QStringLiteral("^[0-9]*$"));
    if (!digits.match(p.proxyPort.trimmed()).hasMatch())
        return QPair<QString, QString>{QStringLiteral("edtPort"), QStringLiteral("SYS90001043")};
    const QString folder = p.backupFolder.trimmed();
    // The empty case needs its own test, because a QDir made from an empty path means the working
    // directory, which would normally exist.
    if (folder.isEmpty() || !QDir(folder).exists())
        return QPair<QString, QString>{QStringLiteral("edtPath"), QStringLiteral("UMS10000253")};
    return std::nullopt;
}

// One transaction covers the whole set, and commit is reached after the last key is written, so an
// exception on the way skips it.
void saveSystemParameters(Connection &db, const SystemParameters &p)
{
    Transaction tx(db);
    for (const auto &[key, text] : parameterTexts(p))
        Commfun::SetSysParams(db, key, text);
    tx.commit();
}

void applySavedParameters(const SystemParameters &p, int languageId, Session &s)
{
    s.AKeyStyle = p.keyStyle();
    s.AKeyColor = p.keyColor;
    // A language id of 0 or less leaves the session's language as it is.
    if (languageId > 0)
        s.ALanguageID = languageId;
    // The pattern of the separator the session started with: a changed
    // separator reaches the patterns at the next login.
    const QString pattern = s.ADateFormat.at(size_t(p.dateFormat));
    // An empty pattern leaves the present short date format in force.
    if (!pattern.isEmpty())
        s.AShortDate = toQtDatePattern(pattern);
}

// Gives twelve patterns, as many as loading accepts for SYS0002. They are written with dashes and
// then changed to the chosen separator: with separator 1 the entry at index 4 becomes
// "mm/dd/yyyy". A separator out of range counts as the dash.
QStringList dateFormatList(int separator)
{
    static const char *const patterns[] = {"yyyy-mm-dd", "yyyy-m-d", "yy-mm-dd", "yy-m-d",
                                           "mm-dd-yyyy", "m-d-yyyy", "mm-dd-yy", "m-d-yy",
                                           "dd-mm-yyyy", "d-m-yyyy", "dd-mm-yy", "d-m-yy"};
    const QChar sep = kSeparators.at(separator >= 0 && separator < 3 ? separator : 0);
    QStringList list;
    for (const char *p : patterns)
        list.append(QString::fromLatin1(p).replace(QLatin1Char('-'), sep));
    return list;
}

QStringList twoDecimalFormats()
{
    return {QStringLiteral("#,###.##"), QStringLiteral("#,##0.##"), QStringLiteral("#,##0.00"),
            QStringLiteral("####.##"),  QStringLiteral("###0.##"),  QStringLiteral("###0.00")};
}

QStringList fourDecimalFormats()
{
    return {QStringLiteral("#,###.####"), QStringLiteral("#,##0.####"), QStringLiteral("#,##0.0000"),
            QStringLiteral("####.####"),  QStringLiteral("###0.####"),  QStringLiteral("###0.0000")};
}

QString numberSample(const QString &format, int negativeStyle, bool negative)
{
    if (!negative)
        return formatFloat(format, 1234);
    // Adds a second section for negative numbers after the semicolon. From "#,##0.00", style 1
    // builds "#,##0.00;(#,##0.00)" and other styles "#,##0.00;-#,##0.00".
    const QString full = negativeStyle == 1 ? QString(format + QStringLiteral(";(") + format + QStringLiteral(")"))
                                            : QString(format + QStringLiteral(";-") + format);
    return formatFloat(full, -1234);
}

QString dateSample(const QString &listPattern, const QDateTime &when)
{
    QString qt = listPattern;
    // Qt reads a small m as minutes and a capital M as months. The time part is added after the
    // replacement so that its mm stays minutes: "dd/mm/yyyy" becomes "dd/MM/yyyy hh:mm:ss".
    qt.replace(QLatin1Char('m'), QLatin1Char('M'));
    return when.toString(qt + QStringLiteral(" hh:mm:ss"));
}

} // namespace ck
