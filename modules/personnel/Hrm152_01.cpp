/*
 * Maintains residence permits through a list and an edit page whose values are moved by hand.
 * GetDataInfo copies the current row into the editors, and TableBeforePost collects them into an
 * hrm::Permit for hrm::savePermit. A permit is identified by employee and number together, and
 * both can be edited, so originalKey takes the stored pair from the row while the editors hold the
 * new one. After a save or delete, ADOQuery1 is adjusted for that one row.
 */
#include "Hrm152_01.h"

#include "HrmForms.h"

#include "corekit/base/Connection.h"
#include "corekit/base/Money.h"
#include "corekit/base/TextStore.h"
#include "corekit/core/FormRegistry.h"
#include "corekit/core/Messages.h"
#include "corekit/data/Sysdata.h"
#include "corekit/ui/DateEdit.h"
#include "corekit/ui/HrWidgets.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QToolButton>

VE_REGISTER_FORM(THrm152_01Form);

namespace {

// The prefix also goes to answerCaption, so list, editors and report share one set of texts: 4
// becomes HRM15201004.
const QString kPrefix152 = QStringLiteral("HRM15201");

QString id152(int n)
{
    return kPrefix152 + QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0'));
}

// Takes a value that arrives as a date or as a date with time; an invalid one gives a null date.
QDate dateOf(const QVariant &v)
{
    return v.typeId() == QMetaType::QDateTime ? v.toDateTime().date() : v.toDate();
}

} // namespace

THrm152_01Form::THrm152_01Form(QWidget *parent) : TBas200_01Form(QStringLiteral("HRM152"), parent)
{
    setObjectName(QStringLiteral("Hrm152_01Form"));
    const QString day = QStringLiteral("yyyy-mm-dd");
    setListColumns({{"H150_002", id152(2), 105},
                    {"H150_003", id152(3), 100},
                    {"H152_002", id152(4), 120},
                    {"H152_003", id152(5), 90, {}, day},
                    {"H152_004", id152(6), 90, {}, day},
                    {"H152_005", id152(7), 80, Qt::AlignRight, QStringLiteral("0.00")},
                    {"H152_006", id152(8), 200}});

    Edit1 = new ck::CodeLookupBox(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->button()->setObjectName(QStringLiteral("SpeedButton1"));
    Edit1->setMaxLength(10);
    Edit1->setSource(ck::scopedEmployeeCodes(ck::EmployeeChoice::NotLeft), id152(2), id152(3));
    addEditRow(id152(2), Edit1);
    lblName = new QLabel(this);
    lblName->setObjectName(QStringLiteral("lblName"));
    addEditRow(id152(3), lblName);
    edtNumber = new QLineEdit(this);
    edtNumber->setObjectName(QStringLiteral("edtNumber"));
    edtNumber->setMaxLength(20);
    addEditRow(id152(4), edtNumber);
    dtpFrom = new ck::DateEdit(this);
    dtpFrom->setObjectName(QStringLiteral("dtpFrom"));
    addEditRow(id152(5), dtpFrom);
    dtpTo = new ck::DateEdit(this);
    dtpTo->setObjectName(QStringLiteral("dtpTo"));
    addEditRow(id152(6), dtpTo);
    edtFee = new QLineEdit(this);
    edtFee->setObjectName(QStringLiteral("edtFee"));
    // A fee is never negative.
    ck::makeNumberBox(edtFee, ck::NumberRule::decimal(4));
    addEditRow(id152(7), edtFee);
    edtRemark = new QLineEdit(this);
    edtRemark->setObjectName(QStringLiteral("edtRemark"));
    edtRemark->setMaxLength(50);
    addEditRow(id152(8), edtRemark);
    // The values are carried by GetDataInfo and TableBeforePost, so a new editor has to be added
    // to both as well as here. lblName is left out because it only shows the name.
    for (QWidget *w : std::initializer_list<QWidget *>{Edit1, edtNumber, dtpFrom, dtpTo, edtFee, edtRemark})
        bindField(w, QString());

    // Leaving the box and picking from the lookup both lead to Edit1Exit, so the name is looked
    // after either way.
    connect(Edit1, &ck::CodeBox::left, this, [this] { Edit1Exit(); });
    connect(Edit1, &ck::CodeLookupBox::chosen, this, [this] { Edit1Exit(); });

    SetInterface();
    applyRights();
    runAction([this] {
        const ck::SqlFragment list = hrm::permitListQuery();
        openList(list.sql, list.params);
        // Puts the first row into the editors, or blanks when the list is empty.
        GetDataInfo();
    });
}

void THrm152_01Form::SetInterface()
{
    TBas200_01Form::SetInterface();
    setWindowTitle(Commfun::GetDBString(id152(1), 1));
}

void THrm152_01Form::applyRights()
{
    TBas200_01Form::applyRights();
    if (lblName)
        lblName->setEnabled(true);
}

// If number A1 is retyped as A2, the row still says A1, which tells savePermit which record to
// change. This holds only until refreshRow replaces the row's values. No key means a new permit.
std::optional<hrm::PermitKey> THrm152_01Form::originalKey() const
{
    if (mode() != EditMode::Update)
        return std::nullopt;
    return hrm::PermitKey{ADOQuery1.value(QStringLiteral("H152_001")).toLongLong(),
                          ADOQuery1.value(QStringLiteral("H152_002")).toString()};
}

bool THrm152_01Form::Edit1Exit()
{
    return hrm::leaveOptionalCodeBox(*this, Edit1, lblName, QStringLiteral("UMS10000042"));
}

void THrm152_01Form::GetDataInfo()
{
    TBas200_01Form::GetDataInfo();
    // The list can still have a current row during an insert, so Insert mode is excluded; the
    // values then come out invalid and empty the editors.
    const bool hasRow = ADOQuery1.isActive() && ADOQuery1.row() >= 0 && mode() != EditMode::Insert;
    auto value = [&](const char *field) { return hasRow ? ADOQuery1.value(QLatin1String(field)) : QVariant(); };
    Edit1->setCode(value("H150_002").toString());
    lblName->setText(value("H150_003").toString());
    edtNumber->setText(value("H152_002").toString());
    dtpFrom->setDate(dateOf(value("H152_003")));
    dtpTo->setDate(dateOf(value("H152_004")));
    // The test leaves the box blank when there is no row, instead of showing an amount.
    const QVariant fee = value("H152_005");
    edtFee->setText(fee.isValid() ? ck::Money::fromValue(fee).toString() : QString());
    edtRemark->setText(value("H152_006").toString());
}

void THrm152_01Form::InsertEvent()
{
    TBas200_01Form::InsertEvent();
    Edit1->setCode(QString());
    lblName->clear();
    // Focus moves after the base has started the insert, so typing begins with the employee
    // number.
    Edit1->setFocus(Qt::OtherFocusReason);
}

void THrm152_01Form::TableBeforePost()
{
    ck::Connection &db = ck::accountSetConnection();
    // The fee is handed over as text, and a problem with it comes back under the name Fee.
    const hrm::Permit p{Edit1->code(), edtNumber->text(), dtpFrom->date(), dtpTo->date(), edtFee->text(),
                        edtRemark->text()};
    const hrm::PermitResult r = hrm::savePermit(db, p, originalKey());
    // The names here are those savePermit uses for the parts of a permit, not column names as in
    // the employee form.
    hrm::refuseOnProblems(r.problems, {{QStringLiteral("Employee"), Edit1},
                                       {QStringLiteral("Number"), edtNumber},
                                       {QStringLiteral("From"), dtpFrom},
                                       {QStringLiteral("To"), dtpTo},
                                       {QStringLiteral("Fee"), edtFee}});
    const ck::SqlFragment list = hrm::permitListQuery();
    // The row is sought by r.key, not by the original key, since an update may have changed either
    // half. Employee comes before number, in the order of the two placeholders.
    hrm::refreshRow(ADOQuery1, db, list.sql, QStringLiteral("X.H152_001=? and X.H152_002=?"),
                    list.params + QVariantList{r.key.employee, r.key.number});
}

void THrm152_01Form::DeleteEvent()
{
    TBas200_01Form::DeleteEvent();
    const hrm::PermitKey key{ADOQuery1.value(QStringLiteral("H152_001")).toLongLong(),
                             ADOQuery1.value(QStringLiteral("H152_002")).toString()};
    // On a false result abortAction has to end the handler, so the row stays in the list.
    if (!hrm::deletePermit(ck::accountSetConnection(), key)) {
        Commfun::ShowMsg(QStringLiteral("CKD00001003"), 0);
        ck::abortAction();
    }
    ADOQuery1.removeLocal();
}

void THrm152_01Form::ReportGetValue(const QString &name, QVariant &value)
{
    TBas200_01Form::ReportGetValue(name, value);
    // The numbers repeat those in setListColumns, so H152_005 goes with 7 in both places; change
    // them together.
    hrm::answerCaption(name, value, kPrefix152,
                       {{"H150_002", 2}, {"H150_003", 3}, {"H152_002", 4}, {"H152_003", 5}, {"H152_004", 6},
                        {"H152_005", 7}, {"H152_006", 8}});
}
