// The error box of a failed database operation.
#include "corekit/base/DbError.h"
#include "corekit/core/Messages.h"

#include "corekit/base/TextStore.h"

namespace Commfun {

void ShowError(const ck::DbError &error, const QString &textId)
{
    ck::Message m;
    m.kind = ck::Message::Kind::Error;
    if (textId.isEmpty() && !error.textId().isEmpty()) {
        // A refusal of the data layer: its message is a sentence already.
        m.id = error.textId();
        m.text = error.message();
    } else {
        m.id = textId.isEmpty() ? QStringLiteral("CKC10003001") : textId;
        m.text = Commfun::GetDBString(m.id, 1);
        if (!error.message().isEmpty())
            m.text += QLatin1Char('\n') + error.message();
    }
    m.detail = error.detail();
    ck::messageService().error(m);
}

} // namespace Commfun
