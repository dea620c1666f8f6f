/*
 * Lists the purchase types of PUR100 and sends each add, change or view through a modal
 * TPur100_02Form. After the dialog closes, its saved id decides whether the list is queried again
 * and which row becomes current. Deleting bypasses the dialog: pur::deleteType answers with a
 * text, and an empty one means the type was deleted.
 */
#include "Pur100_01.h"

#include "Pur100_02.h"
#include "PurMasters.h"

#include "corekit/base/TextStore.h"
#include "corekit/core/FormRegistry.h"
#include "corekit/core/Messages.h"
#include "corekit/data/Commfun.h"
#include "corekit/data/Sysdata.h"
#include "corekit/ui/ModalRunner.h"

VE_REGISTER_FORM(TPur100_01Form);

TPur100_01Form::TPur100_01Form(QWidget *parent) : TBas200_10Form(QStringLiteral("PUR100"), parent)
{
    QList<ck::GridColumn> columns{{"P100_002", "PUR10001002", 160}};
    // Field and caption ids follow n: 3 gives P100_003 with PUR10001003, and 8 gives P100_008 with
    // PUR10001008. The caption pattern pads nothing, so it fits single digits only.
    for (int n = 3; n <= 8; ++n)
        columns << ck::GridColumn(QStringLiteral("P100_%1").arg(n, 3, 10, QLatin1Char('0')),
                                  QStringLiteral("PUR1000100%1").arg(n), 100, Qt::AlignCenter, ck::kCheckBoxFormat);
    columns << ck::GridColumn(QStringLiteral("P100_001"), QString(), 0, {}, QString(), false)
            << ck::GridColumn(QStringLiteral("P100_009"), QStringLiteral("PUR10001009"), 0, {}, QString(), false);
    setListColumns(columns);
    SetInterface();
    runAction([this] { reopenTypes(0); });
}

void TPur100_01Form::SetInterface()
{
    TBas200_10Form::SetInterface();
    setWindowTitle(Commfun::GetDBString(QStringLiteral("PUR10001001"), 1));
}

void TPur100_01Form::reopenTypes(qint64 stayOn)
{
    // Must be read before openList replaces the rows. A positive stayOn wins, otherwise the
    // current row's id is kept: after saving type 7 the list goes to 7, while a refresh on type 4
    // returns to 4. When that id is gone, locate fails and the grid is not synchronised.
    const qint64 stay = stayOn > 0 ? stayOn
                        : ADOQuery1.isActive() && !ADOQuery1.isEmpty() ? ADOQuery1.value(QStringLiteral("P100_001")).toLongLong()
                                                                        : 0;
    openList(QStringLiteral("select * from PUR100 order by P100_001"));
    if (stay > 0 && ADOQuery1.locate(QStringLiteral("P100_001"), stay))
        dxDBGrid1->syncToDataSet();
}

void TPur100_01Form::RefreshEvent()
{
    reopenTypes(0);
}

void TPur100_01Form::openTypeDialog(qint64 id, bool viewOnly)
{
    TPur100_02Form dialog(this);
    dialog.OpenData(id);
    if (viewOnly)
        dialog.setViewOnly();
    ck::runModal(dialog);
    // savedId() stays 0 when nothing was saved, so closing the dialog without saving costs no new
    // query.
    if (dialog.savedId() > 0)
        reopenTypes(dialog.savedId());
}

void TPur100_01Form::InsertEvent()
{
    TBas200_10Form::InsertEvent();
    openTypeDialog(0, false);
}

void TPur100_01Form::UpdateEvent()
{
    TBas200_10Form::UpdateEvent();
    openTypeDialog(ADOQuery1.value(QStringLiteral("P100_001")).toLongLong(), false);
}

void TPur100_01Form::BrowseEvent()
{
    TBas200_10Form::BrowseEvent();
    openTypeDialog(ADOQuery1.value(QStringLiteral("P100_001")).toLongLong(), !hasRight(2));
}

void TPur100_01Form::DeleteEvent()
{
    TBas200_10Form::DeleteEvent();
    const QString refused =
        pur::deleteType(ck::accountSetConnection(), ADOQuery1.value(QStringLiteral("P100_001")).toLongLong());
    if (!refused.isEmpty()) {
        Commfun::ShowMsg(refused, 0);
        ck::abortAction();
    }
}
