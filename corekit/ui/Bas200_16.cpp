/*
 * Edits a single record in a modal dialog and closes only when the save went through. Callers set
 * FMode and position ADOQuery1, then call ADOQuery1AfterScroll() to fill the controls; OK leads
 * through TableBeforePost(), the post and TableAfterPost() inside one runAction(). m_bindings
 * links controls to fields for loading, checking and writing. The edit state of ADOQuery1 decides
 * whether there is anything to post.
 */
#include "corekit/ui/Bas200_16.h"

#include "corekit/base/Connection.h"
#include "corekit/base/TextStore.h"
#include "corekit/core/Messages.h"
#include "corekit/data/Sysdata.h"
#include "corekit/ui/Bas200_01.h"
#include "corekit/ui/BaseFormsInput.h"

#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace ck {

// Without a SYSDM() the query is created with no connection.
TBas200_16Form::TBas200_16Form(const QString &programCode, QWidget *parent)
    : TBas100_01Form(programCode, parent), ADOQuery1(SYSDM() ? &SYSDM()->ADOC : nullptr)
{
    ADOQuery1.setObjectName(QStringLiteral("ADOQuery1"));
    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    EditLayout = new QFormLayout(Panel1);
    bbtnOk = new QPushButton(this);
    bbtnOk->setObjectName(QStringLiteral("bbtnOk"));
    bbtnExit = new QPushButton(this);
    bbtnExit->setObjectName(QStringLiteral("bbtnExit"));
    // In a dialog, Enter in a field would press an auto-default button; here Enter is meant to
    // move the focus instead.
    bbtnOk->setAutoDefault(false);
    bbtnExit->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(bbtnOk);
    buttons->addWidget(bbtnExit);
    auto *main = new QVBoxLayout(this);
    main->addWidget(Panel1, 1);
    main->addLayout(buttons);
    connect(bbtnOk, &QPushButton::clicked, this, &TBas200_16Form::bbtnOkClick);
    connect(bbtnExit, &QPushButton::clicked, this, &QDialog::reject);
    setEnterMovesFocus(true);
    TBas200_16Form::SetInterface();
}

TBas200_16Form::~TBas200_16Form() = default;

void TBas200_16Form::SetInterface()
{
    TBas100_01Form::SetInterface();
    bbtnOk->setText(Commfun::GetDBString(QStringLiteral("CKU10004002"), 1));
    bbtnExit->setText(Commfun::GetDBString(QStringLiteral("CKU10004003"), 1));
    // Covers bound rows only; a row added without a field keeps the caption it got in
    // addEditRow().
    for (const Binding &b : std::as_const(m_bindings))
        if (b.label && !b.label->property("textId").toString().isEmpty())
            b.label->setText(Commfun::GetDBString(b.label->property("textId").toString(), 1));
}

QLabel *TBas200_16Form::addEditRow(const QString &textId, QWidget *editor, const QString &field, bool required)
{
    auto *label = new QLabel(Commfun::GetDBString(textId, 1), Panel1);
    label->setProperty("textId", textId);
    label->setBuddy(editor);
    if (required)
        markKeyField(label);
    EditLayout->addRow(label, editor);
    if (!field.isEmpty()) {
        m_bindings.append({editor, field, required, label});
        // The table is looked up once, at this moment, so an update table has to be set on
        // ADOQuery1 before the rows are added.
        const QString table = ADOQuery1.updateTable();
        fitToColumn(editor, table.isEmpty() ? FProgramID : table, field);
    }
    return label;
}

QWidget *TBas200_16Form::editorOf(const QString &field) const
{
    for (const Binding &b : m_bindings)
        if (b.field.compare(field, Qt::CaseInsensitive) == 0)
            return b.editor;
    return nullptr;
}

void TBas200_16Form::GetDataInfo()
{
    const bool hasRow = ADOQuery1.isActive() && ADOQuery1.row() >= 0;
    for (const Binding &b : std::as_const(m_bindings)) {
        if (hasRow && ADOQuery1.hasField(b.field))
            setEditorValue(b.editor, ADOQuery1.value(b.field));
        else
            clearEditor(b.editor);
    }
}

void TBas200_16Form::SetEmptyInit()
{
    for (const Binding &b : std::as_const(m_bindings))
        clearEditor(b.editor);
}

// The base leaves the controls as they are, unlike TBas200_01Form, which clears them here; an
// override that wants them empty calls SetEmptyInit().
void TBas200_16Form::InsertInit() {}

void TBas200_16Form::TableBeforePost()
{
    if (!checkNumberBoxes(Panel1))
        abortAction();
    // With nothing bound the query is not put into edit state here, so bbtnOkClick() posts only if
    // other code has started an edit.
    if (m_bindings.isEmpty())
        return;
    for (const Binding &b : std::as_const(m_bindings)) {
        const QVariant v = editorValue(b.editor);
        // Blanks alone count as empty, which matters for plain text edits, whose value arrives
        // untrimmed. An unchecked box gives 0 and passes.
        if (b.required && (!v.isValid() || v.toString().trimmed().isEmpty())) {
            showAbout(Message::Kind::Info, QStringLiteral("CKU10003001"),
                      b.label ? b.label->text().remove(QLatin1Char('&')) : b.field);
            b.editor->setFocus(Qt::OtherFocusReason);
            abortAction();
        }
    }
    // Reached only after all checks, so a refusal adds no row. A row still in edit state from an
    // earlier attempt is used again; appending once more would start a second record. Any FMode
    // other than "ADD" edits the current row.
    if (!ADOQuery1.isEditing()) {
        if (!ADOQuery1.isActive())
            ADOQuery1.open();
        if (FMode == QLatin1String("ADD"))
            ADOQuery1.append();
        else
            ADOQuery1.edit();
    }
    for (const Binding &b : std::as_const(m_bindings)) {
        if (!ADOQuery1.hasField(b.field))
            continue;
        QVariant v = editorValue(b.editor);
        const FieldType t = ADOQuery1.field(b.field).type;
        if (v.typeId() == QMetaType::QString && v.toString().isEmpty() && t != FieldType::String
            && t != FieldType::Unknown)
            v = QVariant();
        ADOQuery1.setValue(b.field, v);
    }
}

void TBas200_16Form::TableAfterPost() {}

// Not connected to a signal in this class: the form calls it once FMode and the row are set. An
// error while loading is shown by runAction().
void TBas200_16Form::ADOQuery1AfterScroll()
{
    runAction([this] {
        if (FMode == QLatin1String("ADD")) {
            InsertInit();
        } else {
            GetDataInfo();
        }
    });
}

bool TBas200_16Form::bbtnOkClick()
{
    Connection *conn = ADOQuery1.connection();
    const bool ok = runAction([&] {
        std::optional<Transaction> transaction;
        if (conn)
            transaction.emplace(*conn);
        TableBeforePost();
        // Noted before the post, which ends the edit state; the handler below needs to know
        // whether a row was written.
        const bool posted = ADOQuery1.isEditing();
        if (posted)
            ADOQuery1.post();
        try {
            TableAfterPost();
            if (transaction)
                transaction->commit();
        } catch (...) {
            // The post is undone with the transaction: read the record query
            // again so it shows what the database holds; the controls keep
            // what was typed.
            transaction.reset();
            // Runs after the transaction is gone, and only if this call posted. The query then is
            // no longer editing, so the next OK appends or edits afresh from the controls.
            if (posted && ADOQuery1.isActive())
                ADOQuery1.requery();
            throw;
        }
    });
    if (!ok)
        return false;
    // Set before accept(), which ends the modal run and hands control back to the caller.
    setQueryAgain(true);
    accept();
    return true;
}

} // namespace ck
