// Mailing of the due alert occurrences of one account set: the rows to be
// mailed, not mailed and due are read in the order definition, recipient;
// a run of rows with the same definition and the same recipient address is
// one mail. A group's rows are marked mailed only after the server took its
// mail. A group without an address, or refused by the server, is skipped
// (its rows wait for the next pass) and the groups after it go on; when the
// server itself cannot be used, the mailing stops.
#pragma once

#include "controller/MailTransport.h"
#include "corekit/base/Connection.h"

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QString>

#include <functional>

namespace ck {

// The fixed lines of a mail in one recipient language (0 simplified Chinese,
// 1 traditional Chinese, 2 English).
struct MailTexts
{
    QString header;
    QString footer;
};

struct MailProblem
{
    enum Kind { NoAddress, Refused };
    Kind kind = NoAddress;
    qint64 definition = 0;
    QString name;            // definition name
    qint64 user = 0;         // first recipient user of the group
    QString address;
    QString error;
};

struct MailOutcome
{
    int mails = 0;           // mails the server took
    int rows = 0;            // occurrences marked mailed
    QList<MailProblem> problems;
    bool serverFailed = false;
    QString serverError;
};

// 19 "=", two blanks, 67 "=".
QString mailSeparator();

// The body of one group: separator, header, separator, one line per
// occurrence (time, two blanks, text), separator, footer.
QStringList mailBody(const MailTexts &texts, const QList<std::pair<QDateTime, QString>> &rows);

struct MailerOptions
{
    QString from;                                  // sender address
    std::function<MailTexts(int language)> texts;  // fixed lines per language
    std::function<void()> keepAlive;               // between mails
    std::function<bool()> cancelled;               // stop before the next mail
};

// Mails the rows due at `serverNow`. Throws DbError when the rows cannot be
// read or a sent group's mailed flags cannot be stored.
MailOutcome MailDueAlerts(Connection &db, const QDateTime &serverNow, MailTransport &transport,
                          const MailerOptions &options);

} // namespace ck
