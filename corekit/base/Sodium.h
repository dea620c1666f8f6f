// libsodium must be initialised once per process before any of its calls.
#pragma once

namespace ck {

// Initialises libsodium on the first call (thread-safe); false when the
// library cannot be used on this machine.
bool sodiumReady();

} // namespace ck
