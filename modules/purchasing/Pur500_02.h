// TPur500_02Form: the entry dialog of a purchase requisition. OpenData(number)
// shows that requisition; an empty number prepares a new one.
// ActInsertExecute / ActUpdateExecute make it editable, an edit only while
// the requisition is new (state 0): the others are shown read-only. OK saves
// header and lines through the purchasing rules in one transaction and
// closes; every problem found is shown, the first focused, nothing saved.
#pragma once

#include "PurEntryRules.h"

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

class TPur500_02Form : public TBas100_01Form
{
    Q_OBJECT
    Q_PROPERTY(QString FMode MEMBER FMode)
    Q_PROPERTY(QString FKey MEMBER FKey)

public:
    enum LineColumn { ColItem, ColUnit, ColQuantity, ColNeededBy, LineColumnCount };

    explicit TPur500_02Form(QWidget *parent = nullptr);

    Q_INVOKABLE void OpenData(const QString &number, const QString &unused = QString());
    Q_INVOKABLE void ActInsertExecute();
    Q_INVOKABLE void ActUpdateExecute();
    // Saves; true when saved (the dialog is then accepted).
    bool bbtnOkClick();

    // Lines: add one, remove the current one; a line's item by id.
    void addLine();
    void deleteLine();
    void setLineItem(int row, qint64 item);

    // "ADD", "UPD" or "" (view).
    QString FMode;
    // The requisition shown; after a save the number written.
    QString FKey;

    QLineEdit *edtCode;
    QComboBox *cbType;
    ck::DateEdit *edtDate;
    QComboBox *cbRequester;
    QComboBox *cbDept;
    QLineEdit *edtPlace;
    QLineEdit *edtSource;
    QPlainTextEdit *memRemarks;
    QTableWidget *grdLines;
    QPushButton *btnAddLine;
    QPushButton *btnDeleteLine;
    QPushButton *bbtnOk;
    QPushButton *bbtnExit;

    // What the boxes hold, as it would be saved.
    pur::RequisitionInput input() const;

private:
    void setEditable(bool editable);
    void requesterChosen();
    QComboBox *lineBox(int row, int column) const;
    ck::DateEdit *lineDate(int row) const;
    void fillUnits(int row, qint64 item, qint64 unit);

    bool m_editable = false;
    int m_state = 0;
};
