// Ending the program from outside: SIGTERM (a plain `kill`, the desktop
// logging out), SIGHUP (the terminal closed) and SIGINT (Ctrl+C) end the
// event loops of the application, so a program ends through its own way
// out (the session row removed, the log-out written) instead of dying where
// it stands. A second such signal while the first is handled ends the
// process at once with the signal's default action.
#pragma once

namespace ck {

// Call once, after the application object exists, on its thread. Returns
// false when the signals could not be taken.
bool quitOnEndSignals();

} // namespace ck
