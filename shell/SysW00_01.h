// The control panel: a tree of program categories, the programs of the
// chosen category, a go-to box, history, and the administration actions.
#pragma once

#include "shell/ShellRules.h"

#include <QtWidgets/QWidget>

class QAction;
class QComboBox;
class QLabel;
class QListView;
class QMenu;
class QSortFilterProxyModel;
class QStackedWidget;
class QStandardItemModel;
class QTabWidget;
class QToolBar;
class QToolButton;
class QTreeView;
class QTreeWidget;
class QTreeWidgetItem;
class TAnimate;

namespace ck {
class BrowseGrid;
}

class TSysW00_01Form : public QWidget
{
    Q_OBJECT

public:
    explicit TSysW00_01Form(QWidget *parent = nullptr);
    ~TSysW00_01Form() override;

    // Category tree and go-to list (LoadProgramTree).
    void LoadProgramTree();
    // The program list of the selected category.
    void loadProgramList();
    // Opening a program of the list (click or Enter).
    void openProgram(const QString &code, bool lookForWorkbench = true);
    void spbGoToClick();
    void ActBackExecute();
    void ActForwardExecute();
    void ActUpExecute();
    void setViewStyle(int style);
    int viewStyle() const { return m_viewStyle; }
    void ActCompressExecute();
    void mmiReadedClick();

    // Codes of the listed programs, in list order.
    QStringList listedCodes() const;
    QString currentCategory() const;
    bool selectCategoryByCaption(const QString &caption);
    const ck::CategoryHistory &history() const { return m_history; }

    QTreeWidget *TreeView1;
    QComboBox *ComboBox1;
    QToolButton *spbGoTo;
    ck::BrowseGrid *dxDBGrid1;
    QTabWidget *PageControl1;
    QStandardItemModel *m_programs;
    QTreeView *ListView1;          // details
    QListView *ListView1Icons;     // large, small icons and list
    QAction *ActNew, *ActManager, *ActBackup, *ActRestore, *ActCompress, *ActExit, *ActBack, *ActForward, *ActUp,
        *ActTool, *ActSate, *ActModule, *ActLarge, *ActSmall, *ActList, *ActDetail, *ActLongin, *ActPass, *ActRights,
        *ActLog, *ActSetup, *ActContents, *ActEmail, *ActAbout, *ActOptions, *ActHomePage, *ActRefresh, *ActAlter,
        *mmiReaded;

public Q_SLOTS:
    void FormActivate();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildScreen();
    void loadCaptions();
    void TreeView1Change();
    void refreshAfter(const QString &code, int result);
    void openDialog(const QString &className, bool flag, const std::function<void(int)> &after = {});
    void ActNewExecute();
    void updateHistoryMenus();

    QList<ck::ProgramNode> m_nodes;
    ck::CategoryHistory m_history;
    int m_viewStyle = 3;
    bool m_navigating = false;
    QStackedWidget *m_views;
    QSortFilterProxyModel *m_sorted;
    QToolBar *ToolBar1;
    QToolBar *ToolBar2;
    QWidget *Panel2;
    QLabel *Panel3;
    QLabel *Panel1;
    TAnimate *Animate1;
    QMenu *PopupMenu2;
    QMenu *PopupMenu3;
    QMenu *m_viewMenu;
    QMenu *mmiFile, *mmiView, *mmiTools, *mmiHelp;
};
