// TOrd300_01Form: the lines of quotations, of sales orders or of both in a
// date range, of one item or of all. Read-only; a picker helps fill the item.
#pragma once

#include "corekit/data/Query.h"
#include "corekit/ui/Bas200_Grid.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace ck {
class DateEdit;
}

class TOrd300_01Form : public TBas200_03Form
{
    Q_OBJECT

public:
    explicit TOrd300_01Form(QWidget *parent = nullptr);
    ~TOrd300_01Form() override;

    QLabel *lblItem;
    QLineEdit *edtItem;
    QToolButton *sbItem;
    QLabel *lblType;
    QComboBox *cbType;
    QLabel *lblDate;
    ck::DateEdit *edtFromDate;
    ck::DateEdit *edtToDate;
    QPushButton *sbSearch;

    // The items the picker offers, open while the form is.
    ck::Query qryInv150;

    void SetInterface() override;
    void RefreshEvent() override;

    // Checks the range (its message, focus on the box to fix) and lists the
    // lines of the chosen kind.
    void sbSearchClick();
    void sbItemClick();
    // An item code that names no item is cleared with a message and keeps
    // the focus.
    void edtItemExit();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QStringList m_kindNames;
};
