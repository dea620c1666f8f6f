#include "sysadmin/AdminForms.h"

#include "corekit/base/TextStore.h"
#include "corekit/core/Session.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFileInfo>
#include <QtCore/QUrl>
#include <QtGui/QDesktopServices>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QTextEdit>

namespace ck::admin {

QString text(const QString &id)
{
    return Commfun::GetDBString(id, 1);
}

void setupDialog(QDialog *dialog, const QString &captionId, const QString &programId)
{
    dialog->setWindowTitle(text(captionId));
    dialog->setProperty("veProgramId", programId);
    session().AProgramID = programId;
    if (!session().AFontName.isEmpty()) {
        QFont font = dialog->font();
        font.setFamily(session().AFontName);
        dialog->setFont(font);
    }
}

bool handleDialogKey(QDialog *dialog, QKeyEvent *event)
{
    if (event->key() == Qt::Key_F1) {
        const QString page = session().ASystemPath + QStringLiteral("help/")
                             + dialog->property("veProgramId").toString() + QStringLiteral(".htm");
        if (QFileInfo::exists(page))
            QDesktopServices::openUrl(QUrl::fromLocalFile(page));
        return true;
    }
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier) {
        QWidget *focus = dialog->focusWidget();
        if (focus && !qobject_cast<QTextEdit *>(focus) && !qobject_cast<QPlainTextEdit *>(focus)
            && !focus->inherits("QAbstractButton")) {
            QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
            QCoreApplication::sendEvent(focus, &tab);
            return true;
        }
    }
    return false;
}

QLabel *label(const QString &id, QWidget *buddy, QWidget *parent)
{
    auto *l = new QLabel(text(id), parent);
    if (buddy)
        l->setBuddy(buddy);
    return l;
}

} // namespace ck::admin
