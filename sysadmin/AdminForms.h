// Small helpers shared by the administration dialogs of this folder.
#pragma once

#include <QtCore/QString>

class QDialog;
class QKeyEvent;
class QLabel;
class QWidget;

namespace ck::admin {

// The caption of a text id (kind 1).
QString text(const QString &id);
// Title, font and help topic of a dialog; `programId` becomes AProgramID.
void setupDialog(QDialog *dialog, const QString &captionId, const QString &programId);
// F1 opens the program's help page; Enter moves the focus on. True when handled.
bool handleDialogKey(QDialog *dialog, QKeyEvent *event);
// A label that names `buddy`.
QLabel *label(const QString &id, QWidget *buddy, QWidget *parent);

} // namespace ck::admin
