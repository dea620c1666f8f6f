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
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>

using namespace ck;

TSys410_01Form::TSys410_01Form(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("Sys410_01Form"));
    admin::setupDialog(this, QStringLiteral("SYS41001001"), QStringLiteral("SYS410"));
    Label5 = new QLabel(admin::text(QStringLiteral("SYS41001002")), this);
    Label5->setWordWrap(true);
    edtPath = new QLineEdit(this);
    edtPath->setObjectName(QStringLiteral("edtPath"));
    Label4 = admin::label(QStringLiteral("SYS41001003"), edtPath, this);
    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setText(QStringLiteral("..."));
    SpeedButton1->setAccessibleName(admin::text(QStringLiteral("SYS40001006")));
    bbtnOk = new QPushButton(admin::text(QStringLiteral("SYS41001004")), this);
    bbtnExit = new QPushButton(admin::text(QStringLiteral("SYS41001005")), this);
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

    connect(SpeedButton1, &QToolButton::clicked, this, &TSys410_01Form::SpeedButton1Click);
    connect(bbtnOk, &QPushButton::clicked, this, [this] {
        if (bbtnOkClick())
            accept();
    });
    connect(bbtnExit, &QPushButton::clicked, this, &QDialog::reject);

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
    if (Commfun::ShowDialog(QStringLiteral("UMS10000112"), 0, kDefaultNo) != kAnswerYes)
        return false;
    const QString path = edtPath->text().trimmed();
    if (!QFileInfo(path).isFile()) {
        Commfun::ShowMsg(QStringLiteral("UMS10000113"));
        return false;
    }
    WaitCursor wait;
    if (!Commfun::CloseVeTSC()) {
        Commfun::ShowMsg(QStringLiteral("SYS40001007"));
        return false;
    }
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
