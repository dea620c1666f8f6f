#include "corekit/base/Sodium.h"

#include <sodium.h>

namespace ck {

bool sodiumReady()
{
    // sodium_init() returns 1 when it already ran, which is fine too.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

} // namespace ck
