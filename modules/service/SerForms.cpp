/*
 * Runs the windows that list service documents and the dialogs that edit one of them. A list
 * passes the current row's key through openEntry to OpenData, which loads the document and locks
 * it; ActInsertExecute or ActUpdateExecute then sets FMode and unlocks it. OK collects the values,
 * hands them to save and leaves the resulting number in FKey. The list keeps that number in
 * m_locateKey, so its next query stands on the saved row. The helpers at the end build the boxes
 * these windows share and convert their values.
 */
#include "SerForms.h"

#include "corekit/base/Colour.h"
#include "corekit/base/Connection.h"
#include "corekit/base/TextStore.h"
#include "corekit/core/FormRegistry.h"
#include "corekit/ui/BaseFormsInput.h"
#include "corekit/core/Messages.h"
#include "corekit/core/Session.h"
#include "corekit/data/Commfun.h"
#include "corekit/data/Sysdata.h"

#include <QtCore/QPointer>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace ser {

ck::Connection &db()
{
    return ck::SYSDM()->ADOC;
}

// The name is cut to 20 characters, so a 24-character name is stamped with its first 20.
QString userStamp()
{
    return ck::session().AUserName.left(20);
}

// Numbers are padded to three digits: first 7 and count 2 append 007 and 008 to the prefix. The
// order matters, since codeText uses a stored code as the index into such a list.
QStringList loadTexts(const QString &prefix, int first, int count)
{
    QStringList texts;
    for (int i = 0; i < count; ++i)
        texts.append(Commfun::GetDBString(prefix + QStringLiteral("%1").arg(first + i, 3, 10, QLatin1Char('0')), 1));
    return texts;
}

// The code is a zero-based position, so 1 gives the second text. A null, non-numeric, negative or
// too large code gives an empty string.
QString codeText(const QStringList &texts, const QVariant &code)
{
    if (!code.isValid() || code.isNull())
        return QString();
    bool ok = false;
    const int i = code.toString().trimmed().toInt(&ok);
    return ok && i >= 0 && i < texts.size() ? texts.at(i) : QString();
}

bool showResult(const Result &result)
{
    if (result.ok())
        return true;
    Commfun::ShowMsg(result.textId, 0);
    return false;
}

namespace {
// A static inside the function is built on first use, so a runner can be installed whatever the
// initialisation order of other static objects.
DialogRunner &runner()
{
    static DialogRunner r;
    return r;
}
} // namespace

// An installed runner takes the place of exec(), and its return value counts as the dialog's
// result: openEntry remembers the saved key only for QDialog::Accepted.
int runDialog(QDialog &dialog)
{
    if (runner())
        return runner()(dialog);
    return dialog.exec();
}

void setDialogRunner(DialogRunner r)
{
    runner() = std::move(r);
}

// --- lists -------------------------------------------------------------------------------

SerListForm::SerListForm(const QString &programCode, QWidget *parent) : TBas200_10Form(programCode, parent) {}

void SerListForm::setColumns(const QList<ck::GridColumn> &columns)
{
    setListColumns(columns);
    for (const ck::GridColumn &c : columns) {
        // A column without a text id still goes to the grid, but no field is declared for it here.
        if (c.textId.isEmpty())
            continue;
        ck::FieldDef def{c.field, ck::FieldType::Unknown};
        def.displayLabel = Commfun::GetDBString(c.textId, 1);
        def.displayFormat = c.format;
        def.readOnly = true;
        ADOQuery1.declareField(def);
    }
}

void SerListForm::addCalcField(const QString &name, const QString &textId)
{
    ck::FieldDef def{name, ck::FieldType::String, 20};
    def.calculated = true;
    def.readOnly = true;
    def.displayLabel = Commfun::GetDBString(textId, 1);
    ADOQuery1.declareField(def);
}

// A list without this call has a null lblDate, which ReportGetValue takes as having no range. The
// two date boxes exist only after it, so it must come before checkRange.
void SerListForm::addDateRange(const QString &labelId, const QString &searchId)
{
    lblDate = new QLabel(Commfun::GetDBString(labelId, 1), Panel1);
    lblDate->setObjectName(QStringLiteral("lblDate"));
    edtFromDate = makeDate(Panel1, "edtFromDate");
    edtToDate = makeDate(Panel1, "edtToDate");
    lblDate->setBuddy(edtFromDate);
    Panel1Layout->addWidget(lblDate);
    Panel1Layout->addWidget(edtFromDate);
    Panel1Layout->addWidget(new QLabel(QStringLiteral("-"), Panel1));
    Panel1Layout->addWidget(edtToDate);
    ck::setServerMonth(edtFromDate, edtToDate, db());
    sbSearch = new QPushButton(Commfun::GetDBString(searchId, 1), Panel1);
    sbSearch->setObjectName(QStringLiteral("sbSearch"));
    Panel1Layout->addWidget(sbSearch);
    Panel1Layout->addStretch(1);
    connect(sbSearch, &QPushButton::clicked, this, [this] { runAction([this] { sbSearchClick(); }); });
}

bool SerListForm::checkRange()
{
    return ck::checkDateRange(edtFromDate, edtToDate);
}

// The hook reads m_stateColours each time it runs, so switching the flag needs no new hook. The
// list's query has to supply S110_005; a null colour leaves the cell's style as it was.
void SerListForm::useStateColours()
{
    dxDBGrid1->setStyleHook([this](int row, const QString &, ck::CellStyle &style) {
        if (!m_stateColours || row < 0 || row >= ADOQuery1.recordCount())
            return;
        const QVariant colour = ADOQuery1.value(row, QStringLiteral("S110_005"));
        if (colour.isValid() && !colour.isNull())
            style.textColor = ck::colorFromWin(colour.toLongLong());
    });
}

void SerListForm::openAndLocate(const ck::SqlFragment &q, const QString &keyField)
{
    // The key must be read before openList replaces the rows. A saved key wins over the current
    // row: standing on A after saving B, the list goes to B.
    const QString stay = !m_locateKey.isEmpty() ? m_locateKey
                         : ADOQuery1.isActive() && !ADOQuery1.isEmpty() ? ADOQuery1.value(keyField).toString()
                                                                         : QString();
    // Cleared before the query runs, so a key serves one search only, even if opening the list
    // fails.
    m_locateKey.clear();
    openList(q.sql, q.params);
    if (!stay.isEmpty() && ADOQuery1.locate(keyField, stay))
        dxDBGrid1->syncToDataSet();
}

void SerListForm::InsertEvent()
{
    TBas200_10Form::InsertEvent();
    openEntry(m_entryClass, QString(), Entry::Insert);
}

void SerListForm::UpdateEvent()
{
    TBas200_10Form::UpdateEvent();
    openEntry(m_entryClass, ADOQuery1.value(m_keyField).toString(), Entry::Update);
}

void SerListForm::BrowseEvent()
{
    TBas200_10Form::BrowseEvent();
    openEntry(m_entryClass, ADOQuery1.value(m_keyField).toString(), Entry::View);
}

// Each refusal relies on abortAction leaving the method; if it returned, a refused delete would go
// on to the question and the rule.
void SerListForm::DeleteEvent()
{
    // The guard speaks before the question, and the question comes once.
    if (m_deleteGuard) {
        const QString refused = m_deleteGuard();
        if (!refused.isEmpty()) {
            Commfun::ShowMsg(refused, 0);
            ck::abortAction();
        }
    }
    if (Commfun::ShowDialog(QStringLiteral("UMS10000008"), 0, ck::kDefaultNo) != ck::kAnswerYes)
        ck::abortAction();
    // Without a delete rule the action is aborted with no message. A refusal by the rule has
    // already been shown by showResult.
    if (!m_deleteRule || !showResult(m_deleteRule(db(), ADOQuery1.value(m_keyField).toString())))
        ck::abortAction();
}

void SerListForm::addHiddenFields(std::initializer_list<std::pair<const char *, const char *>> fields)
{
    for (const auto &[field, id] : fields) {
        ck::FieldDef def{QLatin1String(field), ck::FieldType::Unknown};
        def.displayLabel = Commfun::GetDBString(QLatin1String(id), 1);
        def.visible = false;
        ADOQuery1.declareField(def);
    }
}

void SerListForm::RefreshEvent()
{
    // Searching again keeps the range and stands on the same (or the saved) row.
    if (ADOQuery1.isActive())
        sbSearchClick();
    else
        TBas200_10Form::RefreshEvent();
}

// The base fills the value first, then the three range names override it, in any letter case. They
// yield the text as displayed, not a date.
void SerListForm::ReportGetValue(const QString &name, QVariant &value)
{
    TBas200_10Form::ReportGetValue(name, value);
    if (!lblDate)
        return;
    if (name.compare(QLatin1String("ADate"), Qt::CaseInsensitive) == 0)
        value = lblDate->text();
    else if (name.compare(QLatin1String("AFromDate"), Qt::CaseInsensitive) == 0)
        value = edtFromDate->text();
    else if (name.compare(QLatin1String("AToDate"), Qt::CaseInsensitive) == 0)
        value = edtToDate->text();
}

// A class name that yields no SerEntryDialog ends here without a message. OpenData must come
// before the mode is chosen, because it clears FMode and locks the editors; a view simply stays in
// that state.
void SerListForm::openEntry(const QString &className, const QString &key, Entry entry)
{
    QPointer<QWidget> w = ck::FormRegistry::instance().create(className, this);
    auto *dialog = qobject_cast<SerEntryDialog *>(w.data());
    if (!dialog) {
        delete w.data();
        return;
    }
    dialog->OpenData(key);
    if (entry == Entry::Insert)
        dialog->ActInsertExecute();
    else if (entry == Entry::Update)
        dialog->ActUpdateExecute();
    const int result = runDialog(*dialog);
    // FKey has to be copied out before the dialog is deleted.
    const QString saved = dialog->FKey;
    delete w.data();
    // The base queries again after an insert or edit; it lands on this row.
    if (result == QDialog::Accepted && !saved.isEmpty())
        m_locateKey = saved;
    // A view also drops a key still waiting from an earlier save, so the next search stays on the
    // current row.
    if (entry == Entry::View)
        m_locateKey.clear();
}

// --- entry dialogs -----------------------------------------------------------------------

SerEntryDialog::SerEntryDialog(Document document, const QString &captionId, QWidget *parent)
    : TBas100_01Form(programOf(document), parent), m_document(document)
{
    setWindowTitle(Commfun::GetDBString(captionId, 1));
    m_body = new QVBoxLayout(this);
    m_columns = new QHBoxLayout;
    m_body->addLayout(m_columns);
    m_layout = new QFormLayout;
    m_columns->addLayout(m_layout, 1);
    m_info = new QLabel(this);
    m_body->addWidget(m_info);
    m_buttons = new QHBoxLayout;
    // The stretch holds index 0 and pushes the buttons to the right; addButton counts on it when
    // it inserts at index 1.
    m_buttons->addStretch(1);
    bbtnOk = new QPushButton(Commfun::GetDBString(QStringLiteral("SER00000010"), 1), this);
    bbtnOk->setObjectName(QStringLiteral("bbtnOk"));
    bbtnExit = new QPushButton(Commfun::GetDBString(QStringLiteral("SER00000011"), 1), this);
    bbtnExit->setObjectName(QStringLiteral("bbtnExit"));
    m_buttons->addWidget(bbtnOk);
    m_buttons->addWidget(bbtnExit);
    m_body->addLayout(m_buttons);
    connect(bbtnOk, &QPushButton::clicked, this, [this] { bbtnOkClick(); });
    connect(bbtnExit, &QPushButton::clicked, this, &QDialog::reject);
    setEnterMovesFocus(true);
    bbtnOk->setVisible(false);
}

// Has to run before addRows receives the code box, which is recognised there by comparison with
// edtCode, and before OpenData, which uses it unchecked.
QLineEdit *SerEntryDialog::makeCodeBox()
{
    edtCode = makeText(this, 30, "edtCode");
    return edtCode;
}

void SerEntryDialog::addRows(std::initializer_list<Row> rows)
{
    for (const Row &r : rows) {
        auto *label = new QLabel(Commfun::GetDBString(QString::fromLatin1(r.textId), 1), this);
        label->setBuddy(r.editor);
        if (r.key)
            ck::markKeyField(label);
        m_layout->addRow(label, r.editor);
        // The code box stays out of m_editors, so setEditable never touches it; whether it can be
        // typed in depends on the numbering rule and on the document being new.
        if (r.editor != edtCode)
            m_editors.append(r.editor);
    }
}

// Rows added from here on go to the new column; those already placed stay where they are.
void SerEntryDialog::addColumn()
{
    m_layout = new QFormLayout;
    m_columns->addSpacing(12);
    m_columns->addLayout(m_layout, 1);
}

// Inserting at the info label's place moves the label down, so widgets stand below the columns in
// the order of the calls.
void SerEntryDialog::addBelow(QWidget *widget, int stretch)
{
    m_body->insertWidget(m_body->indexOf(m_info), widget, stretch);
}

// Always index 1, so a later button stands to the left of an earlier one: adding A then B shows B,
// A, OK, Exit.
void SerEntryDialog::addButton(QPushButton *button)
{
    m_buttons->insertWidget(1, button);
}

void SerEntryDialog::setEditable(bool editable)
{
    m_editable = editable;
    for (QWidget *w : std::as_const(m_editors))
        w->setEnabled(editable);
    bbtnOk->setVisible(editable);
    // Called last, when m_editable and the editors already have their new state.
    editableChanged();
}

// Clearing FMode makes bbtnOkClick refuse until an insert or update is started. The call is kept
// in m_call, since reload needs it whenever it sets up a new document.
void SerEntryDialog::OpenData(const QString &key, const QString &call)
{
    FKey = key;
    m_call = call;
    FMode.clear();
    runAction([this] { reload(); });
    setEditable(false);
}

void SerEntryDialog::reload()
{
    // Read again on every load, so a changed numbering rule is picked up. A new document's number
    // can be typed only under a manual rule; a stored document's number is always read-only.
    m_autoCode = autoNumbering(db(), m_document);
    if (FKey.isEmpty()) {
        edtCode->clear();
        edtCode->setReadOnly(m_autoCode);
        edtCode->setPlaceholderText(m_autoCode ? Commfun::GetDBString(QStringLiteral("SER00000012"), 1) : QString());
        showValues(newDocument(db(), m_document, m_call));
        m_info->clear();
        return;
    }
    const std::optional<Values> row = readDocument(db(), m_document, FKey);
    if (!row) {
        Commfun::ShowMsg(QStringLiteral("SER00000001"), 0);
        FKey.clear();
        return;
    }
    edtCode->setText(FKey);
    edtCode->setReadOnly(true);
    showValues(*row);
}

void SerEntryDialog::ActInsertExecute()
{
    FMode = QStringLiteral("ADD");
    // With an empty key OpenData has already shown the starting values, so only a dialog holding a
    // stored document is loaded afresh.
    if (!FKey.isEmpty()) {
        FKey.clear();
        runAction([this] { reload(); });
    }
    edtCode->setReadOnly(m_autoCode);
    setEditable(true);
    if (!m_autoCode)
        edtCode->setFocus(Qt::OtherFocusReason);
}

// Without a key this becomes an insert. FMode is set only once changeable() agrees, so a refused
// document stays locked.
void SerEntryDialog::ActUpdateExecute()
{
    if (FKey.isEmpty()) {
        ActInsertExecute();
        return;
    }
    if (!changeable()) {
        setEditable(false);
        return;
    }
    FMode = QStringLiteral("UPD");
    setEditable(true);
}

// Returns true only when the document was saved and the dialog accepted; otherwise the dialog
// stays open with what was typed.
bool SerEntryDialog::bbtnOkClick()
{
    if (FMode.isEmpty() || !ck::checkNumberBoxes(this))
        return false;
    DocumentInput input;
    input.key = FMode == QLatin1String("UPD") ? FKey : QString();
    input.code = edtCode->text();
    input.user = userStamp();
    SaveResult result;
    bool ran = runAction([&] {
        input.values = readValues();
        result = save(input);
    });
    // Must be tested before result: after a failed action the result is still empty, and an empty
    // problem list counts as ok().
    if (!ran)
        return false;
    if (!result.ok()) {
        // Only the first problem is shown; as they come in field order, the user works down the
        // dialog one save at a time.
        const Problem &p = result.problems.first();
        ck::showProblem({p.field, p.textId}, controlOf(p));
        return false;
    }
    FKey = result.key;
    edtCode->setText(FKey);
    setQueryAgain(true);
    accept();
    return true;
}

// --- widgets -------------------------------------------------------------------------------

QLineEdit *makeText(QWidget *parent, int maxLength, const char *name)
{
    auto *e = new QLineEdit(parent);
    // Zero or less keeps QLineEdit's own default limit.
    if (maxLength > 0)
        e->setMaxLength(maxLength);
    e->setObjectName(QString::fromLatin1(name));
    return e;
}

QComboBox *makeCombo(QWidget *parent, const char *name)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    return c;
}

ck::DateEdit *makeDate(QWidget *parent, const char *name)
{
    auto *d = new ck::DateEdit(parent);
    d->setObjectName(QString::fromLatin1(name));
    return d;
}

// An empty box gives an invalid QVariant rather than one holding an invalid date, and showDate
// turns that back into an empty box.
QVariant dateOf(const ck::DateEdit *edit)
{
    return edit->date().isValid() ? QVariant(edit->date()) : QVariant();
}

void showDate(ck::DateEdit *edit, const QVariant &value)
{
    // The time of day is dropped: a stored 14:30 shows as its date alone, and dateOf then returns
    // only that date.
    if (value.isValid() && !value.isNull())
        edit->setDate(value.toDateTime().date());
    else
        edit->clear();
}

void fillCallBox(QComboBox *box)
{
    // The first column is the id and the second the text shown. The coalesce keeps a null S500_002
    // from making the whole text null.
    fillCombo(box, QStringLiteral("select S500_001,S500_001 || ' ' || coalesce(S500_002,'') from SER500 "
                                  "order by S500_007 desc,S500_001 desc"));
}

// A call missing from the list is appended with its number as both text and id; otherwise nothing
// would be selected and the document's call would be lost from view.
void selectCall(QComboBox *box, const QString &call)
{
    selectComboId(box, call);
    if (box->currentIndex() < 0 && !call.isEmpty()) {
        box->addItem(call, call);
        box->setCurrentIndex(box->count() - 1);
    }
}

void fillEmployeeBox(QComboBox *box)
{
    fillCombo(box, QStringLiteral("select H150_001,H150_002 || ' ' || H150_003 from HRM150 order by H150_002"));
}

void fillCustomerBox(QComboBox *box)
{
    fillCombo(box, QStringLiteral("select O150_001,O150_002 || ' ' || coalesce(O150_003,'') from ORD150 "
                                  "order by O150_002"));
}

} // namespace ser
