// The home folder of both programs and what they share through it.
//
// The home folder holds the catalogue, the ini files, Data/, Report/ and
// help/. It is the folder named by the environment variable VEERP_HOME when
// that is set (made when missing), otherwise the current folder; a program
// enters it at start, so relative paths resolve against it.
//
// Several home folders may be used by one user at once (one VeERP and one
// VeTsc for each): the local sockets of the instance guard and of the
// controller carry a key of the home folder, so programs of different home
// folders never meet.
#pragma once

#include <QtCore/QString>

namespace ck {

// Makes the home folder the current folder and returns it (absolute, no
// trailing '/'). Empty, with the reason in *error, when VEERP_HOME names a
// folder that cannot be made or entered.
QString enterHomeFolder(QString *error = nullptr);

// The message for a home folder that cannot be used (the path on a line of
// its own), in the desktop user's language: it is shown before anything
// else is loaded.
QString unusableHomeText(const QString &path);

// A short key of `home` (its canonical path), for socket names.
QString homeFolderKey(const QString &home);

// The local socket of the controller of `home` for this user:
// "VeTsc-<uid>-<key>", or the environment's VEERP_TSC_CHANNEL (tests).
QString controllerChannelName(const QString &home);

// The controller's settings file in the home folder.
QString controllerIniName();
inline constexpr int kDefaultOnlineSeconds = 180;
// [ALTER] ONLINE of the controller's settings in `home`: the seconds without
// a refresh after which a session counts as gone. The default when the file
// or the key is missing or holds no positive number.
int sessionOnlineSeconds(const QString &home);

} // namespace ck
