/*
 * Keeps one process-wide pointer to the data module, set by its constructor, through which the
 * free functions reach ADOC.
 */
#include "corekit/data/Sysdata.h"

#include "corekit/base/DbError.h"

namespace ck {

namespace {
TSYSDM *g_sysdm = nullptr;
}

TSYSDM::TSYSDM(QObject *parent) : QObject(parent)
{
    g_sysdm = this;
}

TSYSDM::~TSYSDM()
{
    ADOQuery.close();
    // A module created later has taken the pointer over and keeps it.
    if (g_sysdm == this)
        g_sysdm = nullptr;
}

TSYSDM *SYSDM()
{
    return g_sysdm;
}

Connection &accountSetConnection()
{
    if (!g_sysdm)
        throw DbError::fromTextId(QStringLiteral("CKD00001017"));
    return g_sysdm->ADOC;
}

Connection *openAccountSet()
{
    return g_sysdm && g_sysdm->ADOC.isOpen() ? &g_sysdm->ADOC : nullptr;
}

} // namespace ck
