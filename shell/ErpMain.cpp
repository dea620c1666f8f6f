/*
 * Runs the main window from first show to exit. The first show event builds the workbenches the
 * user is granted, links them through window items in their help menus and brings the last used
 * one to the front; a change of operator ends the session, logs in again and rebuilds them. The
 * program ends either through the close path, with its question and backup, or directly once the
 * session is already over. The flags m_built and m_terminating keep the build from repeating at
 * later show events and the close question from coming up during an exit.
 */
#include "shell/ErpMain.h"

#include "shell/AlertList.h"
#include "sysadmin/BackupRules.h"
#include "sysadmin/LoginRules.h"
#include "sysadmin/Sys700_01.h"

#include "corekit/base/DbError.h"
#include "corekit/base/Registry.h"
#include "corekit/base/TextStore.h"
#include "corekit/core/AppStatus.h"
#include "corekit/core/FormRegistry.h"
#include "corekit/core/Messages.h"
#include "corekit/core/PackageLoader.h"
#include "corekit/core/Session.h"
#include "corekit/core/SessionSettings.h"
#include "corekit/data/Commfun.h"
#include "corekit/data/OperationLog.h"
#include "corekit/data/Rights.h"
#include "corekit/data/Sysdata.h"
#include "corekit/accountset/Catalogue.h"
#include "corekit/ui/FormRegistryUi.h"

#include <QtCore/QDate>
#include <QtCore/QFileInfo>
#include <QtCore/QTimer>
#include <QtCore/QUrl>
#include <QtGui/QCloseEvent>
#include <QtGui/QDesktopServices>
#include <QtWidgets/QAbstractItemView>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QMenu>
#include <QtWidgets/QStatusBar>

using Commfun::GetDBString;

namespace {
// Set by the constructor and cleared by QPointer itself when the window is destroyed, so
// instance() then gives nullptr rather than a dangling pointer.
QPointer<TErpMainForm> g_main;
}

namespace ck {

// Takes the request from the database and leaves the decisions to autoBackupOnExit, which gets two
// callbacks: one to ask about a name, one to do the backup. Any answer but No counts as consent.
// Only a missing folder and a failure are reported here; the caller gets the outcome in every
// case.
BackupResult runAutoBackup(Connection &db)
{
    const AutoBackupRequest request = exitBackupRequest(db);
    const BackupResult result = autoBackupOnExit(
        request,
        [](const QString &name) {
            return Commfun::ShowDialog(QStringLiteral("[") + name + QStringLiteral("] ")
                                           + GetDBString(QStringLiteral("UMS10000109")),
                                       1, kDefaultNo)
                != kAnswerNo;
        },
        [&db](const QString &path) { backupAccountSet(db, path); });
    if (result.outcome == BackupOutcome::FolderMissing)
        Commfun::ShowMsg(QStringLiteral("UMS10000343"), 0);
    else if (result.outcome == BackupOutcome::Failed)
        Commfun::ShowError(QStringLiteral("VEERP100070"), result.detail);
    return result;
}

void endSessionRow()
{
    // The alert list goes first because it was started on the same connection whose session is
    // ended next. Without the data module there is no connection to end a session on, so only the
    // keeper is stopped.
    AlertList::instance().stop();
    if (TSYSDM *dm = SYSDM())
        endHeldSession(dm->ADOC);
    else
        SessionKeeper::instance().stop();
}

// Asks first, because nothing may be changed when the user declines. After that no database error
// stops the close: each is shown and the next step still runs. With newAccountSet the question,
// the "LoginOut" value and the backup are left out, but the session still ends and the workbench
// is still stored.
bool mainClosePath(Connection &db, const QString &activeWorkbench, bool newAccountSet)
{
    if (!newAccountSet) {
        if (Commfun::ShowDialog(QStringLiteral("UMS10000026"), 0, kDefaultNo) != kAnswerYes)
            return false;
    }
    try {
        endSession(db, session().AUserID, session().AUserName);
    } catch (const DbError &e) {
        Commfun::ShowError(e);
    }
    SessionKeeper::instance().stop();
    if (!newAccountSet) {
        Commfun::WriteReg(QStringLiteral("LoginOut"), QStringLiteral("Y"));
        try {
            runAutoBackup(db);
        } catch (const DbError &e) {
            Commfun::ShowError(e, QStringLiteral("VEERP100070"));
        }
    }
    // An empty name leaves the earlier stored workbench in place, so the next build can still
    // return to it.
    if (!activeWorkbench.isEmpty())
        Commfun::WriteReg(QStringLiteral("WorkBench"), activeWorkbench);
    return true;
}

} // namespace ck

TErpMainForm::TErpMainForm(QWidget *parent)
    : QMainWindow(parent)
{
    g_main = this;
    setObjectName(QStringLiteral("ErpMainForm"));
    m_mdi = new QMdiArea(this);
    m_mdi->setObjectName(QStringLiteral("MdiArea"));
    m_mdi->setViewMode(QMdiArea::SubWindowView);
    setCentralWidget(m_mdi);
    for (int i = 0; i < 4; ++i) {
        m_panels[i] = new QLabel(this);
        m_panels[i]->setObjectName(QStringLiteral("Panel%1").arg(i));
        m_panels[i]->setAlignment(i == 0 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter);
        m_panels[i]->setFrameShape(QFrame::StyledPanel);
        if (i == 0) {
            // The status panel takes the rest of the width; a long hint is
            // cut at its end rather than widening the window.
            m_panels[i]->setMinimumWidth(50);
            m_panels[i]->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
            statusBar()->addWidget(m_panels[i], 1);
        } else {
            statusBar()->addPermanentWidget(m_panels[i]);
        }
    }
    connect(&ck::AppHint::instance(), &ck::AppHint::hintChanged, this, &TErpMainForm::AppHint);
    connect(&ck::SessionFormats::instance(), &ck::SessionFormats::changed, this, [this] {
        RefreshMainCaption();
        // Grids format their cells when painted.
        for (QAbstractItemView *view : findChildren<QAbstractItemView *>())
            view->viewport()->update();
    });
    connect(m_mdi, &QMdiArea::subWindowActivated, this, [](QMdiSubWindow *sub) {
        // FormActivate is called by name, so the shell needs no knowledge of the workbench's
        // class. The area also signals with a null window when none is active, hence the test.
        if (sub && sub->widget())
            QMetaObject::invokeMethod(sub->widget(), "FormActivate", Qt::DirectConnection);
    });
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        // Waits until the workbenches are built, and defers the check so that its dialog does not
        // open inside the state change signal.
        if (state == Qt::ApplicationActive && m_built)
            QTimer::singleShot(0, this, &TErpMainForm::checkModules);
    });
    RefreshMainCaption();
}

TErpMainForm::~TErpMainForm()
{
    // Windows of package classes go before their code does.
    const QList<QMdiSubWindow *> subs = m_mdi->subWindowList();
    // Walks a copy of the list, since deleting a sub window takes it out of the area's own list.
    for (QMdiSubWindow *sub : subs)
        delete sub;
    Commfun::UnloadAllPacks();
}

TErpMainForm *TErpMainForm::instance()
{
    return g_main.data();
}

// The code is trimmed and put in upper case, so " csh500 " opens help/CSH500.htm and a blank one
// help/INDEX's lower-case counterpart, index.htm. False means the file is missing or the desktop
// could not open it.
bool TErpMainForm::openHelp(const QString &programCode)
{
    const QString name = programCode.trimmed().isEmpty() ? QStringLiteral("index") : programCode.trimmed().toUpper();
    const QString file = ck::session().ASystemPath + QStringLiteral("help/") + name + QStringLiteral(".htm");
    if (!QFileInfo::exists(file))
        return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(file));
}

QLabel *TErpMainForm::panel(int index) const
{
    return (index >= 0 && index < 4) ? m_panels[index] : nullptr;
}

void TErpMainForm::RefreshMainCaption()
{
    const ck::Session &s = ck::session();
    setWindowTitle(GetDBString(QStringLiteral("VEERP100001")) + QStringLiteral(" - ") + s.ACompanyName);
    m_panels[0]->setText(GetDBString(QStringLiteral("VEERP100043")));
    m_panels[1]->setText(GetDBString(QStringLiteral("VEERP100044")) + s.AUserName);
    m_panels[2]->setText(GetDBString(QStringLiteral("VEERP100045")));
    m_panels[3]->setText(GetDBString(QStringLiteral("VEERP100046"))
                         + QDate::currentDate().toString(ck::displayDatePattern()));
    layoutPanels();
}

// Sizes panels 1 to 3 only, as panel 0 stretches. With a text 140 wide, a frame of 1 and no
// margin, panel 1 needs 140 + 2 + 0 + 12 = 154 and gets that instead of its designed 120; a text
// 60 wide leaves it at 120.
void TErpMainForm::layoutPanels()
{
    // Operator, support and date panels keep their designed widths unless
    // their text, in the language chosen, needs more: it is never cut.
    static const int designed[4] = {150, 120, 180, 150};
    for (int i = 1; i < 4; ++i) {
        QLabel *p = m_panels[i];
        const int needed = p->fontMetrics().horizontalAdvance(p->text()) + 2 * p->frameWidth() + 2 * p->margin() + 12;
        p->setFixedWidth(qMax(designed[i], needed));
    }
}

void TErpMainForm::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    layoutPanels();
}

void TErpMainForm::showInPlace()
{
    // The geometry is binary and is kept as base64 text. An empty value, or one restoreGeometry
    // refuses, leads to the full screen case.
    const QByteArray kept =
        QByteArray::fromBase64(ck::Registry::readString(QLatin1String(kWindowPlaceKey)).toLatin1());
    if (kept.isEmpty() || !restoreGeometry(kept)) {
        // A window manager may ignore the maximised state; the window then
        // still covers the screen.
        if (QScreen *screen = QGuiApplication::primaryScreen())
            setGeometry(screen->availableGeometry());
        setWindowState(windowState() | Qt::WindowMaximized);
    }
    show();
}

void TErpMainForm::keepPlace() const
{
    ck::Registry::writeString(QLatin1String(kWindowPlaceKey), QString::fromLatin1(saveGeometry().toBase64()));
}

// A hint resets ARunTime to 0 unless it contains the text "VEERP100058". An empty hint brings back
// the idle text only while ARunTime is 0, so a message of that one kind stays on the panel when
// the pointer moves off a control.
void TErpMainForm::AppHint(const QString &hint)
{
    ck::Session &s = ck::session();
    if (!hint.isEmpty()) {
        if (!hint.contains(GetDBString(QStringLiteral("VEERP100058"))))
            s.ARunTime = 0;
        m_panels[0]->setText(GetDBString(QStringLiteral("VEERP100047")) + hint);
    } else if (s.ARunTime == 0) {
        m_panels[0]->setText(GetDBString(QStringLiteral("VEERP100043")));
    }
}

// Gives back the class name without its first letter, which is also the form's object name:
// "TCshW00_01Form" becomes "CshW00_01Form". Callers cut this to six characters, "CshW00", to find
// the workbench again. An unknown class, a database error or a failed creation gives an empty
// name.
QString TErpMainForm::OpenWorkbench(const QString &code)
{
    ck::session().AModule = code.left(3).toUpper();
    const QString className = ck::workbenchClass(code);
    if (className.isEmpty() || !ck::FormRegistry::instance().contains(className))
        return QString();
    // A workbench already open is replaced, not reused. Deleting the sub window takes its form
    // with it; a form without one is deleted directly.
    if (QWidget *open = ck::findWorkbench(code)) {
        QWidget *sub = open->parentWidget();
        delete (qobject_cast<QMdiSubWindow *>(sub) ? sub : open);
    }
    QWidget *form = nullptr;
    try {
        form = ck::FormRegistry::instance().create(className, nullptr);
    } catch (const ck::DbError &e) {
        Commfun::ShowError(e);
        return QString();
    }
    if (!form)
        return QString();
    const QString name = className.mid(1);
    form->setObjectName(name);
    form->setProperty(ck::kWorkbenchCodeProperty, code.toUpper());
    form->setAttribute(Qt::WA_DeleteOnClose, true);
    QMdiSubWindow *sub = m_mdi->addSubWindow(form);
    sub->setAttribute(Qt::WA_DeleteOnClose, true);
    sub->showMaximized();
    return name;
}

// Closes all sub windows, then opens the control panel and the granted workbenches, and only then
// builds the menus, since each menu lists every window opened. It must not run inside a handler of
// a workbench, because that workbench is deleted here.
void TErpMainForm::BuildWorkbenches()
{
    ck::WaitCursor wait;
    const QList<QMdiSubWindow *> subs = m_mdi->subWindowList();
    for (auto it = subs.crbegin(); it != subs.crend(); ++it) {
        QMdiSubWindow *sub = *it;
        if (QWidget *w = sub->widget()) {
            if (auto *menu = w->findChild<QMenu *>(QStringLiteral("mmiHelp"))) {
                for (QAction *a : menu->actions()) {
                    if (a->property("veWindowItem").toBool())
                        menu->removeAction(a);
                }
            }
        }
        delete sub;
    }
    QStringList names;
    // Opened before the grants are read, so the control panel is there even when the data module
    // is closed or the query fails.
    const QString panel = OpenWorkbench(QStringLiteral("SYSW00"));
    if (!panel.isEmpty())
        names << panel;
    ck::TSYSDM *dm = ck::SYSDM();
    if (dm && dm->ADOC.isOpen()) {
        try {
            const ck::Session &s = ck::session();
            for (const QString &code : ck::grantedWorkbenches(dm->ADOC, s.AUserID, s.ASuper)) {
                const QString name = OpenWorkbench(code);
                if (!name.isEmpty() && !names.contains(name))
                    names << name;
            }
        } catch (const ck::DbError &e) {
            Commfun::ShowError(e);
        }
    }
    BuildWindowMenus(names);
    // The stored value is an object name; its first six characters are the code, as in
    // "CshW00_01Form".
    const QString last = Commfun::ReadReg(QStringLiteral("WorkBench"), QString()).toString();
    if (!last.isEmpty())
        Commfun::IsWorkBench(last.left(6));
    m_built = true;
}

// Each workbench gets the full list in its own help menu, with itself checked: three workbenches
// give three menus of a separator and three items. The veWindowItem property marks what was added
// here, so that a rebuild can tell it from the menu's own items.
void TErpMainForm::BuildWindowMenus(const QStringList &names)
{
    for (const QString &name : names) {
        QWidget *w = ck::findWorkbench(name.left(6));
        if (!w)
            continue;
        auto *menu = w->findChild<QMenu *>(QStringLiteral("mmiHelp"));
        if (!menu)
            continue;
        QAction *sep = menu->addSeparator();
        sep->setProperty("veWindowItem", true);
        for (const QString &other : names) {
            QWidget *ow = ck::findWorkbench(other.left(6));
            QAction *item = menu->addAction(ow ? ow->windowTitle() : other);
            item->setObjectName(other);
            item->setProperty("veWindowItem", true);
            item->setCheckable(true);
            item->setChecked(other == name);
            connect(item, &QAction::triggered, this, [this, other] { MenuItemClick(other); });
        }
    }
}

void TErpMainForm::MenuItemClick(const QString &name)
{
    ck::WaitCursor wait;
    // Painting is held back during the switch, so the steps in between do not flicker.
    setUpdatesEnabled(false);
    Commfun::IsWorkBench(name.left(6));
    setUpdatesEnabled(true);
}

QStringList TErpMainForm::workbenchNames() const
{
    QStringList names;
    for (QMdiSubWindow *sub : m_mdi->subWindowList())
        names << (sub->widget() ? sub->widget()->objectName() : sub->objectName());
    return names;
}

QString TErpMainForm::activeWorkbenchName() const
{
    QMdiSubWindow *sub = m_mdi->activeSubWindow();
    // While the program is in the background no sub window counts as active; the current one is
    // then taken, so the close path still has a name to store.
    if (!sub && !m_mdi->subWindowList().isEmpty())
        sub = m_mdi->currentSubWindow();
    return sub && sub->widget() ? sub->widget()->objectName() : QString();
}

// The session ends before the login dialog runs, so a cancelled login leaves nobody logged in and
// the program has to end. After a successful one the alert list, stopped with the old session,
// starts again for the new user.
void TErpMainForm::ChangeOperator()
{
    ck::Session &s = ck::session();
    s.AStartTime = ck::tickCount();
    auto *login = new TSys700_01Form(this);
    Commfun::ShowRunTime();
    // The old session ends (log-out, row) before anyone logs in.
    ck::endSessionRow();
    const bool ok = login->exec() == QDialog::Accepted;
    delete login;
    if (!ok) {
        endWithoutClosePath();
        return;
    }
    ck::AlertList::instance().start(&ck::SYSDM()->ADOC, s.AUserID, s.AAlertInterval);
    RefreshMainCaption();
    // The action that asked is a workbench's; rebuild once its handler returned.
    QTimer::singleShot(0, this, &TErpMainForm::BuildWorkbenches);
}

void TErpMainForm::checkModules()
{
    // The modal test and m_modulesAsked keep a second dialog from opening on top, since returning
    // to the program while the first is open triggers this check again.
    if (m_terminating || m_modulesAsked || QApplication::activeModalWidget())
        return;
    ck::TSYSDM *dm = ck::SYSDM();
    if (!dm || !dm->SYSADOC.isOpen())
        return;
    bool installed = true;
    bool mayInstall = false;
    try {
        installed = dm->SYSADOC.exists(QStringLiteral("select FNo from VeSystem where FInstall<>0"));
        // Installing modules is a program of its own; a user without its
        // right is not asked at every activation only to be refused.
        mayInstall = !installed
            && (!dm->ADOC.isOpen() || ck::mayOpenForm(dm->ADOC, QStringLiteral("TSys800_01Form")));
    } catch (const ck::DbError &) {
        // Stays silent because the check runs at every activation; the next one tries again.
        return;
    }
    if (installed || !mayInstall)
        return;
    if (!ck::FormRegistry::instance().contains(QStringLiteral("TSys800_01Form"))) {
        // Said once a run, not at every activation.
        if (m_modulesMissingShown)
            return;
        m_modulesMissingShown = true;
    }
    m_modulesAsked = true;
    const int result = Commfun::CreateFormInPackage(QStringLiteral("TSys800_01Form"), true);
    m_modulesAsked = false;
    if (result == 1)
        endWithoutClosePath();
}

// Expects the caller to be past any question. m_terminating is set before the exit so that a close
// event arriving later is accepted without asking.
void TErpMainForm::endWithoutClosePath()
{
    ck::endSessionRow();
    m_terminating = true;
    keepPlace();
    endProgram();
}

void TErpMainForm::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // Show events can come more than once; only the first builds. The module check is queued so
    // that it runs after this event has been handled.
    if (!m_built) {
        setUpdatesEnabled(false);
        BuildWorkbenches();
        setUpdatesEnabled(true);
        ck::Session &s = ck::session();
        s.ADisableColor = 0xDDDDDD;
        s.AEnableColor = 0xFFFFFF;
        QTimer::singleShot(0, this, &TErpMainForm::checkModules);
    }
}

// An exit already under way is accepted at once. Otherwise the close path decides, and a No leaves
// window and session as they were. Without the data module there is no session to end, so the
// window closes without asking.
void TErpMainForm::closeEvent(QCloseEvent *event)
{
    if (m_terminating) {
        event->accept();
        return;
    }
    ck::TSYSDM *dm = ck::SYSDM();
    if (dm && !ck::mainClosePath(dm->ADOC, activeWorkbenchName(), ck::session().AIsExit)) {
        event->ignore();
        return;
    }
    // The place is saved only after the close is agreed, while the window still has its geometry.
    keepPlace();
    if (dm)
        ck::AlertList::instance().stop();
    m_terminating = true;
    event->accept();
    endProgram();
}

void TErpMainForm::endProgram()
{
    // exit(), not quit(): quit() first asks every window to close, and one
    // that refuses (or a dialog still open) would keep the process alive.
    QCoreApplication::exit(0);
}
