// TPay160_02Form: adds or changes a salary category (code and name). A new
// category gets a row for every salary item.
#pragma once

#include "corekit/ui/Bas100_01.h"

class QLabel;
class QLineEdit;
class QPushButton;

class TPay160_02Form : public TBas100_01Form
{
    Q_OBJECT

public:
    explicit TPay160_02Form(QWidget *parent = nullptr);

    QLineEdit *edtClassID;
    QLineEdit *edtClassName;
    QPushButton *bbtnOk;
    QPushButton *bbtnExit;
    // "ADD" or "UPD"; the category and its code when the dialog opened.
    QString FMode = QStringLiteral("ADD");
    qint64 FClassID = 0;
    QString FStartCode;

    void SetInterface() override;
    // Mode "UPD" on a category.
    void OpenData(qint64 id, const QString &code, const QString &name);
    // Checks and writes; true (and closed with OK) when written.
    bool bbtnOkClick();
    qint64 savedId() const { return m_savedId; }

private:
    qint64 m_savedId = 0;
};
