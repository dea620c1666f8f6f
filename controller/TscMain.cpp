/*
 * Runs passes over the account sets from a timer and shows what they find: sessions in the grid,
 * events in the list and, while the window is hidden, as tray messages. A pass runs on the
 * window's thread and processes events while it waits, so a click, a timer tick or a quit request
 * can arrive in the middle of Timer1Timer(). An exit during a pass therefore just sets m_closing
 * and cancels, and Timer1Timer() calls finish() when the pass returns. Without a running pass
 * finish() is called at once; it closes the connections, answers the channel and emits finished().
 */
#include "controller/TscMain.h"

#include "controller/SessionGrid.h"
#include "controller/TscChannel.h"
#include "controller/TscData.h"
#include "controller/TscPar.h"
#include "controller/TscTexts.h"
#include "corekit/core/Messages.h"

#include <QtCore/QDir>
#include <QtCore/QTimer>
#include <QtGui/QCloseEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QStatusBar>
#include <QtWidgets/QStyle>
#include <QtWidgets/QSystemTrayIcon>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QToolButton>

namespace ck {

TTscMainForm::TTscMainForm(TTSCDM &data, TscChannel *channel, QWidget *parent)
    : QMainWindow(parent)
    , m_data(data)
    , m_channel(channel)
    , m_iniPath(QDir(data.homeFolder()).filePath(TscSettings::fileName()))
{
    setObjectName(QStringLiteral("TscMainForm"));
    setWindowTitle(data.text(tsc::kMainTitle));
    setWindowIcon(style()->standardIcon(QStyle::SP_MessageBoxWarning));

    m_sessions = std::make_unique<SessionList>([this](const char *id) { return m_data.text(id); });
    dbgSys500E = new SessionGrid(m_sessions.get(), data.text(tsc::kGroupPanelHint));
    dbgSys500E->setObjectName(QStringLiteral("dbgSys500E"));
    lstEvents = new QListWidget;
    lstEvents->setObjectName(QStringLiteral("lstEvents"));
    lstEvents->setAccessibleName(data.text(tsc::kEventLog));
    auto *split = new QSplitter(Qt::Vertical);
    split->addWidget(dbgSys500E);
    split->addWidget(lstEvents);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 1);
    setCentralWidget(split);
    m_status = new QLabel;
    statusBar()->addWidget(m_status, 1);
    resize(760, 460);

    Timer1 = new QTimer(this);
    connect(Timer1, &QTimer::timeout, this, &TTscMainForm::Timer1Timer);
    buildActions();

    bool created = false;
    m_settings = TscSettings::load(m_iniPath, &created);
    TscPass::Options options;
    options.homeFolder = data.homeFolder();
    options.catalogue = &data.catalogue();
    options.mailTexts = [this](int language) { return m_data.mailTexts(language); };
    options.report = [this](const TscEvent &e) { addEvent(e); };
    // Called again and again while a pass waits for its workers. It keeps the window alive, and it
    // is also the reason why the handlers of this class can run inside m_pass->run().
    options.keepAlive = [] { QCoreApplication::processEvents(); };
    m_pass = std::make_unique<TscPass>(options, m_sessions.get());
    // Needs m_pass and Timer1, so it comes after both are made, and before start() because it sets
    // the interval.
    applySettings(m_settings);
    Timer1->start();
    updateActions();

    if (m_channel) {
        // A second start comes here: the window comes to the front.
        connect(m_channel, &TscChannel::showRequested, this, [this] {
            if (isHidden() || isMinimized())
                showNormal();
            raise();
            activateWindow();
        });
        connect(m_channel, &TscChannel::quitRequested, this, &TTscMainForm::quitOnRequest);
    }
}

TTscMainForm::~TTscMainForm()
{
    if (m_pass)
        m_pass->closeConnections();
}

void TTscMainForm::buildActions()
{
    const auto action = [this](const char *id, const char *name, bool hint) {
        auto *a = new QAction(m_data.text(id), this);
        a->setObjectName(QString::fromLatin1(name));
        if (hint) {
            a->setToolTip(m_data.text(id, 2));
            a->setStatusTip(m_data.text(id, 2));
        }
        return a;
    };
    ActShowMain = action(tsc::kActShowMain, "ActShowMain", true);
    ActStart = action(tsc::kActStart, "ActStart", true);
    ActStop = action(tsc::kActStop, "ActStop", true);
    ActSetup = action(tsc::kActSetup, "ActSetup", true);
    ActRefresh = action(tsc::kActRefresh, "ActRefresh", false);
    ActLogout = action(tsc::kActLogout, "ActLogout", true);
    ActExit = action(tsc::kActExit, "ActExit", true);
    ActHelp = action(tsc::kActHelp, "ActHelp", true);
    ActAbout = action(tsc::kActAbout, "ActAbout", true);
    ActStart->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));
    ActStop->setIcon(style()->standardIcon(QStyle::SP_MediaStop));
    ActSetup->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    ActRefresh->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    ActLogout->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    ActExit->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));

    connect(ActShowMain, &QAction::triggered, this, &TTscMainForm::ActShowMainExecute);
    connect(ActStart, &QAction::triggered, this, &TTscMainForm::ActStartExecute);
    connect(ActStop, &QAction::triggered, this, &TTscMainForm::ActStopExecute);
    connect(ActSetup, &QAction::triggered, this, &TTscMainForm::ActSetupExecute);
    // Refresh uses the timer's own slot: it works while the timer is stopped, and does nothing
    // while a pass runs.
    connect(ActRefresh, &QAction::triggered, this, &TTscMainForm::Timer1Timer);
    connect(ActLogout, &QAction::triggered, this, &TTscMainForm::ActLogoutExecute);
    // Exit goes through close(), so the menu, the toolbar and the tray all meet the question in
    // closeEvent().
    connect(ActExit, &QAction::triggered, this, &QWidget::close);
    connect(ActAbout, &QAction::triggered, this, [this] {
        Commfun::ShowMsg(m_data.text(tsc::kAboutText).arg(QCoreApplication::applicationVersion()), 1);
    });
    const QString help = QDir(m_data.homeFolder()).filePath(QStringLiteral("help/VeTsc.htm"));
    ActHelp->setEnabled(QFile::exists(help));

    QMenu *file = menuBar()->addMenu(m_data.text(tsc::kMenuFile));
    file->addActions({ActStart, ActStop});
    file->addSeparator();
    file->addAction(ActExit);
    menuBar()->addMenu(m_data.text(tsc::kMenuSettings))->addAction(ActSetup);
    menuBar()->addMenu(m_data.text(tsc::kMenuUsers))->addActions({ActRefresh, ActLogout});
    QMenu *helpMenu = menuBar()->addMenu(m_data.text(tsc::kMenuHelp));
    helpMenu->addAction(ActHelp);
    helpMenu->addSeparator();
    helpMenu->addAction(ActAbout);

    QToolBar *bar = addToolBar(QStringLiteral("main"));
    bar->setObjectName(QStringLiteral("ToolBar1"));
    bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    bar->setMovable(false);
    const auto tool = [&](QAction *a, const char *shortText) {
        bar->addAction(a);
        // The short text is set on the button and not on the action, because the menus show the
        // same action with its full text.
        if (QWidget *w = bar->widgetForAction(a)) {
            if (auto *button = qobject_cast<QToolButton *>(w)) {
                button->setText(m_data.text(shortText));
                button->setAccessibleName(m_data.text(shortText));
            }
        }
    };
    tool(ActStart, tsc::kToolStart);
    tool(ActStop, tsc::kToolStop);
    bar->addSeparator();
    tool(ActSetup, tsc::kToolSetup);
    bar->addSeparator();
    tool(ActRefresh, tsc::kToolRefresh);
    tool(ActLogout, tsc::kToolLogout);
    bar->addSeparator();
    tool(ActExit, tsc::kToolExit);

    // Without a tray m_tray stays null, and each later use tests it; the window is then minimized
    // where it would otherwise be hidden.
    if (QSystemTrayIcon::isSystemTrayAvailable()) {
        m_tray = new QSystemTrayIcon(windowIcon(), this);
        m_tray->setToolTip(m_data.text(tsc::kTrayHint));
        auto *menu = new QMenu(this);
        menu->addActions({ActShowMain, ActStart, ActStop});
        menu->addSeparator();
        menu->addAction(ActExit);
        m_tray->setContextMenu(menu);
        connect(m_tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
            if (reason == QSystemTrayIcon::DoubleClick || reason == QSystemTrayIcon::Trigger)
                ActShowMainExecute();
        });
        m_tray->show();
    }
}

void TTscMainForm::applySettings(const TscSettings &settings)
{
    m_settings = settings;
    // The pass keeps a plain pointer to the transport, so after this reset it must be given the
    // new one, or null when no server is set, before it sends again. Both happen here without
    // processing events in between, on the thread that also makes the pass's mail calls.
    m_transport.reset();
    if (!settings.smtp.trimmed().isEmpty())
        m_transport = std::make_unique<CurlMailTransport>(settings);
    m_pass->setSettings(settings);
    m_pass->setTransport(m_transport.get());
    // Never 0: a zero interval would fire without pause.
    Timer1->setInterval(qMax(1, settings.time) * 1000);
}

void TTscMainForm::updateActions()
{
    ActStart->setEnabled(!Timer1->isActive());
    ActStop->setEnabled(Timer1->isActive());
    m_status->setText(m_data.text(Timer1->isActive() ? tsc::kRunning : tsc::kStopped));
}

void TTscMainForm::addEvent(const TscEvent &event)
{
    // Each arg() call fills the lowest-numbered marker still in the text, so the event's arguments
    // must come in the order of the markers.
    QString text = m_data.text(event.textId);
    for (const QString &arg : event.args)
        text = text.arg(arg);
    const QString line = event.at.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss  ")) + text;
    // The newest event goes in at row 0, so the oldest is last and is the one dropped when the
    // list reaches 501 rows. takeItem() hands the item over to the caller, hence the delete.
    lstEvents->insertItem(0, line);
    while (lstEvents->count() > 500)
        delete lstEvents->takeItem(lstEvents->count() - 1);
    if (m_tray && isHidden())
        m_tray->showMessage(m_data.text(tsc::kMainTitle), text, QSystemTrayIcon::Warning, 10000);
}

void TTscMainForm::Timer1Timer()
{
    // A tick or a refresh click can come in through keepAlive while run() is still on the stack;
    // it is dropped, not queued.
    if (m_closing || m_pass->isRunning())
        return;
    m_pass->run();
    statusBar()->showMessage(
        m_data.text(tsc::kLastPass).arg(QDateTime::currentDateTime().toString(QStringLiteral("HH:mm:ss"))));
    // The exit came while the pass was running. Its handler could not close the connections under
    // the workers, so the rest of the exit happens here.
    if (m_closing)
        finish();
}

// Works as a switch: a window on screen goes to the tray, or is minimized without one; a hidden or
// minimized window comes to the front.
void TTscMainForm::ActShowMainExecute()
{
    if (isVisible() && !isMinimized()) {
        if (m_tray)
            hide();
        else
            showMinimized();
        return;
    }
    showNormal();
    raise();
    activateWindow();
}

void TTscMainForm::ActStartExecute()
{
    Timer1->start();
    updateActions();
}

void TTscMainForm::ActStopExecute()
{
    // The question lets events through while it is open, so a pass may begin or end meanwhile.
    // That is why isRunning() is asked after the answer and not before.
    if (Commfun::ShowDialog(QString::fromLatin1(tsc::kAskStop), 0, kDefaultNo) != kAnswerYes)
        return;
    Timer1->stop();
    // A pass under way ends now, not when its slowest condition would.
    if (m_pass->isRunning())
        m_pass->cancel();
    updateActions();
}

void TTscMainForm::ActSetupExecute()
{
    TTscParForm dialog(m_data, m_iniPath, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Everything applies at once; the timer restarts with the new interval.
    applySettings(dialog.settings());
    // start() restarts a running timer from zero, and it also starts one that was stopped: OK in
    // the dialog sets the controller going again.
    Timer1->start();
    updateActions();
}

void TTscMainForm::ActLogoutExecute()
{
    const int entry = dbgSys500E->currentEntry();
    // entry is a row of m_sessions and is negative when nothing suitable is selected, for which no
    // model index could be built.
    if (m_sessions->rowCount() == 0 || entry < 0) {
        Commfun::ShowMsg(QString::fromLatin1(tsc::kNoRecord));
        return;
    }
    if (Commfun::ShowDialog(QString::fromLatin1(tsc::kAskLogout), 0, kDefaultNo) != kAnswerYes)
        return;
    const QModelIndex source = m_sessions->index(entry, 0);
    const int number = m_sessions->data(source, SessionList::AccountSetRole).toInt();
    const qint64 user = m_sessions->data(source, SessionList::UserIdRole).toLongLong();
    try {
        // Throws when the catalogue or the account set cannot be reached. The row leaves the list
        // after the logout succeeded, so on failure it stays and the user can try again.
        m_pass->logout(number, user);
    } catch (const DbError &e) {
        Commfun::ShowMsg(m_data.text(tsc::kLogoutFailed).arg(e.message()), 1);
    }
}

// Skips the question of closeEvent() but otherwise takes the same way out. m_quitRequested makes
// finish() answer the waiting program, and m_closing stops new passes from starting.
void TTscMainForm::quitOnRequest()
{
    m_quitRequested = true;
    m_closing = true;
    Timer1->stop();
    if (m_pass->isRunning())
        m_pass->cancel();      // Timer1Timer finishes once the pass returns
    else
        finish();
}

void TTscMainForm::finish()
{
    // No caller gets here while a pass runs, so the connections are closed when this returns and
    // not put off. The answer to QUIT must come after it, because the program that asked takes it
    // as the sign that the databases are released.
    m_pass->closeConnections();
    if (m_channel && m_quitRequested)
        m_channel->confirmQuit();
    if (m_tray)
        m_tray->hide();
    Q_EMIT finished();
}

void TTscMainForm::closeEvent(QCloseEvent *event)
{
    // The close is refused in each case, even after Yes: the program ends through finished(),
    // which may have to wait for a running pass. Further attempts while m_closing is set do
    // nothing and ask nothing.
    event->ignore();
    if (m_closing)
        return;
    if (Commfun::ShowDialog(QString::fromLatin1(tsc::kAskExit), 0, kDefaultNo) != kAnswerYes)
        return;
    // Set before cancel(), so that Timer1Timer() finds it when the cancelled pass returns.
    m_closing = true;
    Timer1->stop();
    if (m_pass->isRunning())
        m_pass->cancel();
    else
        finish();
}

void TTscMainForm::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    // Minimizing hides the window into the tray.
    if (event->type() == QEvent::WindowStateChange && isMinimized() && m_tray)
        QTimer::singleShot(0, this, [this] { hide(); });
}

} // namespace ck
