// Two forms the cashier ships unfinished: the debts-and-claims enquiry
// TCsh730_01Form shows its selection and two empty result sets, and the
// debt-and-claim settings TCsh160_01Form lists CSH160. Neither computes or
// stores anything of its own yet.
#pragma once

#include "corekit/ui/Bas200_01.h"

class QComboBox;
class QLineEdit;
class QPushButton;

namespace ck {
class DateEdit;
}

class TCsh730_01Form : public TBas200_08Form
{
    Q_OBJECT

public:
    explicit TCsh730_01Form(QWidget *parent = nullptr);
    ~TCsh730_01Form() override;

    ck::DateEdit *dtpStart;
    ck::DateEdit *dtpEnd;
    QComboBox *cbType;
    QComboBox *cbRange;
    QLineEdit *edtCode;
    QPushButton *sbCode;
    QLineEdit *edtName;
    QPushButton *sbSearch;
    ck::BrowseGrid *dxDBGrid2;
    ck::DataSet ADODataSet1;   // summary
    ck::DataSet ADODataSet2;   // detail

    ck::DataSet &listData() override;
    void SetInterface() override;
    // Recreates both result sets empty.
    void sbSearchClick();
    void RefreshEvent() override;
};

class TCsh160_01Form : public TBas200_01Form
{
    Q_OBJECT

public:
    explicit TCsh160_01Form(QWidget *parent = nullptr);
    void SetInterface() override;
};
