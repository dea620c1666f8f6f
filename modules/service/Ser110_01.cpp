/*
 * Lists the call states in a grid and hands adding, editing and deleting on to a dialog or to the
 * ser functions. The constructor sets the columns and the colouring first, then the captions, and
 * opens the list last. A refresh and a saved dialog both go through reopen, which reads the table
 * again and then finds a state by its id, so the cursor survives a change of order.
 */
#include "Ser110_01.h"

#include "Ser110_02.h"
#include "SerForms.h"

#include "corekit/base/Colour.h"
#include "corekit/base/TextStore.h"
#include "corekit/core/FormRegistry.h"
#include "corekit/core/Messages.h"
#include "corekit/data/Commfun.h"

using namespace ser;

VE_REGISTER_FORM(TSer110_01Form);

TSer110_01Form::TSer110_01Form(QWidget *parent) : TBas200_10Form(QStringLiteral("SER110"), parent)
{
    setListColumns({{"S110_002", "SER11001003", 90},
                    {"S110_003", "SER11001004", 160},
                    {"S110_004", "SER11001005", 260},
                    {"S110_001", "SER11001002", 0, {}, QString(), false},
                    {"S110_005", "SER11001006", 0, {}, QString(), false}});
    // The colour comes from the row's S110_005 and not from the cell's own field, so the whole row
    // takes it. A null colour leaves the style as the grid set it.
    dxDBGrid1->setStyleHook([this](int row, const QString &, ck::CellStyle &style) {
        const QVariant colour = ADOQuery1.value(row, QStringLiteral("S110_005"));
        if (colour.isValid() && !colour.isNull())
            style.textColor = ck::colorFromWin(colour.toLongLong());
    });
    SetInterface();
    runAction([this] { reopen(0); });
}

void TSer110_01Form::SetInterface()
{
    TBas200_10Form::SetInterface();
    setWindowTitle(Commfun::GetDBString(QStringLiteral("SER11001001"), 1));
    for (int i = 1; i <= 5; ++i) {
        ck::FieldDef def{QStringLiteral("S110_%1").arg(i, 3, 10, QLatin1Char('0')), ck::FieldType::Unknown};
        // Text ids run one ahead of the fields: S110_001 takes SER11001002 and S110_005 takes
        // SER11001006, because SER11001001 is the window title.
        def.displayLabel = Commfun::GetDBString(QStringLiteral("SER1100100%1").arg(i + 1), 1);
        def.visible = i >= 2 && i <= 4;
        ADOQuery1.declareField(def);
    }
}

void TSer110_01Form::reopen(qint64 locateId)
{
    // Read before openList replaces the rows. Without a locateId the current row's id is kept; a
    // closed or empty list gives 0, and then no row is searched for.
    const qint64 stay = locateId > 0 ? locateId
                        : ADOQuery1.isActive() && !ADOQuery1.isEmpty() ? ADOQuery1.value(QStringLiteral("S110_001")).toLongLong()
                                                                        : 0;
    openList(QStringLiteral("select * from SER110 order by S110_002"));
    if (stay > 0 && ADOQuery1.locate(QStringLiteral("S110_001"), stay))
        dxDBGrid1->syncToDataSet();
}

void TSer110_01Form::RefreshEvent()
{
    reopen(0);
}

void TSer110_01Form::openDialog(const QString &code)
{
    TSer110_02Form dialog(this);
    dialog.OpenData(code);
    runDialog(dialog);
    // When nothing was saved the id is 0 and the list stays as it is.
    if (dialog.savedId() > 0)
        reopen(dialog.savedId());
}

void TSer110_01Form::InsertEvent()
{
    TBas200_10Form::InsertEvent();
    openDialog(QString());
}

void TSer110_01Form::UpdateEvent()
{
    TBas200_10Form::UpdateEvent();
    openDialog(ADOQuery1.value(QStringLiteral("S110_002")).toString());
}

void TSer110_01Form::DeleteEvent()
{
    const qint64 id = ADOQuery1.value(QStringLiteral("S110_001")).toLongLong();
    // The state is checked before the question; the delete checks it again.
    ck::Connection &c = db();
    if (const QString refused = stateDeleteRefusal(c, id); !refused.isEmpty()) {
        Commfun::ShowMsg(refused, 0);
        // The delete below relies on this call not returning.
        ck::abortAction();
    }
    TBas200_10Form::DeleteEvent();
    if (!showResult(deleteState(c, id)))
        ck::abortAction();
}
