// TInv600_02Form: one stock-taking plan: its header and its count cards,
// picked from the on-hand rows of the plan's warehouse. New and edited
// plans are saved through the rules (header and cards together); the count
// sheets print from here as from the list.
#pragma once

#include "InvStockTaking.h"

#include "corekit/data/DataSet.h"
#include "corekit/data/Query.h"
#include "corekit/ui/Bas100_01.h"

class QAction;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

namespace ck {
class BrowseGrid;
class DateEdit;
}

class TInv600_02Form : public TBas100_01Form
{
    Q_OBJECT

public:
    explicit TInv600_02Form(QWidget *parent = nullptr);

    QString FMode;          // "ADD", "UPD" or "" (view)
    QLabel *lblCode;
    QLineEdit *edtCode, *edtName, *edtStatus, *edtWhs, *edtWhsName, *edtQty;
    QToolButton *sbWhs;
    ck::DateEdit *edtFromDate, *edtToDate, *edtFactFromDate, *edtFactToDate;
    QPlainTextEdit *memRemark;
    QLineEdit *edtCreateDate, *edtCreateUser, *edtModifyDate, *edtModifyUser;
    ck::BrowseGrid *wwDBGrid1;
    QAction *mmiAdd, *mmiDel;
    QPushButton *bbtnAdd, *bbtnDel, *bbtnPrint, *bbtnOk, *bbtnExit;
    ck::Query ADOQuery1;    // the plan with its warehouse
    ck::Query qryInv100;    // all warehouses
    ck::DataSet adsInv600B; // the cards being edited

    // Loads plan `number`; empty: a new one (ActInsertExecute follows).
    void OpenData(const QString &number);
    void ActInsertExecute();
    // Refused for a printed or finished plan.
    void ActUpdateExecute();
    void SetInterface() override;

    void sbWhsClick();
    // False (the box emptied, the message shown) for an unknown code.
    bool edtWhsExit();
    // Picks cards from the warehouse's on-hand rows.
    void edtItemIDCustomDlg();
    // Adds the picked on-hand rows as cards (a card of the same item and
    // location, or of the item when the row has no location, is replaced
    // and renumbered).
    void addPickedRows(const QList<QVariantMap> &rows);
    void mmiDelClick();
    bool bbtnOkClick();
    void ActPrintExecute();

private:
    void GetDetailData(const QString &number);
    void wwDBGrid1UpdateFooter();
    void setEditable(bool editable);
    qint64 warehouseId() const;
    QWidget *controlOf(const inv::Problem &problem);
    QString m_key;
    QStringList m_stateTexts;
};
