// What the quotation and sales order lists share: CoreKit's document-state
// list over ORD500A or ORD510A with their joins, columns, name columns and
// delete, the state actions running through the sales rules. A sales
// analysis drives it to show the documents behind one of its rows.
#pragma once

#include "OrdRules.h"

#include "corekit/ui/DocStateList.h"
#include "corekit/ui/DrivenList.h"

class OrdListForm : public TDocStateListForm, public ck::DrivenList
{
    Q_OBJECT

public:
    OrdListForm(ord::Doc doc, QWidget *parent);

    const ord::Doc FDoc;

    // --- driven by a sales analysis ---
    // The range applies to the document date whatever column is named.
    void driveRange(const QDate &from, const QDate &to, const QString &dateColumn) override;
    // A member column of the analyses' dimensions ("O150_001", "I120_001",
    // ...; ord::memberColumn): the documents that count for that member.
    bool driveSelect(const QString &column, const QVariant &value) override;
    void driveSearch() override;
    ck::DataSet &driveData() override;
    void driveCount() override;

protected:
    // `action` runs `rule` (allowed from, refusal and success as the sales
    // rules' state-action table says), with `captionId` and `shortcut`.
    void addSalesAction(QAction *action, ord::Action rule, const QString &captionId, const QKeySequence &shortcut);
};
