#include "corekit/data/Sysdata.h"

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
    if (g_sysdm == this)
        g_sysdm = nullptr;
}

TSYSDM *SYSDM()
{
    return g_sysdm;
}

} // namespace ck
