// The system parameters SYS0001 to SYS0018 of the parameter form: their
// defaults, the lists behind the form's boxes, the samples and the saving.
#pragma once

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

namespace ck {

class Connection;
struct Session;

struct SystemParameters
{
    int separator = 0;          // SYS0001: 0 '-', 1 '/', 2 '.'
    int dateFormat = 0;         // SYS0002: 0..11
    int qtyFormat = 2;          // SYS0003..SYS0006: 0..5
    int priceFormat = 2;
    int amountFormat = 2;
    int rateFormat = 2;
    int negativeStyle = 0;      // SYS0007: 0 minus sign, 1 brackets
    int negativeColor = 255;    // SYS0008
    bool keyBold = false;       // SYS0009: bold, italic, underline as "1"/"0"
    bool keyItalic = false;
    bool keyUnderline = false;
    int keyColor = 16711680;    // SYS0010
    int alertInterval = 60;     // SYS0011: 1..86400 seconds
    bool alertTip = true;       // SYS0012
    QString proxyAddress;       // SYS0013
    QString proxyPort;          // SYS0014: digits
    QString upgradeUrl;         // SYS0015
    bool autoBackup = true;     // SYS0016
    QString backupFolder;       // SYS0017: an existing folder
    bool checkUpdate = true;    // SYS0018

    int keyStyle() const { return (keyBold ? 1 : 0) | (keyItalic ? 2 : 0) | (keyUnderline ? 4 : 0); }
};

// Reads the keys, taking the default of each unset or unusable one; an
// unset backup folder is the home folder's Data/.
SystemParameters loadSystemParameters(Connection &db);
// The eighteen key/text pairs the parameters store.
QList<QPair<QString, QString>> parameterTexts(const SystemParameters &params);
// The first problem, as (control name, text id): "edtPath"/"UMS10000253"
// backup folder missing; "dxSpinEdit1"/"SYS90001042" interval outside
// 1..86400; "edtPort"/"SYS90001043" port not digits.
std::optional<QPair<QString, QString>> checkSystemParameters(const SystemParameters &params);
// Stores all eighteen keys in one transaction (after the check passed).
void saveSystemParameters(Connection &db, const SystemParameters &params);
// What OK changes in the running session: key-field style and colour,
// language, short date pattern.
void applySavedParameters(const SystemParameters &params, int languageId, Session &session);

// The twelve date patterns as the list shows them for a separator index.
QStringList dateFormatList(int separator);
// The two-decimal (quantities, amounts) and four-decimal (prices, rates) lists.
QStringList twoDecimalFormats();
QStringList fourDecimalFormats();
// 1234 or -1234 formatted as the samples show them.
QString numberSample(const QString &format, int negativeStyle, bool negative);
// The date sample: `when` in the pattern of the list entry.
QString dateSample(const QString &listPattern, const QDateTime &when);

} // namespace ck
