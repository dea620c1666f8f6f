// TPay160_01Form: the salary categories (PAY160A) and, beside them, the
// items of the current category (PAY160B) whose amount and selection are
// edited in place and stored at once.
#pragma once


#include "corekit/base/Money.h"
#include "corekit/ui/Bas200_Grid.h"
#include "corekit/ui/NavigationActions.h"

class QTableWidget;
class QTableWidgetItem;

class TPay160_01Form : public TBas200_06Form
{
    Q_OBJECT

public:
    explicit TPay160_01Form(QWidget *parent = nullptr);

    QAction *ActFirst = nullptr;
    QAction *ActPrior = nullptr;
    QAction *ActNext = nullptr;
    QAction *ActLast = nullptr;
    QAction *ActSave = nullptr;     // shown, never enabled: edits are stored at once
    QAction *ActCancel = nullptr;
    QTableWidget *dxDBGrid2 = nullptr;

    // Columns of dxDBGrid2.
    enum ItemColumn { ColCode, ColName, ColAmount, ColSelected };

    void SetInterface() override;
    void InsertEvent() override;
    void UpdateEvent() override;
    void DeleteEvent() override;
    void BrowseEvent() override;
    void ReportGetValue(const QString &name, QVariant &value) override;
    void SetButtonState(bool editing = false);
    // Reads the current category's items into dxDBGrid2.
    void loadItems();

protected:
    void applyRights() override;
    void afterChange() override;

private:
    void openDialog(bool update);
    void itemChanged(QTableWidgetItem *cell);
    qint64 currentCategory() const;
    QList<ck::Money> m_amounts;   // as stored, per row of dxDBGrid2
    bool m_loading = false;
    qint64 m_locateId = 0;
};
