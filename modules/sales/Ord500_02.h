// TOrd500_02Form: the entry dialog of a sales quotation, and under the name
// TOrd510_02Form the same dialog for a sales order (one class; the name it
// is created by picks the document). OpenData(number): the document of that
// number, shown only; an empty number prepares a new one. ActInsertExecute /
// ActUpdateExecute make it editable (an edit only while the document is new,
// state 0). OK saves header and lines through the sales rules in one
// transaction and closes; every problem found is shown and nothing is saved.
//
// While editing, a line's price is proposed (special price rule, else the
// dated list price in the document's currency, else zero) whenever its item,
// its quantity or the document's date, customer, salesman or currency
// changes. Prices, discount amounts and special charges can be typed only
// as the sales parameters allow; figures and totals are shown to the cent as
// they will be stored.
#pragma once

#include "OrdEntryRules.h"

#include "corekit/ui/Bas100_01.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

namespace ck {
class DateEdit;
}

class TOrd500_02Form : public TBas100_01Form
{
    Q_OBJECT
    Q_PROPERTY(QString FMode MEMBER FMode)
    Q_PROPERTY(QString FKey MEMBER FKey)

public:
    // The columns of the line grid.
    enum LineColumn {
        ColItem, ColUnit, ColQuantity, ColPrice, ColDiscountRate, ColDiscount, ColTaxRate,
        ColAmount, ColNet, ColTax, ColReceivable, LineColumnCount
    };

    explicit TOrd500_02Form(ord::Doc doc, QWidget *parent = nullptr);

    Q_INVOKABLE void OpenData(const QString &number, const QString &unused = QString());
    Q_INVOKABLE void ActInsertExecute();
    Q_INVOKABLE void ActUpdateExecute();
    // Saves; true when saved (the dialog is then accepted).
    bool bbtnOkClick();

    // Lines: add one (the cursor on its item), remove the current one.
    void addLine();
    void deleteLine();
    // Sets a line's item or unit by id (what choosing it in its box does).
    void setLineItem(int row, qint64 item);
    void setLineUnit(int row, qint64 unit);

    ord::Doc document() const { return m_doc; }
    // "ADD", "UPD" or "" (view).
    QString FMode;
    // The document shown; after a save the number written.
    QString FKey;

    QLineEdit *edtCode;
    QComboBox *cbType;
    ck::DateEdit *edtDate;
    QComboBox *cbCustomer;
    QComboBox *cbSalesman;
    QComboBox *cbCurr;
    QLineEdit *edtRate;
    QComboBox *cbTerm;
    QComboBox *cbPlace;
    QComboBox *cbMethod;
    QLineEdit *edtDiscountRate;
    QLineEdit *edtCharges;
    QPlainTextEdit *memTerms;
    QPlainTextEdit *memRemarks;
    QTableWidget *grdLines;
    QPushButton *btnAddLine;
    QPushButton *btnDeleteLine;
    QLineEdit *edtTotal;
    QLineEdit *edtDiscount;
    QLineEdit *edtReceivable;
    QPushButton *bbtnOk;
    QPushButton *bbtnExit;

    // What the boxes hold, as it would be saved.
    ord::DocumentInput input() const;

private:
    // The text id of the dialog's own captions: "<prefix>" + three digits.
    QString tid(int n) const;
    QLabel *addLabelled(class QFormLayout *form, const QString &labelId, QWidget *editor, bool key = false);
    void fillLists();
    void fillAddresses();
    void showDocument(const ord::StoredDocument &stored);
    void prepareNew();
    void setEditable(bool editable);
    void currencyChosen();
    // Proposes the prices and rates of the lines and the document's discount
    // where they were not typed, then recomputes the figures. Special price
    // rules may measure the whole document, so every line is proposed again
    // whichever changed.
    void propose();
    ord::DocumentQuery documentQuery() const;
    void recompute();
    void cellEdited(int row, int column);
    QString cellText(int row, int column) const;
    void setCellText(int row, int column, const QString &text);
    // Marks a price, discount or rate cell as typed or proposed. Quietly: a
    // changed item role signals cellChanged, which would take it for typing.
    void markTyped(int row, int column, bool typed);
    QComboBox *lineBox(int row, int column) const;
    void fillUnitBox(int row, qint64 item, qint64 unit);
    // The control (or line cell) a problem names, focused.
    void focusProblem(const ord::Problem &problem);
    QString fieldLabel(const ord::Problem &problem) const;

    ord::Doc m_doc;
    ord::SalesParams m_params;
    bool m_autoCode = false;
    bool m_editable = false;
    bool m_filling = false;
    bool m_rateTyped = false;                       // the document's discount rate typed by hand
    std::optional<ck::Money> m_orderDiscount;       // an order-level rule's amount
    QList<std::pair<qint64, QString>> m_items;   // id, "code name"
    QList<std::pair<qint64, QString>> m_units;
};

// The order dialog is the quotation dialog for orders.
using TOrd510_02Form = TOrd500_02Form;
