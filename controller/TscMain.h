// The controller's main window: the session list, the event list, the tray
// icon with its menu, the pass timer and the actions start, stop, settings,
// refresh, log out and exit. It starts hidden in the tray (shown as a normal
// window where the desktop has no tray).
#pragma once

#include "controller/MailTransport.h"
#include "controller/SessionList.h"
#include "controller/TscPass.h"
#include "controller/TscSettings.h"

#include <QtWidgets/QMainWindow>

#include <memory>

class QAction;
class QListWidget;
class QLabel;
class QSystemTrayIcon;
class QTimer;

namespace ck {

class SessionGrid;
class TscChannel;
class TTSCDM;

class TTscMainForm : public QMainWindow
{
    Q_OBJECT
public:
    // `channel` may be null (tests); its QUIT requests end the program.
    TTscMainForm(TTSCDM &data, TscChannel *channel, QWidget *parent = nullptr);
    ~TTscMainForm() override;

    QAction *ActShowMain = nullptr;
    QAction *ActStart = nullptr;
    QAction *ActStop = nullptr;
    QAction *ActSetup = nullptr;
    QAction *ActRefresh = nullptr;
    QAction *ActLogout = nullptr;
    QAction *ActExit = nullptr;
    QAction *ActHelp = nullptr;
    QAction *ActAbout = nullptr;

    QTimer *Timer1 = nullptr;
    SessionGrid *dbgSys500E = nullptr;
    QListWidget *lstEvents = nullptr;

    SessionList &sessions() { return *m_sessions; }
    TscPass &pass() { return *m_pass; }
    const TscSettings &settings() const { return m_settings; }

    // One pass (timer, start-up, refresh); skipped while one runs.
    void Timer1Timer();
    void ActShowMainExecute();
    void ActStartExecute();
    void ActStopExecute();
    void ActSetupExecute();
    void ActLogoutExecute();
    // The main program asked the controller to end (no question asked).
    void quitOnRequest();

Q_SIGNALS:
    // The controller is done (exit confirmed or requested): the program ends.
    void finished();

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void buildActions();
    void applySettings(const TscSettings &settings);
    void updateActions();
    void addEvent(const TscEvent &event);
    void finish();

    TTSCDM &m_data;
    TscChannel *m_channel;
    QString m_iniPath;
    TscSettings m_settings;
    std::unique_ptr<SessionList> m_sessions;
    std::unique_ptr<CurlMailTransport> m_transport;
    std::unique_ptr<TscPass> m_pass;
    QSystemTrayIcon *m_tray = nullptr;
    QLabel *m_status = nullptr;
    bool m_closing = false;       // exit confirmed or requested; ends after the running pass
    bool m_quitRequested = false;
};

} // namespace ck
