// TCwa150_04Form: the formula functions that attendance formulas can call
// (SYS990 rows of kinds 0 and 1). Insert asks for a name (TCwa150_05Form),
// then the formula editor writes the function; update opens the editor on
// the current function.
#pragma once

#include "corekit/ui/Bas200_Grid.h"

class TCwa150_04Form : public TBas200_06Form
{
    Q_OBJECT

public:
    explicit TCwa150_04Form(QWidget *parent = nullptr);

    void SetInterface() override;
    void InsertEvent() override;
    void UpdateEvent() override;
    void DeleteEvent() override;
    void BrowseEvent() override;

private:
    void openEditor(const QString &mode, const QString &name);
};
