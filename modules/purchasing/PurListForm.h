// What the requisition and purchase order lists share: CoreKit's
// document-state list over PUR500A or PUR510A with their joins, name
// columns and delete, the state actions running through the purchasing
// rules (approving with the approve right, the others with the update
// right).
#pragma once

#include "PurRules.h"

#include "corekit/ui/DocStateList.h"

class PurListForm : public TDocStateListForm
{
    Q_OBJECT

public:
    PurListForm(pur::Doc doc, QWidget *parent);

    const pur::Doc FDoc;

    void SetInterface() override;

protected:
    // `action` runs `rule` (allowed from, refusal and success as the
    // purchasing rules' state-action table says), with `captionId` and
    // `shortcut`.
    void addPurchasingAction(QAction *action, pur::Action rule, const QString &captionId,
                             const QKeySequence &shortcut);
};
