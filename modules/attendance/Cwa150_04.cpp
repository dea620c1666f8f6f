/*
 * Lists the formula functions and leaves writing them to the formula editor. Insert first asks for
 * a name and then opens the editor in ADD mode; update opens it in UPD mode on the current row's
 * name. Cancelling either dialog aborts the action.
 */
#include "Cwa150_04.h"

#include "Cwa150_05.h"

#include "corekit/base/TextStore.h"
#include "corekit/core/Messages.h"
#include "corekit/data/FormulaCatalogue.h"
#include "corekit/data/Sysdata.h"
#include "corekit/ui/ModalRunner.h"
#include "corekit/ui/VeFormula.h"

#include <QtGui/QAction>

TCwa150_04Form::TCwa150_04Form(QWidget *parent) : TBas200_06Form(QStringLiteral("CWA150"), parent)
{
    setObjectName(QStringLiteral("Cwa150_04Form"));
    // Functions are kept here only: insert, update and delete.
    for (QAction *a : {ActBrowse, ActLocate, ActSearch, ActPrint, ActExport})
        a->setVisible(false);
    setListColumns({{"S990_003", "CWA15004002", 120}, {"S990_004", "CWA15004003", 240}});
    resize(520, 420);
    SetInterface();
    runAction([this] {
        openList(QStringLiteral("select * from SYS990 where S990_002=? or S990_002=? order by S990_003"),
                 {ck::kFunctionAttendance, ck::kFunctionBoth});
    });
}

void TCwa150_04Form::SetInterface()
{
    TBas200_06Form::SetInterface();
    setWindowTitle(Commfun::GetDBString(QStringLiteral("CWA15004001"), 1));
}

void TCwa150_04Form::openEditor(const QString &mode, const QString &name)
{
    TVeFormulaForm editor(this);
    editor.FMode = mode;
    editor.FModule = QStringLiteral("CWA");
    editor.FFunction = true;
    editor.FItemCode = name;
    // OpenData takes no arguments and works from the members set above, so they have to be filled
    // first.
    editor.OpenData();
    if (ck::runModal(editor) != QDialog::Accepted)
        ck::abortAction();
}

void TCwa150_04Form::InsertEvent()
{
    TBas200_06Form::InsertEvent();
    TCwa150_05Form ask(this);
    if (ck::runModal(ask) != QDialog::Accepted)
        ck::abortAction();
    // Reached with an accepted dialog, so the name has already passed its check.
    openEditor(QStringLiteral("ADD"), ask.name());
}

void TCwa150_04Form::UpdateEvent()
{
    TBas200_06Form::UpdateEvent();
    openEditor(QStringLiteral("UPD"), ADOQuery1.value(QStringLiteral("S990_003")).toString().trimmed());
}

void TCwa150_04Form::BrowseEvent()
{
    // Browsing a function means editing it: this starts the whole update action, not just
    // UpdateEvent.
    ActUpdateExecute();
}

void TCwa150_04Form::DeleteEvent()
{
    TBas200_06Form::DeleteEvent();
    // The function is deleted by its id, S990_001, not by the name shown.
    if (!ck::deleteFunction(ck::accountSetConnection(), ADOQuery1.value(QStringLiteral("S990_001")).toLongLong())) {
        Commfun::ShowMsg(QStringLiteral("CKD00001003"), 0);
        ck::abortAction();
    }
}
