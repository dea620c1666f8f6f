// What the entry dialogs of the four task documents (project, task, work
// order, progress report) share: the caption, the labelled rows declared as
// one table, the number box that automatic numbering fills on saving, the
// time-unit box, opening by key and the lists of ticked ids (executors,
// reasons). Each dialog keeps its own controls, checks and SQL.
#pragma once

#include "TaskForms.h"

#include <initializer_list>
#include <optional>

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
    TaskDocumentDialog(const QString &programCode, const QString &captionId, QWidget *parent);

    QLineEdit *edtCode = nullptr;
    QComboBox *cbUnit = nullptr;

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

    // OpenData's common part: the row of `key`, or a new document when empty.
    void openKey(const QString &key);
    // A new document: an empty number box, read-only with a hint when the
    // table is numbered automatically.
    void prepareCode();
    // The unit box on `unit` ("0" hour .. "3" month; parameter TAS0001 when
    // null), changeable when parameter TAS0005 is "Y".
    void prepareUnit(const QVariant &unit);
    // A loaded row's number, read-only.
    void showCode(const QVariant &code);
    // The row of FKey is gone: says so and forgets the key.
    void rowMissing();
    // A number typed for a new document that is empty or taken; nothing when
    // the table numbers automatically or the row exists already.
    std::optional<ck::FieldProblem> checkCode(const QString &keyField, const QString &emptyId, const QString &takenId);
    // The number a new document is saved under (the next automatic one, or
    // the typed one); also shown in the box and kept as FKey by saveKey().
    QString newCode(const QString &keyField);
    void saveKey(const QString &code);
    // Runs an update of the row of FKey; a row that is gone throws.
    void updateRow(const QString &sql, const QVariantList &values);
    // A date box's value as a date-time at midnight; null when empty.
    static QVariant dateValue(const ck::DateEdit *edit);

    bool m_autoCode = false;
};

// A list of ticked items, each holding its id (and an extra value).
QListWidget *makeCheckList(QWidget *parent, const char *name);
QListWidgetItem *addCheckItem(QListWidget *list, const QString &text, const QVariant &id, bool checked = false);
// Ticks exactly the items of these ids.
void setCheckedIds(QListWidget *list, const QList<qint64> &ids);
QList<qint64> checkedIds(const QListWidget *list);

// The customer, product and employee boxes of the project and task dialogs;
// `firstText` adds an empty first entry.
void fillCustomerBox(QComboBox *box);
void fillProductBox(QComboBox *box);
void fillEmployeeBox(QComboBox *box, const QString &firstText = QString());

} // namespace tas
