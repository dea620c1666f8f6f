/*
 * Fills a grid with the task states and routes insert and update through one dialog, which differ
 * only in the code they pass. Delete works on the current row directly. The base event handler
 * runs first in each case.
 */
#include "Tas120_01.h"

#include "Tas120_02.h"
#include "TaskForms.h"
#include "TaskQueries.h"

#include "corekit/base/Colour.h"
#include "corekit/base/TextStore.h"
#include "corekit/core/FormRegistry.h"
#include "corekit/core/Messages.h"

VE_REGISTER_FORM(TTas120_01Form);

namespace {
// Shared by all instances of the form; while it is set, openDialog hands over the loaded dialog
// and does not call exec.
void (*g_dialogHook)(TTas120_02Form &) = nullptr;
}

TTas120_01Form::TTas120_01Form(QWidget *parent) : TBas200_10Form(QStringLiteral("TAS120"), parent)
{
    // The last two columns have no caption and no width: DeleteEvent reads T120_001 and the style
    // hook below reads T120_005.
    setListColumns({{"T120_002", "TAS12001002", 90},
                    {"T120_003", "TAS12001004", 160},
                    {"T120_004", "TAS12001003", 260},
                    {"T120_001", QString(), 0, {}, QString(), false},
                    {"T120_005", QString(), 0, {}, QString(), false}});
    // The list shows every state in its own colour.
    dxDBGrid1->setStyleHook([this](int row, const QString &, ck::CellStyle &style) {
        // A state with a null colour keeps the grid's own text colour.
        const QVariant colour = ADOQuery1.value(row, QStringLiteral("T120_005"));
        if (colour.isValid() && !colour.isNull())
            style.textColor = ck::colorFromWin(colour.toLongLong());
    });
    SetInterface();
    runAction([this] { openList(tas::stateListSql()); });
}

void TTas120_01Form::setDialogHook(void (*hook)(TTas120_02Form &))
{
    g_dialogHook = hook;
}

void TTas120_01Form::SetInterface()
{
    TBas200_10Form::SetInterface();
    setWindowTitle(Commfun::GetDBString(QStringLiteral("TAS12001001"), 1));
}

void TTas120_01Form::openDialog(const QString &code)
{
    TTas120_02Form dialog(this);
    dialog.OpenData(code);
    if (g_dialogHook)
        g_dialogHook(dialog);
    else
        dialog.exec();
}

void TTas120_01Form::InsertEvent()
{
    TBas200_10Form::InsertEvent();
    openDialog(QString());
}

void TTas120_01Form::UpdateEvent()
{
    TBas200_10Form::UpdateEvent();
    openDialog(ADOQuery1.value(QStringLiteral("T120_002")).toString());
}

void TTas120_01Form::BrowseEvent()
{
    TBas200_10Form::BrowseEvent();
}

// Deletes by the key T120_001, whereas the dialog is opened by the code T120_002; a refused delete
// ends in abortAction.
void TTas120_01Form::DeleteEvent()
{
    TBas200_10Form::DeleteEvent();
    if (!tas::showResult(tas::deleteState(tas::db(), ADOQuery1.value(QStringLiteral("T120_001")).toInt())))
        ck::abortAction();
}

void TTas120_01Form::ReportGetValue(const QString &name, QVariant &value)
{
    TBas200_10Form::ReportGetValue(name, value);
}
