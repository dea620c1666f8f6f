// What the payroll forms share: tool-bar actions and captions by text id,
// the employee code boxes of the range dialogs (limited to the user's "DEP"
// scope), and the year and period combos.
#pragma once

#include "PayRun.h"

#include "corekit/base/Dialect.h"

#include <QtCore/QString>
#include <QtWidgets/QToolBar>

#include <cstddef>

class QAction;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QWidget;

namespace ck {
class CodeLookupBox;
class Connection;
struct Period;
}

namespace pay {

// An action on `bar` named `name`, its caption the text of `textId`
// (applyTexts sets it), with the icon CoreKit has for the name.
QAction *addToolAction(QToolBar *bar, const QString &name, const QString &textId);
// One tool-bar entry of a form: the action member, its name and caption id;
// an entry without a member is a separator.
template <class Form>
struct ToolEntry
{
    QAction *Form::*member;
    const char *name;
    const char *textId;
};
// Adds `entries` to `bar` in order, setting the form's action members.
template <class Form, std::size_t N>
void addToolActions(Form *form, QToolBar *bar, const ToolEntry<Form> (&entries)[N])
{
    for (const ToolEntry<Form> &e : entries) {
        if (e.member)
            form->*e.member = addToolAction(bar, QLatin1String(e.name), QLatin1String(e.textId));
        else
            bar->addSeparator();
    }
}
// A label whose caption is the text of `textId`, buddy of `buddy`.
QLabel *addCaptionLabel(QWidget *parent, const QString &textId, QWidget *buddy);
// Sets the caption of every label, button, tab and action under `form`
// that carries a "textId" property.
void applyTexts(QWidget *form);

// The code range row of the range dialogs: from, the "to" label, to.
QHBoxLayout *codeRangeRow(QWidget *parent, ck::CodeLookupBox *from, ck::CodeLookupBox *to, const QString &toLabelId);
// Year and period combos named cbYear and cbMonth on one row (the period
// labelled by `periodLabelId` when given).
QHBoxLayout *periodRow(QWidget *parent, QComboBox *&year, QComboBox *&period, const QString &periodLabelId = QString());

// An employee code box over every employee.
ck::CodeLookupBox *employeeBox(QWidget *parent, const QString &name);
// An employee code box over the employees of the user's scope.
ck::CodeLookupBox *scopedEmployeeBox(QWidget *parent, const QString &name);

// Year and period combos: filled, and refilled when the year changes.
void setUpPeriodCombos(QComboBox *year, QComboBox *period);
// The period the two combos show; none when they are empty.
std::optional<ck::Period> comboPeriod(QComboBox *year, QComboBox *period);

// The items a salary transaction may name (active, computed from
// transactions) by code, their names shown, after `firstText` when given.
void fillTransactionItems(ck::Connection &db, QComboBox *box, const QString &firstText = QString());

// Kind captions of the structure and pay-slip grids (0 addition, 1
// deduction, 2 total).
QString kindText(int kind);

} // namespace pay
