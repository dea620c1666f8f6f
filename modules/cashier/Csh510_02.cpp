/*
 * Lets the user enter or change one cash entry and hands it to csh::saveEntry. The constructor
 * builds the controls and loads partners, employees, projects and departments; prepare then adapts
 * title, amount caption, categories and accounts to a bill type. The caller runs setupNew or
 * setupEdit before showing the dialog, and FKey records which of the two it was: empty for a new
 * entry, set for a change. bbtnOkClick collects the controls, saves, closes and calls FSearch.
 */
#include "Csh510_02.h"

#include "CshForms.h"
#include "CshTexts.h"

#include "corekit/base/Connection.h"
#include "corekit/core/FormRegistry.h"
#include "corekit/ui/BaseFormsInput.h"
#include "corekit/ui/ComboIds.h"
#include "corekit/ui/DateEdit.h"
#include "corekit/ui/DialogButtons.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

VE_REGISTER_FORM(TCsh510_02Form);

namespace {

// Title text ids by bill type 1 to 7 (3, the transfer, has its own dialog).
const char *const kEntryTitles[] = {"", "CSH51001022", "CSH51001023", "", "CSH51001024",
                                    "CSH51001025", "CSH51001026", "CSH51001027"};

// Pads the number to three digits: 5 gives "CSH51002005".
QString entryId(int n)
{
    return QStringLiteral("CSH51002%1").arg(n, 3, 10, QLatin1Char('0'));
}

QComboBox *entryCombo(QWidget *parent, const char *name)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(QLatin1String(name));
    return box;
}

// Partners (kind 0) and employees (kind 1) in one list; the item data is
// kind * 2^40 + id so one box holds both.
constexpr qint64 kEmployeeBit = qint64(1) << 40;

} // namespace

TCsh510_02Form::TCsh510_02Form(QWidget *parent) : TBas100_01Form(QStringLiteral("CSH510"), parent)
{
    setObjectName(QStringLiteral("Csh510_02Form"));
    auto *outer = new QVBoxLayout(this);
    lblTitle = new QLabel(this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    QFont bold = lblTitle->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.3);
    lblTitle->setFont(bold);
    outer->addWidget(lblTitle);
    auto *form = new QFormLayout;
    outer->addLayout(form);
    cbAccount = entryCombo(this, "cbAccount");
    dtpDate = new ck::DateEdit(this);
    dtpDate->setObjectName(QStringLiteral("dtpDate"));
    edtNo = new QLineEdit(this);
    edtNo->setObjectName(QStringLiteral("edtNo"));
    edtNo->setReadOnly(true);
    cbCustomer = entryCombo(this, "cbCustomer");
    cbCategory = entryCombo(this, "cbCategory");
    lblAmount = new QLabel(this);
    edtAmount = new QLineEdit(this);
    edtAmount->setObjectName(QStringLiteral("edtAmount"));
    // The sign is the cash parameters' to allow, so the rules refuse it.
    ck::makeNumberBox(edtAmount, ck::NumberRule::decimal(2, true));
    cbProject = entryCombo(this, "cbProject");
    cbDepartment = entryCombo(this, "cbDepartment");
    edtMemo = new QLineEdit(this);
    edtMemo->setObjectName(QStringLiteral("edtMemo"));
    edtMemo->setMaxLength(100);
    // Adds a captioned row; n is the entryId number of the caption. Numbers 2 and 10 are left out
    // because prepare picks one of them for the amount.
    const auto row = [&](int n, QWidget *w) {
        auto *label = new QLabel(this);
        label->setText(csh::text(entryId(n)));
        label->setBuddy(w);
        form->addRow(label, w);
    };
    row(1, cbAccount);
    row(3, dtpDate);
    row(4, edtNo);
    row(5, cbCustomer);
    row(6, cbCategory);
    lblAmount->setBuddy(edtAmount);
    form->addRow(lblAmount, edtAmount);
    row(7, cbProject);
    row(8, cbDepartment);
    row(9, edtMemo);
    const ck::DialogButtons buttons = ck::addDialogButtons(this, outer);
    bbtnOk = buttons.ok;
    bbtnExit = buttons.exit;
    bbtnOk->setText(csh::text(entryId(11)));
    bbtnExit->setText(csh::text(entryId(12)));
    connect(bbtnOk, &QPushButton::clicked, this, [this] { runAction([this] { bbtnOkClick(); }); });
    setEnterMovesFocus(true);
    runAction([this] {
        // An income bill until the caller says otherwise.
        prepare(csh::Income);
        ck::Connection &db = csh::db();
        // The blank item carries -1 because ids from 0 upward count as a partner or employee;
        // bbtnOkClick treats a negative value as no counterparty.
        cbCustomer->addItem(QStringLiteral(" "), qint64(-1));
        // Partners come first, then employees. With kind 1, employee 7 is stored as 1099511627776
        // + 7 = 1099511627783, so it cannot collide with partner 7, which stays 7.
        for (const auto &[sql, kind] : {std::pair{QStringLiteral("select O150_001,O150_003 from ORD150 order by O150_002"), 0},
                                        std::pair{QStringLiteral("select H150_001,H150_003 from HRM150 order by H150_002"), 1}}) {
            auto cur = db.select(sql);
            while (cur->next())
                cbCustomer->addItem(cur->value(1).toString(), cur->value(0).toLongLong() + kind * kEmployeeBit);
        }
        ck::fillIdCombo(db, cbProject, QStringLiteral("select C150_001,C150_002 from CSH150 order by C150_002"),
                        QStringLiteral(" "));
        ck::fillIdCombo(db, cbDepartment, QStringLiteral("select H100_001,H100_002 from HRM100 order by H100_002"),
                        QStringLiteral(" "));
    });
}

void TCsh510_02Form::prepare(int billType)
{
    FBillType = billType;
    // Type 3 and types outside 1 to 7 give an empty string, and the window title then stays as it
    // was.
    const char *title = billType >= 1 && billType <= 7 ? kEntryTitles[billType] : "";
    if (*title)
        setWindowTitle(csh::text(title));
    lblTitle->setText(windowTitle());
    // Direction 1 takes caption 10 and categories with C140_003=1. Direction 0 takes caption 2 and
    // categories with 0; a negative direction is raised to 0 for the query, so it gets the same.
    const int direction = csh::directionOf(billType);
    lblAmount->setText(csh::text(direction == 1 ? "CSH51002010" : "CSH51002002"));
    // Only categories of the bill's kind are offered.
    ck::fillIdCombo(csh::db(), cbCategory,
                    QStringLiteral("select C140_001,C140_002 from CSH140 where C140_003=? order by C140_002"),
                    QStringLiteral(" "), {std::max(0, direction)});
    // Refilling loses the earlier choice in the account and category boxes, so callers must select
    // their values after prepare, not before.
    csh::fillAccountBox(cbAccount);
}

void TCsh510_02Form::setupNew(int billType, qint64 account)
{
    FMode = QStringLiteral("ADD");
    // A key left here would make bbtnOkClick change that entry instead of adding one.
    FKey.reset();
    runAction([&] {
        prepare(billType);
        ck::selectComboId(cbAccount, account);
        dtpDate->setDate(QDate::currentDate());
    });
}

bool TCsh510_02Form::setupEdit(const csh::EntryKey &key)
{
    const QVariantList row = csh::db().row(
        QStringLiteral("select C500_002,C500_005,C500_015,C500_006,C500_007,C500_009,C500_011,C500_012 from CSH500 "
                       "where C500_001=? and C500_003=? and C500_004=?"),
        {key.account, key.date, key.serial});
    // A missing entry returns before any member or control is touched, so the caller can simply
    // drop the dialog.
    if (row.isEmpty())
        return false;
    FMode = QStringLiteral("UPD");
    FKey = key;
    // The stored bill type decides which categories are loaded, so this has to precede the
    // selections below.
    prepare(row.at(0).toInt());
    ck::selectComboId(cbAccount, key.account);
    dtpDate->setDate(key.date.date());
    edtNo->setText(QString::number(key.serial));
    // Rebuilds the combined item id from kind and id. An entry without a counterparty skips this
    // and leaves the box on its blank item, which is current in a new dialog.
    if (row.at(1).isValid())
        ck::selectComboId(cbCustomer, row.at(1).toLongLong() + row.at(2).toInt() * kEmployeeBit);
    ck::selectComboId(cbCategory, row.at(3));
    edtAmount->setText(ck::Money::fromValue(row.at(4)).toString());
    edtMemo->setText(row.at(5).toString());
    ck::selectComboId(cbProject, row.at(6));
    ck::selectComboId(cbDepartment, row.at(7));
    return true;
}

// Number boxes are checked for form only; what the values may be is decided by saveEntry, whose
// refusal names a field.
void TCsh510_02Form::bbtnOkClick()
{
    if (!ck::checkNumberBoxes(this))
        return;
    csh::EntryInput in;
    in.billType = FBillType;
    in.account = csh::accountOf(cbAccount);
    in.date = dtpDate->date();
    in.amount = edtAmount->text();
    const QVariant customer = ck::comboId(cbCustomer);
    // Undoes the packing: 1099511627783 divided by 2^40 gives kind 1, and the remainder is
    // employee 7. For partner 7 the quotient is 0. The blank item's -1 is skipped, so counterparty
    // keeps its default.
    if (customer.isValid() && customer.toLongLong() >= 0) {
        in.counterparty = customer.toLongLong() % kEmployeeBit;
        in.counterpartyKind = int(customer.toLongLong() / kEmployeeBit);
    }
    in.category = ck::comboId(cbCategory);
    in.project = ck::comboId(cbProject);
    in.department = ck::comboId(cbDepartment);
    in.memo = edtMemo->text();
    // The dialog title, which names the kind of bill, is stored as the reference, cut to 50
    // characters.
    in.reference = windowTitle().left(50);
    const csh::EntryResult r = csh::saveEntry(csh::db(), csh::sessionUser(), in, FKey);
    // Maps the field names used by the rules to the controls here. A refusal must not return from
    // this call, or the lines below would close the dialog as if the entry had been saved.
    csh::refuseEntry(r, {{QStringLiteral("account"), cbAccount},
                         {QStringLiteral("date"), dtpDate},
                         {QStringLiteral("amount"), edtAmount},
                         {QStringLiteral("category"), cbCategory},
                         {QStringLiteral("counterparty"), cbCustomer},
                         {QStringLiteral("project"), cbProject},
                         {QStringLiteral("department"), cbDepartment}});
    FKey = r.key;
    setQueryAgain(true);
    accept();
    // FSearch is optional, and calling an empty std::function throws. It is a member, so the
    // dialog must still exist after accept.
    if (FSearch)
        FSearch();
}
