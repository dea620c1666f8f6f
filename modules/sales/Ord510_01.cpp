#include "Ord510_01.h"

#include "corekit/core/FormRegistry.h"

VE_REGISTER_FORM(TOrd510_01Form);

TOrd510_01Form::TOrd510_01Form(QWidget *parent) : OrdListForm(ord::Doc::Order, parent)
{
    // To purchasing is on the tool bar and in the menu: orders do go there.
    addSalesAction(Action1, ord::Action::ToPurchasing, QStringLiteral("ORD51001048"),
                   QKeySequence(Qt::ALT | Qt::Key_M));
    addSalesAction(Action2, ord::Action::Unlock, QStringLiteral("ORD51001049"), QKeySequence(Qt::ALT | Qt::Key_L));
    addSalesAction(Action3, ord::Action::CancelOrder, QStringLiteral("ORD51001050"),
                   QKeySequence(Qt::ALT | Qt::Key_Y));
    searchFirst();
}
