/*
 * Backs up the current account set to a file chosen by the user. The constructor hands both click
 * handlers to the shared dialog builder, keeps the widgets it returns and proposes a path made
 * from the server's date. From then on the path edit is the only state: the constructor and the
 * browse button fill it, and bbtnOkClick reads it when the backup starts.
 */
#include "sysadmin/Sys400_01.h"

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

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QLineEdit>

using namespace ck;

TSys400_01Form::TSys400_01Form(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("Sys400_01Form"));
    const admin::FileDialogParts parts = admin::buildFileDialog(
        this, QStringLiteral("SYS40001"), [this] { SpeedButton1Click(); }, [this] { return bbtnOkClick(); });
    Label5 = parts.note;
    Label4 = parts.label;
    edtPath = parts.path;
    SpeedButton1 = parts.browse;
    bbtnOk = parts.ok;
    bbtnExit = parts.exit;

    // The proposed name needs the server's date. When the query fails the error is shown and the
    // dialog still opens, so a path can be typed or browsed for.
    try {
        const QDateTime now = Commfun::GetServerDate();
        edtPath->setText(Commfun::GetBackupFolder() + Commfun::GetBackupFile(now, false) + QStringLiteral(".dat"));
    } catch (const DbError &e) {
        Commfun::ShowError(e);
    }
}

void TSys400_01Form::SpeedButton1Click()
{
    const QString file = QFileDialog::getSaveFileName(this, windowTitle(), edtPath->text(),
                                                      QStringLiteral("*.DAT (*.dat *.DAT)"));
    // Cancel gives an empty name and keeps the old path. A name without a suffix gets one, so
    // "D:/a" becomes "D:/a.dat", while "D:/a.bak" stays as it is.
    if (!file.isEmpty())
        edtPath->setText(QFileInfo(file).suffix().isEmpty() ? file + QStringLiteral(".dat") : file);
}

bool TSys400_01Form::bbtnOkClick()
{
    const QString path = edtPath->text().trimmed();
    if (path.isEmpty())
        return false;
    // The old file stays until the new one is whole; the question only asks
    // whether it may be replaced.
    if (QFileInfo::exists(path)
        && Commfun::ShowDialog(QLatin1Char('[') + QFileInfo(path).fileName() + QStringLiteral("] ")
                                   + admin::text(QStringLiteral("UMS10000109")),
                               1)
               != kAnswerYes)
        return false;
    WaitCursor wait;
    if (!Commfun::CloseVeTSC()) {
        Commfun::ShowMsg(QStringLiteral("SYS40001007"));
        return false;
    }
    // Reached only after the path is given, any replacement is confirmed and CloseVeTSC has
    // succeeded.
    try {
        backupAccountSet(SYSDM()->ADOC, path);
        WriteOperationLog(LogAction::Backup, QFileInfo(path).fileName());
    } catch (const DbError &e) {
        Commfun::ShowError(e);
        return false;
    }
    Commfun::ShowMsg(QStringLiteral("UMS10000111"));
    return true;
}

void TSys400_01Form::keyPressEvent(QKeyEvent *event)
{
    if (!admin::handleDialogKey(this, event))
        QDialog::keyPressEvent(event);
}

VE_REGISTER_FORM(TSys400_01Form);
