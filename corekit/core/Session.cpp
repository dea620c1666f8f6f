#include "corekit/core/Session.h"

namespace ck {

Session &session()
{
    static Session s;
    return s;
}

} // namespace ck
