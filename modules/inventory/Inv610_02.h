// TInv610_02Form: one count report: its plan (a plan whose count sheets are
// printed), count dates, counters and one line per picked count card with
// the counted quantity (empty: not counted; 0 is a count). Saved through the
// rules, which compute the differences.
#pragma once

#include "corekit/data/Query.h"
#include "corekit/ui/Bas100_01.h"

#include <QtCore/QStringList>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class QToolButton;

namespace ck {
class DateEdit;
}

namespace inv {
struct Problem;
}

class TInv610_02Form : public TBas100_01Form
{
    Q_OBJECT

public:
    explicit TInv610_02Form(QWidget *parent = nullptr);

    enum LineColumn { ColItemID, ColItemName, ColItemSpec, ColUnitName, ColLocID, ColLocName, ColQty, ColCount,
                      ColBanlance, ColRemark, LineColumns };

    QString FMode;   // "ADD", "UPD" or "" (view)
    QLineEdit *edtCode, *edtCount, *edtCountName, *edtPerson, *edtCheckDate, *edtChecker;
    QToolButton *sbCount, *sbPerson;
    ck::DateEdit *edtFromDate, *edtToDate;
    QPlainTextEdit *memRemark;
    QLineEdit *edtCreateDate, *edtCreateUser, *edtModifyDate, *edtModifyUser;
    QTableWidget *wwDBGrid1;
    QPushButton *bbtnAdd, *bbtnDel, *bbtnCheck, *bbtnOk, *bbtnExit;
    ck::Query qryInv600;   // plans that may receive a report (state 1)
    ck::Query qryHrm150;   // employees

    void OpenData(const QString &number);
    void ActInsertExecute();
    // Refused for an approved report.
    void ActUpdateExecute();
    void SetInterface() override;

    void sbCountClick();
    // A changed plan empties the lines after asking; an unknown plan is refused.
    bool edtCountExit();
    void sbPersonClick();
    // The counters' numbers for typing; their names once left.
    void edtPersonEnter();
    bool edtPersonExit();
    // Picks count cards of the plan; cards already listed are refused.
    void edtItemIDCustomDlg();
    void addPickedCards(const QList<QVariantMap> &cards);
    void mmiDelClick();
    bool bbtnOkClick();
    void Action1Execute();

    // Card number of a line.
    int lineCard(int row) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setEditable(bool editable);
    void setPlan(const QString &number, const QString &name);
    void lineChanged(int row, int column);
    QWidget *controlOf(const inv::Problem &problem);
    QString m_key;
    QString m_plan;            // the plan the lines belong to
    QStringList m_empNumbers;  // the counters' employee numbers
    QStringList m_empNames;
    bool m_filling = false;
};
