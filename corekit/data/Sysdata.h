// The shared data module: the connections every form uses and a scratch
// query. The program creates one TSYSDM at start-up (it registers itself as
// the global that ck::SYSDM() returns) and destroys it at the end.
//
//   ADOC       the account set of the session
//   SYSADOC    the system catalogue (VeSys.ves)
//   LangsADOC  the language file (Languages.dat)
//
// The Commfun routines without a connection argument run on ADOC.
#pragma once

#include "corekit/base/Connection.h"
#include "corekit/data/Query.h"

#include <QtCore/QObject>

namespace ck {

class TSYSDM : public QObject
{
    Q_OBJECT

public:
    explicit TSYSDM(QObject *parent = nullptr);
    ~TSYSDM() override;

    Connection ADOC{QStringLiteral("ADOC")};
    Connection SYSADOC{QStringLiteral("SYSADOC")};
    Connection LangsADOC{QStringLiteral("LangsADOC")};
    // The scratch query on ADOC.
    Query ADOQuery{&ADOC};
};

// The data module of the process; nullptr before the program made one.
TSYSDM *SYSDM();
// Its account-set connection ADOC; throws DbError ("CKD00001017") when
// there is no data module.
Connection &accountSetConnection();
// ADOC when the data module has it open; nullptr otherwise.
Connection *openAccountSet();

} // namespace ck
