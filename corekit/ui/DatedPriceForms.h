// The forms of a price list keyed by an effective date plus keys (sales
// prices by item and currency, purchase prices by supplier, item and
// currency; ck::DatedPriceTable), on the document-list and one-record
// dialog bases.
//
//   TDatedPriceListForm  the stored prices over the module's fixed query;
//                        new, change and view open the module's dialog (view
//                        opens it for change: a price has no state); delete
//                        asks "UMS10000008" and deletes the current price.
//                        After a save the list is queried again and stands on
//                        the saved price.
//   TDatedPriceDialog    item (code box with the picker over qryInv150 and
//                        the item's name, specification and unit), currency
//                        (cbCurr, the codes of GLD100, the local currency
//                        first chosen), effective date and price. OpenData
//                        loads a stored price (mode "UPD") or prepares a new
//                        one (no key: "ADD", the server's date, price
//                        "0.00"). OK saves through the module's rule, which
//                        checks in its own order; the first problem is shown
//                        with the focus on its control (named after the
//                        control: "edtItem", "cbCurr", "edtDate", "edtPrice"
//                        or a module's own) and the dialog keeps what was
//                        typed.
#pragma once

#include "corekit/base/FieldProblem.h"
#include "corekit/data/DatedPrices.h"
#include "corekit/ui/Bas200_16.h"
#include "corekit/ui/Bas200_Grid.h"

#include <functional>
#include <optional>

class QComboBox;
class QLineEdit;

namespace ck {

class CodeBox;
class DateEdit;

class TDatedPriceDialog : public TBas200_16Form
{
    Q_OBJECT

public:
    // `itemKey` and `currencyKey`: the positions of the item and the
    // currency among the table's keys.
    TDatedPriceDialog(const QString &programCode, const DatedPriceTable &table, int itemKey, int currencyKey,
                      QWidget *parent = nullptr);
    ~TDatedPriceDialog() override;

    CodeBox *edtItem;
    QLineEdit *edtItemName;
    QLineEdit *edtSpec;
    QLineEdit *edtUnit;
    QComboBox *cbCurr;
    DateEdit *edtDate;
    QLineEdit *edtPrice;
    // Items with their units, and the currencies.
    Query qryInv150;
    Query qryGld100;
    // The key of the price on show; none for a new one.
    std::optional<DatedPriceKey> FLoaded;

    // Loads the price stored under `key`; none: a new price.
    void OpenData(const std::optional<DatedPriceKey> &key);

    void SetInterface() override;
    void GetDataInfo() override;
    void SetEmptyInit() override;
    void InsertInit() override;
    // Saves through the module's rule; refuses with its first problem.
    void TableBeforePost() override;
    // The item code left: a code not found empties the item and shows
    // `itemNotFound` (false).
    bool edtItemExit();

    // What the dialog holds, for the rule.
    struct Input
    {
        std::optional<DatedPriceKey> loaded;
        QList<qint64> ownKeys;   // the module's own key values (a supplier), in its order
        QString itemCode;        // as typed
        QString currencyCode;
        QDate date;
        QString price;
    };
    // The save: the problems found (none: written), and the key written.
    struct Saved
    {
        QList<FieldProblem> problems;
        DatedPriceKey key;
    };
    using SaveRule = std::function<Saved(Connection &db, const Input &input)>;

protected:
    // Lays out the item, specification, unit, currency, date and price rows
    // under the six label ids and `pickerIds` for the picker's item code,
    // name, specification, unit code and unit name columns. A module adds its
    // own rows before.
    void addPriceRows(const QStringList &labelIds, const QStringList &pickerIds);
    void setSaveRule(SaveRule rule) { m_save = std::move(rule); }
    // The message of an item code not found.
    void setItemNotFound(const QString &textId) { m_itemNotFound = textId; }
    // A module with keys of its own shows, empties and reads them here.
    virtual void showOwnKeys(const QList<qint64> &) {}
    virtual void clearOwnKeys() {}
    virtual QList<qint64> ownKeys() const { return {}; }

private:
    void fillCurrencies();
    void selectCurrency(const QString &code);
    void showItem(int row);

    DatedPriceTable m_table;
    int m_itemKey;
    int m_currencyKey;
    SaveRule m_save;
    QString m_itemNotFound = QStringLiteral("UMS10000267");
    QStringList m_pickerIds;
};

class TDatedPriceListForm : public TBas200_10Form
{
    Q_OBJECT

public:
    using DialogMaker = std::function<TDatedPriceDialog *(QWidget *parent)>;

    TDatedPriceListForm(const QString &programCode, const DatedPriceTable &table, DialogMaker dialog,
                        QWidget *parent = nullptr);

    void InsertEvent() override;
    void UpdateEvent() override;
    void BrowseEvent() override;
    void DeleteEvent() override;
    void RefreshEvent() override;

    // The key of the current price.
    DatedPriceKey currentKey() const;

protected:
    // Runs the list's fixed query (a module form's constructor calls it last).
    void openPrices(const QString &sql);

private:
    bool openDialog(const std::optional<DatedPriceKey> &key);
    DatedPriceTable m_table;
    DialogMaker m_dialog;
    QString m_sql;
    std::optional<DatedPriceKey> m_stayOn;
};

} // namespace ck

using ck::TDatedPriceDialog;
using ck::TDatedPriceListForm;
