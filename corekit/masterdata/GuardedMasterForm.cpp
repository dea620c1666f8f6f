/*
 * Adds guards to the master-data form: the parent of an updated row is checked after the base's
 * own checks, a delete before them. A problem found is shown and ends in abortAction.
 */
#include "corekit/masterdata/GuardedMasterForm.h"

#include "corekit/base/Connection.h"
#include "corekit/core/Messages.h"

namespace ck {

TGuardedMasterForm::TGuardedMasterForm(const MasterTable &table, const MasterGuards &guards, QWidget *parent)
    : TMasterDataForm(table, parent), m_guards(guards)
{
}

void TGuardedMasterForm::TableBeforePost()
{
    TMasterDataForm::TableBeforePost();
    if (m_guards.parentField.isEmpty() || mode() != EditMode::Update)
        return;
    const QVariant key = ADOQuery1.value(masterTable().keyField);
    if (const auto problem = checkMasterParent(*ADOQuery1.connection(), masterTable(), m_guards, key,
                                               ADOQuery1.value(m_guards.parentField))) {
        Commfun::ShowMsg(problem->textId, 0);
        // The problem's field may have no editor on the form; the message then stands alone.
        if (QWidget *w = editorOf(problem->field))
            w->setFocus(Qt::OtherFocusReason);
        abortAction();
    }
}

void TGuardedMasterForm::DeleteEvent()
{
    // The plain references are checked again by the base; the fixed ids and
    // id lists are what it does not know.
    MasterTable noRefs = masterTable();
    // noRefs is a copy, so the form's own table keeps its references for the base call below.
    noRefs.references.clear();
    if (const auto problem = checkGuardedDelete(*ADOQuery1.connection(), noRefs, m_guards,
                                                ADOQuery1.value(masterTable().keyField))) {
        Commfun::ShowMsg(problem->textId, 0);
        abortAction();
    }
    TMasterDataForm::DeleteEvent();
}

} // namespace ck
