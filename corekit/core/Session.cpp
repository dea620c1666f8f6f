/*
 * Owns the one session object, created on first call.
 */
#include "corekit/core/Session.h"

#include <algorithm>

namespace ck {

Session &session()
{
    static Session s;
    return s;
}

QString amountFormat(const Session &s)
{
    // An index of 9 picks slot 5, -1 slot 0.
    const QString &chosen = s.AAmountFormat[size_t(std::clamp(s.AAmountIndex, 0, 5))];
    return chosen.isEmpty() ? QStringLiteral("#,##0.00") : chosen;
}

} // namespace ck
