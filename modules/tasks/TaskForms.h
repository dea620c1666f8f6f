// What the task module's forms share: the document-list base with its date
// range, task box and search button; the entry-dialog base with OpenData and
// its insert and edit actions; the value texts of small code columns.
#pragma once

#include "TaskEntryRules.h"
#include "TaskRules.h"

#include "corekit/ui/Bas100_01.h"
#include "corekit/ui/Bas200_Grid.h"
#include "corekit/ui/ComboIds.h"
#include "corekit/ui/DateEdit.h"
#include "corekit/ui/DrivenList.h"

#include <QtCore/QStringList>

#include <functional>

class QComboBox;
class QDialog;
class QDoubleSpinBox;
class QDialogButtonBox;
class QFormLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace tas {

// The caption of a text id.
QString text(const QString &id);
// Texts of the ids prefix + 3 digits, from `first` on, `count` of them.
QStringList loadTexts(const QString &prefix, int first, int count);
// The text of a code column value "0".."n-1"; empty for any other value.
QString codeText(const QStringList &texts, const QVariant &code);

// Shows the message of a refused or failed rule; true when it went through.
bool showResult(const Result &result);
// Shows every problem of a save in one message (recorded under the first
// one's text id) and focuses the control `controlOf` gives for the first.
void showProblems(const QList<Problem> &problems, const std::function<QWidget *(const Problem &)> &controlOf);

// The account-set connection of the forms.
ck::Connection &db();

// A document list of the task module: the base's grid, actions and rights,
// with the selection controls the lists share. Other forms drive a list
// through ck::DrivenList (an analysis opening the rows behind a figure).
class TaskListForm : public TBas200_10Form, public ck::DrivenList
{
    Q_OBJECT

public:
    TaskListForm(const QString &programCode, QWidget *parent);

    QLabel *lblDate = nullptr;
    ck::DateEdit *edtFromDate = nullptr;
    ck::DateEdit *edtToDate = nullptr;
    QPushButton *sbSearch = nullptr;
    // The date column the range applies to (a caller may set another).
    QString FDateColumn;

    // The task box of the work-order and report lists.
    QLabel *lblTasks = nullptr;
    QLineEdit *edtTasks = nullptr;
    QToolButton *sbTasks = nullptr;
    ck::Query qryTas510;

    // The search, as the button runs it.
    virtual void sbSearchClick() = 0;
    // Leaving the task box: checks it, shows the number as stored, searches.
    void edtTasksExit();
    // The picker of the task box.
    void sbTasksClick();

    // --- driven by another form ---------------------------------------------
    void driveRange(const QDate &from, const QDate &to, const QString &dateColumn) override;
    bool driveSelect(const QString &column, const QVariant &value) override;
    void driveSearch() override;
    ck::DataSet &driveData() override;
    void driveCount() override;

protected:
    // Declares the grid columns and gives the list's fields their captions,
    // so callers can copy a field's display label into a filter entry.
    void setTaskColumns(const QList<ck::GridColumn> &columns);
    // A calculated text field of the list with its caption.
    void addCalcField(const QString &name, int size, const QString &textId);
    // Adds the date range and sets it to the month of the server date.
    void addDateRange(const QString &labelId);
    void addSearchButton(const QString &textId);
    // Adds the task box with its picker over qryTas510.
    void addTaskBox(const QString &labelId);
    // Whether the typed task has what the list shows (a work order, a
    // report); shows "UMS10000285" and focuses the box when not.
    bool checkTaskBox();
    virtual bool taskHasRows(const QString &) { return true; }
    // Colours rows by T120_005 while "TAS0010" is "Y".
    void useStateColours(bool always = false);
    // The range check of a search (messages and focus included).
    bool checkRange();
    QString m_searchTextId;
    QString m_dateTextId;
};

// The entry dialog of a task document. OpenData(key, extra) loads a row
// (an empty key: a new document); ActInsertExecute / ActUpdateExecute make
// the controls editable; without either the dialog only shows the row.
class TaskEntryDialog : public TBas100_01Form
{
    Q_OBJECT

public:
    TaskEntryDialog(const QString &programCode, QWidget *parent);

    QPushButton *bbtnOk = nullptr;
    QPushButton *bbtnExit = nullptr;
    // "ADD", "UPD" or "" (view).
    QString FMode;
    // The key of the loaded row; empty for a new one.
    QString FKey;

    Q_INVOKABLE void ActInsertExecute();
    Q_INVOKABLE void ActUpdateExecute();
    // Saves through the module's rules; true when saved (the dialog then
    // closes with OK), else the problems are shown and the dialog stays.
    bool bbtnOkClick();

protected:
    // The column of rows addRow fills; the first beside the rest.
    QFormLayout *m_layout;
    QHBoxLayout *m_columns;
    // The columns, then what the dialog adds below them, then the buttons.
    QVBoxLayout *m_body;
    // Adds a labelled row.
    QLabel *addRow(const QString &textId, QWidget *editor);
    // Starts another column of rows to the right; addRow fills it from now on.
    void addColumn();
    // Adds a section below the columns and above the buttons.
    void addBelow(QWidget *widget, int stretch = 0);
    // Loads the row of FKey (or empties the controls).
    virtual void loadRecord() = 0;
    virtual void prepareNew() = 0;
    // Gathers the controls and saves them through the rules.
    virtual SaveResult save() = 0;
    // The control to fix for a problem.
    virtual QWidget *controlOf(const Problem &problem) = 0;
    // A saved document's number.
    virtual void saved(const QString &key) { FKey = key; }
    void setEditable(bool editable);
    // After setEditable(): a dialog disables what stays fixed while editing.
    virtual void editableChanged(bool) {}
    QList<QWidget *> m_editors;
    QLabel *m_info = nullptr;
};

// Runs a dialog modally through CoreKit's one runner (ck::runModal), which
// tests replace to fill and confirm it; the drill-downs of the analyses show
// their lists through it too.
using DialogRunner = std::function<int(QDialog &dialog)>;
int runDialog(QDialog &dialog);
void setDialogRunner(DialogRunner runner);

// Small widget makers of the entry dialogs.
QLineEdit *makeText(QWidget *parent, int maxLength, const char *name);
QDoubleSpinBox *makeNumber(QWidget *parent, double max, const char *name);
QComboBox *makeCombo(QWidget *parent, const char *name);
ck::DateEdit *makeDate(QWidget *parent, const char *name);
// The four time-unit texts ("0" hour to "3" month).
QStringList unitTexts();
// Stamp columns: now and the user.
QDateTime nowStamp();
QString userStamp();

// Fills `box` with rows of `sql` (first column the id as item data, second
// the text) on the account set, after `firstText` with data -1 when given.
inline void fillCombo(QComboBox *box, const QString &sql, const QString &firstText = QString(),
                      const QVariantList &params = QVariantList())
{
    ck::fillIdCombo(db(), box, sql, firstText, params);
}
using ck::comboId;
using ck::selectComboId;

} // namespace tas
