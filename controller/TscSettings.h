// The controller's settings file VeTSC.ini in the home folder:
//   [ALTER] TIME    seconds between two passes
//           ONLINE  seconds without a refresh after which a session is purged
//   [EMAIL] ADDRESS sender, SMTP host, PORT, USER, PASS (stored encrypted;
//           a plain value is still read)
//
// A missing file is created with the defaults. A missing key, a value that
// is not a number, and a TIME or ONLINE of 0 or less read as the default, so
// a damaged file neither spins the timer nor purges every session.
#pragma once

#include "corekit/base/HomeFolder.h"

#include <QtCore/QList>
#include <QtCore/QString>

namespace ck {

struct TscSettings
{
    static constexpr int kDefaultTime = 5;
    static constexpr int kDefaultOnline = kDefaultOnlineSeconds;
    static constexpr int kDefaultPort = 25;

    int time = kDefaultTime;       // seconds
    int online = kDefaultOnline;   // seconds
    QString address;               // sender address
    QString smtp;                  // host
    int port = kDefaultPort;
    QString user;
    QString pass;                  // plain

    // "VeTSC.ini"
    static QString fileName();

    // Reads `path`, writing it with the defaults first when it does not
    // exist. *created tells whether it was written now.
    static TscSettings load(const QString &path, bool *created = nullptr);
    // Writes all seven keys (the password encrypted); false and *error when
    // the file could not be written.
    bool save(const QString &path, QString *error = nullptr) const;

    // Problems of values typed into the settings dialog: (field, text id).
    // Fields: "time", "online", "port", "address".
    struct Problem
    {
        QString field;
        QString textId;
    };
    QList<Problem> check() const;
};

} // namespace ck
