// TTasS00_01Form: the seventeen parameters of the task module, and the
// session globals that follow three of them.
#pragma once

#include "corekit/data/DataSet.h"
#include "corekit/ui/Bas100_01.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace ck {
class BrowseGrid;
}

class TTasS00_01Form : public TBas100_01Form
{
    Q_OBJECT

public:
    explicit TTasS00_01Form(QWidget *parent = nullptr);
    ~TTasS00_01Form() override;

    QTabWidget *PageControl1;
    QWidget *TabSheet1;
    QWidget *TabSheet2;
    QComboBox *cbUnit;
    QLineEdit *edtDay;
    QLineEdit *edtWeek;
    QLineEdit *edtMonth;
    QCheckBox *cbChangeUnit;
    QLineEdit *edtHight;
    QLineEdit *edtLow;
    QLineEdit *edtDefault;
    QCheckBox *cbDelete;
    QCheckBox *cbStatus;
    QCheckBox *cbUpdate;
    QCheckBox *cbHours;
    QCheckBox *cbItems;
    QComboBox *cbClass;
    ck::BrowseGrid *dxDBGrid1;
    ck::DataSet adsTas120;
    QComboBox *cbTotal;
    QComboBox *cbFinish;
    QPushButton *bbtnOk;
    QPushButton *bbtnExit;

    void SetInterface() override;
    // Inverts FSel of the current state row.
    void toggleState();
    // Stores every parameter and sets the session globals.
    void bbtnOkClick();

private:
    void loadParams();
};
