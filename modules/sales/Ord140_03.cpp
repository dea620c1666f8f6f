/*
 * Two list boxes are filled from ORD140A, and the user reorders the entries inside each one before
 * the result is written back. The list items are the working state: each carries its rule's id
 * under Qt::UserRole, and its row is its place in the order. fillLists reads the table, move
 * changes rows on screen only, and bbtnOkClick gathers the ids and passes them to
 * ord::renumberPriorities. Leaving through bbtnExit therefore discards the moves.
 */
#include "Ord140_03.h"

#include "OrdSpecial.h"
#include "OrdSpecialTexts.h"

#include "corekit/base/Connection.h"
#include "corekit/base/TextStore.h"
#include "corekit/core/Messages.h"
#include "corekit/data/Commfun.h"
#include "corekit/data/Sysdata.h"
#include "corekit/ui/Icons.h"

#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

using Commfun::GetDBString;

TOrd140_03Form::TOrd140_03Form(QWidget *parent) : TBas100_01Form(QStringLiteral("ORD140"), parent)
{
    setObjectName(QStringLiteral("TOrd140_03Form"));
    auto *main = new QVBoxLayout(this);
    const char *names[] = {"sbFirst", "sbPrior", "sbNext", "sbLast"};
    const char *icons[] = {"ActFirst", "ActPrior", "ActNext", "ActLast"};
    for (int list = 0; list < 2; ++list) {
        auto *group = new QGroupBox(this);
        group->setObjectName(list == 0 ? QStringLiteral("gbSpec") : QStringLiteral("gbSum"));
        auto *box = new QListWidget(group);
        box->setObjectName(list == 0 ? QStringLiteral("lbSpec") : QStringLiteral("lbSum"));
        auto *row = new QHBoxLayout(group);
        row->addWidget(box, 1);
        auto *buttons = new QVBoxLayout;
        for (int i = 0; i < 4; ++i) {
            auto *b = new QPushButton(group);
            b->setObjectName(QStringLiteral("%1%2").arg(QLatin1String(names[i])).arg(list + 1));
            b->setIcon(ck::actionIcon(QLatin1String(icons[i])));
            // Push buttons in a QDialog are auto-default, so without this Enter could trigger a
            // move.
            b->setAutoDefault(false);
            buttons->addWidget(b);
            // Four slots per list: sbNext2 has list 1 and i 2, so it lands in slot 6.
            moveButtons[list * 4 + i] = b;
            // i is cast straight to Move, so names and icons must keep the enum's order. The loop
            // counts lists from 0, move from 1.
            connect(b, &QPushButton::clicked, this, [this, list, i] { move(list + 1, Move(i)); });
        }
        buttons->addStretch(1);
        row->addLayout(buttons);
        main->addWidget(group, list == 0 ? 3 : 2);
        (list == 0 ? gbSpec : gbSum) = group;
        (list == 0 ? lbSpec : lbSum) = box;
    }
    auto *bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bbtnOk = new QPushButton(this);
    bbtnOk->setObjectName(QStringLiteral("bbtnOk"));
    bbtnExit = new QPushButton(this);
    bbtnExit->setObjectName(QStringLiteral("bbtnExit"));
    bottom->addWidget(bbtnOk);
    bottom->addWidget(bbtnExit);
    main->addLayout(bottom);
    connect(bbtnOk, &QPushButton::clicked, this, [this] { bbtnOkClick(); });
    connect(bbtnExit, &QPushButton::clicked, this, &QDialog::reject);
    SetInterface();
    runAction([this] { fillLists(); });
    resize(460, 520);
}

void TOrd140_03Form::SetInterface()
{
    TBas100_01Form::SetInterface();
    // bbtnOk is created after the groups and move buttons, so a null here means there is nothing
    // to caption yet.
    if (!bbtnOk)
        return;
    setWindowTitle(GetDBString(QStringLiteral("ORD14003001"), 1));
    gbSpec->setTitle(GetDBString(QStringLiteral("ORD14003002"), 1));
    gbSum->setTitle(GetDBString(QStringLiteral("ORD14003003"), 1));
    bbtnOk->setText(GetDBString(QStringLiteral("ORD14003004"), 1));
    bbtnExit->setText(GetDBString(QStringLiteral("ORD14003005"), 1));
    for (int i = 0; i < 8; ++i) {
        // Both lists share four captions: slot 5 (sbPrior2) gives 5 % 4 + 1 = 2, the same text as
        // slot 1.
        const QString caption = GetDBString(QStringLiteral("COM0000500%1").arg(i % 4 + 1), 1);
        moveButtons[i]->setToolTip(caption);
        moveButtons[i]->setAccessibleName(caption);
    }
}

void TOrd140_03Form::fillLists()
{
    lbSpec->clear();
    lbSum->clear();
    // Columns are read by position below: 0 is the id, 1 and 2 form the label, 3 picks the list.
    // Rules with equal O140A_009 fall back to O140A_002 order.
    auto c = ck::SYSDM()->ADOC.select(
        QStringLiteral("select O140A_001,O140A_002,O140A_003,O140A_022 from ORD140A order by O140A_009,O140A_002"));
    while (c->next()) {
        auto *item = new QListWidgetItem(QStringLiteral("[%1]%2").arg(c->value(1).toString(), c->value(2).toString()));
        item->setData(Qt::UserRole, c->value(0));
        (c->value(3).toInt() != 0 ? lbSum : lbSpec)->addItem(item);
    }
}

void TOrd140_03Form::move(int list, Move how)
{
    QListWidget *box = list == 1 ? lbSpec : lbSum;
    const int from = box->currentRow();
    // currentRow is -1 when nothing is selected.
    if (from < 0 || box->count() == 0)
        return;
    int to = from;
    switch (how) {
    case Move::First: to = 0; break;
    case Move::Prior: to = std::max(0, from - 1); break;
    // Clamped to the last row: in a list of five, Next on row 4 stays 4 and the move ends below.
    case Move::Next: to = std::min(box->count() - 1, from + 1); break;
    case Move::Last: to = box->count() - 1; break;
    }
    if (to == from)
        return;
    // takeItem hands over ownership and insertItem gives it back. The target row needs no
    // correction after the removal: moving A in A B C to row 1 leaves B C, then gives B A C.
    QListWidgetItem *item = box->takeItem(from);
    box->insertItem(to, item);
    // The moved entry stays selected, so it can be moved on.
    box->setCurrentRow(to);
}

bool TOrd140_03Form::bbtnOkClick()
{
    QList<qint64> order;
    // lbSpec must come first, since the position in this one sequence decides the new number.
    for (QListWidget *box : {lbSpec, lbSum})
        for (int i = 0; i < box->count(); ++i)
            order << box->item(i)->data(Qt::UserRole).toLongLong();
    if (!runAction([&] { ord::renumberPriorities(ck::SYSDM()->ADOC, order); }))
        return false;
    Commfun::ShowMsg(QLatin1String(ord::texts::kRulesRenumbered), 0);
    done(1);
    return true;
}
