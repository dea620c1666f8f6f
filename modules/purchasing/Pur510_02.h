// TPur510_02Form: the entry dialog of a purchase order. OpenData(number)
// shows that order; an empty number prepares a new one. ActInsertExecute /
// ActUpdateExecute make it editable (an edit only while the order is new).
// A new order may take an approved requisition as its source: its lines are
// copied and priced for the supplier. Each line's price is the supplier's
// price in force on the order date in the order's currency, proposed again
// when the supplier, currency or date changes; prices and discount amounts
// are typed only as the purchasing parameters allow. OK saves header and
// lines through the purchasing rules in one transaction and closes.
#pragma once

#include "PurEntryRules.h"

#include "corekit/ui/Bas100_01.h"

class QComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

namespace ck {
class DateEdit;
}

class TPur510_02Form : public TBas100_01Form
{
    Q_OBJECT
    Q_PROPERTY(QString FMode MEMBER FMode)
    Q_PROPERTY(QString FKey MEMBER FKey)

public:
    enum LineColumn {
        ColItem, ColUnit, ColQuantity, ColPrice, ColDiscountRate, ColDiscount, ColTaxRate, ColPayable,
        LineColumnCount
    };

    explicit TPur510_02Form(QWidget *parent = nullptr);

    Q_INVOKABLE void OpenData(const QString &number, const QString &unused = QString());
    Q_INVOKABLE void ActInsertExecute();
    Q_INVOKABLE void ActUpdateExecute();
    bool bbtnOkClick();

    void addLine();
    void deleteLine();
    void setLineItem(int row, qint64 item);
    // Takes approved requisition `number` as the source (empty: none).
    void setSource(const QString &number);
    // Proposes the supplier's prices again and recomputes the figures.
    void propose();

    QString FMode;
    QString FKey;

    QLineEdit *edtCode;
    QComboBox *cbType;
    ck::DateEdit *edtDate;
    QComboBox *cbSupplier;
    QComboBox *cbCurr;
    QLineEdit *edtRate;
    QComboBox *cbTerm;
    QComboBox *cbBuyer;
    QLineEdit *edtAddress;
    QComboBox *cbMethod;
    QComboBox *cbSource;
    QPlainTextEdit *memTerms;
    QPlainTextEdit *memRemarks;
    QTableWidget *grdLines;
    QPushButton *btnAddLine;
    QPushButton *btnDeleteLine;
    QLineEdit *edtTotal;
    QLineEdit *edtPayable;
    QPushButton *bbtnOk;
    QPushButton *bbtnExit;

    pur::OrderInput input() const;

private:
    void setEditable(bool editable);
    void currencyChosen();
    void recompute();
    QString cell(int row, int column) const;
    void setCell(int row, int column, const QString &text);
    QComboBox *lineBox(int row, int column) const;
    void fillUnits(int row, qint64 item, qint64 unit);

    pur::PurchaseParams m_params;
    bool m_editable = false;
    bool m_filling = false;
    int m_state = 0;
};
