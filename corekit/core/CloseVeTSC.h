// Closing a running controller (VeTsc) before the account set is backed up,
// restored or compacted.
//
// The controller is single-instance per desktop user and home folder: it
// listens on the local socket named tscServerName() (the controller's
// TscChannel uses the same name). One line each way: the client writes "QUIT\n"; the
// controller finishes its pass, answers "OK\n" and stops listening.
#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>

namespace ck {

// The controller channel of the session's home folder (ASystemPath); see
// controllerChannelName().
QString tscServerName();

inline constexpr char kTscQuitRequest[] = "QUIT\n";
inline constexpr char kTscQuitAnswer[] = "OK\n";

enum class CloseTscResult {
    NotRunning,   // nobody listens: nothing to close
    Closed,       // the controller answered and stopped listening
    NoAnswer,     // a listener did not answer or did not stop in time
};

// Asks the controller listening on `serverName` to quit and waits up to
// `timeoutMs` for it to answer and stop listening.
CloseTscResult closeController(const QString &serverName, int timeoutMs = 30000);

} // namespace ck

namespace Commfun {

// Closes a running controller (see above); true when none is running
// afterwards.
bool CloseVeTSC();

} // namespace Commfun
