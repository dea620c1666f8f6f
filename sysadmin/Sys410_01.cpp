/*
 * Replaces the current account set with the contents of a backup file. The constructor proposes
 * the latest backup, the browse button may choose another, and bbtnOkClick reads the path edit
 * again when the restore starts. Its checks run in a fixed order, and each one that fails returns
 * before the data is touched: confirmation, file, other users, then CloseVeTSC.
 */
#include "sysadmin/Sys410_01.h"

#include "corekit/base/DbError.h"
#include "corekit/core/AppStatus.h"
#include "corekit/core/CloseVeTSC.h"
#include "corekit/core/FormRegistry.h"
#include "corekit/core/Messages.h"
#include "corekit/data/Commfun.h"
#include "corekit/data/OperationLog.h"
#include "corekit/data/Sysdata.h"
#include "sysadmin/AdminForms.h"
#include "sysadmin/BackupRules.h"

#include <QtCore/QFileInfo>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QLineEdit>

using namespace ck;

TSys410_01Form::TSys410_01Form(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("Sys410_01Form"));
    const admin::FileDialogParts parts = admin::buildFileDialog(
        this, QStringLiteral("SYS41001"), [this] { SpeedButton1Click(); }, [this] { return bbtnOkClick(); });
    Label5 = parts.note;
    Label4 = parts.label;
    edtPath = parts.path;
    SpeedButton1 = parts.browse;
    bbtnOk = parts.ok;
    bbtnExit = parts.exit;

    // Without an earlier backup the edit holds just the backup folder, which gives the open dialog
    // a place to start but is not itself accepted by bbtnOkClick.
    try {
        const QString latest = Commfun::GetBackupFile(Commfun::GetServerDate(), true);
        edtPath->setText(latest.isEmpty() ? Commfun::GetBackupFolder() : latest);
    } catch (const DbError &e) {
        Commfun::ShowError(e);
    }
}

void TSys410_01Form::SpeedButton1Click()
{
    const QString file = QFileDialog::getOpenFileName(this, windowTitle(), edtPath->text(),
                                                      QStringLiteral("*.DAT (*.dat *.DAT)"));
    if (!file.isEmpty())
        edtPath->setText(file);
}

bool TSys410_01Form::bbtnOkClick()
{
    // The question comes first and its default answer is No, so a stray Enter does not start a
    // restore.
    if (Commfun::ShowDialog(QStringLiteral("UMS10000112"), 0, kDefaultNo) != kAnswerYes)
        return false;
    const QString path = edtPath->text().trimmed();
    // isFile is false for an empty path, a missing file and a folder, so the bare folder proposed
    // by the constructor is refused here too.
    if (!QFileInfo(path).isFile()) {
        Commfun::ShowMsg(QStringLiteral("UMS10000113"));
        return false;
    }
    // Nobody else may work on the data being replaced.
    if (!admin::aloneOnAccountSet(SYSDM()->ADOC))
        return false;
    WaitCursor wait;
    if (!Commfun::CloseVeTSC()) {
        Commfun::ShowMsg(QStringLiteral("SYS40001007"));
        return false;
    }
    // The restore has its own try block: a failure returns false before the log is reached, so
    // just completed restores get a row.
    try {
        restoreAccountSet(SYSDM()->ADOC, path);
    } catch (const DbError &e) {
        Commfun::ShowError(e);
        return false;
    }
    try {
        WriteOperationLog(LogAction::Restore, QFileInfo(path).fileName());
    } catch (const DbError &e) {
        // The restore is done; a log row that cannot be written is reported only.
        Commfun::ShowError(e);
    }
    Commfun::ShowMsg(QStringLiteral("UMS10000133"));
    return true;
}

void TSys410_01Form::keyPressEvent(QKeyEvent *event)
{
    if (!admin::handleDialogKey(this, event))
        QDialog::keyPressEvent(event);
}

VE_REGISTER_FORM(TSys410_01Form);
