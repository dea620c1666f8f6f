// The main window: an MDI frame holding the control panel and the user's
// workbenches, four status panels, the change of operator and the close
// path (question, session row, backup, last workbench).
#pragma once

#include "shell/ShellRules.h"

#include <QtCore/QPointer>
#include <QtWidgets/QMainWindow>

class QLabel;
class QMdiArea;
class QMdiSubWindow;

namespace ck {

// The close path without the window: asks "UMS10000026" (No default);
// on Yes removes the session row, writes "LoginOut" = "Y", runs the backup
// at exit (a failure is reported, closing goes on) and stores the name of
// the workbench in front. `newAccountSet` (AIsExit) closes without question
// and backup. Returns whether the window may close.
bool mainClosePath(Connection &db, const QString &activeWorkbench, bool newAccountSet);
// The backup at exit with the session's account set; messages for a missing
// folder, a declined replace and a failure.
BackupResult runAutoBackup(Connection &db);
// Removes the session row of the logged-in user, if the program still owns
// one, and stops its refresh. Every path that ends the program calls it.
void endSessionRow();

} // namespace ck

class TErpMainForm : public QMainWindow
{
    Q_OBJECT

public:
    explicit TErpMainForm(QWidget *parent = nullptr);
    ~TErpMainForm() override;

    // The main window of the running program, or nullptr.
    static TErpMainForm *instance();
    // Opens help/<program code>.htm of the home folder (help/index.htm when
    // empty) with the desktop's browser, when it exists.
    static bool openHelp(const QString &programCode);

    // Opens the workbench of `code`; its name, empty when none opens.
    QString OpenWorkbench(const QString &code);
    void BuildWorkbenches();
    void BuildWindowMenus(const QStringList &names);
    void RefreshMainCaption();
    void ChangeOperator();
    // Opens the add/remove-modules dialog while no module is installed.
    void checkModules();
    // The names of the open workbenches, in window order.
    QStringList workbenchNames() const;
    QString activeWorkbenchName() const;
    QMdiArea *mdiArea() const { return m_mdi; }
    QLabel *panel(int index) const;
    QStatusBar *StatusBar1() const { return statusBar(); }

    void AppHint(const QString &hint);
    // Ends the program without the close path (the terminate request of a
    // cancelled change of operator or of changed modules).
    void terminate();

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // Ends the message loop.
    static void endProgram();
    void layoutPanels();
    void MenuItemClick(const QString &name);
    QMdiArea *m_mdi;
    QLabel *m_panels[4];
    bool m_built = false;
    bool m_terminating = false;
    bool m_modulesAsked = false;
    bool m_modulesMissingShown = false;
};
