// TBas200_01Form: a list with an edit page. The list page shows the list
// query in the grid; the edit page holds the controls of one record, bound
// to its fields. The base runs insert, update, save, cancel, delete and the
// navigation; a module form declares its columns and edit controls and
// overrides the record operations where it differs:
//
//   GetDataInfo      shows the current row in the controls (base: bound controls)
//   SetEmptyInit     empties the controls for a new record (base: bound controls)
//   InsertInit       prepares a new record (base: SetEmptyInit)
//   TableBeforePost  checks and puts the controls into the row (base: bound
//                    controls, required fields); throw ck::Abort (abortAction)
//                    after showing a message to refuse
//   TableAfterPost   runs after the row was written, inside the same transaction
//
// Save runs TableBeforePost, the post and TableAfterPost in one transaction.
// A refused or failed save keeps the edit page with everything as typed.
#pragma once

#include "corekit/ui/Bas200_Grid.h"

class QFormLayout;
class QLabel;
class QTabWidget;

namespace ck {

// Value of a bound control and back: QLineEdit (text), QComboBox (item data
// when items carry data, else text), QCheckBox (1/0), DateEdit (date, NULL
// when empty), QSpinBox, QDoubleSpinBox, QPlainTextEdit, CodeBox (the code).
QVariant editorValue(const QWidget *editor);
void setEditorValue(QWidget *editor, const QVariant &value);
void clearEditor(QWidget *editor);

class TBas200_01Form : public TBas200_GridForm
{
    Q_OBJECT

public:
    enum class EditMode { Browse, Insert, Update };

    TBas200_01Form(const QString &programCode, QWidget *parent = nullptr);
    ~TBas200_01Form() override;

    QTabWidget *PageControl1;
    QWidget *TabSheet1;          // list page (holds dxDBGrid1)
    QWidget *TabSheet2;          // edit page
    QFormLayout *EditLayout;     // rows of the edit page
    QAction *ActSave;
    QAction *ActCancel;
    QAction *ActFirst;
    QAction *ActPrior;
    QAction *ActNext;
    QAction *ActLast;

    EditMode mode() const { return m_mode; }
    // "ADD", "UPD" or "" (browse), as module forms compare it.
    QString FMode() const;

    // Adds a labelled row to the edit page and binds `editor` to `field`
    // (empty: not bound). A required row's label is drawn in the key style.
    QLabel *addEditRow(const QString &textId, QWidget *editor, const QString &field = QString(),
                       bool required = false);
    void bindField(QWidget *editor, const QString &field, bool required = false);
    QWidget *editorOf(const QString &field) const;
    QLabel *labelOf(const QString &field) const;

    // --- record operations ---------------------------------------------------
    virtual void GetDataInfo();
    virtual void SetEmptyInit();
    virtual void InsertInit();
    virtual void TableBeforePost();
    virtual void TableAfterPost();

    void SetInterface() override;
    void InsertEvent() override;
    void UpdateEvent() override;
    void BrowseEvent() override;

    void ActSaveExecute();
    void ActCancelExecute();
    // Whether the last save went through.
    bool lastSaveSucceeded() const { return m_saved; }

protected:
    void applyRights() override;
    void afterChange() override;
    void done(int result) override;
    void setMode(EditMode mode);
    // The required check of the base: the first bound required control
    // that is empty.
    std::optional<FieldProblem> checkRequired() const;
    // The table the bound fields are columns of: the update table of the
    // list query, else the program code.
    QString boundTable() const;

private:
    struct Binding
    {
        QWidget *editor;
        QString field;
        bool required;
        QLabel *label;
    };
    QList<Binding> m_bindings;
    EditMode m_mode = EditMode::Browse;
    bool m_saved = false;
};

} // namespace ck

using ck::TBas200_01Form;
