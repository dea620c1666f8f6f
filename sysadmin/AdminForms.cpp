#include "sysadmin/AdminForms.h"

#include "sysadmin/LoginRules.h"

#include "corekit/base/DbError.h"
#include "corekit/base/HomeFolder.h"
#include "corekit/base/TextStore.h"
#include "corekit/core/Messages.h"
#include "corekit/core/Session.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFileInfo>
#include <QtCore/QUrl>
#include <QtGui/QDesktopServices>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QDialog>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QTextEdit>

namespace ck::admin {

QString text(const QString &id)
{
    return Commfun::GetDBString(id, 1);
}

bool aloneOnAccountSet(Connection &db)
{
    QStringList others;
    try {
        others = otherLiveUsers(db, session().AUserID, sessionOnlineSeconds(session().ASystemPath));
    } catch (const DbError &e) {
        Commfun::ShowError(e);
        return false;
    }
    if (others.isEmpty())
        return true;
    showAbout(Message::Kind::Info, QStringLiteral("SYS41001012"), others.join(QStringLiteral(", ")));
    return false;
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

FileDialogParts buildFileDialog(QDialog *dialog, const QString &prefix, const std::function<void()> &browse,
                                const std::function<bool()> &ok)
{
    const auto id = [&prefix](int n) -> QString { return prefix + QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0')); };
    setupDialog(dialog, id(1), prefix.left(6));
    FileDialogParts p;
    p.note = new QLabel(text(id(2)), dialog);
    p.note->setWordWrap(true);
    p.path = new QLineEdit(dialog);
    p.path->setObjectName(QStringLiteral("edtPath"));
    p.label = label(id(3), p.path, dialog);
    p.browse = new QToolButton(dialog);
    p.browse->setText(QStringLiteral("..."));
    p.browse->setAccessibleName(text(QStringLiteral("SYS40001006")));
    p.ok = new QPushButton(text(id(4)), dialog);
    p.exit = new QPushButton(text(id(5)), dialog);
    p.ok->setDefault(true);

    auto *grid = new QGridLayout(dialog);
    grid->addWidget(p.note, 0, 0, 1, 3);
    grid->addWidget(p.label, 1, 0);
    grid->addWidget(p.path, 1, 1);
    grid->addWidget(p.browse, 1, 2);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(p.ok);
    buttons->addWidget(p.exit);
    grid->addLayout(buttons, 2, 0, 1, 3);
    dialog->resize(520, 160);

    QObject::connect(p.browse, &QToolButton::clicked, dialog, browse);
    QObject::connect(p.ok, &QPushButton::clicked, dialog, [dialog, ok] {
        if (ok())
            dialog->accept();
    });
    QObject::connect(p.exit, &QPushButton::clicked, dialog, &QDialog::reject);
    return p;
}

} // namespace ck::admin
