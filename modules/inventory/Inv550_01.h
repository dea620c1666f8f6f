// TInv550_01Form: the inventory operation types. It opens the type editor,
// completes every user's "WHT" scope rows after a new type (also when the
// editor is cancelled) and deletes a type with its scope rows through the
// rules.
#pragma once

#include "corekit/ui/Bas200_Grid.h"

class TInv550_02Form;

class TInv550_01Form : public TBas200_10Form
{
    Q_OBJECT

public:
    explicit TInv550_01Form(QWidget *parent = nullptr);

    void SetInterface() override;
    void InsertEvent() override;
    void UpdateEvent() override;
    void DeleteEvent() override;
    void BrowseEvent() override;
    void ReportGetValue(const QString &name, QVariant &value) override;

private:
    void openEditor(const QString &code);
};
