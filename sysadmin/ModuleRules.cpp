/*
 * Keeps the list of installable modules in step with two databases: the catalogue, which holds the
 * list, and the account set, whose program rows are switched by module code. A file name yields
 * the code, the code and name decide whether the file may join the list, and the whole list is
 * then written back at once. Row number 0 is the shared mark of a row not yet stored; writing
 * replaces it with the key the catalogue gives.
 */
#include "sysadmin/ModuleRules.h"

#include "corekit/base/Connection.h"
#include "corekit/base/Dialect.h"
#include "corekit/data/Sysdata.h"

#include <QtCore/QFileInfo>
#include <QtCore/QSet>

namespace ck {

int setModulePrograms(Connection &db, const QString &code, bool active)
{
    // The same prefix serves both conditions: for code TAS a row counts when its parent begins
    // with TAS, or when it has no parent and its own code does.
    const QString pattern = Dialect::likePattern(code.trimmed(), LikeMatch::StartsWith);
    const QString esc = Dialect::likeEscape();
    return db.exec(QStringLiteral("update SYS500D set S500D_006=? where S500D_002 like ?") + esc
                       + QStringLiteral(" or ((S500D_002 is null or S500D_002='') and S500D_001 like ?") + esc
                       + QStringLiteral(")"),
                   {active ? 1 : 0, pattern, pattern});
}

QString moduleCodeOfFile(const QString &fileName)
{
    // Packages of the main program's modules are named "Ve" + module code.
    const QString base = QFileInfo(fileName).completeBaseName();
    // Five characters are the least that hold "Ve" and a full code; "VeTA" is too short and falls
    // through to its first three, VET.
    if (base.size() >= 5 && base.startsWith(QLatin1String("Ve"), Qt::CaseInsensitive))
        return base.mid(2, 3).toUpper();
    return base.left(3).toUpper();
}

InstallRefusal checkInstallFile(const QString &fileName, const QList<ModuleRow> &rows)
{
    const QString name = QFileInfo(fileName).fileName();
    // Only the last suffix is cut, so "libCoreKit.so.6" leaves "libCoreKit.so"; that is why the
    // lib form is tested by prefix.
    const QString base = QFileInfo(name).completeBaseName();
    if (base.compare(QLatin1String("CoreKit"), Qt::CaseInsensitive) == 0
        || base.startsWith(QLatin1String("libCoreKit"), Qt::CaseInsensitive))
        return InstallRefusal::CoreKit;
    const QString code = moduleCodeOfFile(name);
    for (const ModuleRow &r : rows) {
        if (r.file.compare(name, Qt::CaseInsensitive) == 0 || r.code.compare(code, Qt::CaseInsensitive) == 0)
            return InstallRefusal::Duplicate;
    }
    return InstallRefusal::None;
}

QList<ModuleRow> readModuleList(Connection &catalogue)
{
    QList<ModuleRow> rows;
    auto cur = catalogue.select(QStringLiteral("select FNo,FCode,FFile,FInstall,FIsSys from VeSystem order by FNo"));
    while (cur->next()) {
        rows.append({cur->value(0).toLongLong(), cur->value(1).toString(), cur->value(2).toString(),
                     cur->value(3).toInt() != 0, cur->value(4).toInt() != 0});
    }
    return rows;
}

void writeModuleList(Connection &catalogue, QList<ModuleRow> &rows)
{
    Transaction tx(catalogue);
    QSet<qint64> kept;
    for (const ModuleRow &r : std::as_const(rows)) {
        if (r.no)
            kept.insert(r.no);
    }
    // Deletions come before insertions, since a freshly inserted FNo would be absent from `kept`
    // and be deleted again. With 1, 2, 3 stored and rows 1, 3, 0 given, row 2 goes, 1 and 3 are
    // updated and one is inserted. An empty list deletes every row.
    for (const QVariant &no : catalogue.column(QStringLiteral("select FNo from VeSystem"))) {
        if (!kept.contains(no.toLongLong()))
            catalogue.exec(QStringLiteral("delete from VeSystem where FNo=?"), {no});
    }
    for (ModuleRow &r : rows) {
        if (r.no) {
            catalogue.exec(QStringLiteral("update VeSystem set FCode=?,FFile=?,FInstall=?,FIsSys=? where FNo=?"),
                           {r.code, r.file, r.installed ? 1 : 0, r.isSystem ? 1 : 0, r.no});
        } else {
            r.no = catalogue.insert(
                QStringLiteral("insert into VeSystem (FCode,FFile,FInstall,FIsSys) values (?,?,?,?)"),
                {r.code, r.file, r.installed ? 1 : 0, r.isSystem ? 1 : 0}, QStringLiteral("FNo"));
        }
    }
    tx.commit();
}

} // namespace ck

namespace Commfun {

void SetupProgram(bool install, const QString &code)
{
    ck::setModulePrograms(ck::SYSDM()->ADOC, code, install);
}

} // namespace Commfun
