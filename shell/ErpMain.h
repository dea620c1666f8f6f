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
// Ends the session the program still holds (log-out, row, "LoginOut" "Y")
// and stops the alert list. Every path that ends the program or the
// session (change of operator) calls it.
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
    // Ends the program without the close path's question and backup, once
    // nobody is logged in any more (its session was ended already).
    void endWithoutClosePath();
    // Opens the add/remove-modules dialog while no module is installed.
    void checkModules();
    // The names of the open workbenches, in window order.
    QStringList workbenchNames() const;
    QString activeWorkbenchName() const;
    QMdiArea *mdiArea() const { return m_mdi; }
    QLabel *panel(int index) const;
    QStatusBar *StatusBar1() const { return statusBar(); }

    void AppHint(const QString &hint);

    // Shows the window where the user left it (settings value
    // kWindowPlaceKey): maximised on the available screen the first time,
    // or when the kept value is unreadable.
    void showInPlace();
    // Keeps the window's size, place and maximised state for the next start.
    void keepPlace() const;
    static constexpr char kWindowPlaceKey[] = "MainWindow/Geometry";

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // Ends the message loop at once: no window (the splash behind, a
    // dialog) can keep the program running.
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
