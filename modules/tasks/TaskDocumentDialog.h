// What the entry dialogs of the four task documents (project, task, work
// order, progress report) share: the caption, the labelled rows declared as
// one table, the number box that automatic numbering fills on saving, the
// time-unit box, opening by key and the lists of ticked ids (executors,
// reasons). Each dialog binds its columns to its controls through one
// table; its checks and writes are the module's rules (TaskEntryRules).
#pragma once

#include "TaskForms.h"

#include <initializer_list>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;

namespace tas {

class TaskDocumentDialog : public TaskEntryDialog
{
    Q_OBJECT

public:
    // `programCode` is also the document's table ("TAS510").
    TaskDocumentDialog(const QString &programCode, Document document, const QString &captionId, QWidget *parent);

    QLineEdit *edtCode = nullptr;
    QComboBox *cbUnit = nullptr;

    // The controls' values by column, as they would be saved.
    Values values() const;

protected:
    struct Row
    {
        const char *textId;
        QWidget *editor;
        bool key = false;    // the number, or a field the document cannot be saved without
    };
    // Adds the labelled rows in this order, key fields drawn in the key-field
    // style; their labels in the same order.
    QList<QLabel *> addRows(std::initializer_list<Row> rows);
    // The number box (30 characters) and the unit box with its four texts;
    // made where the dialog wants them in its tab order.
    QLineEdit *makeCodeBox();
    QComboBox *makeUnitBox();

    // How a column is shown in and read from its control.
    enum class Bind {
        Text,      // QLineEdit, as typed
        Trimmed,   // QLineEdit, trimmed
        Memo,      // QPlainTextEdit
        Id,        // QComboBox, the item data (none: null)
        Index,     // QComboBox, the index (none: null)
        Code,      // QComboBox, the index as text "0".."n" (the unit box)
        Integer,   // QSpinBox
        Number,    // QDoubleSpinBox
        Date,      // ck::DateEdit, a date-time at midnight (empty: null)
        Ids,       // QListWidget of ticked ids, as a bracketed id list
    };
    struct Binding
    {
        const char *column;
        QWidget *control;
        Bind bind;
    };
    // The dialog's one table of columns and controls.
    void bindColumns(std::initializer_list<Binding> bindings);
    void showValues(const Values &values);
    // The control of a problem's column; the number box for the key, the
    // first bound control for anything else.
    QWidget *controlOf(const Problem &problem) override;

    // OpenData's common part: the row of `key`, or a new document when empty.
    void openKey(const QString &key);
    // Loads the row of FKey into the controls; false (and the key forgotten,
    // with a message) when it is gone.
    bool loadRow();
    // Empties the number box for a new document: read-only with a hint when
    // the table is numbered automatically; then shows the defaults of a new
    // document (made from `source`).
    void prepareDocument(const QString &source);
    // The input of a save: key, typed number, values and user.
    void fillInput(DocumentInput &input) const;
    void saved(const QString &key) override;
    void editableChanged(bool editable) override;

    void loadRecord() override;

    Document m_document;
    bool m_autoCode = false;

private:
    void prepareUnitBox();
    QList<Binding> m_bindings;
    bool m_unitChangeable = false;
};

// A list of ticked items, each holding its id (and an extra value).
QListWidget *makeCheckList(QWidget *parent, const char *name);
QListWidgetItem *addCheckItem(QListWidget *list, const QString &text, const QVariant &id, bool checked = false);
// Ticks exactly the items of these ids.
void setCheckedIds(QListWidget *list, const QList<qint64> &ids);
QList<qint64> checkedIds(const QListWidget *list);

} // namespace tas
