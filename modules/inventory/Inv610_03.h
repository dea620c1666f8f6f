// TInv610_03Form: approves the open count reports of a number range into
// stock-taking adjustment documents, or withdraws the approval of the
// approved ones; each run changes every report of the range or none.
#pragma once

#include "corekit/data/Query.h"
#include "corekit/ui/Bas100_01.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;

class TInv610_03Form : public TBas100_01Form
{
    Q_OBJECT

public:
    explicit TInv610_03Form(QWidget *parent = nullptr);

    QRadioButton *rbCheck, *rbUnCheck;
    QLabel *lblReport;
    QLineEdit *edtFromReport, *edtToReport;
    QToolButton *sbFromReport, *sbToReport;
    QPushButton *bbtnOk, *bbtnExit;
    ck::Query qryInv610A;   // every report with its plan name, for the pickers

    // Approval selected, both ends of the range on `report`.
    void OpenData(const QString &report);
    void SetInterface() override;
    // Runs the chosen operation; true when it went through (the dialog closes).
    bool bbtnOkClick();
    bool DoCheck();
    bool DoUnCheck();

private:
    void pickReport(QLineEdit *into);
};
