/*
 * Builds a right-aligned row of OK and Exit, adds it to the caller's layout and returns the
 * pointers, so the caller can still extend the row.
 */
#include "corekit/ui/DialogButtons.h"

#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QDialog>
#include <QtWidgets/QPushButton>

namespace ck {

DialogButtons addDialogButtons(QDialog *dialog, QBoxLayout *layout)
{
    DialogButtons b;
    b.row = new QHBoxLayout;
    // The stretch takes the spare width and so pushes both buttons right.
    b.row->addStretch(1);
    b.ok = new QPushButton(dialog);
    b.ok->setObjectName(QStringLiteral("bbtnOk"));
    b.ok->setDefault(true);
    b.exit = new QPushButton(dialog);
    b.exit->setObjectName(QStringLiteral("bbtnExit"));
    b.row->addWidget(b.ok);
    b.row->addWidget(b.exit);
    layout->addLayout(b.row);
    QObject::connect(b.exit, &QPushButton::clicked, dialog, &QDialog::reject);
    return b;
}

} // namespace ck
