// What the attendance run, signing, approval and result screens share: their
// employee pickers within the user's department scope, the unit texts, and
// the dialog of a department, an employee range and a range of days that
// card signing and approval are built on.
#pragma once

#include "CwaRun.h"
#include "CwaViews.h"

#include "corekit/data/Query.h"
#include "corekit/ui/Bas100_01.h"

#include <QtCore/QDate>
#include <QtCore/QStringList>

class QComboBox;
class QFormLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace ck {
class CodeBox;
class DateEdit;
}

namespace cwa {

// Formats of the result grids.
inline const QString kResultDateFormat = QStringLiteral("yyyy-mm-dd");
inline const QString kResultNumberFormat = QStringLiteral("#,##0.##");

// A label showing the text of `textId`, the buddy of `buddy`.
QLabel *runLabel(QWidget *parent, const QString &textId, QWidget *buddy);
// Shows the sentence of `textId` with its %1, %2, ... filled in.
void showRunMessage(const QString &textId, const QStringList &args = {});
// The unit text of an item's unit 0 to 5; empty for any other value.
QString unitText(const QVariant &unit);
// Adds the calculated field FUnit (the unit text of `unitField`) to `query`.
void addUnitField(ck::Query &query, const QString &unitField);
// An employee range box with its picker over `employees`.
ck::CodeBox *employeeBox(QWidget *parent, ck::DataSet *employees, const char *name);

// The period combos: a year change lists the year's periods; the period
// shown (first and last day, number 0 when none) by GetPeriodDate.
struct ChosenPeriod
{
    QDate first;
    QDate last;
    int number = 0;
};
void refillPeriods(QComboBox *year, QComboBox *period);
ChosenPeriod chosenPeriod(const QComboBox *year, const QComboBox *period);

// Department, employee range, first and last day, OK and Exit. Both days
// start on today's date.
class CwaMarkDialog : public ck::TBas100_01Form
{
    Q_OBJECT

public:
    // `ids`: caption, department, from, to, first day, last day, OK, Exit.
    CwaMarkDialog(const QString &objectName, const QStringList &ids, QWidget *parent = nullptr);

    QComboBox *cbDepart;
    ck::CodeBox *edtFromEmpID;
    ck::CodeBox *edtToEmpID;
    ck::DateEdit *edtFirst;
    ck::DateEdit *edtLast;
    QPushButton *bbtnOk;
    QPushButton *bbtnExit;

    void SetInterface() override;
    MarkInput input() const;

protected:
    QVBoxLayout *m_outer;
    QFormLayout *m_form;
    // Approval right (rights character 6); "CWA55003012" when missing.
    bool checkApproveRight();
    // The end of OK: a refusal is shown (and its control focused), else
    // `doneId` is shown and the dialog closes with OK.
    bool finish(const QString &refusal, const QString &doneId);

private:
    QStringList m_ids;
    ck::Query m_employees;
};

} // namespace cwa
