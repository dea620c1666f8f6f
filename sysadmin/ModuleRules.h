// The module list of the catalogue (VeSystem) and the programs a module
// switches on or off in the account set (SYS500D.S500D_006).
//
// A program row belongs to module M when its parent code (S500D_002) begins
// with M, or when it is a top-level category (empty parent) whose code
// begins with M. The shared master data under the basic-data category keep
// their parent code there and so stay on whatever is installed.
#pragma once

#include <QtCore/QList>
#include <QtCore/QString>

namespace ck {

class Connection;

struct ModuleRow
{
    qint64 no = 0;        // FNo; 0 for a row not yet in the catalogue
    QString code;         // FCode
    QString file;         // FFile
    bool installed = false;
    bool isSystem = false;
};

// Sets S500D_006 of every program of `code` to `active`; the rows changed.
int setModulePrograms(Connection &db, const QString &code, bool active);

// The module code of an install file, upper case: the three characters after
// "Ve" of a main-program package ("VeTAS.vep" gives TAS), else the first
// three ("QrTAS.vep" gives QRT).
QString moduleCodeOfFile(const QString &fileName);

enum class InstallRefusal { None, CoreKit, Duplicate };
// Whether the file `fileName` (no folder) may be added to `rows`: never the
// run-time library itself ("UMS10000131"), never a module the list holds
// already by file name or code ("UMS10000132").
InstallRefusal checkInstallFile(const QString &fileName, const QList<ModuleRow> &rows);

// The catalogue's list, in FNo order.
QList<ModuleRow> readModuleList(Connection &catalogue);
// Writes `rows` as the whole list in one transaction: rows with no 0 are
// inserted (their no is set), the others updated, and catalogue rows not
// in `rows` deleted.
void writeModuleList(Connection &catalogue, QList<ModuleRow> &rows);

} // namespace ck

namespace Commfun {

// Applies a module's installation state to the account set's program list.
void SetupProgram(bool install, const QString &code);

} // namespace Commfun
