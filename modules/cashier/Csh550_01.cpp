/*
 * Maintains the list of fund accounts, with the edit controls for the current row beside it.
 * Column values reach the controls through GetDataInfo, not through field binding, and go back
 * through TableBeforePost, which lets csh::saveAccount write the row. TableBeforePost leaves the
 * account's id in m_savedId, and TableAfterPost uses it to find the row again after the reload.
 * CheckAccoutUsed guards both change and deletion, so an account in use is stopped before the base
 * class handles either.
 */
#include "Csh550_01.h"

#include "CshForms.h"
#include "CshRules.h"
#include "CshTexts.h"

#include "corekit/base/Connection.h"
#include "corekit/core/FormRegistry.h"
#include "corekit/core/Messages.h"
#include "corekit/ui/ComboIds.h"
#include "corekit/ui/DateEdit.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>

VE_REGISTER_FORM(TCsh550_01Form);

namespace {

// Pads the number to three digits: 2 gives "CSH55001002".
QString id550(int n)
{
    return QStringLiteral("CSH55001%1").arg(n, 3, 10, QLatin1Char('0'));
}

} // namespace

TCsh550_01Form::TCsh550_01Form(QWidget *parent) : TBas200_01Form(QStringLiteral("CSH550"), parent)
{
    setObjectName(QStringLiteral("Csh550_01Form"));
    // FTypeName, G100_003 and H150_003 are the readable forms of type, currency and employee. The
    // edit controls work with the codes C550_004, C550_005 and C550_006 of the same row instead.
    setListColumns({{"C550_002", id550(2), 160},
                    {"C550_003", id550(3), 160},
                    {"FTypeName", id550(4), 80},
                    {"G100_003", id550(5), 80},
                    {"H150_003", id550(6), 90},
                    {"C550_007", id550(7), 90, {}, QStringLiteral("yyyy-mm-dd")},
                    {"C550_008", id550(8), 110, Qt::AlignRight, QStringLiteral(",0.00")}});
    edtName = new QLineEdit(this);
    edtName->setObjectName(QStringLiteral("edtName"));
    edtName->setMaxLength(50);
    edtMemo = new QLineEdit(this);
    edtMemo->setObjectName(QStringLiteral("edtMemo"));
    edtMemo->setMaxLength(50);
    cbType = new QComboBox(this);
    cbType->setObjectName(QStringLiteral("cbType"));
    cbCurrency = new QComboBox(this);
    cbCurrency->setObjectName(QStringLiteral("cbCurrency"));
    cbEmployee = new QComboBox(this);
    cbEmployee->setObjectName(QStringLiteral("cbEmployee"));
    dtpDate = new ck::DateEdit(this);
    dtpDate->setObjectName(QStringLiteral("dtpDate"));
    edtBalance = new QLineEdit(this);
    edtBalance->setObjectName(QStringLiteral("edtBalance"));
    addEditRow(id550(2), edtName, QString(), true);
    addEditRow(id550(3), edtMemo);
    addEditRow(id550(4), cbType);
    addEditRow(id550(5), cbCurrency, QString(), true);
    addEditRow(id550(6), cbEmployee);
    addEditRow(id550(7), dtpDate, QString(), true);
    addEditRow(id550(8), edtBalance, QString(), true);
    // Bound without a field: the rules write the row, the base enables them.
    for (QWidget *w : std::initializer_list<QWidget *>{edtName, edtMemo, cbType, cbCurrency, cbEmployee, dtpDate,
                                                        edtBalance})
        bindField(w, QString());
    // Fills cbType, so it has to run before GetDataInfo sets an index in that box.
    SetInterface();
    applyRights();
    // Currencies and employees are loaded before the list opens because GetDataInfo selects them
    // by id, which needs the items to be there.
    runAction([this] {
        ck::fillIdCombo(csh::db(), cbCurrency, QStringLiteral("select G100_001,G100_003 from GLD100 order by G100_002"));
        ck::fillIdCombo(csh::db(), cbEmployee,
                        QStringLiteral("select H150_001,H150_003 from HRM150 order by H150_002"), QStringLiteral(" "));
        const ck::SqlFragment list =
            csh::accountListQuery(csh::sessionUser(), csh::text(id550(9)), csh::text(id550(10)));
        openList(list.sql, list.params);
        GetDataInfo();
    });
}

void TCsh550_01Form::SetInterface()
{
    TBas200_01Form::SetInterface();
    setWindowTitle(csh::text(id550(1)));
    // Clearing the box below would lose the choice, so its index is kept and restored. On the
    // first call the box is empty, its index is -1, and type 0 is used.
    const int type = std::max(0, cbType->currentIndex());
    cbType->clear();
    cbType->addItems({csh::text(id550(9)), csh::text(id550(10))});
    cbType->setCurrentIndex(type);
}

void TCsh550_01Form::GetDataInfo()
{
    TBas200_01Form::GetDataInfo();
    // Without a current row, or while inserting, the lambda below returns a null value for each
    // field, which empties the text controls.
    const bool hasRow = ADOQuery1.isActive() && ADOQuery1.row() >= 0 && mode() != EditMode::Insert;
    const auto value = [&](const char *field) { return hasRow ? ADOQuery1.value(QLatin1String(field)) : QVariant(); };
    edtName->setText(value("C550_002").toString());
    edtMemo->setText(value("C550_003").toString());
    // The index is the stored type code. Values outside the two items are pulled in, so 3 becomes
    // 1 and a null becomes 0.
    cbType->setCurrentIndex(hasRow ? std::clamp(value("C550_004").toInt(), 0, 1) : 0);
    ck::selectComboId(cbCurrency, value("C550_005"));
    ck::selectComboId(cbEmployee, value("C550_006"));
    dtpDate->setDate(value("C550_007").toDateTime().date());
    const QVariant balance = value("C550_008");
    // A null balance is shown as empty text, not as zero.
    edtBalance->setText(balance.isValid() ? ck::Money::fromValue(balance).toString() : QString());
}

void TCsh550_01Form::InsertInit()
{
    TBas200_01Form::InsertInit();
    edtName->clear();
    edtMemo->clear();
    cbType->setCurrentIndex(0);
    // The base currency when one carries the flag; otherwise the first.
    const QVariant base = csh::db().value(QStringLiteral("select G100_001 from GLD100 where G100_004=1 order by G100_001"));
    ck::selectComboId(cbCurrency, base);
    // Reached without a selection when no currency carries the flag or the flagged one is not in
    // the box.
    if (cbCurrency->currentIndex() < 0 && cbCurrency->count() > 0)
        cbCurrency->setCurrentIndex(0);
    // Item 0 is the blank line, so a new account starts without an employee.
    cbEmployee->setCurrentIndex(0);
    dtpDate->setDate(QDate::currentDate());
    edtBalance->setText(QStringLiteral("0"));
    edtName->setFocus(Qt::OtherFocusReason);
}

void TCsh550_01Form::CheckAccoutUsed()
{
    // An empty list has no row to read, so a null id is passed instead.
    if (csh::accountUsed(csh::db(), ADOQuery1.isEmpty() ? QVariant() : ADOQuery1.value(QStringLiteral("C550_001")))) {
        Commfun::ShowMsg(QString::fromLatin1(csh::texts::kAccountUsed), 0);
        ck::abortAction();
    }
}

void TCsh550_01Form::UpdateEvent()
{
    // The check has to come first: abortAction ends the event here, before the base class can
    // start the change.
    CheckAccoutUsed();
    TBas200_01Form::UpdateEvent();
    edtName->setFocus(Qt::OtherFocusReason);
}

void TCsh550_01Form::DeleteEvent()
{
    CheckAccoutUsed();
    TBas200_01Form::DeleteEvent();
    // The rules may still refuse after the check above, and the text they return is shown. The row
    // then stays in the list.
    if (const std::optional<QString> refused =
            csh::deleteAccount(csh::db(), ADOQuery1.value(QStringLiteral("C550_001")).toLongLong())) {
        Commfun::ShowMsg(*refused, 0);
        ck::abortAction();
    }
    // The account is already gone from the database, so only the loaded copy of the row is
    // dropped.
    ADOQuery1.removeLocal();
}

void TCsh550_01Form::TableBeforePost()
{
    csh::AccountInput in;
    in.name = edtName->text();
    in.description = edtMemo->text();
    in.type = std::max(0, cbType->currentIndex());
    in.currency = ck::comboId(cbCurrency);
    const QVariant employee = ck::comboId(cbEmployee);
    // The blank item must not be saved as an employee; only ids above 0 are passed on, anything
    // else becomes null.
    in.employee = employee.isValid() && employee.toLongLong() > 0 ? employee : QVariant();
    in.openingDate = dtpDate->date();
    in.openingBalance = edtBalance->text();
    in.openingMemo = csh::text(csh::texts::kOpeningMemo);
    // Id 0 tells saveAccount to add an account; in update mode it is the id of the current row.
    const qint64 id = mode() == EditMode::Update ? ADOQuery1.value(QStringLiteral("C550_001")).toLongLong() : 0;
    const csh::AccountResult r = csh::saveAccount(csh::db(), id, in, csh::sessionUser());
    // Ties the column named in the problem to its control. The call must not return, or the id of
    // a failed save would be stored below.
    if (r.problem)
        csh::refuseOn({*r.problem}, {{QStringLiteral("C550_002"), edtName},
                                     {QStringLiteral("C550_005"), cbCurrency},
                                     {QStringLiteral("C550_007"), dtpDate},
                                     {QStringLiteral("C550_008"), edtBalance}});
    m_savedId = r.id;
    ADOQuery1.setValue(QStringLiteral("C550_001"), r.id);
}

void TCsh550_01Form::TableAfterPost()
{
    // The reload picks up the row as saved, including the joined names, but loses the position.
    // The id finds the account again even if a new name has moved it.
    ADOQuery1.requery();
    ADOQuery1.locate(QStringLiteral("C550_001"), m_savedId);
}

void TCsh550_01Form::ReportGetValue(const QString &name, QVariant &value)
{
    TBas200_01Form::ReportGetValue(name, value);
    // Works because column number and caption number agree: "C550_004" takes text 4, the same
    // caption as the type column in the list.
    for (int n = 2; n <= 8; ++n) {
        if (name.compare(QStringLiteral("C550_%1").arg(n, 3, 10, QLatin1Char('0')), Qt::CaseInsensitive) == 0)
            value = csh::text(id550(n));
    }
}
