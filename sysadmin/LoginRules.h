// The rules of the login and of the session row, without the dialog: the
// checks of the OK button, the session row in SYS500E (written at login,
// kept fresh while the program runs, removed at exit), the remembered login
// values and the session settings taken from the system parameters.
#pragma once

#include "corekit/base/Connection.h"
#include "corekit/base/HomeFolder.h"

#include <QtCore/QDateTime>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QTimer>

#include <optional>

namespace ck {

struct AccountSetEntry;

// A refused login: the control to focus ("cbAccount", "cbUser",
// "edtPassword") and the text id of the message.
struct LoginProblem
{
    QString field;
    QString textId;
    bool operator==(const LoginProblem &other) const = default;
};

struct LoginUser
{
    int id = 0;
    QString name;      // S500A_002 as stored
    bool super = false;
};

// Login names of the active users (S500A_005 not 0), in table order.
QStringList activeUserNames(Connection &db);

// Checks 1 to 3 of the OK button: an account set is chosen, an active user
// of that name exists, the password matches the stored hash. A user whose
// hash was made with older limits gets a new one.
struct LoginCheck
{
    std::optional<LoginProblem> problem;
    LoginUser user;
};
LoginCheck checkLogin(Connection &db, const QString &accountText, const QString &userName,
                      const QString &password);

// This computer, as the session row records it.
struct SessionHost
{
    QString computerName;   // at most 30 characters
    QString ip;             // at most 20 characters
};
SessionHost localHost();

// The session row the last run with these settings wrote: its computer
// name and login time (registry "LoginHost", "LoginStamp"). A run that did
// not end through the program left exactly that row, even where the
// computer is not called the same at the next start (a name given anew at
// every start, as in a container).
struct OwnSessionRow
{
    QString computerName;
    QDateTime loginTime;
    bool isValid() const { return !computerName.isEmpty() && loginTime.isValid(); }
};

// Steps 5 to 7. Stale rows of the user go first: when `lastExitUnclean`
// (registry "LoginOut" was "N" when this program started: its last run here
// did not end through the program) the row of this computer (S500E_005) and
// the row `lastRow` the last run wrote; on any computer a row not refreshed
// for `onlineSeconds` (the controller purges it anyway). A row still there
// is a session live elsewhere: the login is refused with "UMS10000401" on
// "cbUser" and nothing is written. Otherwise the row is written with the
// server's time.
std::optional<LoginProblem> openSession(Connection &db, int userId, bool lastExitUnclean,
                                        const SessionHost &host, int onlineSeconds = kDefaultOnlineSeconds,
                                        const OwnSessionRow &lastRow = {});
// Keeps the user's row of this computer in the settings as the row this
// run holds (OwnSessionRow).
void rememberOwnSessionRow(Connection &db, int userId, const SessionHost &host);
// Removes the user's row (exit, change of operator).
void closeSession(Connection &db, int userId);
// The end of a session: the log-out in the operation log, then the row.
void endSession(Connection &db, int userId, const QString &userName);
// Ends the session this program holds on `db`, if any: its log-out and
// row go, the refresh stops and "LoginOut" becomes "Y" (the session ended
// through the program). A failed write is only logged: the program is on
// its way out or to another session.
void endHeldSession(Connection &db);
// The login names of the other users live on the account set (a session row
// refreshed within `onlineSeconds`), for work that needs the set alone
// (restore, compaction). Users without a SYS500A row show their id.
QStringList otherLiveUsers(Connection &db, int userId, int onlineSeconds = kDefaultOnlineSeconds);
// Sets S500E_003 of this computer's row to the server's time; writes the row
// again when the controller purged it meanwhile (throws DbError when another
// computer's session of the user holds the key by then). True when the row
// had to be written again.
bool refreshSession(Connection &db, int userId, const SessionHost &host);

// Keeps the session row of the logged-in user fresh on a timer, so the
// controller never purges a live session. Failures (server gone for a
// moment) are skipped; the next tick tries again.
class SessionKeeper : public QObject
{
    Q_OBJECT
public:
    static constexpr int kDefaultIntervalMs = 30 * 1000;

    explicit SessionKeeper(QObject *parent = nullptr);
    void start(Connection *db, int userId, const SessionHost &host, int intervalMs = kDefaultIntervalMs);
    // The interval that keeps a row well within the controller's limit.
    static int intervalFor(int onlineSeconds);
    void stop();
    bool isActive() const { return m_timer.isActive(); }
    int userId() const { return m_userId; }
    // One refresh now (the timer calls it).
    void tick();

    // The keeper of the running program.
    static SessionKeeper &instance();

private:
    QTimer m_timer;
    Connection *m_db = nullptr;
    int m_userId = 0;
    SessionHost m_host;
};

// The change of password of user `userId`, in this order: the old password
// must match the stored hash ("UMS10000036" on "Edit2"); the new one must
// not be empty or blanks ("UMS10000022" on "Edit3"); it and its
// confirmation must be equal ("UMS10000023" on "Edit4"). Then, in one
// transaction, the new hash replaces the one checked ("SYS60001008" on
// "Edit2" when the row was changed or deleted meanwhile) and the change is
// written to the operation log; a remembered login password of this user
// is forgotten, so the next login does not offer the old one. Nothing is
// written when refused; throws DbError when a write fails.
std::optional<LoginProblem> changePassword(Connection &db, int userId, const QString &oldPassword,
                                           const QString &newPassword, const QString &confirmation);

// The login values remembered under the registry key.
struct RememberedLogin
{
    QString companyName;
    QString userName;
    QString password;       // decrypted; empty unless SavePassWord is "1"
    bool savePassword = false;
    bool lastExitUnclean = false;   // "LoginOut" is "N"
    OwnSessionRow lastRow;          // "LoginHost", "LoginStamp"
};
RememberedLogin readRememberedLogin();
// Step 9: CompanyName, UserName, LoginDateTime, PassWord (encrypted, or
// empty when not remembered), SavePassWord, LoginOut = "N".
void writeRememberedLogin(const QString &companyName, const QString &userName, const QString &password,
                          bool savePassword);

// Steps 4 to 10 after the checks passed: session globals, session row,
// currency, registry values, session settings. Returns the refusal of
// openSession; on success the session is ready. "LoginOut" counts only for
// the first session of the program. A login while this program holds a
// session (from the control panel) keeps the row when it is the same user,
// and otherwise ends the previous user's session once the new one is open.
std::optional<LoginProblem> startSession(Connection &db, const LoginUser &user, const QString &companyName,
                                         const QString &password, bool savePassword,
                                         const SessionHost &host = localHost());

// Step 10: the session settings from the account set's system parameters;
// returns the alert refresh interval in seconds.
int applyLoginSettings(Connection &db);

// The account choice: session values of the chosen account set (AFileName,
// ADatabase, AVerPath) and the connection of `db` to it, brought up to the
// current table definitions. Throws DbError (or SchemaError) when it cannot
// be reached.
void chooseAccountSet(Connection &db, const AccountSetEntry &entry, const QString &homeFolder);

} // namespace ck
