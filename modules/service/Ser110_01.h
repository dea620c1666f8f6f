// TSer110_01Form: the call states with their code, name and remark, each in
// its colour; states are added and edited in TSer110_02Form. The fixed
// states and states in use are not deleted.
#pragma once

#include "corekit/ui/Bas200_Grid.h"

class TSer110_02Form;

class TSer110_01Form : public TBas200_10Form
{
    Q_OBJECT

public:
    explicit TSer110_01Form(QWidget *parent = nullptr);

    void SetInterface() override;
    void InsertEvent() override;
    void UpdateEvent() override;
    void DeleteEvent() override;
    void RefreshEvent() override;

private:
    void openDialog(const QString &code);
    void reopen(qint64 locateId);
};
