// TPurS00_01Form: the purchasing parameters: three switches of the purchase
// order entry and the default delivery partner, stored as system
// parameters all together, after the partner code was found.
#pragma once

#include "corekit/ui/Bas100_01.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace ck {
class CodeLookupBox;
}

class TPurS00_01Form : public TBas100_01Form
{
    Q_OBJECT

public:
    explicit TPurS00_01Form(QWidget *parent = nullptr);

    QTabWidget *PageControl1;
    QWidget *TabSheet1;
    QGroupBox *gbPrice;
    QCheckBox *cbPrice;
    QCheckBox *cbDiscount;
    QCheckBox *cbPlace;
    QGroupBox *GroupBox1;
    QLabel *Label1;
    ck::CodeLookupBox *edtCust;
    QLineEdit *edtCustName;
    QLabel *lblAddress;
    QLineEdit *edtAddress;
    QPushButton *bbtnOk;
    QPushButton *bbtnExit;

    void SetInterface() override;
    // Shows the partner of the typed code; false (with "UMS10000264" and the
    // focus back in the box) when no partner has it.
    bool edtCustExit();
    // Stores all four parameters, says so and closes; a refused partner
    // code stores nothing and keeps the form open.
    void bbtnOkClick();

private:
    void showPartner(qint64 id);
};
