// The rights form: steps through the users; for the current user the program
// rights of the category chosen in the tree, and the data scopes of the seven
// kinds, each on its page. Every change is written at once (rules in
// sysadmin/RightsRules.h). Opening adds the rights and scope rows that users
// lack for programs and objects added since.
#pragma once

#include "corekit/ui/Bas100_01.h"

#include <memory>

class QAction;
class QLineEdit;
class QTabWidget;
class QTableWidget;
class QTableWidgetItem;
class QTreeWidget;
class QTreeWidgetItem;

namespace ck {
class Query;
}

class TSys500_01Form : public ck::TBas100_01Form
{
    Q_OBJECT

public:
    explicit TSys500_01Form(QWidget *parent = nullptr);
    ~TSys500_01Form() override;

    QLineEdit *edtUser;
    QTreeWidget *TreeView1;
    QTabWidget *PageControl1;
    QTableWidget *dbgProgram;
    // The scope views in the order of ck::scopeKinds().
    QList<QTreeWidget *> scopeViews;

    QAction *ActFirst;
    QAction *ActPrior;
    QAction *ActNext;
    QAction *ActLast;
    QAction *ActInsert;
    QAction *ActUpdate;
    QAction *ActDelete;
    QAction *ActRefresh;
    QAction *ActLocate;
    QAction *ActSearch;
    QAction *ActPrint;
    QAction *ActExit;

    // The user list (no passwords): S500A_001, S500A_002, S500A_005 ...
    ck::Query &qryUser();

    void SetInterface() override;
    void ReportGetValue(const QString &name, QVariant &value) override;

    void ActInsertExecute();
    void ActUpdateExecute();
    void ActDeleteExecute();
    void ActRefreshExecute();
    void ActPrintExecute();

    // The current user's id (0 when there is none) and the chosen category.
    int currentUserId() const;
    QString currentCategory() const;
    bool selectCategory(const QString &code);
    // Reloads the pages for the current user.
    void userChanged();
    void categoryChanged();

protected:
    void applyRights() override;

private:
    void openLists();
    void loadCategories();
    void programItemChanged(QTableWidgetItem *item);
    void scopeItemChanged(int page, QTreeWidgetItem *item, int column);
    void updateMoves();

    std::unique_ptr<ck::Query> m_users;
    bool m_loading = false;
};
