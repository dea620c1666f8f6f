/*
 * Builds a dialog of four from/to code ranges, each end an edit box with a lookup button, and
 * turns the input into stock-taking plans. A RangeBox ties an edit to its button, lookup query and
 * code column, so pick and boxExit serve all eight ends, and the two ends of a row share one
 * query. Ticking cbFlag empties and locks the ranges and makes the run go by due count cycle. On
 * OK, bbtnOkClick gathers the texts, checks them unless cbFlag is ticked, and passes them to
 * AutoProPlan, which selects the stock, generates the plans and reports the outcome.
 */
#include "Inv600_03.h"

#include "InvCountSheets.h"
#include "InvForms.h"
#include "InvTexts.h"

#include "corekit/base/Connection.h"
#include "corekit/core/Messages.h"
#include "corekit/data/Commfun.h"
#include "corekit/ui/DialogButtons.h"
#include "corekit/ui/ModalRunner.h"
#include "corekit/ui/VeSelData.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

TInv600_03Form::TInv600_03Form(QWidget *parent)
    : TBas100_01Form(QStringLiteral("INV600"), parent), qryinv100From(&inv::db()), qryinv110from(&inv::db()),
      qryinv120from(&inv::db()), qryinv150from(&inv::db())
{
    setObjectName(QStringLiteral("Inv600_03Form"));
    setWindowTitle(inv::text("INV60003005"));
    auto *outer = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    outer->addLayout(grid);
    QLineEdit **edits[] = {&edtFromWhsID,     &edtToWhsID,     &edtFromLocID,  &edtToLocID,
                           &edtFromItemClass, &edtToItemClass, &edtFromItemID, &edtToItemID};
    QToolButton **buttons[] = {&sbFromWhsID,     &sbToWhsID,     &sbFromLocID,  &sbToLocID,
                               &sbFromItemClass, &sbToItemClass, &sbFromItemID, &sbToItemID};
    static const char *const names[] = {"WhsID", "LocID", "ItemClass", "ItemID"};
    static const char *const codes[] = {"I100_002", "I110_003", "I120_002", "I150_002"};
    ck::Query *lookups[] = {&qryinv100From, &qryinv110from, &qryinv120from, &qryinv150from};
    // The pointer arrays hold the from and to box of each row side by side, so row * 2 + side
    // finds the member to set: row 2 with side 1 gives index 5, edtToItemClass. The order of the
    // members in edits and buttons must therefore match names, codes and lookups. The row captions
    // run from INV60003006 to INV60003009.
    for (int row = 0; row < 4; ++row) {
        grid->addWidget(new QLabel(inv::text(QStringLiteral("INV6000300%1").arg(6 + row).toLatin1().constData()), this),
                        row, 0);
        for (int side = 0; side < 2; ++side) {
            // The object names are more than labels: bbtnOkClick looks up the box to focus by the
            // name that planRangeError returns.
            const QString name = QLatin1String(side ? "To" : "From") + QLatin1String(names[row]);
            auto *edit = new QLineEdit(this);
            edit->setObjectName(QStringLiteral("edt") + name);
            auto *button = new QToolButton(this);
            button->setObjectName(QStringLiteral("sb") + name);
            button->setText(QStringLiteral("..."));
            grid->addWidget(edit, row, 1 + side * 2);
            grid->addWidget(button, row, 2 + side * 2);
            *edits[row * 2 + side] = edit;
            *buttons[row * 2 + side] = button;
            // Both handlers capture the box by value. It holds only pointers, so the copies stay
            // usable after the loop has ended.
            const RangeBox box{edit, button, lookups[row], codes[row]};
            m_boxes << box;
            connect(button, &QToolButton::clicked, this, [this, box] { runAction([this, box] { pick(box); }); });
            connect(edit, &QLineEdit::editingFinished, this, [this, box] { runAction([this, box] { boxExit(box); }); });
        }
    }
    cbFlag = new QCheckBox(inv::text("INV60003010"), this);
    cbFlag->setObjectName(QStringLiteral("cbFlag"));
    outer->addWidget(cbFlag);
    connect(cbFlag, &QCheckBox::toggled, this, [this] { cbFlagClick(); });
    const ck::DialogButtons dialogButtons = ck::addDialogButtons(this, outer);
    bbtnOk = dialogButtons.ok;
    bbtnExit = dialogButtons.exit;
    bbtnOk->setText(inv::text("INV60003011"));
    bbtnExit->setText(inv::text("INV60003012"));
    connect(bbtnOk, &QPushButton::clicked, this, [this] { runAction([this] { bbtnOkClick(); }); });
    // Each select lists the id first, then the code, then the name. pick takes its two columns by
    // that position, so the order must be kept.
    runAction([this] {
        qryinv100From.open(QStringLiteral("select I100_001,I100_002,I100_003 from INV100 order by I100_002"));
        qryinv110from.open(QStringLiteral("select I110_001,I110_003,I110_004 from INV110 order by I110_003"));
        qryinv120from.open(QStringLiteral("select I120_001,I120_002,I120_003 from INV120 order by I120_002"));
        qryinv150from.open(QStringLiteral("select I150_001,I150_002,I150_003 from INV150 order by I150_002"));
    });
}

void TInv600_03Form::pick(const RangeBox &box)
{
    box.edit->setFocus();
    static const QHash<QString, std::pair<const char *, const char *>> captions{
        {QStringLiteral("I100_002"), {"INV60003013", "INV60003014"}},
        {QStringLiteral("I110_003"), {"INV60003015", "INV60003016"}},
        {QStringLiteral("I120_002"), {"INV60003017", "INV60003018"}},
        {QStringLiteral("I150_002"), {"INV60003019", "INV60003020"}}};
    const QString code = QString::fromLatin1(box.codeColumn);
    // The picker columns are the second and third field of the lookup, whatever they are called:
    // for INV110 these are I110_003 and I110_004, for INV100 I100_002 and I100_003.
    const QStringList fields = box.lookup->fieldNames();
    ck::TVeSelDataForm picker(this);
    picker.OpenSelData(box.lookup, nullptr,
                       {{fields.value(1), QString::fromLatin1(captions.value(code).first), 120},
                        {fields.value(2), QString::fromLatin1(captions.value(code).second), 200}});
    // The code is read from the lookup's current row, so an accepted picker over an empty lookup
    // must not get that far.
    if (picker.ShowModal() != ck::kModalOk || box.lookup->isEmpty())
        return;
    box.edit->setText(box.lookup->value(code).toString());
}

// An empty box passes, as a range end may be left open at this stage; other text must match a code
// in the lookup.
bool TInv600_03Form::boxExit(const RangeBox &box)
{
    const QString typed = box.edit->text();
    if (typed.isEmpty() || box.lookup->locate(QString::fromLatin1(box.codeColumn), typed))
        return true;
    // The box is emptied before the message appears. If the message takes the focus and
    // editingFinished fires again, the empty text passes and the message is not repeated.
    box.edit->clear();
    Commfun::ShowMsg(QString::fromLatin1(inv::texts::kPlanInvalidCode), 0);
    box.edit->setFocus();
    return false;
}

// Ticking the box discards the typed codes; unticking it only unlocks the edits, which stay empty.
void TInv600_03Form::cbFlagClick()
{
    const bool cycle = cbFlag->isChecked();
    for (const RangeBox &box : std::as_const(m_boxes)) {
        if (cycle)
            box.edit->clear();
        box.edit->setEnabled(!cycle);
        box.button->setEnabled(!cycle);
    }
}

void TInv600_03Form::bbtnOkClick()
{
    inv::PlanRanges r{edtFromWhsID->text(),     edtToWhsID->text(),     edtFromLocID->text(),  edtToLocID->text(),
                      edtFromItemClass->text(), edtToItemClass->text(), edtFromItemID->text(), edtToItemID->text()};
    // With cbFlag ticked the ranges take no part in the selection, so they are not checked.
    if (!cbFlag->isChecked()) {
        if (const QString field = inv::planRangeError(r); !field.isEmpty()) {
            Commfun::ShowMsg(QString::fromLatin1(inv::texts::kPlanRangeError), 0);
            if (QWidget *w = findChild<QWidget *>(field))
                w->setFocus();
            return;
        }
    }
    AutoProPlan(r, cbFlag->isChecked());
}

// Selects the stock rows first, by due cycle at the current time or by the ranges, and hands them
// to generatePlans with the current worker and a prompt it can use to ask for a number. With cycle
// set, the ranges are ignored.
void TInv600_03Form::AutoProPlan(const inv::PlanRanges &ranges, bool cycle)
{
    ck::Connection &db = inv::db();
    const QList<inv::StockRow> rows =
        cycle ? inv::selectDueStock(db, QDateTime::currentDateTime()) : inv::selectStockForPlans(db, ranges);
    const inv::NumberPrompt ask = inv::numberPromptBox(this, inv::text("INV60003021"));
    const inv::GenerateResult g = inv::generatePlans(db, rows, inv::worker(), ask);
    Commfun::ShowMsg(g.ok() ? QString::fromLatin1(inv::texts::kPlansGenerated) : g.textId, 0);
    // Only a successful run marks the data as changed, so that a failed one causes no new query.
    if (g.ok())
        setQueryAgain(true);
}
