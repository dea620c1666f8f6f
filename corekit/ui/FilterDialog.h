// The shared filter dialog (SYSDM's filter dialog): field conditions that
// the user picks or forms add by code, applied as a filter of the bound data
// set. The matching rules are plain functions, testable without a window.
//
// Driving a list from another form:
//     Commfun::FilterDialog(&list->ADOQuery1, false);     // bind, no dialog
//     ck::FieldFilter f;
//     f.fieldName = "I120_003"; f.displayLabel = ...; f.matchType = ck::MatchNameEqual;
//     f.filterValue = row name;
//     ck::filterDialog().addFieldInfo(f);
//     ck::filterDialog().ApplyFilter();
#pragma once

#include "corekit/data/DataSet.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtWidgets/QDialog>

#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;

namespace ck {

// Match types as the forms pass them.
enum MatchType : int {
    MatchNameEqual = 0,    // the text equals the value (case ignored, blanks trimmed)
    MatchNameInList = 1,   // the value occurs inside the text (a list of names)
    MatchCodeEqual = 2,    // the value equals exactly (numbers compared as numbers)
    MatchStartsWith = 3,   // the text starts with the value (case ignored)
    MatchRange = 4,        // minValue <= value <= maxValue; an empty bound is open
};

// One field condition (the dialog's field info entry).
struct FieldFilter
{
    QString fieldName;
    QString displayLabel;
    int matchType = MatchNameEqual;
    // Several alternatives are written "a or b" (the word or between blanks,
    // any case); a row passes when one of them matches.
    QString filterValue;
    QString minValue;
    QString maxValue;
    bool negate = false;    // passes when the condition does not match
};

// Whether one value passes a condition. Range bounds are read in the value's
// type: numbers as numbers, dates and date-times as dates (a date-only
// maximum takes the whole day), texts as texts.
bool matchesFilter(const FieldFilter &filter, const QVariant &value);
// The alternatives of a filter value ("a or b or c").
QStringList filterAlternatives(const QString &value);
// A data-set filter passing rows that meet every condition; conditions on
// fields the data set lacks are left out.
DataSet::Filter buildFilter(const QList<FieldFilter> &filters, const DataSet &dataSet);

class TFilterDialog : public QObject
{
    Q_OBJECT

public:
    explicit TFilterDialog(QObject *parent = nullptr);

    // Binds the dialog to a data set (conditions of another data set are
    // dropped).
    void bind(DataSet *dataSet);
    DataSet *dataSet() const;
    bool isBound() const { return !m_dataSet.isNull(); }

    const QList<FieldFilter> &FieldInfo() const { return m_filters; }
    void addFieldInfo(const FieldFilter &filter);
    void setFieldInfo(const QList<FieldFilter> &filters);
    void clearFieldInfo();

    // Filters the bound data set by the conditions (none: no filter).
    void ApplyFilter();
    // Drops the conditions and the data set's filter.
    void ClearFilter();

    // Value lists of the dialog: called when the user picks a field; the
    // hook fills `values` (the state names of a list, ...).
    using SelectFieldHook = std::function<void(const QString &field, QStringList &values)>;
    void setOnSelectField(SelectFieldHook hook);
    SelectFieldHook onSelectField() const { return m_hook; }

    // Shows the dialog over the bound data set; true when the user applied
    // (or cleared) the filter.
    bool execute(QWidget *parent = nullptr);

private:
    QPointer<DataSet> m_dataSet;
    QList<FieldFilter> m_filters;
    SelectFieldHook m_hook;
};

// The shared dialog.
TFilterDialog &filterDialog();

// The window of the filter dialog: fields on the left, the condition of the
// chosen field on the right, the conditions in force below.
class TFilterForm : public QDialog
{
    Q_OBJECT

public:
    TFilterForm(TFilterDialog &owner, QWidget *parent = nullptr);

    // Picks a field (by name) as a click in the field list does.
    void selectField(const QString &field);
    QListWidget *lstFields;
    QComboBox *cbMatch;
    QComboBox *cbValue;      // editable; its list comes from the select-field hook
    QLineEdit *edtMin;
    QLineEdit *edtMax;
    QCheckBox *chkNot;
    QListWidget *lstConditions;

    // Takes the condition of the chosen field into the list (replacing an
    // earlier one of that field).
    void addCondition();
    void removeCondition();
    // Applies the conditions and closes.
    void applyAndClose();
    // Clears every condition and the filter, and closes.
    void clearAndClose();
    QList<FieldFilter> conditions() const { return m_filters; }

private:
    void refreshConditions();
    void updateEditors();
    TFilterDialog &m_owner;
    QList<FieldFilter> m_filters;
};

// The locate dialog: finds the first row (from the top or after the current
// row) whose field holds a value, case ignored, whole or partial.
struct LocateRequest
{
    QString field;
    QString value;
    bool partial = true;   // starts with the value
    bool fromCurrent = false;
};
// The row found; -1 when none.
int locateRow(const DataSet &dataSet, const LocateRequest &request);

class TLocateForm : public QDialog
{
    Q_OBJECT

public:
    TLocateForm(DataSet &dataSet, QWidget *parent = nullptr);
    QComboBox *cbField;
    QLineEdit *edtValue;
    QCheckBox *chkPartial;
    // Finds from the top (first) or after the current row (next); moves the
    // data set there. Shows "CKU10002001" when nothing matches.
    bool findFirst();
    bool findNext();

private:
    bool find(bool fromCurrent);
    DataSet &m_dataSet;
};

} // namespace ck

namespace Commfun {

// Binds the shared filter dialog to `source`; with `show` the dialog opens
// modally. A source differing from the bound one starts without conditions.
void FilterDialog(ck::DataSet *source, bool show);
// Opens the locate dialog on `source`.
void LocateDialog(ck::DataSet *source);

} // namespace Commfun
