/*
 * Runs the entry window of a stock document: header editors in two form columns above a table
 * whose cells are widgets. A derived dialog supplies the header fields, the line columns and the
 * save, while this base moves values in and out of the cells and decides what can be edited. FMode
 * and FKey are the shared state: the mode steers saving and locking, the key steers loading lines,
 * the posted check and posting. OpenData comes first, then ActInsertExecute or ActUpdateExecute if
 * the document is to be changed.
 */
#include "InvEntry.h"

#include "corekit/ui/BaseFormsInput.h"

#include "InvForms.h"
#include "InvTexts.h"

#include "corekit/base/Connection.h"
#include "corekit/core/Messages.h"
#include "corekit/data/AutoCode.h"
#include "corekit/ui/DialogButtons.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QVBoxLayout>

namespace inv {

// The choice survives a refill because its id is read before clearing and looked up afterwards. If
// id 12 is still among the rows it is selected again; if not, the box falls back to the empty
// entry, or to no selection when there is none.
void InvEntryDialog::fillChoice(QComboBox *box, const QString &sql, const QVariantList &params, bool emptyFirst)
{
    const QVariant keep = box->currentData();
    box->clear();
    if (emptyFirst)
        box->addItem(QString(), 0);
    auto c = db().select(sql, params);
    // The two-argument arg() fills both places in one pass, so a code containing "%2" stays as it
    // is.
    while (c->next())
        box->addItem(QStringLiteral("[%1] %2").arg(c->value(1).toString(), c->value(2).toString()),
                     c->value(0).toLongLong());
    const int at = keep.isValid() ? box->findData(keep) : -1;
    // An empty box selects the first entry it receives by itself, so "nothing chosen" has to be
    // set as -1; otherwise a new line would carry the first item unasked.
    box->setCurrentIndex(at >= 0 ? at : (emptyFirst ? 0 : -1));
}

InvEntryDialog::InvEntryDialog(const QString &programCode, QWidget *parent) : TBas100_01Form(programCode, parent)
{
    setEnterMovesFocus(true);
    auto *outer = new QVBoxLayout(this);
    auto *columns = new QHBoxLayout;
    // Taken by reference so that the member array itself is filled; addRow indexes it with 0 or 1.
    for (QFormLayout *&f : m_forms) {
        f = new QFormLayout;
        columns->addLayout(f, 1);
    }
    outer->addLayout(columns);
    lblState = new QLabel(this);
    lblState->setObjectName(QStringLiteral("lblState"));
    outer->addWidget(lblState);
    dxDBGrid1 = new QTableWidget(this);
    dxDBGrid1->setObjectName(QStringLiteral("dxDBGrid1"));
    dxDBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    dxDBGrid1->verticalHeader()->setDefaultSectionSize(26);
    outer->addWidget(dxDBGrid1, 1);
    const ck::DialogButtons buttons = ck::addDialogButtons(this, outer);
    bbtnOk = buttons.ok;
    bbtnExit = buttons.exit;
    bbtnAddLine = new QPushButton(this);
    bbtnAddLine->setObjectName(QStringLiteral("bbtnAddLine"));
    bbtnDelLine = new QPushButton(this);
    bbtnDelLine->setObjectName(QStringLiteral("bbtnDelLine"));
    bbtnPost = new QPushButton(this);
    bbtnPost->setObjectName(QStringLiteral("bbtnPost"));
    buttons.row->insertWidget(0, bbtnAddLine);
    buttons.row->insertWidget(1, bbtnDelLine);
    buttons.row->insertWidget(2, bbtnPost);
    bbtnAddLine->setText(text("INV50002019"));
    bbtnDelLine->setText(text("INV50002020"));
    bbtnOk->setText(text("INV50002021"));
    bbtnPost->setText(text("INV50002022"));
    bbtnExit->setText(text("INV50002023"));
    connect(bbtnOk, &QPushButton::clicked, this, [this] { runAction([this] { bbtnOkClick(); }); });
    connect(bbtnPost, &QPushButton::clicked, this, [this] { runAction([this] { bbtnPostClick(); }); });
    connect(bbtnAddLine, &QPushButton::clicked, this, [this] { runAction([this] { addLine(); }); });
    connect(bbtnDelLine, &QPushButton::clicked, this, [this] {
        if (dxDBGrid1->currentRow() >= 0)
            dxDBGrid1->removeRow(dxDBGrid1->currentRow());
    });
    edtNumber = makeEdit("edtNumber", 30);
    resize(900, 600);
}

QLabel *InvEntryDialog::addRow(const char *textId, QWidget *editor, int column)
{
    auto *label = new QLabel(text(textId), this);
    label->setBuddy(editor);
    m_forms[column]->addRow(label, editor);
    // The number box stays out of m_editors because its lock depends on the numbering rule and the
    // mode, not just on the editable flag.
    if (editor != edtNumber)
        m_editors << editor;
    return label;
}

QComboBox *InvEntryDialog::makeCombo(const char *name)
{
    auto *box = new QComboBox(this);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

QLineEdit *InvEntryDialog::makeEdit(const char *name, int maxLength)
{
    auto *e = new QLineEdit(this);
    e->setObjectName(QString::fromLatin1(name));
    if (maxLength > 0)
        e->setMaxLength(maxLength);
    return e;
}

// Has to run before the first addLine, which builds its cells from m_lineColumns. Two location
// columns may follow two different warehouse boxes; a change of one box leaves the other column
// alone.
void InvEntryDialog::setLineColumns(const QList<LineColumn> &columns)
{
    m_lineColumns = columns;
    dxDBGrid1->setColumnCount(int(columns.size()));
    QStringList headers;
    for (int i = 0; i < columns.size(); ++i) {
        headers << text(columns.at(i).textId);
        dxDBGrid1->setColumnWidth(i, columns.at(i).width);
        if (QComboBox *wh = columns.at(i).warehouse)
            connect(wh, &QComboBox::currentIndexChanged, this, [this, wh] { refillLocations(wh); });
    }
    dxDBGrid1->setHorizontalHeaderLabels(headers);
}

// Builds one widget per column by cell kind and hands it to the table, which owns it from then on.
// The cells come up enabled, so a caller that only shows the document has to run setEditable
// afterwards.
int InvEntryDialog::addLine()
{
    const int row = dxDBGrid1->rowCount();
    dxDBGrid1->insertRow(row);
    for (int c = 0; c < m_lineColumns.size(); ++c) {
        const LineColumn &col = m_lineColumns.at(c);
        QWidget *w = nullptr;
        switch (col.cell) {
        case Cell::Item: {
            auto *box = new QComboBox;
            // No empty entry here: nothing is chosen at first, and cellId gives 0 until an item is
            // picked.
            fillChoice(box, itemChoiceSql());
            w = box;
            break;
        }
        case Cell::Unit: {
            auto *box = new QComboBox;
            fillChoice(box, unitChoiceSql(), {}, true);
            w = box;
            break;
        }
        case Cell::Location: {
            auto *box = new QComboBox;
            // Offers the locations of the warehouse chosen at this moment; with none chosen the
            // parameter is 0.
            fillChoice(box, locationChoiceSql(), {idOf(col.warehouse)}, true);
            w = box;
            break;
        }
        case Cell::Number:
        case Cell::Text: {
            auto *e = new QLineEdit;
            if (col.cell == Cell::Number)
                ck::makeNumberBox(e, col.number);
            if (col.initial)
                e->setText(QString::fromLatin1(col.initial));
            w = e;
            break;
        }
        }
        w->setAccessibleName(text(col.textId));
        dxDBGrid1->setCellWidget(row, c, w);
    }
    dxDBGrid1->setCurrentCell(row, 0);
    return row;
}

// Gives 0 alike for no choice, for the empty entry and for a cell that holds no picker.
qint64 InvEntryDialog::cellId(int row, int column) const
{
    if (const auto *box = qobject_cast<QComboBox *>(dxDBGrid1->cellWidget(row, column)))
        return box->currentIndex() < 0 ? 0 : box->currentData().toLongLong();
    return 0;
}

QString InvEntryDialog::cellText(int row, int column) const
{
    if (const auto *e = qobject_cast<QLineEdit *>(dxDBGrid1->cellWidget(row, column)))
        return e->text();
    return {};
}

// An invalid value selects id 0, which is the empty entry, or nothing in a picker without one; a
// text box is emptied.
void InvEntryDialog::setCell(int row, int column, const QVariant &value)
{
    QWidget *w = dxDBGrid1->cellWidget(row, column);
    if (auto *box = qobject_cast<QComboBox *>(w))
        selectId(box, value.isValid() ? value : QVariant(0));
    else if (auto *e = qobject_cast<QLineEdit *>(w))
        e->setText(value.isValid() ? value.toString() : QString());
}

// Cells and statement are matched by position: result column 0 goes to line column 0 and so on,
// and a surplus on either side is ignored. FKey must be set before.
void InvEntryDialog::loadLines(const QString &sql)
{
    auto c = db().select(sql, {FKey});
    while (c->next()) {
        const int row = addLine();
        for (int col = 0; col < m_lineColumns.size() && col < c->columnCount(); ++col) {
            const QVariant v = c->value(col);
            const bool number = m_lineColumns.at(col).cell == Cell::Number && v.isValid();
            setCell(row, col, number ? QVariant(ck::Money::fromValue(v).toString()) : v);
        }
    }
}

// Handles the rows that exist now; a line added later reads the warehouse in addLine. A location
// the new warehouse does not offer falls back to the empty entry, id 0.
void InvEntryDialog::refillLocations(QComboBox *warehouse)
{
    for (int c = 0; c < m_lineColumns.size(); ++c) {
        if (m_lineColumns.at(c).warehouse != warehouse)
            continue;
        for (int r = 0; r < dxDBGrid1->rowCount(); ++r)
            if (auto *box = qobject_cast<QComboBox *>(dxDBGrid1->cellWidget(r, c)))
                fillChoice(box, locationChoiceSql(), {idOf(warehouse)}, true);
    }
}

// An id the box does not offer yields index -1: the box shows nothing and idOf reads 0.
void InvEntryDialog::selectId(QComboBox *box, const QVariant &id)
{
    box->setCurrentIndex(box->findData(id.toLongLong()));
}

qint64 InvEntryDialog::idOf(const QComboBox *box) const
{
    return box && box->currentIndex() >= 0 ? box->currentData().toLongLong() : 0;
}

// FKey is set before loading because loadLines and isPosted query by it, and setEditable follows
// loading because it walks the cells present by then. The dialog ends in view mode whatever it was
// in before.
void InvEntryDialog::OpenData(const QString &number)
{
    FKey = number;
    FMode.clear();
    dxDBGrid1->setRowCount(0);
    if (number.isEmpty())
        clearRecord();
    else
        loadRecord();
    edtNumber->setText(number);
    setEditable(false);
    showState();
}

void InvEntryDialog::ActInsertExecute()
{
    FMode = QStringLiteral("ADD");
    FKey.clear();
    dxDBGrid1->setRowCount(0);
    clearRecord();
    const bool automatic = Commfun::GetAutoCoding(db(), docCode(kind()));
    edtNumber->clear();
    // With automatic numbering the box is locked and shows a hint; the number comes back from
    // save(). In mode "ADD" setEditable leaves this lock as set here.
    edtNumber->setReadOnly(automatic);
    edtNumber->setPlaceholderText(automatic ? text("INV50002026") : QString());
    addLine();
    setEditable(true);
    showState();
}

// Unlocks the loaded record without testing whether it may change: the list asks editRefusal
// beforehand, and save() can still refuse.
void InvEntryDialog::ActUpdateExecute()
{
    FMode = QStringLiteral("UPD");
    edtNumber->setReadOnly(true);
    setEditable(true);
    showState();
}

void InvEntryDialog::setEditable(bool editable)
{
    for (QWidget *w : std::as_const(m_editors))
        w->setEnabled(editable);
    // Outside "ADD" the number is the key of a stored document and must not be typed over.
    if (FMode != QLatin1String("ADD"))
        edtNumber->setReadOnly(true);
    // The table stays enabled and its cell widgets are switched one by one, so rows can still be
    // selected and scrolled while the document is only shown.
    dxDBGrid1->setEnabled(true);
    for (int r = 0; r < dxDBGrid1->rowCount(); ++r)
        for (int c = 0; c < dxDBGrid1->columnCount(); ++c)
            if (QWidget *w = dxDBGrid1->cellWidget(r, c))
                w->setEnabled(editable);
    bbtnAddLine->setEnabled(editable);
    bbtnDelLine->setEnabled(editable);
    bbtnOk->setEnabled(editable);
}

// Asks the database on each call instead of keeping a flag, so a post made elsewhere is noticed.
// An empty key means nothing is stored yet, hence unposted.
bool InvEntryDialog::isPosted() const
{
    if (FKey.isEmpty())
        return false;
    return kind() == DocKind::InOut
               ? db().value(QStringLiteral("select I500A_016 from INV500A where I500A_001=?"), {FKey}).toInt() != 0
               : db().value(QStringLiteral("select I510A_014 from INV510A where I510A_001=?"), {FKey}).toInt() != 0;
}

void InvEntryDialog::showState()
{
    const bool posted = isPosted();
    lblState->setText(text(posted ? "INV50002024" : "INV50002025"));
    // Posting needs the insert or update right; a posted document offers nothing.
    bbtnPost->setEnabled(!posted && (hasRight(1) || hasRight(2)));
}

QWidget *InvEntryDialog::controlOf(const Problem &p)
{
    if (p.line >= 0) {
        const int column = lineColumn(p.field);
        dxDBGrid1->setCurrentCell(p.line, std::max(column, 0));
        return dxDBGrid1->cellWidget(p.line, std::max(column, 0));
    }
    if (p.field.endsWith(QLatin1String("_001")))
        return edtNumber;
    if (QWidget *w = headerControl(p.field))
        return w;
    // A document without lines: the table.
    return dxDBGrid1;
}

// Number boxes are checked first, so save() is not reached while one fails. A refusal concerns the
// whole document and has no field to focus, so it is shown as a plain message.
bool InvEntryDialog::saveEntered()
{
    if (!ck::checkNumberBoxes(this))
        return false;
    const SaveResult r = save();
    if (!r.refusal.isEmpty()) {
        Commfun::ShowMsg(r.refusal, 0);
        return false;
    }
    if (!r.ok()) {
        showProblems(r.problems, [this](const Problem &p) { return controlOf(p); });
        return false;
    }
    // Taken from the result because an automatic number is known only after saving; bbtnPostClick
    // posts by this key.
    FKey = r.number;
    edtNumber->setText(r.number);
    setQueryAgain(true);
    return true;
}

bool InvEntryDialog::bbtnOkClick()
{
    if (FMode.isEmpty() || !saveEntered())
        return false;
    accept();
    return true;
}

bool InvEntryDialog::bbtnPostClick()
{
    // Asked first: answering No writes nothing, not even what is entered.
    if (Commfun::ShowDialog(QString::fromLatin1(texts::kPostAsk), 0, ck::kDefaultNo) != ck::kAnswerYes)
        return false;
    if (!FMode.isEmpty()) {
        if (!saveEntered())
            return false;
        // The document is stored now. If posting fails the dialog stays open, and another try must
        // update it instead of inserting it a second time.
        FMode = QStringLiteral("UPD");
    }
    if (FKey.isEmpty() || !showResult(post(db(), kind(), FKey)))
        return false;
    // Needed for a post from view mode, where saveEntered did not run.
    setQueryAgain(true);
    Commfun::ShowMsg(QString::fromLatin1(texts::kPosted), 0);
    // Cleared before setEditable, which reads it.
    FMode.clear();
    setEditable(false);
    showState();
    return true;
}

} // namespace inv
