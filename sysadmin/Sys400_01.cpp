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
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>

using namespace ck;

TSys400_01Form::TSys400_01Form(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("Sys400_01Form"));
    admin::setupDialog(this, QStringLiteral("SYS40001001"), QStringLiteral("SYS400"));
    Label5 = new QLabel(admin::text(QStringLiteral("SYS40001002")), this);
    Label5->setWordWrap(true);
    edtPath = new QLineEdit(this);
    edtPath->setObjectName(QStringLiteral("edtPath"));
    Label4 = admin::label(QStringLiteral("SYS40001003"), edtPath, this);
    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setText(QStringLiteral("..."));
    SpeedButton1->setAccessibleName(admin::text(QStringLiteral("SYS40001006")));
    bbtnOk = new QPushButton(admin::text(QStringLiteral("SYS40001004")), this);
    bbtnExit = new QPushButton(admin::text(QStringLiteral("SYS40001005")), this);
    bbtnOk->setDefault(true);

    auto *grid = new QGridLayout(this);
    grid->addWidget(Label5, 0, 0, 1, 3);
    grid->addWidget(Label4, 1, 0);
    grid->addWidget(edtPath, 1, 1);
    grid->addWidget(SpeedButton1, 1, 2);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(bbtnOk);
    buttons->addWidget(bbtnExit);
    grid->addLayout(buttons, 2, 0, 1, 3);
    resize(520, 160);

    connect(SpeedButton1, &QToolButton::clicked, this, &TSys400_01Form::SpeedButton1Click);
    connect(bbtnOk, &QPushButton::clicked, this, [this] {
        if (bbtnOkClick())
            accept();
    });
    connect(bbtnExit, &QPushButton::clicked, this, &QDialog::reject);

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
