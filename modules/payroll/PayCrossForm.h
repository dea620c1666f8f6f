// TPayCrossForm: what the two pay cross tables share. A read-only pivot
// grid (with the group panel) over ADOQuery1, the tool bar (first, prior,
// next, last enabled by the position; locate, filter, print with the form's
// caption as title, export; exit) and an input row above the grid that the
// form fills. The form builds the pivot in its sbOkClick.
#pragma once

#include "corekit/data/DataSet.h"
#include "corekit/ui/Bas100_01.h"

#include <functional>

class QAction;
class QHBoxLayout;
class QToolBar;
class QToolButton;

namespace ck {
class BrowseGrid;
}

class TPayCrossForm : public TBas100_01Form
{
    Q_OBJECT

public:
    TPayCrossForm(const QString &programCode, QWidget *parent = nullptr);
    ~TPayCrossForm() override;

    QToolBar *ToolBar1;
    QAction *ActFirst, *ActPrior, *ActNext, *ActLast, *ActLocate, *ActSearch, *ActPrint, *ActExport, *ActExit;
    QToolButton *sbOk;
    ck::BrowseGrid *dxDBGrid1;
    ck::DataSet ADOQuery1;

    void SetInterface() override;
    virtual void sbOkClick() = 0;
    void ActLocateExecute();
    void ActPrintExecute();
    void ActExportExecute();

protected:
    void applyRights() override;
    // The row above the grid, for the form's inputs and sbOk.
    QHBoxLayout *inputRow() const { return m_inputs; }
    // Fills the pivot with the wait form on and the grid's updates off, then
    // rebuilds the grid's columns from its fields.
    void buildPivot(const std::function<void()> &fill);

private:
    void updateNavigation();
    QHBoxLayout *m_inputs;
};
