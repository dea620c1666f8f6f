// TInv550_02Form: the editor of an operation type: code, name, quantity
// effect, related document kind, in/out type, object kind and reference
// label, and the posting settings with the contra account picked from the
// ledger accounts. A type the stock ledger uses keeps what it recorded. In
// mode "ADD" several types may be entered one after another.
#pragma once

#include "InvRules.h"

#include "corekit/data/Query.h"
#include "corekit/ui/Bas100_01.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

class TInv550_02Form : public TBas100_01Form
{
    Q_OBJECT

public:
    explicit TInv550_02Form(QWidget *parent = nullptr);

    QLineEdit *edtCode;
    QLineEdit *edtName;
    QGroupBox *rgQty;
    QButtonGroup *rgQtyButtons;
    QGroupBox *rgOrder;
    QButtonGroup *rgOrderButtons;
    QGroupBox *gbDRType;
    QLabel *lblDRType;
    QLineEdit *edtDRType;
    QLineEdit *edtDRTypeName;
    QToolButton *sbDRType;
    QGroupBox *gbInput;
    QComboBox *cbObject;
    QLineEdit *edtRefName;
    QCheckBox *cbAccount;
    QComboBox *cbType;
    QLineEdit *edtAccID;
    QToolButton *sbAccID;
    QPushButton *bbtnOk;
    QPushButton *bbtnExit;
    ck::Query ADOQuery1;    // the in/out type candidates
    ck::Query qryGld150;    // the contra accounts

    QString FMode;          // "ADD" or "UPD"
    QString FCode;          // the code when loaded; empty in mode "ADD"
    qint64 FId = 0;

    void SetInterface() override;
    void OpenData(const QString &code);
    // Validates and writes; true when saved.
    bool SaveData();
    void bbtnOkClick();
    void sbDRTypeClick();
    void edtDRTypeExit();
    void sbAccIDClick();
    void applyEnabling();

private:
    void setValues(const inv::OperationType &t);
    QWidget *controlOf(const QString &field);
    bool m_inUse = false;
};
