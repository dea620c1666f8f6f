// TCwa500_02Form: batch entry of attendance transactions, one per chosen
// employee and day, written in one transaction. For scheduled work (item
// 4) the value of each day is its scheduled minutes in the item's unit,
// from the start time on the first day to the end time on the last;
// leaving the end-time box shows the first employee's total.
#pragma once

#include "CwaEntry.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimeEdit;

namespace ck {
class CodeBox;
class DateEdit;
}

namespace cwa {
struct BatchEntry;
}

class TCwa500_02Form : public cwa::TransSelectionForm
{
    Q_OBJECT

public:
    explicit TCwa500_02Form(QWidget *parent = nullptr);

    QTimeEdit *teStart;
    QTimeEdit *teEnd;
    QLineEdit *edtValue;
    QLabel *lblUnit;

    void SetInterface() override;
    void cbItemChange();
    // Leaving the end time: the first employee's total of scheduled work.
    void teEndExit();
    // Checks and writes; true (and closed) when written.
    bool bbtnOkClick();
    cwa::BatchEntry input() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showBatchProblem(const QList<ck::FieldProblem> &problems);
};
