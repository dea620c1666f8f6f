/*
 * Binds approve to Alt+Y and cancel to Alt+N on the shared purchasing list set to requisitions,
 * and searches once both actions are in place.
 */
#include "Pur500_01.h"

#include "corekit/core/FormRegistry.h"

VE_REGISTER_FORM(TPur500_01Form);

TPur500_01Form::TPur500_01Form(QWidget *parent) : PurListForm(pur::Doc::Requisition, parent)
{
    addPurchasingAction(Action1, pur::Action::ApproveRequisition, QStringLiteral("PUR50001050"),
                        QKeySequence(Qt::ALT | Qt::Key_Y));
    addPurchasingAction(Action2, pur::Action::CancelRequisition, QStringLiteral("PUR50001052"),
                        QKeySequence(Qt::ALT | Qt::Key_N));
    searchFirst();
}
