// TDocStateListForm: the list of a document kind that moves through states
// (quotations, sales orders, purchase orders, requisitions), on the
// document-list base TBas200_10Form.
//
// A module form declares, and the list does the rest:
//   - the date range (lblDate, edtFromDate, edtToDate on the server's month)
//     and sbSearch: an empty date "UMS10000319", a to-date before the
//     from-date "UMS10000320", with the focus on the date box; both ends
//     inclusive (a date with a time of day on the last day included), the
//     dates bound; after a search the list stands on the row it stood on;
//   - name columns: a small-integer column shown by the text id at its value
//     (a value without a name shows nothing);
//   - state actions: on an empty list "UMS10000002"; without the action's
//     right (the update right unless the module names another) nothing runs; a state the action does not start from shows the
//     action's refusal; otherwise the module's rule runs (it tests the state
//     in the statement that writes it and says when another user moved the
//     document), the list is searched again on the same row and the rule's
//     success id is shown. A refusal puts the focus back on the grid;
//   - edit and delete only in the editable states (their refusal ids); the
//     delete asks "UMS10000008" and runs the module's delete rule (lines and
//     header in one transaction);
//   - the entry dialog, reached by class name: OpenData(number) (empty for a
//     new document), then its ActInsertExecute or ActUpdateExecute (none for
//     viewing), shown modally. After a save the list is searched again and
//     stands on the saved document (the dialog's FKey property when it has
//     one); a dialog closed without saving leaves the list as it was;
//   - the record count footer under the number column, the report variables
//     "ADate", "AFromDate", "AToDate", and printing with a template the user
//     chooses.
#pragma once

#include "corekit/data/DocumentStates.h"
#include "corekit/ui/Bas200_Grid.h"

#include <QtCore/QStringList>

#include <functional>

class QLabel;
class QPushButton;

namespace ck {

class Connection;
class DateEdit;

// What a module's rule says about a state action or a delete: done (with
// the success id to show, may be empty) or refused with the id to show.
struct DocRuleResult
{
    bool ok = true;
    QString textId;
};
using DocRule = std::function<DocRuleResult(Connection &db, const QString &number)>;

class TDocStateListForm : public TBas200_10Form
{
    Q_OBJECT

public:
    // The document kind's tables and the list's texts.
    struct Spec
    {
        DocumentTables tables;
        QString dateField;          // the selected date column "O500A_003"
        QString entryClass;         // the entry dialog "TOrd500_02Form"
        QString labelId;            // lblDate
        QString searchId;           // sbSearch
        QString editRefused;        // edit outside the editable states
        QString deleteRefused;      // delete outside the editable states
        QList<int> editable{0};
    };

    TDocStateListForm(const QString &programCode, const Spec &spec, QWidget *parent = nullptr);
    ~TDocStateListForm() override;

    QLabel *lblDate;
    DateEdit *edtFromDate;
    DateEdit *edtToDate;
    QPushButton *sbSearch;
    // Two more state actions besides Action1 and Action2 (hidden until used).
    QAction *Action3;
    QAction *Action4;

    // The date range's search; false when the range was refused.
    bool sbSearchClick();
    // The state action `action` (one of Action1..Action4) on the current row.
    void runStateAction(QAction *action);

    void SetInterface() override;
    void InsertEvent() override;
    void UpdateEvent() override;
    void BrowseEvent() override;
    void DeleteEvent() override;
    void RefreshEvent() override;
    void ReportGetValue(const QString &name, QVariant &value) override;
    // Prints with a template the user chooses.
    void PrintEvent() override;

    // The entry dialog's class (tests put a stand-in in its place).
    void setEntryClass(const QString &className) { m_spec.entryClass = className; }
    const Spec &spec() const { return m_spec; }
    // The number and state of the current row.
    QString currentNumber() const;
    int currentState() const;

protected:
    // The list's select with its joins, without a where clause; the date
    // range (its where clause) and the order are appended.
    void setSelect(const QString &select, const QString &orderBy);
    // The grid's columns; fields with a text id get it as their caption.
    void setColumns(const QList<GridColumn> &columns);
    // Fields of the list the grid does not show, with captions for reports.
    void addHiddenFields(const QList<std::pair<QString, QString>> &fieldsAndIds);
    // `field` shown as the name `nameField` (a calculated field in its place
    // in the grid): the text of ids[value]; `captionId` captions it.
    void addNameColumn(const QString &field, const QString &nameField, const QString &captionId,
                       const QStringList &ids);
    // `action` becomes a visible state action: caption `captionId`, allowed
    // from `from` (else `refusal`), running `rule`, for users with the form's
    // rights character `right` (2 update; 6 approve).
    void addStateAction(QAction *action, const QString &captionId, const QKeySequence &shortcut,
                        const QList<int> &from, const QString &refusal, DocRule rule, int right = 2);
    // The delete of one document (after the state test and the question).
    void setDeleteRule(DocRule rule) { m_deleteRule = std::move(rule); }
    // A further condition of the search, on the select's columns, with its
    // bound values (a drill-down's member); empty: the range alone.
    void setCondition(const QString &condition, const QVariantList &values);
    // Runs the first search (a module form's constructor calls it last).
    void searchFirst();

    void applyRights() override;

private:
    enum class Entry { View, Insert, Update };
    // Opens the entry dialog; true when it was saved (OK).
    bool openEntry(const QString &number, Entry entry);
    bool refuse(const QString &textId);
    Connection &db() const;

    struct StateAction
    {
        QAction *action;
        QList<int> from;
        QString refusal;
        DocRule rule;
        int right;
    };
    struct NameColumn
    {
        QString field;
        QString nameField;
        QStringList ids;
        QStringList names;
    };
    Spec m_spec;
    QString m_select;
    QString m_orderBy;
    QString m_condition;
    QVariantList m_conditionValues;
    QList<StateAction> m_actions;
    QList<NameColumn> m_names;
    DocRule m_deleteRule;
    QString m_stayOn;   // the number to stand on after the next search
};

} // namespace ck

using ck::TDocStateListForm;
