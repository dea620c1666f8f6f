// TCwa500_05Form: the entry dialog of one attendance transaction (CWA500),
// as the attendance workbench opens it by class name. OpenData(id): the row
// of that id (C500_011), refused with "UMS10000248" when it is approved;
// an empty id prepares a new one. OK checks and writes through the rules
// (one row, the approved flag checked again as it is written) and closes;
// a refusal shows its message at its field and keeps everything typed.
#pragma once

#include "corekit/ui/Bas100_01.h"

#include <optional>

class QPushButton;

namespace cwa {
class TransFields;
}

class TCwa500_05Form : public TBas100_01Form
{
    Q_OBJECT
    Q_PROPERTY(QString FKey MEMBER FKey)
    Q_PROPERTY(bool FRefused MEMBER FRefused)

public:
    explicit TCwa500_05Form(QWidget *parent = nullptr);

    Q_INVOKABLE void OpenData(const QString &id, const QString &unused = QString());
    // A new transaction (what OpenData with an empty id prepares).
    Q_INVOKABLE void ActInsertExecute();
    // Saves; true when written (the dialog is then accepted).
    bool bbtnOkClick();
    void SetInterface() override;

    cwa::TransFields *fields;
    QPushButton *bbtnOk;
    QPushButton *bbtnExit;
    // The row shown; after a save the id written. Empty for a new row.
    QString FKey;
    // OpenData refused the row (approved or gone): the dialog is not shown.
    bool FRefused = false;
};
