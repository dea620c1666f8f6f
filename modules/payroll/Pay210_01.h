// TPay210_01Form: the piece-work pay of one employee over a range of
// completion dates: each quantity row that has a routing rate, priced to
// the cent (pay::declarePiecePayFields), with footer sums. Read-only.
// Prints with the employee, the period and the footer sums.
#pragma once

#include "PayQueryForms.h"

namespace ck {
class DateEdit;
}

class TPay210_01Form : public pay::EmployeeQueryForm
{
    Q_OBJECT

public:
    explicit TPay210_01Form(QWidget *parent = nullptr);

    ck::DateEdit *dtStartDate;
    ck::DateEdit *dtEndDate;

    void SetInterface() override;
    void sbOkClick() override;
    // The print's header and totals: "EMPLOYEE" (code and name), "PERIOD"
    // (the completion dates), "TOTAL", "SUM_<field>" (the grid's footer),
    // "COUNT_TEXT", and each column's caption by its field.
    void ReportGetValue(const QString &name, QVariant &value) override;
};
