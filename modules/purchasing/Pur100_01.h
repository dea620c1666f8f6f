// TPur100_01Form: the purchase types with their six flags. Types are added
// and changed in TPur100_02Form (viewing opens it for change with the
// update right, read-only without); a type a requisition or an order names
// is not deleted.
#pragma once

#include "corekit/ui/Bas200_Grid.h"

class TPur100_01Form : public TBas200_10Form
{
    Q_OBJECT

public:
    explicit TPur100_01Form(QWidget *parent = nullptr);

    void SetInterface() override;
    void InsertEvent() override;
    void UpdateEvent() override;
    void BrowseEvent() override;
    void DeleteEvent() override;
    void RefreshEvent() override;

private:
    void openTypeDialog(qint64 id, bool viewOnly);
    void reopenTypes(qint64 stayOn);
};
