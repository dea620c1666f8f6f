// TOrd140_03Form: the special price rules in their priority order, the
// line and total-amount rules in one list and the order-level rules in
// another. The user moves entries within a list; OK numbers the rules anew
// (the first list 1..k, the second k+1..) in one transaction.
#pragma once

#include "corekit/ui/Bas100_01.h"

#include <array>

class QGroupBox;
class QListWidget;
class QPushButton;

class TOrd140_03Form : public TBas100_01Form
{
    Q_OBJECT

public:
    explicit TOrd140_03Form(QWidget *parent = nullptr);

    void SetInterface() override;
    // Moves the selected entry of list 1 (lbSpec) or 2 (lbSum).
    enum class Move { First, Prior, Next, Last };
    void move(int list, Move how);
    // Renumbers and closes; false when it failed (the dialog stays).
    bool bbtnOkClick();

    QGroupBox *gbSpec = nullptr;
    QGroupBox *gbSum = nullptr;
    QListWidget *lbSpec = nullptr;
    QListWidget *lbSum = nullptr;
    // sbFirst1, sbPrior1, sbNext1, sbLast1, then the same for list 2.
    std::array<QPushButton *, 8> moveButtons{};
    QPushButton *bbtnOk = nullptr;
    QPushButton *bbtnExit = nullptr;

private:
    void fillLists();
};
