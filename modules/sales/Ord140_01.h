// TOrd140_01Form: the special price rules by priority, then code. Insert and
// update open the wizard TOrd140_02Form (browsing a rule opens it as update
// does); delete removes a rule with its members and breaks in one
// transaction; Action1 opens the priority dialog TOrd140_03Form, which
// needs the update right.
#pragma once

#include "corekit/ui/Bas200_Grid.h"

class TOrd140_01Form : public TBas200_10Form
{
    Q_OBJECT

public:
    explicit TOrd140_01Form(QWidget *parent = nullptr);

    void SetInterface() override;
    void InsertEvent() override;
    void UpdateEvent() override;
    void DeleteEvent() override;
    void BrowseEvent() override;
    void RefreshEvent() override;
    void Action1Execute();

protected:
    void applyRights() override;

private:
    void openWizard(qint64 id);
    void reopen(qint64 locateId);
    QStringList m_typeNames;
};
