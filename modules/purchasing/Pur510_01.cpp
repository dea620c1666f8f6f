/*
 * Sets the shared purchasing list to orders, with approve on Alt+Y, execute on Alt+O and cancel on
 * Alt+N, and starts the first search after these actions are added.
 */
#include "Pur510_01.h"

#include "corekit/core/FormRegistry.h"

VE_REGISTER_FORM(TPur510_01Form);

TPur510_01Form::TPur510_01Form(QWidget *parent) : PurListForm(pur::Doc::Order, parent)
{
    addPurchasingAction(Action1, pur::Action::ApproveOrder, QStringLiteral("PUR51001050"),
                        QKeySequence(Qt::ALT | Qt::Key_Y));
    addPurchasingAction(Action2, pur::Action::ExecuteOrder, QStringLiteral("PUR51001051"),
                        QKeySequence(Qt::ALT | Qt::Key_O));
    addPurchasingAction(Action3, pur::Action::CancelOrder, QStringLiteral("PUR51001052"),
                        QKeySequence(Qt::ALT | Qt::Key_N));
    searchFirst();
}
