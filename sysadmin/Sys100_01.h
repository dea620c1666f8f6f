// The account-set list: the catalogue's account sets with the moves, the new
// account set wizard and removal. Removing asks first whether to remove the
// set from the list, then whether its database goes too (default: it stays).
#pragma once

#include "corekit/accountset/Catalogue.h"
#include "corekit/ui/Bas100_01.h"

class QAction;
class QTableWidget;

class TSys100_01Form : public ck::TBas100_01Form
{
    Q_OBJECT

public:
    explicit TSys100_01Form(QWidget *parent = nullptr);

    QTableWidget *dxDBGrid1;
    QAction *ActFirst;
    QAction *ActPrior;
    QAction *ActNext;
    QAction *ActLast;
    QAction *ActInsert;
    QAction *ActDelete;
    QAction *ActExit;

    void SetInterface() override;
    // Reads the catalogue list again, keeping the current set when it is still there.
    void refresh();
    void ActInsertExecute();
    void ActDeleteExecute();
    // The number (FNo) of the current row, 0 when the list is empty.
    int currentNumber() const;

private:
    void updateMoves();
    QList<ck::AccountSetEntry> m_sets;
};
