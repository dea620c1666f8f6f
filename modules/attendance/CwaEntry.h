// The controls the transaction screens share: labels by text id, time and
// code boxes, the item combos, and TransFields, the fields of one
// transaction that the list's detail page and the entry dialog both show.
#pragma once

#include "CwaTrans.h"

#include "corekit/data/Query.h"
#include "corekit/ui/Bas100_01.h"

#include <QtWidgets/QWidget>

class QComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimeEdit;
class QVBoxLayout;

namespace ck {
class CodeBox;
class DateEdit;
}

namespace cwa {

// A label showing the text of `textId` (reloaded by loadEntryLabels), the
// buddy of `buddy`.
QLabel *entryLabel(QWidget *parent, const QString &textId, QWidget *buddy);
void loadEntryLabels(QWidget *root);

// An "hh:mm" time box (hours and minutes).
QTimeEdit *timeBox(QWidget *parent, const QString &name);
QString timeText(const QTimeEdit *box);
int timeMinutes(const QTimeEdit *box);
void setTimeText(QTimeEdit *box, const QString &text);

// "COM00004013" (all, data 0) when `withAll`, then the names of the active
// transaction items, their ids as item data.
void fillItemCombo(QComboBox *box, bool withAll);

// A code box over every employee by number.
ck::CodeBox *employeeBox(QWidget *parent, const QString &name, ck::Query &lookup);

// The base of batch entry and approval: the selection of item,
// department, a range of employee numbers and of days, labelled by the
// texts `prefix` + "002" to "007" in that order, filled with the items
// ("all" first when `allItems`), the listed departments and the server's
// date. A dialog adds its own rows to selectionLayout, then calls
// addButtons().
class TransSelectionForm : public TBas100_01Form
{
    Q_OBJECT

public:
    TransSelectionForm(const QString &prefix, bool allItems, QWidget *parent = nullptr);

    QComboBox *cbItem;
    QComboBox *cbDepart;
    ck::CodeBox *edtFromEmpID;
    ck::CodeBox *edtToEmpID;
    ck::DateEdit *edtFirst;
    ck::DateEdit *edtLast;
    QPushButton *bbtnOk = nullptr;
    QPushButton *bbtnExit = nullptr;

protected:
    // The OK and Exit row at the foot.
    void addButtons();
    // Shows a problem of the selection (fields kBatchItem, kBatchFrom,
    // kBatchFirst) at its box, any other at `other`.
    void showSelectionProblem(const ck::FieldProblem &problem, QWidget *other);
    QFormLayout *selectionLayout;

private:
    QVBoxLayout *m_outer;
    ck::Query m_employees;
};

// The fields of one transaction. Leaving a code box looks its code up:
// an item among all items (its name becomes the description, its unit the
// unit), an employee, a reason (an empty box changes nothing); an unknown
// code shows its message and keeps the focus.
class TransFields : public QWidget
{
    Q_OBJECT

public:
    explicit TransFields(QWidget *parent = nullptr);

    ck::CodeBox *edtItemID;
    QLabel *lblItemName;
    ck::CodeBox *edtEmpID;
    QLabel *lblEmpName;
    ck::CodeBox *edtReasonID;
    QLabel *lblReason;
    QLineEdit *edtDescription;
    ck::DateEdit *edtDay;
    QTimeEdit *teStart;
    QTimeEdit *teEnd;
    QLineEdit *edtValue;
    QLabel *lblUnit;

    void setTrans(const Trans &trans);
    Trans trans() const;
    // The control of a problem's field.
    QWidget *editorOf(const QString &field) const;
    // Shows the first problem at its control.
    void showFirst(const QList<ck::FieldProblem> &problems);

    bool edtItemIDExit();
    bool edtEmpIDExit();
    bool edtReasonIDExit();
    void reloadTexts();

private:
    void showItem(const QString &code);
    QFormLayout *m_layout;
    ck::Query m_items;
    ck::Query m_employees;
    ck::Query m_reasons;
};

} // namespace cwa
