// The rules of the main window, the control panel and the workbenches,
// without widgets: which workbenches a user gets, the close path's session
// and backup steps, the control panel's category tree, program list, right
// check, use stamp and go-to box, and the report list of a module.
#pragma once

#include "corekit/base/Connection.h"

#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>
#include <optional>

namespace ck {

// --- workbenches -------------------------------------------------------------

// The form class of a workbench code ("RESW00" -> "TResW00_01Form"); empty
// for codes that open no window (DDMW00, unknown codes).
QString workbenchClass(const QString &code);
// The workbench codes the user may open (SYS500D kind 'W', installed, with
// the open right unless super user), in the order the database gives them.
QStringList grantedWorkbenches(Connection &db, int userId, bool super);

// --- close path ----------------------------------------------------------------

// How the backup at exit went.
enum class BackupOutcome { NotWanted, FolderMissing, Declined, Done, Failed };

struct AutoBackupRequest
{
    QString enabled;         // "SYS0016"
    QString folder;          // "SYS0017"
    QString systemPath;      // home folder, with '/'
    QString databaseFile;    // account set's FPath (kind 0: file; kind 1: database name)
    int kind = 0;
    QDateTime serverDate;
};

// The backup at exit of the session's account set: its parameters (the
// defaults the parameter form shows when never saved), home folder, file
// and the server's date.
AutoBackupRequest exitBackupRequest(Connection &db);

// The folder the backup goes to: "SYS0017" trimmed, or <home>/Data/, with
// a trailing '/'.
QString backupFolder(const AutoBackupRequest &request);
// A new backup file name without folder and extension: the database's base
// name and the server date ("VEERP_1_20240131").
QString backupFileName(const AutoBackupRequest &request);

// The backup at exit. `confirmReplace(fileName)` answers whether an existing
// file may be replaced; `backup(path)` writes the backup (throws DbError or
// std::runtime_error on failure). A failure is reported by the caller and
// closing goes on.
struct BackupResult
{
    BackupOutcome outcome = BackupOutcome::NotWanted;
    QString path;
    QString detail;
};
BackupResult autoBackupOnExit(const AutoBackupRequest &request,
                              const std::function<bool(const QString &fileName)> &confirmReplace,
                              const std::function<void(const QString &path)> &backup);

// --- control panel ---------------------------------------------------------------

struct ProgramNode
{
    QString code;      // S500D_001
    QString parent;    // S500D_002
    QString caption;   // program caption of the language file
};

struct ProgramItem
{
    QString code;
    QString caption;
    QDateTime lastUse;
    QString lastUser;
};

// The user's categories, ordered by S500D_005, S500D_002, S500D_001.
QList<ProgramNode> categoryRows(Connection &db, int userId, bool super);
// The programs of a category, ordered by S500D_005, S500D_001.
QList<ProgramItem> programRows(Connection &db, const QString &category, int userId, bool super);
// Whether the user may open the program (not a category).
bool hasProgramRight(Connection &db, const QString &code, int userId, bool super);
// The flag handed to CreateFormInPackage: false for SYS100, SYS600, SYS700.
bool programFlag(const QString &code);
// Stamps the program's last use with the server's time and the user's name.
void stampProgram(Connection &db, const QString &code, const QString &userName);

// The go-to box's lines: the tree as text, one tab per level.
QStringList goToLines(const QList<ProgramNode> &nodes);
// What the go-to box's text means: a category (its code) when a node has
// exactly that caption, else a program code in upper case; nothing when empty.
struct GoToTarget
{
    enum Kind { None, Category, Program } kind = None;
    QString code;
};
GoToTarget resolveGoTo(const QString &text, const QList<ProgramNode> &nodes);

// The back/forward history of the category tree: captions, newest first,
// nine kept visible.
class CategoryHistory
{
public:
    static constexpr int kVisible = 9;
    // A new selection: the current caption goes onto the back list.
    void selected(const QString &caption);
    // Back: returns the caption to select, or empty.
    QString back();
    QString forward();
    bool canBack() const { return !m_back.isEmpty(); }
    bool canForward() const { return !m_forward.isEmpty(); }
    QStringList backList() const { return m_back.mid(0, kVisible); }
    QStringList forwardList() const { return m_forward.mid(0, kVisible); }
    QString current() const { return m_current; }
    void reset(const QString &current);

private:
    QStringList m_back;
    QStringList m_forward;
    QString m_current;
    bool m_moving = false;
};

// --- workbench frame -----------------------------------------------------------------

// The report list of a module: the programs of the module's report category
// that the user may open, in display order (code, caption).
struct ReportEntry
{
    QString code;
    QString caption;
};
QList<ReportEntry> moduleReports(Connection &db, const QString &module, int userId, bool super);

// A class tree row of a workbench (FNo/Num, FName/Name, FParent/Parent).
struct ClassRow
{
    int id = 0;
    QString name;
    int parent = 0;
};

// The ids a class filter admits: the class and every class below it in the
// table (by `parentColumn`/`keyColumn`); empty for the root (id 0).
QList<qint64> classFilterIds(Connection &db, int classId, const QString &table, const QString &parentColumn,
                             const QString &keyColumn);

// The module code of a workbench's activation, "RES" for "RESW00".
inline QString moduleOf(const QString &workbenchCode) { return workbenchCode.left(3).toUpper(); }

} // namespace ck
