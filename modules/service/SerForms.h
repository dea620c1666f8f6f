// What the service module's forms share: the document-list base with its
// date range and search button, the entry-dialog base (OpenData, its insert
// and edit actions, the number box, showing a save's problems), and small
// helpers for code texts and combo boxes. The forms gather input, call the
// rules (SerRules, SerEntryRules) and show what comes back.
#pragma once

#include "SerEntryRules.h"
#include "SerRules.h"

#include "corekit/ui/Bas100_01.h"
#include "corekit/ui/Bas200_Grid.h"
#include "corekit/ui/ComboIds.h"
#include "corekit/ui/DateEdit.h"

#include <QtCore/QStringList>

#include <functional>
#include <initializer_list>

class QComboBox;
class QDialog;
class QFormLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace ser {

// The account-set connection of the forms.
ck::Connection &db();
// The user the stamp columns name.
QString userStamp();

// Texts of the ids prefix + 3 digits, from `first` on, `count` of them.
QStringList loadTexts(const QString &prefix, int first, int count);
// The text of a code column value 0..n-1; empty for any other value.
QString codeText(const QStringList &texts, const QVariant &code);
// Shows a refused rule's message; true when it went through.
bool showResult(const Result &result);

// Fills `box` with the rows of `sql` (id, text) on the account set, after
// `firstText` (id -1) when given.
inline void fillCombo(QComboBox *box, const QString &sql, const QString &firstText = QString(),
                      const QVariantList &params = QVariantList())
{
    ck::fillIdCombo(db(), box, sql, firstText, params);
}
using ck::comboId;
using ck::selectComboId;

// Runs a dialog modally; tests replace the runner to fill and confirm it.
using DialogRunner = std::function<int(QDialog &dialog)>;
int runDialog(QDialog &dialog);
void setDialogRunner(DialogRunner runner);

// A document list of the service module: the base's grid, actions and
// rights, with the date range and search button the lists share. Inserting,
// editing and viewing open the list's entry dialog; after a saved dialog the
// list is queried again and stands on the saved document.
class SerListForm : public TBas200_10Form
{
    Q_OBJECT

public:
    SerListForm(const QString &programCode, QWidget *parent);

    QLabel *lblDate = nullptr;
    ck::DateEdit *edtFromDate = nullptr;
    ck::DateEdit *edtToDate = nullptr;
    QPushButton *sbSearch = nullptr;

    // The search, as the button runs it.
    virtual void sbSearchClick() = 0;
    // Insert, edit and view open the list's entry dialog; delete asks once,
    // after the guard, and deletes through the rules.
    void InsertEvent() override;
    void UpdateEvent() override;
    void BrowseEvent() override;
    void DeleteEvent() override;
    void RefreshEvent() override;
    void ReportGetValue(const QString &name, QVariant &value) override;

protected:
    // Declares the grid columns and gives the fields their captions.
    void setColumns(const QList<ck::GridColumn> &columns);
    // A calculated text field with its caption.
    void addCalcField(const QString &name, const QString &textId);
    // The date range on the server's month, then the search button.
    void addDateRange(const QString &labelId, const QString &searchId);
    bool checkRange();
    // Colours rows by S110_005 while "TAS0010" was "Y" at the last search.
    void useStateColours();
    // Opens the entry dialog `className` on `key` (empty: new) with the
    // dialog's insert or edit action, or none for viewing; after OK the list
    // is searched again on the saved document.
    enum class Entry { View, Insert, Update };
    void openEntry(const QString &className, const QString &key, Entry entry);
    // Runs `sql` and stands on `key` when listed.
    void openAndLocate(const ck::SqlFragment &q, const QString &keyField);
    // Fields of the list not shown, with their captions for the reports.
    void addHiddenFields(std::initializer_list<std::pair<const char *, const char *>> fields);

    QString m_keyField;      // the list's key column
    QString m_entryClass;    // the entry dialog's class
    // What refuses a delete before the question (a text id; empty: none),
    // and the delete itself.
    std::function<QString()> m_deleteGuard;
    std::function<Result(ck::Connection &, const QString &)> m_deleteRule;
    QString m_locateKey;     // the row to stand on after the next search
    bool m_stateColours = false;
};

// The entry dialog of a service document. OpenData(key, call) loads a row
// (an empty key: a new document, of `call` when given); ActInsertExecute /
// ActUpdateExecute make the controls editable; without either the dialog
// only shows the row.
class SerEntryDialog : public TBas100_01Form
{
    Q_OBJECT

public:
    SerEntryDialog(Document document, const QString &captionId, QWidget *parent);

    QLineEdit *edtCode = nullptr;
    QPushButton *bbtnOk = nullptr;
    QPushButton *bbtnExit = nullptr;
    // "ADD", "UPD" or "" (view).
    QString FMode;
    // The key of the loaded row; empty for a new one.
    QString FKey;

    Q_INVOKABLE void OpenData(const QString &key, const QString &call = QString());
    Q_INVOKABLE void ActInsertExecute();
    Q_INVOKABLE void ActUpdateExecute();
    // Checks and writes; true when saved (the dialog then closes with OK).
    bool bbtnOkClick();

protected:
    struct Row
    {
        const char *textId;
        QWidget *editor;
        bool key = false;   // drawn as a field the document cannot be saved without
    };
    void addRows(std::initializer_list<Row> rows);
    // Starts another column of rows to the right.
    void addColumn();
    // Adds a section below the rows, above the buttons.
    void addBelow(QWidget *widget, int stretch = 0);
    // Adds a button left of OK.
    void addButton(QPushButton *button);
    QLineEdit *makeCodeBox();

    // Shows `values` (a stored row or a new document's start values).
    virtual void showValues(const Values &values) = 0;
    // Reads the controls and saves; the rules' result.
    virtual SaveResult save(const DocumentInput &input) = 0;
    virtual Values readValues() = 0;
    // The control of a problem's field.
    virtual QWidget *controlOf(const Problem &problem) = 0;
    // Whether the loaded row may be changed (a confirmed solution may not).
    virtual bool changeable() const { return true; }
    // Called after the editable state changed.
    virtual void editableChanged() {}
    void setEditable(bool editable);
    bool editable() const { return m_editable; }
    // Reloads the row of FKey.
    void reload();

    Document m_document;
    QString m_call;
    bool m_autoCode = false;
    QList<QWidget *> m_editors;

private:
    QFormLayout *m_layout;
    QHBoxLayout *m_columns;
    QVBoxLayout *m_body;
    QHBoxLayout *m_buttons;
    QLabel *m_info;
    bool m_editable = false;
};

// Small widget makers.
QLineEdit *makeText(QWidget *parent, int maxLength, const char *name);
QComboBox *makeCombo(QWidget *parent, const char *name);
ck::DateEdit *makeDate(QWidget *parent, const char *name);
// A date box's value; null when empty.
QVariant dateOf(const ck::DateEdit *edit);
// Shows a stored date-time in a date box; empty for null.
void showDate(ck::DateEdit *edit, const QVariant &value);
// The calls a document can belong to ("number title"), newest first.
void fillCallBox(QComboBox *box);
// Selects `call` in a call box, adding it when it is not listed.
void selectCall(QComboBox *box, const QString &call);
void fillEmployeeBox(QComboBox *box);
void fillCustomerBox(QComboBox *box);

} // namespace ser
