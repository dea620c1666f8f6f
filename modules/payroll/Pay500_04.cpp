/*
 * Builds the entry of one PAY500 row, fills it from the database or from defaults, and hands it to
 * pay::saveTransaction. A new row starts with today's date and m_id 0. The OpenData overloads load
 * a stored row and set m_id, which bbtnOkClick later passes on to say which row is being changed.
 * In between, itemChosen and reasonChosen fill the description and the amount from the picked
 * codes. Database work runs inside runAction, whose false result stops loading or saving and
 * leaves the dialog open.
 */
#include "Pay500_04.h"

#include "PayForms.h"
#include "PayTransactions.h"

#include "corekit/base/TextStore.h"
#include "corekit/core/Format.h"
#include "corekit/core/FormRegistry.h"
#include "corekit/core/Messages.h"
#include "corekit/data/Sysdata.h"
#include "corekit/masterdata/HrRules.h"
#include "corekit/ui/BaseFormsInput.h"
#include "corekit/ui/DateEdit.h"
#include "corekit/ui/DialogButtons.h"
#include "corekit/ui/HrWidgets.h"

#include <QtCore/QRegularExpression>
#include <QtGui/QRegularExpressionValidator>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

VE_REGISTER_FORM(TPay500_04Form);

namespace {

// Pads the number to three digits, so id5004(2) gives PAY50004002 and id5004(10) gives
// PAY50004010.
QString id5004(int n)
{
    return QStringLiteral("PAY50004%1").arg(n, 3, 10, QLatin1Char('0'));
}

} // namespace

TPay500_04Form::TPay500_04Form(QWidget *parent) : TBas100_01Form(QStringLiteral("PAY500"), parent)
{
    setObjectName(QStringLiteral("Pay500_04Form"));
    setEnterMovesFocus(true);
    edtTypeID = new ck::CodeLookupBox(this);
    edtTypeID->setObjectName(QStringLiteral("edtTypeID"));
    edtTypeID->setMaxLength(6);
    // Active items computed from transactions.
    edtTypeID->setSource({QStringLiteral("PAY150"), QStringLiteral("P150_001"), QStringLiteral("P150_002"),
                          QStringLiteral("P150_003"), {QStringLiteral("P150_004=0 and P150_008=1"), {}}},
                         id5004(2), id5004(8));
    edtReasonID = new ck::CodeLookupBox(this);
    edtReasonID->setObjectName(QStringLiteral("edtReasonID"));
    edtReasonID->setMaxLength(6);
    edtReasonID->setSource({QStringLiteral("CWA160"), QStringLiteral("C160_001"), QStringLiteral("C160_002"),
                            QStringLiteral("C160_003"), {}},
                           id5004(3), id5004(8));
    edtDest = new QLineEdit(this);
    edtDest->setObjectName(QStringLiteral("edtDest"));
    edtDest->setMaxLength(50);
    edtEmpID = new ck::CodeLookupBox(this);
    edtEmpID->setObjectName(QStringLiteral("edtEmpID"));
    edtEmpID->setMaxLength(10);
    edtEmpID->setSource(ck::scopedEmployeeCodes(), id5004(5), id5004(8));
    dtpDate = new ck::DateEdit(this);
    dtpDate->setObjectName(QStringLiteral("dtpDate"));
    edtAmount = new QLineEdit(this);
    edtAmount->setObjectName(QStringLiteral("edtAmount"));
    edtAmount->setAlignment(Qt::AlignRight);
    // A deduction is typed with a minus; two decimals at the most.
    ck::makeNumberBox(edtAmount, ck::NumberRule::decimal(2, true));

    auto *outer = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    // Each number is the caption's text number for id5004; the rows appear in the order of this
    // list.
    const std::pair<int, QWidget *> rows[] = {{2, edtTypeID}, {3, edtReasonID}, {4, edtDest},
                                              {5, edtEmpID},  {6, dtpDate},     {7, edtAmount}};
    for (const auto &[n, w] : rows)
        form->addRow(pay::addCaptionLabel(this, id5004(n), w), w);
    outer->addLayout(form);
    const ck::DialogButtons buttons = ck::addDialogButtons(this, outer);
    bbtnOk = buttons.ok;
    bbtnExit = buttons.exit;
    bbtnOk->setProperty("textId", id5004(9));
    bbtnExit->setProperty("textId", id5004(10));
    connect(bbtnOk, &QPushButton::clicked, this, [this] { bbtnOkClick(); });
    // A code can be typed and left or picked from the list, and both ways lead to the same
    // handler. The handler may therefore run more than once for one code and must bear it. The
    // reason box is wired alike.
    connect(edtTypeID, &ck::CodeBox::left, this, [this] { itemChosen(); });
    connect(edtTypeID, &ck::CodeLookupBox::chosen, this, [this] { itemChosen(); });
    connect(edtReasonID, &ck::CodeBox::left, this, [this] { reasonChosen(); });
    connect(edtReasonID, &ck::CodeLookupBox::chosen, this, [this] { reasonChosen(); });
    connect(edtEmpID, &ck::CodeBox::left, this, [this] {
        if (!edtEmpID->code().trimmed().isEmpty())
            edtEmpID->check(QStringLiteral("UMS10000042"));
    });
    resize(420, 280);
    // Comes after all widgets exist, because applyTexts works on the finished form.
    SetInterface();
    // Today is only the start value; OpenData puts the stored date over it.
    dtpDate->setDate(QDate::currentDate());
}

void TPay500_04Form::SetInterface()
{
    TBas100_01Form::SetInterface();
    setWindowTitle(Commfun::GetDBString(id5004(1), 1));
    pay::applyTexts(this);
}

// Looks up the typed code and decides whether the description follows. With m_itemCode "A1" and an
// edited description, leaving the box with "a1" keeps the text, while "B2" replaces it with the
// name of B2. An empty description is filled in either case. An empty or unknown code changes
// nothing, m_itemCode included.
void TPay500_04Form::itemChosen()
{
    if (edtTypeID->code().trimmed().isEmpty())
        return;
    const std::optional<ck::CodeMatch> item = edtTypeID->check(QStringLiteral("UMS10000072"));
    if (!item)
        return;
    // Passing through the box keeps a typed description; another item names it.
    if (item->code.compare(m_itemCode, Qt::CaseInsensitive) != 0 || edtDest->text().trimmed().isEmpty())
        edtDest->setText(item->name);
    m_itemCode = item->code;
}

void TPay500_04Form::reasonChosen()
{
    if (edtReasonID->code().trimmed().isEmpty())
        return;
    const std::optional<ck::CodeMatch> reason = edtReasonID->check(QStringLiteral("UMS10000074"));
    if (!reason)
        return;
    // Puts the code as the lookup returned it in place of what was typed.
    edtReasonID->setCode(reason->code);
    // The amount comes from the reason's own row, found by the id of the match and not by its
    // code, and is shown with two decimals as in OpenData.
    runAction([&] {
        const QVariant amount = ck::accountSetConnection().value(
            QStringLiteral("select C160_005 from CWA160 where C160_001=?"), {reason->id});
        edtAmount->setText(ck::formatFloat(QStringLiteral("0.00"), ck::Money::fromValue(amount)));
    });
}

// The refusal test and the read share one runAction, and the row is read only when there is no
// refusal. The fields and m_id are set after both have passed, so a failed or refused load leaves
// the form as it was.
bool TPay500_04Form::OpenData(qint64 id)
{
    QString refusal;
    QVariantList row;
    if (!runAction([&] {
            ck::Connection &db = ck::accountSetConnection();
            refusal = pay::transactionEditRefusal(db, id);
            if (refusal.isEmpty())
                row = db.row(QStringLiteral("select P150_002,C160_002,P500_003,H150_002,P500_005,P500_006 from PAY500 "
                                            "left join PAY150 on P150_001=P500_001 left join CWA160 on C160_001=P500_002 "
                                            "left join HRM150 on H150_001=P500_004 where P500_008=?"),
                             {id});
        }))
        return false;
    if (!refusal.isEmpty()) {
        Commfun::ShowMsg(refusal, 0);
        return false;
    }
    m_id = id;
    // Remembers the loaded item as the source of the description, so that passing through the item
    // box later keeps the stored text.
    m_itemCode = row.at(0).toString();
    edtTypeID->setCode(row.at(0).toString());
    edtReasonID->setCode(row.at(1).toString());
    edtDest->setText(row.at(2).toString());
    edtEmpID->setCode(row.at(3).toString());
    dtpDate->setDate(row.at(4).toDateTime().date());
    edtAmount->setText(ck::formatFloat(QStringLiteral("0.00"), ck::Money::fromValue(row.at(5))));
    return true;
}

void TPay500_04Form::OpenData(const QString &id, const QString &)
{
    // An empty id skips loading and gives false. With "17" the other overload loads row 17, and
    // FRefused is true when that returns false, be it for a refusal or a failed query.
    FRefused = !id.isEmpty() && !OpenData(id.toLongLong());
}

bool TPay500_04Form::bbtnOkClick()
{
    // Number boxes are checked first, so nothing is sent to the database while one of them is
    // wrong.
    if (!ck::checkNumberBoxes(this))
        return false;
    pay::TransactionInput in;
    in.id = m_id;
    in.itemCode = edtTypeID->code();
    in.reasonCode = edtReasonID->code();
    in.description = edtDest->text();
    in.employeeCode = edtEmpID->code();
    // An emptied date box counts as today.
    in.date = dtpDate->isEmpty() ? QDate::currentDate() : dtpDate->date();
    in.amountText = edtAmount->text();
    pay::TransactionSave saved;
    if (!runAction([&] { saved = pay::saveTransaction(ck::accountSetConnection(), in); }))
        return false;
    if (!saved.ok()) {
        const ck::FieldProblem &p = saved.problems.first();
        // Maps the field of the first problem to an index in widgets: "P500_004" gives 3, which is
        // edtEmpID. A field that is not listed leaves the focus on edtTypeID.
        static const std::pair<const char *, int> focus[] = {
            {"P500_001", 0}, {"P500_002", 1}, {"P500_003", 2}, {"P500_004", 3}, {"P500_006", 5}};
        QWidget *const widgets[] = {edtTypeID, edtReasonID, edtDest, edtEmpID, dtpDate, edtAmount};
        QWidget *target = edtTypeID;
        for (const auto &[field, at] : focus)
            if (p.field == QLatin1String(field))
                target = widgets[at];
        ck::showProblem(p, target);
        return false;
    }
    // Kept before the dialog closes, so that savedId() names the written row to the caller, for a
    // new transaction too.
    m_id = saved.id;
    setQueryAgain(true);
    accept();
    return true;
}
