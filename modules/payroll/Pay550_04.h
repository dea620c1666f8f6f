// TPay550_04Form: the cash denominations dialog of the payroll view. It
// carries the currency, the amount and the denomination grid (face value,
// unit, count, amount summed in the footer); how the notes of a pay amount
// are counted is not settled, so OK computes nothing and the grid stays
// empty.
#pragma once

#include "corekit/data/DataSet.h"
#include "corekit/ui/Bas100_01.h"

class QComboBox;
class QLineEdit;
class QPushButton;

namespace ck {
class BrowseGrid;
}

class TPay550_04Form : public TBas100_01Form
{
    Q_OBJECT

public:
    explicit TPay550_04Form(QWidget *parent = nullptr);
    ~TPay550_04Form() override;

    QComboBox *cbCurr;
    QLineEdit *edtAmount;
    ck::BrowseGrid *dxDBGrid1;
    ck::DataSet adsCurr;
    QPushButton *bbtnOk;
    QPushButton *bbtnExit;

    void SetInterface() override;
    // A change of currency: the grid's four fields, empty.
    void cbCurrChange();
};
