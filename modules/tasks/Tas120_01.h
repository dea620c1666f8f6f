// TTas120_01Form: the list of task states. Fixed states and states that a
// task, project or progress report holds cannot be deleted.
#pragma once

#include "corekit/ui/Bas200_Grid.h"

class TTas120_02Form;

class TTas120_01Form : public TBas200_10Form
{
    Q_OBJECT

public:
    explicit TTas120_01Form(QWidget *parent = nullptr);

    void SetInterface() override;
    void InsertEvent() override;
    void UpdateEvent() override;
    void DeleteEvent() override;
    void BrowseEvent() override;
    void ReportGetValue(const QString &name, QVariant &value) override;

    // The dialog the list opens (tests answer it before it is shown).
    static void setDialogHook(void (*hook)(TTas120_02Form &dialog));

private:
    void openDialog(const QString &code);
};
