/*
 * Provides the list and the dialog for prices stored under several keys and a date. The list has a
 * maker function create the dialog, passes it a key or none, and after an accepted dialog takes
 * over its FLoaded as the price to stand on at the next refresh. The dialog translates between
 * stored keys and visible codes through its two queries, and hands its contents to a save rule
 * that the module must set. Problems come back from that rule as data and are shown here.
 */
#include "corekit/ui/DatedPriceForms.h"

#include "corekit/base/Connection.h"
#include "corekit/base/TextStore.h"
#include "corekit/core/Messages.h"
#include "corekit/core/Session.h"
#include "corekit/data/Commfun.h"
#include "corekit/data/Sysdata.h"
#include "corekit/ui/BaseFormsInput.h"
#include "corekit/ui/CodeBox.h"
#include "corekit/ui/DateEdit.h"
#include "corekit/ui/ModalRunner.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeView>

#include <memory>

namespace ck {

namespace {

// Null while there is no SYSDM, so the dialog's methods test the result before they use it.
Connection *priceConnection()
{
    return SYSDM() ? &SYSDM()->ADOC : nullptr;
}

QLineEdit *priceDisplayBox(QWidget *parent, const char *name)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setEnabled(false);
    return edit;
}

} // namespace

// --- the dialog ---------------------------------------------------------------------------

TDatedPriceDialog::TDatedPriceDialog(const QString &programCode, const DatedPriceTable &table, int itemKey,
                                     int currencyKey, QWidget *parent)
    : TBas200_16Form(programCode, parent), qryInv150(priceConnection()), qryGld100(priceConnection()),
      m_table(table), m_itemKey(itemKey), m_currencyKey(currencyKey)
{
    qryInv150.setObjectName(QStringLiteral("qryInv150"));
    // The join drops an item whose unit has no row in INV140: such an item is missing from the
    // picker, and its code counts as not found.
    qryInv150.setSQL(QStringLiteral("select I150_001,I150_002,I150_003,I150_004,I140_001,I140_002,I140_003"
                                    " from INV150,INV140 where I150_011=I140_001 order by I150_002"));
    qryGld100.setObjectName(QStringLiteral("qryGld100"));
    qryGld100.setSQL(QStringLiteral("select * from GLD100 order by G100_002"));

    edtItem = new CodeBox(Panel1);
    edtItem->setObjectName(QStringLiteral("edtItem"));
    edtItem->button()->setObjectName(QStringLiteral("sbItem"));
    edtItemName = priceDisplayBox(Panel1, "edtItemName");
    edtSpec = priceDisplayBox(Panel1, "edtSpec");
    edtUnit = priceDisplayBox(Panel1, "edtUnit");
    cbCurr = new QComboBox(Panel1);
    cbCurr->setObjectName(QStringLiteral("cbCurr"));
    edtDate = new DateEdit(Panel1);
    edtDate->setObjectName(QStringLiteral("edtDate"));
    edtPrice = new QLineEdit(Panel1);
    edtPrice->setObjectName(QStringLiteral("edtPrice"));
    // A price is never negative; it keeps the four decimals of its column.
    makeNumberBox(edtPrice, NumberRule::decimal(4));
    connect(edtItem, &CodeBox::picked, this, [this] { showItem(qryInv150.row()); });
    connect(edtItem, &CodeBox::left, this, [this] { runAction([this] { edtItemExit(); }); });
    // Opened at once, because typed codes and loaded keys are looked up in it without the picker
    // ever being used.
    qryInv150.open();
}

TDatedPriceDialog::~TDatedPriceDialog() = default;

void TDatedPriceDialog::addPriceRows(const QStringList &labelIds, const QStringList &pickerIds)
{
    m_pickerIds = pickerIds;
    auto *item = new QWidget(Panel1);
    auto *itemRow = new QHBoxLayout(item);
    itemRow->setContentsMargins(0, 0, 0, 0);
    itemRow->addWidget(edtItem);
    itemRow->addWidget(edtItemName, 1);
    // The order must match labelIds: item, specification, unit, currency, date, price.
    const QList<QWidget *> rows{item, edtSpec, edtUnit, cbCurr, edtDate, edtPrice};
    for (int i = 0; i < rows.size(); ++i) {
        QLabel *label = addEditRow(labelIds.value(i), rows.at(i));
        if (i == 0)
            label->setBuddy(edtItem->edit());
        // Marks item, currency, date and price (rows 0, 3, 4 and 5); specification and unit only
        // display what belongs to the item.
        if (i == 0 || i >= 3)
            markKeyField(label);
    }
    edtItem->setLookup(&qryInv150, QStringLiteral("I150_002"),
                       {{"I150_002", pickerIds.value(0), 100},
                        {"I150_003", pickerIds.value(1), 160},
                        {"I150_004", pickerIds.value(2), 120},
                        {"I140_002", pickerIds.value(3), 60},
                        {"I140_003", pickerIds.value(4), 80}});
}

void TDatedPriceDialog::SetInterface()
{
    TBas200_16Form::SetInterface();
    fillCurrencies();
    // The currencies must be in the box by now, since selectCurrency searches its entries.
    selectCurrency(session().ACurrID);
}

void TDatedPriceDialog::fillCurrencies()
{
    cbCurr->clear();
    qryGld100.close();
    qryGld100.open();
    for (int r = 0; r < qryGld100.recordCount(); ++r)
        cbCurr->addItem(qryGld100.value(r, QStringLiteral("G100_002")).toString());
}

void TDatedPriceDialog::selectCurrency(const QString &code)
{
    // The whole code must match, including case. A code that is not in the list gives index -1,
    // which leaves no currency selected.
    cbCurr->setCurrentIndex(cbCurr->findText(code, Qt::MatchFixedString | Qt::MatchCaseSensitive));
}

void TDatedPriceDialog::showItem(int row)
{
    // A negative row stands for no item and empties the code together with the fields that
    // describe it.
    if (row < 0) {
        edtItem->setCode(QString());
        for (QLineEdit *e : {edtItemName, edtSpec, edtUnit})
            e->clear();
        return;
    }
    edtItem->setCode(qryInv150.value(row, QStringLiteral("I150_002")).toString());
    edtItemName->setText(qryInv150.value(row, QStringLiteral("I150_003")).toString());
    edtSpec->setText(qryInv150.value(row, QStringLiteral("I150_004")).toString());
    edtUnit->setText(qryInv150.value(row, QStringLiteral("I140_003")).toString());
}

bool TDatedPriceDialog::edtItemExit()
{
    // As typed (CodeBox::code() trims): blanks around a code do not match.
    const QString code = edtItem->edit()->text();
    if (code.trimmed().isEmpty())
        return true;
    // A successful locate also makes the found row current, which is why row() can be passed on
    // directly.
    if (qryInv150.locate(QStringLiteral("I150_002"), code)) {
        showItem(qryInv150.row());
        return true;
    }
    showItem(-1);
    showProblem({QStringLiteral("edtItem"), m_itemNotFound}, edtItem->edit());
    return false;
}

void TDatedPriceDialog::OpenData(const std::optional<DatedPriceKey> &key)
{
    FLoaded.reset();
    FMode = QStringLiteral("ADD");
    // A key alone does not make this a change: if no price is stored under it any more, the dialog
    // opens in mode "ADD" with FLoaded empty.
    if (key && priceConnection() && storedDatedPrice(*priceConnection(), m_table, *key)) {
        FLoaded = key;
        FMode = QStringLiteral("UPD");
    }
    ADOQuery1AfterScroll();
}

void TDatedPriceDialog::GetDataInfo()
{
    TBas200_16Form::GetDataInfo();
    if (!FLoaded || !priceConnection())
        return;
    const std::optional<Money> price = storedDatedPrice(*priceConnection(), m_table, *FLoaded);
    // Stored prices refer to the item by I150_001, while the box shows the code from I150_002. An
    // item missing from the query leaves the item fields empty.
    showItem(qryInv150.locate(QStringLiteral("I150_001"), FLoaded->keys.value(m_itemKey)) ? qryInv150.row() : -1);
    selectCurrency(qryGld100.locate(QStringLiteral("G100_001"), FLoaded->keys.value(m_currencyKey))
                       ? qryGld100.value(QStringLiteral("G100_002")).toString()
                       : QString());
    edtDate->setDate(FLoaded->date);
    edtPrice->setText(price ? price->toString() : QString());
    QList<qint64> own = FLoaded->keys;
    // The higher position goes first so that the lower one stays valid. With keys 7, 12, 3, the
    // item at 1 and the currency at 2, removing position 2 leaves 7, 12, and removing position 1
    // leaves 7, the module's own key.
    own.removeAt(std::max(m_itemKey, m_currencyKey));
    own.removeAt(std::min(m_itemKey, m_currencyKey));
    showOwnKeys(own);
}

void TDatedPriceDialog::InsertInit()
{
    TBas200_16Form::InsertInit();
    SetEmptyInit();
}

void TDatedPriceDialog::SetEmptyInit()
{
    TBas200_16Form::SetEmptyInit();
    showItem(-1);
    clearOwnKeys();
    selectCurrency(session().ACurrID);
    // The local date serves only when there is no connection to ask for the server's.
    edtDate->setDate(priceConnection() ? Commfun::GetServerDate(*priceConnection()).date() : QDate::currentDate());
    edtPrice->setText(QStringLiteral("0.00"));
    if (isVisible())
        edtItem->edit()->setFocus();
}

void TDatedPriceDialog::TableBeforePost()
{
    TBas200_16Form::TableBeforePost();
    if (!m_save || !priceConnection())
        return;
    Input in;
    in.loaded = FLoaded;
    in.ownKeys = ownKeys();
    // Passed untrimmed, the same text that edtItemExit looks up, so both judge what was really
    // typed.
    in.itemCode = edtItem->edit()->text();
    in.currencyCode = cbCurr->currentText();
    in.date = edtDate->date();
    in.price = edtPrice->text();
    const Saved saved = m_save(*priceConnection(), in);
    if (!saved.problems.isEmpty()) {
        const FieldProblem &p = saved.problems.first();
        // The code box is a composite, so the focus goes to its inner edit. Other controls are
        // found by object name, so a rule must name its problems after those.
        QWidget *control = p.field == QLatin1String("edtItem") ? edtItem->edit() : findChild<QWidget *>(p.field);
        showProblem(p, control);
        // FLoaded below must keep its old value after a refusal, so this relies on abortAction not
        // returning.
        abortAction();
    }
    // The written key may differ from the loaded one, for example after a change of date, and the
    // list needs the new one to find the price again.
    FLoaded = saved.key;
}

// --- the list ------------------------------------------------------------------------------

TDatedPriceListForm::TDatedPriceListForm(const QString &programCode, const DatedPriceTable &table, DialogMaker dialog,
                                         QWidget *parent)
    : TBas200_10Form(programCode, parent), m_table(table), m_dialog(std::move(dialog))
{
    Panel1->hide();
}

void TDatedPriceListForm::openPrices(const QString &sql)
{
    // Kept so that RefreshEvent can run the same query again.
    m_sql = sql;
    openList(m_sql);
}

DatedPriceKey TDatedPriceListForm::currentKey() const
{
    DatedPriceKey key;
    for (const QString &k : m_table.keys)
        key.keys << ADOQuery1.value(k).toLongLong();
    // Only the day belongs to the key; RefreshEvent turns it back into the start of that day to
    // search for it.
    key.date = ADOQuery1.value(m_table.date).toDateTime().date();
    return key;
}

bool TDatedPriceListForm::openDialog(const std::optional<DatedPriceKey> &key)
{
    // The maker must return a newly allocated dialog. It is deleted here on every path, although
    // it also has this form as its parent.
    std::unique_ptr<TDatedPriceDialog> dialog(m_dialog(this));
    dialog->OpenData(key);
    if (runModal(*dialog) != QDialog::Accepted)
        return false;
    m_stayOn = dialog->FLoaded;
    return true;
}

void TDatedPriceListForm::InsertEvent()
{
    TBas200_10Form::InsertEvent();
    if (!openDialog(std::nullopt))
        abortAction();
}

void TDatedPriceListForm::UpdateEvent()
{
    TBas200_10Form::UpdateEvent();
    if (!openDialog(currentKey()))
        abortAction();
}

void TDatedPriceListForm::BrowseEvent()
{
    TBas200_10Form::BrowseEvent();
    // A price has no state: viewing it opens it for change.
    ActUpdateExecute();
}

void TDatedPriceListForm::DeleteEvent()
{
    // Any answer but yes stops here; abortAction has to leave the method, or the delete below
    // would run.
    if (Commfun::ShowDialog(QStringLiteral("UMS10000008"), 0, kDefaultNo) != kAnswerYes)
        abortAction();
    const DatedPriceKey key = currentKey();
    const int row = ADOQuery1.row();
    // The row to stand on afterwards: the next one, or the previous one at the end. Of five rows,
    // deleting row 2 picks row 3, and deleting row 4 also picks row 3. A single row gives -1, so
    // nothing is remembered.
    const int neighbour = row + 1 < ADOQuery1.recordCount() ? row + 1 : row - 1;
    if (neighbour >= 0) {
        ADOQuery1.setRow(neighbour);
        m_stayOn = currentKey();
        // Back to the row being deleted; the move only served to read the neighbour's key through
        // currentKey().
        ADOQuery1.setRow(row);
    }
    if (!deleteDatedPrice(SYSDM()->ADOC, m_table, key)) {
        // Gone meanwhile: the list shows what is stored.
        Commfun::ShowMsg(QStringLiteral("CKD00001003"), 0);
    }
}

void TDatedPriceListForm::RefreshEvent()
{
    if (m_sql.isEmpty()) {
        TBas200_10Form::RefreshEvent();
        return;
    }
    // Taken before the query runs again, because currentKey() reads the current row. A price
    // remembered by a save or delete takes precedence over that row.
    const std::optional<DatedPriceKey> stay = m_stayOn ? m_stayOn : (ADOQuery1.isEmpty() ? std::nullopt
                                                                                         : std::optional(currentKey()));
    // Valid for one refresh only; the next one stays on whatever row is current then.
    m_stayOn.reset();
    openList(m_sql);
    if (!stay)
        return;
    QStringList fields = m_table.keys;
    // The date comes last among the fields, and the values below are built in the same order, as
    // locate pairs them by position.
    fields << m_table.date;
    QVariantList values;
    for (qint64 k : stay->keys)
        values << k;
    values << stay->date.startOfDay();
    // If the price is no longer in the list, the row that openList left current stays.
    if (ADOQuery1.locate(fields, values))
        dxDBGrid1->syncToDataSet();
}

} // namespace ck
