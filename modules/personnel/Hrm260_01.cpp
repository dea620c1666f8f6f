/*
 * Shows the permit list without any selection by the user. The constructor sets the columns, hides
 * the selection panel and loads the list through RefreshEvent, which a later refresh uses as well.
 */
#include "Hrm260_01.h"

#include "HrmPermits.h"

#include "corekit/base/TextStore.h"
#include "corekit/core/FormRegistry.h"

VE_REGISTER_FORM(THrm260_01Form);

namespace {
// Pads the number to three digits: 2 gives HRM26001002.
QString id260(int n)
{
    return QStringLiteral("HRM26001%1").arg(n, 3, 10, QLatin1Char('0'));
}
} // namespace

THrm260_01Form::THrm260_01Form(QWidget *parent) : TBas200_03Form(QStringLiteral("HRM260"), parent)
{
    setObjectName(QStringLiteral("Hrm260_01Form"));
    const QString day = QStringLiteral("yyyy-mm-dd");
    // The names have to match the columns that currentPermitListQuery selects.
    setListColumns({{"H150_002", id260(2), 105},
                    {"H150_003", id260(3), 90},
                    {"H150_004", id260(4), 110},
                    {"H150_025", id260(5), 130},
                    {"H152_003", id260(6), 90, {}, day},
                    {"H152_004", id260(7), 90, {}, day},
                    {"H152_005", id260(8), 80, Qt::AlignRight, QStringLiteral("0.00")},
                    {"H152_006", id260(9), 200}});
    Panel1->hide();
    SetInterface();
    runAction([this] { RefreshEvent(); });
}

void THrm260_01Form::SetInterface()
{
    TBas200_03Form::SetInterface();
    setWindowTitle(Commfun::GetDBString(id260(1), 1));
}

// Builds the query anew on each call, so nothing of an earlier run is carried over.
void THrm260_01Form::RefreshEvent()
{
    const ck::SqlFragment list = hrm::currentPermitListQuery();
    openList(list.sql, list.params);
}
