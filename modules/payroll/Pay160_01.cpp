/*
 * Shows salary categories in the inherited grid and the current category's items in a second grid
 * beside it. A row change or a reset of ADOQuery1 leads to loadItems(), which rebuilds the item
 * grid and m_amounts together, so a row number is valid in both. An edited cell goes through
 * itemChanged() straight to pay::setCategoryItem(), without a save step. Adding and changing a
 * category run through openDialog(), which leaves the saved id in m_locateId for afterChange() to
 * find the row again.
 */
#include "Pay160_01.h"

#include "Pay160_02.h"
#include "PayRules.h"

#include "corekit/base/TextStore.h"
#include "corekit/core/Format.h"
#include "corekit/core/FormRegistry.h"
#include "corekit/core/Messages.h"
#include "corekit/data/Sysdata.h"
#include "corekit/ui/ModalRunner.h"

#include <QtGui/QAction>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLayout>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QStyle>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QToolBar>

VE_REGISTER_FORM(TPay160_01Form);

namespace {

// Paired by index with kItemFields and with the ItemColumn order: entry i heads column i of
// dxDBGrid2 and is also the report caption for kItemFields[i]. Reorder all three together.
const QString kItemCaptions[] = {QStringLiteral("PAY16001004"), QStringLiteral("PAY16001005"),
                                 QStringLiteral("PAY16001006"), QStringLiteral("PAY16001007")};
const QString kItemFields[] = {QStringLiteral("P150_002"), QStringLiteral("P150_003"), QStringLiteral("P160B_003"),
                               QStringLiteral("P160B_004")};
// Data role on the ColCode cell that holds the item's id; itemChanged() reads it back to know
// which item to store.
constexpr int kItemRole = Qt::UserRole;
// Category amounts show with two decimals and are typed the same way.
const QString kAmountFormat = QStringLiteral("0.00");

QString amountText(ck::Money amount)
{
    return ck::formatFloat(kAmountFormat, amount);
}

} // namespace

TPay160_01Form::TPay160_01Form(QWidget *parent) : TBas200_06Form(QStringLiteral("PAY160"), parent)
{
    setObjectName(QStringLiteral("Pay160_01Form"));
    setListColumns({{"P160A_002", "PAY16001002", 90}, {"P160A_003", "PAY16001003", 160}});

    dxDBGrid2 = new QTableWidget(this);
    dxDBGrid2->setObjectName(QStringLiteral("dxDBGrid2"));
    dxDBGrid2->setColumnCount(4);
    dxDBGrid2->setSelectionBehavior(QAbstractItemView::SelectRows);
    dxDBGrid2->setSelectionMode(QAbstractItemView::SingleSelection);
    dxDBGrid2->verticalHeader()->hide();
    dxDBGrid2->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
    dxDBGrid2->horizontalHeader()->setStretchLastSection(false);
    dxDBGrid2->setColumnWidth(ColCode, 80);
    dxDBGrid2->setColumnWidth(ColName, 160);
    dxDBGrid2->setColumnWidth(ColAmount, 100);
    dxDBGrid2->setColumnWidth(ColSelected, 60);
    dxDBGrid2->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                               | QAbstractItemView::AnyKeyPressed);
    auto *splitter = new QSplitter(this);
    // replaceWidget() hands back the layout item that held dxDBGrid1, and the caller owns it,
    // hence the delete. The grid itself survives and moves into the splitter on the next line.
    delete layout()->replaceWidget(dxDBGrid1, splitter);
    splitter->addWidget(dxDBGrid1);
    splitter->addWidget(dxDBGrid2);
    splitter->setStretchFactor(0, 2);
    splitter->setStretchFactor(1, 3);
    // QTableWidget also emits itemChanged for changes made by code, so loadItems() sets m_loading
    // and itemChanged() blocks signals while they write cells.
    connect(dxDBGrid2, &QTableWidget::itemChanged, this, &TPay160_01Form::itemChanged);

    const ck::NavigationActions nav = ck::addNavigationActions(*this, ActInsert);
    ActFirst = nav.first;
    ActPrior = nav.prior;
    ActNext = nav.next;
    ActLast = nav.last;
    ActSave = new QAction(style()->standardIcon(QStyle::SP_DialogSaveButton), QString(), this);
    ActSave->setObjectName(QStringLiteral("ActSave"));
    ActCancel = new QAction(style()->standardIcon(QStyle::SP_DialogCancelButton), QString(), this);
    ActCancel->setObjectName(QStringLiteral("ActCancel"));
    ToolBar1->insertActions(ActRefresh, {ActSave, ActCancel});
    ToolBar1->insertSeparator(ActRefresh);
    ActBrowse->setVisible(false);
    // Both signals are needed: a reopened query replaces the rows, and moving within it changes
    // only the current one. Either way the item grid must follow.
    connect(&ADOQuery1, &ck::DataSet::currentRowChanged, this, [this] { loadItems(); });
    connect(&ADOQuery1, &ck::DataSet::resetDone, this, [this] { loadItems(); });

    resize(960, 560);
    SetInterface();
    applyRights();
    runAction([this] { openList(QStringLiteral("select * from PAY160A order by P160A_002")); });
    SetButtonState(false);
}

void TPay160_01Form::SetInterface()
{
    TBas200_06Form::SetInterface();
    setWindowTitle(Commfun::GetDBString(QStringLiteral("PAY16001001"), 1));
    // Lets the method run before the constructor has made the item grid and the actions whose
    // texts are set below.
    if (!dxDBGrid2)
        return;
    QStringList headers;
    for (const QString &id : kItemCaptions)
        headers.append(Commfun::GetDBString(id, 1));
    dxDBGrid2->setHorizontalHeaderLabels(headers);
    ActSave->setText(Commfun::GetDBString(QStringLiteral("CKU10001004"), 1));
    ActCancel->setText(Commfun::GetDBString(QStringLiteral("CKU10001005"), 1));
}

// Runs after the base has set the actions by rights, then overrides two results: Save and Cancel
// stay disabled, and the item grid stays enabled so that it can be read and scrolled without the
// update right. Editing is limited per cell in loadItems().
void TPay160_01Form::applyRights()
{
    TBas200_06Form::applyRights();
    if (ActSave) {
        ActSave->setEnabled(false);
        ActCancel->setEnabled(false);
    }
    if (dxDBGrid2)
        dxDBGrid2->setEnabled(true);
}

// While editing, the insert, update, delete and print actions are switched off directly;
// afterwards applyRights() restores them, so an action the user has no right to is not enabled by
// leaving edit mode.
void TPay160_01Form::SetButtonState(bool editing)
{
    ck::updateNavigationActions({ActFirst, ActPrior, ActNext, ActLast}, *this, editing);
    if (editing) {
        for (QAction *a : {ActInsert, ActUpdate, ActDelete, ActPrint})
            a->setEnabled(false);
    } else {
        applyRights();
    }
}

// Returns 0 when no row is current; loadItems() takes that as no category and leaves the item grid
// empty.
qint64 TPay160_01Form::currentCategory() const
{
    return ADOQuery1.row() >= 0 ? ADOQuery1.value(QStringLiteral("P160A_001")).toLongLong() : 0;
}

void TPay160_01Form::loadItems()
{
    if (!dxDBGrid2)
        return;
    // Stays set until the rows are complete, because each setItem() below could otherwise reach
    // itemChanged() with half a row and write back to the database.
    m_loading = true;
    dxDBGrid2->setRowCount(0);
    m_amounts.clear();
    const qint64 category = currentCategory();
    // Amounts are changed with the update right.
    const bool editable = hasRight(2);
    if (category != 0) {
        runAction([&] {
            const QList<pay::CategoryItem> items = pay::categoryItems(ck::accountSetConnection(), category);
            dxDBGrid2->setRowCount(int(items.size()));
            for (int r = 0; r < items.size(); ++r) {
                const pay::CategoryItem &it = items.at(r);
                auto *code = new QTableWidgetItem(it.code);
                code->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
                code->setData(kItemRole, it.item);
                auto *name = new QTableWidgetItem(it.name);
                name->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
                auto *amount = new QTableWidgetItem(amountText(it.amount));
                amount->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
                // Without right 2 the amount cell lacks the editable flag and the selection cell
                // lacks the checkable flag, so neither can be changed although the grid is
                // enabled.
                amount->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | (editable ? Qt::ItemIsEditable : Qt::NoItemFlags));
                auto *selected = new QTableWidgetItem;
                selected->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable
                                   | (editable ? Qt::ItemIsUserCheckable : Qt::NoItemFlags));
                selected->setCheckState(it.selected ? Qt::Checked : Qt::Unchecked);
                dxDBGrid2->setItem(r, ColCode, code);
                dxDBGrid2->setItem(r, ColName, name);
                dxDBGrid2->setItem(r, ColAmount, amount);
                dxDBGrid2->setItem(r, ColSelected, selected);
                // Appended in row order, since itemChanged() looks the stored amount up by row
                // number.
                m_amounts.append(it.amount);
            }
        });
    }
    m_loading = false;
}

// Stores an edited amount or check mark. Amount and selection are written together whichever of
// them changed, so both cells are read first. m_amounts keeps the last stored amount until the
// write succeeds.
void TPay160_01Form::itemChanged(QTableWidgetItem *cell)
{
    if (m_loading || !cell || (cell->column() != ColAmount && cell->column() != ColSelected))
        return;
    const int row = cell->row();
    const qint64 item = dxDBGrid2->item(row, ColCode)->data(kItemRole).toLongLong();
    QTableWidgetItem *amountCell = dxDBGrid2->item(row, ColAmount);
    QTableWidgetItem *selectedCell = dxDBGrid2->item(row, ColSelected);
    if (!amountCell || !selectedCell)
        return;
    const std::optional<ck::Money> amount = ck::parseMoney(kAmountFormat, amountCell->text());
    // The setText() calls below would emit itemChanged again and store the row a second time.
    const QSignalBlocker block(dxDBGrid2);
    // Text that does not parse is not stored: with 1200 in m_amounts, the cell goes back to
    // 1200.00 and the message follows.
    if (!amount) {
        amountCell->setText(amountText(m_amounts.at(row)));
        Commfun::ShowMsg(QStringLiteral("PAY16003001"), 0);
        return;
    }
    const bool stored = runAction([&] {
        pay::setCategoryItem(ck::accountSetConnection(), currentCategory(), item, *amount, selectedCell->checkState() == Qt::Checked);
    });
    // Reading the category again undoes the amount and the check mark alike. It also deletes the
    // cells, so amountCell and selectedCell must not be used after it.
    if (!stored) {
        loadItems();
        return;
    }
    // The new amount becomes the value to fall back on, and the cell is rewritten in the display
    // format: 1500 typed shows as 1500.00.
    m_amounts[row] = *amount;
    amountCell->setText(amountText(*amount));
}

// Serves insert and update; only an update fills the dialog from the current row. Unless the
// dialog is accepted, the action is aborted. The saved id is kept for afterChange().
void TPay160_01Form::openDialog(bool update)
{
    TPay160_02Form dialog(this);
    if (update)
        dialog.OpenData(currentCategory(), ADOQuery1.value(QStringLiteral("P160A_002")).toString(),
                        ADOQuery1.value(QStringLiteral("P160A_003")).toString());
    if (ck::runModal(dialog) != QDialog::Accepted)
        ck::abortAction();
    m_locateId = dialog.savedId();
}

void TPay160_01Form::InsertEvent()
{
    TBas200_06Form::InsertEvent();
    openDialog(false);
}

void TPay160_01Form::UpdateEvent()
{
    TBas200_06Form::UpdateEvent();
    openDialog(true);
}

// Takes the same route as the update action, so browsing a row opens the change dialog through the
// update handling.
void TPay160_01Form::BrowseEvent()
{
    ActUpdateExecute();
}

void TPay160_01Form::DeleteEvent()
{
    TBas200_06Form::DeleteEvent();
    // An empty result means the category was deleted; otherwise it is the id of the message that
    // tells why not, and the action is aborted.
    const QString refusal = pay::deleteCategory(ck::accountSetConnection(), currentCategory());
    if (!refusal.isEmpty()) {
        Commfun::ShowMsg(refusal, 0);
        ck::abortAction();
    }
}

void TPay160_01Form::afterChange()
{
    TBas200_06Form::afterChange();
    // Set only after an accepted dialog; after a deletion it is 0 and the current row is left
    // alone. It is cleared once used, so a later change does not jump back to this row.
    if (m_locateId != 0) {
        ADOQuery1.locate(QStringLiteral("P160A_001"), m_locateId);
        m_locateId = 0;
    }
    // Called directly so that the items are read again even if the current row did not move.
    loadItems();
}

void TPay160_01Form::ReportGetValue(const QString &name, QVariant &value)
{
    TBas200_06Form::ReportGetValue(name, value);
    // For the four item fields the column caption replaces whatever the base supplied, ignoring
    // case: p150_002 gets the text of PAY16001004. Other names keep the base's value. The bound
    // must match the length of both arrays.
    for (int i = 0; i < 4; ++i) {
        if (name.compare(kItemFields[i], Qt::CaseInsensitive) == 0)
            value = Commfun::GetDBString(kItemCaptions[i], 1);
    }
}
