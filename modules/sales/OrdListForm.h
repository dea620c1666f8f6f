// What the quotation and sales order lists share: CoreKit's document-state
// list over ORD500A or ORD510A with their joins, columns, name columns and
// delete, the state actions running through the sales rules.
#pragma once

#include "OrdRules.h"

#include "corekit/ui/DocStateList.h"

class OrdListForm : public TDocStateListForm
{
    Q_OBJECT

public:
    OrdListForm(ord::Doc doc, QWidget *parent);

    const ord::Doc FDoc;

protected:
    // `action` runs `rule` (allowed from, refusal and success as the sales
    // rules' state-action table says), with `captionId` and `shortcut`.
    void addSalesAction(QAction *action, ord::Action rule, const QString &captionId, const QKeySequence &shortcut);
};
