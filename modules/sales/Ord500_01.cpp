/*
 * Binds the quotation list's four actions to their state changes, captions and shortcut keys, then
 * runs the first search.
 */
#include "Ord500_01.h"

#include "corekit/core/FormRegistry.h"

VE_REGISTER_FORM(TOrd500_01Form);

TOrd500_01Form::TOrd500_01Form(QWidget *parent) : OrdListForm(ord::Doc::Quotation, parent)
{
    // The captions are the names of the states the actions lead to.
    addSalesAction(Action1, ord::Action::Confirm, ord::stateNameId(FDoc, 1), QKeySequence(Qt::ALT | Qt::Key_M));
    addSalesAction(Action2, ord::Action::Quote, ord::stateNameId(FDoc, 2), QKeySequence(Qt::ALT | Qt::Key_L));
    addSalesAction(Action3, ord::Action::Complete, ord::stateNameId(FDoc, 3), QKeySequence(Qt::ALT | Qt::Key_Y));
    addSalesAction(Action4, ord::Action::CancelQuotation, ord::stateNameId(FDoc, 4),
                   QKeySequence(Qt::ALT | Qt::Key_N));
    // Comes last, so the four actions are already set up when the search runs.
    searchFirst();
}
