/*
 * Shows the operation types in a grid and routes insert, update and browse to one modal editor,
 * then notes whether the list must be read again. Deleting asks first and leaves the work to
 * inv::deleteType.
 */
#include "Inv550_01.h"

#include "Inv550_02.h"
#include "InvForms.h"
#include "InvRules.h"

#include "corekit/core/FormRegistry.h"
#include "corekit/core/Messages.h"
#include "corekit/ui/ModalRunner.h"

VE_REGISTER_FORM(TInv550_01Form);

TInv550_01Form::TInv550_01Form(QWidget *parent) : TBas200_10Form(QStringLiteral("INV550"), parent)
{
    setListColumns({{"I550_002", "INV55001002", 100}, {"I550_003", "INV55001003", 220}});
    SetInterface();
    // I550_001 is not shown, but DeleteEvent reads it from the current row, so the query has to
    // return it.
    runAction([this] { openList(QStringLiteral("select * from INV550 order by I550_002")); });
}

void TInv550_01Form::SetInterface()
{
    TBas200_10Form::SetInterface();
    setWindowTitle(inv::text("INV55001001"));
}

void TInv550_01Form::openEditor(const QString &code)
{
    TInv550_02Form editor(this);
    editor.OpenData(code);
    ck::runModal(editor);
    // The editor's own flag is used instead of its result, because a type may be saved before the
    // dialog is left by its exit button.
    if (editor.queryAgain())
        setQueryAgain(true);
}

void TInv550_01Form::InsertEvent()
{
    TBas200_10Form::InsertEvent();
    openEditor(QString());
    // Whatever the editor did, every user gets a row for every type.
    inv::completeTypeScope(inv::db());
}

void TInv550_01Form::UpdateEvent()
{
    TBas200_10Form::UpdateEvent();
    openEditor(ADOQuery1.value(QStringLiteral("I550_002")).toString());
}

void TInv550_01Form::BrowseEvent()
{
    TBas200_10Form::BrowseEvent();
    // Browsing opens the editor through the update action, and only for users with right 2.
    if (hasRight(2))
        ActUpdateExecute();
}

void TInv550_01Form::DeleteEvent()
{
    // The delete follows without a return, so this relies on abortAction not coming back.
    if (Commfun::ShowDialog(QStringLiteral("UMS10000008"), 0, ck::kDefaultNo) != ck::kAnswerYes)
        ck::abortAction();
    if (!inv::showResult(inv::deleteType(inv::db(), ADOQuery1.value(QStringLiteral("I550_001")).toLongLong())))
        ck::abortAction();
}

// Here the two field names stand for the column headings, so the grid captions replace the value
// set by the base class.
void TInv550_01Form::ReportGetValue(const QString &name, QVariant &value)
{
    TBas200_10Form::ReportGetValue(name, value);
    if (name.compare(QLatin1String("I550_002"), Qt::CaseInsensitive) == 0)
        value = dxDBGrid1->columnCaption(QStringLiteral("I550_002"));
    else if (name.compare(QLatin1String("I550_003"), Qt::CaseInsensitive) == 0)
        value = dxDBGrid1->columnCaption(QStringLiteral("I550_003"));
}
