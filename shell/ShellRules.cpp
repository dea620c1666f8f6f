/*
 * Holds the decisions behind the main window, control panel and workbenches as plain functions
 * that show nothing themselves. Rights come from joining SYS500B, the user's entries, with
 * SYS500D, the programs, and openRight adds the same condition to each of those queries. The exit
 * backup runs in two steps: exitBackupRequest gathers the parameters, then autoBackupOnExit works
 * from them alone and calls back for the question and the writing. The go-to functions work on the
 * nodes that categoryRows returns, and moduleReports builds on programRows.
 */
#include "shell/ShellRules.h"

#include "corekit/base/TextStore.h"
#include "corekit/core/Session.h"
#include "corekit/data/Commfun.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>

#include <stdexcept>

namespace ck {

namespace {

// A text equal to the code is taken to mean that the text store has no entry, and the caption is
// then looked up with GetDBString instead.
QString programCaption(const QString &code)
{
    const QString text = TextStore::instance().text(code, 1, 3);
    return text == code ? Commfun::GetDBString(code, 1) : text;
}

// The open right, left out for a super user.
QString openRight(bool super)
{
    // The fragment starts with " and" and uses the alias A, so it fits only after a where clause
    // in which SYS500B is called A. It has no placeholder, so the order of the bound values is the
    // same with and without it.
    return super ? QString() : QStringLiteral(" and A.S500B_004=1");
}

} // namespace

QString workbenchClass(const QString &code)
{
    static const char *const known[] = {"SYSW00", "CSHW00", "HRMW00", "CWAW00", "PAYW00", "TASW00", "SERW00",
                                        "RESW00", "ORDW00", "ORDW01", "INVW00", "PURW00"};
    // Case and outer blanks do not matter, but the code must be in the list: " resw00 " gives the
    // class name, while a well-formed code that is not listed gives an empty string.
    const QString upper = code.trimmed().toUpper();
    for (const char *k : known) {
        if (upper == QLatin1String(k)) {
            // "RESW00" -> "TResW00_01Form"
            return QStringLiteral("T") + upper.left(1) + upper.mid(1, 2).toLower() + upper.mid(3)
                + QStringLiteral("_01Form");
        }
    }
    return QString();
}

QStringList grantedWorkbenches(Connection &db, int userId, bool super)
{
    const QString sql = QStringLiteral("select B.S500D_001 from SYS500B A,SYS500D B where A.S500B_002=B.S500D_011"
                                       " and B.S500D_006=1 and B.S500D_010='W'")
        + openRight(super) + QStringLiteral(" and A.S500B_001=?");
    QStringList codes;
    for (const QVariant &v : db.column(sql, {userId}))
        codes << v.toString().trimmed();
    return codes;
}

// Everything that needs the database or the session is read here, so the later backup steps can do
// without both.
AutoBackupRequest exitBackupRequest(Connection &db)
{
    const Session &s = session();
    AutoBackupRequest request;
    request.enabled = Commfun::GetSysParams(db, QStringLiteral("SYS0016"));
    request.folder = Commfun::GetSysParams(db, QStringLiteral("SYS0017"));
    request.systemPath = s.ASystemPath;
    request.databaseFile = s.AFileName;
    request.kind = s.ADatabase;
    request.serverDate = Commfun::GetServerDate(db);
    return request;
}

// A chosen folder "D:\Save" becomes "D:/Save/". The default is joined without a separator, so
// systemPath must already end in a slash.
QString backupFolder(const AutoBackupRequest &request)
{
    QString folder = request.folder.trimmed();
    if (folder.isEmpty())
        folder = request.systemPath + QStringLiteral("Data/");
    folder.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

QString backupFileName(const AutoBackupRequest &request)
{
    // Only the last extension is cut: "my.books.db" on 31 January 2024 gives "my.books_20240131".
    // The name holds the date but no time, so a second backup on the same day meets the first
    // one's file.
    QString base = QFileInfo(request.databaseFile).completeBaseName();
    if (base.isEmpty())
        base = QStringLiteral("VEERP");
    return base + QLatin1Char('_') + request.serverDate.toString(QStringLiteral("yyyyMMdd"));
}

// Each early return leaves its own outcome, and backup is called at most once. The path is filled
// in as soon as it is known, so a declined or failed backup can still be reported with its file.
BackupResult autoBackupOnExit(const AutoBackupRequest &request,
                              const std::function<bool(const QString &fileName)> &confirmReplace,
                              const std::function<void(const QString &path)> &backup)
{
    BackupResult result;
    // Only a capital "Y" turns the backup on; an empty value or "y" leaves the outcome at
    // NotWanted.
    if (request.enabled.trimmed() != QLatin1String("Y"))
        return result;
    const QString folder = backupFolder(request);
    // The default folder (the home folder's Data/) is made when missing; a
    // folder the user chose must exist.
    if (request.folder.trimmed().isEmpty())
        QDir().mkpath(folder);
    // This also catches a default folder that could not be created, as the result of mkpath is not
    // looked at.
    if (!QFileInfo(folder).isDir()) {
        result.outcome = BackupOutcome::FolderMissing;
        result.path = folder;
        return result;
    }
    const QString name = backupFileName(request) + QStringLiteral(".dat");
    result.path = folder + name;
    if (QFileInfo::exists(result.path)) {
        // The old backup stays until the new one is whole.
        if (!confirmReplace(name)) {
            result.outcome = BackupOutcome::Declined;
            return result;
        }
    }
    // DbError comes first so that the detail is its own message; other standard exceptions give
    // their what() text. Neither leaves this function, so closing can go on.
    try {
        backup(result.path);
        result.outcome = BackupOutcome::Done;
    } catch (const DbError &e) {
        result.outcome = BackupOutcome::Failed;
        result.detail = e.message();
    } catch (const std::exception &e) {
        result.outcome = BackupOutcome::Failed;
        result.detail = QString::fromUtf8(e.what());
    }
    return result;
}

// A row's parent may be a category that is not in the result, because the user has no right to it.
// Code that builds a tree from these rows has to allow for that, as goToLines does.
QList<ProgramNode> categoryRows(Connection &db, int userId, bool super)
{
    const QString sql = QStringLiteral("select B.S500D_001, B.S500D_002 from SYS500B A,SYS500D B"
                                       " where A.S500B_002=B.S500D_011 and A.S500B_011='C' and B.S500D_006=1"
                                       " and A.S500B_001=?")
        + openRight(super) + QStringLiteral(" order by B.S500D_005, B.S500D_002, B.S500D_001");
    QList<ProgramNode> rows;
    auto cur = db.select(sql, {userId});
    while (cur->next()) {
        ProgramNode n;
        n.code = cur->value(0).toString().trimmed();
        n.parent = cur->value(1).toString().trimmed();
        n.caption = programCaption(n.code);
        rows << n;
    }
    return rows;
}

QList<ProgramItem> programRows(Connection &db, const QString &category, int userId, bool super)
{
    const QString sql = QStringLiteral("select B.S500D_001, B.S500D_003, B.S500D_004 from SYS500B A,SYS500D B"
                                       " where A.S500B_002=B.S500D_011 and B.S500D_006=1 and A.S500B_011<>'C'"
                                       " and B.S500D_002=? and A.S500B_001=?")
        + openRight(super) + QStringLiteral(" order by B.S500D_005, B.S500D_001");
    QList<ProgramItem> rows;
    // The values follow the order of the placeholders: the category first, then the user.
    auto cur = db.select(sql, {category, userId});
    while (cur->next()) {
        ProgramItem p;
        p.code = cur->value(0).toString().trimmed();
        p.caption = programCaption(p.code);
        p.lastUse = cur->value(1).toDateTime();
        p.lastUser = cur->value(2).toString();
        rows << p;
    }
    return rows;
}

bool hasProgramRight(Connection &db, const QString &code, int userId, bool super)
{
    const QString sql = QStringLiteral("select B.S500D_001 from SYS500B A,SYS500D B where A.S500B_002=B.S500D_011"
                                       " and A.S500B_011<>'C' and B.S500D_006=1 and B.S500D_001=? and A.S500B_001=?")
        + openRight(super);
    // The code is brought to the same trimmed upper-case form that stampProgram uses, so typed
    // text can be passed in as it is.
    return db.exists(sql, {code.trimmed().toUpper(), userId});
}

bool programFlag(const QString &code)
{
    const QString upper = code.trimmed().toUpper();
    return upper != QLatin1String("SYS100") && upper != QLatin1String("SYS600") && upper != QLatin1String("SYS700");
}

// The user name is cut to its first 20 characters. A code that is not in the table updates no row
// and raises no error here.
void stampProgram(Connection &db, const QString &code, const QString &userName)
{
    db.exec(QStringLiteral("update SYS500D set S500D_003=?, S500D_004=? where S500D_001=?"),
            {Commfun::GetServerDate(db), userName.left(20), code.trimmed().toUpper()});
}

QStringList goToLines(const QList<ProgramNode> &nodes)
{
    // Tree order: depth first from the top nodes, children in row order.
    QStringList lines;
    // The lambda calls itself, so it needs a named std::function and captures it by reference. For
    // A with child B and grandchild C the lines are "A", then B after one tab and C after two.
    std::function<void(const QString &, int)> walk = [&](const QString &parent, int depth) {
        for (const ProgramNode &n : nodes) {
            if (n.parent == parent && n.code != parent) {
                lines << QString(depth, QLatin1Char('\t')) + n.caption;
                // A line at depth 32 is still written but its children are not, so the recursion
                // ends whatever the parent links look like.
                if (depth < 32)
                    walk(n.code, depth + 1);
            }
        }
    };
    // Top nodes: no parent, or a parent the user does not see.
    QStringList codes;
    // All codes are collected before the top nodes are sought, since a parent may stand later in
    // the list than its child.
    for (const ProgramNode &n : nodes)
        codes << n.code;
    for (const ProgramNode &n : nodes) {
        if (n.parent.isEmpty() || !codes.contains(n.parent)) {
            lines << n.caption;
            walk(n.code, 1);
        }
    }
    return lines;
}

// Trimming also removes the leading tabs of a goToLines line, so a picked line finds its category.
// The caption must match in case, and the first match wins. Other text is taken as a program code
// without a check that it exists: "sys100" gives "SYS100".
GoToTarget resolveGoTo(const QString &text, const QList<ProgramNode> &nodes)
{
    GoToTarget t;
    const QString typed = text.trimmed();
    if (typed.isEmpty())
        return t;
    for (const ProgramNode &n : nodes) {
        if (n.caption == typed) {
            t.kind = GoToTarget::Category;
            t.code = n.code;
            return t;
        }
    }
    t.kind = GoToTarget::Program;
    t.code = typed.toUpper();
    return t;
}

void CategoryHistory::selected(const QString &caption)
{
    // back() and forward() have already set the current caption, so reporting their result here as
    // a selection changes nothing.
    if (caption == m_current)
        return;
    if (!m_current.isEmpty())
        m_back.prepend(m_current);
    m_current = caption;
}

// After A, B and C were selected, the back list is B, A. One step back returns B, leaves A on the
// back list and puts C at the front of the forward list, from where forward() takes it again.
QString CategoryHistory::back()
{
    if (m_back.isEmpty())
        return QString();
    if (!m_current.isEmpty())
        m_forward.prepend(m_current);
    m_current = m_back.takeFirst();
    return m_current;
}

QString CategoryHistory::forward()
{
    if (m_forward.isEmpty())
        return QString();
    if (!m_current.isEmpty())
        m_back.prepend(m_current);
    m_current = m_forward.takeFirst();
    return m_current;
}

// The old current caption is dropped and not put on the back list, so neither direction can be
// taken until a new selection is made.
void CategoryHistory::reset(const QString &current)
{
    m_back.clear();
    m_forward.clear();
    m_current = current;
}

QList<ReportEntry> moduleReports(Connection &db, const QString &module, int userId, bool super)
{
    // The report category of each module (its "reports and analyses" branch).
    static const std::pair<const char *, const char *> categories[] = {
        {"TAS", "TASC03"}, {"SER", "SERC03"}, {"ORD", "ORDC03"}, {"INV", "INVC04"}, {"CSH", "CSHC03"},
        {"HRM", "HRMC03"}, {"CWA", "CWAC03"}, {"PAY", "PAYC03"}, {"RAB", "RABC03"}, {"RES", "RESC03"},
        {"QRT", "QRTC00"}};
    // A list, because one module can have two report categories: "TAS" gives TASC03 and then
    // QRTC00, and the reports come out in that order. An unknown module leaves it empty, and so
    // the result.
    QStringList wanted;
    const QString m = module.trimmed().toUpper();
    for (const auto &[mod, cat] : categories) {
        if (m == QLatin1String(mod))
            wanted << QLatin1String(cat);
    }
    if (m == QLatin1String("TAS"))
        wanted << QStringLiteral("QRTC00");   // the customer analyses belong to the task workbench
    QList<ReportEntry> out;
    for (const QString &category : wanted) {
        for (const ProgramItem &p : programRows(db, category, userId, super))
            out << ReportEntry{p.code, p.caption};
    }
    return out;
}

QList<qint64> classFilterIds(Connection &db, int classId, const QString &table, const QString &parentColumn,
                             const QString &keyColumn)
{
    QList<qint64> ids;
    // Empty means no restriction, not no match. A class without children still gives one id, its
    // own, so the two cases stay apart.
    if (classId == 0)
        return ids;
    ids << classId;
    if (Commfun::HasChild(db, classId, table, parentColumn)) {
        QVariantList below;
        Commfun::GetChild(db, classId, table, parentColumn, keyColumn, below);
        for (const QVariant &v : below)
            ids << v.toLongLong();
    }
    return ids;
}

} // namespace ck
