// Small helpers shared by the administration dialogs of this folder.
#pragma once

#include <QtCore/QString>

#include <functional>

class QDialog;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QWidget;

namespace ck {
class Connection;
}

namespace ck::admin {

// Messages of every list: no current record, and the question before a delete.
inline const QString kNoRecord = QStringLiteral("UMS10000002");
inline const QString kAskDelete = QStringLiteral("UMS10000008");

// The caption of a text id (kind 1).
QString text(const QString &id);
// Title, font and help topic of a dialog; `programId` becomes AProgramID.
void setupDialog(QDialog *dialog, const QString &captionId, const QString &programId);
// F1 opens the program's help page; Enter moves the focus on. True when handled.
bool handleDialogKey(QDialog *dialog, QKeyEvent *event);
// A label that names `buddy`.
QLabel *label(const QString &id, QWidget *buddy, QWidget *parent);

// Work that needs the account set alone (restore, compaction): while other
// users are logged in to it, says so naming them ("SYS41001012") and
// returns false. A database error is shown and also refuses.
bool aloneOnAccountSet(Connection &db);

// The backup and restore dialogs: a note above a file box with its browse
// button, OK and Exit. The texts are `prefix` + "001" (title) to "005"
// (Exit); OK closes the dialog when `ok` returns true.
struct FileDialogParts
{
    QLabel *note = nullptr;
    QLabel *label = nullptr;
    QLineEdit *path = nullptr;
    QToolButton *browse = nullptr;
    QPushButton *ok = nullptr;
    QPushButton *exit = nullptr;
};
FileDialogParts buildFileDialog(QDialog *dialog, const QString &prefix, const std::function<void()> &browse,
                                const std::function<bool()> &ok);

} // namespace ck::admin
