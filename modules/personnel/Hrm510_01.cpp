/*
 * Keeps the list of employee state changes and the page on which one is entered or changed.
 * GetDataInfo copies the current row to the page, Edit2Exit and Edit1Exit look up the codes, and
 * TableBeforePost saves the boxes and reads the saved row back. A change is identified by the
 * single id H510_006, which originalId hands to the lookups and the save while a stored row is
 * edited.
 */
#include "Hrm510_01.h"

#include "HrmForms.h"

#include "corekit/base/Connection.h"
#include "corekit/base/TextStore.h"
#include "corekit/core/FormRegistry.h"
#include "corekit/core/Messages.h"
#include "corekit/data/Sysdata.h"
#include "corekit/ui/DateEdit.h"
#include "corekit/ui/HrWidgets.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>

VE_REGISTER_FORM(THrm510_01Form);

namespace {

// Used by id510 for the page and by ReportGetValue for the report, so both draw on the same texts.
const QString kPrefix510 = QStringLiteral("HRM51001");

QString id510(int n)
{
    return kPrefix510 + QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0'));
}

} // namespace

THrm510_01Form::THrm510_01Form(QWidget *parent) : TBas200_01Form(QStringLiteral("HRM510"), parent)
{
    setObjectName(QStringLiteral("Hrm510_01Form"));
    // Here the plain H130 names are the old state and the suffix A marks the new one; GetDataInfo
    // has to keep to this.
    setListColumns({{"H150_002", id510(2), 105},
                    {"H150_003", id510(3), 100},
                    {"H510_002", id510(4), 105, {}, QStringLiteral("yyyy-mm-dd")},
                    {"H130_002", id510(10), 80},
                    {"H130_003", id510(11), 100},
                    {"H130_002A", id510(7), 80},
                    {"H130_003A", id510(8), 100},
                    {"H510_005", id510(9), 200}});

    Edit2 = new ck::CodeLookupBox(this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit2->setMaxLength(10);
    Edit2->setSource(ck::scopedEmployeeCodes(), id510(2), id510(3));
    // The picker gets its own query and columns. FStateText is no stored column of the list above:
    // the query has to supply it, and the two texts passed in are captions read when the form is
    // built.
    Edit2->setPicker(hrm::stateChangeEmployeePicker(Commfun::GetDBString(id510(16), 1), Commfun::GetDBString(id510(17), 1)),
                     {{"H150_002", id510(2), 105}, {"H150_003", id510(3), 100}, {"FStateText", id510(5), 80},
                      {"H130_003", id510(6), 100}});
    addEditRow(id510(2), Edit2);
    lblName = new QLabel(this);
    lblName->setObjectName(QStringLiteral("lblName"));
    addEditRow(id510(3), lblName);
    lblOldState = new QLabel(this);
    lblOldState->setObjectName(QStringLiteral("lblOldState"));
    addEditRow(id510(10), lblOldState);
    dtpDate = new ck::DateEdit(this);
    dtpDate->setObjectName(QStringLiteral("dtpDate"));
    addEditRow(id510(4), dtpDate);
    Edit1 = new ck::CodeLookupBox(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setMaxLength(10);
    Edit1->setSource(ck::stateCodes(), id510(12), id510(6));
    addEditRow(id510(7), Edit1);
    lblStateName = new QLabel(this);
    lblStateName->setObjectName(QStringLiteral("lblStateName"));
    addEditRow(id510(8), lblStateName);
    edtRemark = new QLineEdit(this);
    edtRemark->setObjectName(QStringLiteral("edtRemark"));
    edtRemark->setMaxLength(50);
    addEditRow(id510(9), edtRemark);
    // These four take input and are read by TableBeforePost. The labels follow from the codes and
    // are not bound.
    for (QWidget *w : std::initializer_list<QWidget *>{Edit2, dtpDate, Edit1, edtRemark})
        bindField(w, QString());

    // Typing a code and choosing one in the picker both have to refresh the name and the old
    // state, so both signals lead to the same method.
    connect(Edit2, &ck::CodeBox::left, this, [this] { Edit2Exit(); });
    connect(Edit2, &ck::CodeLookupBox::chosen, this, [this] { Edit2Exit(); });
    connect(Edit1, &ck::CodeBox::left, this, [this] { Edit1Exit(); });
    connect(Edit1, &ck::CodeLookupBox::chosen, this, [this] { Edit1Exit(); });

    SetInterface();
    applyRights();
    // The list has to be open before GetDataInfo, which reads its current row.
    runAction([this] {
        const ck::SqlFragment list = hrm::stateChangeListQuery();
        openList(list.sql, list.params);
        GetDataInfo();
    });
}

void THrm510_01Form::SetInterface()
{
    TBas200_01Form::SetInterface();
    setWindowTitle(Commfun::GetDBString(id510(1), 1));
}

// The three labels show values and take no input, so they are enabled again after the base has
// applied the rights to the page.
void THrm510_01Form::applyRights()
{
    TBas200_01Form::applyRights();
    for (QLabel *l : {lblName, lblOldState, lblStateName})
        if (l)
            l->setEnabled(true);
}

// The id of the stored change while it is edited, nullopt in the other modes. Both stateOrigin and
// saveStateChange use it to tell an edit from a new entry.
std::optional<qint64> THrm510_01Form::originalId() const
{
    if (mode() != EditMode::Update)
        return std::nullopt;
    return ADOQuery1.value(QStringLiteral("H510_006")).toLongLong();
}

// Accepts the box unchecked in Browse mode. Otherwise lookup and display run inside one runAction,
// so a failure in either makes the result false, as does a check that finds no employee.
bool THrm510_01Form::Edit2Exit()
{
    if (mode() == EditMode::Browse)
        return true;
    std::optional<ck::CodeMatch> employee;
    const bool ok = runAction([&] {
        employee = Edit2->check(QStringLiteral("UMS10000042"));
        lblName->setText(employee ? employee->name : QString());
        // Emptied before the query, so that the state of the employee shown before does not stay
        // beside a new name if the lookup fails.
        lblOldState->clear();
        if (employee) {
            Edit2->setCode(employee->code);
            ck::Connection &db = ck::accountSetConnection();
            const qint64 from = hrm::stateOrigin(db, employee->id, originalId());
            // Code and name in one text, such as "01 Probation". The coalesce keeps the name when
            // the code is null, because || with a null gives null.
            lblOldState->setText(
                db.value(QStringLiteral("select coalesce(H130_002,'') || ' ' || H130_003 from HRM130 where H130_001=?"),
                         {from})
                    .toString());
        }
    });
    return ok && employee.has_value();
}

// Goes through the helper that also serves the post box of the transfers form; the label gets the
// name that belongs to the code.
bool THrm510_01Form::Edit1Exit()
{
    return hrm::leaveOptionalCodeBox(*this, Edit1, lblStateName, QStringLiteral("UMS10000043"));
}

// With no current row, or while inserting, text() gives empty strings and the date is null, so the
// whole page is cleared by the same lines that fill it.
void THrm510_01Form::GetDataInfo()
{
    TBas200_01Form::GetDataInfo();
    const bool hasRow = ADOQuery1.isActive() && ADOQuery1.row() >= 0 && mode() != EditMode::Insert;
    auto text = [&](const char *field) { return hasRow ? ADOQuery1.value(QLatin1String(field)).toString() : QString(); };
    Edit2->setCode(text("H150_002"));
    lblName->setText(text("H150_003"));
    // For an empty row the join leaves a single space, which trimmed() removes.
    lblOldState->setText(QString(text("H130_002") + QLatin1Char(' ') + text("H130_003")).trimmed());
    dtpDate->setDate(hasRow ? ADOQuery1.value(QStringLiteral("H510_002")).toDateTime().date() : QDate());
    Edit1->setCode(text("H130_002A"));
    lblStateName->setText(text("H130_003A"));
    edtRemark->setText(text("H510_005"));
}

// Empties the page, proposes today's date and puts the cursor in the employee box, where an entry
// begins.
void THrm510_01Form::InsertEvent()
{
    TBas200_01Form::InsertEvent();
    Edit2->setCode(QString());
    Edit1->setCode(QString());
    for (QLabel *l : {lblName, lblOldState, lblStateName})
        l->clear();
    edtRemark->clear();
    dtpDate->setDate(QDate::currentDate());
    Edit2->setFocus(Qt::OtherFocusReason);
}

void THrm510_01Form::UpdateEvent()
{
    TBas200_01Form::UpdateEvent();
    Edit2->setFocus(Qt::OtherFocusReason);
}

// The order is save, refuse, refresh. The refusal ties each reported field name to its box and has
// to come before r.id is used, since the problems are not looked at afterwards.
void THrm510_01Form::TableBeforePost()
{
    ck::Connection &db = ck::accountSetConnection();
    const hrm::StateChange c{Edit2->code(), dtpDate->date(), Edit1->code(), edtRemark->text()};
    const hrm::StateChangeResult r = hrm::saveStateChange(db, c, originalId());
    hrm::refuseOnProblems(r.problems, {{QStringLiteral("Employee"), Edit2},
                                       {QStringLiteral("Date"), dtpDate},
                                       {QStringLiteral("State"), Edit1}});
    const ck::SqlFragment list = hrm::stateChangeListQuery();
    // Rereads the one saved row. The id comes from the result because a new change has none before
    // the save, and it follows the list's own parameters since its question mark is in the added
    // condition.
    hrm::refreshRow(ADOQuery1, db, list.sql, QStringLiteral("X.H510_006=?"), list.params + QVariantList{r.id});
}

// Deletes the stored change first and takes the row out of the list afterwards, so the list does
// not lose a row whose record is still there.
void THrm510_01Form::DeleteEvent()
{
    TBas200_01Form::DeleteEvent();
    if (!hrm::deleteStateChange(ck::accountSetConnection(), ADOQuery1.value(QStringLiteral("H510_006")).toLongLong())) {
        Commfun::ShowMsg(QStringLiteral("CKD00001003"), 0);
        ck::abortAction();
    }
    ADOQuery1.removeLocal();
}

void THrm510_01Form::ReportGetValue(const QString &name, QVariant &value)
{
    TBas200_01Form::ReportGetValue(name, value);
    // Old and new state share captions in the report: H130_002 and H130_002A both get HRM51001012,
    // while the list gives them the separate texts 10 and 7.
    hrm::answerCaption(name, value, kPrefix510,
                       {{"H150_002", 2}, {"H150_003", 3}, {"H510_002", 4}, {"H130_002", 12}, {"H130_003", 6},
                        {"H130_002A", 12}, {"H130_003A", 6}, {"H510_005", 9}, {"GROP_001", 13}, {"GROP_002", 14}});
}
