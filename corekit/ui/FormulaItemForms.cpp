/*
 * Three forms maintain the items of a formula table: a list, a three-page wizard that adds or
 * changes one item, and a dialog that reorders them. Column names, captions and labels come from
 * the FormulaItemScreens passed in, so a column is addressed by number through its table. The list
 * runs the other two modally; a cancelled wizard aborts the list's event, a saved one hands back
 * the item's id, and afterChange moves the list to it. The wizard writes nothing before its last
 * page, and the order dialog nothing before OK.
 */
#include "corekit/ui/FormulaItemForms.h"

#include "corekit/base/Connection.h"
#include "corekit/base/TextStore.h"
#include "corekit/core/Messages.h"
#include "corekit/data/Sysdata.h"
#include "corekit/ui/DialogButtons.h"
#include "corekit/ui/ModalRunner.h"
#include "corekit/ui/NavigationActions.h"
#include "corekit/ui/VeFormula.h"

#include <QtGui/QAction>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QStyle>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

namespace ck {

namespace {

void fillEntries(QComboBox *box, const QStringList &ids)
{
    // Clearing the box loses the selection and adding the first entry selects it, so the index is
    // saved and put back. On the first fill it is -1 and the box ends with nothing selected.
    const int current = box->currentIndex();
    box->clear();
    for (const QString &id : ids)
        box->addItem(textOf(id));
    box->setCurrentIndex(current);
}

QLabel *textLabel(QWidget *parent, const QString &id, bool wrap = false)
{
    auto *label = new QLabel(parent);
    // Only the id is stored here; loadLabelTexts turns it into text, so a label stays blank until
    // SetInterface has run.
    label->setProperty("textId", id);
    label->setWordWrap(wrap);
    return label;
}

void loadLabelTexts(QWidget *form)
{
    for (QLabel *label : form->findChildren<QLabel *>()) {
        const QString id = label->property("textId").toString();
        if (!id.isEmpty())
            label->setText(textOf(id));
    }
}

} // namespace

QString codeText(const QStringList &ids, const QVariant &value)
{
    // The value is an index into `ids`: with three ids, 2 gives the third text, while 3, -1, a
    // text that is no number or an unset value gives an empty string.
    if (!value.isValid())
        return QString();
    bool ok = false;
    const int i = value.toInt(&ok);
    return ok && i >= 0 && i < ids.size() ? textOf(ids.at(i)) : QString();
}

// --- wizard ---------------------------------------------------------------------

TFormulaItemWizard::TFormulaItemWizard(const FormulaItemScreens &screens, QWidget *parent)
    : TBas100_01Form(screens.programCode, parent), m_screens(screens)
{
    setObjectName(QStringLiteral("FormulaItemWizard"));
    auto *outer = new QVBoxLayout(this);
    PageControl1 = new QStackedWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    outer->addWidget(PageControl1, 1);

    // The order of the addWidget calls fixes the page numbers, which showPage and bbtnNextClick
    // rely on: 0 welcome, 1 input, 2 summary.
    auto *welcome = new QWidget;
    auto *welcomeLayout = new QVBoxLayout(welcome);
    for (const QString &id : screens.welcomeIds)
        welcomeLayout->addWidget(textLabel(welcome, id, true));
    welcomeLayout->addStretch(1);
    PageControl1->addWidget(welcome);

    auto *inputPage = new QWidget;
    auto *inputLayout = new QVBoxLayout(inputPage);
    inputLayout->addWidget(textLabel(inputPage, screens.promptId, true));
    auto *form = new QFormLayout;
    inputLayout->addLayout(form);
    edtCode = new QLineEdit(inputPage);
    edtCode->setObjectName(QStringLiteral("edtCode"));
    edtCode->setMaxLength(screens.table->codeLength);
    edtName = new QLineEdit(inputPage);
    edtName->setObjectName(QStringLiteral("edtName"));
    edtName->setMaxLength(screens.table->nameLength);
    cbUnit = new QComboBox(inputPage);
    cbUnit->setObjectName(QStringLiteral("cbUnit"));
    cbType = new QComboBox(inputPage);
    cbType->setObjectName(QStringLiteral("cbType"));
    cbAdd = new QComboBox(inputPage);
    cbAdd->setObjectName(QStringLiteral("cbAdd"));
    cbActive = new QCheckBox(inputPage);
    cbActive->setObjectName(QStringLiteral("cbActive"));
    const std::pair<QString, QWidget *> rows[] = {{screens.codeLabelId, edtCode},
                                                  {screens.nameLabelId, edtName},
                                                  {screens.unitLabelId, cbUnit},
                                                  {screens.typeLabelId, cbType},
                                                  {screens.kindLabelId, cbAdd}};
    for (const auto &[id, editor] : rows) {
        // A table without a kind gets no row for it, but cbAdd is still created so that input()
        // and OpenData can use it without a test. Being in no layout, it is hidden below.
        if (editor == cbAdd && !screens.table->hasKind)
            continue;
        QLabel *label = textLabel(inputPage, id);
        label->setBuddy(editor);
        form->addRow(label, editor);
    }
    if (!screens.table->hasKind)
        cbAdd->hide();
    form->addRow(QString(), cbActive);
    inputLayout->addStretch(1);
    PageControl1->addWidget(inputPage);

    auto *summaryPage = new QWidget;
    auto *summaryLayout = new QVBoxLayout(summaryPage);
    summaryLayout->addWidget(textLabel(summaryPage, screens.summaryTitleId, true));
    lblSummary = new QLabel(summaryPage);
    lblSummary->setObjectName(QStringLiteral("lblSummary"));
    lblSummary->setTextInteractionFlags(Qt::TextSelectableByMouse);
    summaryLayout->addWidget(lblSummary);
    summaryLayout->addStretch(1);
    summaryLayout->addWidget(textLabel(summaryPage, screens.summaryHintId, true));
    PageControl1->addWidget(summaryPage);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    bbtnBack = new QPushButton(this);
    bbtnBack->setObjectName(QStringLiteral("bbtnBack"));
    bbtnNext = new QPushButton(this);
    bbtnNext->setObjectName(QStringLiteral("bbtnNext"));
    bbtnNext->setDefault(true);
    bbtnExit = new QPushButton(this);
    bbtnExit->setObjectName(QStringLiteral("bbtnExit"));
    buttons->addWidget(bbtnBack);
    buttons->addWidget(bbtnNext);
    buttons->addWidget(bbtnExit);
    outer->addLayout(buttons);
    connect(bbtnBack, &QPushButton::clicked, this, &TFormulaItemWizard::bbtnBackClick);
    connect(bbtnNext, &QPushButton::clicked, this, &TFormulaItemWizard::bbtnNextClick);
    connect(bbtnExit, &QPushButton::clicked, this, &QDialog::reject);

    resize(520, 380);
    // SetInterface fills the combo boxes, so it has to come before OpenData, which selects entries
    // by index. The wizard starts as a new item; the list calls OpenData again with the real id.
    SetInterface();
    OpenData(0);
}

TFormulaItemWizard::~TFormulaItemWizard() = default;

void TFormulaItemWizard::SetInterface()
{
    TBas100_01Form::SetInterface();
    setWindowTitle(textOf(m_screens.wizardCaption));
    loadLabelTexts(this);
    fillEntries(cbUnit, m_screens.wizardUnitIds);
    fillEntries(cbType, m_screens.wizardTypeIds);
    fillEntries(cbAdd, m_screens.wizardKindIds);
    cbActive->setText(textOf(m_screens.activeLabelId));
    bbtnBack->setText(textOf(m_screens.backId));
    bbtnExit->setText(textOf(m_screens.exitId));
    // Showing the current page again renews the text of the Next button, which depends on the
    // page.
    showPage(page());
}

void TFormulaItemWizard::OpenData(qint64 itemId)
{
    // The editors and the formula are reset first, so a second call carries nothing over from the
    // first. The mode turns to UPD once a row has been read; with an id of 0, no row found or a
    // failed query it stays ADD.
    FItemID = itemId;
    FFormula.clear();
    FStartCode.clear();
    edtCode->clear();
    edtName->clear();
    cbUnit->setCurrentIndex(0);
    cbType->setCurrentIndex(0);
    cbAdd->setCurrentIndex(0);
    cbActive->setChecked(true);
    FMode = QStringLiteral("ADD");
    if (itemId != 0) {
        const FormulaItemTable &t = *m_screens.table;
        // The columns land in `row` in this order: code 0, name 1, type 2, unit 3, formula 4,
        // active 5, and kind 6 when the table has one. A change here has to be matched by the
        // indexes below.
        QStringList columns{t.column(2), t.column(3), t.column(4), t.column(5), t.column(6), t.column(8)};
        if (t.hasKind)
            columns << t.column(9);
        runAction([&] {
            const QVariantList row = accountSetConnection().row(QStringLiteral("select ") + columns.join(QLatin1Char(','))
                                                          + QStringLiteral(" from ") + t.table + QStringLiteral(" where ")
                                                          + t.column(1) + QStringLiteral("=?"),
                                                      {itemId});
            if (row.isEmpty())
                return;
            FMode = QStringLiteral("UPD");
            edtCode->setText(row.at(0).toString().trimmed());
            edtName->setText(row.at(1).toString());
            // A missing type or unit selects no entry instead of the first, so it is not mistaken
            // for code 0.
            cbType->setCurrentIndex(row.at(2).isValid() ? row.at(2).toInt() : -1);
            cbUnit->setCurrentIndex(row.at(3).isValid() ? row.at(3).toInt() : -1);
            FFormula = row.at(4).toString();
            cbActive->setChecked(row.at(5).toInt() != 0);
            if (t.hasKind)
                cbAdd->setCurrentIndex(row.at(6).toInt());
            // The stored code is kept next to the editor's, because input() passes both the old
            // and the typed one on.
            FStartCode = edtCode->text();
        });
    }
    showPage(0);
}

int TFormulaItemWizard::page() const
{
    return PageControl1->currentIndex();
}

void TFormulaItemWizard::showPage(int page)
{
    PageControl1->setCurrentIndex(page);
    bbtnBack->setEnabled(page > 0);
    bbtnNext->setText(textOf(page == 2 ? m_screens.finishId : m_screens.nextId));
    if (page == 1)
        edtCode->setFocus(Qt::OtherFocusReason);
}

FormulaItemInput TFormulaItemWizard::input() const
{
    FormulaItemInput in;
    // A new item goes on as id 0 with no start code. Unit and type may be -1 when nothing is
    // chosen, whereas the kind is raised to 0.
    in.id = FMode == QLatin1String("UPD") ? FItemID : 0;
    in.startCode = FMode == QLatin1String("UPD") ? FStartCode : QString();
    in.code = edtCode->text().trimmed();
    in.name = edtName->text().trimmed();
    in.unit = cbUnit->currentIndex();
    in.type = cbType->currentIndex();
    in.kind = qMax(0, cbAdd->currentIndex());
    in.active = cbActive->isChecked();
    in.formula = FFormula;
    return in;
}

QWidget *TFormulaItemWizard::controlOf(const QString &field) const
{
    const FormulaItemTable &t = *m_screens.table;
    if (field == t.column(3))
        return edtName;
    if (field == t.column(5))
        return cbUnit;
    // The formula has no editor on the input page, so a problem with it points to the type that
    // calls for it. Unlisted columns fall back to the code.
    if (field == t.column(4) || field == t.column(6))
        return cbType;
    return edtCode;
}

void TFormulaItemWizard::bbtnBackClick()
{
    if (page() > 0)
        showPage(page() - 1);
}

bool TFormulaItemWizard::editFormula()
{
    TVeFormulaForm editor(this);
    editor.FMode = FMode;
    editor.FModule = m_screens.moduleCode;
    editor.FItemID = FMode == QLatin1String("UPD") ? int(FItemID) : 0;
    // A new item starts empty, or with what was typed before going back.
    editor.setFormula(FFormula);
    CodeColors(editor.reFormula, false);
    editor.FItemCode = edtCode->text().trimmed();
    editor.FItemName = edtName->text().trimmed();
    editor.OpenData();
    // FFormula changes when the editor is accepted; after a cancel the earlier formula stays and
    // false keeps the wizard on the input page.
    if (runModal(editor) != QDialog::Accepted)
        return false;
    FFormula = editor.formula();
    return true;
}

void TFormulaItemWizard::bbtnNextClick()
{
    if (page() == 0) {
        showPage(1);
        return;
    }
    if (page() == 1) {
        // A return inside the lambda leaves just the lambda, so `ok` carries the result out. It
        // stays false after a problem and when runAction ends early, and the page does not turn.
        bool ok = false;
        runAction([&] {
            const QList<FieldProblem> problems = checkFormulaItem(accountSetConnection(), *m_screens.table, input());
            if (!problems.isEmpty()) {
                showProblem(problems.first(), controlOf(problems.first().field));
                return;
            }
            ok = true;
        });
        if (!ok)
            return;
        // The editor opens each time the input page is left with this type, filled with the
        // formula kept so far.
        if (cbType->currentIndex() == kItemByFormula && !editFormula())
            return;
        fillSummary();
        showPage(2);
        return;
    }
    runAction([&] {
        const FormulaItemSave saved = saveFormulaItem(accountSetConnection(), *m_screens.table, input());
        if (!saved.ok()) {
            // The input page comes back first, so that the control a problem points to is visible.
            showPage(1);
            // A formula error is reported on its own and returns, as the code below takes the
            // first entry of the problem list and needs one to be there.
            if (saved.formulaError) {
                Commfun::ShowMsg(formula::message(*saved.formulaError,
                                                  [](const QString &id) { return Commfun::GetDBString(id, 1); }),
                                 1);
                return;
            }
            showProblem(saved.problems.first(), controlOf(saved.problems.first().field));
            return;
        }
        // The id has to be stored before accept() ends the modal run, since the list reads
        // savedId() right after it.
        m_savedId = saved.id;
        setQueryAgain(true);
        accept();
    });
}

void TFormulaItemWizard::fillSummary()
{
    const auto line = [](const QString &labelId, const QString &value) -> QString {
        // The label text serves as caption once its mnemonic sign and final colon, plain or
        // full-width, are gone: "&Code:" with the value "A1" becomes "Code: A1".
        QString caption = textOf(labelId);
        caption.remove(QLatin1Char('&'));
        if (caption.endsWith(QLatin1Char(':')) || caption.endsWith(QChar(0xFF1A)))
            caption.chop(1);
        return caption + QStringLiteral(": ") + value;
    };
    lblSummary->setText(QStringList{line(m_screens.codeLabelId, edtCode->text().trimmed()),
                                    line(m_screens.nameLabelId, edtName->text().trimmed()),
                                    line(m_screens.unitLabelId, cbUnit->currentText()),
                                    line(m_screens.typeLabelId, cbType->currentText())}
                            .join(QLatin1Char('\n')));
}

// --- order dialog -------------------------------------------------------------------

TFormulaItemOrderForm::TFormulaItemOrderForm(const FormulaItemScreens &screens, QWidget *parent)
    : TBas100_01Form(screens.programCode, parent), m_screens(screens)
{
    setObjectName(QStringLiteral("FormulaItemOrderForm"));
    auto *outer = new QVBoxLayout(this);
    Label1 = textLabel(this, screens.orderTextId, true);
    Label1->setObjectName(QStringLiteral("Label1"));
    outer->addWidget(Label1);
    auto *middle = new QHBoxLayout;
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    Label1->setBuddy(ListBox1);
    middle->addWidget(ListBox1, 1);
    auto *moves = new QVBoxLayout;
    const struct
    {
        QToolButton *TFormulaItemOrderForm::*member;
        const char *name;
        QStyle::StandardPixmap icon;
    } buttons[] = {{&TFormulaItemOrderForm::sbFirst, "sbFirst", QStyle::SP_ArrowUp},
                   {&TFormulaItemOrderForm::sbPrior, "sbPrior", QStyle::SP_ArrowUp},
                   {&TFormulaItemOrderForm::sbNext, "sbNext", QStyle::SP_ArrowDown},
                   {&TFormulaItemOrderForm::sbLast, "sbLast", QStyle::SP_ArrowDown}};
    // Each entry names the member to fill, so one loop creates all four buttons. It has to run
    // before the connect calls below, which use those members.
    for (const auto &b : buttons) {
        auto *button = new QToolButton(this);
        button->setObjectName(QString::fromLatin1(b.name));
        button->setIcon(style()->standardIcon(b.icon));
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        this->*(b.member) = button;
        moves->addWidget(button);
    }
    moves->addStretch(1);
    middle->addLayout(moves);
    outer->addLayout(middle, 1);
    connect(sbFirst, &QToolButton::clicked, this, [this] { moveSelected(0); });
    // On the first line this asks for row -1, and on the last one Next asks for count();
    // moveSelected limits both, so the line stays put.
    connect(sbPrior, &QToolButton::clicked, this, [this] { moveSelected(ListBox1->currentRow() - 1); });
    connect(sbNext, &QToolButton::clicked, this, [this] { moveSelected(ListBox1->currentRow() + 1); });
    connect(sbLast, &QToolButton::clicked, this, [this] { moveSelected(ListBox1->count() - 1); });

    const DialogButtons okRow = addDialogButtons(this, outer);
    bbtnOk = okRow.ok;
    bbtnExit = okRow.exit;
    connect(bbtnOk, &QPushButton::clicked, this, [this] { bbtnOkClick(); });

    resize(460, 420);
    SetInterface();
    runAction([this] {
        for (const ItemOrderEntry &e : itemOrder(accountSetConnection(), *m_screens.table)) {
            auto *line = new QListWidgetItem(orderEntryText(e), ListBox1);
            // The id travels with the line when it moves, so bbtnOkClick can read the new sequence
            // straight from the list.
            line->setData(Qt::UserRole, e.id);
        }
    });
    if (ListBox1->count() > 0)
        ListBox1->setCurrentRow(0);
}

void TFormulaItemOrderForm::SetInterface()
{
    TBas100_01Form::SetInterface();
    setWindowTitle(textOf(m_screens.orderCaptionId));
    loadLabelTexts(this);
    QToolButton *moves[] = {sbFirst, sbPrior, sbNext, sbLast};
    // With fewer than four text ids the remaining buttons keep an empty text.
    for (int i = 0; i < 4 && i < m_screens.moveHintIds.size(); ++i) {
        moves[i]->setText(textOf(m_screens.moveHintIds.at(i)));
        moves[i]->setToolTip(textOf(m_screens.moveHintIds.at(i)));
        moves[i]->setAccessibleName(moves[i]->text());
    }
    bbtnOk->setText(textOf(m_screens.orderOkId));
    bbtnExit->setText(textOf(m_screens.orderExitId));
}

void TFormulaItemOrderForm::moveSelected(int row)
{
    const int from = ListBox1->currentRow();
    if (from < 0 || ListBox1->count() == 0)
        return;
    const int to = qBound(0, row, ListBox1->count() - 1);
    if (to == from)
        return;
    // `to` is the final position in either direction. Moving row 1 to 4 of five lines leaves rows
    // 0 to 3 after the take, and inserting at 4 appends. Between the two calls the list does not
    // own the item.
    QListWidgetItem *line = ListBox1->takeItem(from);
    ListBox1->insertItem(to, line);
    ListBox1->setCurrentRow(to);
}

QStringList TFormulaItemOrderForm::lines() const
{
    QStringList out;
    for (int i = 0; i < ListBox1->count(); ++i)
        out.append(ListBox1->item(i)->text());
    return out;
}

bool TFormulaItemOrderForm::bbtnOkClick()
{
    QList<qint64> ids;
    for (int i = 0; i < ListBox1->count(); ++i)
        ids.append(ListBox1->item(i)->data(Qt::UserRole).toLongLong());
    // The ids go over in the order shown. If the action fails, the dialog stays open with the
    // lines as arranged.
    const bool done = runAction([&] { renumberFormulaItems(accountSetConnection(), *m_screens.table, ids); });
    if (!done)
        return false;
    setQueryAgain(true);
    accept();
    return true;
}

// --- list ----------------------------------------------------------------------------------

TFormulaItemListForm::TFormulaItemListForm(const FormulaItemScreens &screens, QWidget *parent)
    : TBas200_06Form(screens.programCode, parent), m_screens(screens)
{
    const FormulaItemTable &t = *screens.table;
    const NavigationActions nav = addNavigationActions(*this, ActInsert);
    ActFirst = nav.first;
    ActPrior = nav.prior;
    ActNext = nav.next;
    ActLast = nav.last;
    ActSeq = new QAction(this);
    ActSeq->setObjectName(QStringLiteral("ActSeq"));
    ActSeq->setProperty("textId", screens.orderActionId);
    ActSeq->setIcon(style()->standardIcon(QStyle::SP_FileDialogListView));
    addAction(ActSeq);
    // Both insertions go in front of ActRefresh, which gives ActSeq, separator, ActRefresh.
    ToolBar1->insertAction(ActRefresh, ActSeq);
    ToolBar1->insertSeparator(ActRefresh);
    connect(ActSeq, &QAction::triggered, this, &TFormulaItemListForm::ActSeqExecute);

    // Type, unit and kind show as texts.
    const QString typeField = QStringLiteral("FTypeText"), unitField = QStringLiteral("FUnitText"),
                  kindField = QStringLiteral("FKindText");
    for (const QString &f : {typeField, unitField, kindField})
        ADOQuery1.declareField(FieldDef{f, FieldType::String, 30, {}, {}, true, false, true, true});
    ADOQuery1.setOnCalcFields([this, typeField, unitField, kindField](CalcRecord &r) {
        const FormulaItemTable &table = *m_screens.table;
        const QVariant type = r.value(table.column(4));
        QString typeText = codeText(m_screens.typeIds, type);
        // A type outside the known texts shows its raw value, so the cell does not look empty;
        // unit and kind stay blank in that case.
        if (typeText.isEmpty() && type.isValid())
            typeText = type.toString();
        r.setValue(typeField, typeText);
        r.setValue(unitField, codeText(m_screens.unitIds, r.value(table.column(5))));
        if (table.hasKind)
            r.setValue(kindField, codeText(m_screens.kindIds, r.value(table.column(9))));
    });
    QList<GridColumn> columns;
    if (t.hasKind)
        columns.append({kindField, screens.kindFieldId, 70});
    columns.append({t.column(2), screens.fieldIds.value(0), 80});
    columns.append({t.column(3), screens.fieldIds.value(1), 180});
    columns.append({typeField, screens.fieldIds.value(2), 140});
    columns.append({unitField, screens.fieldIds.value(3), 70});
    columns.append({t.column(8), screens.fieldIds.value(6), 60, Qt::AlignCenter, kCheckBoxFormat});
    setListColumns(columns);
    ActBrowse->setVisible(false);
    // Queried again, the list stays on the same item (not the same row).
    ADOQuery1.setUpdateTable(t.table, {t.column(1)}, t.column(1));
    SetInterface();
    runAction([this, &t] {
        // The item sequence in column 7 decides the order, and the code in column 2 settles ties.
        openList(QStringLiteral("select * from ") + t.table + QStringLiteral(" order by ") + t.column(7)
                 + QLatin1Char(',') + t.column(2));
    });
    SetButtonState(false);
}

void TFormulaItemListForm::SetInterface()
{
    TBas200_06Form::SetInterface();
    setWindowTitle(textOf(m_screens.listCaption));
    ActSeq->setText(textOf(m_screens.orderActionId));
    const QString hint = Commfun::GetDBString(m_screens.orderActionId, 2);
    // A result equal to the id is taken to mean that there is no hint text; the id itself is then
    // not set as tooltip.
    if (hint != m_screens.orderActionId)
        ActSeq->setToolTip(hint);
}

void TFormulaItemListForm::applyRights()
{
    TBas200_06Form::applyRights();
    // ActSeqExecute tests the same right again, so the disabled action is not the sole barrier.
    if (ActSeq)
        ActSeq->setEnabled(hasRight(1));
}

void TFormulaItemListForm::SetButtonState(bool editing)
{
    updateNavigationActions({ActFirst, ActPrior, ActNext, ActLast}, *this, editing);
    // With `editing` false these four actions are left as they are; this block does not enable
    // them again.
    if (editing) {
        for (QAction *a : {ActInsert, ActUpdate, ActDelete, ActSeq})
            a->setEnabled(false);
    }
}

void TFormulaItemListForm::openWizard(qint64 itemId)
{
    std::unique_ptr<TFormulaItemWizard> wizard(createWizard());
    wizard->OpenData(itemId);
    // abortAction is relied on not to return: a cancelled wizard must not reach the line that
    // takes its id, and the callers' later steps must be skipped too. The unique_ptr frees the
    // wizard on both paths.
    if (runModal(*wizard) != QDialog::Accepted)
        abortAction();
    m_locateId = wizard->savedId();
}

void TFormulaItemListForm::InsertEvent()
{
    TBas200_06Form::InsertEvent();
    openWizard(0);
}

void TFormulaItemListForm::UpdateEvent()
{
    TBas200_06Form::UpdateEvent();
    const qint64 id = ADOQuery1.value(m_screens.table->column(1)).toLongLong();
    if (isSystemItem(*m_screens.table, id)) {
        Commfun::ShowMsg(QStringLiteral("UMS10000214"), 0);
        abortAction();
    }
    openWizard(id);
}

void TFormulaItemListForm::DeleteEvent()
{
    // The base would ask first; a system item is refused before the question.
    const qint64 id = ADOQuery1.value(m_screens.table->column(1)).toLongLong();
    if (isSystemItem(*m_screens.table, id)) {
        Commfun::ShowMsg(QStringLiteral("UMS10000065"), 0);
        abortAction();
    }
    // The question defaults to No, and an answer other than Yes ends the deletion before the
    // database is touched.
    if (Commfun::ShowDialog(QStringLiteral("UMS10000008"), 0, kDefaultNo) != kAnswerYes)
        abortAction();
    // An empty text means the item was deleted; otherwise the text goes to ShowMsg as the reason
    // for the refusal.
    const QString refusal = deleteFormulaItem(accountSetConnection(), *m_screens.table, id);
    if (!refusal.isEmpty()) {
        Commfun::ShowMsg(refusal, 0);
        abortAction();
    }
}

void TFormulaItemListForm::BrowseEvent()
{
    // A double click edits, as the update action does.
    ActUpdateExecute();
}

void TFormulaItemListForm::ActSeqExecute()
{
    if (!hasRight(1))
        return;
    std::unique_ptr<TFormulaItemOrderForm> dialog(createOrderDialog());
    if (runModal(*dialog) != QDialog::Accepted)
        return;
    // Set before the refresh, so that the form's caller still hears of the new order when the
    // refresh fails.
    setQueryAgain(true);
    runAction([this] { RefreshEvent(); });
}

void TFormulaItemListForm::afterChange()
{
    TBas200_06Form::afterChange();
    // The saved id is used once and then reset, so a later change without the wizard, such as a
    // deletion, does not jump back to it. The buttons follow last because locate may move the
    // current row.
    if (m_locateId != 0) {
        ADOQuery1.locate(m_screens.table->column(1), m_locateId);
        m_locateId = 0;
    }
    SetButtonState();
}

} // namespace ck
