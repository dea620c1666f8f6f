/*
 * Joins a list and a one-record edit page in one form and carries field values between them
 * through m_bindings. Insert and update put a row of the list into edit state and switch m_mode;
 * save copies the controls into that row, posts it and returns to Browse, while cancel drops the
 * edit. setMode() derives from m_mode which bound controls, grid and actions are usable, and the
 * row-change handler reloads the controls only in Browse. A control has to be bound to take part,
 * since loading, checking and writing walk m_bindings.
 */
#include "corekit/ui/Bas200_01.h"

#include "corekit/base/Connection.h"
#include "corekit/base/TextStore.h"
#include "corekit/core/Messages.h"
#include "corekit/ui/ActionTable.h"
#include "corekit/ui/BaseFormsInput.h"
#include "corekit/ui/CodeBox.h"
#include "corekit/ui/DateEdit.h"

#include <QtGui/QAction>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDoubleSpinBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QVBoxLayout>

namespace ck {

// The widget's class decides the value: a line edit's text is trimmed, a plain text edit's is not.
// A class missing from this chain gives an invalid QVariant, just as an empty date does.
QVariant editorValue(const QWidget *editor)
{
    if (auto *e = qobject_cast<const QLineEdit *>(editor))
        return e->text().trimmed();
    if (auto *b = qobject_cast<const CodeBox *>(editor))
        return b->code();
    if (auto *d = qobject_cast<const DateEdit *>(editor))
        return d->date().isValid() ? QVariant(d->date()) : QVariant();
    if (auto *c = qobject_cast<const QComboBox *>(editor)) {
        // Item data counts only while the shown text is still that item's text, because an
        // editable combo keeps its index when the user types. With an item "Open" carrying 3,
        // "Open" gives 3 and a typed "Ope" falls through to the null below.
        if (c->currentIndex() >= 0 && c->itemData(c->currentIndex()).isValid()
            && c->currentText() == c->itemText(c->currentIndex()))
            return c->itemData(c->currentIndex());
        const QString t = c->currentText().trimmed();
        // A combo with item data holds nothing else.
        if (c->count() > 0 && c->itemData(0).isValid())
            return QVariant();
        return t;
    }
    if (auto *b = qobject_cast<const QCheckBox *>(editor))
        return b->isChecked() ? 1 : 0;
    if (auto *s = qobject_cast<const QSpinBox *>(editor))
        return s->value();
    if (auto *s = qobject_cast<const QDoubleSpinBox *>(editor))
        return s->value();
    if (auto *p = qobject_cast<const QPlainTextEdit *>(editor))
        return p->toPlainText();
    return QVariant();
}

void setEditorValue(QWidget *editor, const QVariant &value)
{
    if (auto *e = qobject_cast<QLineEdit *>(editor)) {
        if (value.typeId() == QMetaType::Double) {
            // Whole numbers lose their decimal part (12.0 shows as "12"); others get 15
            // significant digits, which hides binary noise: 0.1 + 0.2 shows as "0.3".
            const double x = value.toDouble();
            e->setText(x == qint64(x) ? QString::number(qint64(x)) : QString::number(x, 'g', 15));
        } else {
            e->setText(value.toString());
        }
    } else if (auto *b = qobject_cast<CodeBox *>(editor)) {
        b->setCode(value.toString().trimmed());
    } else if (auto *d = qobject_cast<DateEdit *>(editor)) {
        d->setDate(value.typeId() == QMetaType::QDateTime ? value.toDateTime().date() : value.toDate());
    } else if (auto *c = qobject_cast<QComboBox *>(editor)) {
        int i = value.isValid() ? c->findData(value) : -1;
        if (i < 0 && value.isValid()) {
            // Ids come back as integers or doubles depending on the engine.
            for (int k = 0; k < c->count() && i < 0; ++k)
                if (c->itemData(k).isValid() && c->itemData(k).toString() == value.toString())
                    i = k;
        }
        // Last resort after the data and its string form: the value may be the item's text. If
        // that fails too, index -1 selects nothing and an editable combo shows the raw value.
        if (i < 0 && value.isValid())
            i = c->findText(value.toString());
        c->setCurrentIndex(i);
        if (i < 0 && c->isEditable())
            c->setEditText(value.toString());
    } else if (auto *b = qobject_cast<QCheckBox *>(editor)) {
        b->setChecked(value.toString() == QLatin1String("Y") || value.toInt() != 0);
    } else if (auto *s = qobject_cast<QSpinBox *>(editor)) {
        s->setValue(value.toInt());
    } else if (auto *s = qobject_cast<QDoubleSpinBox *>(editor)) {
        s->setValue(value.toDouble());
    } else if (auto *p = qobject_cast<QPlainTextEdit *>(editor)) {
        p->setPlainText(value.toString());
    }
}

// Number boxes go to 0, or to their minimum when that is above 0: a range of 1 to 99 clears to 1,
// a range of -5 to 5 to 0. A combo needs both steps, as an editable one could keep typed text
// without an index.
void clearEditor(QWidget *editor)
{
    if (auto *e = qobject_cast<QLineEdit *>(editor))
        e->clear();
    else if (auto *d = qobject_cast<DateEdit *>(editor))
        d->clear();
    else if (auto *b = qobject_cast<CodeBox *>(editor))
        b->setCode(QString());
    else if (auto *c = qobject_cast<QComboBox *>(editor)) {
        c->setCurrentIndex(-1);
        if (c->isEditable())
            c->setEditText(QString());
    } else if (auto *b = qobject_cast<QCheckBox *>(editor))
        b->setChecked(false);
    else if (auto *s = qobject_cast<QSpinBox *>(editor))
        s->setValue(s->minimum() > 0 ? s->minimum() : 0);
    else if (auto *s = qobject_cast<QDoubleSpinBox *>(editor))
        s->setValue(s->minimum() > 0 ? s->minimum() : 0);
    else if (auto *p = qobject_cast<QPlainTextEdit *>(editor))
        p->clear();
}

TBas200_01Form::TBas200_01Form(const QString &programCode, QWidget *parent) : TBas200_GridForm(programCode, parent)
{
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    TabSheet1 = new QWidget;
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    TabSheet2 = new QWidget;
    TabSheet2->setObjectName(QStringLiteral("TabSheet2"));
    // The layout hands back the item that held the grid.
    delete layout()->replaceWidget(dxDBGrid1, PageControl1);
    auto *listLayout = new QVBoxLayout(TabSheet1);
    listLayout->setContentsMargins(0, 0, 0, 0);
    listLayout->addWidget(dxDBGrid1);
    auto *editOuter = new QVBoxLayout(TabSheet2);
    EditLayout = new QFormLayout;
    editOuter->addLayout(EditLayout);
    editOuter->addStretch(1);
    PageControl1->addTab(TabSheet1, QString());
    PageControl1->addTab(TabSheet2, QString());

    using F = TBas200_01Form;
    const FormAction<F> actions[] = {
        {&F::ActSave, {"ActSave", "CKU10001004", QKeySequence(Qt::CTRL | Qt::Key_S)}, nullptr},
        {&F::ActCancel, {"ActCancel", "CKU10001005"}, nullptr},
        {&F::ActFirst, {"ActFirst", "COM00005001"}, nullptr},
        {&F::ActPrior, {"ActPrior", "COM00005002"}, nullptr},
        {&F::ActNext, {"ActNext", "COM00005003"}, nullptr},
        {&F::ActLast, {"ActLast", "COM00005004"}, nullptr},
    };
    makeActions(this, actions, Qt::WindowShortcut);
    // ActRefresh stays the anchor for each insertion, so the groups line up in call order: save
    // and cancel, separator, the four moves, separator, refresh.
    QAction *before = ActRefresh;
    ToolBar1->insertActions(before, {ActSave, ActCancel});
    ToolBar1->insertSeparator(before);
    ToolBar1->insertActions(before, {ActFirst, ActPrior, ActNext, ActLast});
    ToolBar1->insertSeparator(before);
    connect(ActSave, &QAction::triggered, this, &TBas200_01Form::ActSaveExecute);
    connect(ActCancel, &QAction::triggered, this, &TBas200_01Form::ActCancelExecute);
    // Shared body of the four moves; `step` is the DataSet member to call. Moving is refused
    // outside Browse, where the current row holds an unfinished edit. The controls are loaded even
    // while the list page is in front.
    auto move = [this](void (DataSet::*step)()) {
        DataSet &ds = listData();
        if (!ds.isActive() || ds.isEmpty() || m_mode != EditMode::Browse)
            return;
        (ds.*step)();
        runAction([this] { GetDataInfo(); });
    };
    connect(ActFirst, &QAction::triggered, this, [move] { move(&DataSet::first); });
    connect(ActPrior, &QAction::triggered, this, [move] { move(&DataSet::prior); });
    connect(ActNext, &QAction::triggered, this, [move] { move(&DataSet::next); });
    connect(ActLast, &QAction::triggered, this, [move] { move(&DataSet::last); });
    // Follows moves made in other ways, such as by the grid, but only while the edit page is
    // visible. In Insert or Update a reload would overwrite what the user has typed.
    connect(&ADOQuery1, &DataSet::currentRowChanged, this, [this] {
        if (m_mode == EditMode::Browse && PageControl1->currentWidget() == TabSheet2)
            runAction([this] { GetDataInfo(); });
    });
    setEnterMovesFocus(true);
    // Virtual dispatch in a constructor stops at this class anyway, and the qualified name makes
    // that plain. setMode() comes last because it ends in applyRights(), which uses the actions
    // created above.
    TBas200_01Form::SetInterface();
    setMode(EditMode::Browse);
}

TBas200_01Form::~TBas200_01Form() = default;

QString TBas200_01Form::FMode() const
{
    switch (m_mode) {
    case EditMode::Insert: return QStringLiteral("ADD");
    case EditMode::Update: return QStringLiteral("UPD");
    default: return QString();
    }
}

// An editor without a field gets no binding: the record operations pass it by, and `required` then
// only styles its label. It still starts disabled in Browse, and setMode() will not enable it
// later.
QLabel *TBas200_01Form::addEditRow(const QString &textId, QWidget *editor, const QString &field, bool required)
{
    auto *label = new QLabel(Commfun::GetDBString(textId, 1), TabSheet2);
    label->setProperty("textId", textId);
    label->setBuddy(editor);
    editor->setParent(TabSheet2);
    EditLayout->addRow(label, editor);
    if (!field.isEmpty()) {
        bindField(editor, field, required);
        // bindField() has just appended the binding with a null label; this completes it.
        m_bindings.last().label = label;
    }
    if (required)
        markKeyField(label);
    editor->setEnabled(m_mode != EditMode::Browse);
    return label;
}

void TBas200_01Form::bindField(QWidget *editor, const QString &field, bool required)
{
    m_bindings.append({editor, field, required, nullptr});
    fitToColumn(editor, boundTable(), field);
    editor->setEnabled(m_mode != EditMode::Browse);
}

QWidget *TBas200_01Form::editorOf(const QString &field) const
{
    for (const Binding &b : m_bindings)
        if (b.field.compare(field, Qt::CaseInsensitive) == 0)
            return b.editor;
    return nullptr;
}

// Null when the field is unknown, and also when its control was bound by bindField() without a
// label, so callers must test the result.
QLabel *TBas200_01Form::labelOf(const QString &field) const
{
    for (const Binding &b : m_bindings)
        if (b.field.compare(field, Qt::CaseInsensitive) == 0)
            return b.label;
    return nullptr;
}

void TBas200_01Form::SetInterface()
{
    TBas200_GridForm::SetInterface();
    PageControl1->setTabText(0, Commfun::GetDBString(QStringLiteral("CKU10001002"), 1));
    PageControl1->setTabText(1, Commfun::GetDBString(QStringLiteral("CKU10001003"), 1));
    // The text id stored on each label by addEditRow() lets captions be read again; labels without
    // one keep their text.
    for (QLabel *label : TabSheet2->findChildren<QLabel *>()) {
        const QString id = label->property("textId").toString();
        if (!id.isEmpty())
            label->setText(Commfun::GetDBString(id, 1));
    }
}

void TBas200_01Form::GetDataInfo()
{
    DataSet &ds = listData();
    const bool hasRow = ds.isActive() && ds.row() >= 0;
    for (const Binding &b : std::as_const(m_bindings)) {
        // A bound field the list query does not deliver clears its control, so no value of an
        // earlier row stays visible.
        if (hasRow && ds.hasField(b.field))
            setEditorValue(b.editor, ds.value(b.field));
        else
            clearEditor(b.editor);
    }
}

void TBas200_01Form::SetEmptyInit()
{
    for (const Binding &b : std::as_const(m_bindings))
        clearEditor(b.editor);
}

void TBas200_01Form::InsertInit()
{
    SetEmptyInit();
}

std::optional<FieldProblem> TBas200_01Form::checkRequired() const
{
    for (const Binding &b : m_bindings)
        if (b.required && isEmptyValue(editorValue(b.editor)))
            return FieldProblem{b.field, QStringLiteral("CKU10003001")};
    return std::nullopt;
}

QString TBas200_01Form::boundTable() const
{
    const QString table = ADOQuery1.updateTable();
    return table.isEmpty() ? FProgramID : table;
}

// Expects the row to be in edit state already, from InsertEvent() or UpdateEvent(). All checks run
// before the first setValue(), so a refusal leaves the row's fields untouched.
void TBas200_01Form::TableBeforePost()
{
    // Uses boundTable() as it stands now, so an update table set after the controls were bound is
    // taken into account.
    for (const Binding &b : std::as_const(m_bindings))
        fitToColumn(b.editor, boundTable(), b.field);
    if (!checkNumberBoxes(TabSheet2))
        abortAction();
    if (const auto problem = checkRequired()) {
        // The message names the control by its caption without the mnemonic mark ("&Name" becomes
        // "Name"), or by the field name when it has no label.
        QLabel *label = labelOf(problem->field);
        showAbout(Message::Kind::Info, problem->textId,
                  label ? label->text().remove(QLatin1Char('&')) : problem->field);
        if (QWidget *w = editorOf(problem->field))
            w->setFocus(Qt::OtherFocusReason);
        abortAction();
    }
    DataSet &ds = listData();
    for (const Binding &b : std::as_const(m_bindings)) {
        if (!ds.hasField(b.field))
            continue;
        QVariant v = editorValue(b.editor);
        // An empty text means NULL for a number or date column, which cannot hold "". String
        // columns, and columns of unknown type, keep the empty string.
        if (v.typeId() == QMetaType::QString && v.toString().isEmpty()) {
            const FieldType t = ds.field(b.field).type;
            if (t != FieldType::String && t != FieldType::Unknown)
                v = QVariant();
        }
        ds.setValue(b.field, v);
    }
}

void TBas200_01Form::TableAfterPost() {}

void TBas200_01Form::InsertEvent()
{
    TBas200_GridForm::InsertEvent();
    DataSet &ds = listData();
    if (!ds.isActive())
        ds.open();
    ds.append();
    // setMode() enables every bound control, so it must precede InsertInit(): an override that
    // disables some of them then has the last word, and the focus loop below skips those.
    setMode(EditMode::Insert);
    InsertInit();
    PageControl1->setCurrentWidget(TabSheet2);
    for (const Binding &b : std::as_const(m_bindings)) {
        if (b.editor->isEnabled()) {
            b.editor->setFocus(Qt::OtherFocusReason);
            break;
        }
    }
}

void TBas200_01Form::UpdateEvent()
{
    TBas200_GridForm::UpdateEvent();
    listData().edit();
    setMode(EditMode::Update);
    // Loads after setMode() for the same reason as in InsertEvent(): an override may disable
    // controls, such as key fields, for an existing record.
    GetDataInfo();
    PageControl1->setCurrentWidget(TabSheet2);
    for (const Binding &b : std::as_const(m_bindings)) {
        if (b.editor->isEnabled()) {
            b.editor->setFocus(Qt::OtherFocusReason);
            break;
        }
    }
}

// Leaves m_mode alone, so the record is shown with its controls disabled.
void TBas200_01Form::BrowseEvent()
{
    TBas200_GridForm::BrowseEvent();
    GetDataInfo();
    PageControl1->setCurrentWidget(TabSheet2);
}

void TBas200_01Form::ActSaveExecute()
{
    if (m_mode == EditMode::Browse)
        return;
    // Cleared before the attempt, so that done() can tell a refused save from one that went
    // through.
    m_saved = false;
    const EditMode was = m_mode;
    DataSet &ds = listData();
    auto *query = dynamic_cast<Query *>(&ds);
    Connection *conn = query ? query->connection() : nullptr;
    const bool ok = runAction([&] {
        // Only a Query with a connection gets a transaction; other data sets are posted without
        // one. An exception from the check or the post leaves this block before the commit, and
        // the transaction ends with its scope.
        std::optional<Transaction> transaction;
        if (conn)
            transaction.emplace(*conn);
        TableBeforePost();
        ds.post();
        try {
            TableAfterPost();
            if (transaction)
                transaction->commit();
        } catch (...) {
            // The row was posted but the transaction is undone: read the list
            // again and take up the same edit, so nothing typed is lost.
            transaction.reset();
            // Must follow the reset, so that it reads the rows as they are after the undo. m_mode
            // is still Insert or Update here, which keeps the row-change handler from reloading
            // the controls; the next save copies them into the reopened row.
            if (query)
                query->requery();
            if (was == EditMode::Insert)
                ds.append();
            else if (!ds.isEmpty())
                ds.edit();
            // Passes the failure on to runAction(), which shows it and returns false, so the form
            // stays in its edit mode.
            throw;
        }
    });
    if (!ok)
        return;
    m_saved = true;
    setQueryAgain(true);
    setMode(EditMode::Browse);
    takeRecordCount();
    PageControl1->setCurrentWidget(TabSheet1);
}

void TBas200_01Form::ActCancelExecute()
{
    if (m_mode == EditMode::Browse)
        return;
    listData().cancel();
    // Browse has to be set before the reload, which replaces the typed values with those of the
    // current row.
    setMode(EditMode::Browse);
    runAction([this] { GetDataInfo(); });
    PageControl1->setCurrentWidget(TabSheet1);
}

void TBas200_01Form::setMode(EditMode mode)
{
    // Set first, because applyRights() reads it.
    m_mode = mode;
    const bool editing = mode != EditMode::Browse;
    for (const Binding &b : std::as_const(m_bindings))
        b.editor->setEnabled(editing);
    // A disabled grid keeps the user from changing rows in the middle of an edit.
    dxDBGrid1->setEnabled(!editing);
    applyRights();
}

void TBas200_01Form::applyRights()
{
    // The base sets the actions by the user's rights first. While editing, the code below only
    // takes insert, update, delete, print and export away; back in Browse their state is the one
    // the rights gave.
    TBas200_GridForm::applyRights();
    const bool editing = m_mode != EditMode::Browse;
    ActSave->setEnabled(editing);
    ActCancel->setEnabled(editing);
    for (QAction *a : {ActFirst, ActPrior, ActNext, ActLast, ActRefresh, ActLocate, ActSearch, ActBrowse})
        a->setEnabled(!editing);
    if (editing) {
        for (QAction *a : {ActInsert, ActUpdate, ActDelete, ActPrint, ActExport})
            a->setEnabled(false);
    }
}

void TBas200_01Form::afterChange()
{
    // Insert and update only open the edit page; the save writes.
    if (m_mode == EditMode::Browse)
        TBas200_GridForm::afterChange();
}

void TBas200_01Form::done(int result)
{
    // Accept, reject and closing the window all end up here, so an open edit cannot be lost
    // unasked. Yes saves, and a failed save keeps the form open; any other answer discards the
    // edit.
    if (m_mode != EditMode::Browse) {
        if (Commfun::ShowDialog(QStringLiteral("CKU10003004"), 0, 0) == kAnswerYes) {
            ActSaveExecute();
            if (!m_saved)
                return;
        } else {
            ActCancelExecute();
        }
    }
    TBas200_GridForm::done(result);
}

} // namespace ck
