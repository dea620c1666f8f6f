// The session globals every form reads: who is logged in, into which account
// set, and the formats and colours derived from the system parameters at
// login. One object per process, reached through ck::session().
#pragma once

#include "corekit/base/DbTypes.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <array>

namespace ck {

struct Session
{
    // Who and where
    int AUserID = 0;
    QString AUserName;
    bool ASuper = false;
    QString ACompanyName;      // name of the chosen account set
    int ADatabase = 0;         // engine of the account set: 0 SQLite file, 1 PostgreSQL
    QString AFileName;         // the account set's FPath: file path or database name
    QString AVerPath;          // version folder of the account set, with trailing '/'
    QString ASystemPath;       // the home folder, with trailing '/'
    QString AModule;           // module code of the form being opened
    QString AProgramID;        // program code of the form being opened
    int ALanguageID = 2052;    // 2052 simplified Chinese, 1028 traditional, 1033 English
    QString ARegPath = QStringLiteral("Software/VeERP5");

    // Task buckets (finished states, date columns for totals and finished counts)
    QString AStatusNo = QStringLiteral("3");
    QString AByTotal = QStringLiteral("T510_006");
    QString AByFinish = QStringLiteral("T510_028");

    // Display settings derived from the system parameters at login
    int AKeyStyle = 0;                 // 1 bold, 2 italic, 4 underline
    int AKeyColor = 16711680;          // Windows colour (0x00BBGGRR)
    std::array<QString, 12> ADateFormat;
    std::array<QString, 6> AQtyFormat;
    std::array<QString, 6> APriceFormat;
    std::array<QString, 6> AAmountFormat;
    std::array<QString, 6> ARateFormat;
    int AAmountIndex = 2;              // the amount format chosen in the parameters ("SYS0005")
    int ANegaColor = 255;              // Windows colour
    int AAlertInterval = 60;           // seconds between refreshes of the alert list ("SYS0011")
    QString ASystemDate;               // application short date pattern before login
    QString AShortDate;                // application short date pattern (Qt), from "SYS0002" at login

    // Look and feel
    QString AFontName;
    int AFormColor = 0;
    int AEnableColor = 0xFFFFFF;
    int ADisableColor = 0xDDDDDD;
    QString AHelpFile;
    QString AReportTitle;

    // Splash and about
    QString AVersion;
    QString AHome;
    QString AEmail;
    bool AOEM = false;

    // Local currency
    QString ACurrID;
    QString ACurrName;

    // Package bookkeeping (one handle per loaded package)
    QStringList APackageHandle;
    QStringList AContainsUnit;

    // Program state
    bool AIsExit = false;
    bool AUpdateMain = false;
    qint64 AStartTime = 0;
    int ARunTime = 1;
};

// The one session of this process.
Session &session();

// The amount format the parameters chose, "#,##0.00" while the session has
// none (before login, or when the negative-number parameter set no list).
QString amountFormat(const Session &s = session());

} // namespace ck
