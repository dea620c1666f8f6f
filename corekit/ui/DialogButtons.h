// The button row at the foot of a dialog: OK (the default button) and Exit
// at the right end, named bbtnOk and bbtnExit; Exit rejects the dialog. The
// dialog connects OK to its own handler and sets the captions.
#pragma once

class QBoxLayout;
class QDialog;
class QHBoxLayout;
class QPushButton;

namespace ck {

struct DialogButtons
{
    QHBoxLayout *row = nullptr;   // more buttons may go to its left end
    QPushButton *ok = nullptr;
    QPushButton *exit = nullptr;
};

// Appends the row to `layout`.
DialogButtons addDialogButtons(QDialog *dialog, QBoxLayout *layout);

} // namespace ck
