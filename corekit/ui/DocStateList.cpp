/*
 * Searches a date range for documents, shows them in a grid and runs state changes, edits and
 * deletes on the current row. A module form declares its select, name columns, grid columns and
 * actions first and calls searchFirst last. Actions test the state of the row on screen, then hand
 * the document number to a module rule or an entry dialog. The number to return to travels in
 * m_stayOn, which sbSearchClick uses up when it reloads the rows. ADOQuery1 holds those rows, and
 * its calculated name fields read the texts that SetInterface loads.
 */
#include "corekit/ui/DocStateList.h"

#include "corekit/base/Connection.h"
#include "corekit/base/TextStore.h"
#include "corekit/core/FormRegistry.h"
#include "corekit/core/Messages.h"
#include "corekit/core/NotInstalled.h"
#include "corekit/data/Commfun.h"
#include "corekit/data/Sysdata.h"
#include "corekit/ui/DateEdit.h"
#include "corekit/ui/ModalRunner.h"

#include <QtGui/QAction>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QTreeView>

#include <memory>

namespace ck {

namespace {

DateEdit *makeListDate(QWidget *parent, const char *name)
{
    auto *edit = new DateEdit(parent);
    edit->setObjectName(QLatin1String(name));
    return edit;
}

} // namespace

TDocStateListForm::TDocStateListForm(const QString &programCode, const Spec &spec, QWidget *parent)
    : TBas200_10Form(programCode, parent), m_spec(spec)
{
    lblDate = new QLabel(Panel1);
    lblDate->setObjectName(QStringLiteral("lblDate"));
    edtFromDate = makeListDate(Panel1, "edtFromDate");
    edtToDate = makeListDate(Panel1, "edtToDate");
    lblDate->setBuddy(edtFromDate);
    sbSearch = new QPushButton(Panel1);
    sbSearch->setObjectName(QStringLiteral("sbSearch"));
    Panel1Layout->addWidget(lblDate);
    Panel1Layout->addWidget(edtFromDate);
    Panel1Layout->addWidget(new QLabel(QStringLiteral("-"), Panel1));
    Panel1Layout->addWidget(edtToDate);
    Panel1Layout->addWidget(sbSearch);
    Panel1Layout->addStretch(1);
    connect(sbSearch, &QPushButton::clicked, this, [this] { runAction([this] { sbSearchClick(); }); });
    if (SYSDM())
        setServerMonth(edtFromDate, edtToDate, db());

    Action3 = new QAction(this);
    Action3->setObjectName(QStringLiteral("Action3"));
    Action3->setVisible(false);
    Action4 = new QAction(this);
    Action4->setObjectName(QStringLiteral("Action4"));
    Action4->setVisible(false);
    // The state actions stand together on the tool bar, after the spare ones.
    const QList<QAction *> bar = ToolBar1->actions();
    // If Action2 is the sixth of eight actions, indexOf gives 5 and the new ones go in before
    // index 6. If it is the last or not on the bar, before stays null and insertActions appends
    // them at the end.
    const qsizetype after = bar.indexOf(Action2) + 1;
    QAction *before = after > 0 && after < bar.size() ? bar.at(after) : nullptr;
    ToolBar1->insertActions(before, {Action3, Action4});
}

TDocStateListForm::~TDocStateListForm() = default;

Connection &TDocStateListForm::db() const
{
    return SYSDM()->ADOC;
}

void TDocStateListForm::setSelect(const QString &select, const QString &orderBy)
{
    m_select = select;
    m_orderBy = orderBy;
}

void TDocStateListForm::setCondition(const QString &condition, const QVariantList &values)
{
    m_condition = condition;
    m_conditionValues = values;
}

void TDocStateListForm::setColumns(const QList<GridColumn> &columns)
{
    setListColumns(columns);
    for (const GridColumn &c : columns) {
        // Columns without a caption id are skipped, and so are name columns: addNameColumn has
        // already declared those as calculated strings, and the definition below would be of
        // unknown type. Name columns must therefore be added before this call.
        if (c.textId.isEmpty() || m_names.end() != std::find_if(m_names.begin(), m_names.end(), [&](const NameColumn &n) {
                return n.nameField == c.field;
            }))
            continue;
        FieldDef def{c.field, FieldType::Unknown};
        def.displayLabel = Commfun::GetDBString(c.textId, 1);
        def.displayFormat = c.format;
        def.readOnly = true;
        ADOQuery1.declareField(def);
    }
}

void TDocStateListForm::addHiddenFields(const QList<std::pair<QString, QString>> &fieldsAndIds)
{
    for (const auto &[field, id] : fieldsAndIds) {
        FieldDef def{field, FieldType::Unknown};
        if (!id.isEmpty())
            def.displayLabel = Commfun::GetDBString(id, 1);
        def.visible = false;
        ADOQuery1.declareField(def);
    }
}

void TDocStateListForm::addNameColumn(const QString &field, const QString &nameField, const QString &captionId,
                                      const QStringList &ids)
{
    FieldDef def{nameField, FieldType::String, 40};
    def.calculated = true;
    def.readOnly = true;
    def.displayLabel = Commfun::GetDBString(captionId, 1);
    ADOQuery1.declareField(def);
    // The stored value stays a field of the list (for reports), not a column.
    FieldDef value{field, FieldType::Unknown};
    value.displayLabel = def.displayLabel;
    value.visible = false;
    ADOQuery1.declareField(value);
    m_names.append({field, nameField, ids, {}});
    // Each call sets the handler again, but the handler loops over the whole of m_names, so the
    // last one set serves all name columns.
    ADOQuery1.setOnCalcFields([this](CalcRecord &r) {
        for (const NameColumn &n : std::as_const(m_names)) {
            // A value without an id gives -1 and an empty text. names.value also gives an empty
            // text while SetInterface has not yet filled names.
            const qsizetype at = n.ids.indexOf(nameIdAt(n.ids, r.value(n.field)));
            r.setValue(n.nameField, at >= 0 ? n.names.value(at) : QString());
        }
    });
}

void TDocStateListForm::addStateAction(QAction *action, const QString &captionId, const QKeySequence &shortcut,
                                       const QList<int> &from, const QString &refusal, DocRule rule, int right)
{
    action->setProperty("textId", captionId);
    action->setShortcut(shortcut);
    action->setShortcutContext(Qt::WindowShortcut);
    action->setVisible(true);
    // Enabled by right alone. The row's state is tested in runStateAction, so the action stays
    // clickable in a state it refuses and can then say why.
    action->setEnabled(hasRight(right));
    addAction(action);
    dxDBGrid1->view()->addAction(action);
    connect(action, &QAction::triggered, this, [this, action] { runStateAction(action); });
    m_actions.append({action, from, refusal, std::move(rule), right});
}

void TDocStateListForm::applyRights()
{
    TBas200_10Form::applyRights();
    // A state action writes the document: the update right, or its own.
    for (const StateAction &a : std::as_const(m_actions))
        a.action->setEnabled(hasRight(a.right));
}

void TDocStateListForm::SetInterface()
{
    TBas200_10Form::SetInterface();
    lblDate->setText(Commfun::GetDBString(m_spec.labelId, 1));
    sbSearch->setText(Commfun::GetDBString(m_spec.searchId, 1));
    for (NameColumn &n : m_names) {
        n.names.clear();
        for (const QString &id : std::as_const(n.ids))
            n.names << Commfun::GetDBString(id, 1);
    }
    if (ADOQuery1.isActive())
        ADOQuery1.recalculate();
}

void TDocStateListForm::searchFirst()
{
    // SetInterface loads the name texts before the search calculates rows with them. Neither
    // result is checked, so the search runs even if the first step fails.
    runAction([this] { SetInterface(); });
    runAction([this] { sbSearchClick(); });
}

QString TDocStateListForm::currentNumber() const
{
    return ADOQuery1.isActive() && !ADOQuery1.isEmpty() ? ADOQuery1.value(m_spec.tables.key).toString() : QString();
}

int TDocStateListForm::currentState() const
{
    return ADOQuery1.value(m_spec.tables.state).toInt();
}

bool TDocStateListForm::sbSearchClick()
{
    if (!checkDateRange(edtFromDate, edtToDate))
        return false;
    // Read before openList replaces the rows; a number waiting in m_stayOn goes before the current
    // row's. It is then cleared, so it steers one search only. A refused range returns above and
    // leaves it waiting for the next search.
    const QString stay = !m_stayOn.isEmpty() ? m_stayOn : currentNumber();
    m_stayOn.clear();
    // The last day is whole: before the day after it.
    QString where = QStringLiteral(" where %1>=? and %1<?").arg(m_spec.dateField);
    // For 1 to 31 March the bounds are 1 March 00:00 and, exclusive, 1 April 00:00, so 31 March
    // 18:30 is still in. The values must follow the order of the question marks, which is why
    // m_conditionValues come after the two dates.
    QVariantList params{edtFromDate->date().startOfDay(), edtToDate->date().addDays(1).startOfDay()};
    // The brackets keep an "or" inside the condition from widening the search beyond the date
    // range.
    if (!m_condition.isEmpty()) {
        where += QStringLiteral(" and (%1)").arg(m_condition);
        params += m_conditionValues;
    }
    openList(m_select + where + QStringLiteral(" order by ") + m_orderBy, params);
    if (!stay.isEmpty() && ADOQuery1.locate(m_spec.tables.key, stay))
        dxDBGrid1->syncToDataSet();
    return true;
}

void TDocStateListForm::RefreshEvent()
{
    if (ADOQuery1.isActive())
        sbSearchClick();
    else
        TBas200_10Form::RefreshEvent();
}

bool TDocStateListForm::refuse(const QString &textId)
{
    Commfun::ShowMsg(textId, 0);
    dxDBGrid1->view()->setFocus();
    return false;
}

void TDocStateListForm::runStateAction(QAction *action)
{
    const auto it = std::find_if(m_actions.cbegin(), m_actions.cend(),
                                 [action](const StateAction &a) { return a.action == action; });
    if (it == m_actions.cend() || !hasRight(it->right))
        return;
    if (!checkCurrentRecord()) {
        dxDBGrid1->view()->setFocus();
        return;
    }
    // The state on screen may be out of date. This test spares a needless call; the rule has the
    // last word, on the stored state.
    if (!it->from.contains(currentState())) {
        refuse(it->refusal);
        return;
    }
    const QString number = currentNumber();
    DocRuleResult result;
    if (!runAction([&] { result = it->rule(db(), number); }))
        return;
    // The list shows what is stored now, also when another user moved it.
    m_stayOn = number;
    setQueryAgain(true);
    runAction([this] { RefreshEvent(); });
    if (!result.ok) {
        // The row allowed it, the stored state did not: someone moved it.
        refuse(result.textId == it->refusal ? QStringLiteral("CKD00001003") : result.textId);
        return;
    }
    if (!result.textId.isEmpty())
        Commfun::ShowMsg(result.textId, 0);
}

void TDocStateListForm::InsertEvent()
{
    TBas200_10Form::InsertEvent();
    if (!openEntry(QString(), Entry::Insert))
        abortAction();
}

void TDocStateListForm::UpdateEvent()
{
    TBas200_10Form::UpdateEvent();
    // refuse only shows the text and returns. abortAction has to end the event here, or the entry
    // dialog would open for a document that may not be edited.
    if (!m_spec.editable.contains(currentState())) {
        refuse(m_spec.editRefused);
        abortAction();
    }
    if (!openEntry(currentNumber(), Entry::Update))
        abortAction();
}

void TDocStateListForm::BrowseEvent()
{
    TBas200_10Form::BrowseEvent();
    openEntry(currentNumber(), Entry::View);
}

void TDocStateListForm::DeleteEvent()
{
    // The state speaks before the question, and the question comes once.
    if (!m_spec.editable.contains(currentState())) {
        refuse(m_spec.deleteRefused);
        abortAction();
    }
    if (Commfun::ShowDialog(QStringLiteral("UMS10000008"), 0, kDefaultNo) != kAnswerYes)
        abortAction();
    const QString number = currentNumber();
    // Afterwards the list stands on the next row (the previous at the end).
    const int row = ADOQuery1.row();
    // With five rows, deleting row 1 picks row 2, and deleting row 4 picks row 3. A single row
    // gives -1 and so an empty number.
    const int neighbour = row + 1 < ADOQuery1.recordCount() ? row + 1 : row - 1;
    const QString next = neighbour >= 0 ? ADOQuery1.value(neighbour, m_spec.tables.key).toString() : QString();
    // Without a delete rule the delete counts as refused with no text: the list is searched again
    // and the event is aborted without a message.
    const DocRuleResult result = m_deleteRule ? m_deleteRule(db(), number) : DocRuleResult{false, QString()};
    if (!result.ok) {
        m_stayOn = number;
        RefreshEvent();
        if (!result.textId.isEmpty())
            refuse(result.textId == m_spec.deleteRefused ? QStringLiteral("CKD00001003") : result.textId);
        abortAction();
    }
    m_stayOn = next;
}

bool TDocStateListForm::openEntry(const QString &number, Entry entry)
{
    bool refused = false;
    // The unique_ptr deletes the dialog on each way out, although this form is its parent too; a
    // deleted child takes itself off its parent's list.
    std::unique_ptr<QWidget> widget(FormRegistry::instance().create(m_spec.entryClass, this, &refused));
    if (refused)
        return false;
    auto *dialog = qobject_cast<QDialog *>(widget.get());
    // invokeMethod looks OpenData up by name and returns false when no such signature exists. The
    // one-argument form is tried first, then the two-argument form with an empty second text.
    bool ready = dialog
                 && (QMetaObject::invokeMethod(dialog, "OpenData", Qt::DirectConnection, Q_ARG(QString, number))
                     || QMetaObject::invokeMethod(dialog, "OpenData", Qt::DirectConnection, Q_ARG(QString, number),
                                                  Q_ARG(QString, QString())));
    // Indexed by Entry: View is 0 and has no command, Insert is 1 and Update is 2. The order here
    // must follow the enum.
    static const char *const commands[] = {nullptr, "ActInsertExecute", "ActUpdateExecute"};
    if (ready && entry != Entry::View)
        ready = QMetaObject::invokeMethod(dialog, commands[int(entry)], Qt::DirectConnection);
    if (!ready) {
        // The package that owns the dialog is not loaded.
        showNotInstalled(m_spec.entryClass);
        return false;
    }
    dialog->setWindowModality(Qt::ApplicationModal);
    // Viewing counts as not saved even when the dialog is accepted, so m_stayOn stays untouched.
    const bool saved = runModal(*dialog) == QDialog::Accepted && entry != Entry::View;
    if (saved) {
        // An insert passes in an empty number, so FKey is how the list learns which document was
        // saved. A dialog without FKey falls back to the number passed in.
        const QString key = dialog->property("FKey").toString();
        m_stayOn = key.isEmpty() ? number : key;
    }
    return saved;
}

void TDocStateListForm::ReportGetValue(const QString &name, QVariant &value)
{
    TBas200_10Form::ReportGetValue(name, value);
    if (name.compare(QLatin1String("ADate"), Qt::CaseInsensitive) == 0)
        value = lblDate->text();
    else if (name.compare(QLatin1String("AFromDate"), Qt::CaseInsensitive) == 0)
        value = edtFromDate->text();
    else if (name.compare(QLatin1String("AToDate"), Qt::CaseInsensitive) == 0)
        value = edtToDate->text();
}

void TDocStateListForm::PrintEvent()
{
    // Emptied first, so that the base print does not meet a file name left over from an earlier
    // call.
    FReportFile.clear();
    TBas200_10Form::PrintEvent();
}

} // namespace ck
