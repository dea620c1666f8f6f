/*
 * Lists piece work rows and edits one at a time on top of the insert, update, delete and post
 * steps of TBas200_01Form. The constructor describes the list columns, binds the edit boxes to
 * their fields and opens the list last, once texts, rights and grid layouts are in place. Leaving
 * a code box resolves the code and shows its name; saving passes the raw entries to
 * pay::savePieceWork, which returns either problems or the id of the written row. Changing and
 * deleting first ask the database whether the row is settled, and a refusal stops the action
 * through ck::abortAction.
 */
#include "Pay520_01.h"

#include "PayPieceWork.h"

#include "corekit/base/Connection.h"
#include "corekit/base/TextStore.h"
#include "corekit/core/FormRegistry.h"
#include "corekit/core/Messages.h"
#include "corekit/data/Commfun.h"
#include "corekit/data/Sysdata.h"
#include "corekit/masterdata/HrRules.h"
#include "corekit/ui/BaseFormsInput.h"
#include "corekit/ui/DateEdit.h"
#include "corekit/ui/HrWidgets.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QToolButton>

#include <iterator>

VE_REGISTER_FORM(TPay520_01Form);

namespace {

// Builds a text id with a three-digit number: 9 gives PAY52001009.
QString id52001(int n)
{
    return QStringLiteral("PAY52001%1").arg(n, 3, 10, QLatin1Char('0'));
}

// The list columns; their field names are also the report variables that
// answer these captions.
const char *const kPieceColumns[] = {"H150_002", "H150_003", "P520_002", "P520_003", "I150_002", "I150_003",
                                     "B100_002", "B100_003", "P520_006", "P520_007", "P520_008"};

// The name boxes are filled from the code beside them, so they are read-only and stay out of the
// tab order.
QLineEdit *pieceNameBox(QWidget *parent, const char *name)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    e->setMinimumWidth(160);
    return e;
}

QLineEdit *pieceQuantityBox(const char *name)
{
    auto *e = new QLineEdit;
    e->setObjectName(QLatin1String(name));
    e->setMaximumWidth(140);
    // Good and damaged quantities are never negative.
    ck::makeNumberBox(e, ck::NumberRule::decimal(4));
    return e;
}

} // namespace

TPay520_01Form::TPay520_01Form(QWidget *parent) : TBas200_01Form(QStringLiteral("PAY520"), parent)
{
    setObjectName(QStringLiteral("Pay520_01Form"));
    QList<ck::GridColumn> columns;
    // The position in kPieceColumns also picks the caption: index 0 takes text 9 and index 10
    // takes text 19. A column inserted in the middle shifts the captions after it, here and in
    // ReportGetValue.
    for (int i = 0; i < int(std::size(kPieceColumns)); ++i) {
        const QString field = QLatin1String(kPieceColumns[i]);
        ck::GridColumn c(field, id52001(9 + i), 110);
        // The exact names are tested before the _003 suffix, so the suffix branch only widens
        // columns that have no format of their own. P520_003 falls into it as well.
        if (field == QLatin1String("P520_002"))
            c.format = QStringLiteral("yyyy-mm-dd");
        else if (field == QLatin1String("P520_006") || field == QLatin1String("P520_007")) {
            c.alignment = Qt::AlignRight;
            c.format = QStringLiteral(",0.00");
            c.width = 125;
        } else if (field == QLatin1String("P520_008")) {
            c.alignment = Qt::AlignCenter;
            c.format = ck::kCheckBoxFormat;
            c.width = 70;
        } else if (field.endsWith(QLatin1String("_003"))) {
            c.width = 130;
        }
        columns << c;
    }
    setListColumns(columns);

    // The caption ids given to the picker are those of the matching list columns, for example 13
    // and 14 for the item code and name.
    const auto codeBox = [this](const char *name, const char *button, const ck::CodeSource &source,
                                const QString &codeId, const QString &nameId) {
        auto *box = new ck::CodeLookupBox(TabSheet2);
        box->setObjectName(QLatin1String(name));
        box->button()->setObjectName(QLatin1String(button));
        box->setSource(source, codeId, nameId);
        box->setMaxLength(30);
        return box;
    };
    edtEmpID = codeBox("edtEmpID", "sbEmp", ck::scopedEmployeeCodes(), id52001(9), id52001(10));
    // Replaces the length of 30 that codeBox has just set; edtRount is shortened in the same way.
    edtEmpID->setMaxLength(10);
    edtItem = codeBox("edtItem", "sbItem",
                      {QStringLiteral("INV150"), QStringLiteral("I150_001"), QStringLiteral("I150_002"),
                       QStringLiteral("I150_003"), {}},
                      id52001(13), id52001(14));
    edtRount = codeBox("edtRount", "sbRount",
                       {QStringLiteral("BOM100"), QStringLiteral("B100_001"), QStringLiteral("B100_002"),
                        QStringLiteral("B100_003"), {}},
                       id52001(15), id52001(16));
    edtRount->setMaxLength(10);
    edtEmpName = pieceNameBox(TabSheet2, "edtEmpName");
    edtItemName = pieceNameBox(TabSheet2, "edtItemName");
    edtRountName = pieceNameBox(TabSheet2, "edtRountName");
    dtDate = new ck::DateEdit;
    dtDate->setObjectName(QStringLiteral("dtDate"));
    dtDate->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    dtDate->setMaximumWidth(160);
    DBEdit3 = new QLineEdit;
    DBEdit3->setObjectName(QStringLiteral("DBEdit3"));
    DBEdit3->setMaxLength(30);
    DBEdit6 = pieceQuantityBox("DBEdit6");
    DBEdit7 = pieceQuantityBox("DBEdit7");

    // Code and name on one row; the code box is what the label names.
    const auto codeRow = [this](int label, ck::CodeLookupBox *box, QLineEdit *name, const char *codeField,
                                const char *nameField) {
        auto *row = new QWidget;
        auto *layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(box);
        layout->addWidget(name, 1);
        // The row is added without a field name because it holds two boxes; each of them is bound
        // separately below.
        addEditRow(id52001(label), row, QString(), true)->setBuddy(box);
        // Only the bound boxes follow the edit mode, not the row holding them.
        row->setEnabled(true);
        bindField(box, QLatin1String(codeField), true);
        bindField(name, QLatin1String(nameField));
    };
    codeRow(2, edtEmpID, edtEmpName, "H150_002", "H150_003");
    addEditRow(id52001(3), dtDate, QStringLiteral("P520_002"));
    addEditRow(id52001(4), DBEdit3, QStringLiteral("P520_003"), true);
    codeRow(5, edtItem, edtItemName, "I150_002", "I150_003");
    codeRow(6, edtRount, edtRountName, "B100_002", "B100_003");
    addEditRow(id52001(7), DBEdit6, QStringLiteral("P520_006"));
    addEditRow(id52001(8), DBEdit7, QStringLiteral("P520_007"));

    const QList<std::pair<ck::CodeLookupBox *, QLineEdit *>> boxes{
        {edtEmpID, edtEmpName}, {edtItem, edtItemName}, {edtRount, edtRountName}};
    for (const auto &[box, name] : boxes) {
        // runAction wraps the check because codeExit queries the database from a signal handler.
        connect(box, &ck::CodeBox::left, this, [this, box] { runAction([this, box] { codeExit(box); }); });
        // A pick from the list already brings its name, so the name box is filled at once without
        // waiting for the code box to be left.
        connect(box, &ck::CodeLookupBox::chosen, name,
                [name](const ck::CodeMatch &match) { name->setText(match.name); });
    }

    resize(1000, 600);
    SetInterface();
    applyRights();
    loadGridLayouts();
    // The list opens with P520_009 as its key field, the same field currentId reads and
    // TableBeforePost uses to fetch the written row.
    runAction([this] {
        const ck::SqlFragment list = pay::pieceWorkListQuery();
        openList(list.sql, list.params, QStringLiteral("P520_009"));
    });
}

void TPay520_01Form::SetInterface()
{
    TBas200_01Form::SetInterface();
    setWindowTitle(ck::textOf(id52001(1)));
}

// The base class answers first, and a name found in kPieceColumns then overrides its value. The
// comparison ignores case: h150_003 is index 1 and yields text 10.
void TPay520_01Form::ReportGetValue(const QString &name, QVariant &value)
{
    TBas200_01Form::ReportGetValue(name, value);
    for (int i = 0; i < int(std::size(kPieceColumns)); ++i)
        if (name.compare(QLatin1String(kPieceColumns[i]), Qt::CaseInsensitive) == 0)
            value = ck::textOf(id52001(9 + i));
}

qint64 TPay520_01Form::currentId() const
{
    // All three conditions are needed before a value is read: the query may be closed, have no
    // current row or be empty. The 0 returned then is also the id that TableBeforePost sends for a
    // new row.
    return ADOQuery1.isActive() && ADOQuery1.row() >= 0 && !ADOQuery1.isEmpty()
               ? ADOQuery1.value(QStringLiteral("P520_009")).toLongLong()
               : 0;
}

bool TPay520_01Form::codeExit(ck::CodeLookupBox *box)
{
    if (mode() == EditMode::Browse || box->code().trimmed().isEmpty())
        return true;
    // Each box has its own not-found message; the last branch belongs to edtRount.
    const QString textId = box == edtEmpID ? QStringLiteral("UMS10000042")
                           : box == edtItem ? QStringLiteral("UMS10000055")
                                            : QStringLiteral("UMS10000229");
    QLineEdit *name = box == edtEmpID ? edtEmpName : box == edtItem ? edtItemName : edtRountName;
    const std::optional<ck::CodeMatch> found = box->check(textId);
    if (!found) {
        name->clear();
        return false;
    }
    // The code is written back as the lookup returned it, so the box holds the matched code and
    // not the user's typing.
    box->setCode(found->code);
    name->setText(found->name);
    return true;
}

void TPay520_01Form::InsertInit()
{
    TBas200_01Form::InsertInit();
    // The default date comes from the database server, so a wrong workstation clock does not
    // affect it.
    dtDate->setDate(Commfun::GetServerDate(ck::accountSetConnection()).date());
    DBEdit6->setText(QStringLiteral("0"));
    DBEdit7->setText(QStringLiteral("0"));
}

void TPay520_01Form::InsertEvent()
{
    TBas200_01Form::InsertEvent();
    edtEmpID->setFocus(Qt::OtherFocusReason);
}

// True means that the action must stop, and the message has then been shown. The question goes to
// the database at that moment and does not rely on the list, which may have been loaded before the
// row was settled.
bool TPay520_01Form::refuseSettled()
{
    const QString refusal = pay::pieceWorkEditRefusal(ck::accountSetConnection(), currentId());
    if (refusal.isEmpty())
        return false;
    Commfun::ShowMsg(refusal, 0);
    return true;
}

void TPay520_01Form::UpdateEvent()
{
    // A settled row has been paid: changing it would change what was paid.
    if (refuseSettled())
        ck::abortAction();
    TBas200_01Form::UpdateEvent();
    edtEmpID->setFocus(Qt::OtherFocusReason);
}

void TPay520_01Form::DeleteEvent()
{
    // Asked before the base class step, so a settled row is refused before the inherited delete
    // handling starts.
    if (refuseSettled())
        ck::abortAction();
    TBas200_01Form::DeleteEvent();
    // The delete has a refusal of its own, so its result is checked although refuseSettled has
    // passed. Aborting here keeps the action from going on as if the row were gone.
    const QString refusal = pay::deletePieceWork(ck::accountSetConnection(), currentId());
    if (!refusal.isEmpty()) {
        Commfun::ShowMsg(refusal, 0);
        ck::abortAction();
    }
}

void TPay520_01Form::TableBeforePost()
{
    ck::Connection &db = ck::accountSetConnection();
    // The id decides between the two cases: the current row's id in update mode, otherwise 0 for a
    // new row. The quantities go over as text, so reading them as numbers is left to
    // savePieceWork.
    const pay::PieceWorkInput in{.id = mode() == EditMode::Update ? currentId() : 0,
                                 .employeeCode = edtEmpID->code(),
                                 .date = dtDate->date(),
                                 .workOrder = DBEdit3->text(),
                                 .itemCode = edtItem->code(),
                                 .processCode = edtRount->code(),
                                 .goodText = DBEdit6->text(),
                                 .damagedText = DBEdit7->text()};
    const pay::PieceWorkSave saved = pay::savePieceWork(db, in);
    if (!saved.ok()) {
        // Only the first problem is shown. Its field name selects the box to focus, so P520_006
        // leads to DBEdit6; a field that is not in the table leads to DBEdit3.
        const ck::FieldProblem &p = saved.problems.first();
        const QList<std::pair<const char *, QWidget *>> widgets{{"P520_001", edtEmpID}, {"P520_003", DBEdit3},
                                                                 {"P520_004", edtItem},  {"P520_005", edtRount},
                                                                 {"P520_006", DBEdit6},  {"P520_007", DBEdit7}};
        QWidget *focus = DBEdit3;
        for (const auto &[field, w] : widgets)
            if (p.field == QLatin1String(field))
                focus = w;
        ck::showProblem(p, focus);
        ck::abortAction();
    }
    // The row as written, with the codes and names the list shows.
    const ck::SqlFragment list = pay::pieceWorkListQuery();
    // The condition is appended to the list query, so that query must end inside its where clause,
    // with no order by. Parameters are positional, which is why the id comes after those of the
    // list.
    const auto cursor = db.select(list.sql + QStringLiteral(" and P520_009=?"), list.params + QVariantList{saved.id});
    if (cursor->next())
        for (int c = 0; c < cursor->columnCount(); ++c)
            if (ADOQuery1.hasField(cursor->columnNames().at(c)))
                ADOQuery1.setValue(cursor->columnNames().at(c), cursor->value(c));
}
